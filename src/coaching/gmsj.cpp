/*
 * Runs the purchase dialog for coaching packages. Both entry points go through open(), which
 * resets the reused form, shows the member and blocks until the dialog closes. While it is open,
 * edits of price or quantity flow through totalsChanged() into the total and the received amount.
 * Confirming gathers the boxes into a PurchaseRequest for buyPackage(), which makes the decisions
 * and writes; a refusal keeps the dialog open, a success sets saved_ and sold_ and may preview a
 * receipt. The purchase history uses a dataset of the shared data module, so it has to be closed
 * when the dialog ends.
 */
#include "coaching/gmsj.h"

#include "coaching/coachingitems.h"
#include "coaching/memberbox.h"
#include "coaching/sjdjreport.h"
#include "data/words.h"
#include "frontdesk/xzjsr.h"
#include "platform/clock.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/dialog.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/input.h"
#include "platform/ui/layout.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/ui/numberedit.h"
#include "platform/ui/refusal.h"
#include "staff/staffpicks.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmo::coaching {

using namespace coaching_text;

TgmsjForm::TgmsjForm(access::Session& session, QWidget* parent)
    : QDialog(parent), session_(session), dm_(session.dm()),
      picker_(std::make_unique<frontdesk::TxzjsrForm>(session.dm(), this)) {
    setObjectName("gmsjForm");
    setWindowTitle(QStringLiteral("购买私教"));
    ui::setFixedDialogFlags(this);

    memberBox_ = std::make_unique<MemberBox>(this, "SpeedButton2");
    QGroupBox* member = memberBox_->box;
    // These members point at the widgets memberBox_ created, so the handlers and users of the form
    // can reach them directly. They are not second copies: showMember() updates them through
    // memberBox_.
    Edit1 = memberBox_->Edit1;
    SpeedButton2 = memberBox_->search;
    Label12 = memberBox_->Label12;
    Label13 = memberBox_->Label13;
    Label14 = memberBox_->Label14;
    Label15 = memberBox_->Label15;
    Label16 = memberBox_->Label16;

    auto* buy = new QGroupBox(QStringLiteral("购买私教"), this);
    buy->setObjectName("GroupBox2");
    ComboBox1 = new QComboBox(buy);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox2 = new QComboBox(buy);
    ComboBox2->setObjectName("ComboBox2");
    CurrencyEdit1 = new ui::MoneyEdit(buy);
    CurrencyEdit1->setObjectName("CurrencyEdit1");
    CurrencyEdit1->setSigned(true);  // an item may carry a negative price
    Edit2 = new ui::CountEdit(buy);
    Edit2->setObjectName("Edit2");
    CheckBox1 = new QCheckBox(QStringLiteral("赠送"), buy);
    CheckBox1->setObjectName("CheckBox1");
    Label20 = ui::valueLabel("Label20", buy);
    CurrencyEdit2 = new ui::MoneyEdit(buy);
    CurrencyEdit2->setObjectName("CurrencyEdit2");
    CurrencyEdit2->setSigned(true);  // preset to the total, negative with the price
    ComboBox3 = new QComboBox(buy);
    ComboBox3->setObjectName("ComboBox3");
    ComboBox3->addItems(paymentMethods());
    DateEdit1 = ui::dateBox("DateEdit1", buy);
    DateEdit2 = new ui::OptionalDateEdit(buy);
    DateEdit2->setObjectName("DateEdit2");
    Edit3 = new QLineEdit(buy);
    Edit3->setObjectName("Edit3");
    auto* g2 = new QGridLayout(buy);
    g2->addWidget(new QLabel(QStringLiteral("教练姓名："), buy), 0, 0);
    g2->addWidget(ComboBox1, 0, 1);
    g2->addWidget(new QLabel(QStringLiteral("项目名称："), buy), 0, 2);
    g2->addWidget(ComboBox2, 0, 3);
    g2->addWidget(new QLabel(QStringLiteral("单价："), buy), 1, 0);
    g2->addWidget(CurrencyEdit1, 1, 1);
    g2->addWidget(new QLabel(QStringLiteral("数量："), buy), 1, 2);
    auto* qty = new QHBoxLayout();
    qty->addWidget(Edit2);
    qty->addWidget(CheckBox1);
    g2->addLayout(qty, 1, 3);
    g2->addWidget(new QLabel(QStringLiteral("总计："), buy), 2, 0);
    g2->addWidget(Label20, 2, 1);
    g2->addWidget(new QLabel(QStringLiteral("实收："), buy), 2, 2);
    g2->addWidget(CurrencyEdit2, 2, 3);
    g2->addWidget(new QLabel(QStringLiteral("付款方式："), buy), 3, 0);
    g2->addWidget(ComboBox3, 3, 1);
    g2->addWidget(new QLabel(QStringLiteral("购买日期："), buy), 3, 2);
    g2->addWidget(DateEdit1, 3, 3);
    g2->addWidget(new QLabel(QStringLiteral("有效日期："), buy), 4, 0);
    g2->addWidget(DateEdit2, 4, 1);
    g2->addWidget(new QLabel(QStringLiteral("备注："), buy), 4, 2);
    g2->addWidget(Edit3, 4, 3);
    g2->setColumnStretch(1, 1);
    g2->setColumnStretch(3, 1);

    auto* history = new QGroupBox(QStringLiteral("购买记录"), this);
    history->setObjectName("GroupBox3");
    DBGrid1 = ui::makeGrid("DBGrid1", &dm_.ADOQ_gmjl, history);
    auto* h = new QVBoxLayout(history);
    h->addWidget(DBGrid1);

    CheckBox2 = new QCheckBox(QStringLiteral("打印小票单据"), this);
    CheckBox2->setObjectName("CheckBox2");
    CheckBox2->setChecked(true);
    BitBtn1 = ui::dialogButton("BitBtn1", QStringLiteral("确定"), this);
    BitBtn2 = ui::dialogButton("BitBtn2", QStringLiteral("取消"), this);
    auto* row = ui::footRow(CheckBox2, {BitBtn1, BitBtn2});

    auto* v = new QVBoxLayout(this);
    v->addWidget(member);
    v->addWidget(buy);
    v->addWidget(history, 1);
    v->addLayout(row);
    setFixedSize(560, 600);

    ui::connectGuarded(SpeedButton2, &QToolButton::clicked, this, &TgmsjForm::SpeedButton2Click);
    // activated fires when the user picks an entry, not when code changes the index. open() can
    // therefore refill the list without a price lookup.
    ui::connectGuarded(ComboBox2, &QComboBox::activated, this, &TgmsjForm::ComboBox2Change);
    // textChanged also fires for changes made by code, so a price set by ComboBox2Change() updates
    // the totals without a further call. CurrencyEdit2 is not connected: an amount typed there
    // stays until the price, the quantity or the gift box changes.
    connect(CurrencyEdit1, &QLineEdit::textChanged, this, &TgmsjForm::totalsChanged);
    connect(Edit2, &QLineEdit::textChanged, this, &TgmsjForm::totalsChanged);
    // clicked is not emitted by setChecked(), so open() has to restore the state of CurrencyEdit2
    // itself when it unticks the box.
    ui::connectGuarded(CheckBox1, &QCheckBox::clicked, this, &TgmsjForm::CheckBox1Click);
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TgmsjForm::BitBtn1Click);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &TgmsjForm::BitBtn2Click);
    ui::enterAsTab(this);
    ui::centreOnScreen(this);
}

