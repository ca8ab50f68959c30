#pragma once
#include "access/session.h"
#include "platform/dayrange.h"
#include "platform/db/dataset.h"
#include "platform/report/document.h"

#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

namespace velmo::goods {

// A goods query over a period: a detail list and a per-product summary of
// the same rows, searchable by product, printed and exported as shown.
class PeriodGoodsForm : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Purchases, Sales };
    PeriodGoodsForm(access::Session& session, Kind kind, QWidget* parent);

    void run();
    // Today's rows, an empty search, the detail tab.
    void prepare();

    db::Dataset detail;     // ADOQ_jhcx / ADOQ_spxsmx
    db::Dataset summary;    // ADOQ_cghz / ADOQ_spxshz
    QLineEdit* Edit1;
    QDateEdit *DateTimePicker1, *DateTimePicker2;
    QPushButton* BitBtn1;   // 查询
    QTabWidget* PageControl1;
    QTableView *DBGrid1, *DBGrid2;
    QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton3;   // 打印, 导出, 退出

    void BitBtn1Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    // The report of the tab shown, for the period last fetched.
    report::ReportDocument report() const;
    const DayRange& fetched() const { return fetched_; }

protected:
    void done(int r) override;

private:
    void fetch(const DayRange& range);
    access::Session& session_;
    Kind kind_;
    DayRange fetched_;
};

// "商品采购查询".
class TjhcxForm : public PeriodGoodsForm {
    Q_OBJECT
public:
    explicit TjhcxForm(access::Session& session, QWidget* parent = nullptr);
};

} // namespace velmo::goods
