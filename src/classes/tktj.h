#pragma once
#include "access/session.h"
#include "classes/classstats.h"
#include "platform/dayrange.h"
#include "platform/db/dataset.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

class QVBoxLayout;

namespace velmo::classes {

// "团课统计": per class item or per coach over a period: classes held,
// places, bookings, check-ins, no-shows and the fill rate, with the fill-rate
// chart; 打印 (preview, printer, PDF), 图表 (the chart's page), 导出 (CSV).
class TtktjForm : public QDialog {
    Q_OBJECT
public:
    explicit TtktjForm(access::Session& session, QWidget* parent = nullptr);
    // Opens on this month. The caller has made the permission check.
    void run();
    const DayRange& fetched() const { return fetched_; }

    db::Dataset ADOQ_tktj;
    QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton4;   // 打印 图表 导出 退出
    QComboBox* ComboBox1;         // 按团课项目 / 按教练
    QDateEdit *DateEdit1, *DateEdit2;
    QPushButton* BitBtn1;         // 查询
    QTableView* DBGrid1;
    QWidget* DBChart1 = nullptr;

    void BitBtn1Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();

private:
    void fetch(StatsBy by, const DayRange& range);
    QString byCaption() const;
    access::Session& session_;
    DayRange fetched_;
    StatsBy by_ = StatsBy::Item;
    QVBoxLayout* layout_ = nullptr;
};

} // namespace velmo::classes
