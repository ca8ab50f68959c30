/*
 * Checks the page layout engine by building documents in memory, laying them out and comparing the
 * resulting texts, rectangles and lines in millimetres. Most expected positions are sums of
 * margins, band heights and row heights, so a change to any default size shifts many of them. The
 * list tests share one ready-made report from the support header, while the others build their own
 * documents to isolate a single rule, such as roll paper, wrapping or oversized bands. Positions
 * on a page include the margins; those given to a band count from the band's own corner.
 */
#include "platform/report/document.h"
#include "report_support.h"

#include <gtest/gtest.h>

using namespace velmo::report;
using velmo::test::listReport;

namespace {

// The row numbers (first column) found on a page, in order.
std::vector<int> rowNumbers(const PreparedPage& page) {
    std::vector<int> out;
    for (const PageText& t : page.texts()) {
        // The flag matters because toInt returns 0 for text that is no integer, such as a name or
        // 20.00. The width test then keeps only cells of the 20 mm first column, so a whole number
        // elsewhere is not taken for a row number.
        bool ok = false;
        const int n = t.text.toInt(&ok);
        if (ok && t.rect.width() == 20) out.push_back(n);
    }
    return out;
}

// Finds the lowest edge of the member name cells, which share the prefix 会员 with the column
// heading and the title; those two are therefore left out by name. A page without rows gives 0.
double bottomOfRows(const PreparedPage& page) {
    double b = 0;
    for (const PageText& t : page.texts())
        if (t.text.startsWith(QStringLiteral("会员")) && t.text != QStringLiteral("会员姓名") &&
            t.text != QStringLiteral("会员情况统计表"))
            b = std::max(b, t.rect.bottom());
    return b;
}

} // namespace

TEST(ReportEngine, PaginatesWithHeaderOnEveryPageAndSummaryOnTheLast) {
    const PreparedPages pages = listReport(120).layout();
    ASSERT_EQ(pages.size(), 3u);

    // 40 rows on the first page (under the title), 44 on the next, the rest last.
    const std::vector<int> counts{40, 44, 36};
    // Carries on across the pages, so a row lost, repeated or out of order at a page break shows
    // up; after row 120 it must stand at 121.
    int expectNext = 1;
    for (size_t p = 0; p < pages.size(); ++p) {
        const PreparedPage& page = pages[p];
        SCOPED_TRACE(p + 1);
        EXPECT_EQ(page.number(), int(p) + 1);
        EXPECT_EQ(page.size(), QSizeF(210, 297));
        EXPECT_EQ(page.hasText(QStringLiteral("会员情况统计表")), p == 0);

        // The column header heads every page: below the title on the first,
        // at the top margin on the others, and before any row.
        const QRectF header = page.rectOf(QStringLiteral("会员姓名"));
        ASSERT_FALSE(header.isNull());
        EXPECT_DOUBLE_EQ(header.top(), p == 0 ? 30.0 : 10.0);
        // The 10 mm margin plus the 20 mm number column.
        EXPECT_DOUBLE_EQ(header.left(), 30.0);
        EXPECT_TRUE(page.hasText(QStringLiteral("序号")));
        EXPECT_TRUE(page.hasText(QStringLiteral("卡内余额")));

        const auto rows = rowNumbers(page);
        // Stops the test here on a wrong count, because rows.front() below needs at least one row.
        ASSERT_EQ(int(rows.size()), counts[p]);
        for (int n : rows) EXPECT_EQ(n, expectNext++);
        EXPECT_DOUBLE_EQ(page.rectOf(QString::number(rows.front())).top(), header.bottom());
        // Rows may reach the top of the footer at 281 mm but not pass it. Page 2 ends exactly
        // there (10 + 7 + 44 * 6), hence the small allowance for rounding.
        EXPECT_LE(bottomOfRows(page), 297.0 - 10 - 6 + 1e-9);

        const QString footer = QStringLiteral("第 %1 页 共 3 页").arg(p + 1);
        const QRectF f = page.rectOf(footer);
        ASSERT_FALSE(f.isNull()) << footer.toStdString();
        EXPECT_DOUBLE_EQ(f.top(), 297.0 - 10 - 6);
        EXPECT_EQ(page.hasText(QStringLiteral("记录数：120")), p == 2);
    }
    EXPECT_EQ(expectNext, 121);

    // The summary follows the last row, with its dashed rule.
    const PreparedPage& last = pages.back();
    const QRectF sum = last.rectOf(QStringLiteral("记录数：120"));
    // The last page has 36 rows ending at 10 + 7 + 216 = 233 mm, so the rule is expected at 234
    // and the summary text at 236.
    EXPECT_DOUBLE_EQ(sum.top(), bottomOfRows(last) + 3);
    bool dashed = false;
    for (const Item& l : last.lines())
        dashed = dashed || (l.lineStyle == LineStyle::Dashed && l.rect.top() == bottomOfRows(last) + 1);
    EXPECT_TRUE(dashed);
}

