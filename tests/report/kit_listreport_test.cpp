// The list-report builder and the chart helper on a small fixture.
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/report/chart.h"
#include "platform/report/listreport.h"
#include "platform/report/render.h"
#include "report/report_support.h"

#include <QChart>
#include <QChartView>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QValueAxis>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <numeric>

using namespace velmo;
using namespace velmo::report;

namespace {

// Checks the tabular report builder and the chart helper, starting from a three-row table in a
// temporary database. SetUp fills the table and opens a Dataset on it; spec() gives a matching
// column layout that a test uses as it is or alters, and laying out the built report yields pages
// whose texts and rectangles are compared. One chart test draws from the same dataset to an image
// and PDFs. The BarChart tests build ChartData by hand, need no database, and read the axis or
// measure the items of a shown view.
class ListReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        c = db::Connection::open(dir.filePath("t.db"), "pw", db::Connection::Mode::Create);
        c->execScript("create table [会员充值] ([编号] integer, [会员姓名] text, [次数] integer,"
                      " [数量] real, [金额] integer);");
        // Amounts are whole cents. The rows cover a negative and a four-figure amount, and add up
        // to 14, 3.75 and 111846 cents, the 1118.46 expected in the summary.
        const struct { const char* name; int times; double qty; qint64 cents; } rows[] = {
            {"张三", 3, 1.5, 12345}, {"李四", 1, 0.25, -500}, {"王五", 10, 2, 100001}};
        int id = 0;
        for (auto r : rows)
            db::Query::run(*c, "insert into [会员充值] values(:id,:n,:t,:q,:m)",
                           {{"id", ++id}, {"n", QString::fromUtf8(r.name)}, {"t", r.times}, {"q", r.qty},
                            {"m", r.cents}});
        list = std::make_unique<db::Dataset>(*c, "select * from [会员充值] order by [编号]");
        // Marks the integer column as money before the rows are read, so 12345 prints as 123.45
        // and not as a bare integer.
        list->setFieldKind("金额", db::FieldKind::Money);
        list->open();
    }
    ListReport spec() const {
        ListReport r;
        r.title = QStringLiteral("会员充值统计表");
        r.left = QStringLiteral("统计日期：2026-04-01 至 2026-04-30");
        r.right = QStringLiteral("打印时间：2026-12-20 10:00:00");
        // Each entry is field, heading, width and an optional sum. An empty heading falls back to
        // the field name, so 次数 is headed 次数 while 金额 is headed 充值金额.
        r.columns = {{"会员姓名", "姓名", 40},
                     {"次数", {}, 20, ListColumn::Sum},
                     {"数量", {}, 20, ListColumn::Sum},
                     {"金额", "充值金额", 30, ListColumn::Sum}};
        return r;
    }
    // Members are destroyed in reverse order: the dataset goes before the connection it was built
    // on, and the connection before the directory holding its file.
    QTemporaryDir dir;
    std::unique_ptr<db::Connection> c;
    std::unique_ptr<db::Dataset> list;
};

TEST_F(ListReportTest, LaysOutTitleColumnsRowsAndSummary) {
    const PreparedPages pages = buildListReport(*list, spec()).layout();
    ASSERT_EQ(pages.size(), 1u);
    const QStringList expected{
        "会员充值统计表", "统计日期：2026-04-01 至 2026-04-30", "打印时间：2026-12-20 10:00:00",
        "姓名", "次数", "数量", "充值金额",
        "张三", "3", "1.5", "123.45",
        "李四", "1", "0.25", "-5.00",
        "王五", "10", "2", "1000.01",
        "记录数：3", "14", "3.75", "1118.46",
        "第 1 页 共 1 页"};
    // Compares the order as well as the wording: title, left and right lines, headings, rows,
    // summary, page number.
    EXPECT_EQ(pages[0].textList(), expected);
    // Money and sums right-aligned under their columns; the table fills the width.
    const QRectF header = pages[0].rectOf("充值金额");
    const QRectF sum = pages[0].rectOf("1118.46");
    // The widths in spec() add up to only 110, so an edge at 200 shows that they are stretched in
    // proportion to the page and not used as given.
    EXPECT_NEAR(header.right(), 200.0, 0.01);
    EXPECT_LE(sum.right(), header.right());
    EXPECT_GE(sum.left(), header.left());
    for (const Item& i : pages[0].items())
        if (i.text == "123.45") {
            EXPECT_TRUE(i.align & Qt::AlignRight);
        }
}

