#pragma once
#include "access/session.h"
#include "leave/hyqjlr.h"
#include "leave/hyxj.h"
#include "platform/dayrange.h"

#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace velmo::leave {

// "会员请假管理": the leaves registered within a period, narrowed by card
// number or name; registers, ends early and deletes leaves.
class ThyqjForm : public QDialog {
    Q_OBJECT
public:
    ThyqjForm(access::Session& session, ThyqjlrForm* add, ThyxjForm* end, QWidget* parent = nullptr);

    // Opens the list for the last 30 days and shows it modally (the caller
    // has checked "会员请假管理").
    void run();
    const DayRange& fetched() const { return fetched_; }

    QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton4;
    QLineEdit* Edit1;          // 会员卡号或姓名
    QDateEdit* DateEdit1;
    QDateEdit* DateEdit2;
    QPushButton* BitBtn1;      // 查询
    QTableView* DBGrid1;       // ADOQ_hyqj

    void SpeedButton1Click();  // 增加
    void SpeedButton2Click();  // 销假
    void SpeedButton3Click();  // 删除
    void SpeedButton4Click();  // 退出
    void DBGrid1DblClick() { SpeedButton2Click(); }
    void BitBtn1Click();       // 查询
    void layoutGrid();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void query(const DayRange& range);
    std::optional<LeaveRow> currentLeave();
    void closeList();
    access::Session& session_;
    ThyqjlrForm* add_;
    ThyxjForm* end_;
    DayRange fetched_;
};

} // namespace velmo::leave
