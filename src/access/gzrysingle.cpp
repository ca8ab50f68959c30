#include "access/gzrysingle.h"
#include "platform/ui/layout.h"
#include "platform/ime/ime.h"

#include "platform/ui/msg.h"
#include "access/operators.h"
#include "access/passwordedit.h"
#include "platform/ui/input.h"
#include "platform/ui/modal.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmo::access {

TgzrysingleForm::TgzrysingleForm(Session& s, QWidget* parent) : QDialog(parent), session_(s) {
    setObjectName("TgzrysingleForm");
    setWindowTitle(QStringLiteral("操作人员"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(232, 178);

    auto* grid = new QGridLayout();
    grid->setContentsMargins(12, 0, 12, 0);
    auto field = [&](QLabel*& label, QLineEdit*& edit, int row, const QString& text, bool masked) {
        label = new QLabel(text, this);
        label->setObjectName(QStringLiteral("Label%1").arg(row + 1));
        edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("Edit%1").arg(row + 1));
        if (masked) maskWithStars(edit);
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
    };
    field(Label1, Edit1, 0, QStringLiteral("操作人员："), false);
    field(Label2, Edit2, 1, QStringLiteral("操作密码："), true);
    field(Label3, Edit3, 2, QStringLiteral("确认密码："), true);
    grid->setColumnStretch(1, 1);

    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn2->setObjectName("BitBtn2");
    auto* buttons = ui::centredButtons({BitBtn1, BitBtn2}, 12);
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

    connect(BitBtn1, &QPushButton::clicked, this, &TgzrysingleForm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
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
    added_ = Edit1->text().trimmed();
    accept();
}

} // namespace velmo::access
