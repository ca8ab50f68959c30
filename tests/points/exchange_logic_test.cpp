/*
 * Exercises the exchange of a member's points for goods or membership days, first the pure
 * calculations, then the database flow. Lines gather in a basket table, commitExchange turns them
 * into records, stock movements and member updates, and deleteExchange reverses one record. The
 * days a membership line bought travel in its remark text, so commit and deletion read them from
 * there and not from the current rate. Database tests start from the same member and two products,
 * and compare table snapshots where a refusal or failure must leave no trace.
 */
#include "points/exchange.h"
#include "platform/db/error.h"
#include "platform/quantity.h"
#include "support/faults.h"
#include "support/fixtures.h"

using namespace velmo;
using namespace velmo::test;
using namespace velmo::points;
namespace et = velmo::points::exchange_text;

// gtest looks for PrintTo in the namespace of the printed type, and QString lives in the global
// one, so this has to stay outside the anonymous namespace.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// A fixed day keeps results independent of the clock; commit stores it as the exchange date.
const QDate kToday(2026, 12, 20);

class Exchange : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // The tests' sums rest on these values: 100 points to spend, and an expiry of 2026-12-31
        // from which membership days are counted.
        addMember(conn(), "001", {{"会员积分", 100}, {"开卡日期", "2026-12-01"}, {"到期日期", "2026-12-31"}});
        addProduct("P1", "毛巾", true, 5, 30);
        // Stock is 0 but not tracked, so exchanging P2 shows that such goods need no stock.
        addProduct("P2", "饮料券", false, 0, 40);
    }
    void addProduct(const QString& code, const QString& name, bool tracked, int stock, int points) {
        insertRow(conn(), "商品信息", {{"商品编号", code}, {"商品名称", name}, {"商品类别", "赠品"}, {"单位", "条"},
                                     {"是否计库存", tracked}, {"数量", Quantity::whole(stock).toStored()},
                                     {"是否兑换", true}, {"兑换积分", points}});
    }
    QVariant member(const QString& column) {
        return scalar("select [" + column + "] from [会员信息] where [会员卡号]='001'");
    }
    double stock(const QString& code) {
        return scalar("select [数量] from [商品信息] where [商品编号]=:c", {{"c", code}}).toDouble();
    }
    void line(const QString& code, const QString& name, qint64 qty, qint64 points, const QString& remark = {}) {
        appendLine(conn(), BasketLine{0, code, name, qty, points, remark});
    }
    // Quotes as the basket stands: the base date is the fixture's expiry plus the days already in
    // the basket, so a second line continues where the first ended. The 1000 available points keep
    // the balance from refusing the quote. A failed ASSERT leaves only this helper, not the
    // calling test.
    void membershipLine(qint64 points) {
        const Rate r = readRate(conn());
        const QDate base = QDate(2026, 12, 31).addDays(basketMembershipDays(conn()));
        const auto q = quoteMembership(points, 1000, r, base);
        ASSERT_TRUE(q);
        line(et::kMembershipCode, et::kMembershipName, 1, points, q->remark);
    }
    // Covers the member, record, product, stock movement and basket tables, so equal texts before
    // and after mean that none of them changed. The test:: prefix is needed because the member of
    // the same name hides the free function.
    QString snapshot() { return test::snapshot(conn(), {"select * from [会员信息]", "select * from [兑换商品] order by [编号]", "select * from [商品信息] order by [商品编号]", "select * from [商品进退单]", "select * from [临时兑换商品] order by [序号]"}); }
    void expectAtomic(const std::vector<FailingWrite>& writes, const std::function<void()>& op) {
        test::expectAtomic(conn(), [this] { return snapshot(); }, writes, op);
    }
};

