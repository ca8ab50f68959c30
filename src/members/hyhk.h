#pragma once
#include "data/member.h"
#include "platform/db/connection.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <memory>

namespace velmo::members {

class MemberBlock;

// "会员换卡": moves the member and every record to a new card number.
class ThyhkForm : public QDialog {
    Q_OBJECT
public:
    explicit ThyhkForm(db::Connection& c, QWidget* parent = nullptr);
    ~ThyhkForm() override;

    // The card password question of the sales desk (card, name, state,
    // expiry, stored value): true to go on. Unset: a member with a card
    // password cannot change cards here.
    using PasswordCheck = std::function<bool(const data::Member&)>;
    void setPasswordCheck(PasswordCheck f) { passwordCheck_ = std::move(f); }

    // The new card number once it was written, "" otherwise.
    QString run(const QString& card);

    QLabel *Label1, *Label2, *Label3, *Label4, *Label5;   // 原始卡号, name, type, state, expiry
    QLineEdit* Edit1;                                     // 新卡号
    QPushButton *BitBtn1, *BitBtn2;
    void BitBtn1Click();

private:
    db::Connection& c_;
    std::unique_ptr<MemberBlock> block_;
    PasswordCheck passwordCheck_;
    QString card_, newCard_;
};

} // namespace velmo::members
