#pragma once
#include "access/session.h"
#include "members/klxsz.h"
#include "platform/db/dataset.h"
#include "platform/ui/listeditor.h"

#include <QDialog>
#include <QTableView>
#include <QToolButton>

namespace velmo::members {

// The card-type list "会员卡类型": add, modify and delete types.
class ThydjszForm : public QDialog {
    Q_OBJECT
public:
    explicit ThydjszForm(access::Session& session, QWidget* parent = nullptr);

    // Opens the list and shows it modally (the caller has checked "会员类型设置").
    void run();

    void SpeedButton1Click();  // 增加类型
    void SpeedButton2Click();  // 修改类型
    void SpeedButton3Click();  // 删除类型
    void SpeedButton4Click();  // 退出
    void DBGrid1DblClick() { SpeedButton2Click(); }

    // Widths, hidden columns and centred titles of the list.
    void layoutGrid();
    // The row the grid cursor is on, -1 when there is none.
    int currentRow() const;

    db::Dataset ADODS_hyklx;   // select * from [会员卡类型]
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton4;
    QTableView* DBGrid1;
    TklxszForm* klxszForm;

private:
    access::Session& session_;
    ui::ListEditor* list_;  // add / modify / delete over ADODS_hyklx
};

} // namespace velmo::members