TEST_F(ListReportTest, FollowsTheFilterAndPutsSumsOnTheirOwnLineWhenCrowded) {
    list->setContainsFilter({"会员姓名"}, "张");
    ListReport r = spec();
    // The summed column now comes first, right where the record count is printed, so both cannot
    // share one line.
    r.columns = {{"金额", {}, 30, ListColumn::Sum}, {"会员姓名", {}, 40}};
    r.totalsLabel = QStringLiteral("合计：");
    r.pageNumbers = false;
    const PreparedPages pages = buildListReport(*list, r).layout();
    const QStringList texts = pages[0].textList();
    // Skips five texts: title, left line, right line and two headings. With page numbers off, the
    // sum is the last text on the page.
    EXPECT_EQ(texts.mid(5), (QStringList{"123.45", "张三", "记录数：1", "合计：", "123.45"}));
    // The count and the sum under the first column do not overlap.
    const auto all = pages[0].texts();
    // The page ends with count, totals label, sum, so the count is third from the end.
    const PageText count = all[all.size() - 3];
    const PageText total = all.back();
    EXPECT_GE(total.rect.top(), count.rect.bottom() - 0.01);
}

TEST_F(ListReportTest, ManyRowsRunOverPagesWithOneSummary) {
    // Ids from 100 up cannot clash with 1 to 3. The 120 rows of 100 cents add 12000 to 111846,
    // giving 1238.46 over 123 records.
    for (int i = 0; i < 120; ++i)
        db::Query::run(*c, "insert into [会员充值] values(:id,'x',1,1,100)", {{"id", 100 + i}});
    // The dataset was opened in SetUp, before these inserts, so it has to read the table again.
    list->reopen();
    const PreparedPages pages = buildListReport(*list, spec()).layout();
    ASSERT_GE(pages.size(), 3u);
    int counts = 0;
    for (const PreparedPage& p : pages) {
        EXPECT_TRUE(p.hasText("充值金额")) << p.number();  // header on every page
        counts += p.hasText("记录数：123") ? 1 : 0;
    }
    EXPECT_EQ(counts, 1);
    EXPECT_TRUE(pages.back().hasText("1238.46"));
    // arg() replaces every %1, so the page count fills both places.
    EXPECT_TRUE(pages.back().hasText(QStringLiteral("第 %1 页 共 %1 页").arg(pages.size())));
}

TEST_F(ListReportTest, ChartFromRowsInYuanRendersToPdf) {
    ChartData bars = chartFromRows(*list, "会员姓名", "金额", ChartKind::Bar);
    EXPECT_TRUE(bars.money);
    ASSERT_EQ(bars.points.size(), 3u);
    EXPECT_EQ(bars.points[2].label, "王五");
    // Points keep the raw cents; only valueText turns them into yuan.
    EXPECT_EQ(bars.points[2].value, 100001);
    EXPECT_EQ(bars.valueText(100001), "1000.01");
    // 次数 is not a money field, so 10 stays "10" and does not become "0.10".
    EXPECT_EQ(chartFromRows(*list, "会员姓名", "次数", ChartKind::Pie).valueText(10), "10");
    bars.title = QStringLiteral("充值统计图");
    bars.valueAxisTitle = QStringLiteral("金额（元）");

    // The size is in millimetres and the last argument is pixels per millimetre: 180 x 4 by 100 x
    // 4 gives 720 x 400.
    const QImage img = renderChart(bars, {180, 100}, 4);
    ASSERT_EQ(img.size(), QSize(720, 400));
    // Something is drawn: not all white.
    int dark = 0;
    for (int y = 0; y < img.height(); y += 4)
        for (int x = 0; x < img.width(); x += 4) dark += qGray(img.pixel(x, y)) < 128;
    EXPECT_GT(dark, 50);

    ChartData pie = chartFromRows(*list, "会员姓名", "金额", ChartKind::Pie);
    pie.title = QStringLiteral("充值构成");
    for (const ChartData& d : {bars, pie}) {
        const ReportDocument doc = chartReport(d, d.title, "统计日期：2026-04-01 至 2026-04-30");
        const PreparedPages pages = doc.layout();
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_TRUE(pages[0].hasText(d.title));
        bool image = false;
        // The |= applies last, so an item counts only if it is an image and its picture is not
        // null.
        for (const Item& i : pages[0].items()) image |= i.kind == Item::Kind::Image && !i.image.isNull();
        EXPECT_TRUE(image);
        const QString pdf = dir.filePath(d.title + ".pdf");
        QString why;
        ASSERT_TRUE(exportPdf(pages, pdf, d.title, &why)) << why.toStdString();
        EXPECT_GT(QFile(pdf).size(), 20000) << "the chart picture is in the file";
        const auto sizes = test::pdfPageSizes(pdf);
        ASSERT_EQ(sizes.size(), 1u);
        EXPECT_GT(sizes[0].width(), sizes[0].height());  // landscape
    }

    // The same chart in a window.
    std::unique_ptr<QChartView> view(makeChartView(pie));
    EXPECT_EQ(view->chart()->series().size(), 1);
}

