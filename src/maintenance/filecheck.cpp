/*
 * Finds the newest backup and verifies it on a worker thread, handing the outcome back to the
 * thread that owns context_. start() and stop() share the two atomic flags and the thread handle.
 */
#include "maintenance/filecheck.h"

#include "maintenance/dbmaintenance.h"
#include "platform/db/dbcopy.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>

namespace velmo::maintenance {

QString newestBackup(const QString& dir) {
    if (dir.isEmpty()) return {};
    // QDir::Time sorts the newest first, so the first regular file that is no link is the answer.
    const QFileInfoList files =
        QDir(dir).entryInfoList({QStringLiteral("*.xqb")}, QDir::Files | QDir::Hidden, QDir::Time);
    for (const QFileInfo& f : files)
        if (f.isFile() && !f.isSymLink()) return f.absoluteFilePath();
    return {};
}

bool DailyFileCheck::start(const QString& backupDir, const QString& password, const QDate& today) {
    // Joins any earlier worker first: assigning to a std::thread that is still joinable would end
    // the program.
    stop();
    if (hooks_.lastPassed && hooks_.lastPassed() == today) return false;
    const QString file = newestBackup(backupDir);
    if (file.isEmpty()) return false;
    // Must follow stop(), which leaves the flag set; otherwise the new check would start out
    // cancelled.
    stop_ = false;
    finished_ = false;
    worker_ = std::thread([this, file, password, today] {
        const QString failure =
            db::verifyDatabaseFile(file, password, permanentTables(), db::Check::Full, {}, &stop_);
        if (!stop_.load())
            QMetaObject::invokeMethod(&context_, [this, file, failure, today] {
                if (failure.isEmpty()) {
                    if (hooks_.recordPassed) hooks_.recordPassed(today);
                } else if (hooks_.failed) {
                    hooks_.failed(file, failure);
                }
            }, Qt::QueuedConnection);
        finished_ = true;
    });
    return true;
}

void DailyFileCheck::stop() {
    stop_ = true;
    if (worker_.joinable()) worker_.join();
}

} // namespace velmo::maintenance
