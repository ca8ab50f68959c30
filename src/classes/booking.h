#pragma once
#include "classes/timetable.h"
#include "platform/db/connection.h"
#include "platform/outcome.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// Bookings of group classes ([团课预约]): a place, or a place on the waiting
// list, for one member in one class. Every write is one transaction that
// locks the class's row first, so two desks never give away the same place.
namespace velmo::classes {

struct Booking {
    qint64 id = 0;
    qint64 sessionId = 0;
    QString card, name;
    QString state;           // 已预约 / 候补 / 已签到 / 已取消 / 缺席
    int waitNo = 0;          // 候补序号 while waiting
};

// Books `card` into the class. A full class puts the member on the waiting
// list when `waitIfFull`, else it is refused with kFull. Refused: the class is
// cancelled, begun or over; the member is unknown (gone), already in the class,
// in another class at an overlapping time, disabled, expired or on leave by the
// class's day, short of visits on a count card, or over the no-show limit.
// The member's ended bookings are settled (缺席) first.
velmo::Outcome<Booking> book(db::Connection& c, qint64 sessionId, const QString& card, const QString& operatorName,
                             const QDateTime& now, bool waitIfFull);

// Frees the places of a member about to be deleted: every booking or waiting
// place of a class not yet begun is cancelled (no deadline applies) and the
// first waiting members move in, in the caller's transaction. Returns them for the SMS.
std::vector<Promoted> releaseMemberPlaces(db::Connection& c, const QString& card, const QDateTime& now);

// Cancels a booking or a waiting place. After the deadline (其它设置.取消截止
// hours before the start) a booked place is cancelled only when `mayOverride`
// (the 团课管理 right). A freed place goes to the first waiting member, who is
// returned for the SMS.
velmo::Outcome<std::vector<Promoted>> cancelBooking(db::Connection& c, qint64 bookingId, const QDateTime& now,
                                                    bool mayOverride);

// Bookings of classes that ended without a check-in become 缺席; a waiting
// place of an ended class is cancelled. Of one member, or of everyone when
// `card` is empty. Returns the bookings changed.
int settleEnded(db::Connection& c, const QDateTime& now, const QString& card = QString());

// The booking a swipe at `now` may check in to: a place of `card` in a class
// of today that starts within `leadMinutes` or is running.
struct ClassOffer {
    qint64 bookingId = 0;
    ClassSession session;
    int draw = 1;            // the item's 扣次数 (1 when the item is gone)
    QString text() const;    // "动感单车 19:00-20:00 教室A 王教练"
};
std::optional<ClassOffer> offerAt(db::Connection& c, const QString& card, const QDateTime& now, int leadMinutes);
// The same for one booking (the roster's 签到): nullopt unless it is a place
// of a class running today or starting within `leadMinutes`.
std::optional<ClassOffer> offerOf(db::Connection& c, qint64 bookingId, const QDateTime& now, int leadMinutes);
// The booking's state as stored now ("" when it is gone).
QString bookingState(db::Connection& c, qint64 bookingId);
// Marks the booking attended at `now`, in the caller's transaction; false when
// it is no longer a booked place.
bool markAttended(db::Connection& c, qint64 bookingId, const QDateTime& now);

// A check-in of `card` at `at` ("yyyy-MM-dd hh:mm:ss") that was deleted: the
// booking it attended is a booked place again and its class's visits are
// returned (nullopt when the visit was no class check-in).
std::optional<int> undoAttendance(db::Connection& c, const QString& card, const QString& at);

// The classes of the next `days` days from `now` that have not begun, with the
// member's own booking state ("" when none) for the picker.
struct OpenClass {
    ClassSession session;
    QString own;             // the member's booking state in it, or empty
};
std::vector<OpenClass> openClasses(db::Connection& c, const QString& card, const QDateTime& now, int days = 7);

// Lists (statements for Dataset): the member's bookings (coming classes
// first, in time order, then the past ones newest first), and a class's
// roster (places in booking order, then the waiting list in its order).
QString memberBookingsSql();     // :hykh, :rq (today)
QString rosterSql();             // :bh

namespace booking_text {
inline const QString kUnknownCard = QStringLiteral("会员卡号不存在！");
inline const QString kSessionGone = QStringLiteral("该课程已经不存在！");
inline const QString kCancelledClass = QStringLiteral("该课程已经取消，不能预约！");
inline const QString kBegun = QStringLiteral("该课程已经开始或已经结束，不能预约！");
inline const QString kTwice = QStringLiteral("该会员已经预约了这节课！");
inline const QString kOverlap = QStringLiteral("该会员在这个时间已经预约了其它课程：%1 %2 %3-%4！");
inline const QString kDisabled = QStringLiteral("该会员的状态为不可用，不能预约！");
inline const QString kExpired = QStringLiteral("该会员的会员卡到上课日期已经到期，不能预约！");
inline const QString kOnLeave = QStringLiteral("该会员在上课日期请假，不能预约！");
inline const QString kNoVisits = QStringLiteral("该会员计次卡的剩余次数不足，不能预约！");
inline const QString kNoShows = QStringLiteral("该会员30天内缺席%1次，暂时不能预约团课！");
inline const QString kFull = QStringLiteral("该课程已满！");
inline const QString kAskWait = QStringLiteral("该课程已满，是否加入候补名单？");
inline const QString kBooked = QStringLiteral("预约成功！");
inline const QString kWaiting = QStringLiteral("已加入候补名单，候补第%1位。");
inline const QString kBookingGone = QStringLiteral("该预约记录已经不存在！");
inline const QString kNotCancellable = QStringLiteral("该预约已经取消、签到或缺席，不能取消！");
inline const QString kClassBegun = QStringLiteral("课程已经开始，不能取消预约！");
inline const QString kPastDeadline =
    QStringLiteral("已经超过取消截止时间（开课前%1小时），只有拥有“团课管理”权限的操作员可以取消！");
inline const QString kNotAttendable = QStringLiteral("该预约现在不能签到（只能在开课前%1分钟到下课之间签到）！");
} // namespace booking_text

} // namespace velmo::classes
