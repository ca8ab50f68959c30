/*
 * Runs the dialog that rents one given locker to a member. run() resets the fields for that locker
 * and blocks until the dialog closes; meanwhile the picker fills in the member, and the confirm
 * button collects the fields into a RentRequest for rentLocker. The handlers share number_ and
 * deposit_, set by run(), and report back through saved_ and rental_. A refusal keeps the dialog
 * open for correction, while a success closes it and may print a slip.
 */
#include "lockers/czyg.h"

#include "frontdesk/xzjsr.h"
#include "lockers/czygreport.h"
#include "lockers/rentalgrid.h"
#include "platform/clock.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/dialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/input.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/ui/numberedit.h"
#include "platform/ui/refusal.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmo::lockers {

// The member picker is created once with the dialog and reused for each search.
TczygForm::TczygForm(access::Session& session, QWidget* parent)
    : QDialog(parent), session_(session), picker_(std::make_unique<frontdesk::TxzjsrForm>(session.dm(), this)) {
    setObjectName("czygForm");
    setWindowTitle(QStringLiteral("出租衣柜"));
    ui::setFixedDialogFlags(this);

    auto* who = new QGroupBox(QStringLiteral("选择要出租的会员"), this);
    who->setObjectName("GroupBox1");
    Edit1 = new QLineEdit(who);
    Edit1->setObjectName("Edit1");
    SpeedButton1 = ui::searchButton("SpeedButton1", QStringLiteral("查找会员"), who);
    Label4 = ui::valueLabel("Label4", who);
    Label5 = ui::valueLabel("Label5", who);
    auto* cardRow = new QHBoxLayout();
    cardRow->addWidget(Edit1);
    cardRow->addWidget(SpeedButton1);
    ui::captionGrid(new QGridLayout(who), who, 2,
                    {{QStringLiteral("会员卡号："), cardRow, 2}, {QStringLiteral("会员姓名："), Label4},
                     {QStringLiteral("会员类型："), Label5}});

    auto* what = new QGroupBox(QStringLiteral("租用衣柜登记"), this);
    what->setObjectName("GroupBox2");
    Label14 = ui::valueLabel("Label14", what);
    Label15 = ui::valueLabel("Label15", what);
    Label16 = ui::valueLabel("Label16", what);
    DateEdit1 = ui::dateBox("DateEdit1", what);
    DateEdit2 = ui::dateBox("DateEdit2", what);
    CurrencyEdit1 = new ui::MoneyEdit(what);
    CurrencyEdit1->setObjectName("CurrencyEdit1");
    Label17 = ui::valueLabel("Label17", what);
    Edit2 = new QLineEdit(what);
    Edit2->setObjectName("Edit2");
    rentalGrid(new QGridLayout(what), what,
               {.number = Label14, .name = Label15, .deposit = Label16, .rent = CurrencyEdit1,
                .from = DateEdit1, .until = DateEdit2, .total = Label17, .remark = Edit2});

    CheckBox1 = new QCheckBox(QStringLiteral("打印出租小票"), this);
    CheckBox1->setObjectName("CheckBox1");
    // Ticked only here; run() does not touch it, so the user's choice carries over to the next
    // locker.
    CheckBox1->setChecked(true);
    BitBtn1 = ui::dialogButton("BitBtn1", QStringLiteral("确定"), this);
    BitBtn2 = ui::dialogButton("BitBtn2", QStringLiteral("取消"), this);
    auto* row = ui::footRow(CheckBox1, {BitBtn1, BitBtn2});

    auto* v = new QVBoxLayout(this);
    v->addWidget(who);
    v->addWidget(what);
    v->addLayout(row);
    setFixedSize(460, 360);

    ui::connectGuarded(SpeedButton1, &QToolButton::clicked, this, &TczygForm::SpeedButton1Click);
    // Keeps the total in step with each change to the rent text.
    connect(CurrencyEdit1, &QLineEdit::textChanged, this, &TczygForm::CurrencyEdit1Change);
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TczygForm::BitBtn1Click);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    ui::enterAsTab(this);
    ui::centreOnScreen(this);
}

