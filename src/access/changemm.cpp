#include "access/changemm.h"
#include "platform/ui/layout.h"

#include "access/operators.h"
#include "access/passwordedit.h"
#include "platform/ui/input.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmo::access {

TchangemmForm::TchangemmForm(Session& s, QWidget* parent) : QDialog(parent), session_(s) {
    setObjectName("TchangemmForm");
    setWindowTitle(QStringLiteral("更改密码"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(260, 170);

    auto* grid = new QGridLayout();
    grid->setContentsMargins(24, 0, 24, 0);
    auto field = [&](QLabel*& label, QLineEdit*& edit, const char* name, const QString& text, int row) {
        label = new QLabel(text, this);
        label->setObjectName(QStringLiteral("Label%1").arg(row + 1));
        edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        maskWithStars(edit);
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
    };
    field(Label1, Edit1, "Edit1", QStringLiteral("原密码："), 0);
    field(Label2, Edit2, "Edit2", QStringLiteral("新密码："), 1);
    field(Label3, Edit3, "Edit3", QStringLiteral("确认密码："), 2);
    grid->setColumnStretch(1, 1);

    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn2->setObjectName("BitBtn2");
    auto* buttons = ui::centredButtons({BitBtn1, BitBtn2}, 16);
    auto* v = new QVBoxLayout(this);
    v->addStretch();
    v->addLayout(grid);
    v->addSpacing(8);
    v->addLayout(buttons);
    v->addStretch();

    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Edit3);
    setTabOrder(Edit3, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    ui::enterAsTab(this);

    connect(BitBtn1, &QPushButton::clicked, this, &TchangemmForm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TchangemmForm::FormShow() {
    name_ = session_.operatorName();
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
    Edit1->setFocus();
}

void TchangemmForm::run() {
    FormShow();
    ui::execModal(*this);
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
        break;
    }
    accept();
}

} // namespace velmo::access
