/*
 * Tests the leave rules without windows: registering a leave extends the member's expiry by its
 * length, deleting a planned leave takes that back, and ending one early takes back the unused
 * days. Tests prepare members and leaves, call registerLeave, deleteLeave or endLeave, then
 * compare the outcome object with the rows in 会员信息 and 会员请假. Refused or failed calls must leave
 * both tables as they were, which is checked by comparing text snapshots. Many expected results
 * depend on the fixed clock.
 */
#include "leave/leave.h"
#include "platform/db/error.h"
#include "support/faults.h"
#include "support/fixtures.h"

using namespace velmo;
using namespace velmo::test;
using namespace velmo::leave;
namespace lt = velmo::leave::leave_text;

// GoogleTest finds PrintTo through the namespace of the argument type. QString is in the global
// namespace, so this has to stand outside the anonymous one to make failures print readable text.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Helpers around the two tables the leave rules write. Expected dates are compared as stored text
// in yyyy-MM-dd form.
class LeaveLogic : public DbTest {
protected:
    // The column name is joined into the statement because SQL parameters can stand for values
    // only; the card number is bound.
    QVariant member(const QString& card, const QString& column) {
        return scalar("select [" + column + "] from [会员信息] where [会员卡号]=:k", {{"k", card}});
    }
    QString expiry(const QString& card) { return member(card, "到期日期").toString(); }
    // Inserts the leave row alone, bypassing registerLeave: no rule is checked and the member's
    // expiry does not move. Tests can thus build started, overlapping or orphaned leaves. The
    // length is the difference of the dates, so a leave from the 1st to the 31st has 30 days.
    qint64 addLeave(const QString& card, const char* registered, const char* from, const char* until) {
        const QDate f = QDate::fromString(from, "yyyy-MM-dd"), u = QDate::fromString(until, "yyyy-MM-dd");
        return insertRow(conn(), "会员请假", {{"会员卡号", card}, {"会员姓名", "会员" + card}, {"请假日期", registered},
                                            {"开始日期", from}, {"结束日期", until}, {"请假天数", f.daysTo(u)}});
    }
    LeaveOutcome<LeaveDone> registerFor(const QString& card, QDate from, QDate until, const QString& remark = {}) {
        return registerLeave(conn(), "小王", {card, from, until, remark});
    }
    // Both queries have a fixed order, so two snapshots differ only if the data does.
    QString snapshot() { return test::snapshot(conn(), {"select * from [会员信息] order by [会员卡号]", "select * from [会员请假] order by [编号]"}); }
    void expectAtomic(const std::vector<FailingWrite>& writes, const std::function<void()>& op) {
        test::expectAtomic(conn(), [this] { return snapshot(); }, writes, op);
    }
    // Has to match the day the fixture's clock stands on: registerFor passes no registration date,
    // yet 2026-12-20 is expected in 请假日期.
    const QDate today{2026, 12, 20};
};

TEST_F(LeaveLogic, RegisteringMovesTheExpiryByTheLength) {
    addMember(conn(), "001", {{"会员姓名", "张三"}, {"会员类型", "年卡"}, {"移动电话", "139"}, {"固定电话", "0571"},
                              {"开卡日期", "2026-01-01"}, {"到期日期", "2027-01-01"}});
    // The blanks around the card number and the remark are there to show that both are trimmed
    // before use. From 20 December, 30 days lead to 19 January, and the expiry goes from 1 January
    // to 31 January.
    const auto o = registerFor(" 001 ", today, today.addDays(30), " 出差 ");
    ASSERT_TRUE(o) << o.refusal.text.toStdString();
    EXPECT_EQ(o->days, 30);
    EXPECT_EQ(o->expires, QDate(2027, 1, 31));
    EXPECT_EQ(expiry("001"), "2027-01-31");
    db::Query q(conn(), "select * from [会员请假]");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer("编号"), o->id);
    EXPECT_EQ(q.text("会员卡号"), "001");
    EXPECT_EQ(q.text("会员姓名"), "张三");
    EXPECT_EQ(q.text("会员类型"), "年卡");
    EXPECT_EQ(q.text("联系电话"), "139;0571");
    EXPECT_EQ(q.text("请假日期"), "2026-12-20");
    EXPECT_EQ(q.text("开始日期"), "2026-12-20");
    EXPECT_EQ(q.text("结束日期"), "2027-01-19");
    EXPECT_EQ(q.integer("请假天数"), 30);
    EXPECT_EQ(q.text("操作员"), "小王");
    EXPECT_EQ(q.text("备注"), "出差");
}

