/*
 * Backs up the club database to a folder the operator types or picks. run() adapts the window to a
 * local file or a server database, and the action button hands the folder to backupClubDatabase
 * while a shared progress window reports. A refusal keeps the dialog open for another path;
 * success shows a message and closes it.
 */
#include "maintenance/databackup.h"

#include "data/settings.h"
#include "maintenance/dbmaintenance.h"
#include "maintenance/windowparts.h"
#include "platform/ui/guard.h"
#include "platform/ui/input.h"
#include "platform/ui/msg.h"
#include "platform/ui/refusal.h"

#include <QBoxLayout>
#include <QDir>

namespace velmo::maintenance {

namespace {
const QString kServerBackupNote =
    QStringLiteral("数据库在服务器上：本功能用 pg_dump 把服务器上的整个数据库备份到所选路径。"
                   "与本机数据库文件的备份不同，这份备份没有加密，请放在他人不能读取的地方妥善保管。");
} // namespace

TbackupForm::TbackupForm(access::Session& s, TysgcForm& progress, QWidget* parent)
    : PathDialog(parent, QStringLiteral("数据备份"), QStringLiteral("备份路径"), QStringLiteral("选择路径"),
                 QStringLiteral("备份")), session_(s), progress_(progress) {
    setObjectName("TbackupForm");
    selctdirectoryForm = new TselctdirectoryForm(this);
    Label3 = new QLabel(kServerBackupNote, this);
    Label3->setObjectName("Label3");
    Label3->setWordWrap(true);
    Label3->hide();
    // Position 3 counts the items the base dialog has already put in its layout, so a change there
    // moves the note. If the layout were not a box layout, the label would stay outside it.
    if (auto* v = qobject_cast<QBoxLayout*>(layout())) v->insertWidget(3, Label3);
    ui::enterAsTab(this);

    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TbackupForm::BitBtn1Click);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &TbackupForm::BitBtn2Click);
}

// Decided on each run, before the window shows: the note is visible for a server only, and the
// fixed height grows from 190 to 250 to hold it.
void TbackupForm::run() {
    const bool server = session_.dm().onServer();
    Label3->setVisible(server);
    setFixedSize(420, server ? 250 : 190);
    PathDialog::run();
}

void TbackupForm::BitBtn2Click() {
    // A cancelled choice returns no value and leaves the typed path as it was.
    if (const auto chosen = selctdirectoryForm->run(Edit1->text())) Edit1->setText(*chosen);
}

void TbackupForm::BitBtn1Click() {
    // Disabled while the backup runs, so a second click cannot start another one; it is enabled
    // again before the outcome is examined.
    BitBtn1->setEnabled(false);
    progress_.start(QStringLiteral("数据备份"), QStringLiteral("正在备份，请稍候......"));
    data::TqelvoDMForm& dm = session_.dm();
    // The offered folder is passed along because it is the one folder the backup creates when
    // missing; any other missing path is refused.
    const auto done = backupClubDatabase(dm, Edit1->text(), data::AppSettings::databasePassword(), progress_.reporter(),
                                         offeredBackupFolder());
    progress_.finish();
    BitBtn1->setEnabled(true);
    if (!done) {
        ui::showRefusal(done.refusal);
        Edit1->setFocus();
        return;
    }
    ui::Msg::exclamation(dm.onServer()
                             ? QStringLiteral("恭喜，您已经备份数据成功！\n数据库在服务器上，已用 pg_dump 备份到 %1。\n"
                                              "这份备份没有加密，请放在他人不能读取的地方妥善保管。")
                                   .arg(QDir::toNativeSeparators(*done.value))
                             : QStringLiteral("恭喜，您已经备份数据成功！"));
    accept();
}

} // namespace velmo::maintenance
