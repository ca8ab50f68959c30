/*
 * Lets the operator edit the club's own details in a small fixed-size modal dialog. run() fills
 * the five boxes from the database behind dm_ and then stays in the modal loop. The confirm button
 * checks the name, writes the boxes back, emits saved() and closes; cancel closes without writing,
 * so saved() goes out only for details that were stored.
 */
#include "app/userinfo.h"

#include "data/settingrows.h"
#include "platform/db/error.h"
#include "platform/ime/ime.h"
#include "platform/ui/dialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/input.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velmo::app {

TuserinfoForm::TuserinfoForm(data::TqelvoDMForm& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
    setObjectName("TuserinfoForm");
    setWindowTitle(QStringLiteral("用户信息设置"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* g = new QGridLayout();
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(8);
    const char* const captions[] = {"用户名称：", "联系电话：", "电子邮箱：", "公司网址：", "联系地址："};
    // Addresses of the members, so the loop can create each box and store it under its own name.
    // Captions and addresses pair up by position, and both arrays must keep as many entries as the
    // loop counts.
    QLineEdit** edits[] = {&Edit1, &Edit2, &Edit3, &Edit4, &Edit5};
    for (int i = 0; i < 5; ++i) {
        auto* l = new QLabel(QString::fromUtf8(captions[i]), this);
        l->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        e->setMinimumWidth(260);
        l->setBuddy(e);
        ime::target(e);
        g->addWidget(l, i, 0, Qt::AlignRight);
        g->addWidget(e, i, 1);
        *edits[i] = e;
    }
    BitBtn1 = ui::dialogButton("BitBtn1", QStringLiteral("确定"), this);
    // Qt makes a dialog's push buttons auto-default, which would let Enter in a text box press one
    // of them.
    BitBtn1->setAutoDefault(false);
    BitBtn2 = ui::dialogButton("BitBtn2", QStringLiteral("取消"), this);
    BitBtn2->setAutoDefault(false);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(16, 16, 16, 12);
    v->addLayout(g);
    v->addSpacing(8);
    v->addLayout(buttons);
    // Taken after all rows and buttons are in the layout, because the size hint counts only what
    // has been added by then.
    setFixedSize(sizeHint());

    ui::enterAsTab(this);
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TuserinfoForm::BitBtn1Click);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// Reads the row again at each showing, so text typed before an earlier cancel is overwritten and
// does not come back.
void TuserinfoForm::FormShow() {
    const data::ClubDetails d = data::readClubDetails(dm_.mainADOC());
    Edit1->setText(d.name);
    Edit2->setText(d.phone);
    Edit3->setText(d.email);
    Edit4->setText(d.website);
    Edit5->setText(d.address);
    Edit1->setFocus();
}

void TuserinfoForm::run() {
    FormShow();
    ui::execModal(*this);
}

// The name is tested after trimming: three blanks become an empty text, the message appears, and
// the dialog stays open with nothing written.
void TuserinfoForm::BitBtn1Click() {
    const QString name = Edit1->text().trimmed();
    if (name.isEmpty()) {
        ui::Msg::error(QStringLiteral("用户名称不能为空！"));
        Edit1->setFocus();
        return;
    }
    data::ClubDetails d;
    d.name = name;
    d.phone = Edit2->text().trimmed();
    d.email = Edit3->text().trimmed();
    d.website = Edit4->text().trimmed();
    d.address = Edit5->text().trimmed();
    // A file that lost the row gets it back. A failed write has rolled back
    // and leaves the dialog open with what was typed.
    data::saveClubDetails(dm_.mainADOC(), d);
    emit saved(name);
    accept();
}

} // namespace velmo::app
