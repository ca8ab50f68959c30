#pragma once
// The member lines at the top of the register's small dialogs (card change,
// cancellation): captioned labels filled from the member row as read.
#include "data/member.h"
#include "platform/db/connection.h"

#include <QString>
#include <initializer_list>
#include <optional>
#include <vector>

class QDialog;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;

namespace velmo::members {

class MemberBlock {
public:
    enum Line { Card, Name, Type, State, Expires };
    // One label per line, in order, named "Label1", "Label2", … and added to
    // `form` under its caption.
    MemberBlock(QWidget* owner, QFormLayout* form, std::initializer_list<Line> lines);

    QLabel* label(int index) const { return labels_[size_t(index)].second; }
    void fill(const data::Member& m);

private:
    std::vector<std::pair<Line, QLabel*>> labels_;
};

// The member `card` as a dialog opens on it; "会员卡号不存在！" when it is gone.
std::optional<data::Member> readMemberForDialog(db::Connection& c, const QString& card);

// "确定" (the default button) and "取消" at the right of the dialog's foot;
// "取消" rejects.
QHBoxLayout* confirmRow(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel);

} // namespace velmo::members
