#include "maintenance/datarestore.h"

#include "data/settings.h"
#include "maintenance/dbmaintenance.h"
#include "maintenance/windowparts.h"
#include "platform/clock.h"
#include "platform/ui/input.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"

#include <QDir>

namespace velmo::maintenance {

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
    ui::enterAsTab(this);

    connect(BitBtn1, &QPushButton::clicked, this, &TrestoreForm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TrestoreForm::BitBtn2Click);
}

void TrestoreForm::BitBtn2Click() {
    OpenDialog1->setDirectory(offeredBackupFolder());
    OpenDialog1->selectFile(QString());
    if (ui::execModal(*OpenDialog1) != QDialog::Accepted) return;
    const QStringList files = OpenDialog1->selectedFiles();
    if (!files.isEmpty() && !files.first().isEmpty()) Edit1->setText(QDir::toNativeSeparators(files.first()));
}

void TrestoreForm::BitBtn1Click() {
    if (Edit1->text().trimmed().isEmpty()) {
        ui::Msg::error(QStringLiteral("恢复文件名称不能为空！"));
        Edit1->setFocus();
        return;
    }
    BitBtn1->setEnabled(false);
    progress_.start(QStringLiteral("数据恢复"), QStringLiteral("正在恢复，请稍候......"));
    const auto done = restoreDatabase(session_.dm(), Edit1->text(), data::AppSettings::databasePassword(),
                                      Clock::now(), progress_.reporter());
    progress_.finish();
    BitBtn1->setEnabled(true);
    // The connection was closed and opened again (on the new file or the old one).
    resetFrontDesk(session_, reset_);
    if (!done) {
        ui::Msg::show(done.refusal.icon, ui::kCaption, done.refusal.text);
        Edit1->setFocus();
        return;
    }
    ui::Msg::exclamation(QStringLiteral("恭喜，您已经恢复数据成功！"));
    accept();
}

} // namespace velmo::maintenance
