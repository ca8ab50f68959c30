#include "app/exitbackup.h"
#include "data/qelvoDM.h"
#include "maintenance/filecheck.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "support/fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

using namespace velmo;
using namespace velmo::test;

namespace {
void touch(const QString& path) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("x");
}
} // namespace

// An unreadable file gives an empty array, which would also differ from the plain header. The
// caller therefore checks the length of 16 first.
QByteArray head16(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(16) : QByteArray();
}

TEST(ExitBackup, CopyIsKeyedAndSameDayOverwrites) {
    TempHome home;
    const QString db = home.databaseFile();
    copyFreshDatabase(db);
    const QString dir = home.file("bak/qvbak");  // created when absent
    const QDate today(2026, 12, 20);
    ASSERT_TRUE(app::runExitBackup(db, dir, kTestPassword, today));
    // The name carries the date as two digits each for year, month and day: 2026-12-20 gives
    // 261220.
    const QString copy = dir + "/qlv261220.xqb";
    ASSERT_TRUE(QFile::exists(copy));
    EXPECT_TRUE(db::probeDatabase(copy, kTestPassword).isEmpty());
    EXPECT_FALSE(db::probeDatabase(copy, "wrong").isEmpty());
    // Encrypted: the plain engine header is not there.
    EXPECT_EQ(head16(copy).size(), 16);
    // The explicit length takes in the terminating zero: 15 characters plus that byte make the 16
    // compared.
    EXPECT_NE(head16(copy), QByteArray("SQLite format 3", 16));
    // A later exit the same day wins.
    {
        // The inner block closes this connection before the next backup copies the file.
        auto c = db::Connection::open(db, kTestPassword);
        db::Query::run(*c, "insert into [职务] ([职务名称]) values('教练')");
    }
    ASSERT_TRUE(app::runExitBackup(db, dir, kTestPassword, today));
    auto c = db::Connection::open(copy, kTestPassword);
    EXPECT_EQ(db::Query::scalar(*c, "select count(*) from [职务]").toInt(), 1);
    // Still a single file after two runs: the second replaced the first and left no temporary
    // behind.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(QFileInfo(copy).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
}

TEST(ExitBackup, FailedCopyKeepsTheDaysEarlierBackupAndStrayTemporariesGo) {
    TempHome home;
    const QString db = home.databaseFile();
    copyFreshDatabase(db);
    const QString dir = home.file("qvbak");
    const QDate today(2026, 12, 20);
    ASSERT_TRUE(app::runExitBackup(db, dir, kTestPassword, today));
    const QString copy = dir + "/qlv261220.xqb";
    QFile f(copy);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray earlier = f.readAll();
    f.close();
    // What an exit killed in the middle of its copy leaves behind.
    touch(dir + "/qlv261219.xqb.tmp");
    touch(dir + "/qlv261219.xqb.tmp-journal");
    touch(dir + "/notes.tmp");
    // A copy that cannot be made (the wrong password here) leaves the earlier one.
    EXPECT_FALSE(app::runExitBackup(db, dir, "wrong", today));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), earlier);
    // The failed run still removed both leftovers of the 19th. notes.tmp stays, so the ending .tmp
    // alone does not mark a file for removal.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList({"notes.tmp", "qlv261220.xqb"}));
}

// The limit is inclusive: with today at 2026-12-20 a file of 2026-11-20 is 30 days old and stays,
// one of 2026-11-19 goes. Other endings and a folder named like a backup are left alone.
TEST(ExitBackup, PruneKeeps30DaysAndOtherFiles) {
    QTemporaryDir dir;
    const QDate today(2026, 12, 20);
    QHash<QString, QDate> made{{"old31.xqb", today.addDays(-31)}, {"old30.xqb", today.addDays(-30)},
                               {"new.xqb", today}, {"old99.txt", today.addDays(-99)},
                               {"old99.xqb.bak", today.addDays(-99)}};
    for (auto it = made.begin(); it != made.end(); ++it) touch(dir.filePath(it.key()));
    QDir(dir.path()).mkdir("sub.xqb");
    // The date lookup is passed in, so freshly made files can be given any age.
    app::pruneOldBackups(dir.path(), today, [&](const QFileInfo& f) { return made.value(f.fileName()); });
    EXPECT_FALSE(QFile::exists(dir.filePath("old31.xqb")));
    for (const char* kept : {"old30.xqb", "new.xqb", "old99.txt", "old99.xqb.bak"})
        EXPECT_TRUE(QFile::exists(dir.filePath(kept))) << kept;
    EXPECT_TRUE(QFileInfo(dir.filePath("sub.xqb")).isDir());
}

