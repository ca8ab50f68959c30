#pragma once
#include "data/qelvoDM.h"

#include <QDialog>
#include <QString>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace velmo::frontdesk {

// The member a picker handed over: the member list's row as it was chosen.
// Callers that show more of the member (balance, dates, phones) read it from
// the register by this card number.
struct PickedMember {
    QString card;  // 会员卡号
    QString name;  // 会员姓名
    QString type;  // 会员类型
};

// The member picker "选择会员": a modal list of the members, narrowed by part
// of the card number or name. It reads the member list's statement into a list
// of its own: the quick-search panel may stay open on the shared ADODS_jsrxx
// (with its search) while a window picks a member.
class TxzjsrForm : public QDialog {
    Q_OBJECT
public:
    // Which window receives the chosen member (6 is not used).
    enum class Mode {
        None = 0,              // as created
        Referrer = 1,          // member entry: the referring member (name shown, card kept)
        Payment = 2,           // fee payment: the card to pay on
        Leave = 3,             // leave registration
        CoachingPurchase = 4,  // buying a coaching package
        CoachingLesson = 5,    // a coaching lesson
        LockerRental = 7,      // renting a locker: the card box then becomes read-only
    };

    explicit TxzjsrForm(data::TqelvoDMForm& dm, QWidget* parent = nullptr);

    // Sets the mode, opens the member list (unfiltered, search text cleared)
    // and runs the picker modally. The chosen member, or nothing when the
    // operator cancelled, pressed Esc or closed the window. Either way the
    // filter is removed and the list closed afterwards.
    std::optional<PickedMember> pick(Mode mode);
    Mode mode() const { return mode_; }

    QTableView* DBGrid1;  // the member list, whole-row selection
    QLabel* Label1;       // "输入会员卡号或名称："
    QLineEdit* Edit1;     // search text
    QPushButton* BitBtn1; // "选中"
    QPushButton* BitBtn2; // "取消" (also Esc)

    // Every change of the search text narrows the list.
    void Edit1Change();
    // "选中" (also a double-click on the grid): nothing when the list is
    // closed or empty; else the current row is handed over and the picker closes.
    void BitBtn1Click();
    void BitBtn2Click() { reject(); }
    void DBGrid1DblClick() { BitBtn1Click(); }

    // The picker's member list: open only while picking.
    db::Dataset& list() { return list_; }

private:
    void closeList();
    db::Dataset list_;
    Mode mode_ = Mode::None;
    std::optional<PickedMember> picked_;
};

} // namespace velmo::frontdesk
