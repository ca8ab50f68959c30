/*
 * Lets an operator replace their password in a modal dialog. run() resets the form, blocks until
 * it closes and empties the fields again; the button hands the three texts to changePassword,
 * whose result decides whether the dialog closes or which field must be typed again.
 */
#include "access/changemm.h"

#include "access/operators.h"
#include "access/passwordedit.h"
#include "platform/ui/dialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"

namespace velmo::access {

TchangemmForm::TchangemmForm(Session& s, QWidget* parent) : QDialog(parent), session_(s) {
    setObjectName("TchangemmForm");
    setWindowTitle(QStringLiteral("更改密码"));
    ui::setFixedDialogFlags(this);
    setFixedSize(260, 170);

    const ui::FieldsDialog body =
        ui::fieldsDialog(this, {QStringLiteral("原密码："), QStringLiteral("新密码："), QStringLiteral("确认密码：")});
    Label1 = body.labels[0];
    Label2 = body.labels[1];
    Label3 = body.labels[2];
    Edit1 = body.edits[0];
    Edit2 = body.edits[1];
    Edit3 = body.edits[2];
    BitBtn1 = body.act;
    BitBtn2 = body.cancel;
    for (QLineEdit* e : body.edits) maskWithStars(e);

    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TchangemmForm::BitBtn1Click);
}

void TchangemmForm::FormShow() {
    // Fixed for the whole opening, so the change goes to this name even if the session's operator
    // changes meanwhile.
    name_ = session_.operatorName();
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
    Edit1->setFocus();
}

void TchangemmForm::run() {
    FormShow();
    ui::execModal(*this);
    // The form object outlives the modal loop, so typed passwords are not left in its fields,
    // whether changed or cancelled.
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
}

void TchangemmForm::BitBtn1Click() {
    const PasswordChange r =
        changePassword(session_.dm().mainADOC(), name_, Edit1->text(), Edit2->text(), Edit3->text());
    switch (r) {
    case PasswordChange::NewEmpty:
        ui::Msg::error(messageOf(r));
        Edit2->setFocus();
        return;
    case PasswordChange::Mismatch:
        ui::Msg::warning(messageOf(r));
        Edit2->clear();
        Edit3->clear();
        Edit2->setFocus();
        return;
    case PasswordChange::OldWrong:
        ui::Msg::error(messageOf(r));
        Edit1->clear();
        Edit1->setFocus();
        return;
    case PasswordChange::Changed:
        // Only this result reaches accept(); the others return with the dialog still open.
        break;
    }
    accept();
}

} // namespace velmo::access
