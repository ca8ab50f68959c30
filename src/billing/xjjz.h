#pragma once
#include "platform/money.h"
#include "platform/ui/numberedit.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

namespace velmo::billing {

// "付款" in cash: the amount due, the money received and the change.
class TxjjzForm : public QDialog {
    Q_OBJECT
public:
    explicit TxjjzForm(QWidget* parent = nullptr);

    // Shows the dialog for `due` (received preset to it); true when confirmed.
    bool ask(Money due);

    QLineEdit* CurrencyEdit1;        // 应付金额 (read-only)
    ui::MoneyEdit* CurrencyEdit2;    // 付款金额
    QLineEdit* CurrencyEdit3;        // 找零金额 (read-only)
    QPushButton* BitBtn1;            // 确定
    QPushButton* BitBtn2;            // 取消

    void CurrencyEdit2Change();
    void BitBtn1Click();

private:
    Money due_;
};

} // namespace velmo::billing
