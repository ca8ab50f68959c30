/*
 * Shows class statistics for a period as a grid with a fill-rate chart below it. run() starts with
 * the current month grouped by item, and the query button repeats the fetch with whatever the
 * boxes say. fetch() is the one place that loads rows, and it notes their grouping in by_ and
 * their period in fetched_. Printing, chart page and export rely on these two and not on the
 * boxes, which may have been changed since the last query.
 */
#include "classes/tktj.h"

#include "classes/booking.h"
#include "classes/classreports.h"
#include "platform/clock.h"
#include "platform/report/chart.h"
#include "platform/report/mypreview.h"
#include "platform/ui/csv.h"
#include "platform/ui/dialog.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/input.h"
#include "platform/ui/listeditor.h"
#include "platform/ui/toolstrip.h"
#include "platform/ui/modal.h"
#include "platform/ui/periodrow.h"

#include <QChartView>
#include <QVBoxLayout>

namespace velmo::classes {

TtktjForm::TtktjForm(access::Session& session, QWidget* parent)
    : QDialog(parent), ADOQ_tktj(session.dm().mainADOC(), statsSql(StatsBy::Item), this), session_(session) {
    setObjectName("tktjForm");
    setWindowTitle(QStringLiteral("团课统计"));
    // setWindowFlags() replaces the whole set, so the title bar and close button have to be named
    // along with the maximize button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    resize(800, 600);
    SpeedButton1 = ui::makeToolButton("SpeedButton1", QStringLiteral("打印"), QStyle::SP_FileDialogContentsView, this);
    SpeedButton2 = ui::makeToolButton("SpeedButton2", QStringLiteral("图表"), QStyle::SP_FileDialogInfoView, this);
    SpeedButton3 = ui::makeToolButton("SpeedButton3", QStringLiteral("导出"), QStyle::SP_DialogSaveButton, this);
    SpeedButton4 = ui::makeToolButton("SpeedButton4", QStringLiteral("退出"), QStyle::SP_DialogCloseButton, this);
    ComboBox1 = ui::named<QComboBox>("ComboBox1", this);
    ComboBox1->addItems({QStringLiteral("按团课项目"), QStringLiteral("按教练")});
    DateEdit1 = ui::periodDateEdit("DateEdit1", this);
    DateEdit2 = ui::periodDateEdit("DateEdit2", this);
    BitBtn1 = ui::queryButton(this);
    DBGrid1 = ui::makeGrid("DBGrid1", &ADOQ_tktj, this);

    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(4, 0, 4, 4);
    layout_->addLayout(ui::toolStrip({SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4}));
    layout_->addLayout(ui::periodRow(this, {{QStringLiteral("统计方式："), ComboBox1}}, QStringLiteral("上课日期："),
                                     DateEdit1, DateEdit2, {BitBtn1}));
    layout_->addWidget(DBGrid1, 1);

    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TtktjForm::BitBtn1Click);
    ui::connectGuarded(SpeedButton1, &QToolButton::clicked, this, &TtktjForm::SpeedButton1Click);
    ui::connectGuarded(SpeedButton2, &QToolButton::clicked, this, &TtktjForm::SpeedButton2Click);
    ui::connectGuarded(SpeedButton3, &QToolButton::clicked, this, &TtktjForm::SpeedButton3Click);
    ui::connectGuarded(SpeedButton4, &QToolButton::clicked, this, &QDialog::reject);
    ui::enterAsTab(this);
}

// Follows the rows last fetched and not ComboBox1, so the caption matches a column that the open
// dataset has.
QString TtktjForm::byCaption() const { return statsKeyColumn(by_); }

void TtktjForm::fetch(StatsBy by, const DayRange& range) {
    // Classes that ended since the login count their members who did not come.
    settleEnded(session_.dm().mainADOC(), Clock::now());
    ADOQ_tktj.close();
    // The grouping changes the statement itself, so the SQL is set first and the range bound to it
    // before each open().
    ADOQ_tktj.setSql(statsSql(by));
    range.bind(ADOQ_tktj);
    ADOQ_tktj.open();
    // Must be set before the chart is built below, because byCaption() reads it.
    by_ = by;
    fetched_ = range;
    ui::layoutColumns(DBGrid1, {{statsKeyColumn(by), 140}, {"课次", 60}, {"名额", 60}, {"预约", 60}, {"签到", 60}, {"缺席", 60},
                                {"上座率", 70}});
    // Without this, each query would add another chart under the last one. On the first call the
    // pointer is null and delete does nothing; later the deleted widget drops out of layout_ by
    // itself.
    delete DBChart1;
    DBChart1 = report::makeChartView(fillRateChart(ADOQ_tktj, byCaption()), this);
    DBChart1->setObjectName("DBChart1");
    DBChart1->setMinimumHeight(220);
    // The same stretch as the grid, so both share the extra height evenly when the window grows.
    layout_->addWidget(DBChart1, 1);
}

void TtktjForm::run() {
    const QDate today = Clock::today();
    const QDate first(today.year(), today.month(), 1);
    DateEdit1->setDate(first);
    // The last day of the month, whatever its length: from 1 February, one month on is 1 March,
    // and a day back is 28 or 29 February.
    DateEdit2->setDate(first.addMonths(1).addDays(-1));
    ComboBox1->setCurrentIndex(0);
    // Index 0 set above and StatsBy::Item must agree, so that the box names the grouping first
    // shown.
    fetch(StatsBy::Item, DayRange(DateEdit1->date(), DateEdit2->date()));
    ui::execModal(*this);
    ADOQ_tktj.close();
}

void TtktjForm::BitBtn1Click() {
    // Relies on the order in which the constructor adds the entries: index 1 is 按教练, and anything
    // else counts by item.
    fetch(ComboBox1->currentIndex() == 1 ? StatsBy::Coach : StatsBy::Item,
          DayRange(DateEdit1->date(), DateEdit2->date()));
}

void TtktjForm::SpeedButton1Click() {
    report::TMorvPreview::preview(statsReport(ADOQ_tktj, byCaption(), fetched_, Clock::nowText()));
}

void TtktjForm::SpeedButton2Click() {
    // The page gets a newly built chart from the same open rows, so the one on screen stays in its
    // layout.
    report::TMorvPreview::preview(report::chartReport(fillRateChart(ADOQ_tktj, byCaption()), QStringLiteral("团课上座率"),
                                                      fetched_.caption(), QStringLiteral("打印时间：") + Clock::nowText()));
}

void TtktjForm::SpeedButton3Click() {
    // The file says what it counts and over which days, as the printed list does.
    ui::exportGridToCsv(DBGrid1, QStringLiteral("团课统计"), this, {},
                        {{QStringLiteral("团课统计")},
                         {QStringLiteral("统计日期"), fetched_.text()},
                         {QStringLiteral("统计方式"), ComboBox1->itemText(by_ == StatsBy::Coach ? 1 : 0)}});
}

} // namespace velmo::classes
