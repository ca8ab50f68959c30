#pragma once
#include "data/qelvoDM.h"
#include "platform/db/dbcopy.h"
#include "platform/outcome.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

// The operations on the database file as a whole: backup, restore,
// compaction, cleanup and a new database password. Each either completes or
// leaves the live file as it was; the windows only collect input and show the
// outcome.
namespace velmo::maintenance {

// The tables every database file of ours holds (the per-desk work tables are not stored).
QStringList permanentTables();

// The manual backup's file name in the chosen folder.
inline const QString kBackupFileName = QStringLiteral("qlv.xqb");
// The compaction target beside the live file.
inline const QString kCompactFileName = QStringLiteral("qlv1.xqd");

// The folder the backup window offers: "backup" beside the program.
QString offeredBackupFolder();

enum class BackupField { None, Folder };
// A keyed, verified copy of the live file (the connection stays open) as
// `folder` + "/qlv.xqb", replacing an earlier one in one step. Refusals: an
// empty folder box "备份路径不能为空！", a missing folder, a file in place of
// the folder, no access, a full disk. `offered` is the folder the window
// offered: when `folder` is that one and does not exist yet (a new install),
// it is made, readable by its owner only; any other missing folder is refused.
// Yields the file written.
Outcome<QString, BackupField> backupDatabase(const QString& liveFile, const QString& folder,
                                             const QString& password, const db::Progress& progress = {},
                                             const QString& offered = {});

// The database on the server: a pg_dump archive "qlv.dump" of it in `folder`,
// written under a temporary name and renamed over an earlier one. Refused
// plainly when pg_dump is not installed on this desk. The archive is not
// encrypted (the backup window says so). `waiting` is called every moment
// while pg_dump runs, so the windows stay painted.
inline const QString kServerBackupFileName = QStringLiteral("qlv.dump");
Outcome<QString, BackupField> backupServerDatabase(const db::ServerParams& server, const QString& folder,
                                                   const QString& offered = {}, const db::Progress& waiting = {});

// What the backup window runs: the file's keyed copy or the server's dump,
// and once it is in place its row in the operation log.
Outcome<QString, BackupField> backupClubDatabase(data::TqelvoDMForm& dm, const QString& folder,
                                                 const QString& password, const db::Progress& progress = {},
                                                 const QString& offered = {});

// Password: the current database password does not open the backup (one
// made before the password was changed): ask for the one it was made with.
enum class RestoreField { None, File, Password };
struct Restored {
    QString kept;  // the replaced live file, kept under a dated name beside it
};
// Replaces the live file by the backup `typed` (used as typed once it is not
// blank): the candidate is copied beside the live file and checked there (key,
// every table, integrity_check, not plaintext); only then is the connection
// closed, the live file kept as "qlv" + yyyyMMdd-hhmmss + ".xqb" in its folder,
// the checked copy renamed over it and the connection opened again. Any
// failure leaves the live file in place with the connection open on it.
// A backup that `password` does not open is refused with RestoreField::Password;
// given `backupPassword` (the password it was made with) the copy is re-keyed
// to `password` before it is checked, so the restored file opens as the
// settings say. The candidate itself is never changed.
Outcome<Restored, RestoreField> restoreDatabase(data::TqelvoDMForm& dm, const QString& typed,
                                                const QString& password, const QDateTime& now,
                                                const db::Progress& progress = {},
                                                const QString& backupPassword = {});

// Rewrites the live file compacted: the connection is closed, a stale
// "qlv1.xqd" removed, the rows exported into a fresh keyed "qlv1.xqd",
// verified and renamed over the live file; the connection is opened again on
// whichever file is live. A failure leaves the live file as it was.
Outcome<Done> compactDatabase(data::TqelvoDMForm& dm, const QString& password,
                              const db::Progress& progress = {});

// Copies a killed backup left in `folder` ("*.xqb.tmp" and their journals).
void removeStrayBackupCopies(const QString& folder);
// At start-up, before the database opens: what a killed restore, compaction,
// database creation or settings write left beside the live file and the
// settings file (a restore's staging copy is as large as the database), and
// the stray backup copies in `backupFolders`. The live file, kept files and
// finished backups are never touched.
void removeStaleTemporaries(const QString& liveFile, const QString& settingsFile, const QStringList& backupFolders);

// The tables a cleanup empties, in order.
const QStringList& cleanupTables();
// Empties them in one transaction: a failing statement empties none of them.
// Auto numbers keep counting from where they were. The operation log is not
// one of them; the cleanup itself is logged. Throws db::DbError.
void cleanupDatabase(db::Connection& c);
// The super user's removal of operation log rows older than `years` years
// (from `now`): refused for anyone else and while the chain is broken; the
// removal is logged as the chain's new start. Yields the rows removed.
Outcome<qint64> removeOldLogRows(db::Connection& c, const QString& operatorName, int years, const QDateTime& now);

enum class PasswordField { None, Current, New, Confirm };
// Where the database password is kept: the one the file opens with, and the
// new one while a change is under way. The new one is kept before the file is
// re-keyed, so whenever the program stops one of the two opens the file.
struct PasswordSettings {
    std::function<QString()> read;                      // the password in use
    std::function<bool(const QString&)> store;          // writes it; true when a re-read gives it
    std::function<QString()> readPending;               // empty: no change under way
    std::function<bool(const QString&)> storePending;   // an empty value clears it
};
// The program's settings file (DbPassword, DbPasswordNew).
PasswordSettings settingsFilePasswords();

// The super user's change of the database password: `current` must equal the
// stored one, the new one typed twice alike, not empty, without blanks at
// either end or line breaks (the settings file could not give it back). The
// new value is kept as pending, the open file re-keyed in place and checked to
// open with it, then the new value stored and the pending one cleared. On a
// failure the file gets its old key back and the stored value is the old one.
// A database on the server is refused: its password is the server's login.
Outcome<Done, PasswordField> changeDatabasePassword(data::TqelvoDMForm& dm, const QString& current,
                                                    const QString& typed, const QString& confirm,
                                                    const PasswordSettings& settings,
                                                    const db::Progress& progress = {});

// At start-up, before the database opens: a password change the program did
// not finish (a crash, a kill, a power cut) is completed when the file opens
// with the pending password (it becomes the one in use) or undone when it
// opens with the one in use. When neither opens nothing changes and the
// normal open reports it. Opening settles a journal the re-key left.
void settlePasswordChange(const QString& liveFile, const PasswordSettings& settings);

} // namespace velmo::maintenance
