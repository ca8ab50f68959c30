#include "maintenance/dbmaintenance.h"

#include <QDebug>

#include "data/auditlog.h"
#include "platform/seal.h"

#include "data/schema.h"
#include "data/settings.h"
#include "platform/cause.h"
#include "platform/db/transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <cstdio>
#include <filesystem>

namespace velmo::maintenance {

namespace {

QString native(const QString& p) { return QDir::toNativeSeparators(p); }

// Compares the files themselves, not the spelling of their paths, so a relative path or a link to
// the same file also counts as the same. An error, such as a missing file, gives false.
bool sameFile(const QString& a, const QString& b) {
    std::error_code ec;
#ifdef Q_OS_WIN
    const bool same = std::filesystem::equivalent(a.toStdWString(), b.toStdWString(), ec);
#else
    const bool same = std::filesystem::equivalent(QFile::encodeName(a).toStdString(),
                                                  QFile::encodeName(b).toStdString(), ec);
#endif
    return !ec && same;
}

// "qlv" + yyyyMMdd-hhmmss + ".xqb" beside the live file, a number added when taken.
QString keptName(const QString& liveFile, const QDateTime& now) {
    const QDir dir = QFileInfo(liveFile).absoluteDir();
    const QString base = QStringLiteral("qlv") + now.toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString name = dir.filePath(base + QStringLiteral(".xqb"));
    // Counting starts at 2: if the plain name is taken, the "-2" name is tried, then "-3", until
    // one is free.
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = dir.filePath(base + QStringLiteral("-%1.xqb").arg(n));
    return name;
}

// After the file was released: opens it again; the engine's text when it cannot.
QString reopen(data::TqelvoDMForm& dm, const QString& password) {
    try {
        dm.reconnect(password);
        return {};
    } catch (const db::DbError& e) {
        return cause::explain(e);
    }
}

// After our connection was closed, a journal beside the live file is either
// another program's write under way or what a stopped write of ours left: a
// journal cut off before its header was written is not rolled back by the
// engine and stays until the next write. One write of the file's own version
// number (the same value) takes the lock and ends such a leftover; the file is
// in use when that write cannot get the lock or the journal is still there.
bool journalInUse(const QString& live, const QString& password) {
    const QString journal = live + QStringLiteral("-journal");
    if (!QFileInfo::exists(journal)) return false;
    try {
        auto c = db::Connection::open(live, password, db::Connection::Mode::MustExist);
        const qint64 version = db::Query::scalar(*c, QStringLiteral("PRAGMA user_version")).toLongLong();
        c->execScript(QStringLiteral("PRAGMA user_version=%1;\n").arg(version));
        c->close();
    } catch (const db::DbError& e) {
        qWarning().noquote() << "journal beside" << live << ":" << e.text();
        return true;
    }
    return QFileInfo::exists(journal);
}

// The offered backup folder, made owner-only when it is the one typed and
// missing; an error text when it cannot be made.
QString makeOfferedFolder(const QString& folder, const QString& offered) {
    if (offered.isEmpty() || QFileInfo::exists(folder)) return {};
    const auto clean = [](const QString& p) { return QDir::cleanPath(QDir::fromNativeSeparators(p.trimmed())); };
    if (clean(folder) != clean(offered)) return {};
    if (QDir().mkdir(clean(folder), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) return {};
    return QStringLiteral("无法创建备份文件夹：%1").arg(native(folder));
}

QString noConnection(const QString& why) {
    return QStringLiteral("无法重新打开数据库：%1\n程序现在没有打开的数据库，请检查后重新启动程序。").arg(why);
}

} // namespace

// Tables marked as work or addedLater are left out, so their names never reach the copy and verify
// calls that take this list.
QStringList permanentTables() {
    QStringList out;
    for (const data::Table& t : data::tables())
        if (!t.work && !t.addedLater) out << t.name;
    return out;
}

QString offeredBackupFolder() {
    return QDir::toNativeSeparators(data::AppPaths::programDir() + QStringLiteral("/backup"));
}

Outcome<QString, BackupField> backupDatabase(const QString& liveFile, const QString& folder,
                                             const QString& password, const db::Progress& progress,
                                             const QString& offered) {
    using O = Outcome<QString, BackupField>;
    if (folder.trimmed().isEmpty()) return O::refused(QStringLiteral("备份路径不能为空！"), Icon::Error, BackupField::Folder);
    if (const QString err = makeOfferedFolder(folder, offered); !err.isEmpty())
        return O::refused(err, Icon::Warning, BackupField::Folder);
    const QFileInfo dir(folder);
    if (!dir.exists())
        return O::refused(QStringLiteral("备份路径不存在：%1").arg(native(folder)), Icon::Warning, BackupField::Folder);
    if (!dir.isDir())
        return O::refused(QStringLiteral("备份路径不是文件夹：%1").arg(native(folder)), Icon::Warning, BackupField::Folder);
    const QString target = QDir(folder).filePath(kBackupFileName);
    if (QFileInfo(target).isDir())
        return O::refused(QStringLiteral("备份路径中已有名为 %1 的文件夹，无法备份。").arg(kBackupFileName),
                          Icon::Warning, BackupField::Folder);
    const QString err =
        db::writeVerifiedCopy(liveFile, target, password, permanentTables(), db::CopyKind::Bytes, progress);
    if (!err.isEmpty())
        return O::refused(QStringLiteral("备份失败，原有的备份文件保持不变。\n%1").arg(err), Icon::Warning,
                          BackupField::Folder);
    return O::ok(target);
}

void removeStrayBackupCopies(const QString& folder) {
    if (folder.trimmed().isEmpty()) return;
    const QFileInfoList entries = QDir(folder).entryInfoList(
        {QStringLiteral("*.xqb.tmp"), QStringLiteral("*.xqb.tmp-journal")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& f : entries)
        if (!f.isSymLink()) QFile::remove(f.absoluteFilePath());
}

void removeStaleTemporaries(const QString& liveFile, const QString& settingsFile, const QStringList& backupFolders) {
    const QString dir = QFileInfo(liveFile).absolutePath();
    for (const QString& f : {liveFile + QStringLiteral(".restore.tmp"), liveFile + QStringLiteral(".back.tmp"),
                             liveFile + QStringLiteral(".new"), QDir(dir).filePath(kCompactFileName)})
        db::removeStaleFile(f);
    if (!settingsFile.isEmpty()) db::removeStaleFile(settingsFile + QStringLiteral(".tmp"));
    for (const QString& folder : backupFolders) removeStrayBackupCopies(folder);
}

Outcome<QString, BackupField> backupServerDatabase(const db::ServerParams& server, const QString& folder,
                                                   const QString& offered, const db::Progress& waiting) {
    using O = Outcome<QString, BackupField>;
    if (folder.trimmed().isEmpty()) return O::refused(QStringLiteral("备份路径不能为空！"), Icon::Error, BackupField::Folder);
    if (const QString err = makeOfferedFolder(folder, offered); !err.isEmpty())
        return O::refused(err, Icon::Warning, BackupField::Folder);
    if (!QFileInfo(folder).isDir())
        return O::refused(QStringLiteral("备份路径不存在：%1").arg(native(folder)), Icon::Warning, BackupField::Folder);
    QString dump = QStandardPaths::findExecutable(QStringLiteral("pg_dump"));
    if (dump.isEmpty()) {
        QStringList found = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        std::sort(found.begin(), found.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
        for (const QString& v : found)
            if (QFileInfo::exists("/usr/lib/postgresql/" + v + "/bin/pg_dump")) dump = "/usr/lib/postgresql/" + v + "/bin/pg_dump";
    }
    if (dump.isEmpty())
        return O::refused(QStringLiteral("数据库在服务器上，本机没有安装 pg_dump，无法备份；请由服务器管理员备份。"),
                          Icon::Warning, BackupField::None);
    const QString target = QDir(folder).filePath(kServerBackupFileName);
    const QString tmp = target + QStringLiteral(".tmp");
    QStringList args{QStringLiteral("--format=custom"), QStringLiteral("--no-password"), QStringLiteral("--file"), tmp};
    if (!server.host.isEmpty()) args << QStringLiteral("--host") << server.host;
    if (server.port > 0) args << QStringLiteral("--port") << QString::number(server.port);
    if (!server.user.isEmpty()) args << QStringLiteral("--username") << server.user;
    if (!server.database.isEmpty()) args << QStringLiteral("--dbname") << server.database;
    QProcess p;
    // The password reaches pg_dump through its environment only, never its command line.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!server.password.isEmpty()) env.insert(QStringLiteral("PGPASSWORD"), server.password);
    if (!server.sslMode.isEmpty()) env.insert(QStringLiteral("PGSSLMODE"), server.sslMode);
    p.setProcessEnvironment(env);
    p.start(dump, args);
    bool finished = p.waitForStarted(-1);
    while (finished && !p.waitForFinished(50)) {
        if (p.state() == QProcess::NotRunning) break;
        if (waiting) waiting(-1);
    }
    finished = finished && p.state() == QProcess::NotRunning;
    if (!finished || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        QFile::remove(tmp);
        // pg_dump's own words go to the log; the operator reads the cause.
        const QString why = QString::fromUtf8(p.readAllStandardError()).trimmed();
        return O::refused(QStringLiteral("备份失败，原有的备份文件保持不变：%1").arg(cause::ofText(why)), Icon::Warning,
                          BackupField::Folder);
    }
    if (std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(tmp);
        return O::refused(QStringLiteral("备份失败，无法写入 %1").arg(native(target)), Icon::Warning, BackupField::Folder);
    }
    return O::ok(target);
}

Outcome<QString, BackupField> backupClubDatabase(data::TqelvoDMForm& dm, const QString& folder,
                                                 const QString& password, const db::Progress& progress,
                                                 const QString& offered) {
    auto done = dm.onServer() ? backupServerDatabase(dm.serverParams(), folder, offered, progress)
                              : backupDatabase(dm.databasePath(), folder, password, progress, offered);
    if (done)
        data::logOperation(dm.mainADOC(), data::logcat::kMaintenance, QStringLiteral("数据库"),
                           QStringLiteral("数据备份到 %1").arg(native(*done.value)));
    return done;
}

namespace {
// True when the file refuses `password` as its key (another password, or not a database).
bool refusesKey(const QString& path, const QString& password) {
    // Not whole pages: no database at all, whatever the key (the check says so).
    const qint64 size = QFileInfo(path).size();
    if (size == 0 || size % 512 != 0) return false;
    try {
        db::Connection::open(path, password, db::Connection::Mode::ReadOnly).reset();
        return false;
    } catch (const db::DbError& e) {
        return e.isWrongKey();
    }
}

// The staging copy of a backup made with `from` gets the key `to`.
QString rekeyCopy(const QString& path, const QString& from, const QString& to, const db::Progress& progress) {
    return db::runWithProgress([&](const std::function<void(double)>& report) -> QString {
        report(-1);
        std::unique_ptr<db::Connection> c;
        try {
            c = db::Connection::open(path, from, db::Connection::Mode::MustExist);
        } catch (const db::DbError& e) {
            if (e.isWrongKey()) return QStringLiteral("输入的密码也不能打开恢复文件（密码不对，或不是数据库文件）。");
            return cause::explain(e);
        }
        try {
            // The log was sealed with the earlier password's key: it is sealed
            // again with the current one in the re-key's transaction, or every
            // check after the restore would call the whole chain changed.
            db::Transaction t(*c);
            if (c->hasTable(QStringLiteral("操作日志"))) data::resealLog(*c, seal::deriveKey(to.toUtf8()));
            db::rekey(*c, to);
            t.commit();
        } catch (const db::DbError& e) {
            return QStringLiteral("无法把恢复文件改用当前的数据库密码：%1").arg(cause::explain(e));
        }
        return {};
    }, progress);
}
} // namespace

Outcome<Restored, RestoreField> restoreDatabase(data::TqelvoDMForm& dm, const QString& typed,
                                                const QString& password, const QDateTime& now,
                                                const db::Progress& progress, const QString& backupPassword) {
    using O = Outcome<Restored, RestoreField>;
    auto refuse = [](const QString& text) { return O::refused(text, Icon::Warning, RestoreField::File); };
    // Every desk works on the server's database at once: replacing it is for
    // its administrator, with the other desks stopped.
    if (dm.onServer())
        return refuse(QStringLiteral("数据库在服务器上，不能在前台恢复；请由服务器管理员停止各前台后用 pg_restore 恢复备份。"));
    if (typed.trimmed().isEmpty()) return O::refused(QStringLiteral("恢复文件名称不能为空！"), Icon::Error, RestoreField::File);
    const QString candidate = typed;
    const QString live = dm.databasePath();
    const QFileInfo fi(candidate);
    if (!fi.exists()) return refuse(QStringLiteral("恢复文件不存在：%1").arg(native(candidate)));
    if (!fi.isFile()) return refuse(QStringLiteral("恢复文件不是文件：%1").arg(native(candidate)));
    if (sameFile(candidate, live)) return refuse(QStringLiteral("不能用正在使用的数据库文件恢复数据！"));

    // Checked beside the live file, as a copy nobody else has open.
    const QString staging = live + QStringLiteral(".restore.tmp");
    db::removeStaleFile(staging);
    QString err = db::copyFileFlushed(candidate, staging, progress);
    // A plaintext file is refused by the check below, whatever password is typed.
    if (err.isEmpty() && !db::isPlaintextDatabase(staging)) {
        if (!backupPassword.isEmpty() && backupPassword != password) {
            err = rekeyCopy(staging, backupPassword, password, progress);
            if (!err.isEmpty()) {
                db::removeStaleFile(staging);
                return O::refused(QStringLiteral("恢复文件不能使用，数据库保持不变。\n%1").arg(err), Icon::Warning,
                                  RestoreField::Password);
            }
        } else if (backupPassword.isEmpty() && refusesKey(staging, password)) {
            db::removeStaleFile(staging);
            return O::refused(QStringLiteral("当前的数据库密码打不开这个恢复文件，它可能是更改数据库密码以前的备份。"),
                              Icon::Warning, RestoreField::Password);
        }
    }
    if (err.isEmpty()) err = db::verifyDatabaseFile(staging, password, permanentTables(), db::Check::Full, progress);
    if (!err.isEmpty()) {
        db::removeStaleFile(staging);
        return refuse(QStringLiteral("恢复文件不能使用，数据库保持不变。\n%1").arg(err));
    }

    dm.closeConnection();
    auto giveUp = [&](const QString& why) {
        db::removeStaleFile(staging);
        const QString again = reopen(dm, password);
        return refuse(again.isEmpty() ? QStringLiteral("恢复失败，数据库保持不变。\n%1").arg(why)
                                      : QStringLiteral("恢复失败。\n%1\n%2").arg(why, noConnection(again)));
    };
    // A journal left beside the live file belongs to it: the new file must not meet it.
    if (journalInUse(live, password)) return giveUp(QStringLiteral("数据库文件正被其它程序使用。"));
    const QString kept = keptName(live, now);
    err = db::keepUnderName(live, kept);
    if (!err.isEmpty()) return giveUp(QStringLiteral("无法保留原数据库文件：%1").arg(err));
    err = db::replaceFile(staging, live);
    if (!err.isEmpty()) {
        QFile::remove(kept);
        return giveUp(err);
    }
    const QString opened = reopen(dm, password);
    if (opened.isEmpty()) {
        data::logOperation(dm.mainADOC(), data::logcat::kMaintenance, QStringLiteral("数据库"),
                           QStringLiteral("数据恢复：用 %1 恢复，原数据库保留为 %2").arg(native(candidate), native(kept)));
        return O::ok(Restored{kept});
    }

    // The checked file would not open as the live one: the old file goes back.
    const QString back = live + QStringLiteral(".back.tmp");
    db::removeStaleFile(back);
    err = db::keepUnderName(kept, back);
    if (err.isEmpty()) err = db::replaceFile(back, live);
    if (!err.isEmpty()) return refuse(noConnection(opened + QStringLiteral("\n") + err));
    const QString again = reopen(dm, password);
    if (!again.isEmpty()) return refuse(noConnection(again));
    return refuse(QStringLiteral("恢复后无法打开数据库，已换回原数据库文件。\n%1").arg(opened));
}

Outcome<Done> compactDatabase(data::TqelvoDMForm& dm, const QString& password, const db::Progress& progress) {
    if (dm.onServer()) {
        // The server reuses the space of deleted rows itself; this also renews its statistics.
        try {
            dm.mainADOC().execScript(QStringLiteral("VACUUM (ANALYZE)"));
        } catch (const db::DbError& e) {
            return Outcome<Done>::refused(QStringLiteral("整理数据库服务器失败：%1").arg(cause::explain(e)), Icon::Warning);
        }
        data::logOperation(dm.mainADOC(), data::logcat::kMaintenance, QStringLiteral("数据库"),
                           QStringLiteral("数据压缩（整理数据库服务器）"));
        return Outcome<Done>::ok({});
    }
    const QString live = dm.databasePath();
    const QString target = QFileInfo(live).absoluteDir().filePath(kCompactFileName);
    const QString failed = QStringLiteral("压缩失败,可能是其它程序也打开了此数据库，请退出其它程序后再试。");
    dm.closeConnection();
    QString err;
    if (journalInUse(live, password))
        err = QStringLiteral("数据库文件正被其它程序使用。");
    else
        err = db::writeVerifiedCopy(live, live, password, permanentTables(), db::CopyKind::Compacted, progress,
                                    target);
    const QString opened = reopen(dm, password);
    if (!opened.isEmpty()) {
        return Outcome<Done>::refused(
            (err.isEmpty() ? QString() : failed + QStringLiteral("\n") + err + QStringLiteral("\n")) +
                noConnection(opened),
            Icon::Error);
    }
    if (!err.isEmpty()) return Outcome<Done>::refused(failed + QStringLiteral("\n") + err, Icon::Exclamation);
    data::logOperation(dm.mainADOC(), data::logcat::kMaintenance, QStringLiteral("数据库"), QStringLiteral("数据压缩"));
    return Outcome<Done>::ok(Done{});
}

// The one list of tables that cleanupDatabase empties. It is built on the first call and lives
// until the program ends, so the returned reference stays valid.
const QStringList& cleanupTables() {
    static const QStringList t = {
        QStringLiteral("兑换商品"), QStringLiteral("费用支出"), QStringLiteral("购买私教"),
        QStringLiteral("会员登记"), QStringLiteral("会员请假"), QStringLiteral("会员消费"),
        QStringLiteral("金额记录"), QStringLiteral("商品进退单"), QStringLiteral("事件提醒"),
        QStringLiteral("私教消费"), QStringLiteral("衣柜出租"),
    };
    return t;
}

void cleanupDatabase(db::Connection& c) {
    db::Transaction t(c);
    QStringList removed;
    for (const QString& table : cleanupTables()) {
        const int n = db::Query::run(c, QStringLiteral("Delete From [%1]").arg(table));
        removed << QStringLiteral("%1 %2 条").arg(table).arg(n);
    }
    data::logOperation(c, data::logcat::kMaintenance, QStringLiteral("数据清理"),
                       QStringLiteral("数据清理：") + removed.join(QStringLiteral("，")) + QStringLiteral("（操作日志保留）"));
    t.commit();
}

Outcome<qint64> removeOldLogRows(db::Connection& c, const QString& operatorName, int years, const QDateTime& now) {
    using O = Outcome<qint64>;
    if (operatorName != data::kSuperUser) return O::refused(QStringLiteral("只有超级用户可以删除旧的操作日志！"), Icon::Error);
    if (years < 1) return O::refused(QStringLiteral("请输入至少1年！"), Icon::Warning);
    // A broken chain is evidence: removing its rows would hide where it broke.
    const data::LogCheck check = data::verifyLog(c);
    if (!check.intact)
        return O::refused(check.message() + QStringLiteral("\n操作日志不完整，不能删除旧的记录。"), Icon::Warning);
    return O::ok(data::removeLogRowsBefore(c, now.addYears(-years)));
}

PasswordSettings settingsFilePasswords() {
    using S = data::AppSettings;
    PasswordSettings s;
    s.read = [] { return S::databasePassword(); };
    s.store = [](const QString& pw) { return S::setDatabasePassword(pw).isEmpty() && S::databasePassword() == pw; };
    s.readPending = [] { return S::pendingDatabasePassword(); };
    s.storePending = [](const QString& pw) {
        return S::setPendingDatabasePassword(pw).isEmpty() && S::pendingDatabasePassword() == pw;
    };
    return s;
}

Outcome<Done, PasswordField> changeDatabasePassword(data::TqelvoDMForm& dm, const QString& current,
                                                    const QString& typed, const QString& confirm,
                                                    const PasswordSettings& settings,
                                                    const db::Progress& progress) {
    using O = Outcome<Done, PasswordField>;
    const QString stored = settings.read();
    if (current != stored) return O::refused(QStringLiteral("当前数据库密码不正确！"), Icon::Error, PasswordField::Current);
    if (typed.isEmpty()) return O::refused(QStringLiteral("新密码不能为空！"), Icon::Error, PasswordField::New);
    if (typed != confirm) return O::refused(QStringLiteral("两次输入的新密码不一致！"), Icon::Warning, PasswordField::New);
    if (typed != typed.trimmed() || typed.contains(QLatin1Char('\n')) || typed.contains(QLatin1Char('\r')))
        return O::refused(QStringLiteral("新密码的首尾不能有空格，中间也不能换行！"), Icon::Warning, PasswordField::New);
    if (typed == stored) return O::refused(QStringLiteral("新密码与当前密码相同！"), Icon::Warning, PasswordField::New);

    const QString failed = QStringLiteral("更改数据库密码失败：%1\n数据库仍使用原密码。");
    if (dm.onServer())
        return O::refused(failed.arg(QStringLiteral("数据库在服务器上，它的密码是服务器的登录密码，请由服务器管理员更改")),
                          Icon::Warning);
    db::Connection& c = dm.mainADOC();
    if (!c.isOpen()) return O::refused(failed.arg(QStringLiteral("数据库没有打开")), Icon::Error);
    // Kept first: a stop during the re-key leaves a file that one of the two opens.
    if (!settings.storePending(typed)) {
        settings.storePending(QString());
        return O::refused(failed.arg(QStringLiteral("无法写入设置文件")), Icon::Error);
    }
    // Every page is rewritten: on a large file that takes a while, so it runs
    // beside the windows (the connection is safe to use from one thread at a time).
    const QByteArray oldLogKey = c.logKey();
    const QByteArray newLogKey = seal::deriveKey(typed.toUtf8());
    // The operation log is sealed again with the new password's key in the
    // transaction the re-key commits: the file and its log change keys together.
    auto rekeyWithLog = [&c](const QString& password, const QByteArray& logKey, const QString& what) {
        const QByteArray before = c.logKey();
        try {
            db::Transaction t(c);
            data::resealLog(c, logKey);
            data::logOperation(c, data::logcat::kMaintenance, QStringLiteral("数据库"), what);
            db::rekey(c, password);
            t.commit();
        } catch (...) {
            c.setLogKey(before);
            throw;
        }
    };
    const QString rekeyed = db::runWithProgress([&](const std::function<void(double)>& report) {
        report(-1);
        rekeyWithLog(typed, newLogKey, QStringLiteral("更改数据库密码，操作日志已改用新密码的校验"));
        return QString();
    }, progress);
    if (!rekeyed.isEmpty()) {
        settings.storePending(QString());
        return O::refused(failed.arg(rekeyed), Icon::Error);
    }
    // From here on a failure puts the old key back.
    auto undo = [&](const QString& why) {
        try {
            rekeyWithLog(stored, oldLogKey, QStringLiteral("更改数据库密码失败，恢复原密码：%1").arg(why));
        } catch (const db::DbError& e) {
            // The file keeps the new key: the settings must say so, or it cannot be opened.
            // The pending value stays, so the next start finds the key either way.
            const bool kept = settings.store(typed);
            return O::refused(QStringLiteral("更改数据库密码时出错：%1\n%2").arg(why, kept
                ? QStringLiteral("数据库已改用新密码（原密码无法恢复：%1）。").arg(cause::explain(e))
                : QStringLiteral("数据库已改用新密码，但无法写入设置文件，请把新密码填入设置文件的 DbPassword。")),
                Icon::Error);
        }
        if (settings.read() != stored) settings.store(stored);
        settings.storePending(QString());
        return O::refused(failed.arg(why), Icon::Error);
    };
    const QString check = db::verifyDatabaseFile(dm.databasePath(), typed, permanentTables(), db::Check::Quick, progress);
    if (!check.isEmpty()) return undo(check);
    if (!settings.store(typed)) return undo(QStringLiteral("无法写入设置文件"));
    // A pending value left behind is harmless: the next start sees the file opens with the stored one.
    settings.storePending(QString());
    return O::ok(Done{});
}

void settlePasswordChange(const QString& liveFile, const PasswordSettings& settings) {
    const QString pending = settings.readPending();
    if (pending.isEmpty()) return;
    auto opens = [&liveFile](const QString& pw, bool& notThisKey) {
        notThisKey = false;
        try {
            // Read-write: a journal the stopped re-key left is rolled back first.
            db::Connection::open(liveFile, pw, db::Connection::Mode::MustExist).reset();
            return true;
        } catch (const db::DbError& e) {
            notThisKey = e.isWrongKey();
            return false;
        }
    };
    if (!QFileInfo::exists(liveFile)) {
        settings.storePending(QString());
        return;
    }
    bool wrongKey = false;
    if (opens(settings.read(), wrongKey)) {
        settings.storePending(QString());
        return;
    }
    // Only a file that refuses the stored key is tried with the new one; any
    // other failure (locked, unreadable) is for the normal open to report.
    if (!wrongKey) return;
    if (opens(pending, wrongKey) && settings.store(pending)) settings.storePending(QString());
}

} // namespace velmo::maintenance
