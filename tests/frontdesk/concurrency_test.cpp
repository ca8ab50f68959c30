// Two front desks on one database at the same moment. Desk A stops right
// after the read its write decides on, desk B then starts the same operation;
// A goes on only once B is held (on the server: B is seen waiting for a row
// lock; the embedded file: B waits for the writer lock) or after a time limit,
// so a missing lock shows as a lost or doubled write, never as a hang.
#include "billing/payment.h"
#include "data/auditlog.h"
#include "classes/booking.h"
#include "billing/sale.h"
#include "frontdesk/checkin.h"
#include "lockers/rental.h"
#include "platform/db/transaction.h"
#include "support/fixtures.h"

#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <thread>

namespace velmo::test {
namespace {

class TwoDesks : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        deskB = onServer() ? data::TqelvoDMForm::openServer(serverDb->params())
                           : data::TqelvoDMForm::open(home->databaseFile(), kTestPassword);
    }
    void TearDown() override {
        conn().setFaultHook({});
        deskB.reset();
        DbTest::TearDown();
    }

    // True once another connection of this database waits for a lock.
    bool someoneWaits(db::Connection& monitor) {
        return db::Query::scalar(monitor, "select count(*) from pg_stat_activity where datname = current_database() "
                                          "and wait_event_type = 'Lock'").toLongLong() > 0;
    }

    // Runs `a` on desk A; when A is about to run its first statement starting
    // with `holdAt`, `b` starts on desk B in a thread of its own.
    // A class on 2026-12-21 at 19:00 with `places` places (0: the item's default); its key, 0 when refused.
    qint64 planClass(int places) {
        classes::ClassItem item;
        item.name = QStringLiteral("动感单车");
        if (places > 0) item.places = places;
        classes::SessionInput in;
        in.itemId = *classes::saveItem(conn(), item);
        in.date = QDate(2026, 12, 21);
        in.start = QStringLiteral("19:00");
        in.coach = QStringLiteral("王教练");
        if (!classes::planSessions(conn(), in, Clock::now())) return 0;
        return scalar("select max([编号]) from [团课排期]").toLongLong();
    }
    void together(const QString& holdAt, const std::function<void()>& a, const std::function<void()>& b) {
        std::unique_ptr<db::Connection> monitor;
        if (onServer()) monitor = db::Connection::openServer(serverDb->params());
        std::thread deskBThread;
        std::exception_ptr bFailed;
        std::atomic<bool> bDone{false};
        bool held = false;
        conn().setFaultHook([&](const QString& sql) {
            if (held || !sql.startsWith(holdAt)) return;
            held = true;
            deskBThread = std::thread([&] {
                try { b(); } catch (...) { bFailed = std::current_exception(); }
                bDone = true;
            });
            QElapsedTimer t;
            t.start();
            if (monitor) {
                while (!someoneWaits(*monitor) && !bDone && t.elapsed() < 3000)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                blockedSeen = someoneWaits(*monitor);
            } else {
                // B waits for the file's writer lock (up to its busy timeout).
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                blockedSeen = !bDone;
            }
        });
        a();
        conn().setFaultHook({});
        ASSERT_TRUE(held) << "desk A never ran a statement starting with " << holdAt.toStdString();
        deskBThread.join();
        if (bFailed) std::rethrow_exception(bFailed);
    }

    QVariant member(const QString& card, const QString& column) {
        return scalar("select [" + column + "] from [会员信息] where [会员卡号]=:k", {{"k", card}});
    }

    std::unique_ptr<data::TqelvoDMForm> deskB;
    bool blockedSeen = false;
};

// Desk A has sealed its row onto the chain's head; desk B's row must wait for
// it and seal onto A's, never onto the same head (a forked chain).
TEST_F(TwoDesks, TwoDesksLogOntoOneChainInTurn) {
    addMember(conn(), "001");
    addMember(conn(), "002");
    frontdesk::CheckIn a(*dm, "前台甲"), b(*deskB, "前台乙");
    Outcome<frontdesk::RecordedVisit> ra, rb;
    together("insert into [操作日志]", [&] { ra = a.record("001"); }, [&] { rb = b.record("002"); });

    EXPECT_TRUE(blockedSeen) << "desk B was not held at the chain's head";
    ASSERT_TRUE(ra);
    ASSERT_TRUE(rb);
    EXPECT_EQ(scalar("select [操作员] from [操作日志] where [编号]=2").toString(), "前台乙");
    EXPECT_EQ(data::verifyLog(conn()).message(), "操作日志完整，共2条记录。");
}

