/*
 * A dialog of four tabs over check-in data: three lists, each with its own dataset, grid and
 * search row, and a bar chart. A query button reads the inputs of its tab, runs the query and
 * keeps the period or day count it used. Printing takes its captions from these kept values and
 * not from the pickers, so the heading still fits the rows after a date is changed without a new
 * query. The constructor only builds widgets; prepare() does the first reads and resets what an
 * earlier showing left, and done() closes the datasets when the dialog ends.
 */
#include "reports/hylf.h"

#include "platform/clock.h"
#include "platform/db/partread.h"
#include "platform/ime/ime.h"
#include "platform/report/chart.h"
#include "platform/report/listreport.h"
#include "platform/report/mypreview.h"
#include "platform/ui/csv.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/listeditor.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/ui/periodrow.h"
#include "platform/ui/toolstrip.h"
#include "reports/statreports.h"

#include <QChartView>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <algorithm>

namespace velmo::reports {

namespace {
// No parent is passed: page() puts the grid into a layout, and Qt then makes the page its owner.
QTableView* grid(const char* name, db::Dataset& model) { return ui::makeGrid(name, &model); }
// A page: its search row over its list (the chart page adds its own body).
QWidget* page(QHBoxLayout* row, QWidget* body) {
    // Created without a parent, as addTab() takes the page over. The body's stretch of 1 gives it
    // the height the search row leaves free.
    auto* p = new QWidget();
    auto* v = new QVBoxLayout(p);
    v->setContentsMargins(2, 2, 2, 2);
    v->addLayout(row);
    if (body) v->addWidget(body, 1);
    return p;
}
// The captions are UTF-8 char literals, so they need an explicit conversion.
QLabel* label(const char* text) { return new QLabel(QString::fromUtf8(text)); }
} // namespace

// The datasets take the connection from the parameter and not from session_, which is declared
// after them and so is not yet bound when they are built.
ThylfForm::ThylfForm(access::Session& session, QWidget* parent)
    : QDialog(parent),
      ADOQ_hylfmx(session.dm().mainADOC(), sql::kVisitDetail, this),
      ADOQ_hylfhz(session.dm().mainADOC(), sql::kVisitSummary, this),
      ADODS_hyzjlf(session.dm().mainADOC(), sql::kStayAway, this), session_(session) {
    // Long lists: the first rows show at once, the rest follow from the event loop.
    for (db::Dataset* d : {&ADOQ_hylfmx, &ADOQ_hylfhz, &ADODS_hyzjlf}) d->setReadInSlices(true);
    setObjectName("hylfForm");
    setWindowTitle(QStringLiteral("会员来访统计"));
    resize(820, 520);
    SpeedButton1 = ui::makeToolButton("SpeedButton1", QStringLiteral("打印"), QStyle::SP_FileDialogContentsView, this);
    SpeedButton2 = ui::makeToolButton("SpeedButton2", QStringLiteral("导出"), QStyle::SP_DialogSaveButton, this);
    SpeedButton3 = ui::makeToolButton("SpeedButton3", QStringLiteral("退出"), QStyle::SP_DialogCloseButton, this);
    // The object names matter: ime::targets at the end of the constructor refers to the boxes by
    // them.
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        return e;
    };
    Edit1 = edit("Edit1");
    Edit2 = edit("Edit2");
    Edit3 = edit("Edit3");
    Edit4 = edit("Edit4");
    // Zero to five digits keep the count within 0 to 99999, so toInt() cannot overflow. The
    // pattern must accept an empty text too, because QLineEdit sends returnPressed only for
    // acceptable input; BitBtn3Click then fills in the 0.
    Edit3->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,5}"), Edit3));
    Edit3->setMaximumWidth(60);
    DateTimePicker1 = ui::dateBox("DateTimePicker1", this);
    DateTimePicker2 = ui::dateBox("DateTimePicker2", this);
    DateTimePicker3 = ui::dateBox("DateTimePicker3", this);
    DateTimePicker4 = ui::dateBox("DateTimePicker4", this);
    DateTimePicker5 = ui::dateBox("DateTimePicker5", this);
    DateTimePicker6 = ui::dateBox("DateTimePicker6", this);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    // Each item carries its Traffic value as data, which BitBtn4Click reads back, so a query does
    // not depend on the position of an item.
    for (Traffic t : {Traffic::ByDay, Traffic::ByMonth, Traffic::ByType, Traffic::BySex})
        ComboBox1->addItem(trafficCaption(t), int(t));
    BitBtn1 = ui::queryButton(this, "BitBtn1");
    BitBtn2 = ui::queryButton(this, "BitBtn2");
    BitBtn3 = ui::queryButton(this, "BitBtn3");
    BitBtn4 = ui::queryButton(this, "BitBtn4");
    DBGrid1 = grid("DBGrid1", ADOQ_hylfmx);
    DBGrid2 = grid("DBGrid2", ADOQ_hylfhz);
    DBGrid3 = grid("DBGrid3", ADODS_hyzjlf);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    const QString who = QStringLiteral("会员卡号或姓名：");
    const QString when = QStringLiteral("查询日期：");
    // The order of the four addTab calls fixes the indexes 0 to 3 by which report() and
    // SpeedButton2Click tell the tabs apart. A tab inserted or moved here must be followed there.
    PageControl1->addTab(page(ui::periodRow(this, {{who, Edit1}}, when, DateTimePicker1, DateTimePicker2, {BitBtn1}),
                              DBGrid1),
                         QStringLiteral("会员来访明细"));
    PageControl1->addTab(page(ui::periodRow(this, {{who, Edit2}}, when, DateTimePicker3, DateTimePicker4, {BitBtn2}),
                              DBGrid2),
                         QStringLiteral("会员来访汇总"));
    // This row has a day count in place of a period, so it is put together by hand and reads as
    // one sentence around its boxes.
    auto* stayAway = new QHBoxLayout();
    // The list type is spelled out because labels, edits and the button are different pointer
    // types, from which the loop could not deduce a common one.
    for (QWidget* w : std::initializer_list<QWidget*>{label("会员卡号或姓名："), Edit4, label("最后一次来访超过"), Edit3,
                                                      label("天的会员"), BitBtn3})
        stayAway->addWidget(w);
    stayAway->addStretch();
    PageControl1->addTab(page(stayAway, DBGrid3), QStringLiteral("会员最近来访"));
    // No body is given: showChart() adds the chart below the row and replaces it later.
    chartPage = page(ui::periodRow(this, {{QStringLiteral("统计内容："), ComboBox1}}, when, DateTimePicker5,
                                   DateTimePicker6, {BitBtn4}),
                     nullptr);
    // The cast holds as long as page() installs a QVBoxLayout.
    chartLayout_ = static_cast<QVBoxLayout*>(chartPage->layout());
    PageControl1->addTab(chartPage, QStringLiteral("客户流量分析"));

    QHBoxLayout* strip = ui::toolStrip({SpeedButton1, SpeedButton2, SpeedButton3});
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 0, 4, 4);
    v->addLayout(strip);
    v->addWidget(PageControl1, 1);
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &ThylfForm::BitBtn1Click);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &ThylfForm::BitBtn2Click);
    ui::connectGuarded(BitBtn3, &QPushButton::clicked, this, &ThylfForm::BitBtn3Click);
    ui::connectGuarded(BitBtn4, &QPushButton::clicked, this, &ThylfForm::BitBtn4Click);
    // Enter in a tab's search or days box runs that tab's 查询.
    ui::connectGuarded(Edit1, &QLineEdit::returnPressed, this, &ThylfForm::BitBtn1Click);
    ui::connectGuarded(Edit2, &QLineEdit::returnPressed, this, &ThylfForm::BitBtn2Click);
    for (QLineEdit* e : {Edit3, Edit4}) ui::connectGuarded(e, &QLineEdit::returnPressed, this, &ThylfForm::BitBtn3Click);
    ui::connectGuarded(SpeedButton1, &QToolButton::clicked, this, &ThylfForm::SpeedButton1Click);
    ui::connectGuarded(SpeedButton2, &QToolButton::clicked, this, &ThylfForm::SpeedButton2Click);
    // reject() ends in done(), so this button closes the datasets as well.
    ui::connectGuarded(SpeedButton3, &QToolButton::clicked, this, &QDialog::reject);
    ime::targets(this, {"Edit1", "Edit2", "Edit4"});
}