// Defined here because the header merely forward-declares TxzjsrForm and MemberBox, and the
// unique_ptr members need the complete types to destroy them.
TgmsjForm::~TgmsjForm() = default;

void TgmsjForm::layoutGrid() {
    ui::layoutColumns(DBGrid1, {{"购买日期", 65}, {"教练姓名", 60}, {"单价", 45}, {"数量", 45}, {"总金额", 45},
                                {"状态", 50}, {"备注", 75}, {"操作员", 60}});
}

// Switches the whole form to one member: the box above and the purchase history below. The dataset
// is closed before its parameter changes and then reopened, and the columns are laid out again
// after that. An empty card is replaced by kNobody, so the query still opens and the grid still
// gets its columns.
void TgmsjForm::showMember(const QString& card) {
    memberBox_->show(dm_.mainADOC(), card);
    dm_.ADOQ_gmjl.close();
    dm_.ADOQ_gmjl.setParam("hykh", card.isEmpty() ? data::kNobody : card);
    dm_.ADOQ_gmjl.open();
    layoutGrid();
}

// The form object is reused, so anything left from the previous sale must be reset here before the
// dialog is shown. A new input box needs its own reset line.
bool TgmsjForm::open(Mode mode, const QString& card) {
    db::Connection& c = dm_.mainADOC();
    ComboBox1->clear();
    ComboBox1->addItems(staff::coaches(c));
    // Index -1 leaves no coach chosen, which forces a deliberate choice: BitBtn1Click() turns it
    // into an empty name and buyPackage() refuses that.
    ComboBox1->setCurrentIndex(-1);
    ComboBox2->clear();
    ComboBox2->addItems(itemNames(c));
    ComboBox2->setCurrentIndex(-1);
    // Untick before the amounts are reset: totalsChanged() leaves 实收 alone while the box is
    // ticked.
    CheckBox1->setChecked(false);
    CurrencyEdit2->setEnabled(true);
    CurrencyEdit1->setValue(Money());
    Edit2->setValue(0);
    Label20->setText(QStringLiteral("0.00元"));
    CurrencyEdit2->setValue(Money());
    ComboBox3->setCurrentIndex(0);
    DateEdit1->setDate(Clock::today());
    DateEdit2->clear();
    Edit3->clear();
    showMember(card);
    SpeedButton2->setVisible(mode == Mode::Management);
    mode_ = mode;
    // saved_ and sold_ describe this opening alone. Without the reset, cancelling after an earlier
    // sale would report that sale again through the return value and lastPackage().
    saved_ = false;
    sold_.reset();
    ComboBox1->setFocus();
    ui::execModal(*this);
    // Needed after a sale or when the window is closed by other means, since the cancel button is
    // the one path that has closed the history by itself.
    dm_.ADOQ_gmjl.close();
    return saved_;
}