TEST(ReportEngine, SummaryThatDoesNotFitStartsANewPageUnderTheHeader) {
    // 84 rows fill pages 1 and 2 exactly (the last row ends on the limit and
    // stays); the summary then needs a third page, headed like the others.
    const PreparedPages pages = listReport(84).layout();
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(rowNumbers(pages[1]).size(), 44u);
    EXPECT_TRUE(rowNumbers(pages[2]).empty());
    EXPECT_DOUBLE_EQ(pages[2].rectOf(QStringLiteral("会员姓名")).top(), 10.0);
    // No rows come before the summary here, so it starts right under the header, with the same 3
    // mm gap above its text.
    EXPECT_DOUBLE_EQ(pages[2].rectOf(QStringLiteral("记录数：84")).top(), 10 + 7 + 3);
    EXPECT_TRUE(pages[2].hasText(QStringLiteral("第 3 页 共 3 页")));
    EXPECT_FALSE(pages[1].hasText(QStringLiteral("记录数：84")));

    // Two rows fewer and the 12 mm summary fits exactly under them on page 2.
    EXPECT_EQ(listReport(82).layout().size(), 2u);
}

TEST(ReportEngine, ShortAndEmptyReportsMakeOnePage) {
    // 38 is the most rows that share the first page with the summary: 38 * 6 + 12 = 240 of 244 mm,
    // while 39 rows would need 246.
    for (int rows : {0, 1, 38}) {
        SCOPED_TRACE(rows);
        const PreparedPages pages = listReport(rows).layout();
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_TRUE(pages[0].hasText(QStringLiteral("会员情况统计表")));
        EXPECT_TRUE(pages[0].hasText(QStringLiteral("会员姓名")));
        EXPECT_TRUE(pages[0].hasText(QStringLiteral("记录数：%1").arg(rows)));
        EXPECT_TRUE(pages[0].hasText(QStringLiteral("第 1 页 共 1 页")));
        EXPECT_EQ(int(rowNumbers(pages[0]).size()), rows);
    }
}

TEST(ReportEngine, BoxedCellsAndColumnsLineUp) {
    ReportDocument doc = listReport(2);
    const PreparedPage page = doc.layout().front();
    // Header cells and detail cells share their column edges and are framed.
    int framed = 0;
    for (const Item& it : page.items())
        if (it.kind == Item::Kind::Text && it.framed) ++framed;
    // The title, summary and footer texts are drawn without frames and must not be counted.
    EXPECT_EQ(framed, 3 /*header*/ + 2 * 3 /*rows*/);
    const QRectF h = page.rectOf(QStringLiteral("卡内余额"));
    // 20.00 is the second row's balance and 10.00 the first's, so the checks below follow one
    // column from the heading through both rows.
    const QRectF c = page.rectOf(QStringLiteral("20.00"));
    EXPECT_DOUBLE_EQ(h.left(), c.left());
    EXPECT_DOUBLE_EQ(h.width(), c.width());
    EXPECT_DOUBLE_EQ(h.bottom(), page.rectOf(QStringLiteral("10.00")).top());
    EXPECT_DOUBLE_EQ(c.top(), page.rectOf(QStringLiteral("10.00")).bottom());
    // columnRect measures from the table's left edge, without the page margin: the first two
    // columns take 20 + 60 = 80 mm. The top and height come back as passed in.
    EXPECT_EQ(doc.columnRect(2, 1, 6), QRectF(80, 1, 30, 6));
    EXPECT_DOUBLE_EQ(doc.tableWidth(), 110);
}

