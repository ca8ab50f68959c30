/*
 * Takes a cash payment in a modal dialog and shows the change while the operator types. ask()
 * stores the amount due in due_, which both the change display and the final check in
 * BitBtn1Click() compare with the received box. The caller gets only whether the payment was
 * confirmed; the amount received stays in CurrencyEdit2.
 */
#include "billing/xjjz.h"

#include "billing/sale.h"
#include "platform/ui/dialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/input.h"
#include "platform/ui/layout.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"

#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velmo::billing {

TxjjzForm::TxjjzForm(QWidget* parent) : QDialog(parent) {
    setObjectName("xjjzForm");
    setWindowTitle(QStringLiteral("付款"));
    setFixedSize(442, 322);
    ui::setFixedDialogFlags(this);
    QFont big = font();
    big.setPointSize(16);
    CurrencyEdit1 = new QLineEdit(this);
    CurrencyEdit1->setObjectName("CurrencyEdit1");
    CurrencyEdit1->setReadOnly(true);
    CurrencyEdit2 = new ui::MoneyEdit(this);
    CurrencyEdit2->setObjectName("CurrencyEdit2");
    CurrencyEdit2->setSigned(true);  // a refund sale is paid with a negative amount
    CurrencyEdit3 = new QLineEdit(this);
    CurrencyEdit3->setObjectName("CurrencyEdit3");
    CurrencyEdit3->setReadOnly(true);
    auto* g = new QGridLayout();
    const char* labels[] = {"应付金额：", "付款金额：", "找零金额："};
    QLineEdit* boxes[] = {CurrencyEdit1, CurrencyEdit2, CurrencyEdit3};
    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel(QString::fromUtf8(labels[i]), this);
        l->setFont(big);
        boxes[i]->setFont(big);
        boxes[i]->setAlignment(Qt::AlignRight);
        g->addWidget(l, i, 0);
        g->addWidget(boxes[i], i, 1);
    }
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn2->setObjectName("BitBtn2");
    auto* v = new QVBoxLayout(this);
    v->addStretch();
    v->addLayout(g);
    v->addStretch();
    v->addLayout(ui::centredButtons({BitBtn1, BitBtn2}));
    connect(CurrencyEdit2, &QLineEdit::textChanged, this, &TxjjzForm::CurrencyEdit2Change);
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TxjjzForm::BitBtn1Click);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in the box confirms through the default button.
    BitBtn1->setDefault(true);
}

bool TxjjzForm::ask(Money due) {
    // Set before the boxes are filled, because filling the received box can fire
    // CurrencyEdit2Change(), which subtracts due_.
    due_ = due;
    CurrencyEdit1->setText(due.toString());
    CurrencyEdit2->setValue(due);
    // Needed when the received text does not change and no signal comes. If the last run ended
    // with 100 received for 80 due and now 100 is due, the change would otherwise still read 20.
    CurrencyEdit2Change();
    CurrencyEdit2->setFocus();
    // With the preset selected, the first key typed replaces the amount instead of adding to it.
    CurrencyEdit2->selectAll();
    return ui::execModal(*this) == QDialog::Accepted;
}

// The change is negative while too little is entered: 5 typed against 80 due shows -75.
void TxjjzForm::CurrencyEdit2Change() { CurrencyEdit3->setText((CurrencyEdit2->value() - due_).toString()); }

void TxjjzForm::BitBtn1Click() {
    if (!CurrencyEdit2->check()) return;
    // The comparison is signed, so it also serves refunds: with -50 due, -50 passes and -60 is
    // refused.
    if (CurrencyEdit2->value() < due_) {
        ui::Msg::warning(sale_text::kCashShort);
        CurrencyEdit2->setFocus();
        return;
    }
    accept();
}

} // namespace velmo::billing
