/*
 * Shows one member's class bookings in a grid and carries out the booking and cancelling behind
 * its two buttons. The tab owns the query and knows which booking is current; the desk asks for
 * the member, talks to the operator and calls the booking functions. The desk's click methods
 * return true only when a booking was really made or cancelled, so the caller can tell whether
 * anything changed.
 */
#include "classes/memberclasses.h"

#include "classes/classnotify.h"
#include "data/words.h"
#include "platform/clock.h"
#include "platform/ui/dialog.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/msg.h"
#include "platform/ui/refusal.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmo::classes {

MemberClassesTab::MemberClassesTab(data::TqelvoDMForm& dm, QWidget* parent)
    : QWidget(parent), ADOQ_tkyy(dm.mainADOC(), memberBookingsSql(), this), dm_(dm) {
    setObjectName("TabSheet12");
    DBGrid9 = ui::makeGrid("DBGrid9", &ADOQ_tkyy, this);
    // 取消预约 takes the booking shown as current: the nearest one until another is chosen.
    ui::keepARowCurrent(DBGrid9, ADOQ_tkyy);
    BitBtn20 = ui::dialogButton("BitBtn20", QStringLiteral("预约团课"), this);
    BitBtn21 = ui::dialogButton("BitBtn21", QStringLiteral("取消预约"), this);
    auto* buttons = new QVBoxLayout();
    buttons->addWidget(BitBtn20);
    buttons->addWidget(BitBtn21);
    buttons->addStretch();
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(4, 4, 4, 4);
    h->addWidget(DBGrid9, 1);
    h->addLayout(buttons);
    ui::connectGuarded(BitBtn20, &QPushButton::clicked, this, &MemberClassesTab::bookClicked);
    ui::connectGuarded(BitBtn21, &QPushButton::clicked, this, &MemberClassesTab::cancelClicked);
}

// An empty card is replaced by data::kNobody before the query is opened. The parameters are set
// while the query is closed, and the columns are laid out again after each opening.
void MemberClassesTab::showCard(const QString& card) {
    ADOQ_tkyy.close();
    ADOQ_tkyy.setParam("hykh", card.isEmpty() ? data::kNobody : card);
    ADOQ_tkyy.setParam("rq", Clock::todayText());
    ADOQ_tkyy.open();
    ui::layoutColumns(DBGrid9, {{"上课日期", 80}, {"开始时间", 60}, {"结束时间", 60}, {"项目名称", 90},
                                {"教练姓名", 66}, {"教室", 56}, {"状态", 50}, {"候补序号", 56},
                                {"预约时间", 130}, {"签到时间", 130}, {"操作员", 60}},
                      {"编号"});
}

// Gives 0 when no row is current, which BitBtn21Click takes as nothing chosen.
qint64 MemberClassesTab::currentBooking() const {
    const int row = ui::currentRecord(DBGrid9, ADOQ_tkyy);
    return row < 0 ? 0 : ADOQ_tkyy.value(row, "编号").toLongLong();
}

// The card and name come as functions, so each click sees the member chosen at that moment.
// Session, SMS service and tab are held by reference and must outlive the desk.
ClassDesk::ClassDesk(access::Session& session, reminders::SmsService& sms, std::function<QString()> card,
                     std::function<QString()> name, MemberClassesTab& tab, QObject* parent)
    : QObject(parent), session_(session), sms_(sms), card_(std::move(card)), name_(std::move(name)), tab_(tab),
      picker_(new TtkyyForm(session, tab.window())) {}

bool ClassDesk::BitBtn20Click() {
    const QString card = card_();
    if (card.isEmpty()) {
        ui::Msg::warning(QStringLiteral("请首先选择会员！"));
        return false;
    }
    const auto choice = picker_->pick(card, name_());
    if (!choice) return false;
    db::Connection& c = session_.dm().mainADOC();
    // The time is read after the picker closes, so a class that began while it was open is refused
    // by book().
    const auto o = book(c, choice->session, card, session_.operatorName(), Clock::now(), choice->waitIfFull);
    if (!o) {
        ui::showRefusal(o.refusal, [&] { session_.dm().notifyMemberChanged(card); });
        return false;
    }
    // A successful call may still mean only a waiting place, so the stored state picks the text:
    // with waitNo 3 the operator reads 候补第3位.
    ui::Msg::exclamation(o->state == words::kWaiting ? booking_text::kWaiting.arg(o->waitNo) : booking_text::kBooked);
    return true;
}

bool ClassDesk::BitBtn21Click() {
    const QString card = card_();
    const qint64 id = tab_.currentBooking();
    if (card.isEmpty() || id == 0) {
        ui::Msg::warning(QStringLiteral("请首先选择要取消的预约！"));
        return false;
    }
    if (!ui::Msg::confirm(QStringLiteral("确定取消该预约吗？"))) return false;
    db::Connection& c = session_.dm().mainADOC();
    // The right is only passed on; cancelBooking decides whether the deadline makes it necessary.
    const auto o = cancelBooking(c, id, Clock::now(), session_.allowed(words::kManage));
    if (!o) {
        ui::showRefusal(o.refusal);
        return false;
    }
    ui::Msg::exclamation(QStringLiteral("预约已取消！"));
    // Runs only once the cancellation has succeeded. The number of texts sent is ignored, so a
    // failed SMS still leaves the result true.
    tellPromoted(sms_, c, *o);
    return true;
}

} // namespace velmo::classes
