#include "maintenance/datarestore.h"

#include "data/settings.h"
#include "maintenance/dbmaintenance.h"
#include "platform/clock.h"
#include "platform/ui/input.h"
#include "platform/ui/layout.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"

#include <QDir>
#include <QFont>
#include <QVBoxLayout>

namespace velmo::maintenance {

TrestoreForm::TrestoreForm(access::Session& s, TysgcForm& progress, std::function<void()> frontDeskReset,
                           QWidget* parent)
    : QDialog(parent), session_(s), progress_(progress), reset_(std::move(frontDeskReset)) {
    setObjectName("TrestoreForm");
    setWindowTitle(QStringLiteral("数据恢复"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(420, 190);

    Label1 = new QLabel(QStringLiteral("数据恢复"), this);
    Label1->setObjectName("Label1");
    QFont big = Label1->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    Label1->setFont(big);
    Label1->setAlignment(Qt::AlignCenter);
    Label2 = new QLabel(QStringLiteral("恢复文件"), this);
    Label2->setObjectName("Label2");
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Label2->setBuddy(Edit1);
    BitBtn2 = new QPushButton(QStringLiteral("选择文件"), this);
    BitBtn2->setObjectName("BitBtn2");
    BitBtn1 = new QPushButton(QStringLiteral("恢复"), this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn3 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn3->setObjectName("BitBtn3");
    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setObjectName("OpenDialog1");
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1->setNameFilter(QStringLiteral("*.xqb"));

    auto* row = new QHBoxLayout();
    row->addWidget(Label2);
    row->addWidget(Edit1, 1);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(24, 12, 24, 16);
    v->addWidget(Label1);
    v->addStretch();
    v->addLayout(row);
    v->addStretch();
    v->addLayout(ui::centredButtons({BitBtn2, BitBtn1, BitBtn3}, 16));
    ui::enterAsTab(this);

    connect(BitBtn1, &QPushButton::clicked, this, &TrestoreForm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TrestoreForm::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

void TrestoreForm::run() {
    Edit1->setText(QDir::toNativeSeparators(data::AppPaths::programDir() + QStringLiteral("/backup")));
    BitBtn1->setEnabled(true);
    ui::execModal(*this);
}

void TrestoreForm::BitBtn2Click() {
    OpenDialog1->setDirectory(data::AppPaths::programDir() + QStringLiteral("/backup"));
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
    if (reset_ && session_.dm().connected()) {
        try {
            reset_();
        } catch (const db::DbError& e) {
            ui::Msg::error(e.text());
        }
    }
    if (!done) {
        ui::Msg::show(done.refusal.icon, ui::kCaption, done.refusal.text);
        Edit1->setFocus();
        return;
    }
    ui::Msg::exclamation(QStringLiteral("恭喜，您已经恢复数据成功！"));
    accept();
}

} // namespace velmo::maintenance