namespace {
// The search is set before the read, so rows arriving later are searched as they come.
void searchBy(db::Dataset& d, QLineEdit* search) {
    // A box of blanks counts as empty. The filter must then be cleared, or the previous search
    // would go on hiding rows.
    const QString text = search->text().trimmed();
    if (text.isEmpty()) d.clearFilter();
    else d.setContainsFilter({"会员卡号", "会员姓名"}, text);
}
} // namespace

// Shared by the detail and summary tabs, told apart by the dataset's address. The order counts:
// close, set the statement, set the filter, bind the period, open. With a partCount() of 8 the
// summary asks for 4 parts, with 2 it asks for 2. The period is not kept here; the callers do
// that.
void ThylfForm::fetchList(db::Dataset& d, const DayRange& range, QLineEdit* search) {
    d.close();
    // Only the summary's statement is built from the period. It is set before range.bind(), so
    // that the values go to the new statement.
    if (&d == &ADOQ_hylfhz) d.setSql(visitSummarySql(range));
    searchBy(d, search);
    range.bind(d);
    // A long summary is read in parts of whole cards at once on the file. The
    // cards are cut by members, not by check-ins, so the parts are uneven:
    // past four, more parts gave nothing on the generated club.
    if (&d == &ADOQ_hylfhz)
        db::openInParts(d, visitSummaryParts(d.connection(), range, std::min(4, db::partCount())));
    else d.open();
}