// The texts a bar chart draws itself, by kind ("barLabel", "barMark"), as shown.
std::vector<QGraphicsSimpleTextItem*> shownTexts(QChart* chart, const char* kind) {
    std::vector<QGraphicsSimpleTextItem*> out;
    // Looks at direct children only, with the kind read from data key 0. The cast relies on these
    // tags being put on simple text items alone. Callers compare neighbours in the returned order,
    // so it must run left to right.
    for (QGraphicsItem* i : chart->childItems())
        if (i->data(0).toString() == QLatin1String(kind) && i->isVisible())
            out.push_back(static_cast<QGraphicsSimpleTextItem*>(i));
    return out;
}

TEST(BarChart, LongPeriodsShowWholeLabelsAndMarksThatNeverRunTogether) {
    const struct {
        const char* name;
        int days;
        int width;
    } cases[] = {{"a year by day", 365, 820}, {"a month by day", 31, 820}, {"a week", 7, 820}};
    for (const auto& c : cases) {
        ChartData d;
        d.colourEachBar = true;
        for (int i = 0; i < c.days; ++i)
            d.points.push_back({QDate(2026, 1, 1).addDays(i).toString("yyyy-MM-dd"), 100 + (i * 37) % 900});
        // The view takes ownership of the chart, so it needs no separate delete.
        QChartView view(makeChart(d));
        view.resize(c.width, 480);
        view.show();
        // Positions are settled only once the shown view has handled its resize and layout events;
        // measuring earlier would read stale geometry.
        QCoreApplication::processEvents();
        const auto labels = shownTexts(view.chart(), "barLabel");
        const auto marks = shownTexts(view.chart(), "barMark");
        ASSERT_FALSE(labels.empty()) << c.name;
        EXPECT_EQ(labels.size(), marks.size()) << c.name;
        // Longer periods may leave out some labels to make room, but a week must show all seven.
        if (c.days <= 7) {
            EXPECT_EQ(int(labels.size()), c.days) << c.name;
        }
        for (auto* group : {&labels, &marks})
            for (size_t i = 1; i < group->size(); ++i) {
                // Scene coordinates put both items in one frame. The strict comparison below means
                // neighbours may not even touch.
                const QRectF a = (*group)[i - 1]->sceneBoundingRect(), b = (*group)[i]->sceneBoundingRect();
                EXPECT_LT(a.right(), b.left()) << c.name << " " << (*group)[i]->text().toStdString();
            }
        for (auto* l : labels) {
            EXPECT_EQ(l->text().size(), 10) << c.name;   // whole dates, never "2026..."
            EXPECT_GE(l->sceneBoundingRect().top(), view.chart()->plotArea().bottom()) << c.name;
        }
        if (const QString dir = qEnvironmentVariable("VELMO_SCREENSHOTS"); !dir.isEmpty())
            view.grab().save(dir + "/chart_" + QString::fromUtf8(c.name) + ".png");
    }
}

