/*
 * Runs the payment dialog: it shows a member, previews what a payment would change, and saves it.
 * An entry method fills the boxes through prepare or prepareEmpty, then run shows the dialog
 * modally. While it is open the handlers recompute the preview from member_, the member as last
 * loaded, and write nothing. BitBtn1Click loads that member again, hands the page in front to
 * Payments, and on success sets last_, runs afterCommit and closes the dialog. caller_ and
 * reopenList_ remember who opened it, for the proposed amount and for the list to fetch again.
 */
#include "billing/hyjf.h"

#include "billing/hyczdjreport.h"
#include "frontdesk/memberpanel.h"
#include "frontdesk/xzjsr.h"
#include "data/cardtype.h"
#include "members/cardtypes.h"
#include "platform/cause.h"
#include "platform/checked.h"
#include "platform/clock.h"
#include "platform/db/error.h"
#include "platform/ime/ime.h"
#include "platform/ui/dialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/input.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/ui/numberedit.h"
#include "platform/ui/refusal.h"
#include "reminders/smsservice.h"
#include "reminders/xfts.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmo::billing {

using namespace payment_text;

namespace {

QLabel* caption(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

QLabel* value(const char* name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setStyleSheet(QStringLiteral("QLabel{color:#c00000;font-weight:bold;}"));
    return l;
}

// Each page has its own box with the same list, so a method chosen on one page does not carry over
// to another.
QComboBox* methods(const char* name, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(paymentMethods());
    return c;
}

// A count typed in a digits-only box; more than the store can hold counts as
// too many (the save refuses it).
qint64 typedCount(const QLineEdit* e) {
    bool ok = false;
    const qint64 v = e->text().trimmed().toLongLong(&ok);
    // toLongLong also reports failure for blank text, so blank is caught first and counts as 0.
    // Twenty nines do not fit in 64 bits: ok is false and the result is 9223372036854775807.
    if (e->text().trimmed().isEmpty()) return 0;
    return ok ? v : std::numeric_limits<qint64>::max();
}

} // namespace

// The pages are built before connectHandlers runs, because it connects boxes that must exist by
// then. No member is loaded here; the entry methods do that on each opening.
ThyjfForm::ThyjfForm(access::Session& session, reminders::SmsService& sms, frontdesk::MemberPanel* panel,
                     QWidget* parent)
    : QDialog(parent),
      session_(session),
      sms_(sms),
      panel_(panel) {
    setObjectName("ThyjfForm");
    setWindowTitle(QStringLiteral("会员交费"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    buildMemberBox();
    buildRenewalPage();
    buildCustomPage();
    buildTopUpPage();

    // The pages are made without a parent, and addTab puts them under PageControl1. The order of
    // these calls sets the page indexes that BitBtn1Click switches on.
    PageControl1->addTab(TabSheet1, QStringLiteral("会籍续费"));
    PageControl1->addTab(TabSheet2, QStringLiteral("自定义续费"));
    PageControl1->addTab(TabSheet3, QStringLiteral("储值卡充值"));

    BitBtn1 = ui::dialogButton("BitBtn1", QStringLiteral("保存"), this);
    BitBtn2 = ui::dialogButton("BitBtn2", QStringLiteral("退出"), this);
    for (QPushButton* b : {BitBtn1, BitBtn2}) {
        // In a QDialog an auto-default button is pressed by Enter. With it off, Enter in a box
        // does not save the payment.
        b->setAutoDefault(false);
        b->setFixedWidth(80);
    }

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    root->addWidget(GroupBox1);
    root->addWidget(PageControl1, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    root->addLayout(buttons);
    setFixedSize(515, 342);

    connectHandlers();

    ui::enterAsTab(this);
    // The remarks switch to the preferred input method.
    ime::targets(this, {"Edit2", "Edit3", "Edit6"});
    // Made after the Enter handling so the prompt and the picker keep their own keys.
    xfts_ = std::make_unique<reminders::TxftsForm>(this);
    picker_ = std::make_unique<frontdesk::TxzjsrForm>(session.dm(), this);
}

// The box 会员信息: the member paying, as stored.
void ThyjfForm::buildMemberBox() {
    GroupBox1 = new QGroupBox(QStringLiteral("会员信息"), this);
    GroupBox1->setObjectName("GroupBox1");
    Edit1 = ui::named<QLineEdit>("Edit1", GroupBox1);
    // Disabled, so the card cannot be typed: it changes through prepareEmpty, prepare and the
    // picker, and always comes with the member it belongs to.
    Edit1->setEnabled(false);
    SpeedButton2 = new QToolButton(GroupBox1);
    SpeedButton2->setObjectName("SpeedButton2");
    SpeedButton2->setText(QStringLiteral("…"));
    SpeedButton2->setToolTip(QStringLiteral("请点击按钮查询会员"));
    SpeedButton2->setFocusPolicy(Qt::NoFocus);
    Label12 = value("Label12", GroupBox1);
    Label13 = value("Label13", GroupBox1);
    Label14 = value("Label14", GroupBox1);
    Label15 = value("Label15", GroupBox1);
    Label16 = value("Label16", GroupBox1);
    {
        auto* g = new QGridLayout(GroupBox1);
        g->setContentsMargins(8, 4, 8, 6);
        g->setVerticalSpacing(6);
        auto* cardRow = new QHBoxLayout();
        cardRow->setSpacing(2);
        cardRow->addWidget(Edit1);
        cardRow->addWidget(SpeedButton2);
        Edit1->setFixedWidth(86);
        g->addWidget(caption(QStringLiteral("会员卡号："), GroupBox1), 0, 0);
        g->addLayout(cardRow, 0, 1);
        g->addWidget(caption(QStringLiteral("会员姓名："), GroupBox1), 0, 2);
        g->addWidget(Label12, 0, 3);
        g->addWidget(caption(QStringLiteral("会员类型："), GroupBox1), 0, 4);
        g->addWidget(Label13, 0, 5);
        g->addWidget(caption(QStringLiteral("卡内余额："), GroupBox1), 1, 0);
        g->addWidget(Label14, 1, 1);
        g->addWidget(caption(QStringLiteral("剩余次数："), GroupBox1), 1, 2);
        g->addWidget(Label15, 1, 3);
        g->addWidget(caption(QStringLiteral("到期日期："), GroupBox1), 1, 4);
        g->addWidget(Label16, 1, 5);
        g->setColumnStretch(1, 1);
        g->setColumnStretch(3, 1);
        g->setColumnStretch(5, 1);
    }

    // The tab widget is made along with the member box; the constructor adds the pages once all
    // three are built.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
}

// The page 会籍续费: the card type, its price and the help panel.
void ThyjfForm::buildRenewalPage() {
    TabSheet1 = new QWidget();
    TabSheet1->setObjectName("TabSheet1");
    ComboBox1 = new QComboBox(TabSheet1);
    ComboBox1->setObjectName("ComboBox1");
    auto* amount = ui::named<ui::MoneyEdit>("CurrencyEdit1", TabSheet1);
    // Changing down with "补差价更换等级" proposes the negative difference (a refund).
    amount->setSigned(true);
    // The local pointer is needed for setSigned, which QLineEdit, the type of the member
    // CurrencyEdit1, does not have.
    CurrencyEdit1 = amount;
    Label22 = value("Label22", TabSheet1);
    Label23 = value("Label23", TabSheet1);
    ComboBox2 = methods("ComboBox2", TabSheet1);
    Edit2 = ui::named<QLineEdit>("Edit2", TabSheet1);
    CheckBox1 = new QCheckBox(QStringLiteral("补差价更换等级"), TabSheet1);
    CheckBox1->setObjectName("CheckBox1");
    SpeedButton1 = new QToolButton(TabSheet1);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setText(QStringLiteral("?"));
    SpeedButton1->setToolTip(QStringLiteral("提示信息"));
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    {
        auto* g = new QGridLayout(TabSheet1);
        g->setContentsMargins(12, 10, 12, 8);
        g->setVerticalSpacing(10);
        g->addWidget(caption(QStringLiteral("会员类型："), TabSheet1), 0, 0);
        g->addWidget(ComboBox1, 0, 1);
        g->addWidget(caption(QStringLiteral("交费金额："), TabSheet1), 0, 2);
        g->addWidget(CurrencyEdit1, 0, 3);
        g->addWidget(caption(QStringLiteral("到期日期："), TabSheet1), 1, 0);
        g->addWidget(Label22, 1, 1);
        g->addWidget(caption(QStringLiteral("累计次数："), TabSheet1), 1, 2);
        g->addWidget(Label23, 1, 3);
        g->addWidget(caption(QStringLiteral("结帐方式："), TabSheet1), 2, 0);
        g->addWidget(ComboBox2, 2, 1);
        auto* tick = new QHBoxLayout();
        tick->addWidget(CheckBox1);
        tick->addWidget(SpeedButton1);
        tick->addStretch();
        g->addLayout(tick, 2, 2, 1, 2);
        g->addWidget(caption(QStringLiteral("备注信息："), TabSheet1), 3, 0);
        g->addWidget(Edit2, 3, 1, 1, 3);
        g->setColumnStretch(1, 1);
        g->setColumnStretch(3, 1);
        g->setRowStretch(4, 1);
    }
    // The help panel floats over the tab's boxes until clicked away.
    Panel1 = new QFrame(TabSheet1);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameShape(QFrame::Box);
    Panel1->setStyleSheet(QStringLiteral("QFrame#Panel1{background:#ffffe1;border:1px solid #808080;}"
                                         "QLabel{color:#000080;background:transparent;}"));
    {
        auto* v = new QVBoxLayout(Panel1);
        v->setContentsMargins(8, 6, 8, 6);
        v->setSpacing(2);
        const char* lines[] = {"如果选中该功能，更换会员类型时，只需补交两个等级的差价就",
                               "可以换成新的等级，截止日期会根据开卡日期重新计算，累计次",
                               "数也会重新计算，适合更换会员等级的会员。如果不选中该功能",
                               "截止日期会在以前的截止日期上累加，适合续费的会员。"};
        QLabel** targets[] = {&Label24, &Label25, &Label26, &Label27};
        for (int i = 0; i < 4; ++i) {
            auto* l = new QLabel(QString::fromUtf8(lines[i]), Panel1);
            l->setObjectName(QStringLiteral("Label%1").arg(24 + i));
            // A press on a line goes to the label first and not to the panel, so each label needs
            // the filter as well as Panel1. eventFilter compares against the pointers stored
            // through targets.
            l->installEventFilter(this);
            v->addWidget(l);
            *targets[i] = l;
        }
    }
    Panel1->installEventFilter(this);
    // The panel is not part of the page's grid, so it needs its own place and size, and it covers
    // the boxes without moving them.
    Panel1->setGeometry(8, 6, 480, 96);
    Panel1->hide();
}

// The page 自定义续费: the typed visits, days and amount.
void ThyjfForm::buildCustomPage() {
    TabSheet2 = new QWidget();
    TabSheet2->setObjectName("TabSheet2");
    Edit4 = ui::named<ui::CountEdit>("Edit4", TabSheet2);
    Edit5 = ui::named<ui::CountEdit>("Edit5", TabSheet2);
    CurrencyEdit4 = ui::named<ui::MoneyEdit>("CurrencyEdit4", TabSheet2);
    Label36 = value("Label36", TabSheet2);
    Label37 = value("Label37", TabSheet2);
    ComboBox4 = methods("ComboBox4", TabSheet2);
    Edit6 = ui::named<QLineEdit>("Edit6", TabSheet2);
    {
        auto* g = new QGridLayout(TabSheet2);
        g->setContentsMargins(12, 10, 12, 8);
        g->setVerticalSpacing(10);
        g->addWidget(caption(QStringLiteral("可用天数："), TabSheet2), 0, 0);
        g->addWidget(Edit4, 0, 1);
        g->addWidget(caption(QStringLiteral("可用次数："), TabSheet2), 0, 2);
        g->addWidget(Edit5, 0, 3);
        g->addWidget(caption(QStringLiteral("交费金额："), TabSheet2), 1, 0);
        g->addWidget(CurrencyEdit4, 1, 1);
        g->addWidget(caption(QStringLiteral("到期日期："), TabSheet2), 2, 0);
        g->addWidget(Label36, 2, 1);
        g->addWidget(caption(QStringLiteral("累计次数："), TabSheet2), 2, 2);
        g->addWidget(Label37, 2, 3);
        g->addWidget(caption(QStringLiteral("结帐方式："), TabSheet2), 3, 0);
        g->addWidget(ComboBox4, 3, 1);
        g->addWidget(caption(QStringLiteral("备注信息："), TabSheet2), 4, 0);
        g->addWidget(Edit6, 4, 1, 1, 3);
        g->setColumnStretch(1, 1);
        g->setColumnStretch(3, 1);
        g->setRowStretch(5, 1);
    }
}

// The page 储值卡充值: the amount paid, the bonus and the method.
void ThyjfForm::buildTopUpPage() {
    TabSheet3 = new QWidget();
    TabSheet3->setObjectName("TabSheet3");
    // Both boxes take full sums: CurrencyEdit2 what goes onto the card, CurrencyEdit3 what the
    // member pays. For 500 on the card against 450 paid, type 500 and 450, not the difference of
    // 50.
    CurrencyEdit2 = ui::named<ui::MoneyEdit>("CurrencyEdit2", TabSheet3);
    CurrencyEdit3 = ui::named<ui::MoneyEdit>("CurrencyEdit3", TabSheet3);
    Edit3 = ui::named<QLineEdit>("Edit3", TabSheet3);
    ComboBox3 = methods("ComboBox3", TabSheet3);
    {
        auto* g = new QGridLayout(TabSheet3);
        g->setContentsMargins(12, 10, 12, 8);
        g->setVerticalSpacing(10);
        g->addWidget(caption(QStringLiteral("卡内存入金额："), TabSheet3), 0, 0);
        g->addWidget(CurrencyEdit2, 0, 1);
        g->addWidget(caption(QStringLiteral("实际需要交费："), TabSheet3), 0, 2);
        g->addWidget(CurrencyEdit3, 0, 3);
        auto* note = caption(QStringLiteral("卡内存入金额是实际充到卡内的金额，实际需要交费是用户需要交纳的金额！"), TabSheet3);
        note->setObjectName("Label28");
        note->setWordWrap(true);
        note->setStyleSheet(QStringLiteral("QLabel{color:#0000a0;}"));
        g->addWidget(note, 1, 0, 1, 4);
        g->addWidget(caption(QStringLiteral("备注信息："), TabSheet3), 2, 0);
        g->addWidget(Edit3, 2, 1, 1, 3);
        g->addWidget(caption(QStringLiteral("结帐方式："), TabSheet3), 3, 0);
        g->addWidget(ComboBox3, 3, 1);
        g->setColumnStretch(1, 1);
        g->setColumnStretch(3, 1);
        g->setRowStretch(4, 1);
    }
}

// The boxes and buttons to their handlers.
void ThyjfForm::connectHandlers() {
    // currentIndexChanged is also emitted when code changes the index, so code that fills this box
    // blocks its signals first.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });
    // clicked is emitted for the user's click but not by setChecked, so prepareEmpty can clear the
    // tick without starting a recalculation.
    ui::connectGuarded(CheckBox1, &QCheckBox::clicked, this, &ThyjfForm::CheckBox1Click);
    ui::connectGuarded(SpeedButton1, &QToolButton::clicked, this, &ThyjfForm::SpeedButton1Click);
    ui::connectGuarded(SpeedButton2, &QToolButton::clicked, this, &ThyjfForm::SpeedButton2Click);
    // textChanged also follows setText, so the two handlers block the signal while they write the
    // box themselves.
    connect(Edit4, &QLineEdit::textChanged, this, &ThyjfForm::Edit4Change);
    connect(Edit5, &QLineEdit::textChanged, this, &ThyjfForm::Edit5Change);
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &ThyjfForm::BitBtn2Click);
}

// Defined here because the header only declares TxftsForm and TxzjsrForm, and unique_ptr needs the
// complete types to delete them.
ThyjfForm::~ThyjfForm() = default;

// ------------------------------------------------------------------ entries

bool ThyjfForm::runFromMainWindow() {
    // A missing panel and a panel without a member are answered alike, and the null test must come
    // first.
    if (!panel_ || !panel_->hasMember()) {
        ui::Msg::warning(kNoMember);
        return false;
    }
    if (!prepare(panel_->card(), PaymentCaller::MainWindow)) {
        // The card on display cannot be loaded, so the panel is emptied too and does not go on
        // showing that member.
        ui::Msg::warning(kUnknownCard);
        panel_->clear();
        return false;
    }
    return run(PaymentCaller::MainWindow, {});
}

bool ThyjfForm::runForRegister(const QString& card, std::function<void()> reopenList) {
    // With no card there is nothing to pay for: the call ends without a message and leaves the
    // dialog as it was.
    if (card.isEmpty()) return false;
    if (!prepare(card, PaymentCaller::Register)) {
        ui::Msg::warning(kUnknownCard);
        return false;
    }
    return run(PaymentCaller::Register, std::move(reopenList));
}

bool ThyjfForm::runFromStatistics(std::function<void()> reopenList) {
    // member_ stays empty here, so BitBtn1Click refuses to save until SpeedButton2Click has loaded
    // someone.
    prepareEmpty(PaymentCaller::Statistics);
    return run(PaymentCaller::Statistics, std::move(reopenList));
}

bool ThyjfForm::run(PaymentCaller caller, std::function<void()> reopenList) {
    caller_ = caller;
    reopenList_ = std::move(reopenList);
    // Cleared before the dialog opens, so after a cancelled opening lastPayment() is empty and
    // does not return the payment before it. BitBtn1Click calls accept once a payment is written,
    // and that is what a true result stands for.
    last_.reset();
    return ui::execModal(*this) == QDialog::Accepted;
}

// ------------------------------------------------------------------ preparing

void ThyjfForm::prepareEmpty(PaymentCaller caller) {
    caller_ = caller;
    // Without a member the preview handlers leave their labels alone and BitBtn1Click refuses to
    // save.
    member_.reset();
    reference_ = Money();
    // The type list, for the types on sale now.
    const QSignalBlocker block(ComboBox1);
    ComboBox1->clear();
    // In the order the types were created.
    ComboBox1->addItems(data::cardTypeNames(session_.dm().mainADOC()));
    // addItems selects the first entry of an empty box. Index -1 takes that back, so no type looks
    // chosen before a member is known.
    ComboBox1->setCurrentIndex(-1);

    for (QLineEdit* e : {CurrencyEdit1, CurrencyEdit2, CurrencyEdit3, CurrencyEdit4}) e->setText(Money().toString());
    for (QLineEdit* e : {Edit2, Edit3, Edit6}) e->clear();
    {
        const QSignalBlocker b4(Edit4), b5(Edit5);
        Edit4->setText(QStringLiteral("0"));
        Edit5->setText(QStringLiteral("0"));
    }
    for (QComboBox* c : {ComboBox2, ComboBox3, ComboBox4}) c->setCurrentIndex(0);
    // A change of type paid by the difference was the last member's choice, not the next one's.
    CheckBox1->setChecked(false);
    PageControl1->setCurrentIndex(0);
    Panel1->hide();
    // The other callers name the member themselves, so the picker button is offered only to the
    // statistics.
    SpeedButton2->setVisible(caller == PaymentCaller::Statistics);
    // The preview handlers return early when there is no member and would not clear these labels,
    // so the last member's preview is removed here.
    for (QLabel* l : {Label22, Label23, Label36, Label37}) l->clear();
    fillInfo();
}

bool ThyjfForm::prepare(const QString& card, PaymentCaller caller) {
    // The dialog is emptied first, so a card that is not found leaves it blank and not showing the
    // member before.
    prepareEmpty(caller);
    Payments logic(session_.dm(), session_.operatorName());
    member_ = logic.load(card);
    if (!member_) {
        fillInfo();
        return false;
    }
    // Must be set before renewalChanged below, which passes it to renewalAmount as the base price.
    reference_ = referencePrice(session_.dm().mainADOC(), *member_, caller);
    fillInfo();
    {
        // With the signal on, setting the index would first run renewalChanged as if the user had
        // changed the type. Blocked, the only calculation is the one below that passes opening as
        // true.
        const QSignalBlocker block(ComboBox1);
        // findText gives -1 for a type that is not in the list. The box is then empty, and
        // renewalChanged calculates with 0 days, 0 visits and a price of zero.
        ComboBox1->setCurrentIndex(ComboBox1->findText(member_->type));
    }
    renewalChanged(true);
    // prepareEmpty wrote the zeros into both count boxes with signals off, so the handlers are
    // called by hand to fill Label36 and Label37 for this member.
    Edit4Change();
    Edit5Change();
    return true;
}

void ThyjfForm::fillInfo() {
    if (!member_) {
        Edit1->clear();
        for (QLabel* l : {Label12, Label13, Label14, Label15, Label16}) l->clear();
        return;
    }
    const PayingMember& m = *member_;
    Edit1->setText(m.card);
    Label12->setText(m.name);
    Label13->setText(m.type);
    Label14->setText(m.balance.toYuanText());
    Label15->setText(QStringLiteral("%1次").arg(m.remaining));
    // A member without an expiry gets a blank label here, not a date.
    Label16->setText(m.hasExpiry() ? Clock::dateText(m.expires) : QString());
}

// Recomputes the expiry, the visits and the proposed amount from the chosen type, the tick and the
// stored member. The amount box is overwritten on every call, so an amount typed by hand is lost
// when the type or the tick changes afterwards. opening is true only when prepare fills the
// dialog.
void ThyjfForm::renewalChanged(bool opening) {
    if (!member_) return;
    std::optional<data::CardType> type;
    if (!ComboBox1->currentText().isEmpty())
        type = data::findCardType(session_.dm().mainADOC(), ComboBox1->currentText());
    const qint64 days = type ? type->days : 0;
    const qint64 visits = type ? type->visits : 0;
    const Money price = type ? type->price : Money();
    const bool difference = CheckBox1->isChecked();
    Label22->setText(renewalExpiryText(*member_, days, difference, Clock::today()));
    Label23->setText(visitsText(visits));
    CurrencyEdit1->setText(renewalAmount(*member_, price, reference_, difference, opening, caller_).toString());
}

void ThyjfForm::ComboBox1Change() {
    renewalChanged(false);
}

// The tick changes the expiry and the amount just as a new type does, so it takes the same path.
void ThyjfForm::CheckBox1Click() { ComboBox1Change(); }

void ThyjfForm::SpeedButton1Click() {
    Panel1->setVisible(!Panel1->isVisible());
    // The panel overlaps the boxes of its page, so it is brought to the front each time it is
    // shown.
    if (Panel1->isVisible()) Panel1->raise();
}

void ThyjfForm::Panel1Click() { Panel1->hide(); }

bool ThyjfForm::eventFilter(QObject* o, QEvent* e) {
    // Only a press on the panel or one of its four lines is taken and ends here; every other event
    // goes on to QDialog.
    if (e->type() == QEvent::MouseButtonPress &&
        (o == Panel1 || o == Label24 || o == Label25 || o == Label26 || o == Label27)) {
        Panel1Click();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void ThyjfForm::Edit4Change() {
    if (Edit4->text().isEmpty()) {
        // An emptied box reads "0" at once, ready to be typed over.
        const QSignalBlocker block(Edit4);
        Edit4->setText(QStringLiteral("0"));
        // With the 0 selected, typing 3 gives 3 and not 03. The blocked signal keeps setText from
        // entering this handler a second time.
        Edit4->selectAll();
    }
    if (!member_) return;
    Label36->setText(customExpiryText(*member_, typedCount(Edit4), Clock::today()));
}

void ThyjfForm::Edit5Change() {
    if (Edit5->text().isEmpty()) {
        const QSignalBlocker block(Edit5);
        Edit5->setText(QStringLiteral("0"));
        Edit5->selectAll();
    }
    if (!member_) return;
    // With 10 visits left and 5 typed the label reads 15次. Digits beyond 64 bits come from
    // typedCount as the largest value; adding 10 to that overflows, total is empty, and the label
    // shows kVisitsTooMany.
    const auto total = checked::add(member_->remaining, typedCount(Edit5));
    Label37->setText(total ? QStringLiteral("%1次").arg(*total) : kVisitsTooMany);
}

void ThyjfForm::SpeedButton2Click() {
    const auto picked = picker_->pick(frontdesk::TxzjsrForm::Mode::Payment);
    // Leaving the picker without a choice keeps the member and the typed values as they are.
    if (!picked) return;
    // Filled as the register fills it: the member's own price is the base.
    const PaymentCaller keep = caller_;
    // prepare stores Register in caller_ and hides the picker button, so both are put back below.
    // That also happens when the card is not found: the dialog is then empty, and another member
    // can be picked.
    if (!prepare(picked->card, PaymentCaller::Register)) ui::Msg::warning(kUnknownCard);
    caller_ = keep;
    SpeedButton2->setVisible(keep == PaymentCaller::Statistics);
}

// ------------------------------------------------------------------ saving

std::optional<Money> ThyjfForm::moneyOf(QLineEdit* box) {
    const QString t = box->text().trimmed();
    // An empty box counts as zero. nullopt therefore means text that is no amount, and the user
    // has already been told, so callers just stop without a second message.
    if (t.isEmpty()) return Money();
    const auto m = Money::parse(t);
    if (!m) {
        ui::Msg::error(members::notANumberText(t));
        box->setFocus();
        box->selectAll();
    }
    return m;
}

// choice is written only for the two answers that return true. On a cancelled prompt it keeps the
// caller's value, and the caller stops before saving.
bool ThyjfForm::askPrompt(const QString& newType, Money amount, qint64 days, ExpiryChoice& choice) {
    const PayingMember& m = *member_;
    reminders::TxftsForm::Info info{m.card,
                                    m.name,
                                    m.type,
                                    Clock::dateText(m.expires),
                                    newType,
                                    amount.toYuanText(),
                                    changeNote(m.type, newType)};
    switch (xfts_->ask(info, m.expires, days, Clock::today())) {
    case reminders::TxftsForm::Choice::Accumulate: choice = ExpiryChoice::Accumulate; return true;
    case reminders::TxftsForm::Choice::Recompute: choice = ExpiryChoice::Recompute; return true;
    case reminders::TxftsForm::Choice::Cancelled: break;
    }
    return false;
}

bool ThyjfForm::BitBtn1Click() {
    if (!member_ || Edit1->text().isEmpty()) {
        ui::Msg::warning(kChooseMember);
        return false;
    }
    // Tested before anything is saved, because the message goes out in afterCommit, when the
    // payment is already written.
    if (sms_.needsLogin(reminders::SmsEvent::TopUp)) {
        ui::Msg::warning(reminders::SmsService::kLoginFirst);
        return false;
    }
    Payments logic(session_.dm(), session_.operatorName());
    // The member as stored now decides whether the card has expired.
    if (auto fresh = logic.load(member_->card)) member_ = fresh;
    PaymentOutcome outcome;
    // The indexes follow the addTab order in the constructor: 0 renews by type, 1 renews by typed
    // values, and the top-up page falls to default. Reordering the tabs without these cases would
    // save the wrong kind of payment.
    switch (PageControl1->currentIndex()) {
    case 0: {
        const auto amount = moneyOf(CurrencyEdit1);
        if (!amount) return false;
        RenewalRequest r{member_->card, ComboBox1->currentText(), CheckBox1->isChecked(), *amount,
                         ComboBox2->currentText(), Edit2->text()};
        ExpiryChoice choice = ExpiryChoice::None;
        // Payments decides whether the operator must choose how the new expiry is counted. If not,
        // choice stays None; if the prompt is cancelled, nothing has been written yet.
        if (logic.renewalNeedsPrompt(r)) {
            const auto type = data::findCardType(session_.dm().mainADOC(), r.type);
            if (!askPrompt(r.type, r.amount, type ? type->days : 0, choice)) return false;
        }
        outcome = logic.renew(r, choice);
        break;
    }
    case 1: {
        const auto amount = moneyOf(CurrencyEdit4);
        if (!amount) return false;
        // The days and visits go to Payments as typed text. typedCount serves only the preview and
        // the prompt.
        CustomRenewalRequest r{member_->card, Edit4->text(), Edit5->text(), *amount, ComboBox4->currentText(),
                               Edit6->text()};
        ExpiryChoice choice = ExpiryChoice::None;
        if (logic.customNeedsPrompt(r)) {
            // A custom renewal keeps the card type, so the member's own type is passed as the new
            // one.
            if (!askPrompt(member_->type, r.amount, typedCount(Edit4), choice)) return false;
        }
        outcome = logic.customRenew(r, choice);
        break;
    }
    default: {
        // Both sums are read before topUp is called, so an unreadable one stops the save with its
        // box focused.
        const auto credited = moneyOf(CurrencyEdit2);
        if (!credited) return false;
        const auto paid = moneyOf(CurrencyEdit3);
        if (!paid) return false;
        outcome = logic.topUp({member_->card, *credited, *paid, ComboBox3->currentText(), Edit3->text()});
        break;
    }
    }
    // Nothing is stored in last_ on a refusal, and the dialog stays open for a correction unless
    // showRefusal runs the callback. The callback closes it and, when the main window opened it,
    // empties the panel as well.
    if (!outcome) {
        ui::showRefusal(outcome.refusal, {}, [this] {
            if (caller_ == PaymentCaller::MainWindow && panel_) panel_->clear();
            reject();
        });
        return false;
    }
    // last_ is set first because afterCommit works on a reference to it. accept comes last, so the
    // message, the slip and the list are dealt with while the dialog is still open.
    last_ = *outcome.value;
    afterCommit(*last_);
    accept();
    return true;
}

void ThyjfForm::afterCommit(const PaymentDone& p) {
    data::TqelvoDMForm& dm = session_.dm();
    // The panel has re-read the member at the commit, its payment list included.
    // The payment stands whatever the gateway answers.
    sms_.notify(reminders::SmsEvent::TopUp, p.name, p.card, p.mobile, p.amount);
    ThyczdjreportForm slip(dm);
    // The slip must be filled before its preview is opened, since fill writes the lines it shows.
    slip.fill(p);
    slip.QuickRep1Preview();
    // The main window passes an empty function, and calling an empty std::function throws, hence
    // the test. The list is fetched again only after the slip's preview call has returned.
    if (reopenList_) reopenList_();
}

} // namespace velmo::billing
