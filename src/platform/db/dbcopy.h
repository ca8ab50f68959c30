#pragma once
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

// Whole database files: keyed copies, their verification, atomic replacement
// and re-keying. Every copy the program writes goes through here, so a copy
// is never plaintext and never half-written over an earlier one.
namespace velmo::db {

// Called on the calling thread about every 50 ms while long work runs, with
// the share done in 0..1, or a negative value while it cannot be told.
using Progress = std::function<void(double done)>;

enum class Check {
    Quick,  // PRAGMA quick_check: every page readable, b-trees sound
    Full,   // PRAGMA integrity_check: also every index agrees with its table
};

// True when the file begins with the plain SQLite header ("SQLite format 3"):
// it is not encrypted.
bool isPlaintextDatabase(const QString& path);

// Checks a database file nothing else is writing: it is not plaintext, opens
// read-only with `password`, holds every table named in `tables` and passes
// the check. Returns the reason in words, or an empty string for a good file.
// With `stop` given, the check ends early once it turns true (the reason is
// then meaningless: the caller knows it stopped the check).
QString verifyDatabaseFile(const QString& path, const QString& password, const QStringList& tables,
                           Check check, const Progress& progress = {}, const std::atomic<bool>* stop = nullptr);

enum class CopyKind {
    Bytes,      // the file's own encrypted bytes, copied under a read lock, the source's
                // quick check beside the copy (a backup)
    BytesCompared,  // the same copy without the source's page check: the live file's pages
                    // are checked apart (the exit backup; see maintenance/filecheck.h)
    Compacted,  // every row exported into a fresh keyed file (free pages left behind)
};

// Writes a keyed copy of the database file `source` to `dest`: made under
// `temporary` (temporaryCopyName(dest) when empty; a stale one and its journal
// are removed first), owner-only from its creation, flushed, verified (not
// plaintext, opens with the key, every table of `tables`, passes the quick
// check; a byte copy: every chunk read back and compared with what was read
// from the source), then renamed over `dest` in one step. Any failure removes
// the temporary file and leaves an earlier `dest` as it was. An empty password
// is refused, since the copy would then be plaintext. Returns the reason of a
// failure, or an empty string.
QString writeVerifiedCopy(const QString& source, const QString& dest, const QString& password,
                          const QStringList& tables, CopyKind kind, const Progress& progress = {},
                          const QString& temporary = QString());

// The name a copy to `dest` is written under until it is verified.
QString temporaryCopyName(const QString& dest);
// Removes a file an interrupted copy left under `temporary`, and its journal.
void removeStaleFile(const QString& temporary);

// Copies the bytes of `source` to `dest`, which must not exist: created
// owner-only, flushed to disk. A failure removes the partial `dest`.
QString copyFileFlushed(const QString& source, const QString& dest, const Progress& progress = {});

// Makes `kept` a second name of the file `existing` (a hard link; a flushed
// copy where the file system has none). `kept` must not exist.
QString keepUnderName(const QString& existing, const QString& kept);

// Flushes `from` and renames it over `to` in one step, then flushes the
// folder entry: at every moment `to` is either the old or the new file.
QString replaceFile(const QString& from, const QString& to);

// Re-keys the database open on `c` to `newPassword` in place; the engine does
// it in one transaction, so a failure leaves the old key. An empty password is
// refused (it would decrypt the file). Throws DbError; the text never holds a key.
void rekey(Connection& c, const QString& newPassword);

// Runs `work` on a worker thread while the calling thread calls `progress`
// with the share `work` reports through its argument; without a progress it
// runs in place. For long work that must keep the windows painted.
QString runWithProgress(const std::function<QString(const std::function<void(double)>& report)>& work,
                        const Progress& progress);

} // namespace velmo::db