TEST(ExchangeRate, DaysForPoints) {
    struct Case { qint64 points, per, days; std::optional<qint64> want; };
    // Days are points × days / per, rounded down: 99 × 30 / 100 = 29.7 gives 29, and 3 points give
    // 0. A zero on either side of the rate gives 0 days, while a product too large for 64 bits
    // gives no value at all.
    const Case cases[] = {
        {250, 100, 30, 75}, {10, 100, 30, 3}, {99, 100, 30, 29}, {3, 100, 30, 0},
        {0, 100, 30, 0},    {250, 0, 30, 0},  {250, 100, 0, 0},
        {std::numeric_limits<qint64>::max() / 2, 1, 3, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(daysFor(c.points, Rate{c.per, c.days}), c.want) << c.points << " " << c.per << " " << c.days;
    EXPECT_EQ(rateText(Rate{100, 30}), "使用100积分可换30天会籍");
}

TEST(ExchangeRate, RemarkCarriesTheDays) {
    const QString r = membershipRemark(75, QDate(2027, 3, 16));
    EXPECT_EQ(r, "会籍增加75天，截止日期到2027-03-16");
    EXPECT_EQ(remarkDays(r), 75);
    // Zero days is a stated count and differs from nullopt, which means the remark states none;
    // deletion falls back to the current rate in that second case.
    EXPECT_EQ(remarkDays("会籍增加0天，截止日期到2026-12-31"), 0);
    EXPECT_EQ(remarkDays("送给朋友"), std::nullopt);
    EXPECT_EQ(remarkDays(""), std::nullopt);
}

TEST(ExchangeRate, LinePointsAgainstAvailable) {
    // Using up exactly the available points is allowed; 3 × 30 = 90 against 60 is not. A product
    // that overflows has its own refusal, so a wrapped number can't slip under the limit.
    EXPECT_EQ(*linePoints(2, 30, 60), 60);
    EXPECT_EQ(*linePoints(0, 30, 0), 0);
    EXPECT_EQ(linePoints(3, 30, 60).refusal.text, et::kOverAvailable);
    EXPECT_EQ(linePoints(std::numeric_limits<qint64>::max(), 2, 10).refusal.text, et::kTooLarge);
}

TEST(ExchangeRate, MembershipQuote) {
    const auto q = quoteMembership(250, 250, Rate{100, 30}, QDate(2026, 12, 31));
    ASSERT_TRUE(q);
    EXPECT_EQ(q->days, 75);
    EXPECT_EQ(q->newExpiry, QDate(2027, 3, 16));
    EXPECT_EQ(quoteMembership(251, 250, Rate{100, 30}, QDate(2026, 12, 31)).refusal.text, et::kOverAvailable);
    // Thirty days from 9999-12-20 would run into the year 10000, so the quote is refused.
    EXPECT_EQ(quoteMembership(100, 100, Rate{100, 30}, QDate(9999, 12, 20)).refusal.text, et::kPastLastDate);
    // Too few points for one day still give a valid quote of 0 days, not a refusal.
    EXPECT_EQ(quoteMembership(3, 100, Rate{100, 30}, QDate(2026, 12, 31))->days, 0);
}

TEST_F(Exchange, RemovingAMembershipLineRestatesTheLaterLinesEndDates) {
    // Expiry 2026-12-31, rate 100 points = 30 days: lines of 30, 60 and 90 days.
    membershipLine(100);
    line("P1", "毛巾", 1, 30);
    membershipLine(200);
    membershipLine(300);
    // 30 + 60 + 90 = 180 days after 2026-12-31. Index 3, because the goods line sits between the
    // membership lines.
    ASSERT_EQ(readBasket(conn())[3].remark, "会籍增加90天，截止日期到2027-06-29");
    // The member's expiry is passed so that the remaining end dates can be counted afresh from it:
    // 60 days reach 2027-03-01 and 90 more reach 2027-05-30. The day counts themselves stay.
    removeLine(conn(), 1, QDate(2026, 12, 31));
    const auto b = readBasket(conn());
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(b[0].remark, "");   // other goods untouched
    EXPECT_EQ(b[1].remark, "会籍增加60天，截止日期到2027-03-01");
    EXPECT_EQ(b[2].remark, "会籍增加90天，截止日期到2027-05-30");
    EXPECT_EQ(basketMembershipDays(conn()), 150);
}

TEST_F(Exchange, BasketNumbersLinesAndRenumbersAfterRemoval) {
    line("P1", "毛巾", 1, 30);
    line("P2", "饮料券", 1, 40, "  备注 ");
    line("P1", "毛巾", 0, 0);
    removeLine(conn(), 2);
    const auto b = readBasket(conn());
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].seq, 1);
    EXPECT_EQ(b[1].seq, 2);
    EXPECT_EQ(b[1].quantity, 0);
    line("P2", "饮料券", 1, 40, "  备注 ");
    EXPECT_EQ(readBasket(conn()).back().seq, 3);
    // The remark was appended with spaces around it and is stored trimmed.
    EXPECT_EQ(readBasket(conn()).back().remark, "备注");
}