TEST(ReportEngine, PaperSizesAndOrientation) {
    struct Case {
        PageSetup setup;
        QSizeF page;
        double contentWidth;
    };
    // The content width is the page width less the side margins: 210 - 20 = 190, 297 - 20 = 277
    // and 58 - 5 - 8 = 45. The slip's unequal margins would expose a layout that counted one side
    // twice.
    const Case cases[] = {
        {PageSetup::a4(), {210, 297}, 190},
        {PageSetup::a4(Orientation::Landscape), {297, 210}, 277},
        {PageSetup::custom(58, 80, QMarginsF(5, 5, 8, 5)), {58, 80}, 45},
    };
    for (const Case& c : cases) {
        ReportDocument doc(c.setup);
        doc.titleBand().setHeight(6).text(QStringLiteral("标题"), {0, 0, 20, 6});
        const PreparedPages pages = doc.layout();
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(pages[0].size(), c.page);
        EXPECT_DOUBLE_EQ(doc.contentWidth(), c.contentWidth);
        EXPECT_EQ(pages[0].rectOf(QStringLiteral("标题")).topLeft(),
                  QPointF(c.setup.margins.left(), c.setup.margins.top()));
    }

    // Landscape pages hold fewer rows: 210 - 20 margins - 7 header = 183 mm.
    ReportDocument wide(PageSetup::a4(Orientation::Landscape));
    wide.setColumns({{QStringLiteral("日期"), 40}});
    for (int i = 0; i < 60; ++i) wide.addRow({QString::number(i)});
    const PreparedPages pages = wide.layout();
    // 183 mm holds 30 whole rows of 6 mm with 3 mm left over, so 60 rows make two full pages. This
    // document has no title or footer to take up space.
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].texts().size(), 1u + 30u);  // header + 30 rows of 6 mm
    EXPECT_EQ(pages[1].texts().size(), 1u + 30u);
}

TEST(ReportEngine, ReceiptOnAFixedSlipAndOnAContinuousRoll) {
    // Puts the whole receipt into the title band: an 8 mm heading, then 5 mm per line. The band
    // height has to be set to match the lines, since the roll length expected below follows from
    // it.
    auto receipt = [](const PageSetup& setup, int lines) {
        ReportDocument doc(setup);
        Band& t = doc.titleBand();
        t.text(QStringLiteral("健身会所"), {0, 0, 45, 8}, Font::pt(12, true), Qt::AlignCenter);
        for (int i = 0; i < lines; ++i)
            t.text(QStringLiteral("第%1行").arg(i + 1), {0, 8 + i * 5.0, 45, 5}, Font::pt(9));
        t.setHeight(8 + lines * 5.0);
        return doc.layout();
    };
    const QMarginsF m(5, 5, 8, 5);
    const PreparedPages slip = receipt(PageSetup::custom(58, 80, m), 10);
    ASSERT_EQ(slip.size(), 1u);
    EXPECT_EQ(slip[0].size(), QSizeF(58, 80));
    EXPECT_EQ(slip[0].rectOf(QStringLiteral("第10行")), QRectF(5, 5 + 8 + 45, 45, 5));

    // A roll keeps its minimum length for a short receipt and grows with a long one.
    EXPECT_EQ(receipt(PageSetup::roll(58, 80, m), 3)[0].size(), QSizeF(58, 80));
    const PreparedPages roll = receipt(PageSetup::roll(58, 80, m), 40);
    ASSERT_EQ(roll.size(), 1u);
    EXPECT_EQ(roll[0].size(), QSizeF(58, 5 + 8 + 200 + 5));
    EXPECT_TRUE(roll[0].hasText(QStringLiteral("第40行")));

    // A roll with table rows and a footer: everything on one page, footer at the end.
    ReportDocument bill(PageSetup::roll(58, 80, m));
    bill.setColumns({{QStringLiteral("商品"), 25}, {QStringLiteral("金额"), 20}},
                    TableStyle{.boxed = false});
    for (int i = 0; i < 30; ++i) bill.addRow({QStringLiteral("饮料"), QStringLiteral("3.00")});
    bill.pageFooterBand().setHeight(6).text(QStringLiteral("谢谢惠顾"), {0, 0, 45, 6});
    const PreparedPages b = bill.layout();
    ASSERT_EQ(b.size(), 1u);
    // Margins, header, 30 rows and footer add up to 203 mm. On a roll the footer follows the last
    // row directly, at 192 mm.
    EXPECT_DOUBLE_EQ(b[0].size().height(), 5 + 7 + 30 * 6 + 6 + 5);
    EXPECT_DOUBLE_EQ(b[0].rectOf(QStringLiteral("谢谢惠顾")).top(), 5 + 7 + 30 * 6);
}

