/*
 * Asks for one position name and stores it through addPosition. run() resets the field and the
 * remembered id before showing the dialog, and a successful save keeps the new id for addedId()
 * and ends the dialog as Accepted. A refused name leaves the dialog open, so the caller sees
 * Accepted only after a row was added.
 */
#include "staff/zwlrs.h"
#include "platform/ui/guard.h"
#include "platform/ui/layout.h"
#include "platform/ime/ime.h"

#include "platform/ui/dialog.h"
#include "platform/ui/input.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/ui/refusal.h"
#include "staff/employees.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace velmo::staff {

TzwlrsForm::TzwlrsForm(access::Session& session, QWidget* parent) : QDialog(parent), session_(session) {
    setObjectName("zwlrsForm");
    setWindowTitle(QStringLiteral("增加职务"));
    setFixedSize(260, 110);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    BitBtn1 = ui::dialogButton("BitBtn1", QStringLiteral("保存"), this);
    BitBtn2 = ui::dialogButton("BitBtn2", QStringLiteral("取消"), this);

    auto* row = new QHBoxLayout();
    row->addWidget(new QLabel(QStringLiteral("职务名称："), this));
    row->addWidget(Edit1);
    auto* buttons = ui::centredButtons({BitBtn1, BitBtn2}, 0);
    auto* v = new QVBoxLayout(this);
    v->addLayout(row);
    v->addLayout(buttons);

    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TzwlrsForm::BitBtn1Click);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &TzwlrsForm::BitBtn2Click);
    ui::enterAsTab(this);
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->geometry().center() - rect().center());
    // Free-text fields switch to the preferred input method.
    ime::targets(this, {"Edit1"});
}

int TzwlrsForm::run() {
    Edit1->clear();
    // Zeroed so that a cancelled run does not leave the id of an earlier addition behind.
    addedId_ = 0;
    Edit1->setFocus();
    return ui::execModal(*this);
}

void TzwlrsForm::BitBtn1Click() {
    const StaffOutcome o = addPosition(session_.dm().mainADOC(), Edit1->text());
    // The refusal is shown and the typed text stays in the field, with the focus back on it, so
    // the name can be corrected and saved again.
    if (!o) {
        ui::showRefusal(o.refusal);
        Edit1->setFocus();
        return;
    }
    addedId_ = *o;
    accept();
}

void TzwlrsForm::BitBtn2Click() { reject(); }

} // namespace velmo::staff