bool TgmsjForm::runFromPanel(const QString& card) { return open(Mode::MemberPanel, card); }
bool TgmsjForm::runFromManagement() { return open(Mode::Management, QString()); }

// Cancelling the search returns no pick and leaves the member shown so far, along with the other
// boxes, untouched.
void TgmsjForm::SpeedButton2Click() {
    const auto picked = picker_->pick(frontdesk::TxzjsrForm::Mode::CoachingPurchase);
    if (!picked) return;
    showMember(picked->card);
    // The member chosen, the coach comes next (Enter on the search button would search again).
    ComboBox1->setFocus(Qt::TabFocusReason);
}

// Presets the unit price from the item list. When no item has that name, the price already in the
// box stays. The operator may still overtype it, and the request takes the box, not the list.
void TgmsjForm::ComboBox2Change() {
    if (const auto price = priceOfItem(dm_.mainADOC(), ComboBox2->currentText())) CurrencyEdit1->setValue(*price);
}

// Recomputes the total and presets 实收 with it. For example, 10 lessons at 150.00 show 1500.00 in
// both places; changing the quantity to 8 sets both to 1200.00, replacing an amount typed into 实收
// before.
void TgmsjForm::totalsChanged() {
    if (Edit2->text().isEmpty()) {
        Edit2->setText("0");   // comes back here with the "0"
        return;
    }
    const auto total = packageTotal(Edit2->value(), CurrencyEdit1->value());
    Label20->setText(total ? total->toYuanText() : QStringLiteral("金额过大"));
    // A gift receives nothing: only the total follows while 赠送 is ticked.
    // A total too large is no amount to receive: 实收 stays empty until the
    // total is one again (never the total of a half-typed quantity).
    if (CheckBox1->isChecked()) return;
    if (total) CurrencyEdit2->setValue(*total);
    else CurrencyEdit2->clear();
}

