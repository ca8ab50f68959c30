// A desk whose database server stops and starts again under it: the next
// action connects again by itself, a transaction the break cut off is
// reported as not done and nothing of it is kept or finished on the new
// connection, and while the server is away the desk says so without hanging.
#include "frontdesk/checkin.h"
#include "platform/cause.h"
#include "platform/db/transaction.h"
#include "support/fixtures.h"
#include "support/server.h"

#include <QElapsedTimer>
#include <chrono>
#include <thread>

namespace velmo::test {
namespace {

class ServerRestart : public DbTest {
protected:
    void SetUp() override {
        if (!onServer()) GTEST_SKIP() << "needs the test server: runs in the server pass (scripts/pgtest)";
        DbTest::SetUp();
        addCardType(conn(), "次卡", {{"有效次数", 10}, {"有效天数", 0}});
        addMember(conn(), "001", {{"会员类型", "次卡"}, {"有效次数", 5}, {"有效天数", 0}});
        db::setReconnectNotice([this](bool on) { notices << on; });
    }
    void TearDown() override {
        db::setReconnectNotice({});
        if (!onServer()) return;
        conn().setFaultHook({});
        DbTest::TearDown();
    }
    void restart() {
        stopServer();
        startServer();
    }
    qint64 visitsLeft() {
        return scalar("select [有效次数] from [会员信息] where [会员卡号]='001'").toLongLong();
    }
    // Ends this desk's session on the server from another connection in a moment.
    std::thread endSessionSoon() {
        const qint64 pid = scalar("select pg_backend_pid()").toLongLong();
        return std::thread([this, pid] {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            auto admin = db::Connection::openServer(serverDb->params());
            db::Query::scalar(*admin, "select pg_terminate_backend(:p)", {{"p", pid}});
        });
    }
    QList<bool> notices;
};

TEST_F(ServerRestart, TheNextActionAfterARestartConnectsAgainAndWorks) {
    frontdesk::CheckIn desk(*dm, "前台");
    ASSERT_TRUE(desk.record("001"));
    restart();
    // The check-in right after the restart is done, on a new connection that
    // has the desk's work tables again.
    const auto r = desk.record("001");
    ASSERT_TRUE(r) << r.refusal.text.toStdString();
    EXPECT_EQ(notices, QList<bool>({true, false}));
    EXPECT_EQ(visitsLeft(), 3);
    EXPECT_EQ(count("会员登记"), 2);
    EXPECT_GE(count("临时会员登记"), 0);
}

TEST_F(ServerRestart, ATransactionCutOffByTheBreakIsNotDoneAndNotFinishedLater) {
    frontdesk::CheckIn desk(*dm, "前台");
    // The server goes away after the visit's first write, before the member's update.
    bool restarted = false;
    conn().setFaultHook([&](const QString& sql) {
        if (restarted || !sql.startsWith("update [会员信息]")) return;
        restarted = true;
        restart();
    });
    try {
        desk.record("001");
        ADD_FAILURE() << "the check-in cut off by the restart was reported done";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.text(), db::lost_text::kNotDone);
    }
    conn().setFaultHook({});
    EXPECT_TRUE(restarted);
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(count("会员登记"), 0);
    EXPECT_EQ(visitsLeft(), 5);

    // Inside a transaction of the caller's own the rest never runs on the new
    // connection, where it would be kept without its beginning.
    {
        db::Transaction t(conn());
        db::Query::run(conn(), "update [会员信息] set [会员积分]=1 where [会员卡号]='001'");
        restart();
        EXPECT_THROW(db::Query::run(conn(), "update [会员信息] set [有效次数]=0 where [会员卡号]='001'"), db::DbError);
        EXPECT_THROW(db::Query::run(conn(), "update [会员信息] set [有效次数]=1 where [会员卡号]='001'"), db::DbError);
        EXPECT_THROW(t.commit(), db::DbError);
    }
    EXPECT_EQ(visitsLeft(), 5);
    EXPECT_EQ(scalar("select [会员积分] from [会员信息] where [会员卡号]='001'").toLongLong(), 0);
    // A transaction left without its commit, the break first met by its rollback.
    {
        db::Transaction t(conn());
        db::Query::run(conn(), "update [会员信息] set [会员积分]=2 where [会员卡号]='001'");
        restart();
    }
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_TRUE(desk.record("001"));
    EXPECT_EQ(visitsLeft(), 4);
    EXPECT_EQ(scalar("select [会员积分] from [会员信息] where [会员卡号]='001'").toLongLong(), 0);
}

TEST_F(ServerRestart, WhileTheServerIsDownTheDeskSaysSoAndIsBackWithIt) {
    stopServer();
    QElapsedTimer t;
    t.start();
    try {
        scalar("select count(*) from [会员信息]");
        ADD_FAILURE() << "a read with the server down succeeded";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.sqlState(), "08001") << e.text().toStdString();
        EXPECT_EQ(cause::explain(e), QStringLiteral("无法连接数据库服务器，请检查网络或联系管理员。"));
        EXPECT_FALSE(e.text().contains(kTestPassword));
    }
    // A short, bounded retry, never a hang.
    EXPECT_LT(t.elapsed(), 15000);
    EXPECT_EQ(notices, QList<bool>({true, false}));
    // Still down: the next action tries again, and says the same.
    EXPECT_THROW(scalar("select 1"), db::DbError);
    startServer();
    EXPECT_EQ(scalar("select count(*) from [会员信息]").toLongLong(), 1);
    frontdesk::CheckIn desk(*dm, "前台");
    EXPECT_TRUE(desk.record("001"));
}

// The connection breaks while a statement is under way (its session ended
// by the administrator): a read is run again on a new connection, a write
// that may have been done is never run again and is said to be unknown.
TEST_F(ServerRestart, AWriteCutOffUnderwayIsNeverRunAgainAReadIs) {
    std::thread cut = endSessionSoon();
    EXPECT_EQ(scalar("select count(*) from [会员信息], pg_sleep(1.5)").toLongLong(), 1);
    cut.join();

    // Another desk holds the row, so the write is still waiting when the session ends.
    auto other = db::Connection::openServer(serverDb->params());
    other->execScript("BEGIN;");
    db::Query::run(*other, "update [会员信息] set [备注说明]='乙' where [会员卡号]='001'");
    std::thread cut2 = endSessionSoon();
    try {
        db::Query::run(conn(), "update [会员信息] set [有效次数]=[有效次数]-1 where [会员卡号]='001'");
        ADD_FAILURE() << "the write cut off reported done";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.text(), db::lost_text::kUnknown);
    }
    cut2.join();
    other->execScript("COMMIT;");
    EXPECT_EQ(visitsLeft(), 5) << "the cut-off write was run again";
    EXPECT_EQ(scalar("select [备注说明] from [会员信息] where [会员卡号]='001'").toString(), QStringLiteral("乙"));
}

} // namespace
} // namespace velmo::test
