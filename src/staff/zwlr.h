#pragma once
#include "access/session.h"
#include "platform/db/dataset.h"
#include "staff/zwlrs.h"

#include <QDialog>
#include <QPushButton>
#include <QTableView>

namespace velmo::staff {

// The position list "职务": add, delete, choose one.
class TzwlrForm : public QDialog {
    Q_OBJECT
public:
    explicit TzwlrForm(access::Session& session, QWidget* parent = nullptr);

    // Opens the list and shows it; Accepted when a position was chosen
    // ("确定" or a double-click), which chosenPosition() then names.
    int run();
    const QString& chosenPosition() const { return chosen_; }

    void layoutGrid();
    int currentRow() const;

    void BitBtn1Click();  // 增加
    void BitBtn2Click();  // 删除
    void BitBtn3Click();  // 确定
    void BitBtn4Click();  // 退出
    void DBGrid1DblClick() { BitBtn3Click(); }

    db::Dataset ADODS_zw;  // select * from [职务]
    QTableView* DBGrid1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;
    QPushButton* BitBtn4;
    TzwlrsForm* zwlrsForm;

private:
    access::Session& session_;
    QString chosen_;
};

} // namespace velmo::staff
