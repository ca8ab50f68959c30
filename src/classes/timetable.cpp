/*
 * Keeps the group-class items and the timetable of classes in the database. Input is checked
 * first, the planner's typed times and places through readInput and then clash, which looks for a
 * room or coach already taken. The functions that save, plan, change, cancel or delete open a
 * transaction, return a refusal before the commit when a rule fails, write a log entry and then
 * commit. Places are not stored on the class row: they are counted from the bookings whenever a
 * class is read. fillFromWaitingList relies on that count and on its caller's transaction. Members
 * touched by a change are noted before the commit, and those to be told are returned to the
 * caller.
 */
#include "classes/timetable.h"

#include "data/auditlog.h"

#include "data/member.h"
#include "platform/clock.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QTime>

namespace velmo::classes {

using namespace timetable_text;

namespace {

// Reads by column name, so it serves "select *" whatever the order of the columns in the table.
ClassItem readItem(const db::Query& q) {
    ClassItem i;
    i.id = q.integer("编号");
    i.name = q.text("项目名称");
    i.minutes = int(q.integer("时长"));
    i.places = int(q.integer("默认人数"));
    i.draw = int(q.integer("扣次数"));
    i.note = q.text("说明");
    i.state = q.text("状态");
    return i;
}

// Places count every booking that holds one: booked, attended, or not come.
const char* const kTakenStates = "('已预约','已签到','缺席')";

// readSession takes these by position, 0 to 10, and expects the two counts at 11 and 12. A column
// added or moved here has to be followed there and in sessionsBetweenSql. The prefix means that a
// statement using the list must call the timetable table s.
const QString kSessionColumns = QStringLiteral(
    "s.[编号],s.[项目编号],s.[项目名称],s.[上课日期],s.[开始时间],s.[结束时间],s.[教室],s.[教练姓名],"
    "s.[人数上限],s.[状态],s.[备注]");

// The columns in kSessionColumns' order, then the places when the statement counts them.
ClassSession readSession(const db::Query& q, bool counted) {
    ClassSession s;
    s.id = q.value(0).toLongLong();
    s.itemId = q.value(1).toLongLong();
    s.itemName = q.value(2).toString();
    // An ISO date text such as 2024-03-05 becomes a QDate; text that does not parse gives an
    // invalid date, not an error.
    s.date = QDate::fromString(q.value(3).toString(), Qt::ISODate);
    s.start = q.value(4).toString();
    s.end = q.value(5).toString();
    s.room = q.value(6).toString();
    s.coach = q.value(7).toString();
    s.capacity = q.value(8).toInt();
    s.state = q.value(9).toString();
    s.note = q.value(10).toString();
    // Without the counts the statement has no columns 11 and 12; booked and waiting then stay 0
    // until sessionById fills them in.
    if (counted) {
        s.booked = q.value(11).toInt();
        s.waiting = q.value(12).toInt();
    }
    return s;
}

// The checked times and places of a class as typed; the item gives the
// length and the default places.
struct Planned {
    ClassItem item;
    QString start, end, coach, room;
    int capacity = 0;
};

// Turns the typed input into a Planned or the first refusal, which names the field at fault. The
// item is checked before anything else, and editSession depends on that: a refusal on Item tells
// it that the times, coach and places have not been looked at yet. The date is not checked here,
// as one Planned serves all days of a series.
SessionOutcome<Planned> readInput(db::Connection& c, const SessionInput& in) {
    using O = SessionOutcome<Planned>;
    Planned p;
    const auto item = itemById(c, in.itemId);
    if (!item || item->state != words::kItemUsable) return O::refused(kNoItem, Icon::Warning, SessionField::Item);
    p.item = *item;
    // From here the start is a padded "hh:mm", so comparing texts compares times: "09:30" sorts
    // before "10:00", while an unpadded "9:30" would sort after it.
    p.start = clockText(in.start);
    if (p.start.isEmpty()) return O::refused(kBadStart, Icon::Warning, SessionField::Start);
    if (in.end.trimmed().isEmpty()) {
        // QTime wraps at midnight, which the next check uses: 23:30 plus 60 minutes gives 00:30,
        // not later than the start, so the class is refused. 18:00 plus 90 minutes gives 19:30 and
        // passes.
        const QTime end = QTime::fromString(p.start, "hh:mm").addSecs(qint64(item->minutes) * 60);
        // A class runs within its day.
        if (end <= QTime::fromString(p.start, "hh:mm")) return O::refused(kBadEnd, Icon::Warning, SessionField::End);
        p.end = end.toString("hh:mm");
    } else {
        p.end = clockText(in.end);
        if (p.end.isEmpty() || p.end <= p.start) return O::refused(kBadEnd, Icon::Warning, SessionField::End);
    }
    p.coach = in.coach.trimmed();
    if (p.coach.isEmpty()) return O::refused(kNoCoach, Icon::Warning, SessionField::Coach);
    p.room = in.room.trimmed();
    // Zero or a negative number means nothing was typed, and the item's default places apply. The
    // check below then catches an item whose own default is not positive.
    p.capacity = in.capacity > 0 ? in.capacity : item->places;
    if (p.capacity <= 0) return O::refused(kBadPlaces, Icon::Warning, SessionField::Capacity);
    return O::ok(p);
}

// A class of that day overlapping [start, end) in the same room or with the
// same coach, other than `except`: the refusal text, or empty.
QString clash(db::Connection& c, const QDate& day, const Planned& p, qint64 except) {
    // Both comparisons are strict, so classes may follow each other directly: one from 10:00 to
    // 11:00 does not meet one starting at 11:00, but does meet one starting at 10:30. Cancelled
    // classes are left out by the state, and a class being changed is left out by its own number,
    // since it would otherwise clash with itself.
    db::Query q(c, "select [项目名称],[开始时间],[结束时间],[教室],[教练姓名] from [团课排期] "
                   "where [上课日期]=:rq and [状态]=:zt and [编号]<>:bh and [开始时间]<:js and [结束时间]>:ks "
                   "order by [开始时间]");
    q.bind("rq", Clock::dateText(day)).bind("zt", words::kClassOn).bind("bh", except)
        .bind("js", p.end).bind("ks", p.start);
    while (q.next()) {
        const QString what = q.text("项目名称");
        // A class planned without a room can't clash over one, so two blank rooms are no conflict.
        // The coach needs no such test, because both callers refuse a blank coach beforehand.
        if (!p.room.isEmpty() && q.text("教室") == p.room)
            return kRoomTaken.arg(p.room, Clock::dateText(day), q.text("开始时间"), q.text("结束时间"), what);
        if (q.text("教练姓名") == p.coach)
            return kCoachTaken.arg(p.coach, Clock::dateText(day), q.text("开始时间"), q.text("结束时间"), what);
    }
    return {};
}

// Joins the day and the stored time into one moment, in local time, for the comparisons with now.
QDateTime at(const QDate& day, const QString& hhmm) { return QDateTime(day, QTime::fromString(hhmm, "hh:mm")); }

} // namespace

QDateTime ClassSession::startsAt() const { return at(date, start); }
QDateTime ClassSession::endsAt() const { return at(date, end); }

// Tries the accepted forms in turn and rewrites the first that fits as a padded "hh:mm", so "7:30"
// and "0730" both come out as "07:30". The last two forms take the full-width colon that a Chinese
// input method types. The padded result is what the text comparisons here and in the SQL rely on.
QString clockText(const QString& typed) {
    const QString s = typed.trimmed();
    for (const char* f : {"hh:mm", "h:mm", "hhmm", "hh：mm", "h：mm"}) {
        const QTime t = QTime::fromString(s, QString::fromUtf8(f));
        if (t.isValid()) return t.toString("hh:mm");
    }
    return {};
}

// dayOfWeek runs from 1 for Monday to 7 for Sunday: a Wednesday goes back 1 - 3 = -2 days, a
// Sunday 6 days to the Monday before it, and a Monday stays.
QDate mondayOf(const QDate& day) { return day.addDays(1 - day.dayOfWeek()); }

// --- items ---------------------------------------------------------------

std::optional<ClassItem> itemById(db::Connection& c, qint64 id) {
    db::Query q(c, "select * from [团课项目] where [编号]=:bh");
    q.bind("bh", id);
    if (!q.next()) return std::nullopt;
    return readItem(q);
}

QString itemListSql() {
    return QStringLiteral("select [编号],[项目名称],[时长],[默认人数],[扣次数],[状态],[说明] from [团课项目] order by [编号]");
}

std::vector<ClassItem> items(db::Connection& c, bool usableOnly) {
    db::Query q(c, usableOnly ? "select * from [团课项目] where [状态]=:zt order by [编号]"
                              : "select * from [团课项目] order by [编号]");
    // Only the filtered statement has the parameter :zt, so it is bound only for that one.
    if (usableOnly) q.bind("zt", words::kItemUsable);
    std::vector<ClassItem> out;
    while (q.next()) out.push_back(readItem(q));
    return out;
}

// Checks the fields that need no database first, then the name inside the transaction, and inserts
// for id 0 or updates otherwise. The row is photographed before and after the write so that the
// log can show both states. Returns the item's id, which for an insert is the new one.
ItemOutcome<qint64> saveItem(db::Connection& c, const ClassItem& in) {
    using O = ItemOutcome<qint64>;
    const QString name = in.name.trimmed();
    if (name.isEmpty()) return O::refused(kNameEmpty, Icon::Warning, ItemField::Name);
    if (in.minutes <= 0) return O::refused(kBadMinutes, Icon::Warning, ItemField::Minutes);
    if (in.places <= 0) return O::refused(kBadPlaces, Icon::Warning, ItemField::Places);
    if (in.draw < 0) return O::refused(kBadDraw, Icon::Warning, ItemField::Draw);
    // Anything other than the retired word, a blank state included, is stored as usable, so no
    // third state reaches the table.
    const QString state = in.state == words::kItemRetired ? words::kItemRetired : words::kItemUsable;

    db::Transaction t(c);
    // The item's own row is excluded, so saving it under an unchanged name passes. For a new item
    // the id is 0 and the name is compared with all stored rows. The trimmed name is compared,
    // which keeps stray blanks from making a second item.
    if (db::Query::scalar(c, "select count(*) from [团课项目] where [项目名称]=:mc and [编号]<>:bh",
                          {{"mc", name}, {"bh", in.id}}).toInt() > 0)
        return O::refused(kNameTaken, Icon::Warning, ItemField::Name);
    const QVariantMap values{{"mc", name}, {"sc", in.minutes}, {"rs", in.places}, {"kc", in.draw},
                             {"sm", in.note.trimmed()}, {"zt", state}};
    qint64 id = in.id;
    const QString table = QStringLiteral("团课项目"), key = QStringLiteral("编号");
    const QVariantMap before = id == 0 ? QVariantMap() : data::rowSnapshot(c, table, key, id);
    if (id == 0) {
        db::Query::run(c, "insert into [团课项目] ([项目名称],[时长],[默认人数],[扣次数],[说明],[状态]) "
                          "values(:mc,:sc,:rs,:kc,:sm,:zt)", values);
        // Taken directly after the insert, before another insert on this connection can replace
        // the value.
        id = c.lastInsertId();
    } else {
        // The number is added to a copy because only the update has a :bh parameter; the insert
        // shares the other values without it.
        QVariantMap v = values;
        v.insert("bh", id);
        // No row updated means the item was deleted after the caller loaded it, and the save is
        // refused instead of adding the item again.
        if (db::Query::run(c, "update [团课项目] set [项目名称]=:mc,[时长]=:sc,[默认人数]=:rs,[扣次数]=:kc,"
                              "[说明]=:sm,[状态]=:zt where [编号]=:bh", v) == 0)
            return O::refused(kItemGone);
    }
    data::logRowChange(c, data::logcat::kClass, name, (in.id == 0 ? QStringLiteral("增加团课项目") : QStringLiteral("修改团课项目")),
                       before, data::rowSnapshot(c, table, key, id));
    t.commit();
    return O::ok(id);
}

// Classes count whatever their date or state, so even a past or cancelled one keeps the item from
// being deleted.
velmo::Outcome<Done> deleteItem(db::Connection& c, qint64 id) {
    using O = velmo::Outcome<Done>;
    db::Transaction t(c);
    if (db::Query::scalar(c, "select count(*) from [团课排期] where [项目编号]=:bh", {{"bh", id}}).toInt() > 0)
        return O::refused(kItemInUse);
    // The name is read before the delete because the log entry needs it afterwards.
    const QString name = db::Query::scalar(c, "select [项目名称] from [团课项目] where [编号]=:bh", {{"bh", id}}).toString();
    if (db::Query::run(c, "delete from [团课项目] where [编号]=:bh", {{"bh", id}}) == 0) return O::refused(kItemGone);
    data::logOperation(c, data::logcat::kClass, name, QStringLiteral("删除团课项目 %1（编号 %2）").arg(name).arg(id));
    t.commit();
    return O::ok({});
}

// --- the timetable -------------------------------------------------------

QString sessionsBetweenSql() {
    // The inner select counts taken and waiting places per class, limited to the same dates so
    // that bookings of other weeks are not summed. The left join keeps classes without bookings,
    // and coalesce turns their missing counts into 0. The upper date :rq2 is exclusive. The sort
    // ends with the number, so classes starting at the same time keep a fixed order.
    return QStringLiteral(
               "select %1,coalesce(b.[已约],0) as [已约],coalesce(b.[候补数],0) as [候补数] from [团课排期] s "
               "left join (select y.[排期编号],"
               "sum(case when y.[状态] in %2 then 1 else 0 end) as [已约],"
               "sum(case when y.[状态]='候补' then 1 else 0 end) as [候补数] "
               "from [团课预约] y join [团课排期] p on p.[编号]=y.[排期编号] "
               "where p.[上课日期]>=:rq1 and p.[上课日期]<:rq2 group by y.[排期编号]) b on b.[排期编号]=s.[编号] "
               "where s.[上课日期]>=:rq1 and s.[上课日期]<:rq2 order by s.[上课日期],s.[开始时间],s.[编号]")
        .arg(kSessionColumns, QString::fromUtf8(kTakenStates));
}

std::vector<ClassSession> sessionsBetween(db::Connection& c, const QDate& from, const QDate& to) {
    db::Query q(c, sessionsBetweenSql());
    // The statement stops before :rq2, so the day after `to` is bound and `to` itself is included.
    q.bind("rq1", Clock::dateText(from)).bind("rq2", Clock::dateText(to.addDays(1)));
    std::vector<ClassSession> out;
    while (q.next()) out.push_back(readSession(q, true));
    return out;
}

std::vector<ClassSession> week(db::Connection& c, const QDate& monday) {
    // Six days on, because both ends are included: Monday the 4th to Sunday the 10th.
    return sessionsBetween(c, monday, monday.addDays(6));
}

// Reads one class with its current places and locks its row on the way. editSession, cancelSession
// and deleteSession call it first inside their transaction, so that what they check about the
// class still holds when they write.
std::optional<ClassSession> sessionById(db::Connection& c, qint64 id) {
    db::Query q(c, QStringLiteral("select %1 from [团课排期] s where s.[编号]=:bh").arg(kSessionColumns));
    q.bind("bh", id).lockForUpdate();
    if (!q.next()) return std::nullopt;
    ClassSession s = readSession(q, false);
    // The row has been copied into s, so the statement is ended before the two counts run on the
    // same connection.
    q.reset();
    s.booked = placesTaken(c, id);
    s.waiting = db::Query::scalar(c, "select count(*) from [团课预约] where [排期编号]=:bh and [状态]=:zt",
                                  {{"bh", id}, {"zt", words::kWaiting}}).toInt();
    return s;
}

int placesTaken(db::Connection& c, qint64 sessionId) {
    return db::Query::scalar(c, QStringLiteral("select count(*) from [团课预约] where [排期编号]=:bh and [状态] in %1")
                                    .arg(QString::fromUtf8(kTakenStates)),
                             {{"bh", sessionId}}).toInt();
}

// Gives free places to waiting members, lowest waiting number first and the booking number
// deciding between equals. With a capacity of 20 and 18 places taken, 2 are free, so of five
// waiting the first two move up. Returns those moved, with their mobile numbers for the message,
// or an empty list when nothing is free. It opens no transaction, so the moves stand or fall with
// the caller's change.
std::vector<Promoted> fillFromWaitingList(db::Connection& c, qint64 sessionId, int capacity) {
    std::vector<Promoted> out;
    int free = capacity - placesTaken(c, sessionId);
    if (free <= 0) return out;
    // The left join keeps a waiting member whose card has no member row: the place is still given,
    // only without a mobile number.
    db::Query q(c, "select y.[编号],y.[会员卡号],y.[会员姓名],m.[移动电话] from [团课预约] y "
                   "left join [会员信息] m on m.[会员卡号]=y.[会员卡号] "
                   "where y.[排期编号]=:bh and y.[状态]=:zt order by y.[候补序号],y.[编号]");
    q.bind("bh", sessionId).bind("zt", words::kWaiting);
    // The members are collected before any row is changed, since the updates alter the very state
    // and waiting number by which the query selects and sorts.
    std::vector<std::pair<qint64, Promoted>> first;
    while (free > 0 && q.next()) {
        first.push_back({q.integer("编号"), {q.text("会员卡号"), q.text("会员姓名"), q.text("移动电话"), sessionId}});
        --free;
    }
    for (auto& [id, p] : first) {
        db::Query::run(c, "update [团课预约] set [状态]=:zt,[候补序号]=0 where [编号]=:bh",
                       {{"zt", words::kBooked}, {"bh", id}});
        // Must come before the move below, which empties p.
        data::noteMemberChanged(c, p.card);
        out.push_back(std::move(p));
    }
    return out;
}

// First works out the days, a single one or those of a series, then checks the typed details once
// and inserts a class per day. The commit comes after the loop, so one clash on any day refuses
// the whole series and not only that day. Returns how many classes were inserted, which can be
// fewer than the days found.
SessionOutcome<int> planSessions(db::Connection& c, const SessionInput& in, const QDateTime& now) {
    using O = SessionOutcome<int>;
    if (!in.date.isValid()) return O::refused(kNoDate, Icon::Warning, SessionField::Date);
    std::vector<QDate> days;
    if (!in.series) {
        days.push_back(in.date);
    } else {
        if (in.weekdays.isEmpty()) return O::refused(kNoWeekday, Icon::Warning, SessionField::Weekdays);
        // Both ends belong to the series, and `until` may be at most 366 days after the first day.
        // An equal date is allowed and gives a series of one day at most.
        if (!in.until.isValid() || in.until < in.date || in.date.daysTo(in.until) > 366)
            return O::refused(kBadUntil, Icon::Warning, SessionField::Until);
        // Steps through each day in the range and keeps the chosen weekdays: from Monday the 1st
        // to Sunday the 14th, with Monday and Wednesday chosen, the days are the 1st, 3rd, 8th and
        // 10th.
        for (QDate d = in.date; d <= in.until; d = d.addDays(1))
            if (in.weekdays.contains(d.dayOfWeek())) days.push_back(d);
        if (days.empty()) return O::refused(kNoDayInSeries, Icon::Warning, SessionField::Weekdays);
    }

    db::Transaction t(c);
    const auto p = readInput(c, in);
    if (!p) return O::refused(p.refusal);
    db::Query ins(c, "insert into [团课排期] ([项目编号],[项目名称],[上课日期],[开始时间],[结束时间],[教室],[教练姓名],"
                     "[人数上限],[状态],[备注]) values(:xm,:mc,:rq,:ks,:js,:js2,:jl,:rs,:zt,:bz)");
    int planned = 0;
    for (const QDate& d : days) {
        // A class starting at this very moment counts as begun: at 10:00 one planned for 10:00 is
        // already too late.
        if (at(d, p->start) <= now) {
            // A series starting today skips the classes already begun.
            if (in.series) continue;
            return O::refused(kInPast, Icon::Warning, SessionField::Start);
        }
        // 0 stands for no class to leave out, as the new one has no number yet.
        if (const QString why = clash(c, d, *p, 0); !why.isEmpty()) return O::refused(why);
        ins.bind("xm", p->item.id).bind("mc", p->item.name).bind("rq", Clock::dateText(d)).bind("ks", p->start)
            .bind("js", p->end).bind("js2", p->room).bind("jl", p->coach).bind("rs", p->capacity)
            .bind("zt", words::kClassOn).bind("bz", in.note.trimmed());
        ins.exec();
        ++planned;
    }
    // Reached when every day of a series was skipped as begun, for instance a series of today
    // alone after the class time.
    if (planned == 0) return O::refused(kNoDayInSeries, Icon::Warning, SessionField::Weekdays);
    data::logOperation(c, data::logcat::kClass, p->item.name,
                       QStringLiteral("排课 %1 节：%2 %3-%4，教练 %5，教室 %6，人数上限 %7")
                           .arg(planned).arg(Clock::dateText(days.front()) +
                                                 (days.size() > 1 ? QStringLiteral(" 起") : QString()),
                                             p->start, p->end, p->coach, data::logValue(p->room))
                           .arg(p->capacity));
    t.commit();
    return O::ok(planned);
}

// Changes the day, times, room, coach, places and note of a class that has not begun, then fills
// places from the waiting list if there is room. Returns the members who got a place, so the
// caller can tell them after the commit.
SessionOutcome<std::vector<Promoted>> editSession(db::Connection& c, qint64 id, const SessionInput& in,
                                                  const QDateTime& now) {
    using O = SessionOutcome<std::vector<Promoted>>;
    if (!in.date.isValid()) return O::refused(kNoDate, Icon::Warning, SessionField::Date);
    db::Transaction t(c);
    const auto s = sessionById(c, id);
    if (!s) return O::refused(kSessionGone);
    if (s->cancelled()) return O::refused(kSessionCancelled);
    // This tests the stored start; the new start is tested further down. Both are needed, or a
    // class already begun could be moved into the future, or a coming one into the past.
    if (s->startsAt() <= now) return O::refused(kSessionOver);
    SessionInput kept = in;
    kept.itemId = s->itemId;   // the class stays what it was planned as
    // A retired item still runs the classes planned before.
    auto p = readInput(c, kept);
    // Only a missing or retired item leads here, and readInput stopped before its other checks, so
    // they are repeated below. Since the item's defaults are not used, a blank end keeps the
    // stored end and blank places keep the stored number.
    if (!p && p.refusal.field == SessionField::Item) {
        kept.capacity = in.capacity > 0 ? in.capacity : s->capacity;
        Planned q;
        q.item = itemById(c, s->itemId).value_or(ClassItem{s->itemId, s->itemName});
        q.start = clockText(in.start);
        q.end = in.end.trimmed().isEmpty() ? s->end : clockText(in.end);
        q.coach = in.coach.trimmed();
        q.room = in.room.trimmed();
        q.capacity = kept.capacity;
        if (q.start.isEmpty()) return O::refused(kBadStart, Icon::Warning, SessionField::Start);
        if (q.end.isEmpty() || q.end <= q.start) return O::refused(kBadEnd, Icon::Warning, SessionField::End);
        if (q.coach.isEmpty()) return O::refused(kNoCoach, Icon::Warning, SessionField::Coach);
        p = SessionOutcome<Planned>::ok(q);
    } else if (!p) {
        return O::refused(p.refusal);
    }
    if (at(in.date, p->start) <= now) return O::refused(kInPast, Icon::Warning, SessionField::Start);
    // Waiting members do not count here: with 12 places taken, 12 is the lowest number accepted,
    // however many wait.
    if (p->capacity < s->booked)
        return O::refused(kBelowBooked.arg(s->booked), Icon::Warning, SessionField::Capacity);
    if (const QString why = clash(c, in.date, *p, id); !why.isEmpty()) return O::refused(why);
    db::Query::run(c, "update [团课排期] set [上课日期]=:rq,[开始时间]=:ks,[结束时间]=:js,[教室]=:js2,[教练姓名]=:jl,"
                      "[人数上限]=:rs,[备注]=:bz where [编号]=:bh",
                   {{"rq", Clock::dateText(in.date)}, {"ks", p->start}, {"js", p->end}, {"js2", p->room},
                    {"jl", p->coach}, {"rs", p->capacity}, {"bz", in.note.trimmed()}, {"bh", id}});
    auto promoted = fillFromWaitingList(c, id, p->capacity);
    // The members booked or waiting see the class as it is now.
    {
        // Runs after the fill, so members just given a place are included as booked. Distinct
        // notes a card once in this pass even if it has several rows for the class.
        db::Query q(c, "select distinct [会员卡号] from [团课预约] where [排期编号]=:bh and [状态] in ('已预约','候补')");
        q.bind("bh", id);
        while (q.next()) data::noteMemberChanged(c, q.text("会员卡号"));
    }
    data::logOperation(c, data::logcat::kClass, s->itemName,
                       QStringLiteral("修改团课排期（编号 %1）；").arg(id) +
                           data::changesText({{QStringLiteral("上课日期"), s->date, in.date},
                                              {QStringLiteral("开始时间"), s->start, p->start},
                                              {QStringLiteral("结束时间"), s->end, p->end},
                                              {QStringLiteral("教室"), s->room, p->room},
                                              {QStringLiteral("教练姓名"), s->coach, p->coach},
                                              {QStringLiteral("人数上限"), s->capacity, p->capacity}}) +
                           (promoted.empty() ? QString() : QStringLiteral("；候补转为预约 %1 人").arg(promoted.size())));
    t.commit();
    return O::ok(std::move(promoted));
}

// Unlike editSession this tests the end of the class, so one that is under way can still be
// cancelled. Bookings already marked attended or not come keep their state; only booked and
// waiting ones are cancelled and returned.
velmo::Outcome<std::vector<Released>> cancelSession(db::Connection& c, qint64 id, const QDateTime& now) {
    using O = velmo::Outcome<std::vector<Released>>;
    db::Transaction t(c);
    const auto s = sessionById(c, id);
    if (!s) return O::refused(kSessionGone);
    if (s->cancelled()) return O::refused(kSessionCancelled);
    if (s->endsAt() <= now) return O::refused(kSessionOver);
    std::vector<Released> out;
    {
        // The members are read before the update below, which changes the states this query looks
        // for; afterwards it would find nobody.
        db::Query q(c, "select y.[会员卡号],y.[会员姓名],m.[移动电话] from [团课预约] y "
                       "left join [会员信息] m on m.[会员卡号]=y.[会员卡号] "
                       "where y.[排期编号]=:bh and y.[状态] in ('已预约','候补') order by y.[编号]");
        q.bind("bh", id);
        while (q.next()) out.push_back({q.text("会员卡号"), q.text("会员姓名"), q.text("移动电话")});
    }
    for (const Released& r : out) data::noteMemberChanged(c, r.card);
    db::Query::run(c, "update [团课预约] set [状态]=:zt,[取消时间]=:sj where [排期编号]=:bh and [状态] in ('已预约','候补')",
                   {{"zt", words::kCancelled}, {"sj", Clock::dateTimeText(now)}, {"bh", id}});
    db::Query::run(c, "update [团课排期] set [状态]=:zt where [编号]=:bh", {{"zt", words::kClassCancelled}, {"bh", id}});
    data::logOperation(c, data::logcat::kClass, s->itemName,
                       QStringLiteral("取消团课（排期编号 %1，%2 %3），取消预约 %4 个").arg(id)
                           .arg(Clock::dateText(s->date), s->start).arg(out.size()));
    t.commit();
    return O::ok(std::move(out));
}

velmo::Outcome<Done> deleteSession(db::Connection& c, qint64 id) {
    using O = velmo::Outcome<Done>;
    db::Transaction t(c);
    // The class row first, as a booking locks it: a booking another desk is
    // making now is counted once it is in, and the class then stays.
    const auto s = sessionById(c, id);
    // Bookings count in any state, cancelled ones included, so a class that was ever booked stays
    // in the table with its history.
    if (db::Query::scalar(c, "select count(*) from [团课预约] where [排期编号]=:bh", {{"bh", id}}).toInt() > 0)
        return O::refused(kHasBookings);
    if (db::Query::run(c, "delete from [团课排期] where [编号]=:bh", {{"bh", id}}) == 0) return O::refused(kSessionGone);
    // With s empty, the log names the class by its number and leaves out the date and time.
    data::logOperation(c, data::logcat::kClass, s ? s->itemName : QString::number(id),
                       QStringLiteral("删除团课排期（编号 %1%2）").arg(id)
                           .arg(s ? QStringLiteral("，%1 %2").arg(Clock::dateText(s->date), s->start) : QString()));
    t.commit();
    return O::ok({});
}

} // namespace velmo::classes