TEST_F(LeaveLogic, RegistrationRefusals) {
    addMember(conn(), "001", {{"开卡日期", "2026-01-01"}, {"到期日期", "2027-01-01"}});
    addMember(conn(), "002", {{"开卡日期", "2026-01-01"}, {"到期日期", "9999-12-01"}});
    // The leave with the later end is inserted first, so the overlap check has to go by end date;
    // taking the newest row would find the leave that ended on 5 November and let the new one
    // through.
    addLeave("001", "2026-12-01", "2026-12-10", "2026-12-25");
    addLeave("001", "2026-11-01", "2026-11-01", "2026-11-05");
    struct Case { const char* card; QDate from, until; QString text; LeaveField field; bool gone; };
    const QString before = snapshot();
    // The second case starts on the 22nd, which also lies inside the leave running to the 25th, so
    // its text shows that the order of the dates is checked before the overlap. In the last case,
    // 31 days from 9999-12-01 would pass the year 9999, the last one that fits a four-digit year;
    // 30 days end exactly on 9999-12-31 and are accepted further down.
    for (const Case& c : {Case{"  ", today, today, lt::kNoMember, LeaveField::Card, false},
                          Case{"001", today.addDays(2), today.addDays(1), lt::kStartAfterEnd, LeaveField::Start, false},
                          Case{"404", today, today, lt::kUnknownCard, LeaveField::None, true},
                          Case{"001", QDate(2026, 12, 24), QDate(2027, 1, 5),
                               "该会员的假期还没完，在假期内不能重复请假。\n该会员的请假到期时间为：2026-12-25！",
                               LeaveField::Start, false},
                          Case{"002", today, today.addDays(31), lt::kTooLate, LeaveField::End, false}}) {
        const auto o = registerFor(QString::fromUtf8(c.card), c.from, c.until);
        ASSERT_FALSE(o) << c.card;
        EXPECT_EQ(o.refusal.text, c.text);
        EXPECT_EQ(o.refusal.icon, Icon::Warning);
        EXPECT_EQ(o.refusal.field, c.field);
        EXPECT_EQ(o.refusal.memberGone, c.gone);
        EXPECT_EQ(snapshot(), before);
    }
    // A leave may start on the day the latest one ends, and may last 0 days.
    ASSERT_TRUE(registerFor("001", QDate(2026, 12, 25), QDate(2026, 12, 25)));
    EXPECT_EQ(expiry("001"), "2027-01-01");
    ASSERT_TRUE(registerFor("002", today, today.addDays(30)));
    EXPECT_EQ(expiry("002"), "9999-12-31");
}

// Without an expiry there is nothing to extend: the leave row is written, the outcome carries an
// invalid date and the column stays NULL.
TEST_F(LeaveLogic, MemberWithoutExpiryGetsTheRowOnly) {
    addMember(conn(), "001");
    const auto o = registerFor("001", today, today.addDays(10));
    ASSERT_TRUE(o);
    EXPECT_FALSE(o->expires.isValid());
    EXPECT_TRUE(member("001", "到期日期").isNull());
    EXPECT_EQ(count("会员请假"), 1);
}

