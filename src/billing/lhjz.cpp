/*
 * Splits an amount due into stored value, cash and credit card parts in a modal dialog. ask()
 * keeps the due amount and the balance, resets the three rows and blocks until the dialog closes.
 * Ticking a row fills it with what the other rows leave open, and the confirm button closes the
 * dialog only when checkSplit returns no refusal text. The caller then reads the parts through
 * payment(), which takes them straight from the fields.
 */
#include "billing/lhjz.h"

#include "platform/ui/dialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/layout.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace velmo::billing {

TlhjzForm::TlhjzForm(QWidget* parent) : QDialog(parent) {
    setObjectName("lhjzForm");
    setWindowTitle(QStringLiteral("付款"));
    setFixedSize(442, 331);
    ui::setFixedDialogFlags(this);
    QFont big = font();
    big.setPointSize(14);
    CurrencyEdit1 = new QLineEdit(this);
    CurrencyEdit1->setObjectName("CurrencyEdit1");
    CurrencyEdit1->setReadOnly(true);
    CurrencyEdit1->setFont(big);
    auto* group = new QGroupBox(QStringLiteral("请选择结帐方式并输入金额"), this);
    group->setObjectName("GroupBox1");
    auto* g = new QGridLayout(group);
    const char* captions[] = {"储值卡结帐", "现金结帐", "信用卡结帐"};
    QCheckBox** boxes[] = {&CheckBox1, &CheckBox2, &CheckBox3};
    ui::MoneyEdit** amounts[] = {&CurrencyEdit2, &CurrencyEdit3, &CurrencyEdit4};
    for (int i = 0; i < 3; ++i) {
        *boxes[i] = new QCheckBox(QString::fromUtf8(captions[i]), group);
        (*boxes[i])->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        (*boxes[i])->setFont(big);
        *amounts[i] = new ui::MoneyEdit(group);
        (*amounts[i])->setObjectName(QStringLiteral("CurrencyEdit%1").arg(i + 2));
        (*amounts[i])->setSigned(true);  // the parts of a negative total are negative
        (*amounts[i])->setFont(big);
        g->addWidget(*boxes[i], i, 0);
        g->addWidget(*amounts[i], i, 1);
        // The lambda needs its own copy of the pointer: the loop index and the local arrays no
        // longer exist when a click arrives.
        QCheckBox* b = *boxes[i];
        ui::connectGuarded(b, &QCheckBox::clicked, this, [this, b] { CheckBoxClick(b); });
    }
    auto* top = new QGridLayout();
    auto* l = new QLabel(QStringLiteral("应付金额："), this);
    l->setFont(big);
    top->addWidget(l, 0, 0);
    top->addWidget(CurrencyEdit1, 0, 1);
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn2->setObjectName("BitBtn2");
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(group);
    v->addLayout(ui::centredButtons({BitBtn1, BitBtn2}));
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TlhjzForm::BitBtn1Click);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

ui::MoneyEdit* TlhjzForm::amountOf(QCheckBox* box) const {
    if (box == CheckBox1) return CurrencyEdit2;
    if (box == CheckBox2) return CurrencyEdit3;
    return CurrencyEdit4;
}

bool TlhjzForm::ask(Money due, Money balance) {
    due_ = due;
    balance_ = balance;
    CurrencyEdit1->setText(due.toString());
    for (QCheckBox* b : {CheckBox1, CheckBox2, CheckBox3}) {
        // setChecked does not emit clicked, so CheckBoxClick does not run here and the amount has
        // to be zeroed and disabled by hand.
        b->setChecked(false);
        amountOf(b)->setValue(Money());
        amountOf(b)->setEnabled(false);
    }
    return ui::execModal(*this) == QDialog::Accepted;
}

void TlhjzForm::CheckBoxClick(QCheckBox* box) {
    ui::MoneyEdit* amount = amountOf(box);
    if (!box->isChecked()) {
        // An unticked row must hold zero, because payment() and the sum of the other rows read its
        // value whether it is enabled or not.
        amount->setValue(Money());
        amount->setEnabled(false);
        return;
    }
    Money others;
    for (QCheckBox* b : {CheckBox1, CheckBox2, CheckBox3})
        if (b != box) others += amountOf(b)->value();
    amount->setEnabled(true);
    // With 100 due and 30 already in the cash row, ticking the credit card row proposes 70. The
    // other rows keep their values, so a row ticked while they cover the whole amount starts at 0.
    amount->setValue(due_ - others);
    amount->setFocus();
    amount->selectAll();
}

Payment TlhjzForm::payment() const {
    Payment p;
    p.method = PayMethod::Split;
    p.storedValue = CurrencyEdit2->value();
    p.cash = CurrencyEdit3->value();
    p.creditCard = CurrencyEdit4->value();
    p.storedValueTicked = CheckBox1->isChecked();
    return p;
}

void TlhjzForm::BitBtn1Click() {
    // Disabled rows are skipped, as they hold zero. The first enabled field that fails its check
    // keeps the dialog open.
    for (ui::MoneyEdit* m : {CurrencyEdit2, CurrencyEdit3, CurrencyEdit4})
        if (m->isEnabled() && !m->check()) return;
    const auto r = checkSplit(payment(), due_, balance_);
    if (!r.text.isEmpty()) {
        ui::Msg::warning(r.text);
        // The focus goes to the part that was refused; a mismatch of the sum belongs to no single
        // field.
        switch (r.field) {
        case PayField::StoredValue: CurrencyEdit2->setFocus(); break;
        case PayField::Cash: CurrencyEdit3->setFocus(); break;
        case PayField::CreditCard: CurrencyEdit4->setFocus(); break;
        case PayField::None: break;
        }
        return;
    }
    accept();
}

} // namespace velmo::billing