TEST_F(TwoDesks, LastVisitOfACountCardGoesToOneDeskOnly) {
    addCardType(conn(), "次卡", {{"有效次数", 10}, {"有效天数", 0}});
    addMember(conn(), "001", {{"会员类型", "次卡"}, {"有效次数", 1}, {"有效天数", 0}});
    frontdesk::CheckIn a(*dm, "前台甲"), b(*deskB, "前台乙");
    Outcome<frontdesk::RecordedVisit> ra, rb;
    together("insert into [会员登记]", [&] { ra = a.record("001"); }, [&] { rb = b.record("001"); });

    EXPECT_TRUE(blockedSeen) << "desk B was not held by desk A's transaction";
    EXPECT_NE(bool(ra), bool(rb)) << "exactly one desk may record the last visit";
    EXPECT_EQ(member("001", "有效次数").toLongLong(), 0);
    EXPECT_EQ(member("001", "刷卡次数").toLongLong(), 1);
    EXPECT_EQ(count("会员登记"), 1);
    EXPECT_EQ((ra ? rb : ra).refusal.text, frontdesk::checkin_text::kNoVisitsLeft);
}

TEST_F(TwoDesks, TheLastPlaceOfAClassGoesToOneDeskTheOtherWaits) {
    addMember(conn(), "001");
    addMember(conn(), "002");
    const qint64 session = planClass(1);
    ASSERT_GT(session, 0);
    Outcome<classes::Booking> ra, rb;
    together("insert into [团课预约]",
             [&] { ra = classes::book(conn(), session, "001", "前台甲", Clock::now(), true); },
             [&] { rb = classes::book(deskB->mainADOC(), session, "002", "前台乙", Clock::now(), true); });

    EXPECT_TRUE(blockedSeen) << "desk B was not held by desk A's transaction";
    ASSERT_TRUE(ra);
    ASSERT_TRUE(rb);
    EXPECT_EQ(ra->state, classes::words::kBooked);
    EXPECT_EQ(rb->state, classes::words::kWaiting) << "the second desk must see the place taken";
    EXPECT_EQ(classes::placesTaken(conn(), session), 1);
}

// A class deleted at one desk while another books it: the booking is kept
// with its class (the deletion is refused), never left pointing at nothing.
TEST_F(TwoDesks, AClassBookedAtOneDeskIsNotDeletedAtTheOther) {
    addMember(conn(), "001");
    const qint64 session = planClass(0);
    ASSERT_GT(session, 0);
    Outcome<classes::Booking> booked;
    Outcome<Done> deleted;
    together("insert into [团课预约]",
             [&] { booked = classes::book(conn(), session, "001", "前台甲", Clock::now(), false); },
             [&] { deleted = classes::deleteSession(deskB->mainADOC(), session); });

    EXPECT_TRUE(blockedSeen) << "desk B was not held by desk A's booking";
    ASSERT_TRUE(booked);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(deleted.refusal.text, classes::timetable_text::kHasBookings);
    EXPECT_EQ(scalar("select count(*) from [团课排期]").toInt(), 1);
    EXPECT_EQ(scalar("select count(*) from [团课预约] y join [团课排期] p on p.[编号]=y.[排期编号]").toInt(), 1);
}

TEST_F(TwoDesks, TwoTopUpsOfOneCardAreBothCounted) {
    addMember(conn(), "001", {{"卡内余额", QVariant::fromValue(Money::fromCents(1001))}});
    billing::Payments a(*dm, "前台甲"), b(*deskB, "前台乙");
    auto request = [](qint64 cents) {
        billing::TopUpRequest r;
        r.card = "001";
        r.credited = r.paid = Money::fromCents(cents);
        r.method = QStringLiteral("现金");
        return r;
    };
    billing::PaymentOutcome ra, rb;
    together("update [会员信息]", [&] { ra = a.topUp(request(10050)); }, [&] { rb = b.topUp(request(2099)); });

    EXPECT_TRUE(blockedSeen);
    ASSERT_TRUE(ra);
    ASSERT_TRUE(rb);
    EXPECT_EQ(member("001", "卡内余额").toLongLong(), 1001 + 10050 + 2099);
    EXPECT_EQ(scalar("select count(*) from [会员充值] where [会员卡号]='001'").toLongLong(), 2);
    EXPECT_EQ(scalar("select sum([实际存入金额]) from [会员充值]").toLongLong(), 10050 + 2099);
}

TEST_F(TwoDesks, OneLockerRentedToTwoMembersGoesToOneOfThem) {
    addMember(conn(), "001");
    addMember(conn(), "002");
    insertRow(conn(), "衣柜设置", {{"衣柜编号", "A1"}, {"衣柜名称", "A1衣柜"}, {"押金", QVariant::fromValue(Money::fromYuan(50))},
                                 {"状态", "可用"}, {"会员卡号", ""}, {"会员姓名", ""}, {"会员类型", ""},
                                 {"临时出租", false}, {"出租编号", 0}});
    auto request = [](const QString& card) {
        lockers::RentRequest r;
        r.card = card;
        r.locker = "A1";
        r.from = QDate(2026, 12, 20);
        r.until = QDate(2027, 1, 19);
        r.rent = Money::fromYuan(30);
        return r;
    };
    Outcome<lockers::Rental, lockers::RentField> ra, rb;
    together("insert into [衣柜出租]", [&] { ra = lockers::rentLocker(conn(), request("001")); },
             [&] { rb = lockers::rentLocker(deskB->mainADOC(), request("002")); });

    EXPECT_TRUE(blockedSeen);
    ASSERT_TRUE(ra);
    EXPECT_FALSE(rb) << "the locker was rented twice";
    EXPECT_EQ(count("衣柜出租"), 1);
    EXPECT_EQ(scalar("select [会员卡号] from [衣柜设置] where [衣柜编号]='A1'").toString(), "001");
    EXPECT_EQ(member("002", "衣柜编号").toString(), "");
}

