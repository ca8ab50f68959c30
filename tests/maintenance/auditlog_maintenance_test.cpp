/*
 * Checks that the operation log stays a verifiable chain when maintenance work touches the
 * database around it. The tests write a few rows through logOperation, run maintenance operations,
 * then read the record count and the chain's state back through verifyLog. Expected totals include
 * the rows an operation logs about itself, so the order of operations decides the numbers. The
 * password tests also verify through a second connection, which proves that the file on disk opens
 * with the expected key.
 */
#include "data/auditlog.h"
#include "maintenance/dbmaintenance.h"
#include "files.h"

#include <QDir>
#include "platform/db/query.h"
#include "support/fixtures.h"

using namespace velmo;
using namespace velmo::test;

namespace {

// Keeps the password settings in memory. The lambdas capture this, so the object must outlive the
// PasswordSettings it hands out; failWrite is read at call time, so a test can switch it between
// two changes.
struct Passwords {
    QString value = kTestPassword, pending;
    bool failWrite = false;
    maintenance::PasswordSettings settings() {
        maintenance::PasswordSettings s;
        s.read = [this] { return value; };
        s.store = [this](const QString& pw) {
            if (failWrite) return false;
            value = pw;
            return true;
        };
        s.readPending = [this] { return pending; };
        s.storePending = [this](const QString& pw) {
            pending = pw;
            return true;
        };
        return s;
    }
};

class LogUpkeep : public DbTest {
protected:
    void logSome() {
        data::logOperation(conn(), data::logcat::kFee, "M1", "续费");
        data::logOperation(conn(), data::logcat::kVisit, "M1", "登记");
    }
    // The chain as a desk opening the file afresh with `password` finds it.
    data::LogCheck checkFromFile(const QString& password) {
        auto c = db::Connection::open(home->databaseFile(), password, db::Connection::Mode::ReadOnly);
        return data::verifyLog(*c);
    }
    QString lastText() { return scalar("select [内容] from [操作日志] order by [编号] desc limit 1").toString(); }
};

TEST_F(LogUpkeep, ANewDatabasePasswordReSealsTheChainWithTheReKey) {
    if (conn().isServer()) GTEST_SKIP() << "the server's password is its login";
    logSome();
    Passwords store;
    const QString next = QStringLiteral("新'密码");
    ASSERT_TRUE(maintenance::changeDatabasePassword(*dm, kTestPassword, next, next, store.settings()));
    EXPECT_TRUE(lastText().contains("更改数据库密码")) << lastText().toStdString();
    // Two rows from logSome plus the one the password change logs.
    EXPECT_EQ(data::verifyLog(conn()).message(), "操作日志完整，共3条记录。");
    EXPECT_EQ(checkFromFile(next).message(), "操作日志完整，共3条记录。");
    // A further row has to join the re-sealed chain under the new key: 3 + 1 = 4, seen from a
    // fresh connection.
    data::logOperation(conn(), data::logcat::kVisit, "M1", "登记");
    EXPECT_EQ(checkFromFile(next).message(), "操作日志完整，共4条记录。");
}

TEST_F(LogUpkeep, APasswordChangeUndoneLeavesTheChainUnderTheOldKey) {
    if (conn().isServer()) GTEST_SKIP() << "the server's password is its login";
    logSome();
    Passwords store;
    store.failWrite = true;   // the settings file refuses the new password: the change is undone
    ASSERT_FALSE(maintenance::changeDatabasePassword(*dm, kTestPassword, "neu", "neu", store.settings()));
    EXPECT_TRUE(lastText().contains("恢复原密码")) << lastText().toStdString();
    EXPECT_TRUE(data::verifyLog(conn()).intact);
    // Two rows from logSome plus two from the undone change, the last one telling of the return to
    // the old password.
    EXPECT_EQ(checkFromFile(kTestPassword).message(), "操作日志完整，共4条记录。");
    // The engine refusing the re-key rolls the re-sealing back with it.
    conn().setFaultHook([](const QString& sql) {
        if (sql == "-- rekey") throw db::DbError("database is locked");
    });
    store.failWrite = false;
    ASSERT_FALSE(maintenance::changeDatabasePassword(*dm, kTestPassword, "neu", "neu", store.settings()));
    conn().setFaultHook({});
    // Still 4: unlike the refused store above, a refused re-key leaves no row behind.
    EXPECT_EQ(count("操作日志"), 4);
    EXPECT_EQ(data::verifyLog(conn()).message(), "操作日志完整，共4条记录。");
}

TEST_F(LogUpkeep, CleanupKeepsTheLogAndSaysWhatItRemoved) {
    logSome();
    addMember(conn(), "M1");
    insertRow(conn(), "会员登记", {{"会员卡号", "M1"}, {"登记时间", "2026-12-01 10:00:00"}});
    maintenance::cleanupDatabase(conn());
    // Two rows from logSome plus the cleanup's own.
    EXPECT_EQ(count("操作日志"), 3);
    EXPECT_TRUE(lastText().contains("会员登记 1 条")) << lastText().toStdString();
    EXPECT_TRUE(data::verifyLog(conn()).intact);
}

TEST_F(LogUpkeep, OldRowsGoOnlyForTheSuperUserAndOnlyFromAWholeChain) {
    // The first two rows are written under a 2019 clock and the third under a 2026 one, so only
    // rows 1 and 2 are old enough to go.
    fixNow("2019-05-01 09:00:00");
    logSome();
    fixNow("2026-12-20 10:00:00");
    data::logOperation(conn(), data::logcat::kFee, "M1", "今年");
    const QDateTime now = Clock::now();
    // The chain is whole and old rows exist, so this refusal can come only from the operator's
    // name.
    EXPECT_FALSE(maintenance::removeOldLogRows(conn(), "前台", 5, now));
    EXPECT_EQ(count("操作日志"), 3);

    // An edit made past logOperation breaks the chain at row 1; the refusal has to name that row
    // and delete nothing.
    db::Query::run(conn(), "update [操作日志] set [内容]='改' where [编号]=1");
    const auto broken = maintenance::removeOldLogRows(conn(), data::kSuperUser, 5, now);
    ASSERT_FALSE(broken);
    EXPECT_TRUE(broken.refusal.text.contains("编号 1")) << broken.refusal.text.toStdString();
    EXPECT_EQ(count("操作日志"), 3);
    // Putting the exact text back makes the chain whole again, so the next call can succeed.
    db::Query::run(conn(), "update [操作日志] set [内容]='续费' where [编号]=1");

    const auto r = maintenance::removeOldLogRows(conn(), data::kSuperUser, 5, now);
    ASSERT_TRUE(r) << r.refusal.text.toStdString();
    EXPECT_EQ(*r.value, 2);
    // 3 rows - 2 removed + 1 logged for the removal = 2, and the chain must verify although its
    // first rows are gone.
    EXPECT_EQ(data::verifyLog(conn()).message(), "操作日志完整，共2条记录。");
}

TEST_F(LogUpkeep, ABackupMadeWithAnEarlierPasswordIsRestoredWithAWholeChain) {
    if (conn().isServer()) GTEST_SKIP() << "a server desk does not restore files";
    const QString candidate = home->file("old.xqb"), earlier = QStringLiteral("旧'密码");
    makeClubFile(candidate, "restored", earlier);
    {
        auto old = db::Connection::open(candidate, earlier);
        data::ensureLogHead(*old);
        data::logOperation(*old, data::logcat::kFee, "M1", "续费");
    }
    // The candidate opens only with the earlier password, while the restored file has to end up
    // under kTestPassword.
    const auto r = maintenance::restoreDatabase(*dm, candidate, kTestPassword, Clock::now(), {}, earlier);
    ASSERT_TRUE(r) << r.refusal.text.toStdString();
    // Sealed again under the current password: the restore adds its own row to a chain that checks.
    EXPECT_EQ(data::verifyLog(conn()).message().toStdString(), "操作日志完整，共2条记录。");
    EXPECT_TRUE(lastText().contains("数据恢复")) << lastText().toStdString();
}

TEST_F(LogUpkeep, BackupCompactionAndRestoreLeaveAWholeChainWithTheirRows) {
    if (conn().isServer()) GTEST_SKIP() << "a server desk has no file to compact or restore";
    logSome();
    const QString folder = home->file("bak");
    QDir().mkpath(folder);
    const auto backup = maintenance::backupClubDatabase(*dm, folder, kTestPassword);
    ASSERT_TRUE(backup) << backup.refusal.text.toStdString();
    ASSERT_TRUE(maintenance::compactDatabase(*dm, kTestPassword));
    EXPECT_TRUE(lastText().contains("数据压缩")) << lastText().toStdString();
    // Two rows from logSome, one for the backup and one for the compaction.
    EXPECT_EQ(data::verifyLog(conn()).message().toStdString(), "操作日志完整，共4条记录。");
    // The backup holds the two rows before it; its restore adds one.
    const auto restored = maintenance::restoreDatabase(*dm, *backup.value, kTestPassword, Clock::now());
    ASSERT_TRUE(restored) << restored.refusal.text.toStdString();
    EXPECT_EQ(data::verifyLog(conn()).message().toStdString(), "操作日志完整，共3条记录。");
}

} // namespace
