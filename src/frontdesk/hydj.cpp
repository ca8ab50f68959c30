/*
 * Runs check-ins at the desk: a modal window asks the operator to confirm, and the desk object
 * carries the result to the panel, the ticket and the SMS. A check-in can start from the panel's
 * button, from an unattended desk or from a class roster. Each way checks the permission, lets
 * CheckIn::record() decide and write, and only then calls showVisit() and sends the SMS, so
 * nothing is announced for a visit that was not committed. Deleting a visit is kept to the super
 * user and works on the row selected in the visit list.
 */
#include "frontdesk/hydj.h"

#include "data/settingrows.h"
#include "frontdesk/memberpanel.h"
#include "frontdesk/skdjreport.h"
#include "platform/clock.h"
#include "platform/db/error.h"
#include "platform/ui/guard.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/ui/refusal.h"
#include "reminders/smsservice.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmo::frontdesk {

using namespace checkin_text;

namespace {
const QSize kPhotoSize(120, 150);
}

ThydjForm::ThydjForm(QWidget* parent) : QDialog(parent) {
    setObjectName("ThydjForm");
    setWindowTitle(QStringLiteral("会员登记"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(639, 274);

    GroupBox1 = new QGroupBox(QStringLiteral("会员照片"), this);
    GroupBox1->setObjectName("GroupBox1");
    Image1 = new QLabel(GroupBox1);
    Image1->setObjectName("Image1");
    Image1->setFixedSize(kPhotoSize);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(MemberPanel::placeholderPicture(kPhotoSize));
    Image2 = new QLabel(GroupBox1);
    Image2->setObjectName("Image2");
    Image2->setFixedSize(kPhotoSize);
    Image2->setAlignment(Qt::AlignCenter);
    // The two labels share one place in the layout: Image1 holds the placeholder, Image2 the
    // member's photo, and prepare() shows one of them at a time.
    Image2->hide();
    auto* photo = new QVBoxLayout(GroupBox1);
    photo->addStretch();
    photo->addWidget(Image1, 0, Qt::AlignCenter);
    photo->addWidget(Image2, 0, Qt::AlignCenter);
    photo->addStretch();
    GroupBox1->setFixedWidth(150);

    GroupBox2 = new QGroupBox(QStringLiteral("会员提醒内容"), this);
    GroupBox2->setObjectName("GroupBox2");
    Memo1 = new QPlainTextEdit(GroupBox2);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    // Without focus the memo cannot take the keyboard away from the buttons.
    Memo1->setFocusPolicy(Qt::NoFocus);
    Label1 = new QLabel(QStringLiteral("您确定是否要进行会员登记，点击“确定”按钮"), GroupBox2);
    Label1->setObjectName("Label1");
    Label2 = new QLabel(QStringLiteral("进行登记，否则点“退出”按钮。"), GroupBox2);
    Label2->setObjectName("Label2");
    // A class the member booked and may check in to now.
    CheckBox1 = new QCheckBox(GroupBox2);
    CheckBox1->setObjectName("CheckBox1");
    CheckBox1->setStyleSheet(QStringLiteral("color:#104e8b;font-weight:bold;"));
    CheckBox1->hide();
    auto* notice = new QVBoxLayout(GroupBox2);
    notice->addWidget(Memo1, 1);
    notice->addWidget(CheckBox1);
    notice->addWidget(Label1);
    notice->addWidget(Label2);

    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn2->setObjectName("BitBtn2");
    for (QPushButton* b : {BitBtn1, BitBtn2}) b->setFixedSize(90, 28);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addSpacing(12);
    buttons->addWidget(BitBtn2);
    auto* right = new QVBoxLayout();
    right->addWidget(GroupBox2, 1);
    right->addLayout(buttons);
    auto* root = new QHBoxLayout(this);
    root->addWidget(GroupBox1);
    root->addLayout(right, 1);

    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &ThydjForm::BitBtn1Click);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &ThydjForm::BitBtn2Click);
}

