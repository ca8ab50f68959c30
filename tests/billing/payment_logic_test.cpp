/*
 * Exercises renewals, custom renewals and top-ups against a test database, with no dialog
 * involved. Each test adds members to the card types made in SetUp, asks the pricing and date
 * functions what a dialog would show, then runs the operation through Payments and reads the rows
 * back with fresh queries. Business refusals come back in the outcome, while database errors are
 * thrown, and the tests compare snapshots to show that both leave the member and payment tables as
 * they were. Expected dates all count from a current date of 2026-12-20.
 */
#include "billing/payment.h"
#include "platform/db/error.h"
#include "support/faults.h"
#include "support/fixtures.h"

#include <limits>

using namespace velmo;
using namespace velmo::test;
using namespace velmo::billing;
namespace txt = velmo::billing::payment_text;

// GoogleTest finds this printer by argument-dependent lookup, so it has to sit in the global
// namespace beside QString. Without it a failed comparison would list characters as a container
// instead of readable text.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Column values are passed as QVariants, so amounts are wrapped as Money here. They come back from
// the database as whole cents: yuan(800) reads as 80000.
QVariant yuan(int64_t y) { return QVariant::fromValue(Money::fromYuan(y)); }
QVariant cents(int64_t c) { return QVariant::fromValue(Money::fromCents(c)); }

class PaymentLogicTest : public DbTest {
protected:
    // The three types cover the limits that change the rules: days only, days with visits, and
    // neither, where 0 stands for unlimited. The price of 300.50 lies exactly between two whole
    // yuan, which makes the rounding visible.
    void SetUp() override {
        DbTest::SetUp();
        addCardType(conn(), "月卡", {{"有效天数", 30}, {"有效次数", 0}, {"售价", cents(30050)}, {"办卡积分", 5}});
        addCardType(conn(), "季卡", {{"有效天数", 90}, {"有效次数", 20}, {"售价", yuan(800)}, {"办卡积分", 50}});
        addCardType(conn(), "终身卡", {{"有效天数", 0}, {"有效次数", 0}, {"售价", yuan(5000)}});
    }
    // Built anew for each call, so a test can't pass on state left in an earlier Payments object;
    // what one step hands to the next goes through the database.
    Payments logic() { return Payments(*dm, session->operatorName()); }
    // A column name can't be a bound parameter, so it is pasted into the statement and must come
    // from the test itself. The card number is bound.
    QVariant member(const QString& card, const QString& column) {
        return scalar("select [" + column + "] from [会员信息] where [会员卡号]=:k", {{"k", card}});
    }
    // The whole member row and every payment row, to compare before and after.
    QString snapshot() { return test::snapshot(conn(), {"select * from [会员信息] order by [会员卡号]", "select * from [会员充值] order by [充值日期],[会员卡号],[充值金额],[备注]"}); }
    // Method and remark are fixed because the first test reads both back from the payment row; the
    // other tests vary only what affects price and dates.
    RenewalRequest renewal(const QString& card, const QString& type, Money amount, bool difference = false) {
        return {card, type, difference, amount, "微信", "续一季"};
    }
};

