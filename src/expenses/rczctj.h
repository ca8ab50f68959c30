#pragma once
#include "expenses/expenses.h"
#include "platform/report/chart.h"

#include <QDialog>

class QVBoxLayout;

namespace velmo::expenses {

// "日常收支统计": the period's spending per item as the pie "日常支出统计".
class TrczctjForm : public QDialog {
    Q_OBJECT
public:
    explicit TrczctjForm(QWidget* parent = nullptr);
    // The pie of `totals`: one slice per item with its name and share. A
    // period whose total is not above 0 gives an empty chart.
    static report::ChartData pie(const std::vector<ItemTotal>& totals);
    void run(const std::vector<ItemTotal>& totals);
    const report::ChartData& shown() const { return data_; }

    QWidget* DBChart1 = nullptr;

private:
    QVBoxLayout* layout_;
    report::ChartData data_;
};

} // namespace velmo::expenses