void ThylfForm::prepare() {
    const QDate today = Clock::today();
    // Opened on the 17th, the period runs from the 1st to the 17th; opened on the 1st, it is that
    // single day.
    const QDate first(today.year(), today.month(), 1);
    for (QDateEdit* d : {DateTimePicker1, DateTimePicker3, DateTimePicker5}) d->setDate(first);
    for (QDateEdit* d : {DateTimePicker2, DateTimePicker4, DateTimePicker6}) d->setDate(today);
    // The boxes are emptied before the fetches below, since fetchList() takes its filter from
    // them.
    Edit1->clear();
    Edit2->clear();
    Edit4->clear();
    Edit3->setText("0");
    ComboBox1->setCurrentIndex(0);
    // The same period as in the pickers, kept for the captions of both printed lists.
    detailFetched_ = summaryFetched_ = DayRange(first, today);
    fetchList(ADOQ_hylfmx, detailFetched_, Edit1);
    fetchList(ADOQ_hylfhz, summaryFetched_, Edit2);
    // These two grids get their columns once per showing. The stay-away grid gets its own in
    // BitBtn3Click, as its dataset stays closed until then.
    ui::layoutColumns(DBGrid1, {{"会员卡号", 160}, {"会员姓名", 160}, {"会员类型", 160}, {"登记时间", 213}});
    ui::layoutColumns(DBGrid2, {{"会员卡号", 160}, {"会员姓名", 160}, {"会员类型", 160}, {"登记次数", 213}});
    ADODS_hyzjlf.close();   // empty until its 查询
    ADODS_hyzjlf.clearFilter();
    bars_.clear();
    // Reset together with bars_, so that the period of an earlier chart cannot head an empty one.
    chartFetched_ = DayRange();
    // Replaces a chart left from an earlier showing by one without bars.
    showChart();
    PageControl1->setCurrentIndex(0);
}

void ThylfForm::run() {
    ui::execPrepared(*this, [this] { prepare(); });
}

// Accepting, rejecting and closing the window come through here. The lists are closed before the
// base class ends the dialog; bars_ stays until the next prepare().
void ThylfForm::done(int r) {
    for (db::Dataset* d : {&ADOQ_hylfmx, &ADOQ_hylfhz, &ADODS_hyzjlf}) {
        d->clearFilter();
        d->close();
    }
    QDialog::done(r);
}

void ThylfForm::BitBtn1Click() {
    const DayRange range(DateTimePicker1->date(), DateTimePicker2->date());
    fetchList(ADOQ_hylfmx, range, Edit1);
    // Kept only after the fetch has returned, so an exception leaves the former period. If May is
    // queried and the pickers are then moved to June, a printout still says May.
    detailFetched_ = range;
}

void ThylfForm::BitBtn2Click() {
    // The summary has its own pickers and kept period, so it can show another month than the
    // detail tab.
    const DayRange range(DateTimePicker3->date(), DateTimePicker4->date());
    fetchList(ADOQ_hylfhz, range, Edit2);
    summaryFetched_ = range;
}

