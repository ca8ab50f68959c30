#pragma once
#include "expenses/expenses.h"
#include "platform/dayrange.h"
#include "platform/report/chart.h"

#include <QDialog>

class QToolButton;
class QVBoxLayout;

namespace velmo::expenses {

// "日常收支统计": the period's spending per item as the pie "日常支出统计".
class TrczctjForm : public QDialog {
    Q_OBJECT
public:
    explicit TrczctjForm(QWidget* parent = nullptr);
    // The pie of `totals`: one slice per item that cost money, with its name
    // and its share of what those items cost. An item that brought money
    // back (a negative total) has no share: it is named under the chart.
    static report::ChartData pie(const std::vector<ItemTotal>& totals);
    void run(const std::vector<ItemTotal>& totals, const DayRange& period);
    const report::ChartData& shown() const { return data_; }
    // The chart on an A4 page under the period, as 打印 previews it.
    report::ReportDocument document() const;

    QWidget* DBChart1 = nullptr;
    QToolButton* SpeedButton1;   // 打印: the preview (printer, PDF)
    QToolButton* SpeedButton2;   // 退出

private:
    QVBoxLayout* layout_;
    report::ChartData data_;
    DayRange period_;
};

} // namespace velmo::expenses
