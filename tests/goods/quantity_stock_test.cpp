/*
 * Tests the arithmetic under the goods code and the one step that writes stock. Quantities are
 * whole millionths and money is whole cents, so sums stay exact and rounding happens only where an
 * amount or a fixed text is made. On top of that, recordMovement() writes a ledger row and adjusts
 * the product's stock and sold count, and it has to run inside a transaction. The database tests
 * check that ledger and stock agree, also when the product is gone or a statement fails between
 * the two writes.
 */
#include "goods/stock.h"
#include "platform/db/error.h"
#include "platform/db/transaction.h"
#include "platform/quantity.h"
#include "support/fixtures.h"

using namespace velmo;
using namespace velmo::test;
using namespace velmo::goods;

namespace {

TEST(QuantityTest, ParsesExactSixDecimalTextsAndRefusesTheRest) {
    // The expected value is in millionths; nullopt means that the text is refused.
    struct Case { const char* text; std::optional<int64_t> micros; };
    // An empty text counts as 0, while a lone sign or dot is refused. Exponents are not read, and
    // 0.0000001 is refused instead of being rounded to zero.
    const Case cases[] = {
        {"2", 2000000},      {"2.5", 2500000},   {"-0.75", -750000}, {".5", 500000},
        {"3.", 3000000},     {" 7 ", 7000000},   {"", 0},            {"0.000001", 1},
        {"-", std::nullopt}, {".", std::nullopt}, {"1-2", std::nullopt}, {"1.2.3", std::nullopt},
        {"0.0000001", std::nullopt}, {"abc", std::nullopt}, {"1e3", std::nullopt},
        {"99999999999999999999", std::nullopt}, {"--1", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto q = Quantity::parse(QString::fromUtf8(c.text));
        // An assertion, not an expectation, because the next lines read both values and need them
        // to agree on having one.
        ASSERT_EQ(q.has_value(), c.micros.has_value()) << c.text;
        if (q) {
            EXPECT_EQ(q->micros(), *c.micros) << c.text;
        }
    }
    EXPECT_EQ(Quantity::parse("2.50")->toString(), "2.5");
    EXPECT_EQ(Quantity::parse("-0.125")->toString(), "-0.125");
    // 0.845 lies midway between 0.84 and 0.85 and goes to the even 4; 0.855 goes to the even 6.
    // Rounding halves up would give 0.85 for the first.
    EXPECT_EQ(Quantity::parse("0.845")->toFixed(2), "0.84");   // half-even
    EXPECT_EQ(Quantity::parse("0.855")->toFixed(2), "0.86");
}

TEST(QuantityTest, LineAmountsRoundHalfEvenOnTheExactProduct) {
    // Takes the value without checking it, so it is only for texts known to parse.
    auto q = [](const char* t) { return *Quantity::parse(QString::fromUtf8(t)); };
    // 12 × 3 × 0.85 = 30.60; the third argument is the discount rate.
    EXPECT_EQ(lineAmount(Money::fromYuan(12), q("3"), q("0.85")), Money::fromCents(3060));
    EXPECT_EQ(lineAmount(Money::fromCents(410), q("2.5")), Money::fromCents(1025));
    // 0.125 → 0.12 and 0.375 → 0.38: half a cent goes to the even cent.
    EXPECT_EQ(lineAmount(Money::fromCents(25), q("0.5")), Money::fromCents(12));
    EXPECT_EQ(lineAmount(Money::fromCents(75), q("0.5")), Money::fromCents(38));
    EXPECT_EQ(lineAmount(Money::fromYuan(-3), q("1.5"), q("0.9")), Money::fromCents(-405));
    // Ten thousand lines of 0.1 add up to exactly 1000.
    Quantity sum;
    // Each 0.1 is exactly 100000 millionths. Added up as binary fractions, the sum would drift
    // away from 1000.
    for (int i = 0; i < 10000; ++i) sum += q("0.1");
    EXPECT_EQ(sum, Quantity::whole(1000));
    // A product that leaves 64-bit cents is refused, not wrapped.
    EXPECT_FALSE(lineAmount(Money::fromCents(INT64_MAX / 2), q("9000000"), q("1")).has_value());
    // The product is 1.6 × 10^22 cents, while 64 bits end near 9.2 × 10^18.
    EXPECT_FALSE(lineAmount(Money::fromCents(4000000000000LL), q("4000000"), q("1000")).has_value());
}

TEST(QuantityTest, PointsOfNegativeTotalsAreTruncatedTowardZero) {
    const Money ten = Money::fromYuan(10);
    // -25 / 10 is -2.5, which becomes -2; rounding down would take a third point. For the same
    // reason -9.99 below costs no point.
    EXPECT_EQ(pointsOf(Money::fromCents(-2500), ten), -2);
    EXPECT_EQ(pointsOf(Money::fromCents(2500), ten), 2);
    EXPECT_EQ(pointsOf(Money::fromCents(9990), ten), 9);
    EXPECT_EQ(pointsOf(Money::fromCents(-999), ten), 0);
    // A rate of zero yields no points instead of a division by zero.
    EXPECT_EQ(pointsOf(Money::fromYuan(100), Money()), 0);
    EXPECT_EQ(pointsOf(Money::fromYuan(30), Money::fromCents(10)), 300);
}

class StockTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        insertRow(conn(), "商品信息", {{"商品编号", "A1"}, {"商品名称", "毛巾"}, {"单位", "条"},
                                     {"是否计库存", 1}, {"数量", 5.0}, {"销售总数", 0.0}});
    }
    Quantity stockOf(const QString& code) {
        return Quantity::fromStored(scalar("select [数量] from [商品信息] where [商品编号]=:k", {{"k", code}}));
    }
    // Adds the rows up as Quantity values and not with sum() in SQL, so the total is exact and can
    // be compared for equality.
    Quantity ledgerSum(const QString& code) {
        db::Query q(conn(), "select [数量] from [商品进退单] where [商品编号]=:k");
        q.bind("k", code);
        Quantity s;
        while (q.next()) s += Quantity::fromStored(q.value("数量"));
        return s;
    }
    // The caller gives the sign of the quantity and the amount itself; the amount is not worked
    // out from the price of 2.50. The discount is left at its default, which the ledger stores as
    // 1.
    Movement move(const QString& kind, const char* qty, Money amount) {
        Movement m;
        m.date = Clock::today();
        m.kind = kind;
        m.code = "A1";
        m.name = "毛巾";
        m.unit = "条";
        m.price = Money::fromCents(250);
        m.quantity = *Quantity::parse(QString::fromUtf8(qty));
        m.amount = amount;
        m.operatorName = "超级用户";
        return m;
    }
};

