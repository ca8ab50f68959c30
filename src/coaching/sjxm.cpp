/*
 * Builds the dialog that edits one coaching item, both for adding and for changing one. A prepare
 * method must run before the dialog is shown, because it fills the boxes and sets the mode that
 * decides between addItem and editItem. The confirm button saves and, on success, emits the item's
 * number before it closes the dialog.
 */
#include "coaching/sjxm.h"

#include "platform/ui/dialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/input.h"
#include "platform/ui/layout.h"
#include "platform/ui/msg.h"
#include "platform/ui/numberedit.h"
#include "platform/ui/refusal.h"

#include <QFormLayout>
#include <QVBoxLayout>

namespace velmo::coaching {

TsjxmForm::TsjxmForm(access::Session& session, QWidget* parent) : QDialog(parent), session_(session) {
    setObjectName("sjxmForm");
    setWindowTitle(QStringLiteral("私教项目"));
    ui::setFixedDialogFlags(this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName("Edit2");
    CurrencyEdit1 = new ui::MoneyEdit(this);
    CurrencyEdit1->setObjectName("CurrencyEdit1");
    CurrencyEdit1->setSigned(true);  // any price but zero is kept
    BitBtn1 = ui::dialogButton("BitBtn1", QStringLiteral("确定"), this);
    BitBtn2 = ui::dialogButton("BitBtn2", QStringLiteral("取消"), this);
    auto* form = new QFormLayout();
    form->addRow(QStringLiteral("项目编号："), Edit1);
    form->addRow(QStringLiteral("项目名称："), Edit2);
    form->addRow(QStringLiteral("项目单价："), CurrencyEdit1);
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addSpacing(8);
    v->addLayout(ui::centredButtons({BitBtn1, BitBtn2}));
    setFixedSize(300, 170);
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TsjxmForm::BitBtn1Click);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    ui::enterAsTab(this);
    ui::centreOnScreen(this);
}

// Clears whatever an earlier showing left in the boxes, since the list window reuses one instance.
// The number box is enabled again because an edit before this leaves it disabled.
void TsjxmForm::prepareForAdding() {
    Edit1->clear();
    Edit2->clear();
    CurrencyEdit1->setValue(Money());
    Edit1->setEnabled(true);
    mode_ = Mode::Adding;
    Edit1->setFocus();
}

// The number is what editItem finds the item by, so its box is locked and focus starts on the
// name.
void TsjxmForm::prepareForEditing(const CoachingItem& item) {
    Edit1->setText(item.number);
    Edit2->setText(item.name);
    CurrencyEdit1->setValue(item.price);
    Edit1->setEnabled(false);
    mode_ = Mode::Editing;
    Edit2->setFocus();
}

void TsjxmForm::BitBtn1Click() {
    // An amount that fails its check ends the save here, with the dialog open and nothing written.
    if (!CurrencyEdit1->check()) return;
    db::Connection& c = session_.dm().mainADOC();
    const auto o = mode_ == Mode::Adding ? addItem(c, Edit1->text(), Edit2->text(), CurrencyEdit1->value())
                                         : editItem(c, Edit1->text(), Edit2->text(), CurrencyEdit1->value());
    if (!o) {
        ui::showRefusal(o.refusal, {{ItemField::Number, Edit1}, {ItemField::Name, Edit2}, {ItemField::Price, CurrencyEdit1}});
        if (o.refusal.field == ItemField::None) reject();   // deleted meanwhile: back to the list
        return;
    }
    // The list window's slot runs during this emit, so its list is already reloaded when the modal
    // call returns Accepted.
    emit saved(o->number);
    accept();
}

} // namespace velmo::coaching