void ThylfForm::BitBtn3Click() {
    // An empty text would give 0 from toInt() anyway; writing it back shows the user which count
    // was used.
    if (Edit3->text().trimmed().isEmpty()) Edit3->setText("0");
    const int days = Edit3->text().toInt();
    // The first members show at once, the rest arrive in slices: no wait cursor.
    ADODS_hyzjlf.close();
    searchBy(ADODS_hyzjlf, Edit4);
    // The day count reaches the statement as one value worked out from today's date, and must be
    // set before open().
    ADODS_hyzjlf.setParam("bound", stayAwayBound(Clock::today(), days));
    ADODS_hyzjlf.open();
    // Kept for the printed heading, since Edit3 may be changed after the query.
    stayDays_ = days;
    ui::layoutColumns(DBGrid3, {{"会员卡号", 90}, {"会员姓名", 90}, {"会员类型", 90}, {"最后一次来访", 150},
                                {"固定电话", 90}, {"移动电话", 90}, {"加入时间", 90}});
}

void ThylfForm::BitBtn4Click() {
    const DayRange range(DateTimePicker5->date(), DateTimePicker6->date());
    chartBy_ = Traffic(ComboBox1->currentData().toInt());
    // The bars come back complete as a vector, so this tab needs no dataset, filter or slices.
    bars_ = traffic(session_.dm().mainADOC(), range, chartBy_);
    chartFetched_ = range;
    showChart();
}

namespace {
// Used for the screen and for the printed chart, so both draw the same bars, in the order
// traffic() gave them.
report::ChartData chartOf(const std::vector<TrafficBar>& bars) {
    report::ChartData c;
    c.kind = report::ChartKind::Bar;
    c.colourEachBar = true;
    c.title = QStringLiteral("客户流量分析");
    c.seriesName = QStringLiteral("客流量");
    for (const TrafficBar& b : bars) c.points.push_back({b.key, b.count});
    return c;
}
} // namespace

void ThylfForm::showChart() {
    // Null only before the first call. Later the old view is taken out and deleted at once, so
    // that two charts never share the page.
    if (chartView_) {
        chartLayout_->removeWidget(chartView_);
        delete chartView_;
    }
    chartView_ = report::makeChartView(chartOf(bars_), chartPage);
    chartView_->setObjectName("DBChart1");
    chartLayout_->addWidget(chartView_, 1);
}

std::optional<report::ReportDocument> ThylfForm::report() const {
    const QString now = Clock::nowText();
    switch (PageControl1->currentIndex()) {
    case 0:
        // isOpen() comes first so that a closed list is not read. This is the one tab that can
        // yield no document.
        if (!ADOQ_hylfmx.isOpen() || !db::whole(ADOQ_hylfmx).found()) return std::nullopt;
        return ThylfmxreportForm::build(ADOQ_hylfmx, detailFetched_, now);
    // Unlike the detail tab, this one and the next give a document even for a list without rows.
    case 1: return ThylfhzreportForm::build(ADOQ_hylfhz, summaryFetched_, now);
    case 2: return ThyzjlfreportForm::build(ADODS_hyzjlf, stayDays_, now);
    default: {
        // The period, two blanks and the grouping; left empty while no chart has been queried.
        const QString left = chartFetched_.isValid()
                                 ? chartFetched_.caption() + QStringLiteral("  ") + trafficCaption(chartBy_)
                                 : QString();
        return report::chartReport(chartOf(bars_), QStringLiteral("客户流量分析"), left,
                                   report::printTimeCaption(now) + QStringLiteral(" "));
    }
    }
}

void ThylfForm::SpeedButton1Click() {
    // Without a document the click does nothing.
    if (auto doc = report()) report::TMorvPreview::preview(*doc);
}

void ThylfForm::SpeedButton2Click() {
    const int tab = PageControl1->currentIndex();
    // Stays null for the chart tab, which has no table to write as CSV.
    QTableView* g = tab == 0 ? DBGrid1 : tab == 1 ? DBGrid2 : tab == 2 ? DBGrid3 : nullptr;
    if (g) ui::exportGridToCsv(g, PageControl1->tabText(tab), this);
    else SpeedButton1Click();   // the chart goes out through its preview (PDF, printer)
}

} // namespace velmo::reports