TEST_F(PaymentLogicTest, RenewingACardNeverOpenedKeepsBothDatesEmpty) {
    addMember(conn(), "001", {{"会员类型", "月卡"}, {"有效次数", 3}, {"会员积分", 10}, {"售价", cents(30050)}});
    const auto m = logic().load("001");
    ASSERT_TRUE(m);
    // The dialog: nothing proposed on opening, then the price difference.
    const Money ref = referencePrice(conn(), *m, PaymentCaller::MainWindow);
    EXPECT_EQ(ref, Money::fromYuan(300));   // 300.50 made whole, half to even
    EXPECT_EQ(referencePrice(conn(), *m, PaymentCaller::Register), Money::fromCents(30050));
    // The last flag before the caller marks the opening of the dialog. A card not yet opened gets
    // no proposed amount at that moment, whatever the type costs.
    EXPECT_EQ(renewalAmount(*m, Money::fromCents(30050), ref, false, true, PaymentCaller::MainWindow), Money());
    // With the difference flag off, an unopened card is still charged only the difference: 800 -
    // 300 = 500. An opened card needs the tick for that.
    EXPECT_EQ(renewalAmount(*m, Money::fromYuan(800), ref, false, false, PaymentCaller::MainWindow),
              Money::fromYuan(500));
    // There is no opening date to count from, so the text names a number of days instead of a
    // date, and the tick makes no difference.
    EXPECT_EQ(renewalExpiryText(*m, 90, false, Clock::today()), "开卡90天后");
    EXPECT_EQ(renewalExpiryText(*m, 90, true, Clock::today()), "开卡90天后");
    EXPECT_FALSE(logic().renewalNeedsPrompt(renewal("001", "季卡", Money())));

    const auto done = logic().renew(renewal("001", "季卡", Money::fromYuan(500)));
    ASSERT_TRUE(done) << done.refusal.text.toStdString();
    EXPECT_EQ(member("001", "会员类型").toString(), "季卡");
    EXPECT_EQ(member("001", "有效天数").toInt(), 90);
    EXPECT_EQ(member("001", "有效次数").toInt(), 20);       // replaced, not 3 + 20
    EXPECT_EQ(member("001", "售价").toLongLong(), 80000);   // the list price, not the amount
    // The type's points are added to the member's own, 10 + 50, unlike the visits, which are
    // replaced.
    EXPECT_EQ(member("001", "会员积分").toInt(), 60);
    // The flag follows the new type's visit limit: 1 for a type with 20 visits, 0 for one whose
    // visits are unlimited.
    EXPECT_EQ(member("001", "次数有效").toInt(), 1);
    // Renewing must not open the card. Both dates stay null, so the days have not started to run.
    EXPECT_TRUE(member("001", "开卡日期").isNull());
    EXPECT_TRUE(member("001", "到期日期").isNull());

    db::Query q(conn(), "select * from [会员充值]");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text("充值日期"), "2026-12-20 10:00:00");
    EXPECT_EQ(q.text("会员卡号"), "001");
    EXPECT_EQ(q.text("会员姓名"), "会员001");
    // Payment amounts are stored in cents, so 500 yuan is 50000. With no bonus, the credited and
    // the paid columns are equal.
    EXPECT_EQ(q.integer("充值金额"), 50000);
    EXPECT_EQ(q.integer("优惠金额"), 0);
    EXPECT_EQ(q.integer("实际存入金额"), 50000);
    EXPECT_EQ(q.text("充值说明"), "交费等级：季卡");
    EXPECT_EQ(q.text("结帐方式"), "微信");
    EXPECT_EQ(q.text("操作员"), data::kSuperUser);
    EXPECT_EQ(q.text("备注"), "续一季");
    // One renewal writes exactly one payment row.
    EXPECT_FALSE(q.next());
    EXPECT_EQ(done.value->typeVisits, 20);
    EXPECT_FALSE(done.value->opened);
}

