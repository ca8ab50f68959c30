/*
 * Renews a rented locker: shows its details, takes a new end date, an amount and a remark, and
 * hands them to renewLocker. Both entry points end in open(), which loads the fields, resets the
 * outcome and runs the dialog modally. The save handler records its result in saved_ and renewal_,
 * and open() returns saved_ once the dialog has closed. From the member panel the locker is first
 * read again from the database; from the management window the Locker passed in is used as it is.
 */
#include "lockers/ygxf.h"

#include "lockers/czygreport.h"
#include "platform/clock.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/dialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/input.h"
#include "platform/ui/layout.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/ui/numberedit.h"
#include "platform/ui/refusal.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmo::lockers {

TygxfForm::TygxfForm(access::Session& session, QWidget* parent) : QDialog(parent), session_(session) {
    setObjectName("ygxfForm");
    setWindowTitle(QStringLiteral("衣柜续费"));
    ui::setFixedDialogFlags(this);

    auto* info = new QGroupBox(QStringLiteral("衣柜信息"), this);
    info->setObjectName("GroupBox1");
    Label6 = ui::valueLabel("Label6", info);
    Label7 = ui::valueLabel("Label7", info);
    Label8 = ui::valueLabel("Label8", info);
    Label9 = ui::valueLabel("Label9", info);
    Label10 = ui::valueLabel("Label10", info);
    auto* f1 = new QFormLayout(info);
    f1->addRow(QStringLiteral("衣柜编号："), Label6);
    f1->addRow(QStringLiteral("衣柜名称："), Label7);
    f1->addRow(QStringLiteral("租用会员："), Label8);
    f1->addRow(QStringLiteral("衣柜押金："), Label9);
    f1->addRow(QStringLiteral("到期日期："), Label10);

    auto* pay = new QGroupBox(QStringLiteral("衣柜续费交费"), this);
    pay->setObjectName("GroupBox2");
    DateEdit1 = ui::dateBox("DateEdit1", pay);
    CurrencyEdit1 = new ui::MoneyEdit(pay);
    CurrencyEdit1->setObjectName("CurrencyEdit1");
    Edit1 = new QLineEdit(pay);
    Edit1->setObjectName("Edit1");
    auto* f2 = new QFormLayout(pay);
    f2->addRow(QStringLiteral("截止日期："), DateEdit1);
    f2->addRow(QStringLiteral("续费金额："), CurrencyEdit1);
    f2->addRow(QStringLiteral("备注信息："), Edit1);

    CheckBox1 = new QCheckBox(QStringLiteral("打印续费小票"), this);
    CheckBox1->setObjectName("CheckBox1");
    CheckBox1->setChecked(true);
    BitBtn1 = ui::dialogButton("BitBtn1", QStringLiteral("保存"), this);
    BitBtn2 = ui::dialogButton("BitBtn2", QStringLiteral("退出"), this);
    auto* row = ui::footRow(CheckBox1, {BitBtn1, BitBtn2});

    auto* v = new QVBoxLayout(this);
    v->addWidget(info);
    v->addWidget(pay);
    v->addLayout(row);
    setFixedSize(360, 380);
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TygxfForm::BitBtn1Click);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    ui::enterAsTab(this);
    ui::centreOnScreen(this);
}

// The number and the two shown texts are kept because the save handler runs later and needs them
// for renewLocker and the slip. The form can be opened repeatedly, so saved_ and renewal_ are
// reset first; otherwise leaving with 退出 would report the previous opening's renewal.
bool TygxfForm::open(Mode mode, const Locker& l, const QString& shownName, const QString& renter) {
    mode_ = mode;
    number_ = l.number;
    shownName_ = shownName;
    renter_ = renter;
    saved_ = false;
    renewal_.reset();
    Label6->setText(l.number);
    Label7->setText(shownName);
    Label8->setText(renter);
    Label9->setText(l.deposit.toYuanText());
    // A locker without a valid end date shows an empty text here, but the same invalid date still
    // goes to proposedRenewalEnd below.
    Label10->setText(l.until.isValid() ? Clock::dateText(l.until) : QString());
    DateEdit1->setDate(proposedRenewalEnd(l.until));
    CurrencyEdit1->setValue(Money());
    Edit1->clear();
    DateEdit1->setFocus();
    ui::execModal(*this);
    return saved_;
}

bool TygxfForm::runFromPanel(const QString& card, const QString& number, const QString& renter) {
    const auto l = lockerByNumber(session_.dm().mainADOC(), number);
    // The order matters: l is tested before it is dereferenced. A locker that is not found, has no
    // renter or is held by another card gets the same warning, and the dialog does not open.
    if (!l || !l->hasRenter() || l->card != card) {
        ui::Msg::warning(rent_text::kNotRentedRenew);
        return false;
    }
    // The panel names a locker by its number, so number A12 is shown and printed as "A12衣柜".
    return open(Mode::MemberPanel, *l, l->number + QStringLiteral("衣柜"), renter);
}

bool TygxfForm::runFromManagement(const Locker& l) { return open(Mode::Management, l, l.name, l.renter); }

void TygxfForm::BitBtn1Click() {
    if (!CurrencyEdit1->check()) return;
    const auto o = renewLocker(session_.dm().mainADOC(), {number_, DateEdit1->date(), CurrencyEdit1->value(),
                                                          Edit1->text(), session_.operatorName()});
    // A refusal keeps the dialog open with the entries as typed; one about the end date is tied to
    // DateEdit1.
    if (!o) {
        ui::showRefusal(o.refusal, {{RentField::Until, DateEdit1}});
        return;
    }
    saved_ = true;
    renewal_ = *o;
    // accept() closes the dialog but does not leave this handler. The renewal is already stored by
    // then, so the slip is an extra that depends on the check box alone.
    accept();
    if (CheckBox1->isChecked()) {
        TczygreportForm slip(session_.dm().mainADOC());
        slip.fillRenewal(*o, shownName_, renter_);
        slip.QuickRep1Preview();
    }
}

} // namespace velmo::lockers