TEST_F(LeaveLogic, DeletingAPlannedLeaveRestoresTheExpiry) {
    addMember(conn(), "001", {{"开卡日期", "2026-01-01"}, {"到期日期", "2027-01-01"}});
    // The leave starts tomorrow, which keeps it deletable. Its 10 days move the expiry to 11
    // January, and deleting it moves the expiry back to the 1st.
    const auto o = registerFor("001", today.addDays(1), today.addDays(11));
    ASSERT_TRUE(o);
    EXPECT_EQ(expiry("001"), "2027-01-11");
    const auto d = deleteLeave(conn(), o->id);
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->expiryMoved);
    EXPECT_EQ(d->expires, QDate(2027, 1, 1));
    EXPECT_EQ(expiry("001"), "2027-01-01");
    EXPECT_EQ(count("会员请假"), 0);
    EXPECT_TRUE(deleteLeave(conn(), o->id).refusal.text.isEmpty());   // gone: nothing to do
}

TEST_F(LeaveLogic, DeletionRules) {
    addMember(conn(), "001", {{"开卡日期", "2026-01-01"}, {"到期日期", "2027-01-01"}});
    // Opened after the leave was registered: the registration moved nothing.
    addMember(conn(), "002", {{"开卡日期", "2026-12-15"}, {"到期日期", "2027-01-14"}});
    addMember(conn(), "003");
    // This leave starts today and already counts as started, so it cannot be deleted, like the one
    // that ended in November.
    const qint64 started = addLeave("001", "2026-12-01", "2026-12-20", "2026-12-30");
    const qint64 ended = addLeave("001", "2026-11-01", "2026-11-02", "2026-11-05");
    const qint64 beforeOpening = addLeave("002", "2026-12-10", "2026-12-21", "2026-12-31");
    const qint64 noExpiry = addLeave("003", "2026-12-10", "2026-12-21", "2026-12-31");
    const qint64 memberGone = addLeave("404", "2026-12-10", "2026-12-21", "2026-12-31");
    for (qint64 id : {started, ended}) {
        const QString before = snapshot();
        const auto d = deleteLeave(conn(), id);
        ASSERT_FALSE(d);
        EXPECT_EQ(d.refusal.text, lt::kStarted);
        EXPECT_EQ(snapshot(), before);
    }
    // These three can be deleted but have no expiry to take back: one was registered on the 10th
    // before the card was opened on the 15th, one member has no expiry, and one card has no member
    // row. Of the five leaves inserted, the two refused ones remain.
    for (qint64 id : {beforeOpening, noExpiry, memberGone}) {
        const auto d = deleteLeave(conn(), id);
        ASSERT_TRUE(d) << id;
        EXPECT_FALSE(d->expiryMoved);
    }
    EXPECT_EQ(expiry("002"), "2027-01-14");
    EXPECT_TRUE(member("003", "到期日期").isNull());
    EXPECT_EQ(count("会员请假"), 2);
}

TEST_F(LeaveLogic, EndingEarlyGivesBackTheDaysNotTaken) {
    fixNow("2027-03-15 10:00:00");
    addMember(conn(), "001", {{"开卡日期", "2027-01-01"}, {"到期日期", "2027-06-30"}});
    const qint64 id = addLeave("001", "2027-02-20", "2027-03-01", "2027-03-31");
    // The leave of 30 days shrinks to 20 with a return on the 21st, so 10 days come off the
    // expiry: 30 June becomes 20 June. The return day may lie after the clock's 15 March, as long
    // as it is within the leave.
    const auto e = endLeave(conn(), id, QDate(2027, 3, 21));
    ASSERT_TRUE(e) << e.refusal.text.toStdString();
    EXPECT_TRUE(e->expiryMoved);
    EXPECT_EQ(scalar("select [结束日期] from [会员请假]").toString(), "2027-03-21");
    EXPECT_EQ(scalar("select [请假天数] from [会员请假]").toInt(), 20);
    EXPECT_EQ(expiry("001"), "2027-06-20");
}