// Without the tick the new days are added to the current expiry; with it they are counted from the
// opening date and only the price difference is due. The opening date itself is kept in both
// cases.
TEST_F(PaymentLogicTest, OpenedCardAccumulatesOrRecomputesFromTheOpeningDate) {
    struct Case {
        bool difference;
        const char* display;
        const char* stored;
        int64_t proposed;   // yuan, after choosing 季卡 (reference 300 from the main window)
    } cases[] = {
        {false, "2027-03-31", "2027-03-31", 800},   // 2026-12-31 + 90
        {true, "2027-03-01", "2027-03-01", 500},    // 2026-12-01 + 90, price difference only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.difference);
        // Both cases use the same card number, so the member has to go before it is added again
        // with its original type and dates.
        conn().execScript("delete from [会员信息]; delete from [会员充值];");
        addMember(conn(), "002", {{"会员类型", "月卡"}, {"开卡日期", "2026-12-01"}, {"到期日期", "2026-12-31"}});
        const auto m = logic().load("002");
        const Money ref = referencePrice(conn(), *m, PaymentCaller::MainWindow);
        // The displayed date and the date stored below are checked separately, because the
        // operator agrees to the one and the database keeps the other.
        EXPECT_EQ(renewalExpiryText(*m, 90, c.difference, Clock::today()), c.display);
        EXPECT_EQ(renewalAmount(*m, Money::fromYuan(800), ref, c.difference, false, PaymentCaller::MainWindow),
                  Money::fromYuan(c.proposed));
        ASSERT_TRUE(logic().renew(renewal("002", "季卡", Money::fromYuan(c.proposed), c.difference)));
        EXPECT_EQ(member("002", "到期日期").toString(), c.stored);
        EXPECT_EQ(member("002", "开卡日期").toString(), "2026-12-01");
    }
    // Opening an opened card: the type's price proposed, made whole from the main window only.
    const auto m = logic().load("002");
    // The price is passed in rather than read from the member, so 300.50 tests the rounding alone,
    // although the card is a 季卡 by now.
    EXPECT_EQ(renewalAmount(*m, Money::fromCents(30050), Money(), false, true, PaymentCaller::MainWindow),
              Money::fromYuan(300));
    EXPECT_EQ(renewalAmount(*m, Money::fromCents(30050), Money(), false, true, PaymentCaller::Register),
              Money::fromCents(30050));
}

TEST_F(PaymentLogicTest, OpenedCardWithoutDayLimitKeepsNoExpiry) {
    // Opened on a card without a day limit: renewing to a limited type, with
    // or without the price-difference tick, leaves the card unlimited.
    for (bool difference : {false, true}) {
        SCOPED_TRACE(difference);
        conn().execScript("delete from [会员信息]; delete from [会员充值];");
        // An opening date without an expiry is how an unlimited card is stored. It differs from a
        // card never opened, which has neither date.
        addMember(conn(), "005", {{"会员类型", "终身卡"}, {"开卡日期", "2026-12-01"}});
        const auto r = renewal("005", "季卡", Money::fromYuan(800), difference);
        EXPECT_FALSE(logic().renewalNeedsPrompt(r));
        const auto done = logic().renew(r);
        ASSERT_TRUE(done);
        EXPECT_TRUE(member("005", "到期日期").isNull());
        EXPECT_FALSE(done.value->expires.isValid());
        EXPECT_EQ(member("005", "开卡日期").toString(), "2026-12-01");
        // The day count still takes the new type's 90, so this column alone does not tell whether
        // a card runs out.
        EXPECT_EQ(member("005", "有效天数").toInt(), 90);
    }
}

// For an expired card the old expiry and today are both possible starting points, so the caller
// has to ask. renewalNeedsPrompt only reports that need; the answer goes to renew as its second
// argument.
TEST_F(PaymentLogicTest, ExpiredMemberTakesThePromptsChoice) {
    const struct {
        ExpiryChoice choice;
        const char* expiry;
    } cases[] = {
        {ExpiryChoice::Accumulate, "2027-01-09"},   // 2026-12-10 + 30
        {ExpiryChoice::Recompute, "2027-01-19"},    // 2026-12-20 + 30
        {ExpiryChoice::None, "2027-01-09"},         // the prompt's preset option
    };
    for (const auto& c : cases) {
        conn().execScript("delete from [会员信息];");
        // The expiry lies ten days before today, so the two starting points give results ten days
        // apart and can't be confused.
        addMember(conn(), "003", {{"会员类型", "月卡"}, {"开卡日期", "2026-11-10"}, {"到期日期", "2026-12-10"}});
        const auto r = renewal("003", "月卡", Money::fromCents(30050));
        EXPECT_TRUE(logic().renewalNeedsPrompt(r));
        ASSERT_TRUE(logic().renew(r, c.choice));
        EXPECT_EQ(member("003", "到期日期").toString(), c.expiry);
    }
    // Expiring today is not "earlier than today": no prompt, the display's date.
    conn().execScript("delete from [会员信息];");
    addMember(conn(), "004", {{"会员类型", "月卡"}, {"开卡日期", "2026-11-20"}, {"到期日期", "2026-12-20"}});
    EXPECT_FALSE(logic().renewalNeedsPrompt(renewal("004", "月卡", Money())));
}

