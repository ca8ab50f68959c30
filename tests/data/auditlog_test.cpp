/*
 * Exercises the sealed chain of the operation log: rows are logged under a pinned clock, altered
 * behind the logger's back, and the chain check must name the first broken row and the reason.
 * Tests share the fixture's database, where numbering starts at 1, so rows are addressed by fixed
 * numbers. The log key lives on the connection, so checking and resealing depend on which key is
 * set at that moment. Later tests cover rollback, resealing, removal of old rows, change texts and
 * edits made by an external shell.
 */
#include "data/auditlog.h"
#include "platform/clock.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/seal.h"
#include "support/fixtures.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <functional>

using namespace velmo;
using namespace velmo::test;

// Sits outside the unnamed namespace because GoogleTest finds PrintTo by argument-dependent
// lookup, and QString is in the global one.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class AuditLog : public DbTest {
protected:
    // Leaves rows 1 to 3. Rows 2 and 3 share a timestamp, so only the number orders them, and only
    // row 3 names its operator.
    void logThree() {
        fixNow("2026-12-20 10:00:00");
        data::logOperation(conn(), data::logcat::kFee, "M1", "续费 100.00");
        fixNow("2026-12-20 10:05:00");
        data::logOperation(conn(), data::logcat::kVisit, "M2", "登记");
        data::logOperation(conn(), data::logcat::kEdit, "M1", "卡内余额：10.00 → 5.00", "前台甲");
    }
    data::LogCheck check() { return data::verifyLog(conn()); }
    // Goes around logOperation, so neither the seals nor the chain head follow the change.
    void raw(const QString& sql) { db::Query::run(conn(), sql); }
};

TEST_F(AuditLog, RowsCarryWhoWhatAndWhereAndTheChainChecks) {
    logThree();
    db::Query q(conn(), "select * from [操作日志] order by [编号]");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text("时间"), "2026-12-20 10:00:00");
    EXPECT_EQ(q.text("操作员"), data::kSuperUser);
    EXPECT_EQ(q.text("电脑"), data::deskName());
    EXPECT_EQ(q.text("类别"), "收费");
    EXPECT_EQ(q.text("对象"), "M1");
    EXPECT_EQ(q.text("校验").size(), 64);
    // Two steps reach row 3, the one logged with an explicit operator; row 1 above shows the
    // default.
    ASSERT_TRUE(q.next());
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text("操作员"), "前台甲");
    const auto r = check();
    EXPECT_TRUE(r.intact) << r.message().toStdString();
    EXPECT_EQ(r.message(), "操作日志完整，共3条记录。");
}

TEST_F(AuditLog, AnEmptyLogIsWhole) {
    EXPECT_EQ(check().message(), "操作日志完整，共0条记录。");
}

