/*
 * Shows five kinds of staff performance in a tabbed dialog, each with a detail list, a ranking and
 * a chart over a range of days. A table of specs holds the differences between the tabs, so the
 * same code builds, queries, prints and exports them. A query reads the detail list at once and
 * marks the ranking as due; ranking and chart are read when first needed, the ranking from sums
 * gathered during the detail read where there are such. The page keeps the range and names of its
 * last query, so a late ranking read matches the detail list even if the inputs have changed
 * since.
 */
#include "staff/hjgwyj.h"
#include "platform/ui/dateedit.h"

#include "platform/clock.h"
#include "platform/db/error.h"
#include "platform/db/partread.h"
#include "platform/quantity.h"
#include "platform/report/chart.h"
#include "platform/report/listreport.h"
#include "platform/report/mypreview.h"
#include "platform/ui/csv.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/listeditor.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/ui/periodrow.h"
#include "platform/ui/toolstrip.h"
#include "staff/staffpicks.h"

#include <QChartView>
#include <QHBoxLayout>
#include <QLabel>

namespace velmo::staff {

namespace {

// These two captions are entry 0 of their combo boxes. query() tells them by position, not by
// text, so they must stay first.
const QString kAllStaff = QStringLiteral("所有人员");
const QString kAllItems = QStringLiteral("所有项目");

// One printed column. `sum` adds it up in the totals row; a null `caption` leaves the report
// column's caption empty, while a given one replaces the field name, as "备    注" does for 备注.
struct Col {
    const char* field;
    double width;
    bool sum = false;
    const char* caption = nullptr;
};
// Layout of one printed list. `count` false makes listReport() take the record count out of the
// summary band.
struct ReportSpec {
    const char* title;
    std::vector<Col> columns;
    const char* totalsLabel;   // "" for none
    bool count;
};
// What sets one tab apart. The entries in spec() are filled by position, so a member added in the
// middle shifts the values after it in all five.
struct TabSpec {
    const char* caption;
    const char* staffLabel;
    const char* staffField;         // filter column of the detail list
    // Differs from the ranking's column where the two lists name the person differently: the last
    // tab has 服务员工 in the detail and 员工姓名 in the ranking.
    const char* rankingStaffField;  // filter column of the ranking and chart
    bool items;                     // an item filter
    // True only where the ranking has a 项目名称 column to filter on. 私教销售情况 offers an item choice,
    // but its ranking has no such column and covers every item.
    bool rankingItems;              // the ranking follows it too
    const char* detailTab;
    const char* rankingTab;
    const char* chartTitle;
    const char* chartLabel;
    const char* chartValue;
    // Whether the chart's values are sums of money; it also decides the title of the value axis.
    bool money;
    ReportSpec detail, ranking;
    ui::ColumnWidths detailWidths;
    // One width for every column of the ranking grid, whatever columns the statement returns.
    int rankingWidth;
};

// The index is at once the tab's position, the index into pages and the PerformanceTab value, so
// the order here must match that enum. `t` must be 0 to 4; it is not checked. The table is built
// on the first call and references to it stay valid.
const TabSpec& spec(int t) {
    static const TabSpec all[] = {
        {"会籍顾问业绩", "会籍顾问：", "会籍顾问", "会籍顾问", false, false, "会籍顾问业绩明细", "会籍顾问业绩排行",
         "会籍顾问销售分析", "会籍顾问", "金额合计", true,
         {"会籍顾问业绩明细",
          {{"加入日期", 25}, {"会员卡号", 25}, {"会员姓名", 25}, {"会籍顾问", 25}, {"会员等级", 25},
           {"交费金额", 25, true}},
          "金额合计：", true},
         {"会籍顾问业绩排行", {{"会籍顾问", 40}, {"人数合计", 30, true}, {"金额合计", 30, true}}, "合计栏：", false},
         {{"加入日期", 108}, {"会员卡号", 108}, {"会员姓名", 108}, {"联系电话", 134}, {"会籍顾问", 108},
          {"会员等级", 108}, {"交费金额", 108}},
         262},
        {"私教销售情况", "教练姓名：", "教练姓名", "教练姓名", true, false, "私教销售明细", "私教销售排行",
         "私教销售分析", "教练姓名", "金额合计", true,
         {"私教销售明细",
          {{"销售日期", 25}, {"教练姓名", 20}, {"项目名称", 25}, {"购买会员", 20}, {"购买单价", 20},
           {"购买次数", 18, true}, {"总金额", 20, true}, {"操作员", 18}},
          "", true},
         {"私教销售排行", {{"教练姓名", 40}, {"次数合计", 30, true}, {"金额合计", 30, true}}, "合计栏：", false},
         {{"销售日期", 80}, {"教练姓名", 80}, {"项目名称", 80}, {"购买会员", 80}, {"购买单价", 80},
          {"购买次数", 80}, {"总金额", 80}, {"操作员", 80}, {"备注", 140}},
         262},
        {"私教上课情况", "教练姓名：", "教练姓名", "教练姓名", true, true, "私教上课明细", "私教上课排行",
         "私教上课分析", "教练姓名", "次数合计", false,
         {"私教上课明细",
          {{"上课日期", 25}, {"教练姓名", 20}, {"项目名称", 25}, {"上课会员", 20}, {"上课次数", 18, true},
           {"操作员", 18}, {"备注", 30, false, "备    注"}},
          "上课合计：", false},
         {"私教上课排行", {{"教练姓名", 40}, {"项目名称", 40}, {"次数合计", 30, true}}, "合计栏：", false},
         {{"上课日期", 108}, {"教练姓名", 108}, {"项目名称", 108}, {"上课会员", 108}, {"上课次数", 108},
          {"操作员", 108}, {"备注", 134}},
         262},
        {"健身教练上课情况", "教练姓名：", "教练姓名", "教练姓名", false, false, "教练上课明细", "教练上课排行",
         "教练上课分析", "教练姓名", "次数合计", false,
         {"教练上课明细", {{"上课日期", 36}, {"教练姓名", 25}, {"上课会员", 25}, {"上课次数", 20, true}, {"操作员", 20}},
          "次数合计：", false},
         {"教练上课排行", {{"教练姓名", 50}, {"次数合计", 50, true}}, "合计栏：", false},
         {{"上课日期", 180}, {"教练姓名", 151}, {"上课会员", 151}, {"上课次数", 151}, {"操作员", 151}},
         394},
        {"员工服务情况", "员工姓名：", "服务员工", "员工姓名", false, false, "员工服务明细", "员工服务排行",
         "员工服务分析", "员工姓名", "金额合计", true,
         {"员工服务明细",
          {{"服务日期", 36}, {"服务名称", 25}, {"服务员工", 20}, {"会员姓名", 20}, {"单价", 18}, {"数量", 16, true},
           {"总金额", 20, true}, {"操作员", 18}},
          "", true},
         {"员工服务排行", {{"员工姓名", 40}, {"服务数量", 30, true}, {"金额合计", 30, true}}, "合计栏：", false},
         {{"服务日期", 120}, {"服务名称", 100}, {"服务员工", 80}, {"会员姓名", 80}, {"单价", 60}, {"数量", 60},
          {"总金额", 70}, {"操作员", 70}, {"备注", 140}},
         262},
    };
    return all[t];
}

// The value is a real number of cents and is rounded to the nearest whole cent: 1999.6 becomes
// 2000. A null or non-numeric value counts as 0.
QString moneyOfReal(const QVariant& v) { return Money::fromCents(qRound64(v.toDouble())).toString(); }
QString quantityText(const QVariant& v) { return Quantity::fromStored(v).toString(); }

// Turns a list and its spec into a printable document. `fetched` is the range of the last query,
// not what the date boxes show now.
report::ReportDocument listReport(const db::Dataset& rows, const ReportSpec& s, const DayRange& fetched,
                                  const QString& now) {
    report::ListReport r;
    r.name = r.title = QString::fromUtf8(s.title);
    // Before the first query there is no valid range, and the period is left blank.
    r.left = fetched.isValid() ? fetched.caption() : QString();
    r.right = report::printTimeCaption(now) + QStringLiteral(" ");
    r.totalsLabel = QString::fromUtf8(s.totalsLabel);
    for (const Col& c : s.columns) {
        report::ListColumn l;
        l.field = QString::fromUtf8(c.field);
        l.caption = c.caption ? QString::fromUtf8(c.caption) : QString();
        l.width = c.width;
        l.total = c.sum ? report::ListColumn::Sum : report::ListColumn::NoTotal;
        // A 服务名称 column marks the service list. Its unit price and quantity are printed through
        // the same two functions that buildPage() sets as grid formatters, so paper and screen
        // agree.
        if (l.field == QStringLiteral("单价") && rows.fieldIndex("服务名称") >= 0) {
            l.money = true;
            l.format = [](const db::Dataset& d, int row) { return moneyOfReal(d.value(row, "单价")); };
        } else if (l.field == QStringLiteral("数量") && rows.fieldIndex("服务名称") >= 0) {
            l.format = [](const db::Dataset& d, int row) { return quantityText(d.value(row, "数量")); };
        }
        r.columns.push_back(l);
    }
    auto doc = report::buildListReport(rows, r);
    if (!s.count) {
        // The record count is the summary band's first item.
        auto& items = doc.summaryBand().items();
        if (!items.empty()) items.erase(items.begin());
    }
    return doc;
}

void setMoney(db::Dataset& d, std::initializer_list<const char*> fields) {
    for (const char* f : fields) d.setFieldKind(QString::fromUtf8(f), db::FieldKind::Money);
}
} // namespace

ThjgwyjForm::ThjgwyjForm(access::Session& session, QWidget* parent) : QDialog(parent), session_(session) {
    setObjectName("hjgwyjForm");
    setWindowTitle(QStringLiteral("员工业绩管理"));
    resize(840, 540);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    // Pages are added in index order, which keeps a tab's position equal to its index in pages and
    // spec().
    for (int t = 0; t < 5; ++t) PageControl1->addTab(buildPage(t), QString::fromUtf8(spec(t).caption));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    v->addWidget(PageControl1);
}

QWidget* ThjgwyjForm::buildPage(int t) {
    const TabSpec& s = spec(t);
    Page& p = pages[t];
    // Lets readRanking() and showChart() find the spec from the page alone.
    p.tab = PerformanceTab(t);
    db::Connection& c = session_.dm().mainADOC();
    const PerformanceSql& q = performanceSql(p.tab);
    p.detail = std::make_unique<db::Dataset>(c, q.detail);
    p.ranking = std::make_unique<db::Dataset>(c, q.ranking);
    // A tab without a chart statement has no chart list; its chart is drawn from the ranking.
    if (!q.chart.isEmpty()) p.chart = std::make_unique<db::Dataset>(c, q.chart);
    // Detail lists run to a year of check-ins or sale lines: the first rows
    // show at once, the rest follow from the event loop. Rankings and charts
    // are one grouped statement each.
    p.detail->setReadInSlices(true);
    // One set of names serves the five tabs, though no detail list has all three: the first tab
    // has 交费金额, the second the other two, the third none.
    setMoney(*p.detail, {"交费金额", "购买单价", "总金额"});
    setMoney(*p.ranking, {"金额合计"});
    // The service tab's price and quantities need converting from their stored form before they
    // are shown.
    if (t == 4) {
        p.detail->setFormatter("单价", moneyOfReal);
        p.detail->setFormatter("数量", quantityText);
        p.ranking->setFormatter("服务数量", quantityText);
    }
    auto* page = new QWidget();
    // Named per tab, apart from the main window's numbered launchers.
    auto tool = [&](const char* role, const char* text, QStyle::StandardPixmap glyph) {
        // Gives PrintButton1 to PrintButton5 and so on. The bytes are held in a local because the
        // pointer passed on must stay valid during the call.
        const QByteArray name = role + QByteArray::number(t + 1);
        return ui::makeToolButton(name.constData(), QString::fromUtf8(text), glyph, page);
    };
    auto named = [](const char* base, int k) { return QString::fromLatin1(base) + QString::number(k); };
    const int n = t + 1;
    p.print = tool("PrintButton", "打印", QStyle::SP_FileDialogContentsView);
    p.exportCsv = tool("ExportButton", "导出", QStyle::SP_DialogSaveButton);
    p.quit = tool("QuitButton", "退出", QStyle::SP_DialogCloseButton);
    // Two date boxes per tab, numbered through the dialog: 1 and 2 on the first tab, 9 and 10 on
    // the last.
    p.from = ui::dateBox(qPrintable(named("DateTimePicker", 2 * t + 1)), page);
    p.to = ui::dateBox(qPrintable(named("DateTimePicker", 2 * t + 2)), page);
    // The gaps at 3 and 5 belong to the item boxes of the second and third tabs, which take the
    // staff box's number plus one.
    static const int staffBox[] = {1, 2, 4, 6, 7};
    p.staff = new QComboBox(page);
    p.staff->setObjectName(named("ComboBox", staffBox[t]));
    if (s.items) {
        p.item = new QComboBox(page);
        p.item->setObjectName(named("ComboBox", staffBox[t] + 1));
    }
    p.query = ui::queryButton(page, qPrintable(named("BitBtn", n)));
    // Tab number, then 1 for the detail and 2 for the ranking: DBGrid11 and DBGrid12 on the first
    // tab, DBGrid51 and DBGrid52 on the last.
    p.detailGrid = ui::makeGrid(qPrintable(named("DBGrid", n * 10 + 1)), p.detail.get());
    p.rankingGrid = ui::makeGrid(qPrintable(named("DBGrid", n * 10 + 2)), p.ranking.get());
    auto* chartPage = new QWidget();
    p.chartLayout = new QVBoxLayout(chartPage);
    p.inner = new QTabWidget(page);
    // Starts at PageControl2, since the outer tab widget is PageControl1.
    p.inner->setObjectName(named("PageControl", t + 2));
    // The order of these three tabs is relied on elsewhere: index 0 is the detail, 1 the ranking,
    // 2 the chart in query(), report() and exportList().
    p.inner->addTab(p.detailGrid, QString::fromUtf8(s.detailTab));
    p.inner->addTab(p.rankingGrid, QString::fromUtf8(s.rankingTab));
    p.inner->addTab(chartPage, QString::fromUtf8(s.chartTitle));

    QHBoxLayout* strip = ui::toolStrip({p.print, p.exportCsv, p.quit});
    std::vector<ui::Captioned> picks{{QString::fromUtf8(s.staffLabel), p.staff}};
    if (p.item) picks.push_back({QStringLiteral("项目名称："), p.item});
    QHBoxLayout* filters = ui::periodRow(page, {}, QStringLiteral("统计日期："), p.from, p.to, picks, {p.query});
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(2, 0, 2, 2);
    v->addLayout(strip);
    v->addLayout(filters);
    v->addWidget(p.inner, 1);
    ui::connectGuarded(p.query, &QPushButton::clicked, this, [this, t] { query(t); });
    // Leaving the detail tab is what triggers a postponed read. Going back and forth costs nothing
    // more, as readRanking() returns unless a read is due.
    connect(p.inner, &QTabWidget::currentChanged, this, [this, t](int i) {
        if (i > 0) readRanking(pages[t]);
    });
    ui::connectGuarded(p.print, &QToolButton::clicked, this, [this, t] { print(t); });
    ui::connectGuarded(p.exportCsv, &QToolButton::clicked, this, [this, t] { exportList(t); });
    ui::connectGuarded(p.quit, &QToolButton::clicked, this, &QDialog::reject);
    return page;
}

// Puts every tab back to its starting state each time the dialog is run: choices refilled, dates
// reset, lists emptied, first tabs in front.
void ThjgwyjForm::prepare() {
    db::Connection& c = session_.dm().mainADOC();
    const QStringList staffNames = activeStaff(c);
    const QStringList items = coachingItemNames(c);
    const QDate today = Clock::today();
    for (int t = 0; t < 5; ++t) {
        Page& p = pages[t];
        p.staff->clear();
        p.staff->addItem(kAllStaff);
        p.staff->addItems(staffNames);
        if (p.item) {
            p.item->clear();
            p.item->addItem(kAllItems);
            p.item->addItems(items);
        }
        // Sets the start 30 days back: on 31 March the boxes read 1 March and 31 March.
        p.from->setDate(today.addDays(-30));
        p.to->setDate(today);
        // Empty lists with their columns until the first 查询.
        for (db::Dataset* d : {p.detail.get(), p.ranking.get()}) {
            d->close();
            d->clearFilter();
            DayRange().bind(*d);
            d->open();
        }
        // Forgets the last query, so a printout carries no period and opening the ranking tab
        // reads nothing until 查询 is pressed.
        p.fetched = DayRange();
        p.rankingDue = false;
        p.tally.reset();
        ui::layoutColumns(p.detailGrid, spec(t).detailWidths);
        // The tab's own chart list, if it has one, is closed at this point and the ranking is
        // empty, so this draws a chart without bars.
        showChart(p);
        p.inner->setCurrentIndex(0);
    }
    PageControl1->setCurrentIndex(0);
}

void ThjgwyjForm::run() {
    ui::execPrepared(*this, [this] { prepare(); });
}

// QDialog's accept() and reject() both end here, so the lists are closed whichever way the dialog
// is left. The chart list may be null.
void ThjgwyjForm::done(int r) {
    for (Page& p : pages)
        for (db::Dataset* d : {p.detail.get(), p.ranking.get(), p.chart.get()})
            if (d) {
                d->clearFilter();
                d->close();
            }
    QDialog::done(r);
}

namespace {
// Names come from the program's own lists and match exactly.
db::Dataset::Filter filterOf(const QString& staffField, const QString& staffName, const QString& itemName) {
    // An empty string means no condition; query() stores one when the "all" entry is chosen.
    if (staffName.isEmpty() && itemName.isEmpty()) return {};
    // Copies the names, so the filter in use does not change when a later query gives the page new
    // ones.
    return [=](const db::Dataset& d, const db::Dataset::Row& row) {
        if (!staffName.isEmpty() && d.field(row, staffField).toString() != staffName) return false;
        if (!itemName.isEmpty() && d.field(row, QStringLiteral("项目名称")).toString() != itemName) return false;
        return true;
    };
}

// The filter is set before the read, so rows arriving later are filtered as
// they come. `read` opens the list (by default on its own statement).
void openFor(db::Dataset& d, const DayRange& range, db::Dataset::Filter f,
             const std::function<void(db::Dataset&)>& read = [](db::Dataset& d) { d.open(); }) {
    // Closed and cleared first, so no filter from the query before survives when `f` is empty; the
    // range is bound before `read` runs the statement.
    d.close();
    d.clearFilter();
    if (f) d.setFilter(std::move(f));
    range.bind(d);
    read(d);
}
} // namespace

void ThjgwyjForm::query(int t) {
    const TabSpec& s = spec(t);
    Page& p = pages[t];
    const DayRange range(p.from->date(), p.to->date());
    // Entry 0 is "all", and -1 means nothing is selected; both give the empty string.
    p.staffName = p.staff->currentIndex() > 0 ? p.staff->currentText() : QString();
    p.itemName = p.item && p.item->currentIndex() > 0 ? p.item->currentText() : QString();
    p.tally.reset();
    const std::vector<db::Part> parts = detailParts(PerformanceTab(t), p.detail->connection(), range);
    // Read in parts, the detail rows also give the ranking, summed as each part comes in.
    std::unique_ptr<RankingTally> tally = parts.empty() ? nullptr : rankingTally(PerformanceTab(t), parts.size());
    db::EachPart sum;
    // Without a tally the callback stays empty and the detail is read with no summing.
    if (tally)
        sum = [&tally](int i, const QStringList& fields, const db::RowStore& rows) { tally->add(i, fields, rows); };
    bool inParts = false;
    openFor(*p.detail, range, filterOf(QString::fromUtf8(s.staffField), p.staffName, p.itemName),
            [&](db::Dataset& d) { inParts = db::openInParts(d, parts, sum); });
    // The sums are kept only if the list was really opened in parts. Otherwise they do not stand
    // for the whole range, and readRanking() uses the ranking's own statements.
    p.tally = inParts ? std::move(tally) : nullptr;
    // From here on the ranking, chart and printouts use this range, even if the date boxes are
    // changed without a new query.
    p.fetched = range;
    ui::layoutColumns(p.detailGrid, s.detailWidths);
    // Unless summed from the detail's parts, a year's ranking costs a walk
    // over every check-in of the year: it is read when its tab or the chart's
    // is shown (or printed), not while the operator waits for the detail list.
    p.rankingDue = true;
    // With the ranking or chart already in front, no tab change will come to trigger the read, so
    // it is done now.
    if (p.inner->currentIndex() > 0) {
        readRanking(p);
        return;
    }
    // Hidden until then; the chart is drawn again when read.
    for (db::Dataset* d : {p.ranking.get(), p.chart.get()})
        if (d) d->close();
}

// Reads the ranking and chart for the page's last query. Tab changes, printing, exporting and the
// accessors ranking() and chart() all come through here.
void ThjgwyjForm::readRanking(Page& p) {
    // One query gives one read, however many callers ask for it.
    if (!p.rankingDue) return;
    p.rankingDue = false;
    const TabSpec& s = spec(int(p.tab));
    // Moved out of the page, so the sums serve this one read and are freed when it ends.
    const std::unique_ptr<RankingTally> tally = std::move(p.tally);
    openFor(*p.ranking, p.fetched,
            filterOf(QString::fromUtf8(s.rankingStaffField), p.staffName, s.rankingItems ? p.itemName : QString()),
            [&](db::Dataset& d) {
                QStringList fields;
                db::RowStore rows;
                // The gathered sums save a second walk over the rows. If the tally cannot give a
                // ranking, the database is asked instead.
                if (tally && tally->ranking(fields, rows)) d.openWith(fields, std::move(rows));
                else db::openInParts(d, rankingParts(p.tab, d.connection(), p.fetched));
            });
    // The chart follows the staff choice but never the item choice, hence the empty item name,
    // even on the tab whose ranking follows both.
    if (p.chart) openFor(*p.chart, p.fetched, filterOf(QString::fromUtf8(s.rankingStaffField), p.staffName, QString()));
    ui::ColumnWidths rw;
    // Widths come from the columns actually returned, so the spec need not list them: 教练姓名 and
    // 次数合计 get 394 each on the fourth tab.
    for (const QString& f : p.ranking->fieldNames()) rw.push_back({f, s.rankingWidth});
    ui::layoutColumns(p.rankingGrid, rw);
    // Comes last because the chart is drawn from the lists just read.
    showChart(p);
}

// The reference is to the page's own list, which the next query closes and refills.
const db::Dataset& ThjgwyjForm::ranking(int t) {
    readRanking(pages[t]);
    return *pages[t].ranking;
}

const db::Dataset& ThjgwyjForm::chart(int t) {
    readRanking(pages[t]);
    // Same choice as in chartData(): the tab's chart list if it has one, else the ranking.
    return pages[t].chart ? *pages[t].chart : *pages[t].ranking;
}

namespace {
// Gathers what the chart on screen and the printed chart both show, so the two cannot differ in
// title, colours or values.
report::ChartData chartData(const ThjgwyjForm::Page& p, int t) {
    const TabSpec& s = spec(t);
    const db::Dataset& src = p.chart ? *p.chart : *p.ranking;
    report::ChartData c;
    // A closed list is normal, before the first query or while the ranking is postponed; the
    // result then has a title and style but no rows.
    if (src.isOpen())
        c = report::chartFromRows(src, QString::fromUtf8(s.chartLabel), QString::fromUtf8(s.chartValue),
                                  report::ChartKind::Bar, s.money);
    // Set again here because the kind passed above is lost when the list is closed.
    c.kind = report::ChartKind::Bar;
    c.colourEachBar = true;
    c.title = QString::fromUtf8(s.chartTitle);
    c.money = s.money;
    if (s.money) c.valueAxisTitle = QStringLiteral("金额（元）");
    return c;
}
} // namespace

// Replaces the whole chart view instead of updating it.
void ThjgwyjForm::showChart(Page& p) {
    const int t = int(p.tab);
    // The old view is taken out of the layout and deleted first, so views do not pile up and the
    // object name, DBChart1 to DBChart5, stays unique.
    if (p.chartView) {
        p.chartLayout->removeWidget(p.chartView);
        delete p.chartView;
    }
    p.chartView = report::makeChartView(chartData(p, t));
    p.chartView->setObjectName(QStringLiteral("DBChart%1").arg(t + 1));
    p.chartLayout->addWidget(p.chartView);
}

report::ReportDocument ThjgwyjForm::report(int t) {
    Page& p = pages[t];
    // The document is built from the lists themselves, so a ranking still due must be read before
    // it is printed.
    if (p.inner->currentIndex() > 0) readRanking(p);
    // Taken once, so the document carries a single print time.
    const QString now = Clock::nowText();
    switch (p.inner->currentIndex()) {
    // The detail list is already open from query() or prepare() and needs no read of its own.
    case 0: return listReport(*p.detail, spec(t).detail, p.fetched, now);
    case 1: return listReport(*p.ranking, spec(t).ranking, p.fetched, now);
    default:
        return report::chartReport(chartData(p, t), QString::fromUtf8(spec(t).chartTitle),
                                   p.fetched.isValid() ? p.fetched.caption() : QString(),
                                   report::printTimeCaption(now) + QStringLiteral(" "));
    }
}

void ThjgwyjForm::print(int t) { report::TMorvPreview::preview(report(t)); }

// Exports whichever inner tab is in front; lists go to CSV.
void ThjgwyjForm::exportList(int t) {
    Page& p = pages[t];
    const int inner = p.inner->currentIndex();
    if (inner == 2) {
        print(t);   // the chart goes out through its preview (PDF, printer)
        return;
    }
    // The grid shows what its list holds, so a ranking still due is read before the grid is
    // written out.
    if (inner == 1) readRanking(p);
    ui::exportGridToCsv(inner == 0 ? p.detailGrid : p.rankingGrid, p.inner->tabText(inner), this);
}

} // namespace velmo::staff
