#pragma once
#include "access/session.h"
#include "coaching/coachingitems.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

namespace velmo::ui { class MoneyEdit; }

namespace velmo::coaching {

// "私教项目": the editor of one coaching item. It saves through the item
// logic and says which item it saved; the list window reopens itself.
class TsjxmForm : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Editing = 0, Adding = 1 };
    explicit TsjxmForm(access::Session& session, QWidget* parent = nullptr);

    // Number and name empty, price 0, the number box enabled.
    void prepareForAdding();
    // The item's values, the number box disabled.
    void prepareForEditing(const CoachingItem& item);
    Mode mode() const { return mode_; }

    QLineEdit* Edit1;              // 项目编号
    QLineEdit* Edit2;              // 项目名称
    ui::MoneyEdit* CurrencyEdit1;  // 项目单价
    QPushButton* BitBtn1;          // 确定
    QPushButton* BitBtn2;          // 取消

    void BitBtn1Click();

signals:
    void saved(const QString& number);

private:
    access::Session& session_;
    Mode mode_ = Mode::Editing;
};

} // namespace velmo::coaching
