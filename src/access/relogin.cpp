/*
 * Shift change dialog: another operator logs in while the program keeps running. run() refills the
 * list, shows the dialog modally and returns changed_, which the login click sets once the
 * password has passed. The session's operator is replaced at that point and not before, so a
 * cancelled or refused attempt leaves the current one in place.
 */
#include "access/relogin.h"

#include "access/loginbox.h"
#include "platform/ui/dialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/input.h"
#include "platform/ui/layout.h"
#include "platform/ui/modal.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace velmo::access {

TreloginForm::TreloginForm(Session& s, QWidget* parent) : QDialog(parent), session_(s) {
    setObjectName("TreloginForm");
    setWindowTitle(QStringLiteral("换班登录"));
    ui::setFixedDialogFlags(this);
    setFixedSize(280, 140);

    const LoginBoxes boxes = loginBoxes(this, QStringLiteral("操作人员："), QStringLiteral("用户密码："));
    Label1 = boxes.Label1;
    ComboBox1 = boxes.ComboBox1;
    Label2 = boxes.Label2;
    Edit1 = boxes.Edit1;

    BitBtn1 = ui::dialogButton("BitBtn1", QStringLiteral("登录"), this);
    BitBtn2 = ui::dialogButton("BitBtn2", QStringLiteral("取消"), this);

    auto* grid = new QGridLayout();
    grid->setContentsMargins(24, 0, 24, 0);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(ComboBox1, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(Edit1, 1, 1);
    grid->setColumnStretch(1, 1);
    auto* buttons = ui::centredButtons({BitBtn1, BitBtn2}, 16);
    auto* v = new QVBoxLayout(this);
    v->addStretch();
    v->addLayout(grid);
    v->addSpacing(8);
    v->addLayout(buttons);
    v->addStretch();

    setTabOrder(ComboBox1, Edit1);
    setTabOrder(Edit1, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    ui::enterAsTab(this);

    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TreloginForm::BitBtn1Click);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // Choosing an operator moves on to the password, as the login window does.
    ui::connectGuarded(ComboBox1, &QComboBox::activated, Edit1, [this](int) { Edit1->setFocus(Qt::OtherFocusReason); });
}

// changed_ is cleared here because the same form can be run more than once. Selecting the first
// name from code does not fire activated, so the focus stays on the list instead of jumping to the
// password.
void TreloginForm::FormShow() {
    changed_ = false;
    ComboBox1->clear();
    ComboBox1->addItems(operatorNames(session_.dm().mainADOC()));
    if (ComboBox1->count() > 0) ComboBox1->setCurrentIndex(0);
    Edit1->clear();
    ComboBox1->setFocus();
}

// The result of the modal loop is not used; changed_ alone tells the caller whether the operator
// was replaced.
bool TreloginForm::run() {
    FormShow();
    ui::execModal(*this);
    return changed_;
}

void TreloginForm::BitBtn1Click() {
    // With no selection, as after an operator was found to be gone, an empty name is looked up,
    // one that addOperator refuses to create. The login window instead falls back on the session's
    // operator.
    const QString name = ComboBox1->currentIndex() >= 0 ? ComboBox1->currentText() : QString();
    const PasswordCheck r = verifyPassword(session_.dm().mainADOC(), name, Edit1->text(), QStringLiteral("换班登录"));
    if (!loginPassed(r, ComboBox1, Edit1, QStringLiteral("您输入的密码不正确，不能换班登录！"))) return;
    Edit1->clear();
    // Comes after verifyPassword, which logs the attempt together with the operator known until
    // then.
    session_.setOperator(name);
    changed_ = true;
    accept();
}

} // namespace velmo::access