TEST(ExitBackup, FileDateUsesBirthOrModificationTime) {
    QTemporaryDir dir;
    touch(dir.filePath("a.xqb"));
    EXPECT_EQ(app::backupFileDate(QFileInfo(dir.filePath("a.xqb"))), QDateTime::currentDateTimeUtc().date());
}

// Tries a file in place of the folder, a folder below that file and an empty path. Each must
// return false, and the blocking file must survive.
TEST(ExitBackup, ImpossibleFolderStillExits) {
    // Root may write anywhere: a file in place of the folder stops it as well.
    TempHome home;
    copyFreshDatabase(home.databaseFile());
    touch(home.file("blocker"));
    EXPECT_FALSE(app::runExitBackup(home.databaseFile(), home.file("blocker"), kTestPassword,
                                    QDate(2026, 12, 20)));
    EXPECT_TRUE(QFileInfo(home.file("blocker")).isFile());
    EXPECT_FALSE(app::runExitBackup(home.databaseFile(), home.file("blocker/qvbak"), kTestPassword,
                                    QDate(2026, 12, 20)));
    EXPECT_FALSE(app::runExitBackup(home.databaseFile(), QString(), kTestPassword, QDate(2026, 12, 20)));
}

namespace {
// Waits (through the event loop) until `done` or a few seconds have passed.
template <class F>
bool waitFor(F done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}
} // namespace

// The exit copies the live file without checking its pages; the day's check
// over the newest backup finds the damage instead, and says which file it read.
TEST(ExitBackup, DamagedLiveFileIsFoundByTheDailyCheckOfItsBackup) {
    TempHome home;
    const QString db = home.databaseFile();
    copyFreshDatabase(db);
    const QString dir = home.file("qvbak");
    QDate passed;
    QStringList failures;
    maintenance::DailyFileCheck check({[&] { return passed; }, [&](const QDate& d) { passed = d; },
                                       [&](const QString& file, const QString& why) { failures << file << why; }});
    // No backup yet: nothing to check.
    EXPECT_FALSE(check.start(dir, kTestPassword, QDate(2026, 12, 19)));

    ASSERT_TRUE(app::runExitBackup(db, dir, kTestPassword, QDate(2026, 12, 19)));
    ASSERT_TRUE(check.start(dir, kTestPassword, QDate(2026, 12, 20)));
    ASSERT_TRUE(waitFor([&] { return passed.isValid(); }));
    EXPECT_EQ(passed, QDate(2026, 12, 20));
    EXPECT_TRUE(failures.isEmpty());
    // Once a day.
    EXPECT_FALSE(check.start(dir, kTestPassword, QDate(2026, 12, 20)));

    QFile f(db);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    ASSERT_GT(bytes.size(), 4096 * 4);
    for (int i = 4096 * 3; i < 4096 * 3 + 64; ++i) bytes[i] = char(bytes[i] ^ 0x5a);
    ASSERT_TRUE(f.seek(0));
    ASSERT_EQ(f.write(bytes), bytes.size());
    f.close();
    // The copy is still made, byte for byte, beside the good one of the day before.
    ASSERT_TRUE(app::runExitBackup(db, dir, kTestPassword, QDate(2026, 12, 20)));
    QFile copy(dir + "/qlv261220.xqb");
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), bytes);
    EXPECT_TRUE(QFile::exists(dir + "/qlv261219.xqb"));
    // Make the damaged copy the newest by its time, whatever the clock's grain.
    copy.close();
    ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
    ASSERT_TRUE(copy.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    copy.close();

    ASSERT_TRUE(check.start(dir, kTestPassword, QDate(2026, 12, 21)));
    ASSERT_TRUE(waitFor([&] { return !failures.isEmpty(); }));
    EXPECT_EQ(failures.value(0), QFileInfo(dir + "/qlv261220.xqb").absoluteFilePath());
    EXPECT_TRUE(failures.value(1).contains("损坏")) << failures.value(1).toStdString();
    EXPECT_EQ(passed, QDate(2026, 12, 20));   // a failed day is not recorded: the next start checks again
}