// A type with 0 days removes the expiry from an expired, a running and an unopened card alike. As
// no date has to be chosen, even the expired card needs no prompt.
TEST_F(PaymentLogicTest, TypeWithoutDayLimitClearsTheExpiryWithoutPrompt) {
    addMember(conn(), "010", {{"开卡日期", "2026-11-10"}, {"到期日期", "2026-12-10"}});   // expired
    addMember(conn(), "011", {{"开卡日期", "2026-12-10"}, {"到期日期", "2027-01-09"}});   // running
    addMember(conn(), "012");                                                              // never opened
    for (const char* card : {"010", "011", "012"}) {
        SCOPED_TRACE(card);
        const auto m = logic().load(card);
        EXPECT_EQ(renewalExpiryText(*m, 0, false, Clock::today()), "不限天数");
        EXPECT_EQ(renewalExpiryText(*m, 0, true, Clock::today()), "不限天数");
        const auto r = renewal(card, "终身卡", Money::fromYuan(5000));
        EXPECT_FALSE(logic().renewalNeedsPrompt(r));
        const auto done = logic().renew(r);
        ASSERT_TRUE(done);
        EXPECT_TRUE(member(card, "到期日期").isNull());
        EXPECT_FALSE(done.value->expires.isValid());
        EXPECT_EQ(member(card, "次数有效").toInt(), 0);
    }
    // Only the expiry is cleared. An opened card keeps its opening date, and an unopened one is
    // not opened by the renewal.
    EXPECT_FALSE(member("010", "开卡日期").isNull());
    EXPECT_TRUE(member("012", "开卡日期").isNull());
}

// Unlike a renewal by type, a custom one adds to what the card has, and the type is not part of
// the request. The four cards differ in their dates: running, never opened, expired, and opened
// without a limit.
TEST_F(PaymentLogicTest, CustomRenewalAddsDaysAndVisits) {
    addMember(conn(), "020", {{"开卡日期", "2026-12-01"}, {"到期日期", "2026-12-31"}, {"有效天数", 30}, {"有效次数", 5}});
    addMember(conn(), "021", {{"有效天数", 30}, {"有效次数", 5}});   // never opened
    addMember(conn(), "022", {{"开卡日期", "2026-11-01"}, {"到期日期", "2026-12-01"}, {"有效天数", 30}});   // expired
    addMember(conn(), "023", {{"开卡日期", "2026-11-01"}, {"有效天数", 0}});   // opened, no limit

    const auto m20 = logic().load("020");
    EXPECT_EQ(customExpiryText(*m20, 10, Clock::today()), "2027-01-10");
    // For an unopened card the text gives the total after the renewal, 30 + 10 = 40 days, not just
    // the days being added.
    EXPECT_EQ(customExpiryText(*logic().load("021"), 10, Clock::today()), "开卡40天后");
    EXPECT_EQ(customExpiryText(*logic().load("023"), 10, Clock::today()), "不限天数");

    // Days and visits are passed as the text of their boxes, so empty and oversized entries are
    // handled by the payment code, not by its caller.
    CustomRenewalRequest r{"020", "10", "3", Money::fromCents(9999), "现金", ""};
    EXPECT_FALSE(logic().customNeedsPrompt(r));
    auto done = logic().customRenew(r);
    ASSERT_TRUE(done);
    EXPECT_EQ(member("020", "到期日期").toString(), "2027-01-10");
    EXPECT_EQ(member("020", "有效天数").toInt(), 40);
    EXPECT_EQ(member("020", "有效次数").toInt(), 8);   // 5 + 3
    EXPECT_EQ(scalar("select [充值说明] from [会员充值]").toString(), "自定义续费");
    EXPECT_EQ(scalar("select [充值金额] from [会员充值]").toLongLong(), 9999);
    EXPECT_EQ(scalar("select [实际存入金额] from [会员充值]").toLongLong(), 9999);

    // Empty boxes count as 0; a card never opened keeps no expiry.
    ASSERT_TRUE(logic().customRenew({"021", "", "", Money(), "现金", ""}));
    // The second renewal builds on the first: 30 + 0 + 10 = 40 days and 5 + 0 + 2 = 7 visits. Had
    // the empty entries done anything but add 0, these totals would be off.
    ASSERT_TRUE(logic().customRenew({"021", "10", "2", Money(), "现金", ""}));
    EXPECT_TRUE(member("021", "到期日期").isNull());
    EXPECT_EQ(member("021", "有效天数").toInt(), 40);
    EXPECT_EQ(member("021", "有效次数").toInt(), 7);

    CustomRenewalRequest expired{"022", "15", "0", Money(), "现金", ""};
    EXPECT_TRUE(logic().customNeedsPrompt(expired));
    ASSERT_TRUE(logic().customRenew(expired, ExpiryChoice::Recompute));
    EXPECT_EQ(member("022", "到期日期").toString(), "2027-01-04");   // today + 15

    ASSERT_TRUE(logic().customRenew({"023", "10", "0", Money(), "现金", ""}));
    EXPECT_TRUE(member("023", "到期日期").isNull());
    // One row for each custom renewal: 020, 021 twice, 022 and 023. A payment of zero is recorded
    // too.
    EXPECT_EQ(count("会员充值"), 5);
}