TEST_F(TwoDesks, LastUnitSoldAtTwoDesksLosesNeitherMovement) {
    addMember(conn(), "001");
    addMember(conn(), "002");
    insertRow(conn(), "商品信息", {{"商品编号", "D1"}, {"商品名称", "饮料"}, {"单位", "瓶"}, {"是否计库存", true},
                                 {"预售单价", QVariant::fromValue(Money::fromYuan(5))}, {"数量", 1.0},
                                 {"销售总数", 3.0}, {"人工服务", false}});
    auto sell = [](db::Connection& c, const QString& card) {
        billing::SaleBasket basket(c);
        basket.clear();
        EXPECT_TRUE(basket.add("D1", "1", "1"));
        billing::SaleRequest r;
        r.card = card;
        r.payment.method = billing::PayMethod::Cash;
        return billing::checkout(c, r, "前台", Clock::now());
    };
    billing::SaleOutcome ra, rb;
    together("update [商品信息]", [&] { ra = sell(conn(), "001"); }, [&] { rb = sell(deskB->mainADOC(), "002"); });

    EXPECT_TRUE(blockedSeen);
    ASSERT_TRUE(ra);
    ASSERT_TRUE(rb);
    // The sale does not refuse an empty shelf; what matters is that both sales count.
    EXPECT_DOUBLE_EQ(scalar("select [数量] from [商品信息] where [商品编号]='D1'").toDouble(), -1.0);
    EXPECT_DOUBLE_EQ(scalar("select [销售总数] from [商品信息] where [商品编号]='D1'").toDouble(), 5.0);
    EXPECT_EQ(count("商品进退单"), 2);
    EXPECT_EQ(count("会员消费"), 2);
}

// A desk that holds a member's row (a clerk between two steps, a desk that
// hung inside its transaction) keeps the other desk waiting a few seconds at
// most: it then refuses with a sentence the clerk understands and nothing of
// its work is kept.
TEST_F(TwoDesks, AWaitForARowAnotherDeskHoldsEndsSoonWithAPlainRefusal) {
    if (!onServer()) GTEST_SKIP() << "the file's writer lock has its own busy timeout";
    addCardType(conn(), "次卡", {{"有效次数", 10}, {"有效天数", 0}});
    addMember(conn(), "001", {{"会员类型", "次卡"}, {"有效次数", 5}, {"有效天数", 0}});
    db::Transaction held(conn());
    db::Query::run(conn(), "update [会员信息] set [备注说明]='甲' where [会员卡号]='001'");
    frontdesk::CheckIn b(*deskB, "前台乙");
    QElapsedTimer t;
    t.start();
    try {
        b.record("001");
        ADD_FAILURE() << "desk B went through a row desk A holds";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("另一台电脑正在修改同一条记录，请稍后再做一次。"));
    }
    EXPECT_LT(t.elapsed(), 8000) << "desk B was held as long as the old 15 s timeout";
    held.commit();
    EXPECT_EQ(member("001", "有效次数").toLongLong(), 5);
    EXPECT_EQ(count("会员登记"), 0);
    EXPECT_TRUE(b.record("001"));
}

// Two desks started in the same moment on an empty server database both
// open it, and the club's shipped rows are there once.
TEST_F(TwoDesks, TwoDesksStartingTogetherOnAnEmptyServerDatabaseBothOpen) {
    if (!onServer()) GTEST_SKIP() << "a file is created once, under a temporary name";
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ServerDatabase empty(ServerDatabase::Contents::Empty);
        std::atomic<int> ready{0};
        std::vector<std::string> failures(2);
        auto start = [&](int i) {
            ++ready;
            while (ready < 2) std::this_thread::yield();
            try {
                data::TqelvoDMForm::openServer(empty.params()).reset();
            } catch (const db::DbError& e) {
                failures[size_t(i)] = e.text().toStdString();
            }
        };
        std::thread one(start, 0), two(start, 1);
        one.join();
        two.join();
        EXPECT_EQ(failures[0], "");
        EXPECT_EQ(failures[1], "");
        auto c = db::Connection::openServer(empty.params());
        EXPECT_EQ(db::Query::scalar(*c, "select count(*) from [操作人员]").toLongLong(), 1);
    }
}

} // namespace
} // namespace velmo::test
