#pragma once
#include "access/session.h"
#include "classes/timetable.h"
#include "platform/db/dataset.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace velmo::ui { class CountEdit; class ListEditor; }

namespace velmo::classes {

// "团课项目": the editor of one class item; says which item it saved.
class TtkxmlrForm : public QDialog {
    Q_OBJECT
public:
    explicit TtkxmlrForm(access::Session& session, QWidget* parent = nullptr);
    void prepareForAdding();
    void prepareForEditing(const ClassItem& item);

    QLineEdit* Edit1;          // 项目名称
    ui::CountEdit* Edit2;      // 时长（分钟）
    ui::CountEdit* Edit3;      // 默认人数
    ui::CountEdit* Edit4;      // 扣次数
    QLineEdit* Edit5;          // 说明
    QComboBox* ComboBox1;      // 状态 可用/停用
    QPushButton *BitBtn1, *BitBtn2;

    void BitBtn1Click();

signals:
    void saved(qint64 id);

private:
    access::Session& session_;
    qint64 id_ = 0;
};

// "团课项目管理": the list of class items with 添加, 修改, 删除 (an item with
// classes planned is only retired) and 退出.
class TtkxmForm : public QDialog {
    Q_OBJECT
public:
    explicit TtkxmForm(access::Session& session, QWidget* parent = nullptr);
    void run();

    db::Dataset ADODS_tkxm;
    QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton4;
    QTableView* DBGrid1;
    TtkxmlrForm* tkxmlrForm;

private:
    access::Session& session_;
    ui::ListEditor* list_ = nullptr;
};

} // namespace velmo::classes
