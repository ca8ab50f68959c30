#pragma once
#include "access/session.h"
#include "platform/db/dataset.h"
#include "platform/ui/listeditor.h"
#include "staff/employees.h"
#include "staff/yglr.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace velmo::staff {

// The staff window "员工信息": search, add, edit, delete and print employees.
class TyuangszForm : public QDialog {
    Q_OBJECT
public:
    explicit TyuangszForm(access::Session& session, QWidget* parent = nullptr);

    // Opens the list (former staff hidden), resets the search and shows the
    // window modally (the caller has checked "员工设置").
    void run();

    void CheckBox1Click();     // 显示离职员工
    void BitBtn1Click();       // 查询
    void SpeedButton1Click();  // 添加
    void SpeedButton2Click();  // 修改
    void SpeedButton3Click();  // 删除
    void SpeedButton4Click();  // 全部
    void SpeedButton5Click();  // 打印
    void SpeedButton6Click();  // 退出
    void DBGrid1DblClick() { SpeedButton2Click(); }

    void layoutGrid();
    int currentRow() const;
    // The search the boxes describe.
    StaffSearch search() const;

    db::Dataset ADODS_ygxx;  // select * from [员工设置], filtered in memory
    QComboBox* ComboBox1;    // 职务分类
    QLineEdit* Edit1;        // 员工名称
    QCheckBox* CheckBox1;
    QPushButton* BitBtn1;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton4;
    QToolButton* SpeedButton5;
    QToolButton* SpeedButton6;
    QTableView* DBGrid1;
    TyglrForm* yglrForm;

protected:
    void reject() override;

private:
    void hideFormerStaff();
    access::Session& session_;
    ui::ListEditor* list_;  // add / edit / delete over ADODS_ygxx
};

} // namespace velmo::staff
