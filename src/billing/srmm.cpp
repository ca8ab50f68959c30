/*
 * Asks for a member's card password in a modal dialog and reports whether it was accepted. ask()
 * puts the card and the stored value into card_ and stored_, fills the labels and runs the dialog.
 * BitBtn1Click() checks the typed text against those two fields, so it depends on ask() having set
 * them. Once the dialog is shown, ask() returns true only through the accept() in that handler.
 */
#include "billing/srmm.h"

#include "access/passwordedit.h"
#include "billing/sale.h"
#include "data/member.h"
#include "platform/ui/dialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/layout.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace velmo::billing {

TsrmmForm::TsrmmForm(db::Connection& c, QWidget* parent) : QDialog(parent), c_(c) {
    setObjectName("srmmForm");
    setWindowTitle(QStringLiteral("请输入密码"));
    setFixedSize(300, 210);
    ui::setFixedDialogFlags(this);
    auto* g = new QGridLayout();
    const char* captions[] = {"会员卡号：", "会员姓名：", "会员状态：", "到期日期："};
    // Addresses of the members, so the loop creates each label and sets Label5 to Label8 in one
    // pass.
    QLabel** values[] = {&Label5, &Label6, &Label7, &Label8};
    for (int i = 0; i < 4; ++i) {
        g->addWidget(new QLabel(QString::fromUtf8(captions[i]), this), i, 0);
        *values[i] = new QLabel(this);
        (*values[i])->setObjectName(QStringLiteral("Label%1").arg(5 + i));
        g->addWidget(*values[i], i, 1);
    }
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    access::maskWithStars(Edit1);
    g->addWidget(new QLabel(QStringLiteral("会员密码："), this), 4, 0);
    g->addWidget(Edit1, 4, 1);
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn2->setObjectName("BitBtn2");
    auto* v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addLayout(ui::centredButtons({BitBtn1, BitBtn2}));
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TsrmmForm::BitBtn1Click);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in the box confirms through the default button.
    BitBtn1->setDefault(true);
}

bool TsrmmForm::ask(const QString& card, const QString& name, const QString& state, const QString& expires,
                    const QString& stored) {
    // Without a password the dialog is not run, and card_ and the labels keep what an earlier run
    // left in them.
    if (stored.isEmpty()) return true;
    card_ = card;
    stored_ = stored;
    Label5->setText(card);
    Label6->setText(name);
    Label7->setText(state);
    Label8->setText(expires);
    Edit1->clear();
    Edit1->setFocus();
    const bool ok = ui::execModal(*this) == QDialog::Accepted;
    // Confirming and cancelling both come through here: the typed text and the stored value are
    // dropped, so neither stays in a dialog object that is used again.
    Edit1->clear();
    stored_.clear();
    return ok;
}

void TsrmmForm::BitBtn1Click() {
    if (!data::checkCardPassword(c_, card_, stored_, Edit1->text())) {
        ui::Msg::warning(sale_text::kWrongPassword);
        Edit1->clear();
        Edit1->setFocus();
        return;
    }
    accept();
}

} // namespace velmo::billing