TEST_F(LeaveLogic, EndingRules) {
    fixNow("2027-03-15 10:00:00");
    addMember(conn(), "001", {{"开卡日期", "2027-01-01"}, {"到期日期", "2027-06-30"}});
    addMember(conn(), "002", {{"开卡日期", "2027-03-10"}, {"到期日期", "2027-04-09"}});
    const qint64 running = addLeave("001", "2027-02-20", "2027-03-01", "2027-03-31");
    const qint64 endsToday = addLeave("001", "2027-02-20", "2027-03-10", "2027-03-15");
    struct Case { qint64 id; QDate ret; QString text; };
    // A leave that ends today is over even though the return on the 12th lies inside it. The other
    // two returns miss the running leave by one day, before its start and after its end.
    for (const Case& c : {Case{endsToday, QDate(2027, 3, 12), lt::kOver},
                          Case{running, QDate(2027, 2, 28), lt::kReturnBeforeStart},
                          Case{running, QDate(2027, 4, 1), lt::kReturnAfterEnd}}) {
        const QString before = snapshot();
        const auto e = endLeave(conn(), c.id, c.ret);
        ASSERT_FALSE(e);
        EXPECT_EQ(e.refusal.text, c.text);
        EXPECT_EQ(snapshot(), before);
    }
    const auto row = leaveById(conn(), endsToday);
    ASSERT_TRUE(row);
    // The second argument is the day on which the leave is judged: on its last day it is over, on
    // the day before it can still be ended.
    EXPECT_EQ(endRefusal(*row, QDate(2027, 3, 15)), lt::kOver);
    EXPECT_EQ(endRefusal(*row, QDate(2027, 3, 14)), QString());
    // A return on the start day leaves a leave of length 0.
    ASSERT_TRUE(endLeave(conn(), running, QDate(2027, 3, 1)));
    EXPECT_EQ(scalar("select [请假天数] from [会员请假] where [编号]=:b", {{"b", running}}).toInt(), 0);
    EXPECT_EQ(expiry("001"), "2027-05-31");
}

TEST_F(LeaveLogic, EndingALeaveRegisteredBeforeOpeningMovesNothing) {
    fixNow("2027-03-15 10:00:00");
    addMember(conn(), "002", {{"开卡日期", "2027-03-10"}, {"到期日期", "2027-04-09"}});
    const qint64 id = addLeave("002", "2027-03-01", "2027-03-12", "2027-03-31");
    // Registered on 1 March, before the card was opened on the 10th, so the leave had added
    // nothing to the expiry. The row is still shortened, from the 12th to the 16th making 4 days,
    // but the expiry stays.
    const auto e = endLeave(conn(), id, QDate(2027, 3, 16));
    ASSERT_TRUE(e);
    EXPECT_FALSE(e->expiryMoved);
    EXPECT_EQ(expiry("002"), "2027-04-09");
    EXPECT_EQ(scalar("select [请假天数] from [会员请假]").toInt(), 4);
}

TEST_F(LeaveLogic, EveryWriteIsAtomic) {
    addMember(conn(), "001", {{"开卡日期", "2026-01-01"}, {"到期日期", "2027-01-01"}});
    // The member has an expiry and was opened before the leave, otherwise 会员信息 would not be
    // written and the failure on it could not occur.
    expectAtomic({{"会员请假", FailingWrites::Insert}, {"会员信息", FailingWrites::Update}},
                 [&] { registerFor("001", today.addDays(1), today.addDays(11)); });
    // The same dates are registered once more, this time without a fault. A leave left behind by
    // the failed attempts would overlap and make this one refused.
    const auto planned = registerFor("001", today.addDays(1), today.addDays(11));
    ASSERT_TRUE(planned);
    expectAtomic({{"会员信息", FailingWrites::Update}, {"会员请假", FailingWrites::Delete}}, [&] { deleteLeave(conn(), planned->id); });
    const qint64 running = addLeave("001", "2026-12-01", "2026-12-10", "2026-12-25");
    expectAtomic({{"会员请假", FailingWrites::Update}, {"会员信息", FailingWrites::Update}},
                 [&] { endLeave(conn(), running, QDate(2026, 12, 21)); });
}

} // namespace