TEST(BarChart, ACountAxisTicksAtWholeNumbersAndAnEmptyChartReadsZeroToOne) {
    const struct {
        std::vector<qint64> values;
        // The expected top is a multiple of the interval and lies above the largest value: 17
        // gives 20 in steps of 5, and 260 gives 300 in steps of 50.
        double top, interval;
    } cases[] = {{{}, 1, 1}, {{1}, 2, 1}, {{3}, 4, 1}, {{17}, 20, 5}, {{4, 260}, 300, 50}};
    for (const auto& c : cases) {
        ChartData d;
        for (qint64 v : c.values) d.points.push_back({QString::number(v), v});
        // No view owns this chart, so the pointer has to free it.
        std::unique_ptr<QChart> chart(makeChart(d));
        // value(0) yields null when there is no vertical axis, and the cast yields null for
        // another axis type; the assertion catches both.
        auto* y = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0));
        ASSERT_TRUE(y);
        EXPECT_EQ(y->min(), 0);
        EXPECT_EQ(y->max(), c.top) << c.values.size();
        // QValueAxis uses tickInterval only with dynamic ticks; with fixed ticks the interval
        // checked next would have no effect.
        EXPECT_EQ(y->tickType(), QValueAxis::TicksDynamic);
        EXPECT_EQ(y->tickInterval(), c.interval) << c.top;
    }
}

// The value axis title reads down a column, a character a line, upright
// (brackets turned a quarter), each glyph's ink clear of the next, and the
// column clear of the axis' numbers.
TEST(BarChart, TheValueAxisTitleReadsDownAColumnWithoutGlyphsRunningTogether) {
    ChartData d;
    d.valueAxisTitle = QStringLiteral("上座率（%）");
    for (int i = 0; i < 5; ++i) d.points.push_back({QStringLiteral("动感单车%1").arg(i), 20 + i * 15});
    QChartView view(makeChart(d));
    view.resize(820, 480);
    view.show();
    QCoreApplication::processEvents();
    const auto title = shownTexts(view.chart(), "valueTitle");
    QString text;
    for (auto* t : title) text += t->text();
    // Joining the single-character items in order must give back the title, so none is missing or
    // swapped before positions are compared.
    ASSERT_EQ(text, d.valueAxisTitle);
    std::vector<QRectF> ink;
    for (auto* t : title) {
        EXPECT_EQ(t->text().size(), 1);
        const bool bracket = t->text() == "（" || t->text() == "）";
        EXPECT_EQ(t->rotation(), bracket ? 90 : 0) << t->text().toStdString();
        const QFontMetricsF fm(t->font());
        // tightBoundingRect is measured from the baseline, while the item's own origin is its top
        // left corner, so the ink is moved down by the ascent. Mapping to the scene afterwards
        // takes in the quarter turn of the brackets.
        const QRectF glyph = fm.tightBoundingRect(t->text()).translated(0, fm.ascent());
        ink.push_back(t->mapRectToScene(glyph));
    }
    for (size_t i = 1; i < ink.size(); ++i)
        EXPECT_LE(ink[i - 1].bottom(), ink[i].top()) << title[i]->text().toStdString();
    // Uniting with a null rectangle returns the other one, so the empty start value does not
    // stretch the column to the origin.
    const QRectF column = std::accumulate(ink.begin(), ink.end(), QRectF(), [](QRectF a, const QRectF& b) { return a | b; });
    EXPECT_GE(column.left(), 0);
    EXPECT_LT(column.right(), view.chart()->plotArea().left());
    // Together with the next check, the column must reach across the middle of the plot's height,
    // not sit wholly above or below it.
    EXPECT_GT(column.bottom(), view.chart()->plotArea().center().y());
    EXPECT_LT(column.top(), view.chart()->plotArea().center().y());
    // The title's characters are simple text items, a different class, so this cast passes them
    // over and the column is not tested against itself.
    for (QGraphicsItem* i : view.chart()->scene()->items()) {
        if (auto* label = dynamic_cast<QGraphicsTextItem*>(i); label && label->isVisible()) {
            EXPECT_FALSE(label->sceneBoundingRect().intersects(column)) << label->toPlainText().toStdString();
        }
    }
    if (const QString dir = qEnvironmentVariable("VELMO_SCREENSHOTS"); !dir.isEmpty()) {
        view.grab().save(dir + "/chart_value_title.png");
        renderChart(d, {180, 100}, 8).save(dir + "/chart_value_title_page.png");
    }
}

} // namespace