// Defined here because the header only forward-declares TxzjsrForm, and destroying the unique_ptr
// needs the complete type.
TczygForm::~TczygForm() = default;

bool TczygForm::run(const Locker& l) {
    number_ = l.number;
    deposit_ = l.deposit;
    saved_ = false;
    // Cleared on each opening, so after a cancel lastRental() is empty instead of returning the
    // previous locker's rental.
    rental_.reset();
    Edit1->clear();
    Edit1->setReadOnly(false);
    Label4->clear();
    Label5->clear();
    Label14->setText(l.number);
    Label15->setText(l.name);
    Label16->setText(l.deposit.toYuanText());
    DateEdit1->setDate(Clock::today());
    // The proposed end is 30 days on: opened on 1 June, the dialog suggests 1 July.
    DateEdit2->setDate(Clock::today().addDays(30));
    CurrencyEdit1->setValue(Money());
    // Called directly because textChanged fires only when the text differs. If the rent already
    // showed zero, the total would otherwise keep the previous locker's deposit.
    CurrencyEdit1Change();
    Edit2->clear();
    Edit1->setFocus();
    ui::execModal(*this);
    return saved_;
}

void TczygForm::SpeedButton1Click() {
    const auto m = picker_->pick(frontdesk::TxzjsrForm::Mode::LockerRental);
    // Leaving the picker without a choice keeps whatever member was there before.
    if (!m) return;
    Edit1->setText(m->card);
    Label4->setText(m->name);
    Label5->setText(m->type);
    // Locks the card so that it cannot drift from the name and type shown beside it. Choosing
    // another member goes through the picker again.
    Edit1->setReadOnly(true);
    // The member chosen, the rental comes next (Enter on the search button would search again).
    DateEdit1->setFocus(Qt::TabFocusReason);
}

// Deposit plus rent: 100 and 50 show as 150. The total is for display only; the request carries
// the rent alone.
void TczygForm::CurrencyEdit1Change() { Label17->setText((deposit_ + CurrencyEdit1->value()).toYuanText()); }

void TczygForm::BitBtn1Click() {
    // The name is filled from the picker, so a card merely typed into Edit1 does not count as a
    // chosen member.
    if (Label4->text().isEmpty()) {
        ui::Msg::warning(rent_text::kNoMember);
        return;
    }
    // The rent must pass its own check before value() goes into the request; otherwise the dialog
    // stays open with nothing saved.
    if (!CurrencyEdit1->check()) return;
    RentRequest r;
    r.card = Edit1->text();
    r.locker = number_;
    r.from = DateEdit1->date();
    r.until = DateEdit2->date();
    r.rent = CurrencyEdit1->value();
    r.remark = Edit2->text();
    r.keepType = false;
    r.operatorName = session_.operatorName();
    const auto o = rentLocker(session_.dm().mainADOC(), r);
    if (!o) {
        // Links the refused field to its edit box. The callback returns the member part to the
        // state run() starts with, empty and editable, so that someone else can be picked.
        ui::showRefusal(o.refusal, {{RentField::Member, Edit1}, {RentField::Until, DateEdit2}}, [this] {
            Edit1->clear();
            Edit1->setReadOnly(false);
            Label4->clear();
            Label5->clear();
        });
        return;
    }
    // Both results are set before accept(), since run() returns saved_ once the dialog has closed.
    saved_ = true;
    rental_ = *o;
    accept();
    // The slip comes after the rental is stored and the dialog accepted, so printing has no part
    // in whether the rental was made.
    if (CheckBox1->isChecked()) {
        TczygreportForm slip(session_.dm().mainADOC());
        slip.fillRental(*o);
        slip.QuickRep1Preview();
    }
}

} // namespace velmo::lockers
