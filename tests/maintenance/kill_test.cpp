// The program killed (SIGKILL) at random moments of backup, restore,
// compaction and a change of the database password: afterwards the next start
// opens the live file with the key the settings give, it passes
// integrity_check and holds all the old rows or all the new ones.
#include "files.h"

#include "data/settings.h"
#include "platform/db/dbcopy.h"

#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using namespace velmo;
using namespace velmo::test;

namespace {

enum class Work { Backup, Restore, Compact, Password };
constexpr int kOldMembers = 4000;
constexpr int kNewMembers = kOldMembers + 7;

struct Templates {
    QTemporaryDir dir;
    QString old, fresh;
    Templates() {
        old = dir.filePath("old.xqd");
        fresh = dir.filePath("new.xqb");
        makeClubFile(old, "old", kTestPassword, kOldMembers);
        makeClubFile(fresh, "new", kTestPassword, kNewMembers);
        // Free pages for the compaction to drop.
        auto c = db::Connection::open(old, kTestPassword);
        c->execScript("begin");
        for (int i = 0; i < 2000; ++i) addMember(*c, QStringLiteral("GONE%1").arg(i));
        c->execScript("commit");
        db::Query::run(*c, "delete from [会员信息] where [会员卡号] like 'GONE%'");
    }
};

struct Folder {
    QTemporaryDir dir;
    QString live() const { return dir.filePath("data/qlv.xqd"); }
    QString candidate() const { return dir.filePath("cand/qlv.xqb"); }
    QString backupDir() const { return dir.filePath("bak"); }
    explicit Folder(const Templates& t) {
        // The program folder: the settings file with the database password lives here.
        qputenv("VELMO_HOME", QFile::encodeName(dir.path()));
        if (!data::AppSettings::setDatabasePassword(kTestPassword).isEmpty()) throw std::runtime_error("settings");
        QDir(dir.path()).mkpath("data");
        QDir(dir.path()).mkpath("cand");
        QDir(dir.path()).mkpath("bak");
        QFile::copy(t.old, live());
        QFile::copy(t.fresh, candidate());
    }
};

// The password in use, as the next start takes it: an unfinished change settled first.
QString startPassword(const Folder& f) {
    maintenance::settlePasswordChange(f.live(), maintenance::settingsFilePasswords());
    return data::AppSettings::databasePassword();
}

bool doWork(Work w, const Folder& f, data::TqelvoDMForm& dm, const QString& password) {
    switch (w) {
    case Work::Backup: return bool(maintenance::backupDatabase(f.live(), f.backupDir(), password));
    case Work::Restore: return bool(maintenance::restoreDatabase(dm, f.candidate(), password, Clock::now()));
    case Work::Compact: return bool(maintenance::compactDatabase(dm, password));
    case Work::Password: {
        const QString next = password + QStringLiteral("+新");
        return bool(maintenance::changeDatabasePassword(dm, password, next, next, maintenance::settingsFilePasswords()));
    }
    }
    return false;
}

bool run(Work w, const Folder& f) {
    const QString password = startPassword(f);
    auto dm = data::TqelvoDMForm::open(f.live(), password);
    return doWork(w, f, *dm, password);
}

// Rows of a file that must be one whole state: "old" with its members or "new" with its own.
::testing::AssertionResult wholeState(const QString& path, bool newAllowed, const QString& password = kTestPassword) {
    try {
        // As the next start would: a read-write open first (it settles a journal).
        db::Connection::open(path, password).reset();
        const QString why = db::verifyDatabaseFile(path, password, maintenance::permanentTables(), db::Check::Full);
        if (!why.isEmpty()) return ::testing::AssertionFailure() << why.toStdString();
        const QString m = markerOf(path, password);
        auto c = db::Connection::open(path, password, db::Connection::Mode::ReadOnly);
        const int members = db::Query::scalar(*c, "select count(*) from [会员信息]").toInt();
        if (m == "old" && members == kOldMembers) return ::testing::AssertionSuccess();
        if (newAllowed && m == "new" && members == kNewMembers) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "mixed state: " << m.toStdString() << " with " << members;
    } catch (const db::DbError& e) {
        return ::testing::AssertionFailure() << e.text().toStdString();
    }
}

} // namespace

TEST(KillDuringFileWork, LiveFileIsAlwaysWholeAndTheNextRunSucceeds) {
    const QByteArray home = qgetenv("VELMO_HOME");
    const auto restoreHome = qScopeGuard([&home] { qputenv("VELMO_HOME", home); });
    Templates t;
    std::mt19937 rnd(20261220);
    int survived = 0, kills = 0;
    for (Work w : {Work::Backup, Work::Restore, Work::Compact, Work::Password}) {
        // How long the work takes once the file is open.
        qint64 workUs;
        {
            Folder f(t);
            auto dm = data::TqelvoDMForm::open(f.live(), kTestPassword);
            QElapsedTimer timer;
            timer.start();
            ASSERT_TRUE(doWork(w, f, *dm, kTestPassword));
            workUs = timer.nsecsElapsed() / 1000;
        }
        for (int i = 0; i < 15; ++i) {
            Folder f(t);
            int ready[2];
            ASSERT_EQ(pipe(ready), 0);
            const pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                close(ready[0]);
                try {
                    auto dm = data::TqelvoDMForm::open(f.live(), kTestPassword);
                    char c = 'r';
                    if (write(ready[1], &c, 1) != 1) _exit(3);
                    _exit(doWork(w, f, *dm, kTestPassword) ? 0 : 1);
                } catch (...) {
                    _exit(2);
                }
            }
            close(ready[1]);
            char c;
            ASSERT_EQ(read(ready[0], &c, 1), 1);
            close(ready[0]);
            // The file is open: kill somewhere inside the work, now and then just after it.
            const qint64 delay = std::uniform_int_distribution<qint64>(0, workUs * 12 / 10)(rnd);
            usleep(useconds_t(delay));
            kill(pid, SIGKILL);
            int status = 0;
            waitpid(pid, &status, 0);
            const bool killed = WIFSIGNALED(status);
            if (!killed) {
                ASSERT_EQ(WEXITSTATUS(status), 0);
            }
            ++kills;

            // The next start: whichever password the settings now give opens the file.
            const QString password = startPassword(f);
            ASSERT_TRUE(wholeState(f.live(), w == Work::Restore, password)) << "work " << int(w) << " kill " << i;
            EXPECT_EQ(data::AppSettings::pendingDatabasePassword(), QString());
            if (w == Work::Compact || w == Work::Password) {
                ASSERT_EQ(markerOf(f.live(), password), "old");
            }
            const QString backup = QDir(f.backupDir()).filePath("qlv.xqb");
            if (QFileInfo::exists(backup)) {
                ASSERT_TRUE(wholeState(backup, false));
            }
            // What the killed run left does not stand in the next one's way.
            ASSERT_TRUE(run(w, f)) << "work " << int(w) << " after kill " << i;
            ASSERT_TRUE(wholeState(f.live(), w == Work::Restore, startPassword(f)));
            if (killed) ++survived;
        }
    }
    std::printf("KILLS survived=%d of %d\n", survived, kills);
    RecordProperty("kills_survived", survived);
    EXPECT_GT(survived, kills / 2);
}
