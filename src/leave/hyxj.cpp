/*
 * Ends one leave on a day the user picks. run takes the leave from its caller, shows it with the
 * member's details and blocks until the dialog closes, returning true only if endLeave accepted
 * the date. BitBtn1Click works from the id that run stored and from the date box, so run has to
 * come first for each leave.
 */
#include "leave/hyxj.h"

#include "data/member.h"
#include "platform/clock.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/dialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/input.h"
#include "platform/ui/layout.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/ui/refusal.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace velmo::leave {

ThyxjForm::ThyxjForm(access::Session& session, QWidget* parent) : QDialog(parent), session_(session) {
    setObjectName("hyxjForm");
    setWindowTitle(QStringLiteral("会员销假"));
    ui::setFixedDialogFlags(this);
    setFixedSize(518, 260);

    auto* who = new QGroupBox(QStringLiteral("会员信息"), this);
    who->setObjectName("GroupBox1");
    Label9 = ui::valueLabel("Label9", who);
    Label11 = ui::valueLabel("Label11", who);
    Label12 = ui::valueLabel("Label12", who);
    Label13 = ui::valueLabel("Label13", who);
    Label14 = ui::valueLabel("Label14", who);
    Label15 = ui::valueLabel("Label15", who);
    ui::captionGrid(new QGridLayout(who), who, 3,
                    {{QStringLiteral("会员卡号："), Label9}, {QStringLiteral("会员姓名："), Label11},
                     {QStringLiteral("会员类型："), Label12}, {QStringLiteral("开卡日期："), Label13},
                     {QStringLiteral("到期日期："), Label14}, {QStringLiteral("会员状态："), Label15}});

    auto* what = new QGroupBox(QStringLiteral("登记内容"), this);
    what->setObjectName("GroupBox2");
    Label16 = ui::valueLabel("Label16", what);
    Label17 = ui::valueLabel("Label17", what);
    DateEdit1 = ui::dateBox("DateEdit1", what);
    auto* w = new QGridLayout(what);
    w->addWidget(new QLabel(QStringLiteral("开始时间："), what), 0, 0);
    w->addWidget(Label16, 0, 1);
    w->addWidget(new QLabel(QStringLiteral("结束时间："), what), 0, 2);
    w->addWidget(Label17, 0, 3);
    w->addWidget(new QLabel(QStringLiteral("销假时间："), what), 1, 0);
    w->addWidget(DateEdit1, 1, 1);
    w->addWidget(new QLabel(QStringLiteral("销假时间是会员假期结束的时间"), what), 1, 2, 1, 2);

    BitBtn1 = ui::dialogButton("BitBtn1", QStringLiteral("保存"), this);
    BitBtn2 = ui::dialogButton("BitBtn2", QStringLiteral("退出"), this);
    auto* v = new QVBoxLayout(this);
    v->addWidget(who);
    v->addWidget(what);
    v->addLayout(ui::centredButtons({BitBtn1, BitBtn2}, 40));
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &ThyxjForm::BitBtn1Click);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    ui::enterAsTab(this);
    ui::centreOnScreen(this);
}

bool ThyxjForm::run(const LeaveRow& row, LeaveCaller caller) {
    caller_ = caller;
    // The id is copied because saving happens in BitBtn1Click, which has no access to the row.
    id_ = row.id;
    card_ = row.card;
    saved_ = false;
    Label9->setText(row.card);
    Label11->setText(row.name);
    Label12->setText(row.type);
    // The row does not fill these three labels, so without clearing they would still show the
    // previous member when the lookup below finds nobody.
    Label13->clear();
    Label14->clear();
    Label15->clear();
    // The member as stored now takes precedence over the name and type carried by the leave row,
    // which remain as the fallback when the card is not found.
    if (const auto m = data::readMember(session_.dm().mainADOC(), row.card)) {
        Label11->setText(m->name);
        Label12->setText(m->type);
        Label13->setText(m->openedText.left(10));
        Label14->setText(m->expiresText.left(10));
        Label15->setText(m->state);
    }
    Label16->setText(Clock::dateText(row.from));
    Label17->setText(Clock::dateText(row.until));
    // Today is only a proposal; the user may pick another day, and endLeave decides whether it is
    // acceptable.
    DateEdit1->setDate(Clock::today());
    DateEdit1->setFocus();
    ui::execModal(*this);
    return saved_;
}

void ThyxjForm::BitBtn1Click() {
    const auto o = endLeave(session_.dm().mainADOC(), id_, DateEdit1->date());
    if (!o) {
        ui::showRefusal(o.refusal, {{LeaveField::Return, DateEdit1}});
        // A refused date keeps the dialog open so another can be tried. With any other refusal a
        // new date would not help, so the dialog closes and run returns false, as saved_ was never
        // set.
        if (o.refusal.field != LeaveField::Return) reject();   // gone or over meanwhile: nothing more to do here
        return;
    }
    // run reads this flag after the modal loop ends, so it must be set before accept closes the
    // dialog.
    saved_ = true;
    accept();
}

} // namespace velmo::leave
