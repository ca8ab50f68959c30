#pragma once
#include "access/session.h"
#include "classes/timetable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <functional>

namespace velmo::ui { class CountEdit; }

namespace velmo::classes {

// "增加排期" / "修改排期": one class, or (when adding) a weekly series of it.
// It plans or changes through the timetable logic; the caller is told what
// was saved and the members who got a place from the waiting list.
class TtkpqForm : public QDialog {
    Q_OBJECT
public:
    explicit TtkpqForm(access::Session& session, QWidget* parent = nullptr);
    // A new class on `day`; the usable items and the active staff to choose from.
    void prepareForAdding(const QDate& day);
    // The class as planned; its item stays, the series part is hidden.
    void prepareForEditing(const ClassSession& s);
    // What the boxes say, as the logic takes it.
    SessionInput input() const;

    QComboBox* ComboBox1;       // 团课项目
    QDateEdit* DateEdit1;       // 上课日期
    QLineEdit* Edit1;           // 开始时间
    QLineEdit* Edit2;           // 结束时间 (empty: the item's length)
    QLineEdit* Edit3;           // 教室
    QComboBox* ComboBox2;       // 教练
    ui::CountEdit* Edit4;       // 人数上限 (0: the item's places)
    QLineEdit* Edit5;           // 备注
    QCheckBox* CheckBox1;       // 每周重复
    std::array<QCheckBox*, 7> Weekdays{};   // 周一 … 周日 (CheckBox2 … CheckBox8)
    QDateEdit* DateEdit2;       // 截止日期
    QPushButton *BitBtn1, *BitBtn2;

    void BitBtn1Click();
    // After a save: the classes planned (0 for a change) and the promoted members.
    std::function<void(int planned, const std::vector<Promoted>& promoted)> onSaved;

private:
    void showSeries(bool on);
    QWidget* box(SessionField f) const;
    access::Session& session_;
    qint64 editing_ = 0;
    QWidget* series_ = nullptr;
};

} // namespace velmo::classes
