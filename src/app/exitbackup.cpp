#include "app/exitbackup.h"

#include "maintenance/dbmaintenance.h"
#include "platform/db/dbcopy.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace velmo::app {

QDate backupFileDate(const QFileInfo& file) {
    QDateTime t = file.birthTime();
    if (!t.isValid()) t = file.lastModified();
    // The UTC date can differ from the local one: a file made at 01:00 in UTC+8 counts as the day
    // before.
    return t.toUTC().date();
}

QString backupFileName(const QDate& day) { return "qlv" + day.toString("yyMMdd") + ".xqb"; }

void pruneOldBackups(const QString& dir, const QDate& today,
                     const std::function<QDate(const QFileInfo&)>& fileDate) {
    QDir d(dir);
    const QFileInfoList entries =
        d.entryInfoList({QStringLiteral("*.xqb")}, QDir::Files | QDir::Hidden | QDir::System);
    // If today is day 100 the limit is day 70: a file of day 70 stays, one of day 69 goes.
    const QDate limit = today.addDays(-30);
    for (const QFileInfo& f : entries) {
        // isFile() follows links, so links need a test of their own.
        if (!f.isFile() || f.isSymLink()) continue;
        const QDate made = fileDate(f);
        // A file whose date can't be read is kept.
        if (made.isValid() && limit > made) QFile::remove(f.absoluteFilePath());
    }
}

bool runExitBackup(const QString& databaseFile, const QString& dir, const QString& password,
                   const QDate& today) {
    if (dir.isEmpty() || !QDir().mkpath(dir)) return false;
    maintenance::removeStrayBackupCopies(dir);
    const QString dest = QDir(dir).filePath(backupFileName(today));
    // Keyed, compared with the live file as it is written, then renamed over
    // the day's earlier copy in one step. The pages are not checked here but
    // once a day over the newest copy (maintenance::DailyFileCheck): a check
    // of every page costs several times the copy, at every exit.
    const bool copied = db::writeVerifiedCopy(databaseFile, dest, password, maintenance::permanentTables(),
                                              db::CopyKind::BytesCompared)
                            .isEmpty();
    pruneOldBackups(dir, today);
    return copied;
}

} // namespace velmo::app