void ThydjForm::prepare(const QString& photoPath, const QString& notice) {
    // The window is reused for every member, so the previous photo has to go before the new path
    // is tried; otherwise a member without a picture would appear with someone else's.
    Image2->clear();
    Image2->hide();
    Image1->show();
    if (!photoPath.isEmpty() && QFileInfo(photoPath).isFile()) {
        const QPixmap pic(photoPath);
        // A file that exists but cannot be read as an image leaves the placeholder showing.
        if (!pic.isNull()) {
            Image2->setPixmap(pic.scaled(kPhotoSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            Image1->hide();
            Image2->show();
        }
    }
    Memo1->setPlainText(notice.isEmpty() ? QStringLiteral("\n\n\n\n\n") + kNoNotice : '\n' + notice);
    BitBtn1->setFocus();
}

void ThydjForm::offerClass(const QString& text) {
    CheckBox1->setText(QStringLiteral("同时签到团课：") + text);
    // An offered class starts out ticked, so the operator has to untick it to record a plain
    // visit. An empty text means no offer, and unticks and hides the box left from the member
    // before.
    CheckBox1->setChecked(!text.isEmpty());
    CheckBox1->setVisible(!text.isEmpty());
}

// This is asked after the dialog has closed, when isVisible() would be false for every child.
// isHidden() still tells whether the box itself was hidden by offerClass().
bool ThydjForm::classTicked() const { return !CheckBox1->isHidden() && CheckBox1->isChecked(); }

// Only BitBtn1Click() ends the dialog with 1; closing the window or pressing Esc rejects it with 0
// and counts as a cancel.
bool ThydjForm::confirm() { return ui::execModal(*this) == 1; }

void ThydjForm::BitBtn1Click() { done(1); }
void ThydjForm::BitBtn2Click() { done(0); }

// ---------------------------------------------------------------- the desk

CheckInDesk::CheckInDesk(access::Session& session, MemberPanel& panel, reminders::SmsService& sms, QObject* parent)
    : QObject(parent), session_(session), panel_(panel), sms_(sms), hydj_(std::make_unique<ThydjForm>()) {}

bool CheckInDesk::BitBtn5Click() {
    if (!session_.check(kPermission)) return false;
    if (!panel_.hasMember()) {
        ui::Msg::warning(kNoMember);
        return false;
    }
    CheckIn logic(session_.dm(), session_.operatorName());
    const QString card = panel_.card();
    const auto member = logic.load(card);
    if (!member) {
        showRefusal(Refusal::gone(kUnknownCard));
        return false;
    }
    // A refusal does not stop the window from opening: the operator still sees the notice, which
    // ends with the same reason, and the refusal is shown only after "确定".
    const auto refusal = logic.check(*member, Clock::now());
    hydj_->prepare(member->photo, logic.notice(*member));
    const auto offer = classOffer(card);
    hydj_->offerClass(offer ? offer->text() : QString());
    if (!hydj_->confirm()) return false;
    if (refusal) {
        showRefusal(*refusal);
        return false;
    }
    // The checks run again on the row as it stands at "确定".
    const auto visit = logic.record(card, offer && hydj_->classTicked() ? offer->bookingId : 0);
    // The row may have changed while the window was open, so record() can refuse although the
    // earlier check passed.
    if (!visit) {
        showRefusal(visit.refusal);
        return false;
    }
    showVisit(*visit);
    ui::Msg::warning(kSuccess);
    sms_.notify(reminders::SmsEvent::CheckIn, visit->name, visit->card, visit->mobile, Money(),
                reminders::SmsFeedback::Show);
    return true;
}

bool CheckInDesk::unattendedCheckIn(const QString& card) {
    // Reset before the first return, so that a refused card does not keep the answer of the card
    // before it.
    askedForSmsLogin_ = false;
    if (!session_.check(kPermission)) return false;
    CheckIn logic(session_.dm(), session_.operatorName());
    // Nobody confirms at an unattended desk: a booked class starting now is checked in to.
    const auto offer = classOffer(card);
    const auto visit = logic.record(card, offer ? offer->bookingId : 0);
    if (!visit) {
        showRefusal(visit.refusal);
        return false;
    }
    showVisit(*visit, report::SlipDesk::Unattended);
    // Nobody is there to answer a message, so the SMS runs silently and its outcome is only kept
    // in the flag below.
    const auto sent = sms_.notify(reminders::SmsEvent::CheckIn, visit->name, visit->card, visit->mobile,
                                  Money(), reminders::SmsFeedback::Silent);
    askedForSmsLogin_ = sent.kind == reminders::SmsOutcome::Kind::NotLoggedIn;
    return true;
}

std::optional<classes::ClassOffer> CheckInDesk::classOffer(const QString& card) {
    db::Connection& c = session_.dm().mainADOC();
    // The lead time is read from the settings at each call, so a changed setting applies to the
    // next check-in. record() tests the booking again with the same setting.
    return classes::offerAt(c, card, Clock::now(), data::readOtherSettings(c).classCheckInLead);
}

bool CheckInDesk::checkInToClass(const QString& card, qint64 booking) {
    if (!session_.check(kPermission)) return false;
    CheckIn logic(session_.dm(), session_.operatorName());
    const auto visit = logic.record(card, booking);
    if (!visit) {
        // The plain ui function is used here and not the desk's own showRefusal(), which would
        // clear or reload the panel, although the panel may be showing another member.
        ui::showRefusal(visit.refusal);
        return false;
    }
    // The visit list is the panel's member's, whoever was checked in from the roster.
    if (panel_.card() != card) logic.rebuildVisitList(panel_.hasMember() ? panel_.card() : data::kNobody);
    // This reopens the visit list, so the work table must already hold the panel's member again:
    // record() has just filled it for the member who was checked in.
    showVisit(*visit);
    ui::Msg::warning(kSuccess);
    sms_.notify(reminders::SmsEvent::CheckIn, visit->name, visit->card, visit->mobile, Money(),
                reminders::SmsFeedback::Show);
    return true;
}

bool CheckInDesk::N42Click() {
    if (!session_.isSuperUser()) {
        ui::Msg::error(kSuperUserOnly);
        return false;
    }
    if (!ui::Msg::confirm(kConfirmDelete)) return false;
    db::Dataset& list = session_.dm().ADODS_tmphydj;
    if (!list.isOpen() || list.recordCount() == 0) return false;
    int row = panel_.currentRecord(MemberPanel::List::Visits);
    // The panel's row may be missing or lie past the end of the list. The dataset's current row is
    // taken then, or row 0 if it has none; the test above made sure that a row exists.
    if (row < 0 || row >= list.recordCount()) row = std::max(list.currentRow(), 0);
    const qint64 visitId = list.integer(row, QStringLiteral("编号"));
    CheckIn logic(session_.dm(), session_.operatorName());
    const auto deleted = logic.deleteVisit(visitId);
    if (!deleted) {
        showRefusal(deleted.refusal);
        // Gone meanwhile (another desk deleted it): the panel shows the visits as they stand.
        if (deleted.refusal.text.isEmpty() && panel_.hasMember()) session_.dm().notifyMemberChanged(panel_.card());
        return false;
    }
    // deleteVisit() has refilled the work table, and reopening the dataset brings the new rows and
    // numbering into the list.
    list.reopen();
    return true;
}

void CheckInDesk::showVisit(const RecordedVisit& v, report::SlipDesk desk) {
    // The panel has re-read the member at the commit; the ticket follows.
    session_.dm().ADODS_tmphydj.reopen();
    if (panel_.printTicket()) {
        // Filled from the recorded visit and not from the panel, so a roster check-in prints the
        // member who was checked in.
        TskdjreportForm ticket(session_.dm());
        ticket.fill(v);
        ticket.QuickRep1Preview(desk);
    }
}

// A refusal with an empty text reloads nothing here; N42Click() does that itself after a visit
// turned out to be gone. A member who no longer exists is not reloaded either, since there is no
// row left to show.
void CheckInDesk::showRefusal(const Refusal& r) {
    ui::showRefusal(r, [this] { panel_.clear(); });
    // The refusal was decided on the member's row as it stands now, which
    // another desk may have changed since the panel read it (the last visit
    // taken meanwhile): the panel shows that row again.
    if (!r.text.isEmpty() && !r.memberGone && panel_.hasMember()) session_.dm().notifyMemberChanged(panel_.card());
}

} // namespace velmo::frontdesk