TEST_F(StockTest, MovementsWriteTheLedgerAndMoveStockAndSoldCount) {
    {
        db::Transaction t(conn());
        // The result already holds the new stock, 5 + 10 = 15, before the commit.
        const auto s = recordMovement(conn(), move(movement::kPurchase, "10", Money::fromYuan(25)));
        EXPECT_TRUE(s.productFound);
        EXPECT_EQ(s.stockAfter, Quantity::whole(15));
        // The last argument is what the sold count grows by. It is positive while the movement is
        // negative, since a sale lowers the stock and raises the count.
        recordMovement(conn(), move(movement::kSale, "-0.1", Money::fromCents(-25)), *Quantity::parse("0.1"));
        recordMovement(conn(), move(movement::kSale, "-0.2", Money::fromCents(-50)), *Quantity::parse("0.2"));
        t.commit();
    }
    // 5 + 10 - 0.1 - 0.2 = 14.7.
    EXPECT_EQ(stockOf("A1"), *Quantity::parse("14.7"));
    EXPECT_EQ(Quantity::fromStored(scalar("select [销售总数] from [商品信息] where [商品编号]='A1'")), *Quantity::parse("0.3"));
    // The opening 5 had no movement; everything after it is in the ledger.
    EXPECT_EQ(stockOf("A1") - Quantity::whole(5), ledgerSum("A1"));
    db::Query q(conn(), "select * from [商品进退单] where [状态说明]='采购进货'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text("日期"), "2026-12-20");
    EXPECT_EQ(q.integer("单价"), 250);
    EXPECT_EQ(q.integer("总金额"), 2500);
    EXPECT_EQ(Quantity::fromStored(q.value("折扣率")), Quantity::whole(1));
    EXPECT_EQ(q.text("操作员"), "超级用户");
}

TEST_F(StockTest, AGoneProductStillGetsItsRowAndAStepOutsideATransactionIsRefused) {
    Movement m = move(movement::kSupplierReturn, "-3", Money::fromCents(-750));
    m.code = "GONE";
    {
        db::Transaction t(conn());
        // The missing product is reported through productFound and not as an error, so the ledger
        // row can still be committed.
        EXPECT_FALSE(recordMovement(conn(), m).productFound);
        t.commit();
    }
    EXPECT_EQ(count("商品进退单"), 1);
    // Without a transaction the two writes could not be undone together, so the call throws before
    // it leaves a row; the count stays at 1.
    EXPECT_THROW(recordMovement(conn(), move(movement::kPurchase, "1", Money())), db::DbError);
    EXPECT_EQ(count("商品进退单"), 1);
}

TEST_F(StockTest, AFaultAfterTheLedgerRowTakesTheRowBackWithTheRest) {
    // Fails just the product update, which follows the ledger insert, so a row is already waiting
    // to be undone.
    conn().setFaultHook([](const QString& sql) {
        if (sql.startsWith("update [商品信息]")) throw db::DbError("injected");
    });
    try {
        db::Transaction t(conn());
        recordMovement(conn(), move(movement::kPurchase, "10", Money::fromYuan(25)));
        // Not reached when the fault is thrown: t is destroyed uncommitted on the way to the
        // handler, and that takes the ledger row back.
        t.commit();
        FAIL() << "no fault";
    } catch (const db::DbError&) {
    }
    conn().setFaultHook({});
    EXPECT_EQ(count("商品进退单"), 0);
    EXPECT_EQ(stockOf("A1"), Quantity::whole(5));
}

} // namespace