TEST_F(PaymentLogicTest, DaysOfACardNotOpenedYetCountFromTodayUpToTheLastDate) {
    // Today is 2026-12-20; the card opens at its first visit, today at the earliest.
    const qint64 fits = QDate(2026, 12, 20).daysTo(QDate(9999, 12, 31));
    // The card already holds 10 days, so fits - 10 is the most that can be added and fits - 9 is
    // one day too many.
    addMember(conn(), "001", {{"会员类型", "月卡"}, {"有效天数", 10}});
    addCardType(conn(), "万年卡", {{"有效天数", fits + 1}});
    const auto m = logic().load("001");
    ASSERT_TRUE(m);
    // What the dialog shows: never a count that cannot be used.
    EXPECT_EQ(customExpiryText(*m, fits - 10, Clock::today()), QStringLiteral("开卡%1天后").arg(fits));
    EXPECT_EQ(customExpiryText(*m, fits - 9, Clock::today()), "超过9999-12-31");
    // Adding the card's 10 days to the largest 64-bit number would overflow. The limit has to be
    // checked without that sum wrapping to a small or negative count.
    EXPECT_EQ(customExpiryText(*m, std::numeric_limits<qint64>::max(), Clock::today()), "超过9999-12-31");
    EXPECT_EQ(renewalExpiryText(*m, fits + 1, false, Clock::today()), "超过9999-12-31");

    const QString before = snapshot();
    // The refusal must match the display: what the dialog shows as past the last date is not
    // accepted on saving either.
    auto r = logic().customRenew({"001", QString::number(fits - 9), "0", Money(), "现金", ""});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.refusal.text, txt::kDateTooLate);
    r = logic().customRenew({"001", "99999999", "0", Money(), "现金", ""});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.refusal.text, txt::kDateTooLate);
    r = logic().renew(renewal("001", "万年卡", Money()));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.refusal.text, txt::kDateTooLate);
    EXPECT_EQ(snapshot(), before);

    // The boundary itself is accepted, so the card ends up with exactly the largest usable count.
    ASSERT_TRUE(logic().customRenew({"001", QString::number(fits - 10), "0", Money(), "现金", ""}));
    EXPECT_EQ(member("001", "有效天数").toLongLong(), fits);
}

