/*
 * Registers a leave for one member and reports whether it was stored. runFromMainWindow starts
 * with a known card, runFromList with no member and a callback that refreshes the list; both then
 * go through open, which resets the entries, shows the dialog modally and returns saved_.
 * showMember fills the card box and labels from the stored member, so the card that BitBtn1Click
 * sends to registerLeave is one that was looked up. A refused save keeps the dialog open; a stored
 * one runs the callback, if set, and closes.
 */
#include "leave/hyqjlr.h"
#include "platform/ui/dateedit.h"

#include "data/member.h"
#include "frontdesk/xzjsr.h"
#include "platform/clock.h"
#include "platform/ui/dialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/input.h"
#include "platform/ui/layout.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/ui/refusal.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmo::leave {

using namespace leave_text;

ThyqjlrForm::ThyqjlrForm(access::Session& session, QWidget* parent)
    : QDialog(parent), session_(session), picker_(std::make_unique<frontdesk::TxzjsrForm>(session.dm(), this)) {
    setObjectName("hyqjlrForm");
    setWindowTitle(QStringLiteral("会员请假"));
    ui::setFixedDialogFlags(this);
    setFixedSize(526, 258);

    auto* who = new QGroupBox(QStringLiteral("会员信息"), this);
    who->setObjectName("GroupBox1");
    Edit1 = new QLineEdit(who);
    Edit1->setObjectName("Edit1");
    // The card shows the member the labels describe and the leave is saved
    // for: the member on display, or the one picked in the leave list. A typed
    // card would save a member nobody was shown.
    Edit1->setReadOnly(true);
    SpeedButton2 = ui::searchButton("SpeedButton2", QStringLiteral("请点击按钮查询会员"), who);
    Label11 = ui::valueLabel("Label11", who);
    Label12 = ui::valueLabel("Label12", who);
    Label13 = ui::valueLabel("Label13", who);
    Label14 = ui::valueLabel("Label14", who);
    Label15 = ui::valueLabel("Label15", who);
    auto* card = new QHBoxLayout();
    card->addWidget(Edit1);
    card->addWidget(SpeedButton2);
    ui::captionGrid(new QGridLayout(who), who, 3,
                    {{QStringLiteral("会员卡号："), card}, {QStringLiteral("会员姓名："), Label11},
                     {QStringLiteral("会员类型："), Label12}, {QStringLiteral("开卡日期："), Label13},
                     {QStringLiteral("到期日期："), Label14}, {QStringLiteral("会员状态："), Label15}});

    auto* what = new QGroupBox(QStringLiteral("登记内容"), this);
    what->setObjectName("GroupBox2");
    DateEdit1 = ui::dateBox("DateEdit1", what);
    DateEdit2 = ui::dateBox("DateEdit2", what);
    for (QDateEdit* d : {DateEdit1, DateEdit2}) {
        // DateEditChange writes to Label16, which is created just below, so no date may be set
        // between this connection and that line.
        connect(d, &QDateEdit::dateChanged, this, &ThyqjlrForm::DateEditChange);
    }
    Label16 = ui::valueLabel("Label16", what);
    Edit2 = new QLineEdit(what);
    Edit2->setObjectName("Edit2");
    auto* w = new QGridLayout(what);
    w->addWidget(new QLabel(QStringLiteral("开始时间："), what), 0, 0);
    w->addWidget(DateEdit1, 0, 1);
    w->addWidget(new QLabel(QStringLiteral("结束时间："), what), 0, 2);
    w->addWidget(DateEdit2, 0, 3);
    w->addWidget(new QLabel(QStringLiteral("请假天数："), what), 0, 4);
    w->addWidget(Label16, 0, 5);
    w->addWidget(new QLabel(QStringLiteral("备注信息："), what), 1, 0);
    w->addWidget(Edit2, 1, 1, 1, 5);

    BitBtn1 = ui::dialogButton("BitBtn1", QStringLiteral("保存"), this);
    BitBtn2 = ui::dialogButton("BitBtn2", QStringLiteral("退出"), this);
    auto* v = new QVBoxLayout(this);
    v->addWidget(who);
    v->addWidget(what);
    v->addLayout(ui::centredButtons({BitBtn1, BitBtn2}, 40));

    ui::connectGuarded(SpeedButton2, &QToolButton::clicked, this, &ThyqjlrForm::SpeedButton2Click);
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &ThyqjlrForm::BitBtn1Click);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    ui::enterAsTab(this);
    ui::centreOnScreen(this);
}

