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

enum class BackupField { None, Folder };
// A keyed, verified copy of the live file (the connection stays open) as
// `folder` + "/qlv.xqb", replacing an earlier one in one step. Refusals: an
// empty folder box "备份路径不能为空！", a missing folder, a file in place of
// the folder, no access, a full disk. Yields the file written.
Outcome<QString, BackupField> backupDatabase(const QString& liveFile, const QString& folder,
                                             const QString& password, const db::Progress& progress = {});

// The database on the server: a pg_dump archive "qlv.dump" of it in `folder`,
// written under a temporary name and renamed over an earlier one. Refused
// plainly when pg_dump is not installed on this desk.
inline const QString kServerBackupFileName = QStringLiteral("qlv.dump");
Outcome<QString, BackupField> backupServerDatabase(const db::ServerParams& server, const QString& folder);

enum class RestoreField { None, File };
struct Restored {
    QString kept;  // the replaced live file, kept under a dated name beside it
};
// Replaces the live file by the backup `typed` (used as typed once it is not
// blank): the candidate is copied beside the live file and checked there (key,
// every table, integrity_check, not plaintext); only then is the connection
// closed, the live file kept as "qlv" + yyyyMMdd-hhmmss + ".xqb" in its folder,
// the checked copy renamed over it and the connection opened again. Any
// failure leaves the live file in place with the connection open on it.
Outcome<Restored, RestoreField> restoreDatabase(data::TqelvoDMForm& dm, const QString& typed,
                                                const QString& password, const QDateTime& now,
                                                const db::Progress& progress = {});

// Rewrites the live file compacted: the connection is closed, a stale
// "qlv1.xqd" removed, the rows exported into a fresh keyed "qlv1.xqd",
// verified and renamed over the live file; the connection is opened again on
// whichever file is live. A failure leaves the live file as it was.
Outcome<Done> compactDatabase(data::TqelvoDMForm& dm, const QString& password,
                              const db::Progress& progress = {});

// The tables a cleanup empties, in order.
const QStringList& cleanupTables();
// Empties them in one transaction: a failing statement empties none of them.
// Auto numbers keep counting from where they were. Throws db::DbError.
void cleanupDatabase(db::Connection& c);

enum class PasswordField { None, Current, New, Confirm };
// Writes the new password where the program reads it and says whether a
// re-read gives exactly that value.
using StorePassword = std::function<bool(const QString& password)>;
// The stored password read back (what the next start will use).
using ReadPassword = std::function<QString()>;
// The super user's change of the database password: `current` must equal the
// stored one, the new one typed twice alike, not empty, without blanks at
// either end or line breaks (the settings file could not give it back). The
// open file is re-keyed in place, the new value stored and read back, and the
// file checked to open with it. On any failure the file gets its old key back
// and the stored value is the old one.
Outcome<Done, PasswordField> changeDatabasePassword(data::TqelvoDMForm& dm, const QString& current,
                                                    const QString& typed, const QString& confirm,
                                                    const ReadPassword& read, const StorePassword& store,
                                                    const db::Progress& progress = {});

} // namespace velmo::maintenance