TEST(ReportEngine, WrappedCellsGrowTheirRowAndNothingOverlaps) {
    ReportDocument doc(PageSetup::a4());
    Column note{QStringLiteral("备注"), 30};
    note.wrap = true;
    doc.setColumns({{QStringLiteral("卡号"), 30}, note});
    const QString longNote = QStringLiteral("这是一段很长的备注，需要在单元格里折成好几行才能放下全部内容");
    doc.addRow({QStringLiteral("A001"), QStringLiteral("短")});
    doc.addRow({QStringLiteral("A002"), longNote});
    doc.addRow({QStringLiteral("A003"), QString()});
    const PreparedPage page = doc.layout().front();

    const QRectF r1 = page.rectOf(QStringLiteral("A001"));
    const QRectF r2 = page.rectOf(QStringLiteral("A002"));
    const QRectF r3 = page.rectOf(QStringLiteral("A003"));
    EXPECT_DOUBLE_EQ(r1.height(), 6);
    EXPECT_GT(r2.height(), 12);  // at least three lines of 10 pt
    EXPECT_DOUBLE_EQ(r2.top(), r1.bottom());
    EXPECT_DOUBLE_EQ(r3.top(), r2.bottom());
    // The text rectangle covers the full height of the grown row, not just the lines it fills.
    EXPECT_EQ(page.rectOf(longNote).height(), r2.height());
    // The text is measured at 28 mm, 2 mm narrower than its 30 mm column; measuring at the full
    // width could miss a line.
    EXPECT_GE(r2.height(), wrappedTextHeight(longNote, doc.tableStyle().font, 28));
}

TEST(ReportEngine, ABandTallerThanThePageIsPlacedOnceAndLayoutEnds) {
    ReportDocument doc(PageSetup::custom(58, 80, QMarginsF(5, 5, 5, 5)));
    doc.setColumns({{QStringLiteral("项目"), 48}});
    // A page has 80 - 10 - 7 = 63 mm below the header, so this band fits on no page. A layout that
    // kept turning pages until it fitted would never end; instead the band gets one page and the
    // next row starts another.
    Band huge(200);
    huge.text(QStringLiteral("超长"), {0, 0, 48, 200});
    doc.addRow({QStringLiteral("前")});
    doc.addDetail(huge);
    doc.addRow({QStringLiteral("后")});
    const PreparedPages pages = doc.layout();
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_TRUE(pages[0].hasText(QStringLiteral("前")));
    EXPECT_TRUE(pages[1].hasText(QStringLiteral("超长")));
    EXPECT_TRUE(pages[2].hasText(QStringLiteral("后")));
    for (const auto& p : pages) EXPECT_TRUE(p.hasText(QStringLiteral("项目")));
}

TEST(ReportEngine, PageFieldsAreFilledOnlyWhereAsked) {
    ReportDocument doc(PageSetup::a4());
    doc.pageHeaderBand().setHeight(6).pageText(QStringLiteral("%1/%2"), {0, 0, 30, 6});
    doc.setColumns({{QStringLiteral("内容"), 50}});
    // The marker in the row text must survive as it stands. If page numbers were filled into every
    // text, the second page would show 折扣2.
    for (int i = 0; i < 50; ++i) doc.addRow({QStringLiteral("折扣%1")});  // data as typed
    const PreparedPages pages = doc.layout();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(pages[0].hasText(QStringLiteral("1/2")));
    EXPECT_TRUE(pages[1].hasText(QStringLiteral("2/2")));
    EXPECT_TRUE(pages[1].hasText(QStringLiteral("折扣%1")));
    EXPECT_FALSE(pages[1].hasText(QStringLiteral("折扣2")));
    // The page header sits above the column header on every page.
    EXPECT_DOUBLE_EQ(pages[1].rectOf(QStringLiteral("内容")).top(), 16);
}

