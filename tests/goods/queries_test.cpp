/*
 * Checks the stock, purchase and sales query windows, their reports and the SQL behind them
 * against one small database. The fixture inserts goods and sales directly, but books A1's stock
 * movements through StockBasket under a shifted clock, then leaves the clock on 2026-12-20. Each
 * window test calls prepare() or run(), sets dates and search text, triggers the query, and reads
 * the datasets that the grids and reports draw on. Expected counts and totals are worked out from
 * the fixture rows, so a changed row there shifts figures in several tests.
 */
#include "goods/goodsreports.h"
#include "goods/jhcx.h"
#include "goods/kccx.h"
#include "goods/purchase.h"
#include "goods/stockqueries.h"
#include "goods/xfcx.h"
#include "platform/dayrange.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/quantity.h"
#include "support/fits.h"
#include "support/fixtures.h"

#include <QFile>
#include <QFileDialog>
#include <QSignalSpy>
#include <QTest>

using namespace velmo;
using namespace velmo::test;
using namespace velmo::goods;

namespace {

// Shared data for the tests below. A1 and B2 are stock-tracked and S1 is not, although S1's name
// also contains 毛巾, so a list that ignores 是否计库存 shows one row too many.
class GoodsQueryTest : public DbTest {
protected:
    // The base SetUp runs first because the inserts need its connection. A1 starts at 0 and
    // reaches its stock through the four moveOn calls: 10 - 3 + 4 + 1 = 12. B2 has its 2.5 in
    // stock and 1.25 sold written straight into the goods row, with no movement behind them.
    void SetUp() override {
        DbTest::SetUp();
        insertRow(conn(), "商品信息", {{"商品编号", "A1"}, {"商品名称", "毛巾"}, {"商品类别", "用品"}, {"单位", "条"},
                                     {"是否计库存", 1}, {"数量", 0.0}});
        insertRow(conn(), "商品信息", {{"商品编号", "B2"}, {"商品名称", "饮料"}, {"商品类别", "饮品"}, {"单位", "瓶"},
                                     {"是否计库存", 1}, {"数量", 2.5}, {"销售总数", 1.25}});
        insertRow(conn(), "商品信息", {{"商品编号", "S1"}, {"商品名称", "按摩毛巾"}, {"是否计库存", 0}});
        // Buy 10 and return 3 of A1 on the 1st, buy 1 on the 20th.
        moveOn("2026-12-01", StockKind::Purchase, "10");
        moveOn("2026-12-01", StockKind::SupplierReturn, "3");
        moveOn("2026-11-30", StockKind::Purchase, "4");
        moveOn("2026-12-20", StockKind::Purchase, "1");
        // A movement of the non-tracked service.
        insertRow(conn(), "商品进退单", {{"日期", "2026-12-20"}, {"状态说明", "商品销售"}, {"商品编号", "S1"}, {"数量", -1.0}});
        // The three sales sit on the edges of the days: two hours before the end of the 20th,
        // exactly at midnight of the 21st, and in the last second of the 19th. Their amounts are
        // in cents and add up to 1750, printed as 17.50.
        sale("2026-12-20 22:00:00", "B2", "饮料", 1.5, 450);
        sale("2026-12-21 00:00:00", "B2", "饮料", 1, 300);
        sale("2026-12-19 23:59:59", "A1", "毛巾", 2, 1000);
    }
    // Books one movement as if it were the given day: the clock is moved there before the basket
    // is filled and confirmed, and is put back to the 20th at the end. Tests that open a window on
    // "today" depend on that last step. The unit price is 2.50.
    void moveOn(const char* day, StockKind k, const char* qty) {
        fixNow(QString::fromUtf8(day) + " 09:00:00");
        StockBasket b(conn());
        ASSERT_TRUE(b.add(k, "A1", "毛巾", "条", Money::fromCents(250), QString::fromUtf8(qty)));
        b.confirm(k, "超级用户", Clock::today());
        fixNow("2026-12-20 10:00:00");
    }
    // Writes the sale row directly, so neither the stock nor 销售总数 of the goods follows; the stock
    // figures expected elsewhere count on that.
    void sale(const char* at, const char* code, const char* name, double qty, qint64 cents) {
        insertRow(conn(), "会员消费", {{"消费日期", at}, {"会员卡号", "001"}, {"商品编号", code}, {"商品名称", name},
                                     {"单位", "个"}, {"数量", qty}, {"折扣率", 1.0}, {"总金额", cents}});
    }
};

TEST_F(GoodsQueryTest, StockWindowListsTrackedGoodsAndItsHistoryFollowsTheDates) {
    useProgramFont();
    TkccxForm form(*session);
    form.prepare();
    ASSERT_EQ(form.ADODS_kccx.recordCount(), 2);   // S1 is not stock-tracked
    form.Edit1->setText("饮");
    form.BitBtn1Click();
    ASSERT_EQ(form.ADODS_kccx.recordCount(), 1);
    // Among the tracked goods, 用 occurs only in A1's row and 饮 only in B2's, so each condition
    // alone could find a row but no row meets both.
    form.Edit1->setText("用");
    form.Edit2->setText("饮");
    form.BitBtn1Click();
    EXPECT_EQ(form.ADODS_kccx.recordCount(), 0);   // both conditions together
    form.Edit1->clear();
    // No goods row contains a percent sign. Zero rows shows that the text is matched literally;
    // taken as a LIKE wildcard it would list both goods.
    form.Edit2->setText("%");
    form.BitBtn1Click();
    EXPECT_EQ(form.ADODS_kccx.recordCount(), 0);
    form.Edit2->clear();
    form.BitBtn1Click();
    ASSERT_EQ(form.ADODS_kccx.recordCount(), 2);
    EXPECT_EQ(form.ADODS_kccx.index(0, form.ADODS_kccx.fieldIndex("库存量")).data().toString(), "12");

    // History of A1 opened on the 20th: from the 1st, so the 30th of November is out.
    TkcxxqkForm& h = *form.kcxxqkForm;
    // The three rows are the purchase of 10, the return of 3 and the purchase of 1. The 4 bought
    // on 30 November count in the stock of 12 passed in, but not in this period.
    h.prepare("A1", "毛巾", "条", "12");
    EXPECT_EQ(h.DateTimePicker1->date(), QDate(2026, 12, 1));
    EXPECT_EQ(h.ADOQ_kcmx.recordCount(), 3);
    h.DateTimePicker1->setDate(QDate(2026, 12, 1));
    h.DateTimePicker2->setDate(QDate(2026, 12, 1));
    h.BitBtn1Click();
    ASSERT_EQ(h.ADOQ_kcmx.recordCount(), 2);
    EXPECT_EQ(h.ADOQ_kcmx.text(0, "状态说明"), "采购进货");
    // The window is shown and its events processed before the grid is measured, since column
    // widths and the visible area are settled only by the layout.
    h.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(columnsInView(*h.DBGrid1));   // 操作员 too, without scrolling sideways
    EXPECT_EQ(cutGridCells(*h.DBGrid1).join('|').toStdString(), "");
    if (const QString dir = qEnvironmentVariable("VELMO_SCREENSHOTS"); !dir.isEmpty()) h.grab().save(dir + "/kcxxqk.png");
    h.hide();

    // The stock report adds up the filtered list only.
    form.Edit1->setText("饮");
    form.BitBtn1Click();
    // 2.5 and 1.25 are B2's stock and sold quantity. 14.5 would be 12 + 2.5, the total with the
    // filtered-out A1 still in it.
    const auto pages = TkccxreportForm::build(form.ADODS_kccx, "记录数：1").layout();
    EXPECT_TRUE(pages[0].hasText("库存查询报表"));
    EXPECT_TRUE(pages[0].hasText("记录数：1"));
    EXPECT_TRUE(pages[0].hasText("2.5"));
    EXPECT_TRUE(pages[0].hasText("1.25"));
    EXPECT_FALSE(pages[0].hasText("14.5"));
}

TEST_F(GoodsQueryTest, PurchaseWindowNetsReturnsAndSearchesBothTabs) {
    TjhcxForm form(*session);
    form.prepare();
    EXPECT_EQ(form.detail.recordCount(), 1);   // today only
    form.DateTimePicker1->setDate(QDate(2026, 12, 1));
    form.DateTimePicker2->setDate(QDate(2026, 12, 1));
    form.BitBtn1Click();
    ASSERT_EQ(form.detail.recordCount(), 2);
    ASSERT_EQ(form.summary.recordCount(), 1);
    // The return counts against the purchase: 10 - 3 = 7, and 7 at 2.50 makes 17.50. The detail
    // tab keeps the two movements as separate rows while the summary folds them into one.
    EXPECT_EQ(Quantity::fromStored(form.summary.value(0, "进货数量")), Quantity::whole(7));
    EXPECT_EQ(form.summary.index(0, form.summary.fieldIndex("总金额")).data().toString(), "17.50");
    // The boxes change; the report states the period its rows came from.
    form.DateTimePicker2->setDate(QDate(2026, 12, 31));
    const auto pages = form.report().layout();
    EXPECT_TRUE(pages[0].hasText("商品采购明细报表"));
    EXPECT_TRUE(pages[0].hasText("查询日期：2026-12-01 至 2026-12-01"));
    EXPECT_TRUE(pages[0].hasText("记录数：2"));
    // report() follows the current tab, so the same call now yields the summary report. That one
    // has a totals line and does not print the record count.
    form.PageControl1->setCurrentIndex(1);
    const auto sum = form.report().layout();
    EXPECT_TRUE(sum[0].hasText("商品采购汇总"));
    EXPECT_TRUE(sum[0].hasText("合计栏："));
    EXPECT_TRUE(sum[0].hasText("7"));
    EXPECT_FALSE(sum[0].hasText("记录数：1"));
    // A search keeps, in both tabs, the rows whose number or name contains it.
    form.DateTimePicker1->setDate(QDate(2026, 11, 1));
    // The end date is still 31 December from the step above, so the period spans all four A1
    // movements. The later search for B finds nothing because neither A1 nor 毛巾 contains it and B2
    // was only sold.
    form.Edit1->setText("巾");
    form.BitBtn1Click();
    EXPECT_EQ(form.detail.recordCount(), 4);
    EXPECT_EQ(form.summary.recordCount(), 1);
    form.Edit1->setText("B");
    form.BitBtn1Click();
    EXPECT_EQ(form.detail.recordCount(), 0);
    EXPECT_EQ(form.summary.recordCount(), 0);
}

TEST_F(GoodsQueryTest, SalesWindowCountsEachEndDayOnceAndExportsWhatItShows) {
    TxfcxForm form(*session);
    form.prepare();
    ASSERT_EQ(form.detail.recordCount(), 1);   // 22:00 on the last day is in, midnight after is not
    EXPECT_EQ(form.detail.text(0, "消费日期"), "2026-12-20 22:00:00");
    form.DateTimePicker1->setDate(QDate(2026, 12, 19));
    form.DateTimePicker2->setDate(QDate(2026, 12, 21));
    form.BitBtn1Click();
    EXPECT_EQ(form.detail.recordCount(), 3);
    ASSERT_EQ(form.summary.recordCount(), 2);
    // Row 1 is B2, after A1 in code order: 1.5 on the 20th plus 1 at midnight of the 21st gives
    // 2.5. That midnight sale belongs to the 21st, which is why it was missing while the period
    // ended on the 20th.
    EXPECT_EQ(Quantity::fromStored(form.summary.value(1, "销售数量")), Quantity::parse("2.5"));
    const auto pages = form.report().layout();
    EXPECT_TRUE(pages[0].hasText("商品销售明细"));
    EXPECT_TRUE(pages[0].hasText("查询日期：2026-12-19 至 2026-12-21"));
    EXPECT_TRUE(pages[0].hasText("17.50"));
    EXPECT_TRUE(pages[0].hasText("折扣"));

    const QString path = home->file("sales.csv");
    // The handler has to be registered before the export is clicked, as the file dialog opens and
    // is answered inside that call.
    modal->on("CsvFileDialog", [&](QDialog& d) {
        static_cast<QFileDialog&>(d).selectFile(path);
        return int(QDialog::Accepted);
    });
    form.SpeedButton2Click();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << msgs->lastText().toStdString();
    const QByteArray bytes = f.readAll();
    // The three bytes are the UTF-8 byte order mark, by which spreadsheet programs recognise the
    // encoding of the Chinese text. The four line ends counted below are the three sales and one
    // line besides.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QString csv = QString::fromUtf8(bytes);
    EXPECT_TRUE(csv.contains("饮料"));
    EXPECT_EQ(csv.count('\n'), 4);
}

TEST_F(GoodsQueryTest, SalesSummaryKeepsEachNameAndUnitOfACodeApartInKeyOrder) {
    sale("2026-12-20 08:00:00", "B2", "果汁", 3, 900);   // B2 sold under an earlier name
    // This row differs from the other 饮料 sale in its unit and has a date without a time, so it
    // also checks that a bare date falls inside its own day.
    insertRow(conn(), "会员消费", {{"消费日期", "2026-12-19"}, {"商品编号", "B2"}, {"商品名称", "饮料"}, {"单位", "箱"},
                                 {"数量", 1.0}, {"总金额", 2400}});
    struct Row {
        const char *code, *name, *unit, *qty;
        qint64 cents;
    };
    const Row want[] = {{"A1", "毛巾", "个", "2", 1000},
                        {"B2", "果汁", "个", "3", 900},
                        {"B2", "饮料", "个", "1.5", 450},
                        {"B2", "饮料", "箱", "1", 2400}};
    // Both forms of the summary, and the window's pick for a short and a long
    // period, give the same rows.
    const DayRange days(QDate(2026, 12, 19), QDate(2026, 12, 20));
    // Runs both statements over the same two days, the 19th and 20th, and compares them row by
    // row. The order matters as much as the values: code, then name, then unit. The B2 sale at
    // midnight of the 21st stays out, which keeps 饮料 in 个 at 1.5.
    for (const QString* sql : {&sql::kSalesSummary, &sql::kSalesSummaryByDate}) {
        SCOPED_TRACE(sql == &sql::kSalesSummary ? "walk" : "by date");
        db::Dataset s(conn(), *sql);
        days.bind(s);
        s.open();
        ASSERT_EQ(s.recordCount(), 4);
        for (int r = 0; r < 4; ++r) {
            SCOPED_TRACE(r);
            EXPECT_EQ(s.text(r, "商品编号"), want[r].code);
            EXPECT_EQ(s.text(r, "商品名称"), QString::fromUtf8(want[r].name));
            EXPECT_EQ(s.text(r, "单位"), QString::fromUtf8(want[r].unit));
            EXPECT_EQ(Quantity::fromStored(s.value(r, "销售数量")), Quantity::parse(want[r].qty));
            EXPECT_EQ(s.integer(r, "总金额"), want[r].cents);
        }
    }
    TxfcxForm form(*session);
    form.prepare();
    // Pins the point where the window changes statements: 20 November to 20 December is 11 + 20 =
    // 31 days and uses the by-date form, one day more uses the other. No sale is older than the
    // 19th, so both periods give the same four rows.
    const struct {
        QDate first;
        const QString& sql;
    } periods[] = {{QDate(2026, 11, 20), sql::kSalesSummaryByDate}, {QDate(2026, 11, 19), sql::kSalesSummary}};
    for (const auto& p : periods) {   // 31 and 32 days up to the 20th
        SCOPED_TRACE(p.first.toString().toStdString());
        form.DateTimePicker1->setDate(p.first);
        form.DateTimePicker2->setDate(QDate(2026, 12, 20));
        form.BitBtn1Click();
        ASSERT_EQ(form.summary.recordCount(), 4);
        EXPECT_EQ(form.summary.text(3, "单位"), "箱");
        EXPECT_EQ(form.summary.sql(), p.sql);
    }
}

// The long lists stay fast only while each statement is answered from its
// covering index alone, without a sort: a renamed index or a reworded
// statement falls back to table reads and a sort without any test failing
// on a small file.
TEST_F(GoodsQueryTest, LongListsReadOnlyTheirCoveringIndexUnsorted) {
    if (conn().isServer()) GTEST_SKIP() << "reads the embedded engine's query plans";
    struct Case {
        const QString& sql;
        const char* index;
    } cases[] = {{sql::kMovements, "ix商品进退单_历史"}, {sql::kSalesSummary, "ix会员消费_商品"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // "explain query plan" makes SQLite describe how it would run the statement instead of
        // running it, so the few fixture rows do not affect what is checked. Only a statement with
        // the :spbh placeholder gets a goods number bound.
        db::Query q(conn(), "explain query plan " + c.sql);
        q.bind("rq1", "2026-01-01").bind("rq2", "2027-01-01");
        if (c.sql.contains(":spbh")) q.bind("spbh", "A1");
        QStringList plan;
        while (q.next()) plan << q.text("detail");
        const QString text = plan.join(" | ");
        EXPECT_TRUE(text.contains(QStringLiteral("USING COVERING INDEX ") + QString::fromUtf8(c.index)))
            << text.toStdString();
        // SQLite reports a sort or grouping it cannot take from index order as a TEMP B-TREE step,
        // so its absence shows that the index already delivers the rows in order.
        EXPECT_FALSE(text.contains("TEMP B-TREE")) << text.toStdString();
    }
}

// Enter in a search box runs the window's 查询 once, as its button does.
TEST_F(GoodsQueryTest, EnterInASearchBoxQueriesOnce) {
    // The name is plain ASCII so that QTest::keyClicks can type it like a keyboard.
    insertRow(conn(), "商品信息", {{"商品编号", "C3"}, {"商品名称", "Cola"}, {"是否计库存", 1}, {"数量", 1.0}});
    TkccxForm stock(*session);
    // The handler runs while run() is inside the modal dialog. It does its checks on the open
    // window and returns Rejected to end it.
    modal->on("kccxForm", [&](QDialog& d) {
        d.activateWindow();
        EXPECT_EQ(d.focusWidget(), stock.Edit1);   // opens in its first box, not on 查看明细
        stock.Edit2->setFocus();
        QTest::keyClicks(stock.Edit2, "Cola");
        QTest::keyClick(stock.Edit2, Qt::Key_Return);
        EXPECT_EQ(stock.ADODS_kccx.recordCount(), 1);
        EXPECT_EQ(stock.ADODS_kccx.text(0, "商品编号"), "C3");
        return int(QDialog::Rejected);
    });
    stock.run();

    TjhcxForm purchases(*session);
    modal->on("jhcxForm", [&](QDialog& d) {
        d.activateWindow();
        EXPECT_EQ(purchases.detail.recordCount(), 1);   // today's
        purchases.DateTimePicker1->setDate(QDate(2026, 12, 1));
        // The spy is created after the date change, so it counts only what the typing and Enter
        // cause. A count of 2 would mean that Enter both ran the query itself and pressed a button
        // that runs it again.
        QSignalSpy fetches(&purchases.detail, &db::Dataset::reopened);
        purchases.Edit1->setFocus();
        QTest::keyClicks(purchases.Edit1, "A1");
        QTest::keyClick(purchases.Edit1, Qt::Key_Return);
        EXPECT_EQ(fetches.count(), 1);
        EXPECT_EQ(purchases.detail.recordCount(), 3);   // the 1st's two and today's
        EXPECT_EQ(purchases.summary.recordCount(), 1);
        return int(QDialog::Rejected);
    });
    purchases.run();
}

} // namespace
