/*
 * Works out each item's share of the money spent, shows the shares as a pie in a modal window and
 * builds the printed page from the same chart data. run() stores the data and the period before it
 * swaps the chart widget, so document() prints what is on the screen.
 */
#include "expenses/rczctj.h"

#include "platform/clock.h"
#include "platform/report/listreport.h"
#include "platform/report/mypreview.h"
#include "platform/ui/guard.h"
#include "platform/ui/listeditor.h"
#include "platform/ui/modal.h"
#include "platform/ui/toolstrip.h"

#include <QChartView>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmo::expenses {

TrczctjForm::TrczctjForm(QWidget* parent) : QDialog(parent) {
    setObjectName("rczctjForm");
    setWindowTitle(QStringLiteral("日常收支统计"));
    resize(640, 480);
    SpeedButton1 = ui::makeToolButton("SpeedButton1", QStringLiteral("打印"), QStyle::SP_FileDialogContentsView, this);
    SpeedButton2 = ui::makeToolButton("SpeedButton2", QStringLiteral("退出"), QStyle::SP_DialogCloseButton, this);
    layout_ = new QVBoxLayout(this);
    layout_->addLayout(ui::toolStrip({SpeedButton1, SpeedButton2}));
    ui::connectGuarded(SpeedButton1, &QToolButton::clicked, this, [this] { report::TMorvPreview::preview(document()); });
    ui::connectGuarded(SpeedButton2, &QToolButton::clicked, this, &QDialog::reject);
}

report::ChartData TrczctjForm::pie(const std::vector<ItemTotal>& totals) {
    report::ChartData c;
    c.kind = report::ChartKind::Pie;
    c.title = QStringLiteral("日常支出统计");
    c.money = true;
    c.valueMarks = false;
    // Shares of what was spent: a refund booked as a negative expense would
    // shrink the whole and push the shares above 100 %.
    qint64 spent = 0;
    QStringList back;
    for (const ItemTotal& t : totals) {
        if (t.total.cents() > 0) spent += t.total.cents();
        else if (t.total.cents() < 0) back << t.item + QStringLiteral(" ") + t.total.toString();
    }
    // A second pass, because a share needs the full sum first. Totals of 30000, 10000 and -5000
    // cents give 40000 spent, slices of 75.0% and 25.0%, and a note for the third item.
    for (const ItemTotal& t : totals) {
        // This also keeps the division sound: an item that gets past here has added its own
        // positive amount to the sum, so the divisor is above zero.
        if (t.total.cents() <= 0) continue;
        const double share = 100.0 * double(t.total.cents()) / double(spent);
        c.points.push_back({t.item + QStringLiteral(" ") + QString::number(share, 'f', 1) + '%', t.total.cents()});
    }
    if (!back.isEmpty())
        c.notes << QStringLiteral("负数金额不计入饼图：") + back.join(QStringLiteral("，"));
    return c;
}

report::ReportDocument TrczctjForm::document() const {
    return report::chartReport(data_, data_.title, period_.isValid() ? period_.caption() : QString(),
                               report::printTimeCaption() + QStringLiteral("  "));
}

void TrczctjForm::run(const std::vector<ItemTotal>& totals, const DayRange& period) {
    data_ = pie(totals);
    period_ = period;
    // The form can be run again, so the chart of the previous run goes first; on the first run the
    // pointer is null and nothing is deleted.
    delete DBChart1;
    DBChart1 = report::makeChartView(data_, this);
    DBChart1->setObjectName("DBChart1");
    layout_->addWidget(DBChart1, 1);
    ui::execModal(*this);
}

} // namespace velmo::expenses