// The request names the credited amount first and the paid amount second. The balance grows by the
// first, 50.50 + 120 = 170.50, and the bonus is their difference, 20.
TEST_F(PaymentLogicTest, TopUpCreditsMoreThanPaid) {
    addMember(conn(), "030", {{"卡内余额", cents(5050)}});
    const auto done = logic().topUp({"030", Money::fromYuan(120), Money::fromYuan(100), "支付宝", "活动"});
    ASSERT_TRUE(done);
    EXPECT_EQ(member("030", "卡内余额").toLongLong(), 17050);
    db::Query q(conn(), "select * from [会员充值]");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer("充值金额"), 12000);
    EXPECT_EQ(q.integer("优惠金额"), 2000);
    EXPECT_EQ(q.integer("实际存入金额"), 10000);
    EXPECT_EQ(q.text("充值说明"), "会员交费");
    EXPECT_EQ(q.text("结帐方式"), "支付宝");
    EXPECT_EQ(done.value->balance, Money::fromCents(17050));
    EXPECT_EQ(done.value->bonus, Money::fromYuan(20));

    // Cents never drift over many small top-ups.
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(logic().topUp({"030", Money::fromCents(10), Money::fromCents(7), "现金", ""}));
    // A hundred top-ups of 0.10 add exactly 10.00, and their bonuses of 0.03 add 3.00. Sums held
    // in binary fractions could miss these by a little.
    EXPECT_EQ(member("030", "卡内余额").toLongLong(), 17050 + 1000);
    EXPECT_EQ(scalar("select sum([优惠金额]) from [会员充值]").toLongLong(), 2000 + 300);
}

TEST_F(PaymentLogicTest, RefusalsWriteNothing) {
    // The expiry is 11 days before the last date, so both 12 added days and a month are too many.
    // The single visit makes the largest 64-bit count overflow when it is added.
    addMember(conn(), "040", {{"开卡日期", "2026-12-01"}, {"到期日期", "9999-12-20"}, {"有效次数", 1}});
    struct Case {
        const char* what;
        std::function<PaymentOutcome()> run;
        QString text;
        // Set only when the card number has no row. A refusal for a missing type or a bad count
        // leaves it false, since the member still exists.
        bool gone;
    } cases[] = {
        {"unknown card", [&] { return logic().renew(renewal("999", "月卡", Money())); }, txt::kUnknownCard, true},
        {"unknown card top-up", [&] { return logic().topUp({"999", Money(), Money(), "现金", ""}); }, txt::kUnknownCard, true},
        {"type gone", [&] { return logic().renew(renewal("040", "无此卡", Money())); }, txt::kTypeGone, false},
        {"past 9999-12-31", [&] { return logic().renew(renewal("040", "月卡", Money())); }, txt::kDateTooLate, false},
        {"custom past 9999-12-31", [&] { return logic().customRenew({"040", "12", "0", Money(), "现金", ""}); }, txt::kDateTooLate, false},
        {"days beyond a count", [&] { return logic().customRenew({"040", "99999999999999999999", "0", Money(), "现金", ""}); }, txt::kDaysTooMany, false},
        {"visits overflow", [&] { return logic().customRenew({"040", "0", "9223372036854775807", Money(), "现金", ""}); }, txt::kVisitsTooMany, false},
    };
    // One snapshot serves all cases, because a refused call must leave nothing for the next one to
    // find.
    const QString base = snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto o = c.run();
        EXPECT_FALSE(o);
        EXPECT_EQ(o.refusal.text, c.text);
        EXPECT_EQ(o.refusal.memberGone, c.gone);
        EXPECT_EQ(snapshot(), base);
    }
}

