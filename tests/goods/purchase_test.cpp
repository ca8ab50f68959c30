/*
 * Tests buying goods and returning them to the supplier, from the basket up to the windows that
 * fill it. Lines are collected in the table 选择商品, and confirming turns each into a signed ledger
 * movement and a stock change. The tests follow the stock of one product through those steps and
 * compare it with the ledger. They also make statements fail midway to show that a confirmation is
 * written as a whole or not at all.
 */
#include "goods/purchase.h"
#include "goods/spjh.h"
#include "goods/spth.h"
#include "platform/db/error.h"
#include "support/faults.h"
#include "support/fits.h"
#include "support/fixtures.h"

using namespace velmo;
using namespace velmo::test;
using namespace velmo::goods;

namespace {

class PurchaseTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // A1 is tracked and starts at 5 with a preset price of 2.50; S1 is untracked and serves to
        // show that the window leaves it out.
        insertRow(conn(), "商品信息", {{"商品编号", "A1"}, {"商品名称", "毛巾"}, {"单位", "条"}, {"是否计库存", 1},
                                     {"预设进价", QVariant::fromValue(Money::fromCents(250))}, {"数量", 5.0}});
        insertRow(conn(), "商品信息", {{"商品编号", "S1"}, {"商品名称", "按摩"}, {"是否计库存", 0}});
    }
    Quantity stock() { return Quantity::fromStored(scalar("select [数量] from [商品信息] where [商品编号]='A1'")); }
    // Includes the basket table, so a failed confirmation that lost a line would show as well.
    QString snapshot() { return test::snapshot(conn(), {"商品信息", "商品进退单", "选择商品"}); }
};

TEST_F(PurchaseTest, BuyingAndReturningMoveStockWithSignedMovements) {
    StockBasket b(conn());
    ASSERT_TRUE(b.add(StockKind::Purchase, "A1", "毛巾", "条", Money::fromCents(250), "10"));
    ASSERT_TRUE(b.add(StockKind::Purchase, "A1", "毛巾", "条", Money::fromCents(250), "0.5"));
    EXPECT_EQ(b.lines()[1].amount, Money::fromCents(125));
    // Returns the number of lines confirmed. The stock goes from 5 to 15.5, through 10 and 0.5.
    EXPECT_EQ(b.confirm(StockKind::Purchase, "超级用户", Clock::today()), 2);
    EXPECT_EQ(stock(), *Quantity::parse("15.5"));
    // The same basket is used again: confirming emptied it, so only the 3 returned pieces are
    // booked next.
    ASSERT_TRUE(b.add(StockKind::SupplierReturn, "A1", "毛巾", "条", Money::fromCents(250), "3"));
    b.confirm(StockKind::SupplierReturn, "超级用户", Clock::today());
    EXPECT_EQ(stock(), *Quantity::parse("12.5"));
    db::Query q(conn(), "select * from [商品进退单] where [状态说明]='采购退货'");
    ASSERT_TRUE(q.next());
    // The operator enters 3; the kind of the movement makes quantity and amount negative, -3 and
    // -750 cents.
    EXPECT_EQ(Quantity::fromStored(q.value("数量")), Quantity::whole(-3));
    EXPECT_EQ(q.integer("总金额"), -750);
    EXPECT_EQ(q.text("日期"), "2026-12-20");
    // Returning more than is in stock goes negative without a warning.
    ASSERT_TRUE(b.add(StockKind::SupplierReturn, "A1", "毛巾", "条", Money(), "20"));
    b.confirm(StockKind::SupplierReturn, "超级用户", Clock::today());
    EXPECT_EQ(stock(), *Quantity::parse("-7.5"));
    // The opening 5 has no movement, so it is added by hand: 5 + 10 + 0.5 - 3 - 20 = -7.5.
    EXPECT_EQ(Quantity::whole(5) + Quantity::fromStored(scalar("select sum([数量]) from [商品进退单]")), stock());
}

TEST_F(PurchaseTest, QuantitiesAreCheckedAndLinesRenumber) {
    StockBasket b(conn());
    struct Case { const char* text; QString want; };
    // Zero is judged by value, so "0.000" gets the text for zero. A minus sign is refused because
    // the direction comes from the kind, and 1.0000001 has one decimal more than the six that are
    // kept.
    const Case cases[] = {{"", "进货数量不能为空！"}, {"0", "进货数量不能为零！"}, {"0.000", "进货数量不能为零！"},
                          {"1.2.3", purchase_text::kQuantityBad}, {".", purchase_text::kQuantityBad},
                          {"-1", purchase_text::kQuantityBad}, {"1.0000001", purchase_text::kQuantityBad}};
    for (const Case& c : cases)
        EXPECT_EQ(b.add(StockKind::Purchase, "A1", "毛巾", "条", Money(), QString::fromUtf8(c.text)).refusal.text, c.want)
            << c.text;
    EXPECT_EQ(b.add(StockKind::SupplierReturn, "A1", "", "", Money(), "").refusal.text, "退货数量不能为空！");
    EXPECT_EQ(b.lineCount(), 0);
    for (const char* q : {"1", "2", "3"}) ASSERT_TRUE(b.add(StockKind::Purchase, "A1", "毛巾", "条", Money(), q));
    b.remove(2);
    const auto lines = b.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].no, 2);
    EXPECT_EQ(lines[1].quantity, Quantity::whole(3));
    EXPECT_EQ(lineTotalText(Money::fromCents(250), "1.5"), "3.75");
    // An empty quantity counts as zero in this preview, although adding such a line is refused.
    EXPECT_EQ(lineTotalText(Money::fromCents(250), ""), "0.00");
}

