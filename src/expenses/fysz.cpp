/*
 * Entry dialog for one expense, used both to add and to change. The caller first runs prepareAdd
 * or prepareEdit, then shows the dialog, and reads savedId once it was accepted. The optional id_
 * carries the mode from the prepare step to the save: empty inserts a row, set updates that row.
 * All checks on the amount are left to saveExpense, whose refusal keeps the dialog open with the
 * typed values.
 */
#include "expenses/fysz.h"

#include "expenses/expenses.h"
#include "platform/clock.h"
#include "platform/ui/dialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/input.h"
#include "platform/ui/layout.h"
#include "platform/ui/msg.h"
#include "platform/ui/refusal.h"
#include "staff/staffpicks.h"

#include <QFormLayout>
#include <QVBoxLayout>

namespace velmo::expenses {

TfyszForm::TfyszForm(access::Session& session, QWidget* parent) : QDialog(parent), session_(session) {
    setObjectName("fyszForm");
    setWindowTitle(QStringLiteral("日常支出"));
    setFixedSize(408, 188);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    CurrencyEdit1 = new ui::MoneyEdit(this);
    CurrencyEdit1->setObjectName("CurrencyEdit1");
    CurrencyEdit1->setSigned(true);  // any amount but zero is kept (a refund of an expense)
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName("ComboBox2");
    ComboBox2->setEditable(true);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    BitBtn1 = ui::dialogButton("BitBtn1", QStringLiteral("确定"), this);
    BitBtn2 = ui::dialogButton("BitBtn2", QStringLiteral("取消"), this);
    auto* f = new QFormLayout();
    f->addRow(QStringLiteral("名称："), ComboBox1);
    f->addRow(QStringLiteral("费用金额："), CurrencyEdit1);
    f->addRow(QStringLiteral("经办人："), ComboBox2);
    f->addRow(QStringLiteral("备注："), Edit1);
    auto* v = new QVBoxLayout(this);
    v->addLayout(f);
    v->addLayout(ui::centredButtons({BitBtn1, BitBtn2}));
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TfyszForm::BitBtn1Click);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    ui::enterAsTab(this);
}

// Reads both lists anew for each use, as the dialog object is reused and items or staff may have
// changed in between.
void TfyszForm::fillLists() {
    db::Connection& c = session_.dm().mainADOC();
    ComboBox1->clear();
    ComboBox1->addItems(itemNames(c));
    ComboBox2->clear();
    ComboBox2->addItems(staff::activeStaff(c));
}

void TfyszForm::prepareAdd() {
    fillLists();
    ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
    // Filling an empty combo box makes its first entry current, so the handler is cleared here or
    // the first staff member would be booked unasked.
    ComboBox2->setCurrentIndex(-1);
    ComboBox2->setEditText(QString());
    Edit1->clear();
    // Starts at zero, which saveExpense refuses, so an amount has to be entered before the expense
    // can be saved.
    CurrencyEdit1->setText(Money().toString());
    id_.reset();
    saved_ = -1;
}

bool TfyszForm::prepareEdit(qint64 id) {
    const auto e = readExpense(session_.dm().mainADOC(), id);
    // Returns before anything is touched: the fields and id_ still hold the previous use, so the
    // dialog must not be shown after false.
    if (!e) return false;
    fillLists();
    // An item deleted meanwhile stays the expense's own unless another is picked.
    const QStringList items = staff::keepStored(itemNames(session_.dm().mainADOC()), e->item);
    // Replaces the list from fillLists with the one that includes the stored name. This box is not
    // editable, so a name missing from the list could not be selected.
    ComboBox1->clear();
    ComboBox1->addItems(items);
    ComboBox1->setCurrentIndex(ComboBox1->findText(e->item));
    // The handler box is editable, so a stored name shows even when that person is not in the
    // active staff list.
    ComboBox2->setEditText(e->handler);
    Edit1->setText(e->remark);
    CurrencyEdit1->setText(e->amount.toString());
    id_ = id;
    saved_ = -1;
    return true;
}

void TfyszForm::BitBtn1Click() {
    ExpenseInput in;
    in.id = id_;
    in.item = ComboBox1->currentText();
    in.amountText = CurrencyEdit1->text();
    in.handler = ComboBox2->currentText();
    in.remark = Edit1->text();
    const auto out = saveExpense(session_.dm().mainADOC(), in, session_.operatorName(), Clock::today());
    if (!out) {
        ui::showRefusal(out.refusal);
        // Apart from a vanished row, saveExpense refuses only because of the amount, so the cursor
        // goes there.
        if (!out.refusal.memberGone) CurrencyEdit1->setFocus();
        return;
    }
    // Set before accept(), because the caller reads savedId as soon as the modal call returns.
    saved_ = *out.value;
    accept();
}

} // namespace velmo::expenses
