#include "maintenance/sjkmm.h"

#include "access/passwordedit.h"
#include "data/settings.h"
#include "platform/ui/dialog.h"
#include "platform/ui/input.h"
#include "platform/ui/layout.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace velmo::maintenance {

TsjkmmForm::TsjkmmForm(access::Session& s, TysgcForm& progress, QWidget* parent, ReadPassword read,
                       StorePassword store)
    : QDialog(parent), session_(s), progress_(progress), read_(std::move(read)), store_(std::move(store)) {
    if (!read_) read_ = [] { return data::AppSettings::databasePassword(); };
    if (!store_) store_ = [](const QString& pw) { return data::AppSettings::setDatabasePassword(pw).isEmpty(); };
    setObjectName("TsjkmmForm");
    setWindowTitle(QStringLiteral("更改数据库密码"));
    ui::setFixedDialogFlags(this);
    setFixedSize(300, 180);

    auto* grid = new QGridLayout();
    grid->setContentsMargins(24, 0, 24, 0);
    auto field = [&](QLabel*& label, QLineEdit*& edit, int row, const QString& text) {
        label = new QLabel(text, this);
        label->setObjectName(QStringLiteral("Label%1").arg(row + 1));
        edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("Edit%1").arg(row + 1));
        access::maskWithStars(edit);
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
    };
    field(Label1, Edit1, 0, QStringLiteral("当前密码："));
    field(Label2, Edit2, 1, QStringLiteral("新密码："));
    field(Label3, Edit3, 2, QStringLiteral("确认新密码："));
    grid->setColumnStretch(1, 1);
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn2->setObjectName("BitBtn2");
    auto* v = new QVBoxLayout(this);
    v->addStretch();
    v->addLayout(grid);
    v->addSpacing(8);
    v->addLayout(ui::centredButtons({BitBtn1, BitBtn2}, 16));
    v->addStretch();
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Edit3);
    setTabOrder(Edit3, BitBtn1);
    ui::enterAsTab(this);

    connect(BitBtn1, &QPushButton::clicked, this, &TsjkmmForm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TsjkmmForm::clearBoxes() {
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
}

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
    const auto done = changeDatabasePassword(session_.dm(), Edit1->text(), Edit2->text(), Edit3->text(), read_,
                                             store_, progress_.reporter());
    progress_.finish();
    BitBtn1->setEnabled(true);
    if (!done) {
        ui::Msg::show(done.refusal.icon, ui::kCaption, done.refusal.text);
        switch (done.refusal.field) {
        case PasswordField::Current:
            Edit1->clear();
            Edit1->setFocus();
            break;
        case PasswordField::New:
        case PasswordField::Confirm:
            Edit2->clear();
            Edit3->clear();
            Edit2->setFocus();
            break;
        case PasswordField::None:
            break;
        }
        return;
    }
    ui::Msg::exclamation(QStringLiteral("恭喜，您已经更改数据库密码成功！请妥善保管新密码，以前的备份文件仍使用原密码。"));
    accept();
}

} // namespace velmo::maintenance
