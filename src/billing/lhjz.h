#pragma once
#include "billing/sale.h"
#include "platform/ui/numberedit.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

namespace velmo::billing {

// "付款" split over stored value, cash and credit card.
class TlhjzForm : public QDialog {
    Q_OBJECT
public:
    explicit TlhjzForm(QWidget* parent = nullptr);

    // Shows the dialog for `due` with the member's `balance`; true when confirmed.
    bool ask(Money due, Money balance);
    // The parts as confirmed.
    Payment payment() const;

    QLineEdit* CurrencyEdit1;        // 应付金额 (read-only)
    QCheckBox* CheckBox1;            // 储值卡结帐
    QCheckBox* CheckBox2;            // 现金结帐
    QCheckBox* CheckBox3;            // 信用卡结帐
    ui::MoneyEdit* CurrencyEdit2;    // stored value
    ui::MoneyEdit* CurrencyEdit3;    // cash
    ui::MoneyEdit* CurrencyEdit4;    // credit card
    QPushButton* BitBtn1;            // 确定
    QPushButton* BitBtn2;            // 取消

    void CheckBoxClick(QCheckBox* box);
    void BitBtn1Click();

private:
    ui::MoneyEdit* amountOf(QCheckBox* box) const;
    Money due_, balance_;
};

} // namespace velmo::billing