// Fails one statement at a time in each operation. Whatever was written before it must be undone,
// or a member could be renewed without a payment row.
TEST_F(PaymentLogicTest, FaultInTheMiddleLeavesNoPartialRows) {
    addMember(conn(), "050", {{"会员类型", "月卡"}, {"开卡日期", "2026-12-01"}, {"到期日期", "2026-12-31"},
                              {"卡内余额", yuan(10)}, {"有效次数", 2}});
    const QString before = snapshot();
    struct Case {
        const char* failing;   // part of the statement that fails
        // Several cases share the same failing text, so the operation to run is part of the case.
        std::function<PaymentOutcome()> run;
    } cases[] = {
        {"set [到期日期]", [&] { return logic().renew(renewal("050", "季卡", Money::fromYuan(800))); }},
        {"set [会员类型]", [&] { return logic().renew(renewal("050", "季卡", Money::fromYuan(800))); }},
        {"insert into [会员充值]", [&] { return logic().renew(renewal("050", "季卡", Money::fromYuan(800))); }},
        {"set [有效天数]=", [&] { return logic().customRenew({"050", "5", "5", Money::fromYuan(50), "现金", ""}); }},
        {"insert into [会员充值]", [&] { return logic().customRenew({"050", "5", "5", Money::fromYuan(50), "现金", ""}); }},
        {"insert into [会员充值]", [&] { return logic().topUp({"050", Money::fromYuan(120), Money::fromYuan(100), "现金", ""}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        bool hit = false;
        // The hook sees the text of each statement and throws when it contains the wanted part,
        // which imitates an engine failure at that point.
        conn().setFaultHook([&](const QString& sql) {
            if (sql.contains(QString::fromUtf8(c.failing))) {
                hit = true;
                throw db::DbError("disk I/O error");
            }
        });
        try {
            c.run();
            // A database error has to leave the call as an exception; returning an outcome, even a
            // refusal, fails the test.
            ADD_FAILURE() << "no error";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.text(), "disk I/O error");
        }
        // The hook refers to locals of this pass, so it must be removed before they go out of
        // scope. The checks below also use the same connection.
        conn().setFaultHook({});
        // Proves that the wanted statement was reached, so the unchanged snapshot is not just the
        // result of text that matched nothing.
        EXPECT_TRUE(hit);
        // A transaction left open would take in the statements of the next payment.
        EXPECT_FALSE(conn().inTransaction());
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(PaymentLogicTest, TextsOfAmountsAndCounts) {
    // Trailing zeros are dropped, so 150.50 reads 150.5. The -5 case guards the sign, which is
    // lost if the whole part, 0, is formatted by itself.
    const struct {
        int64_t cents;
        const char* text;
    } amounts[] = {{15000, "150"}, {15050, "150.5"}, {15025, "150.25"}, {0, "0"}, {-2000, "-20"}, {-5, "-0.05"}, {100, "1"}};
    for (const auto& a : amounts) EXPECT_EQ(plainAmount(Money::fromCents(a.cents)), a.text) << a.cents;
    EXPECT_EQ(visitsText(0), "不限次数");
    EXPECT_EQ(visitsText(12), "12次");
    EXPECT_EQ(changeNote("月卡", "季卡"), "由以前的月卡更换成季卡");
    EXPECT_EQ(paymentMethods(), (QStringList{"现金", "微信", "支付宝", "银行卡"}));
    // Whole yuan from the main window: half to even.
    addCardType(conn(), "半价", {{"售价", cents(30150)}});
    addMember(conn(), "060", {{"会员类型", "半价"}});
    EXPECT_EQ(referencePrice(conn(), *logic().load("060"), PaymentCaller::MainWindow), Money::fromYuan(302));
    // The type has no row in the type table. The main window takes its reference from that table
    // and gets 0, while the statistics caller uses the member's own price, 88.
    addMember(conn(), "061", {{"会员类型", "已删除的卡"}, {"售价", yuan(88)}});
    EXPECT_EQ(referencePrice(conn(), *logic().load("061"), PaymentCaller::MainWindow), Money());
    EXPECT_EQ(referencePrice(conn(), *logic().load("061"), PaymentCaller::Statistics), Money::fromYuan(88));
}

} // namespace
