/*
 * Confirms and carries out the return of a rented locker. The member panel and the locker
 * management window each have an entry method; both end in open(), which shows the details and
 * blocks until the dialog closes. The return button passes the locker number kept by open() to
 * returnLocker and leaves the result in saved_ and done_.
 */
#include "lockers/hytg.h"

#include "platform/ui/dialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/layout.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/ui/refusal.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace velmo::lockers {

ThytgForm::ThytgForm(access::Session& session, QWidget* parent) : QDialog(parent), session_(session) {
    setObjectName("hytgForm");
    setWindowTitle(QStringLiteral("会员衣柜退柜"));
    ui::setFixedDialogFlags(this);
    auto* info = new QGroupBox(QStringLiteral("衣柜信息"), this);
    info->setObjectName("GroupBox1");
    Label6 = ui::valueLabel("Label6", info);
    Label7 = ui::valueLabel("Label7", info);
    Label8 = ui::valueLabel("Label8", info);
    Label9 = ui::valueLabel("Label9", info);
    Label10 = ui::valueLabel("Label10", info);
    // Remarks can be longer than the fixed-width dialog, so this label wraps.
    Label10->setWordWrap(true);
    auto* f = new QFormLayout(info);
    f->addRow(QStringLiteral("衣柜编号："), Label6);
    f->addRow(QStringLiteral("衣柜名称："), Label7);
    f->addRow(QStringLiteral("衣柜押金："), Label8);
    f->addRow(QStringLiteral("租用会员："), Label9);
    f->addRow(QStringLiteral("备注信息："), Label10);
    BitBtn1 = new QPushButton(QStringLiteral("退柜"), this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn2->setObjectName("BitBtn2");
    auto* v = new QVBoxLayout(this);
    v->addWidget(info);
    v->addLayout(ui::centredButtons({BitBtn1, BitBtn2}, 40));
    setFixedSize(320, 240);
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &ThytgForm::BitBtn1Click);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    ui::centreOnScreen(this);
}

// Clears the previous result before showing the dialog, so closing it without a return gives false
// and leaves done_ empty.
bool ThytgForm::open(Mode mode, const Locker& l, const QString& shownName, const QString& renter) {
    mode_ = mode;
    number_ = l.number;
    saved_ = false;
    done_.reset();
    Label6->setText(l.number);
    Label7->setText(shownName);
    Label8->setText(l.deposit.toYuanText());
    Label9->setText(renter);
    Label10->setText(l.remark);
    ui::execModal(*this);
    return saved_;
}

// The panel knows only a locker number, which may be out of date, so the locker is read again
// before the dialog opens.
bool ThytgForm::runFromPanel(const QString& card, const QString& number, const QString& renter) {
    const auto l = lockerByNumber(session_.dm().mainADOC(), number);
    // Refused when the locker does not exist, is not rented, or has a renter with another card: if
    // card 12 still shows a locker now held by card 15, the return stops here. A rented locker
    // without a recorded renter is let through.
    if (!l || !l->rented() || (l->hasRenter() && l->card != card)) {
        ui::Msg::warning(rent_text::kNotRentedReturn);
        // Nothing to return: the member's number was stale, and goes.
        if (forgetStaleLocker(session_.dm().mainADOC(), card, number)) session_.dm().notifyMemberChanged(card);
        return false;
    }
    // This route shows the number followed by 衣柜 as the name, while the management route shows the
    // locker's own name.
    return open(Mode::MemberPanel, *l, l->number + QStringLiteral("衣柜"), renter);
}

bool ThytgForm::runFromManagement(const Locker& l) { return open(Mode::Management, l, l.name, l.renter); }

void ThytgForm::BitBtn1Click() {
    const auto o = returnLocker(session_.dm().mainADOC(), number_, session_.operatorName());
    // After a refusal the dialog stays open and saved_ remains false, so the user can try again or
    // cancel.
    if (!o) {
        ui::showRefusal(o.refusal);
        return;
    }
    // Set before accept(), because open() returns saved_ as soon as the dialog has closed.
    saved_ = true;
    done_ = *o;
    accept();
}

} // namespace velmo::lockers
