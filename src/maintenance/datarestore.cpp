/*
 * Replaces the live database with a backup file the operator chooses. The restore handler first
 * tries the current database password; if the file refuses it, a second dialog asks for the
 * earlier one and the restore runs once more. After a success the shifts are restarted, and the
 * front desk is reset after success and failure alike, because the connection may have been
 * reopened. A refusal keeps the window open for another file.
 */
#include "maintenance/datarestore.h"

#include "access/passwordedit.h"
#include "data/settings.h"
#include "maintenance/dbmaintenance.h"
#include "maintenance/windowparts.h"
#include "platform/cause.h"
#include "platform/clock.h"
#include "platform/db/error.h"
#include "platform/ui/guard.h"
#include "shift/shifts.h"
#include "platform/ui/dialog.h"
#include "platform/ui/input.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/ui/refusal.h"

#include <QDir>

namespace velmo::maintenance {

TbackupPasswordForm::TbackupPasswordForm(QWidget* parent) : QDialog(parent) {
    setObjectName("TbackupPasswordForm");
    setWindowTitle(QStringLiteral("恢复文件密码"));
    ui::setFixedDialogFlags(this);
    setFixedSize(340, 170);
    auto* note = new QLabel(QStringLiteral("当前的数据库密码打不开这个恢复文件。\n请输入备份这个文件时的数据库密码，"
                                           "恢复后它将改用当前的数据库密码。"),
                            this);
    note->setObjectName("Label2");
    note->setWordWrap(true);
    ui::FieldsLayout layout;
    layout.note = note;
    const ui::FieldsDialog body = ui::fieldsDialog(this, {QStringLiteral("备份时的密码：")}, layout);
    Label1 = note;
    Edit1 = body.edits[0];
    BitBtn1 = body.act;
    BitBtn2 = body.cancel;
    access::maskWithStars(Edit1);
    // An empty password stops here with the dialog still open. restoreDatabase reads an empty
    // backup password as none given, so passing one on would only repeat the first attempt.
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, [this] {
        if (Edit1->text().isEmpty()) {
            ui::Msg::error(QStringLiteral("密码不能为空！"));
            Edit1->setFocus();
            return;
        }
        accept();
    });
}

// The text is copied out before the box is cleared, and clearing happens on cancel too. An empty
// optional means cancelled, so the caller can tell that from a typed password.
std::optional<QString> TbackupPasswordForm::ask() {
    Edit1->clear();
    Edit1->setFocus();
    const bool ok = ui::execModal(*this) == QDialog::Accepted;
    const QString typed = Edit1->text();
    // A typed password does not stay in the window.
    Edit1->clear();
    if (!ok) return std::nullopt;
    return typed;
}

TrestoreForm::TrestoreForm(access::Session& s, TysgcForm& progress, std::function<void()> frontDeskReset,
                           QWidget* parent)
    : PathDialog(parent, QStringLiteral("数据恢复"), QStringLiteral("恢复文件"), QStringLiteral("选择文件"),
                 QStringLiteral("恢复")), session_(s), progress_(progress), reset_(std::move(frontDeskReset)) {
    setObjectName("TrestoreForm");
    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setObjectName("OpenDialog1");
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1->setNameFilter(QStringLiteral("*.xqb"));
    passwordForm = new TbackupPasswordForm(this);
    ui::enterAsTab(this);

    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TrestoreForm::BitBtn1Click);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &TrestoreForm::BitBtn2Click);
}

void TrestoreForm::BitBtn2Click() {
    OpenDialog1->setDirectory(offeredBackupFolder());
    OpenDialog1->selectFile(QString());
    if (ui::execModal(*OpenDialog1) != QDialog::Accepted) return;
    const QStringList files = OpenDialog1->selectedFiles();
    // The path is shown with the platform's separators; an empty selection leaves the typed one in
    // place.
    if (!files.isEmpty() && !files.first().isEmpty()) Edit1->setText(QDir::toNativeSeparators(files.first()));
}

void TrestoreForm::BitBtn1Click() {
    if (Edit1->text().trimmed().isEmpty()) {
        ui::Msg::error(QStringLiteral("恢复文件名称不能为空！"));
        Edit1->setFocus();
        return;
    }
    BitBtn1->setEnabled(false);
    // Read once and used for both attempts: it is the key the restored file must end up with,
    // whichever password opened the backup.
    const QString password = data::AppSettings::databasePassword();
    // Wraps one attempt so that the progress window is started and finished around each. Between
    // the two attempts it is closed, leaving the screen to the password dialog.
    auto restore = [&](const QString& backupPassword) {
        progress_.start(QStringLiteral("数据恢复"), QStringLiteral("正在恢复，请稍候......"));
        auto r = restoreDatabase(session_.dm(), Edit1->text(), password, Clock::now(), progress_.reporter(),
                                 backupPassword);
        progress_.finish();
        return r;
    };
    auto done = restore(QString());
    // A backup made before the password was changed: once with the password it was made with.
    if (!done && done.refusal.field == RestoreField::Password) {
        const auto typed = passwordForm->ask();
        // Cancelling can return at once, without the front desk reset below: restoreDatabase gives
        // a Password refusal before it closes the live connection, so the database in use is
        // untouched.
        if (!typed) {
            BitBtn1->setEnabled(true);
            Edit1->setFocus();
            return;
        }
        // There is no loop. A second wrong password gives another Password refusal, which is
        // reported below like any other, and the operator can press 恢复 again.
        done = restore(*typed);
    }
    BitBtn1->setEnabled(true);
    // The restored file's shifts are the backup's: they end, and the operator at this desk works on in one of his own.
    if (done) {
        // The file has already been replaced here, so a database error in the shifts is shown but
        // does not turn the restore into a failure. Left uncaught, it would skip the front desk
        // reset and the success message. mainADOC() is asked for again because the connection was
        // reopened.
        try {
            shift::restartShiftsAfterRestore(session_.dm().mainADOC(), session_.operatorName(), session_.desk());
        } catch (const db::DbError& e) {
            ui::Msg::error(QStringLiteral("无法记录交班：") + cause::explain(e));
        }
    }
    // The connection was closed and opened again (on the new file or the old one).
    resetFrontDesk(session_, reset_);
    // Examined only after the reset, since a failed restore may also have closed and reopened the
    // connection.
    if (!done) {
        ui::showRefusal(done.refusal);
        Edit1->setFocus();
        return;
    }
    ui::Msg::exclamation(QStringLiteral("恭喜，您已经恢复数据成功！"));
    accept();
}

} // namespace velmo::maintenance
