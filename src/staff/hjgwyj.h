#pragma once
#include "access/session.h"
#include "platform/dayrange.h"
#include "platform/db/dataset.h"
#include "platform/report/document.h"
#include "staff/performance.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>
#include <memory>
#include <optional>

namespace velmo::staff {

// "员工业绩管理": per tab a period, staff and item filters, a detail list, a
// ranking and a bar chart, each printed and exported as shown.
class ThjgwyjForm : public QDialog {
    Q_OBJECT
public:
    explicit ThjgwyjForm(access::Session& session, QWidget* parent = nullptr);

    struct Page {
        PerformanceTab tab;
        QDateEdit *from = nullptr, *to = nullptr;
        QComboBox *staff = nullptr, *item = nullptr;
        QPushButton* query = nullptr;
        QToolButton *print = nullptr, *exportCsv = nullptr, *quit = nullptr;
        QTabWidget* inner = nullptr;   // detail, ranking, chart
        std::unique_ptr<db::Dataset> detail, ranking, chart;
        QTableView *detailGrid = nullptr, *rankingGrid = nullptr;
        QVBoxLayout* chartLayout = nullptr;
        QWidget* chartView = nullptr;
        DayRange fetched;
        // The filters of the last 查询, and whether its ranking and chart are still to be read.
        QString staffName, itemName;
        bool rankingDue = false;
        // The ranking summed from the last 查询's detail rows, when they were read in parts.
        std::unique_ptr<RankingTally> tally;
    };

    void run();
    // Pick lists filled, the last 30 days in every tab, empty lists.
    void prepare();
    // "查询" of a tab: the period of its boxes, then its filters. The detail
    // list shows at once; the ranking and the chart are read with it when
    // their tab is shown, else when it is next shown.
    void query(int tab);
    // The ranking and the chart's rows of the last 查询, read now if still due.
    const db::Dataset& ranking(int tab);
    const db::Dataset& chart(int tab);
    void print(int tab);
    void exportList(int tab);
    // The report of the inner tab shown; the chart's report on the chart tab.
    report::ReportDocument report(int tab);

    QTabWidget* PageControl1;
    std::array<Page, 5> pages;

protected:
    void done(int r) override;

private:
    QWidget* buildPage(int tab);
    void showChart(Page& p);
    void readRanking(Page& p);
    access::Session& session_;
};

} // namespace velmo::staff