TEST(ReportEngine, FreeDetailBandsMixWithRowsInOrder) {
    ReportDocument doc(PageSetup::a4());
    doc.setColumns({{QStringLiteral("名称"), 40}});
    doc.addRow({QStringLiteral("甲")});
    Band group(8);
    group.text(QStringLiteral("小计"), {0, 1, 40, 6}).hline(7.5, 0, 40, LineStyle::Dotted, 0.3);
    // The group band starts at 10 + 7 + 6 = 23 mm, below the margin, the header and the first row.
    // Its text lies 1 mm down at 24, its rule at 30.5, and the next row starts at 31, after the
    // band's full 8 mm.
    doc.addDetail(group);
    doc.addRow({QStringLiteral("乙")});
    const PreparedPage page = doc.layout().front();
    EXPECT_EQ(page.textList(), (QStringList{"名称", "甲", "小计", "乙"}));
    EXPECT_DOUBLE_EQ(page.rectOf(QStringLiteral("小计")).top(), 10 + 7 + 6 + 1);
    EXPECT_DOUBLE_EQ(page.rectOf(QStringLiteral("乙")).top(), 10 + 7 + 6 + 8);
    // Cell frames are not listed as lines, so the group's own rule is the only one. It is flat,
    // with the same height at both ends, and runs from 10 to 50 mm across.
    ASSERT_EQ(page.lines().size(), 1u);
    EXPECT_EQ(page.lines()[0].rect, QRectF(QPointF(10, 10 + 7 + 6 + 7.5), QPointF(50, 10 + 7 + 6 + 7.5)));
}

TEST(ReportEngine, ThousandsOfRowsLayOutCompletely) {
    const PreparedPages pages = listReport(5000).layout();
    // 40 on page 1, then 44 a page: 4960 / 44 = 112.7 -> 113 more pages.
    ASSERT_EQ(pages.size(), 114u);
    EXPECT_TRUE(pages.back().hasText(QStringLiteral("5000")));
    EXPECT_TRUE(pages.back().hasText(QStringLiteral("第 114 页 共 114 页")));
}

TEST(ReportEngine, StandardTitleAndColumnsSpreadAcrossThePage) {
    ReportDocument doc(PageSetup::a4());
    doc.setStandardTitle(QStringLiteral("会员充值统计"), QStringLiteral("统计日期：2026-12-01 至 2026-12-20"),
                         QStringLiteral("打印时间：2026-12-20 10:00:00"));
    // The numbers are shares of the 190 mm content width, not millimetres: 2 + 1 + 2 makes five
    // parts of 38 mm, so the columns get 76, 38 and 76. The amount column therefore starts at 10 +
    // 76 = 86 mm.
    doc.setColumns(spreadColumns({{QStringLiteral("充值日期"), 2}, {QStringLiteral("充值金额"), 1},
                                  {QStringLiteral("备注"), 2}},
                                 doc.contentWidth()));
    doc.addRows({{QStringLiteral("2026-12-01"), QStringLiteral("100.00"), QString()}});
    const PreparedPage page = doc.layout().front();
    EXPECT_EQ(page.rectOf(QStringLiteral("会员充值统计")), QRectF(10, 10, 190, 11));
    const QRectF left = page.rectOf(QStringLiteral("统计日期：2026-12-01 至 2026-12-20"));
    const QRectF right = page.rectOf(QStringLiteral("打印时间：2026-12-20 10:00:00"));
    EXPECT_EQ(left.top(), right.top());
    EXPECT_DOUBLE_EQ(doc.tableWidth(), 190);
    EXPECT_DOUBLE_EQ(doc.columns()[0].width, 76);
    EXPECT_DOUBLE_EQ(doc.columns()[1].width, 38);
    EXPECT_DOUBLE_EQ(page.rectOf(QStringLiteral("充值日期")).top(), 30);  // under the 20 mm title
    EXPECT_DOUBLE_EQ(page.rectOf(QStringLiteral("100.00")).left(), 86);

    // Without the two side texts the title band shrinks from 20 to 14 mm, and no empty text items
    // are left on the page.
    ReportDocument bare(PageSetup::a4());
    bare.setStandardTitle(QStringLiteral("商品信息列表"));
    EXPECT_EQ(bare.layout().front().textList(), QStringList{QStringLiteral("商品信息列表")});
    EXPECT_DOUBLE_EQ(bare.titleBand().height(), 14);
}
