#pragma once
#include "access/session.h"
#include "platform/dayrange.h"
#include "platform/db/dataset.h"
#include "platform/report/document.h"
#include "reports/visits.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmo::reports {

// "会员来访统计": check-ins of a period in detail and per member, the members
// who stayed away, and the traffic chart.
class ThylfForm : public QDialog {
    Q_OBJECT
public:
    explicit ThylfForm(access::Session& session, QWidget* parent = nullptr);

    void run();
    // This month's lists, an empty stay-away list, the first tab.
    void prepare();

    db::Dataset ADOQ_hylfmx, ADOQ_hylfhz, ADODS_hyzjlf;
    QTabWidget* PageControl1;
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4;
    QDateEdit *DateTimePicker1, *DateTimePicker2, *DateTimePicker3, *DateTimePicker4, *DateTimePicker5,
        *DateTimePicker6;
    QComboBox* ComboBox1;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4;   // 查询 of each tab
    QTableView *DBGrid1, *DBGrid2, *DBGrid3;
    QWidget* chartPage;
    QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton3;   // 打印, 导出, 退出

    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void SpeedButton1Click();
    void SpeedButton2Click();

    // The report of the tab shown; none for an empty detail list.
    std::optional<report::ReportDocument> report() const;
    const std::vector<TrafficBar>& bars() const { return bars_; }
    const DayRange& detailFetched() const { return detailFetched_; }
    const DayRange& summaryFetched() const { return summaryFetched_; }

protected:
    void done(int r) override;

private:
    void fetchList(db::Dataset& d, const DayRange& range, QLineEdit* search);
    void showChart();
    access::Session& session_;
    DayRange detailFetched_, summaryFetched_, chartFetched_;
    int stayDays_ = 0;
    std::vector<TrafficBar> bars_;
    Traffic chartBy_ = Traffic::ByDay;
    QVBoxLayout* chartLayout_ = nullptr;
    QWidget* chartView_ = nullptr;
};

} // namespace velmo::reports