TEST_F(Exchange, CommitTakesPointsStockAndWritesOneRecordPerLine) {
    // 60 + 40 spends exactly the 100 points held, the largest exchange this balance allows.
    line("P1", "毛巾", 2, 60);
    line("P2", "饮料券", 1, 40);
    const auto o = commitExchange(conn(), "001", "小王", kToday);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->pointsAfter, 0);
    EXPECT_EQ(member("会员积分").toLongLong(), 0);
    EXPECT_EQ(count("兑换商品"), 2);
    // Both records carry the balance from before the exchange; a running balance would have put 40
    // on the second.
    EXPECT_EQ(scalar("select min([会员积分]) from [兑换商品]").toLongLong(), 100);
    EXPECT_EQ(scalar("select [兑换日期] from [兑换商品] where [商品编号]='P1'").toString(), "2026-12-20");
    EXPECT_DOUBLE_EQ(stock("P1"), 3);
    // Untracked goods move no stock.
    EXPECT_EQ(count("商品进退单"), 1);
    db::Query mv(conn(), "select * from [商品进退单]");
    ASSERT_TRUE(mv.next());
    EXPECT_EQ(mv.text("状态说明"), "兑换商品");
    // Goods going out are booked as a negative quantity, and at price 0 since points paid for
    // them.
    EXPECT_DOUBLE_EQ(mv.real("数量"), -2);
    EXPECT_EQ(mv.integer("单价"), 0);
    EXPECT_EQ(mv.integer("总金额"), 0);
    EXPECT_DOUBLE_EQ(mv.real("折扣率"), 1);
    EXPECT_EQ(mv.text("操作员"), "小王");
    EXPECT_EQ(count("临时兑换商品"), 0);
}

TEST_F(Exchange, MembershipLinesAddTheDaysTheirRemarksStateAndNoStock) {
    // The two lines cost 260 points, more than the fixture's 100.
    db::Query::run(conn(), "update [会员信息] set [会员积分]=300");
    membershipLine(250);   // 75 days from 2026-12-31
    membershipLine(10);    // 3 days, counted on from 2027-03-16
    EXPECT_EQ(readBasket(conn())[1].remark, "会籍增加3天，截止日期到2027-03-19");
    // The rate changes before the commit: the lines keep what they bought.
    db::Query::run(conn(), "update [其它设置] set [兑换会籍]=60");
    const auto o = commitExchange(conn(), "001", "小王", kToday);
    ASSERT_TRUE(o);
    // 75 + 3 days after 2026-12-31, as the remarks say, although the rate was doubled in between.
    EXPECT_EQ(member("到期日期").toString(), "2027-03-19");
    EXPECT_EQ(o->expiry, QDate(2027, 3, 19));
    EXPECT_EQ(member("会员积分").toLongLong(), 40);
    EXPECT_EQ(count("商品进退单"), 0);
    EXPECT_DOUBLE_EQ(stock("JFHHJ"), 0);
}

