#include "maintenance/databackup.h"

#include "data/settings.h"
#include "maintenance/dbmaintenance.h"
#include "platform/ui/input.h"
#include "platform/ui/layout.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"

#include <QDir>
#include <QFont>
#include <QGridLayout>
#include <QVBoxLayout>

namespace velmo::maintenance {

TbackupForm::TbackupForm(access::Session& s, TysgcForm& progress, QWidget* parent)
    : QDialog(parent), session_(s), progress_(progress) {
    setObjectName("TbackupForm");
    setWindowTitle(QStringLiteral("数据备份"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(420, 190);

    Label1 = new QLabel(QStringLiteral("数据备份"), this);
    Label1->setObjectName("Label1");
    QFont big = Label1->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    Label1->setFont(big);
    Label1->setAlignment(Qt::AlignCenter);
    Label2 = new QLabel(QStringLiteral("备份路径"), this);
    Label2->setObjectName("Label2");
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Label2->setBuddy(Edit1);
    BitBtn2 = new QPushButton(QStringLiteral("选择路径"), this);
    BitBtn2->setObjectName("BitBtn2");
    BitBtn1 = new QPushButton(QStringLiteral("备份"), this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn3 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn3->setObjectName("BitBtn3");
    selctdirectoryForm = new TselctdirectoryForm(this);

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

    connect(BitBtn1, &QPushButton::clicked, this, &TbackupForm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TbackupForm::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

void TbackupForm::run() {
    Edit1->setText(QDir::toNativeSeparators(data::AppPaths::programDir() + QStringLiteral("/backup")));
    BitBtn1->setEnabled(true);
    ui::execModal(*this);
}

void TbackupForm::BitBtn2Click() {
    if (const auto chosen = selctdirectoryForm->run(Edit1->text())) Edit1->setText(*chosen);
}

void TbackupForm::BitBtn1Click() {
    BitBtn1->setEnabled(false);
    progress_.start(QStringLiteral("数据备份"), QStringLiteral("正在备份，请稍候......"));
    const auto done = backupDatabase(session_.dm().databasePath(), Edit1->text(),
                                     data::AppSettings::databasePassword(), progress_.reporter());
    progress_.finish();
    BitBtn1->setEnabled(true);
    if (!done) {
        ui::Msg::show(done.refusal.icon, ui::kCaption, done.refusal.text);
        Edit1->setFocus();
        return;
    }
    ui::Msg::exclamation(QStringLiteral("恭喜，您已经备份数据成功！"));
    accept();
}

} // namespace velmo::maintenance
