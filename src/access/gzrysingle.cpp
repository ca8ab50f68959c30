/*
 * Modal dialog that takes a name and a password typed twice, hands the raw texts to addOperator
 * and turns its answer into a message and a focus move. The click handler stores the new name in
 * added_ just before accept(), and run() reports from that field, so a caller reads addedName()
 * after run() returns. Trimming, the checks and the database work are done in addOperator, not
 * here.
 */
#include "access/gzrysingle.h"

#include "access/operators.h"
#include "access/passwordedit.h"
#include "platform/ime/ime.h"
#include "platform/ui/dialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"

namespace velmo::access {

TgzrysingleForm::TgzrysingleForm(Session& s, QWidget* parent) : QDialog(parent), session_(s) {
    setObjectName("TgzrysingleForm");
    setWindowTitle(QStringLiteral("操作人员"));
    ui::setFixedDialogFlags(this);
    setFixedSize(232, 178);

    ui::FieldsLayout layout;
    layout.margin = 12;
    layout.buttonGap = 12;
    const ui::FieldsDialog body = ui::fieldsDialog(
        this, {QStringLiteral("操作人员："), QStringLiteral("操作密码："), QStringLiteral("确认密码：")}, layout);
    Label1 = body.labels[0];
    Label2 = body.labels[1];
    Label3 = body.labels[2];
    Edit1 = body.edits[0];
    Edit2 = body.edits[1];
    Edit3 = body.edits[2];
    BitBtn1 = body.act;
    BitBtn2 = body.cancel;
    maskWithStars(Edit2);
    maskWithStars(Edit3);

    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TgzrysingleForm::BitBtn1Click);
    // Free-text fields switch to the preferred input method.
    ime::targets(this, {"Edit1"});
}

void TgzrysingleForm::FormShow() {
    added_.clear();
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
    Edit1->setFocus();
}

// FormShow must come first: it empties added_, so a cancelled run cannot pass off the name of an
// earlier one as new. The password boxes are emptied again afterwards because the form object can
// outlive the call.
int TgzrysingleForm::run() {
    FormShow();
    const int r = ui::execModal(*this);
    Edit2->clear();
    Edit3->clear();
    return added_.isEmpty() ? QDialog::Rejected : r;
}

void TgzrysingleForm::BitBtn1Click() {
    const AddOperator r = addOperator(session_.dm().mainADOC(), Edit1->text(), Edit2->text(), Edit3->text());
    switch (r) {
    case AddOperator::NameEmpty:
        ui::Msg::error(messageOf(r));
        Edit1->setFocus();
        return;
    case AddOperator::PasswordEmpty:
        ui::Msg::error(messageOf(r));
        Edit2->setFocus();
        return;
    // The name was not the problem, so it stays and just the two passwords are typed again; a
    // taken name starts all three boxes over.
    case AddOperator::PasswordsDiffer:
        ui::Msg::error(messageOf(r));
        Edit2->clear();
        Edit3->clear();
        Edit2->setFocus();
        return;
    case AddOperator::NameTaken:
        ui::Msg::error(messageOf(r));
        Edit1->clear();
        Edit2->clear();
        Edit3->clear();
        Edit1->setFocus();
        return;
    case AddOperator::Added:
        break;
    }
    // Trimmed as addOperator trims it, so " Li " gives "Li", the name as stored.
    added_ = Edit1->text().trimmed();
    accept();
}

} // namespace velmo::access
