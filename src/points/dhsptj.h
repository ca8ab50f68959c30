#pragma once
#include "access/session.h"
#include "platform/dayrange.h"

#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace velmo::points {

// "兑换商品统计": the exchanges of a period, narrowed by member, printed and exported.
class TdhsptjForm : public QDialog {
    Q_OBJECT
public:
    explicit TdhsptjForm(access::Session& session, QWidget* parent = nullptr);
    // Opens on today's exchanges.
    void run();
    const DayRange& fetched() const { return fetched_; }

    QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton3;   // 打印, 导出, 退出
    QLineEdit* Edit1;
    QDateEdit *DateEdit1, *DateEdit2;
    QPushButton* BitBtn1;   // 查询
    QTableView* DBGrid1;

    void BitBtn1Click();
    void SpeedButton1Click();
    void SpeedButton2Click();

private:
    void fetch(const DayRange& range);
    void layoutGrid();
    access::Session& session_;
    DayRange fetched_;
};

} // namespace velmo::points
