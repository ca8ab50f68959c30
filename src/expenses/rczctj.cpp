/*
 * Shows the share of each item in a period's spending as a pie. The static pie method computes the
 * data without a window, and run keeps it in data_, builds a new chart view from it and opens the
 * dialog.
 */
#include "expenses/rczctj.h"

#include "platform/ui/modal.h"

#include <QChartView>
#include <QVBoxLayout>

namespace velmo::expenses {

TrczctjForm::TrczctjForm(QWidget* parent) : QDialog(parent) {
    setObjectName("rczctjForm");
    setWindowTitle(QStringLiteral("日常收支统计"));
    resize(640, 480);
    layout_ = new QVBoxLayout(this);
}

report::ChartData TrczctjForm::pie(const std::vector<ItemTotal>& totals) {
    report::ChartData c;
    c.kind = report::ChartKind::Pie;
    c.title = QStringLiteral("日常支出统计");
    c.money = true;
    c.valueMarks = false;
    qint64 sum = 0;
    for (const ItemTotal& t : totals) sum += t.total.cents();
    // Shares of a total that is nothing (or a net refund) mean nothing.
    if (sum <= 0) return c;
    for (const ItemTotal& t : totals) {
        if (t.total.cents() <= 0) continue;
        // With items of 300.00 and 100.00 the sum is 40000 cents, and the shares read 75.0% and
        // 25.0%.
        const double share = 100.0 * double(t.total.cents()) / double(sum);
        c.points.push_back({t.item + QStringLiteral(" ") + QString::number(share, 'f', 1) + '%', t.total.cents()});
    }
    return c;
}

void TrczctjForm::run(const std::vector<ItemTotal>& totals) {
    data_ = pie(totals);
    // The old view is replaced at each run. On the first run the pointer is null, which delete
    // accepts; later, Qt takes the deleted widget out of the layout by itself.
    delete DBChart1;
    DBChart1 = report::makeChartView(data_, this);
    DBChart1->setObjectName("DBChart1");
    layout_->addWidget(DBChart1);
    ui::execModal(*this);
}

} // namespace velmo::expenses