// Defined here because the header only forward-declares TxzjsrForm, and unique_ptr needs the
// complete type to delete it.
ThyqjlrForm::~ThyqjlrForm() = default;

// Leaves Edit1 alone: runFromList clears the card itself, and the refusal handler in BitBtn1Click
// still needs it afterwards.
void ThyqjlrForm::clearMember() {
    for (QLabel* l : {Label11, Label12, Label13, Label14, Label15}) l->clear();
}

bool ThyqjlrForm::showMember(const QString& card) {
    const auto m = data::readMember(session_.dm().mainADOC(), card);
    if (!m) {
        clearMember();
        return false;
    }
    Edit1->setText(m->card);
    Label11->setText(m->name);
    Label12->setText(m->type);
    // The first ten characters are enough for a date written yyyy-MM-dd; a time of day after it is
    // cut off, and a shorter text stays whole.
    Label13->setText(m->openedText.left(10));
    Label14->setText(m->expiresText.left(10));
    Label15->setText(m->state);
    return true;
}

bool ThyqjlrForm::open(LeaveCaller caller) {
    caller_ = caller;
    // The dialog is reused, so a save from an earlier run would otherwise be reported for one that
    // was cancelled.
    saved_ = false;
    Edit2->clear();
    DateEdit1->setDate(Clock::today());
    DateEdit2->setDate(Clock::today().addDays(30));
    // setDate emits dateChanged only when the date differs, so the day count is also filled in
    // directly.
    DateEditChange();
    // Only the leave list may choose the member; from the main window the card is fixed and focus
    // goes straight to the start date.
    SpeedButton2->setVisible(caller == LeaveCaller::LeaveList);
    if (caller == LeaveCaller::LeaveList) SpeedButton2->setFocus();
    else DateEdit1->setFocus();
    ui::execModal(*this);
    return saved_;
}

bool ThyqjlrForm::runFromMainWindow(const QString& card) {
    // A callback left from an earlier list run would otherwise rerun that list after a save made
    // from the main window.
    requery_ = nullptr;
    if (!showMember(card)) {
        ui::Msg::warning(kUnknownCard);
        session_.dm().notifyMemberChanged(card);
        return false;
    }
    return open(LeaveCaller::MainWindow);
}

bool ThyqjlrForm::runFromList(std::function<void()> requery) {
    requery_ = std::move(requery);
    Edit1->clear();
    clearMember();
    return open(LeaveCaller::LeaveList);
}

void ThyqjlrForm::SpeedButton2Click() {
    // A cancelled pick changes nothing, so a member chosen before stays on display.
    const auto m = picker_->pick(frontdesk::TxzjsrForm::Mode::Leave);
    // The member chosen, the dates come next (Enter on the search button would search again).
    if (m && showMember(m->card)) DateEdit1->setFocus(Qt::TabFocusReason);
}

// The count is for display only: BitBtn1Click passes the two dates and not this number.
void ThyqjlrForm::DateEditChange() {
    Label16->setText(QString::number(leaveLength(DateEdit1->date(), DateEdit2->date())) + QStringLiteral("天"));
}

void ThyqjlrForm::BitBtn1Click() {
    const auto o = registerLeave(session_.dm().mainADOC(), session_.operatorName(),
                                 {Edit1->text(), DateEdit1->date(), DateEdit2->date(), Edit2->text()});
    if (!o) {
        // The lambda is handed over for showRefusal to call. It empties the labels but keeps the
        // card in Edit1, which it then reports as changed.
        ui::showRefusal(o.refusal, {{LeaveField::Card, Edit1}, {LeaveField::Start, DateEdit1}, {LeaveField::End, DateEdit2}},
                        [this] {
                            clearMember();
                            session_.dm().notifyMemberChanged(Edit1->text().trimmed());
                        });
        return;
    }
    // Set before the callback runs, so the stored leave is still reported if rereading the list
    // throws. The list is refreshed while this dialog is still open.
    saved_ = true;
    if (requery_) requery_();
    accept();
}

} // namespace velmo::leave
