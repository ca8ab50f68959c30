#pragma once
#include "access/session.h"
#include "lockers/zjyg.h"
#include "platform/db/dataset.h"

#include <QDialog>
#include <QTableView>
#include <QToolButton>

namespace velmo::ui { class ListEditor; }

namespace velmo::lockers {

// The locker list "衣柜设置": adds lockers in series, edits and deletes them.
// Rented lockers are left to the rental windows.
class TygszForm : public QDialog {
    Q_OBJECT
public:
    explicit TygszForm(access::Session& session, QWidget* parent = nullptr);

    // Opens the list and shows it modally (the caller has checked "衣柜设置").
    void run();

    void SpeedButton1Click();  // 增加衣柜
    void SpeedButton2Click();  // 修改衣柜
    void SpeedButton3Click();  // 删除衣柜
    void SpeedButton4Click();  // 退出
    void DBGrid1DblClick() { SpeedButton2Click(); }
    void layoutGrid();

    // select [编号],[衣柜编号],[衣柜名称],[押金],[状态],[备注] from [衣柜设置]
    db::Dataset ADODS_ygsz;
    QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton4;
    QTableView* DBGrid1;
    TzjygForm* zjygForm;
    ui::ListEditor* list;

private:
    access::Session& session_;
};

} // namespace velmo::lockers