TEST_F(PurchaseTest, AFaultAtAnyStatementKeepsEveryTableAndTheBasket) {
    StockBasket b(conn());
    ASSERT_TRUE(b.add(StockKind::Purchase, "A1", "毛巾", "条", Money::fromCents(250), "10"));
    // No product has this code; the basket takes the line all the same.
    ASSERT_TRUE(b.add(StockKind::Purchase, "GONE", "旧货", "个", Money::fromCents(100), "1"));
    ASSERT_TRUE(b.add(StockKind::Purchase, "A1", "毛巾", "条", Money::fromCents(250), "2"));
    const QString before = snapshot();
    // Each round makes a later statement fail, starting with the first. The 40 is only an upper
    // bound: the loop ends at the first round that gets through.
    for (int failAt = 1; failAt <= 40; ++failAt) {
        int n = 0;
        conn().setFaultHook([&](const QString& sql) {
            // ROLLBACK is let through, because failing it would stop the very undo that is being
            // tested.
            if (++n == failAt && !sql.startsWith("ROLLBACK")) throw db::DbError("injected");
        });
        bool threw = false;
        try {
            b.confirm(StockKind::Purchase, "超级用户", Clock::today());
        } catch (const db::DbError&) {
            threw = true;
        }
        // Removed before the snapshot, whose own statements would otherwise be counted and could
        // fail. The hook also refers to n, which ends with the round.
        conn().setFaultHook({});
        if (!threw) break;   // past the last statement: the confirmation went through
        ASSERT_EQ(snapshot(), before) << failAt;
    }
    // A product gone meanwhile still gets its movement; its stock update touches nothing.
    EXPECT_EQ(count("商品进退单"), 3);
    // 5 + 10 + 2: only the last round counted, and the line for GONE changed no stock.
    EXPECT_EQ(stock(), Quantity::whole(17));
}

TEST_F(PurchaseTest, TheWindowListsTrackedGoodsAndConfirmsItsBasket) {
    // Column widths depend on the font, so it is set before the window is built and measured.
    useProgramFont();
    TspjhForm form(*session);
    form.prepare();
    EXPECT_EQ(form.windowTitle(), "商品进货");
    // Both product lists show every column without scrolling sideways.
    form.show();
    for (int tab : {0, 1}) {
        form.PageControl1->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        EXPECT_TRUE(columnsInView(tab == 0 ? *form.DBGrid1 : *form.DBGrid2)) << tab;
    }
    form.PageControl1->setCurrentIndex(0);
    form.hide();
    ASSERT_EQ(form.ADODS_spqd.recordCount(), 1);   // only stock-tracked goods
    form.Edit1->setText("'");
    EXPECT_EQ(form.ADODS_spqd.recordCount(), 0);
    form.Edit1->setText("毛");
    ASSERT_EQ(form.ADODS_spqd.recordCount(), 1);
    form.DBGrid1->setCurrentIndex(form.ADODS_spqd.index(0, 0));
    // The script tries an empty quantity first, which must leave the line window open, and then 4,
    // which at 2.50 previews as 10.00.
    modal->on("jhsplrForm", [&](QDialog& d) {
        EXPECT_EQ(form.lineForm->CurrencyEdit1->text(), "2.50");
        EXPECT_EQ(form.lineForm->Label11->text(), "5");
        form.lineForm->Edit1->setText("");
        form.lineForm->BitBtn1Click();
        form.lineForm->Edit1->setText("4");
        EXPECT_EQ(form.lineForm->Label14->text(), "10.00");
        form.lineForm->BitBtn1Click();
        return d.result();
    });
    form.BitBtn1Click();
    EXPECT_EQ(msgs->texts(), QStringList{"进货数量不能为空！"});
    ASSERT_EQ(form.ADODS_xzsp.recordCount(), 1);
    {
        // The fault lasts only for this block, so that the second confirmation can succeed.
        FailingWrites fail(conn(), "商品信息", FailingWrites::Update);
        // Clicked as the operator does: the error ends in the button's guard.
        form.BitBtn4->click();
        EXPECT_EQ(msgs->lastText(), "操作未能完成，系统提示：" + fail.text());
    }
    EXPECT_EQ(count("商品进退单"), 0);
    // The failed attempt kept the basket line, so the operator can confirm again without entering
    // it anew; the stock then goes from 5 to 9.
    EXPECT_EQ(count("选择商品"), 1);
    EXPECT_TRUE(form.BitBtn4Click());
    EXPECT_EQ(stock(), Quantity::whole(9));

    TspthForm ret(*session);
    ret.prepare();
    EXPECT_EQ(ret.windowTitle(), "采购退货");
    // Both windows work on the same basket table, so a return must not start with lines left from
    // the purchase.
    EXPECT_EQ(count("选择商品"), 0);
}

} // namespace
