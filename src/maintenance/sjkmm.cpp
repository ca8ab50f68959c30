/*
 * Changes the database password from a dialog with three masked boxes: the current password, the
 * new one and its repetition. The window hands the typed text to changeDatabasePassword() together
 * with the session's database and the place where passwords are kept, and shows the progress
 * window meanwhile. A refusal names the box it concerns, and the window stays open for another
 * try.
 */
#include "maintenance/sjkmm.h"

#include "access/passwordedit.h"
#include "platform/ui/dialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/ui/refusal.h"

namespace velmo::maintenance {

TsjkmmForm::TsjkmmForm(access::Session& s, TysgcForm& progress, QWidget* parent, PasswordSettings settings)
    : QDialog(parent), session_(s), progress_(progress), settings_(std::move(settings)) {
    setObjectName("TsjkmmForm");
    setWindowTitle(QStringLiteral("更改数据库密码"));
    ui::setFixedDialogFlags(this);
    setFixedSize(300, 180);

    const ui::FieldsDialog body = ui::fieldsDialog(
        this, {QStringLiteral("当前密码："), QStringLiteral("新密码："), QStringLiteral("确认新密码：")});
    // Labels and edits follow the order of the captions above; the handler passes the edits on as
    // current, new and confirmed password.
    Label1 = body.labels[0];
    Label2 = body.labels[1];
    Label3 = body.labels[2];
    Edit1 = body.edits[0];
    Edit2 = body.edits[1];
    Edit3 = body.edits[2];
    BitBtn1 = body.act;
    BitBtn2 = body.cancel;
    for (QLineEdit* e : body.edits) access::maskWithStars(e);

    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TsjkmmForm::BitBtn1Click);
}

void TsjkmmForm::clearBoxes() {
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
}

// The boxes are cleared before opening and again once the modal window has ended, whether by
// success or by cancel.
void TsjkmmForm::run() {
    if (!session_.isSuperUser()) {
        ui::Msg::error(access::refusalText(kFunction));
        return;
    }
    clearBoxes();
    BitBtn1->setEnabled(true);
    Edit1->setFocus();
    ui::execModal(*this);
    // Typed passwords do not stay in the window.
    clearBoxes();
}

void TsjkmmForm::BitBtn1Click() {
    BitBtn1->setEnabled(false);
    progress_.start(QStringLiteral("更改数据库密码"), QStringLiteral("正在更改密码，请稍候......"));
    const auto done = changeDatabasePassword(session_.dm(), Edit1->text(), Edit2->text(), Edit3->text(), settings_,
                                             progress_.reporter());
    progress_.finish();
    // Enabled again before the result is looked at, so a refused change can be retried in the same
    // window.
    BitBtn1->setEnabled(true);
    if (!done) {
        const PasswordField f = done.refusal.field;
        // A refused confirmation points at the new password box, since both new boxes are emptied
        // below and typing restarts there.
        ui::showRefusal(done.refusal, {{PasswordField::Current, Edit1},
                                       {PasswordField::New, Edit2},
                                       {PasswordField::Confirm, Edit2}});
        // The box refused is typed again from empty.
        if (f == PasswordField::Current) Edit1->clear();
        // After a wrong current password the two new entries stay as typed; after a refused new
        // password the current one stays.
        if (f == PasswordField::New || f == PasswordField::Confirm) {
            Edit2->clear();
            Edit3->clear();
        }
        return;
    }
    ui::Msg::exclamation(QStringLiteral("恭喜，您已经更改数据库密码成功！请妥善保管新密码，以前的备份文件仍使用原密码。"));
    accept();
}

} // namespace velmo::maintenance