// Each change made beside the program: where the check says the chain breaks, and why.
TEST_F(AuditLog, AChangeMadeAfterwardsBreaksTheChainAtThatRow) {
    struct Case {
        const char* name;
        const char* sql;
        // For a gap this is the row after it: with row 2 deleted the break is at 3, while the
        // message names 2. A missing last row has no successor, so its own number is given.
        qint64 brokenAt;
        const char* says;
        // Needed for the deleted last row: the break is first at the missing 3, then at 4 once a
        // new row follows the gap.
        qint64 laterAt = -1;   // where the check breaks once more rows are logged (-1: the same row)
    };
    // A genuine seal copied from another row must fail too, and so must a full copy of row 3
    // appended as row 4.
    const Case cases[] = {
        {"content changed", "update [操作日志] set [内容]='续费 1.00' where [编号]=1", 1, "被改动"},
        {"operator changed", "update [操作日志] set [操作员]='别人' where [编号]=2", 2, "被改动"},
        {"time changed", "update [操作日志] set [时间]='2026-12-19 10:00:00' where [编号]=3", 3, "被改动"},
        {"seal copied", "update [操作日志] set [校验]=(select [校验] from [操作日志] where [编号]=1) where [编号]=2", 2, "被改动"},
        {"middle row deleted", "delete from [操作日志] where [编号]=2", 3, "编号 2 的记录被删除"},
        {"first row deleted", "delete from [操作日志] where [编号]=1", 2, "编号 1 的记录被删除"},
        {"last row deleted", "delete from [操作日志] where [编号]=3", 3, "末尾的编号 3 的记录被删除", 4},
        {"row added at the end",
         "insert into [操作日志] ([编号],[时间],[操作员],[电脑],[类别],[对象],[内容],[校验]) "
         "select 4,[时间],[操作员],[电脑],[类别],[对象],[内容],[校验] from [操作日志] where [编号]=3", 4, "另外插入"},
        {"row added before the start",
         "insert into [操作日志] ([编号],[时间],[操作员],[电脑],[类别],[对象],[内容],[校验]) "
         "values(0,'2026-12-01 00:00:00','a','b','收费','M1','x','00')", 0, "起点之前"},
        {"head moved", "update [操作日志链头] set [末行编号]=2", 0, "链头"},
        {"head removed", "delete from [操作日志链头]", 1, "链头不见了"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The loop runs inside one test, so the fixture is rebuilt by hand; otherwise damage from
        // an earlier case would be reported first.
        TearDown();
        SetUp();
        logThree();
        raw(QString::fromUtf8(c.sql));
        const auto r = check();
        EXPECT_FALSE(r.intact);
        EXPECT_EQ(r.brokenId, c.brokenAt) << r.message().toStdString();
        EXPECT_TRUE(r.message().contains(QString::fromUtf8(c.says))) << r.message().toStdString();
        // Logging goes on after the break, and the check still names the first one.
        data::logOperation(conn(), data::logcat::kVisit, "M3", "登记");
        const auto later = check();
        EXPECT_EQ(later.brokenId, c.laterAt < 0 ? c.brokenAt : c.laterAt) << later.message().toStdString();
        EXPECT_FALSE(later.intact);
    }
}

TEST_F(AuditLog, ARolledBackChangeTakesItsRowWithIt) {
    logThree();
    {
        // Goes out of scope without a commit, which rolls the row back. The next row must then
        // link to row 3, so the chain head has to roll back as well.
        db::Transaction t(conn());
        data::logOperation(conn(), data::logcat::kSale, "M1", "消费");
    }
    EXPECT_EQ(count("操作日志"), 3);
    data::logOperation(conn(), data::logcat::kSale, "M1", "消费");
    EXPECT_EQ(check().message(), "操作日志完整，共4条记录。");
}

TEST_F(AuditLog, ResealingUnderANewKeyKeepsABreakWhereItWas) {
    logThree();
    // Read before resealing, which also switches the connection to the new key: the check below
    // passes without a setLogKey call.
    const QByteArray oldKey = conn().logKey();
    const QByteArray newKey = seal::deriveKey("another password");
    ASSERT_NE(oldKey, newKey);
    data::resealLog(conn(), newKey);
    EXPECT_TRUE(check().intact) << check().message().toStdString();
    data::logOperation(conn(), data::logcat::kVisit, "M2", "登记");
    EXPECT_EQ(check().message(), "操作日志完整，共4条记录。");
    // The old key no longer checks it.
    conn().setLogKey(oldKey);
    EXPECT_FALSE(check().intact);
    // Put back so that the tampered row 2 is the only break when the log is resealed again;
    // resealing must not make that row look valid.
    conn().setLogKey(newKey);

    raw("update [操作日志] set [内容]='x' where [编号]=2");
    data::resealLog(conn(), oldKey);
    const auto r = check();
    EXPECT_EQ(r.brokenId, 2) << r.message().toStdString();
}

TEST_F(AuditLog, RemovingOldRowsStartsTheChainAtTheFirstKeptRow) {
    fixNow("2020-01-01 08:00:00");
    data::logOperation(conn(), data::logcat::kFee, "M1", "old 1");
    data::logOperation(conn(), data::logcat::kFee, "M1", "old 2");
    fixNow("2026-12-20 10:00:00");
    data::logOperation(conn(), data::logcat::kFee, "M1", "new");
    // Read first, since row 2 is gone after the removal and its seal must appear in the removal's
    // own record.
    const QString lastRemoved = scalar("select [校验] from [操作日志] where [编号]=2").toString();
    // Rows 1 and 2 go and the removal logs itself as row 4, so rows 3 and 4 remain.
    EXPECT_EQ(data::removeLogRowsBefore(conn(), QDateTime(QDate(2024, 1, 1), QTime(0, 0))), 2);
    EXPECT_EQ(check().message(), "操作日志完整，共2条记录。");
    const QString said = scalar("select [内容] from [操作日志] where [编号]=4").toString();
    EXPECT_TRUE(said.contains("编号 1 至 2")) << said.toStdString();
    EXPECT_TRUE(said.contains("2020-01-01 08:00:00")) << said.toStdString();
    EXPECT_TRUE(said.contains(lastRemoved)) << said.toStdString();
    // Removing a kept row is still seen.
    raw("delete from [操作日志] where [编号]=3");
    EXPECT_EQ(check().brokenId, 4);
    // Nothing that old left: nothing removed, nothing logged.
    EXPECT_EQ(data::removeLogRowsBefore(conn(), QDateTime(QDate(2024, 1, 1), QTime(0, 0))), 0);
    // Every kept row deleted: the break is at the chain's start, not at the rows removed as logged.
    raw("delete from [操作日志]");
    const auto r = check();
    // The start had moved to 3, so rows 1 and 2 don't count as missing. The range ending at 4 also
    // shows that the removal of nothing logged no row 5.
    EXPECT_EQ(r.brokenId, 3) << r.message().toStdString();
    EXPECT_TRUE(r.message().contains("编号 3 至 4 的记录被删除")) << r.message().toStdString();
}

TEST_F(AuditLog, RemovingEveryRowLeavesAChainThatChecks) {
    fixNow("2020-01-01 08:00:00");
    data::logOperation(conn(), data::logcat::kFee, "M1", "old");
    fixNow("2026-12-20 10:00:00");
    // The removal's record is dated 2026-12-20, before the cutoff, yet it stays as the one
    // remaining row.
    EXPECT_EQ(data::removeLogRowsBefore(conn(), QDateTime(QDate(2026, 12, 21), QTime(0, 0))), 1);
    EXPECT_EQ(check().message(), "操作日志完整，共1条记录。");
    data::logOperation(conn(), data::logcat::kFee, "M1", "next");
    EXPECT_EQ(check().message(), "操作日志完整，共2条记录。");
}

TEST_F(AuditLog, ChangesNameEachChangedFieldBeforeAndAfter) {
    // Equal pairs are dropped, a null value reads 空, and dates are written in ISO form.
    EXPECT_EQ(data::changesText({{"卡内余额", "10.00", "5.00"}, {"会员姓名", "张三", "张三"},
                                 {"到期日期", QVariant(), QDate(2027, 1, 5)}}),
              "卡内余额：10.00 → 5.00；到期日期：空 → 2027-01-05");
    EXPECT_EQ(data::changesText({{"会员姓名", "张三", "张三"}}), "");
}

// The database shell is the tool someone with the password would edit rows
// with: each of its edits shows in the check.
TEST_F(AuditLog, EditsThroughTheDatabaseShellBreakTheChain) {
    const QString shell = QStandardPaths::findExecutable("sqlcipher");
    if (shell.isEmpty()) GTEST_SKIP() << "sqlcipher shell not installed";
    if (conn().isServer()) GTEST_SKIP() << "the file's shell";
    // Each edit is paired with the row number where the check must break, kept as text.
    const char* edits[][2] = {
        {"UPDATE 操作日志 SET 内容='续费 1.00' WHERE 编号=1;", "1"},
        {"DELETE FROM 操作日志 WHERE 编号=2;", "3"},
        {"INSERT INTO 操作日志 (编号,时间,操作员,电脑,类别,对象,内容,校验) "
         "SELECT 4,时间,操作员,电脑,类别,对象,'补一行',校验 FROM 操作日志 WHERE 编号=3;", "4"},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e[0]);
        TearDown();
        SetUp();
        logThree();
        const QString file = home->databaseFile();
        dm.reset();   // the shell must get the file's write lock
        QFile init(home->file("shell.init"));
        ASSERT_TRUE(init.open(QIODevice::WriteOnly));
        QString key = kTestPassword;
        // The password goes into a quoted SQL literal, so a'b must become a''b.
        key.replace("'", "''");
        // The key has to come before anything reads the file, so it goes in the init file, ahead
        // of the edit sent on standard input.
        init.write(QStringLiteral("PRAGMA key='%1';\nPRAGMA cipher_page_size=4096;\n").arg(key).toUtf8());
        init.close();
        QProcess p;
        p.start(shell, {"-init", init.fileName(), file});
        ASSERT_TRUE(p.waitForStarted());
        p.write(QByteArray(e[0]) + "\n.quit\n");
        p.closeWriteChannel();
        ASSERT_TRUE(p.waitForFinished(30000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        // Together with the exit code this proves the edit was applied, so a shell error isn't
        // mistaken for a fault in the check.
        ASSERT_TRUE(p.readAllStandardError().trimmed().isEmpty());
        // Reopened so that the check reads what the shell wrote to the file.
        dm = data::TqelvoDMForm::open(file, kTestPassword);
        const auto r = data::verifyLog(dm->mainADOC());
        EXPECT_EQ(QString::number(r.brokenId), QString::fromUtf8(e[1])) << r.message().toStdString();
    }
}

} // namespace