// Ticking zeroes and locks 实收 but leaves the total label, which goes on showing what the gift is
// worth. Unticking enables the box first and then lets totalsChanged() preset it from the current
// total; the amount typed before the tick is not restored.
void TgmsjForm::CheckBox1Click() {
    if (CheckBox1->isChecked()) {
        CurrencyEdit2->setValue(Money());
        CurrencyEdit2->setEnabled(false);
    } else {
        CurrencyEdit2->setEnabled(true);
        totalsChanged();
    }
}

void TgmsjForm::BitBtn1Click() {
    // A box that fails its check ends the attempt before a request is built. The casts give the
    // braced list a single element type, as the two box classes differ.
    for (ui::NumberEdit* e : {static_cast<ui::NumberEdit*>(CurrencyEdit1), static_cast<ui::NumberEdit*>(Edit2),
                              static_cast<ui::NumberEdit*>(CurrencyEdit2)})
        if (!e->check()) return;
    PurchaseRequest r;
    r.card = Edit1->text();
    // An index of -1 becomes an empty string. For the coach that leads to a refusal, while an
    // empty item is accepted and stored as such.
    r.coach = ComboBox1->currentIndex() >= 0 ? ComboBox1->currentText() : QString();
    r.item = ComboBox2->currentIndex() >= 0 ? ComboBox2->currentText() : QString();
    r.price = CurrencyEdit1->value();
    r.quantity = Edit2->value();
    r.gift = CheckBox1->isChecked();
    r.received = CurrencyEdit2->value();
    r.method = ComboBox3->currentText();
    r.date = DateEdit1->date();
    r.validUntil = DateEdit2->value();
    r.remark = Edit3->text();
    r.operatorName = session_.operatorName();
    const auto o = buyPackage(dm_.mainADOC(), r);
    if (!o) {
        // Maps the refused field to the box that gets the focus. Member has no entry because the
        // card number box cannot be edited. The callback deals with a card that no longer exists:
        // it announces the change to the member lists and empties the form's member, so the stale
        // card cannot be submitted again.
        ui::showRefusal(o.refusal,
                        {{PurchaseField::Coach, ComboBox1},
                         {PurchaseField::Quantity, Edit2},
                         {PurchaseField::Price, CurrencyEdit1},
                         {PurchaseField::Received, CurrencyEdit2}},
                        [&] {
                            dm_.notifyMemberChanged(r.card.trimmed());
                            showMember(QString());
                        });
        return;
    }
    saved_ = true;
    sold_ = *o;
    // Taken from the label because the stored total of a gift is zero: for 10 gifted lessons at
    // 150.00 the slip receives the text for 1500.00, while the package passed with it says 0.
    const QString shownTotal = Label20->text();
    accept();
    // buyPackage() has committed by now and saved_ is set, so whatever happens during the preview
    // does not undo the sale. The preview runs inside this handler, hence before open() returns to
    // its caller.
    if (CheckBox2->isChecked()) {
        TsjdjreportForm slip(dm_.mainADOC());
        slip.fill(*o, shownTotal, session_.operatorName());
        slip.QuickRep1Preview();
    }
}

// saved_ is still false on this path, so open() reports that nothing was sold.
void TgmsjForm::BitBtn2Click() {
    dm_.ADOQ_gmjl.close();
    reject();
}

} // namespace velmo::coaching
