/*
 * Keeps the bookings of group classes: places are booked or queued, cancelled, attended, or
 * settled once the class has ended. A booking starts as booked or waiting; a booked one turns into
 * attended, no-show or cancelled, a waiting one can move up or be cancelled. book() and
 * cancelBooking() read the class row through sessionById() inside their transaction before they
 * decide, so that desks working on the same class take turns. The offer functions find a booked
 * class of today for a check-in, markAttended() and undoAttendance() record it and take it back,
 * and the last functions supply lists for display.
 */
#include "classes/booking.h"

#include "data/auditlog.h"

#include "data/cardtype.h"
#include "data/member.h"
#include "data/settingrows.h"
#include "data/words.h"
#include "platform/clock.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QTime>

namespace velmo::classes {

using namespace booking_text;

namespace {

// An item that can't be found counts as drawing one visit. A stored 0 is passed on as 0, which
// makes cardRefusal() skip the check of remaining visits.
int drawOf(db::Connection& c, qint64 itemId) {
    const auto item = itemById(c, itemId);
    return item ? item->draw : 1;
}

// The places of `card` in classes of `day` (booked, waiting, attended) other
// than `except`, overlapping [start, end): the first one's refusal, or empty.
QString overlapping(db::Connection& c, const QString& card, const ClassSession& s) {
    // Both comparisons are strict, so classes that merely touch do not clash: 09:00-10:00 and
    // 10:00-11:00 can both be booked. The class itself is left out, because book() answers a
    // repeated booking with its own message.
    db::Query q(c, "select p.[项目名称],p.[上课日期],p.[开始时间],p.[结束时间] from [团课预约] y "
                   "join [团课排期] p on p.[编号]=y.[排期编号] "
                   "where y.[会员卡号]=:hykh and y.[状态] in ('已预约','候补','已签到') and p.[状态]=:zt "
                   "and p.[上课日期]=:rq and p.[编号]<>:bh and p.[开始时间]<:js and p.[结束时间]>:ks "
                   "order by p.[开始时间]");
    q.bind("hykh", card).bind("zt", words::kClassOn).bind("rq", Clock::dateText(s.date)).bind("bh", s.id)
        .bind("js", s.end).bind("ks", s.start);
    if (!q.next()) return {};
    return kOverlap.arg(q.text("项目名称"), q.text("上课日期"), q.text("开始时间"), q.text("结束时间"));
}

// The card's state by the class's day, as the front desk would see it then.
QString cardRefusal(db::Connection& c, const data::Member& m, const ClassSession& s, int draw) {
    if (m.state == data::words::kMemberDisabled) return kDisabled;
    // The expiry date itself is already refused: a card expiring on the 10th can book a class on
    // the 9th but not on the 10th. A card without a valid expiry date passes.
    if (m.expires.isValid() && s.date >= m.expires) return kExpired;
    // A leave covers the class when it begins before the following day and ends on the class's day
    // or later. Comparing the start with the next day also catches a start stored with a time of
    // day.
    const int onLeave = db::Query::scalar(
        c, "select count(*) from [会员请假] where [会员卡号]=:hykh and [开始日期]<:rq2 and [结束日期]>=:rq1",
        {{"hykh", m.card}, {"rq1", Clock::dateText(s.date)}, {"rq2", Clock::dateText(s.date.addDays(1))}}).toInt();
    if (onLeave > 0) return kOnLeave;
    if (draw > 0) {
        const auto type = data::findCardType(c, m.type);
        // Applies only to card types limited by count: with a draw of 2, one remaining visit is
        // refused and two pass.
        if (type && type->countLimited() && m.remaining < draw) return kNoVisits;
    }
    return {};
}

// Counts by the date of the class, not of the booking, with both ends included: on 31 March the
// range is 1 March to 31 March. Only bookings already marked as no-shows are seen, which is why
// book() runs settleEnded() beforehand.
int noShowsIn30Days(db::Connection& c, const QString& card, const QDate& today) {
    return db::Query::scalar(c,
                             "select count(*) from [团课预约] y join [团课排期] p on p.[编号]=y.[排期编号] "
                             "where y.[会员卡号]=:hykh and y.[状态]=:zt and p.[上课日期]>=:rq1 and p.[上课日期]<=:rq2",
                             {{"hykh", card}, {"zt", words::kNoShow}, {"rq1", Clock::dateText(today.addDays(-30))},
                              {"rq2", Clock::dateText(today)}}).toInt();
}

// %1 takes the condition that picks the bookings, by card or by number. A class that has begun is
// still offered until its end, and one yet to begin only when it starts within the lead time. The
// booking number gets an alias because the class has a column of the same name. The order matters,
// since readOffer() takes just the first row.
const QString kOfferSql = QStringLiteral(
    "select y.[编号] as [预约编号],p.[编号],p.[项目编号],p.[项目名称],p.[上课日期],p.[开始时间],p.[结束时间],p.[教室],"
    "p.[教练姓名],p.[人数上限],p.[状态],p.[备注] from [团课预约] y join [团课排期] p on p.[编号]=y.[排期编号] "
    "where %1 and y.[状态]=:yzt and p.[状态]=:pzt and p.[上课日期]=:rq and p.[结束时间]>:now and p.[开始时间]<=:lead "
    "order by p.[开始时间],p.[编号]");

std::optional<ClassOffer> readOffer(db::Connection& c, db::Query& q) {
    if (!q.next()) return std::nullopt;
    ClassOffer o;
    o.bookingId = q.integer("预约编号");
    o.session.id = q.integer("编号");
    o.session.itemId = q.integer("项目编号");
    o.session.itemName = q.text("项目名称");
    o.session.date = Clock::parseDate(q.text("上课日期"));
    o.session.start = q.text("开始时间");
    o.session.end = q.text("结束时间");
    o.session.room = q.text("教室");
    o.session.coach = q.text("教练姓名");
    o.session.capacity = int(q.integer("人数上限"));
    o.session.state = q.text("状态");
    o.session.note = q.text("备注");
    const qint64 item = o.session.itemId;
    // The item number is copied and the cursor released before drawOf() runs its own query on the
    // same connection.
    q.reset();
    o.draw = drawOf(c, item);
    return o;
}

void bindOffer(db::Query& q, const QDateTime& now, int leadMinutes) {
    const QTime t = now.time();
    // A lead past midnight reaches every class of the day.
    const QTime lead = t.addSecs(qint64(leadMinutes) * 60);
    // QTime wraps at midnight: 23:30 plus 60 minutes gives 00:30, which is earlier than now.
    // "24:00" sorts after every hh:mm text of the day, so it serves as the open end. At 09:00 with
    // 30 minutes the bound is simply 09:30.
    const QString leadText = lead < t ? QStringLiteral("24:00") : lead.toString("hh:mm");
    q.bind("yzt", words::kBooked).bind("pzt", words::kClassOn).bind("rq", Clock::dateText(now.date()))
        .bind("now", t.toString("hh:mm")).bind("lead", leadText);
}

} // namespace

// Empty room and coach are left out before joining, so the text has no doubled or trailing spaces
// for them.
QString ClassOffer::text() const {
    QStringList parts{session.itemName, session.start + '-' + session.end};
    if (!session.room.isEmpty()) parts << session.room;
    if (!session.coach.isEmpty()) parts << session.coach;
    return parts.join(' ');
}

// Turns booked places of ended classes into no-shows and waiting ones into cancellations, and
// returns how many rows changed in both updates. An empty card means everyone. Running it again is
// harmless, because the rows it changed no longer have the states it looks for.
int settleEnded(db::Connection& c, const QDateTime& now, const QString& card) {
    // One member's bookings are found by the card and each checked against its
    // class; everyone's by the ended classes, each probing its own bookings.
    const QString byCard = card.isEmpty() ? QString() : QStringLiteral(" and [会员卡号]=:hykh");
    const QString ended = card.isEmpty()
        ? QStringLiteral("[排期编号] in (select [编号] from [团课排期] where [上课日期]<:rq or "
                         "([上课日期]=:rq and [结束时间]<=:sj))")
        : QStringLiteral("exists (select 1 from [团课排期] p where p.[编号]=[团课预约].[排期编号] and "
                         "(p.[上课日期]<:rq or (p.[上课日期]=:rq and p.[结束时间]<=:sj)))");
    QVariantMap p{{"rq", Clock::dateText(now.date())}, {"sj", now.time().toString("hh:mm")}};
    if (!card.isEmpty()) p.insert("hykh", card);
    db::Transaction t(c);
    // Each update gets its own copy of the shared bindings: both use the names zt and was with
    // different values, and qx belongs to the second one alone.
    QVariantMap absent = p;
    absent.insert("zt", words::kNoShow);
    absent.insert("was", words::kBooked);
    int n = db::Query::run(c, "update [团课预约] set [状态]=:zt where [状态]=:was and " + ended + byCard, absent);
    QVariantMap waited = p;
    waited.insert("zt", words::kCancelled);
    waited.insert("was", words::kWaiting);
    waited.insert("qx", Clock::dateTimeText(now));
    n += db::Query::run(c, "update [团课预约] set [状态]=:zt,[取消时间]=:qx,[候补序号]=0 where [状态]=:was and " + ended + byCard,
                        waited);
    // Everyone's settlement at login tells no panel: the member on display is read again at the next swipe.
    if (n > 0 && !card.isEmpty()) data::noteMemberChanged(c, card);
    // Written only when something changed and before the commit, so the log entry and the changed
    // rows stand or fall together.
    if (n > 0)
        data::logOperation(c, data::logcat::kClass, card.isEmpty() ? QStringLiteral("全部会员") : card,
                           QStringLiteral("已结束课程的预约：%1 条未签到的预约记为缺席，候补取消").arg(n));
    t.commit();
    return n;
}

// Runs its checks in a fixed order, and the first that fails supplies the message: the class, the
// member, a repeated booking, an overlap, the card, past no-shows and last the free places. Every
// refusal returns before the commit, so nothing of the booking is kept.
velmo::Outcome<Booking> book(db::Connection& c, qint64 sessionId, const QString& card, const QString& operatorName,
                             const QDateTime& now, bool waitIfFull) {
    using O = velmo::Outcome<Booking>;
    // Settled on its own: a refusal below rolls the booking back, not the no-shows it counted.
    settleEnded(c, now, card.trimmed());
    db::Transaction t(c);
    // The class row first: the second desk booking the same class waits here
    // until the first has committed, then counts the places again.
    const auto s = sessionById(c, sessionId);
    if (!s) return O::refused(kSessionGone);
    if (s->cancelled()) return O::refused(kCancelledClass);
    if (s->startsAt() <= now) return O::refused(kBegun);
    const auto m = data::readMember(c, card);
    if (!m) return O::gone(kUnknownCard);

    // From here on the card number comes from the member row, not from the caller's text. A
    // cancelled booking does not block a new one for the same class, while an attended one does.
    if (db::Query::scalar(c, "select count(*) from [团课预约] where [排期编号]=:bh and [会员卡号]=:hykh "
                             "and [状态] in ('已预约','候补','已签到')",
                          {{"bh", sessionId}, {"hykh", m->card}}).toInt() > 0)
        return O::refused(kTwice);
    if (const QString why = overlapping(c, m->card, *s); !why.isEmpty()) return O::refused(why);
    if (const QString why = cardRefusal(c, *m, *s, drawOf(c, s->itemId)); !why.isEmpty()) return O::refused(why);
    const int limit = data::readOtherSettings(c).classNoShowLimit;
    // A limit of 0 switches the rule off. With a limit of 3, two no-shows still pass and the third
    // blocks further bookings.
    if (limit > 0) {
        const int missed = noShowsIn30Days(c, m->card, now.date());
        if (missed >= limit) return O::refused(kNoShows.arg(missed));
    }

    Booking b;
    b.sessionId = sessionId;
    b.card = m->card;
    b.name = m->name;
    if (!s->full()) {
        b.state = words::kBooked;
    } else {
        // Nobody is put in the line unasked: a full class is refused unless the caller has agreed
        // to waiting.
        if (!waitIfFull) return O::refused(kFull);
        b.state = words::kWaiting;
    }
    // 候补序号 keeps the order of the line (the last number + 1); what the
    // member is told is their place in it, counting only those still waiting.
    qint64 lineKey = 0;
    if (b.state == words::kWaiting) {
        // If the bookings numbered 3 and 5 are waiting, the new one is stored with 6 but told it
        // is third. With nobody waiting, coalesce turns the missing maximum into 0 and both values
        // become 1.
        db::Query line(c, "select coalesce(max([候补序号]),0),count(*) from [团课预约] where [排期编号]=:bh and [状态]=:zt");
        line.bind("bh", sessionId);
        line.bind("zt", words::kWaiting);
        line.next();
        lineKey = line.value(0).toLongLong() + 1;
        b.waitNo = line.value(1).toInt() + 1;
    }
    db::Query::run(c, "insert into [团课预约] ([排期编号],[会员卡号],[会员姓名],[预约时间],[状态],[候补序号],[操作员]) "
                      "values(:bh,:hykh,:hyxm,:sj,:zt,:hb,:czy)",
                   {{"bh", sessionId}, {"hykh", b.card}, {"hyxm", b.name}, {"sj", Clock::dateTimeText(now)},
                    {"zt", b.state}, {"hb", lineKey}, {"czy", operatorName}});
    // Must be read before the log entry is written, as a further insert on this connection could
    // replace the number.
    b.id = c.lastInsertId();
    data::logOperation(c, data::logcat::kClass, b.card,
                       QStringLiteral("团课预约（预约编号 %1）：%2 %3 %4，%5%6").arg(b.id)
                           .arg(s->itemName, Clock::dateText(s->date), s->start, b.state)
                           .arg(b.waitNo > 0 ? QStringLiteral("，候补第 %1 位").arg(b.waitNo) : QString()),
                       operatorName);
    data::noteMemberChanged(c, b.card);
    t.commit();
    return O::ok(b);
}

// Cancels one booking and returns the members who moved up in its place. mayOverride lifts only
// the deadline; a class that has begun and a booking no longer booked or waiting are refused all
// the same.
velmo::Outcome<std::vector<Promoted>> cancelBooking(db::Connection& c, qint64 bookingId, const QDateTime& now,
                                                    bool mayOverride) {
    using O = velmo::Outcome<std::vector<Promoted>>;
    db::Transaction t(c);
    // This first read only tells which class row to lock; the booking's state is not judged until
    // that lock is held.
    const QVariant sessionId =
        db::Query::scalar(c, "select [排期编号] from [团课预约] where [编号]=:bh", {{"bh", bookingId}});
    if (!sessionId.isValid() || sessionId.isNull()) return O::refused(kBookingGone);
    const auto s = sessionById(c, sessionId.toLongLong());   // locks the class row
    // Read after the lock, because another desk may have cancelled this booking, or moved it up
    // from the line, while this one waited.
    db::Query b(c, "select [状态] from [团课预约] where [编号]=:bh");
    b.bind("bh", bookingId);
    if (!b.next()) return O::refused(kBookingGone);
    const QString state = b.text("状态");
    b.reset();
    if (state != words::kBooked && state != words::kWaiting) return O::refused(kNotCancellable);
    if (!s || s->startsAt() <= now) return O::refused(kClassBegun);
    const int hours = data::readOtherSettings(c).classCancelHours;
    // With 2 hours set and a class at 18:00, cancelling at 16:00 leaves exactly 7200 seconds and
    // passes, while 16:01 leaves 7140 and is refused. A waiting member holds no place and may
    // leave the line up to the start.
    if (state == words::kBooked && !mayOverride && now.secsTo(s->startsAt()) < qint64(hours) * 3600)
        return O::refused(kPastDeadline.arg(hours));
    // Comes before the waiting list is looked at, so the place is already free by then. The line
    // number goes back to 0 because the booking is no longer in the line.
    db::Query::run(c, "update [团课预约] set [状态]=:zt,[取消时间]=:sj,[候补序号]=0 where [编号]=:bh",
                   {{"zt", words::kCancelled}, {"sj", Clock::dateTimeText(now)}, {"bh", bookingId}});
    std::vector<Promoted> promoted;
    // Only a booked place frees a seat; leaving the waiting list moves nobody up, and a cancelled
    // class takes nobody in.
    if (state == words::kBooked && !s->cancelled()) promoted = fillFromWaitingList(c, s->id, s->capacity);
    const QString card = db::Query::scalar(c, "select [会员卡号] from [团课预约] where [编号]=:bh", {{"bh", bookingId}}).toString();
    data::logOperation(c, data::logcat::kClass, card,
                       QStringLiteral("取消团课预约（预约编号 %1）：%2 %3 %4；状态：%5 → %6").arg(bookingId)
                           .arg(s->itemName, Clock::dateText(s->date), s->start, state, words::kCancelled) +
                           (promoted.empty() ? QString() : QStringLiteral("；候补转为预约 %1 人").arg(promoted.size())));
    data::noteMemberChanged(c, card);
    t.commit();
    return O::ok(std::move(promoted));
}

// Frees the member's booked and waiting places regardless of the cancellation deadline, and
// gathers everyone who moved up. The numbers are collected first and the query closed, because
// cancelBooking() changes the very rows the query selects on.
std::vector<Promoted> releaseMemberPlaces(db::Connection& c, const QString& card, const QDateTime& now) {
    std::vector<qint64> live;
    {
        db::Query q(c, "select [编号] from [团课预约] where [会员卡号]=:hykh and [状态] in (:yy,:hb) order by [编号]");
        q.bind("hykh", card).bind("yy", words::kBooked).bind("hb", words::kWaiting);
        while (q.next()) live.push_back(q.integer("编号"));
    }
    std::vector<Promoted> promoted;
    for (const qint64 id : live) {
        // A class already begun keeps its list as it was (refused: nothing to free).
        const auto o = cancelBooking(c, id, now, true);
        if (o) promoted.insert(promoted.end(), o->begin(), o->end());
    }
    return promoted;
}

// The earliest class of today that this card can check in for; of two starting together, the one
// with the lower class number.
std::optional<ClassOffer> offerAt(db::Connection& c, const QString& card, const QDateTime& now, int leadMinutes) {
    db::Query q(c, kOfferSql.arg(QStringLiteral("y.[会员卡号]=:hykh")));
    q.bind("hykh", card);
    bindOffer(q, now, leadMinutes);
    return readOffer(c, q);
}

// Applies the conditions of offerAt() to one given booking, so it comes back empty if that booking
// has since been cancelled or attended, or its class has ended.
std::optional<ClassOffer> offerOf(db::Connection& c, qint64 bookingId, const QDateTime& now, int leadMinutes) {
    db::Query q(c, kOfferSql.arg(QStringLiteral("y.[编号]=:yb")));
    q.bind("yb", bookingId);
    bindOffer(q, now, leadMinutes);
    return readOffer(c, q);
}

// Empty when no booking has this number.
QString bookingState(db::Connection& c, qint64 bookingId) {
    return db::Query::scalar(c, "select [状态] from [团课预约] where [编号]=:bh", {{"bh", bookingId}}).toString();
}

// The old state is tested in the same statement that sets the new one, so of two desks marking the
// same booking only one gets true. False also means that the booking is gone, waiting or
// cancelled.
bool markAttended(db::Connection& c, qint64 bookingId, const QDateTime& now) {
    return db::Query::run(c, "update [团课预约] set [状态]=:zt,[签到时间]=:sj where [编号]=:bh and [状态]=:was",
                          {{"zt", words::kAttended}, {"sj", Clock::dateTimeText(now)}, {"bh", bookingId},
                           {"was", words::kBooked}}) == 1;
}

// Finds the attendance by card and check-in time, so `at` must be the same text markAttended()
// stored. Returns the visits the class draws, for the caller to work with: 0 means an attendance
// was undone that draws none, nullopt that none was found.
std::optional<int> undoAttendance(db::Connection& c, const QString& card, const QString& at) {
    db::Query q(c, "select y.[编号],p.[项目编号] from [团课预约] y join [团课排期] p on p.[编号]=y.[排期编号] "
                   "where y.[会员卡号]=:hykh and y.[状态]=:zt and y.[签到时间]=:sj order by y.[编号]");
    q.bind("hykh", card).bind("zt", words::kAttended).bind("sj", at);
    if (!q.next()) return std::nullopt;
    const qint64 id = q.integer("编号");
    const qint64 item = q.integer("项目编号");
    q.reset();
    db::Query::run(c, "update [团课预约] set [状态]=:zt,[签到时间]=null where [编号]=:bh",
                   {{"zt", words::kBooked}, {"bh", id}});
    return drawOf(c, item);
}

std::vector<OpenClass> openClasses(db::Connection& c, const QString& card, const QDateTime& now, int days) {
    std::vector<OpenClass> out;
    // `days` counts today: 7 reads today and the six days after it. The query below covers the
    // same span with an open end at today plus 7.
    const auto sessions = sessionsBetween(c, now.date(), now.date().addDays(days - 1));
    // Holds one state per class. Rows arrive by ascending booking number and insert() replaces, so
    // the newest booking that is not cancelled decides.
    QHash<qint64, QString> own;
    {
        db::Query q(c, "select y.[排期编号],y.[状态] from [团课预约] y join [团课排期] p on p.[编号]=y.[排期编号] "
                       "where y.[会员卡号]=:hykh and p.[上课日期]>=:rq1 and p.[上课日期]<:rq2 and y.[状态]<>:qx "
                       "order by y.[编号]");
        q.bind("hykh", card).bind("rq1", Clock::dateText(now.date()))
            .bind("rq2", Clock::dateText(now.date().addDays(days))).bind("qx", words::kCancelled);
        while (q.next()) own.insert(q.integer("排期编号"), q.text("状态"));
    }
    for (const ClassSession& s : sessions) {
        if (s.cancelled() || s.startsAt() <= now) continue;
        // The state is an empty text for a class the member has no current booking in.
        out.push_back({s, own.value(s.id)});
    }
    return out;
}

// The 候补序号 a list shows: the booking's place among those still waiting
// (the stored number only orders the line; members ahead may have moved in).
// Empty for every booking that is not waiting.
namespace {
// The count includes the booking itself, so the first in line shows 1. With 4, 7 and 9 waiting, 9
// shows 3; once 4 has moved in, it shows 2. Equal numbers are ordered by booking number. The query
// using this must name the bookings table y.
const QString kPlaceInLine = QStringLiteral(
    "case when y.[状态]='候补' then (select count(*) from [团课预约] w where w.[排期编号]=y.[排期编号] and "
    "w.[状态]='候补' and (w.[候补序号]<y.[候补序号] or (w.[候补序号]=y.[候补序号] and w.[编号]<=y.[编号]))) "
    "end as [候补序号],");
} // namespace

// Upcoming classes come first, the nearest on top, then past ones, the latest on top. Past rows
// have the same empty text in the ascending keys, so the descending keys order them: on the 10th
// the list runs 11th, 20th, 9th, 1st. The caller binds the card as hykh and the dividing date as
// rq.
QString memberBookingsSql() {
    return QStringLiteral(
        "select y.[编号],p.[上课日期],p.[开始时间],p.[结束时间],p.[项目名称],p.[教练姓名],p.[教室],y.[状态],"
        "%1"
        "y.[预约时间],y.[签到时间],y.[操作员] from [团课预约] y "
        "join [团课排期] p on p.[编号]=y.[排期编号] where y.[会员卡号]=:hykh "
        "order by case when p.[上课日期]>=:rq then 0 else 1 end,"
        "case when p.[上课日期]>=:rq then p.[上课日期] else '' end,"
        "case when p.[上课日期]>=:rq then p.[开始时间] else '' end,"
        "p.[上课日期] desc,p.[开始时间] desc,y.[编号] desc").arg(kPlaceInLine);
}

// The left join keeps a booking whose member row no longer exists, just without a phone number.
// Waiting members come after all others, in the order of their line numbers. The caller binds the
// class number as bh.
QString rosterSql() {
    return QStringLiteral(
        "select y.[编号],y.[会员卡号],y.[会员姓名],m.[移动电话],y.[状态],"
        "%1"
        "y.[预约时间],y.[签到时间],"
        "y.[操作员] from [团课预约] y left join [会员信息] m on m.[会员卡号]=y.[会员卡号] "
        "where y.[排期编号]=:bh and y.[状态]<>'已取消' "
        "order by case when y.[状态]='候补' then 1 else 0 end,y.[候补序号],y.[预约时间],y.[编号]").arg(kPlaceInLine);
}

} // namespace velmo::classes