TEST_F(Exchange, CommitRefusals) {
    // Points spent elsewhere since the lines were added.
    line("P1", "毛巾", 2, 60);
    line("P2", "饮料券", 1, 40);
    // The basket costs 100, so the balance is one point short.
    db::Query::run(conn(), "update [会员信息] set [会员积分]=99");
    QString before = snapshot();
    auto o = commitExchange(conn(), "001", "小王", kToday);
    ASSERT_FALSE(o);
    EXPECT_EQ(o.refusal.text, et::kOverBalance);
    EXPECT_EQ(o.refusal.icon, Icon::Warning);
    EXPECT_EQ(snapshot(), before);

    // Card 002 was not added, so the refusal also sets memberGone, which sets it apart from a
    // plain shortage of points.
    o = commitExchange(conn(), "002", "小王", kToday);
    EXPECT_TRUE(o.refusal.memberGone);
    EXPECT_EQ(o.refusal.text, et::kUnknownCard);
    EXPECT_EQ(snapshot(), before);

    // Days past the last date the store takes.
    clearBasket(conn());
    // With 1000 points the balance can't be the ground for refusal, only the date can.
    db::Query::run(conn(), "update [会员信息] set [到期日期]='9999-12-01',[会员积分]=1000");
    // The date inside this remark is still within range; the refusal comes from adding its 60 days
    // to the stored expiry of 9999-12-01.
    line(et::kMembershipCode, et::kMembershipName, 1, 200, membershipRemark(60, QDate(9999, 12, 31)));
    before = snapshot();
    o = commitExchange(conn(), "001", "小王", kToday);
    EXPECT_EQ(o.refusal.text, et::kPastLastDate);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Exchange, DeletingRecordsGivesPointsStockAndDaysBack) {
    line("P1", "毛巾", 2, 60);
    membershipLine(40);   // 12 days
    ASSERT_TRUE(commitExchange(conn(), "001", "小王", kToday));
    ASSERT_EQ(member("到期日期").toString(), "2027-01-12");
    // Deletion must add to the balance as it now stands: 5 + 60 = 65, then 65 + 40 = 105.
    // Restoring the balance kept in the record would give 100.
    db::Query::run(conn(), "update [会员信息] set [会员积分]=5");   // spent elsewhere meanwhile
    const qint64 goods = scalar("select [编号] from [兑换商品] where [商品编号]='P1'").toLongLong();
    const qint64 days = scalar("select [编号] from [兑换商品] where [商品名称]='积分换会籍'").toLongLong();

    auto o = deleteExchange(conn(), goods, "小李", kToday);
    ASSERT_TRUE(o);
    EXPECT_EQ(member("会员积分").toLongLong(), 65);
    EXPECT_DOUBLE_EQ(stock("P1"), 5);
    EXPECT_EQ(scalar("select [状态说明] from [商品进退单] where [数量]>0").toString(), "兑换商品删除");
    EXPECT_EQ(scalar("select [数量] from [商品进退单] where [数量]>0").toDouble(), 2);

    db::Query::run(conn(), "update [其它设置] set [兑换会籍]=90");   // a later rate is not used
    // The remark's 12 days are taken back; the new rate would make it 40 × 90 / 100 = 36.
    o = deleteExchange(conn(), days, "小李", kToday);
    ASSERT_TRUE(o);
    EXPECT_EQ(member("到期日期").toString(), "2026-12-31");
    EXPECT_EQ(member("会员积分").toLongLong(), 105);
    EXPECT_EQ(count("兑换商品"), 0);
    EXPECT_EQ(count("商品进退单"), 2);   // the membership record moved no stock

    // An old record without the day count in its remark: the current rate.
    insertRow(conn(), "兑换商品", {{"会员卡号", "001"}, {"会员姓名", "会员001"}, {"商品编号", "JFHHJ"},
                                 {"商品名称", "积分换会籍"}, {"兑换日期", "2026-01-01"}, {"数量", 1},
                                 {"兑换积分", 100}, {"备注", ""}});
    const qint64 old = scalar("select max([编号]) from [兑换商品]").toLongLong();
    // With no day count in the remark, 100 points at the current 90 days per 100 take 90 days off
    // 2026-12-31.
    ASSERT_TRUE(deleteExchange(conn(), old, "小李", kToday));
    EXPECT_EQ(member("到期日期").toString(), "2026-10-02");   // 90 days back

    // A second deletion of the same record is refused, so points and days can't be given back
    // twice.
    EXPECT_EQ(deleteExchange(conn(), old, "小李", kToday).refusal.text, et::kRecordGone);
}

TEST_F(Exchange, DeletingForAMemberGoneWritesNothing) {
    line("P1", "毛巾", 1, 30);
    ASSERT_TRUE(commitExchange(conn(), "001", "小王", kToday));
    // The record outlives its member here; deletion must then refuse and leave record and stock
    // alone, since the points have nowhere to go.
    db::Query::run(conn(), "delete from [会员信息]");
    const QString before = snapshot();
    const auto o = deleteExchange(conn(), scalar("select max([编号]) from [兑换商品]").toLongLong(), "小李", kToday);
    EXPECT_TRUE(o.refusal.memberGone);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Exchange, CommitIsAllOrNothing) {
    // The tracked goods line is what makes the commit reach the stock movement and product update;
    // with the membership line alone those two failures would not be met.
    line("P1", "毛巾", 2, 60);
    membershipLine(40);
    expectAtomic({{"兑换商品", FailingWrites::Insert},
                  {"商品进退单", FailingWrites::Insert},
                  {"商品信息", FailingWrites::Update},
                  {"会员信息", FailingWrites::Update},
                  {"临时兑换商品", FailingWrites::Delete}},
                 [&] { commitExchange(conn(), "001", "小王", kToday); });
}

TEST_F(Exchange, DeletionIsAllOrNothing) {
    line("P1", "毛巾", 2, 60);
    ASSERT_TRUE(commitExchange(conn(), "001", "小王", kToday));
    const qint64 id = scalar("select max([编号]) from [兑换商品]").toLongLong();
    // The list has no basket entry, unlike the commit's. The record deleted is for P1, whose
    // tracked stock brings in the movement and product writes.
    expectAtomic({{"兑换商品", FailingWrites::Delete},
                  {"商品进退单", FailingWrites::Insert},
                  {"商品信息", FailingWrites::Update},
                  {"会员信息", FailingWrites::Update}},
                 [&] { deleteExchange(conn(), id, "小李", kToday); });
}

} // namespace
