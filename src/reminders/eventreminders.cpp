/*
 * Saves and deletes event reminders, rebuilds one member's reminder list, and builds the searches
 * behind the query page. Writes run in transactions, so a reminder, its log entry and a rebuilt
 * list are committed together. The searches return SQL text plus parameters, which
 * runReminderQuery opens in a dataset. Dates are compared as text, which works because the stored
 * forms are zero-padded with the largest unit first. Birthday searches also depend on a TEMP table
 * that has to be filled on the same connection before the statement is opened.
 */
#include "reminders/eventreminders.h"

#include "data/auditlog.h"

#include "data/member.h"
#include "platform/checked.h"
#include "platform/clock.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QTime>

namespace velmo::reminders {

using namespace event_text;

namespace detail {

// The table outlives the call on its connection, so old rows are cleared first, and each call
// replaces the days a birthday statement would read. A negative lead leaves it empty, and no
// birthday matches.
void fillMonthDays(db::Connection& c, const QDate& today, qint64 lead) {
    db::Transaction t(c);
    db::Query::run(c, "create temp table if not exists [临时月日] ([月日] TEXT PRIMARY KEY)");
    db::Query::run(c, "delete from [临时月日]");
    if (lead >= 0) {
        db::Query ins(c, "insert into [临时月日] ([月日]) values(:yr)");
        const QDate last(today.year(), 12, 31);
        // Stopping at 31 December also keeps each "MM-dd" unique, as the primary key demands. From
        // 28 December with a lead of 10, span is 3 and four days go in, 12-28 to 12-31.
        const qint64 span = std::min<qint64>(lead, today.daysTo(last));
        for (qint64 i = 0; i <= span; ++i) {
            ins.bind("yr", today.addDays(i).toString("MM-dd"));
            ins.exec();
        }
    }
    t.commit();
}

// The result is meant for a "<" comparison, so times on the last day still count. For 2024-05-10
// and a lead of 7 it is "2024-05-18", and "2024-05-17 23:59:59" sorts below it. A lead of -1 gives
// today itself, which leaves only earlier dates.
QString upperBound(const QDate& today, qint64 lead) {
    if (lead < 0) return Clock::dateText(today.addDays(lead + 1));
    const auto d = checked::addDays(today, lead);
    // No valid day follows the last date, so a text that is no date but sorts after any time on
    // 9999-12-31 stands in as the bound.
    if (!d || *d == checked::lastDate()) return QStringLiteral("9999-12-32");
    return Clock::dateText(d->addDays(1));
}

} // namespace detail

// Parts are trimmed but not padded, so the caller supplies two-digit days and months: "02", "29"
// and "08:30:00" give "02-29 08:30:00".
QString eventTimeText(const EventInput& in) {
    const QString t = in.time.trimmed();
    switch (in.type) {
    case Once: return Clock::dateText(in.date) + ' ' + t;
    case Daily: return t;
    case Monthly: return in.day.trimmed() + ' ' + t;
    case Yearly: return in.month.trimmed() + '-' + in.day.trimmed() + ' ' + t;
    default: return t;
    }
}

namespace {
// A day or month of one or two digits ("5" is the 5th), within lo..hi.
bool twoDigits(const QString& s, int lo, int hi, int* out) {
    // With at most two characters, testing the first and last covers them all. This keeps out
    // "+5", which toInt alone would accept.
    if (s.isEmpty() || s.size() > 2 || !s[0].isDigit() || !s.back().isDigit()) return false;
    *out = s.toInt();
    return *out >= lo && *out <= hi;
}
QString padded(int n) { return QString::asprintf("%02d", n); }
} // namespace

// All input checks come before the transaction, and each refusal names the field at fault. The
// edits go into a copy, because day and month are padded before they are stored.
Outcome<qint64, EventField> saveEvent(db::Connection& c, const EventInput& typed, bool rebuildMemberList,
                                      const QDate& today) {
    using O = Outcome<qint64, EventField>;
    EventInput in = typed;
    const QString content = in.content.trimmed();
    if (content.isEmpty()) return O::refused(kContentEmpty, Icon::Error, EventField::Content);
    if (in.type < Once || in.type > Yearly) return O::refused(kTimeBad, Icon::Error, EventField::Time);
    if (!QTime::fromString(in.time.trimmed(), "hh:mm:ss").isValid())
        return O::refused(kTimeBad, Icon::Error, EventField::Time);
    int month = 0, day = 0;
    if (in.type == Once && !in.date.isValid()) return O::refused(kDateBad, Icon::Error, EventField::Date);
    // Day 31 is accepted for a monthly reminder; since the day is matched against today's, it
    // comes up only in months that have a 31st.
    if ((in.type == Monthly || in.type == Yearly) && !twoDigits(in.day.trimmed(), 1, 31, &day))
        return O::refused(kDateBad, Icon::Error, EventField::Day);
    if (in.type == Yearly) {
        if (!twoDigits(in.month.trimmed(), 1, 12, &month))
            return O::refused(kDateBad, Icon::Error, EventField::Month);
        // A leap year has every day a yearly reminder may name.
        if (!QDate(2000, month, day).isValid()) return O::refused(kNoSuchDay, Icon::Error, EventField::Day);
        in.month = padded(month);
    }
    // The stored day and month are always two digits: the due rules read them by position.
    if (in.type == Monthly || in.type == Yearly) in.day = padded(day);

    db::Transaction t(c);
    const QVariantMap p{{"hykh", in.card}, {"hyxm", in.name}, {"hylx", in.memberType}, {"txlx", in.type},
                        {"txsj", eventTimeText(in)}, {"txnr", content}};
    qint64 id = in.id;
    const QString table = QStringLiteral("事件提醒"), key = QStringLiteral("编号");
    // Read before the update, because both the log entry and the notice to the previous member
    // need the old values.
    const QVariantMap before = in.adding ? QVariantMap() : data::rowSnapshot(c, table, key, in.id);
    if (in.adding) {
        db::Query::run(c,
                       "insert into [事件提醒] ([会员卡号],[会员姓名],[会员类型],[提醒类型],[提醒时间],[提醒内容]) "
                       "values(:hykh,:hyxm,:hylx,:txlx,:txsj,:txnr)",
                       p);
        // Fetched straight after the insert, before the logging below can insert rows of its own
        // on this connection.
        id = c.lastInsertId();
    } else {
        QVariantMap u = p;
        u.insert("bh", in.id);
        const int n = db::Query::run(c,
                                     "update [事件提醒] set [会员卡号]=:hykh,[会员姓名]=:hyxm,[会员类型]=:hylx,"
                                     "[提醒类型]=:txlx,[提醒时间]=:txsj,[提醒内容]=:txnr where [编号]=:bh",
                                     u);
        // No row matched the number, so the reminder was deleted while it was being edited.
        // Returning here skips the log and the commit.
        if (n == 0) return O::refused(kEventGone);
    }
    // A reminder without a member is logged under the table name instead of a card. The second
    // snapshot reads the row as just written inside this transaction.
    data::logRowChange(c, data::logcat::kEdit, in.card.isEmpty() ? table : in.card,
                       in.adding ? QStringLiteral("增加事件提醒") : QStringLiteral("修改事件提醒"), before,
                       data::rowSnapshot(c, table, key, id));
    if (rebuildMemberList) rebuildMemberReminders(c, in.card, today);
    // The member panel's 会员提醒记录 of the old and the new member is read again at the commit.
    for (const QString& card : {before.value("会员卡号").toString(), in.card})
        if (!card.isEmpty()) data::noteMemberChanged(c, card);
    t.commit();
    return O::ok(id);
}

int deleteEvent(db::Connection& c, qint64 id) {
    db::Transaction t(c);
    // The row must be read before it is deleted, as the log text and the member's card come from
    // it. An unknown id deletes nothing, logs nothing and returns 0.
    const QVariantMap row = data::rowSnapshot(c, QStringLiteral("事件提醒"), QStringLiteral("编号"), id);
    const int n = db::Query::run(c, "delete from [事件提醒] where [编号]=:bh", {{"bh", id}});
    if (n > 0)
        data::logOperation(c, data::logcat::kDelete, row.value("会员卡号").toString(),
                           QStringLiteral("删除事件提醒（编号 %1）：%2 %3").arg(id)
                               .arg(row.value("提醒时间").toString(), row.value("提醒内容").toString()));
    if (n > 0 && !row.value("会员卡号").toString().isEmpty())
        data::noteMemberChanged(c, row.value("会员卡号").toString());
    t.commit();
    return n;
}

// When the card is not found, rows stays empty and writing it clears the list. saveEvent calls
// this with its own transaction already open, so the rebuild sees the reminder just saved.
void rebuildMemberReminders(db::Connection& c, const QString& card, const QDate& today) {
    db::Transaction t(c);
    std::vector<ReminderRow> rows;
    if (const auto m = data::readMember(c, card))
        rows = memberReminderRows(c, MemberFacts{m->card, m->birthday, m->expiresText, m->state}, today,
                                  readReminderLeads(c));
    writeMemberReminders(c, rows);
    t.commit();
}

Outcome<Done> deleteMemberReminder(db::Connection& c, const QString& card, const ReminderRow& row) {
    // The shared ending covers both membership and locker expiry. Those rows are derived from end
    // dates, not from a stored event that could be deleted.
    if (row.type.contains(QStringLiteral("到期提醒"))) return Outcome<Done>::refused(kCannotDelete);
    db::Transaction t(c);
    // The list row carries no reminder number, so card, time and content identify the event, and
    // identical reminders go together.
    db::Query::run(c, "delete from [事件提醒] where [会员卡号]=:hykh and [提醒时间]=:txsj and [提醒内容]=:txnr",
                   {{"hykh", card}, {"txsj", row.time}, {"txnr", row.content}});
    // No card condition is needed: the work table holds one member's list at a time and is emptied
    // at each rebuild.
    db::Query::run(c, "delete from [会员提醒] where [提醒类型]=:txlx and [提醒时间]=:txsj and [提醒内容]=:txnr",
                   {{"txlx", row.type}, {"txsj", row.time}, {"txnr", row.content}});
    data::logOperation(c, data::logcat::kDelete, card,
                       QStringLiteral("删除会员提醒：%1 %2 %3").arg(row.type, row.time, row.content));
    t.commit();
    return Outcome<Done>::ok(Done{});
}

// The enumerator is the index, so the names must stay in the order of QueryKind and grow along
// with it.
QString queryKindText(QueryKind k) {
    static const char* names[] = {"所有提醒", "生日提醒", "会员到期", "衣柜到期", "一次性", "每天", "每月", "每年"};
    return QString::fromUtf8(names[static_cast<int>(k)]);
}

namespace {
// Each kind is one select giving the columns of the page's list, in the
// list's order; "所有提醒" runs the four one after the other (union all keeps
// each part's order). The rows go straight to the grid: copying them through
// a work table first cost as much again as finding them.
const char* kTypeLabel = "case e.[提醒类型] when 0 then '一次性提醒' when 1 then '每天提醒' "
                         "when 2 then '每月提醒' when 3 then '每年提醒' else '' end";

// The four builders give the same six columns in the same order, which the union all relies on.
// "00-00" cannot match, since fillMonthDays inserts real dates only.
QString birthdays() {
    return "select m.[会员卡号] as [会员卡号],m.[会员姓名] as [会员姓名],m.[会员类型] as [会员类型],"
           "'生日提醒' as [提醒类型],m.[会员生日] as [提醒时间],'会员生日提醒' as [提醒内容] "
           "from [会员信息] m where m.[会员生日] in (select [月日] from [临时月日]) order by m.[会员卡号]";
}
// There is no lower bound, so overdue memberships are listed too. The parameter is called mupper,
// and the one for lockers lupper, so that the combined search can give each its own lead.
QString memberships() {
    return "select m.[会员卡号] as [会员卡号],m.[会员姓名] as [会员姓名],m.[会员类型] as [会员类型],"
           "'会员到期提醒' as [提醒类型],substr(m.[到期日期],1,10) as [提醒时间],'会员到期提醒' as [提醒内容] "
           "from [会员信息] m where m.[会员状态]='可用' and m.[到期日期] is not null and m.[到期日期]<>'' "
           "and m.[到期日期]<:mupper order by m.[会员卡号]";
}
// Only lockers that are rented and not on temporary hire are listed; substr cuts a stored time off
// the end date.
QString lockers() {
    return "select l.[会员卡号] as [会员卡号],l.[会员姓名] as [会员姓名],l.[会员类型] as [会员类型],"
           "'衣柜到期提醒' as [提醒类型],substr(l.[到期日期],1,10) as [提醒时间],'衣柜到期提醒' as [提醒内容] "
           "from [衣柜设置] l where l.[状态]='已租' and l.[临时出租]=0 and l.[到期日期] is not null "
           "and l.[到期日期]<>'' and l.[到期日期]<:lupper order by l.[编号]";
}
// The condition is pasted into the SQL as it stands, so callers pass fixed text and hand values
// over as parameters. Sorting uses the numeric type column, not the label shown.
QString events(const QString& where) {
    return "select e.[会员卡号] as [会员卡号],e.[会员姓名] as [会员姓名],e.[会员类型] as [会员类型]," +
           QString::fromUtf8(kTypeLabel) +
           " as [提醒类型],e.[提醒时间] as [提醒时间],e.[提醒内容] as [提醒内容] from [事件提醒] e where " + where +
           " order by e.[提醒类型],e.[编号]";
}
} // namespace

ReminderStatement reminderQuery(db::Connection& c, QueryKind kind, const QueryLimits& l, const QDate& today) {
    switch (kind) {
    case QueryKind::All: {
        const ReminderLeads leads = readReminderLeads(c);
        detail::fillMonthDays(c, today, leads.birthday);
        // Each part is wrapped in a subselect because an order by may not stand directly before a
        // union all. The typed limits are ignored here in favour of the saved lead days.
        return {"select * from (" + birthdays() + ") b union all select * from (" + memberships() +
                    ") m union all select * from (" + lockers() + ") l union all select * from (" +
                    events("1=1") + ") e",
                {{"mupper", detail::upperBound(today, leads.member)},
                 {"lupper", detail::upperBound(today, leads.locker)}}};
    }
    case QueryKind::Birthday: detail::fillMonthDays(c, today, l.birthdayDays); return {birthdays(), {}};
    case QueryKind::Member: return {memberships(), {{"mupper", detail::upperBound(today, l.memberDays)}}};
    case QueryKind::Locker: return {lockers(), {{"lupper", detail::upperBound(today, l.lockerDays)}}};
    case QueryKind::Once:
        // An invalid or reversed range falls through to "1=0", which still yields the list's
        // columns but no rows. An end of 2024-05-31 becomes the bound "2024-06-01", so the whole
        // last day is included.
        if (l.from.isValid() && l.to.isValid() && l.from <= l.to)
            return {events("e.[提醒类型]=0 and e.[提醒时间]>=:a and e.[提醒时间]<:b"),
                    {{"a", Clock::dateText(l.from)}, {"b", detail::upperBound(l.to, 0)}}};
        return {events("1=0"), {}};
    case QueryKind::Daily:
        return {events("e.[提醒类型]=1 and e.[提醒时间]>=:a and e.[提醒时间]<=:b"),
                {{"a", l.timeFrom.trimmed()}, {"b", l.timeTo.trimmed()}}};
    // The limits must have two digits, because text order would put "5" after "10".
    case QueryKind::Monthly:
        return {events("e.[提醒类型]=2 and substr(e.[提醒时间],1,2)>=:a and substr(e.[提醒时间],1,2)<=:b"),
                {{"a", l.dayFrom.trimmed()}, {"b", l.dayTo.trimmed()}}};
    // A range does not wrap round the new year: "12-20" to "01-05" finds nothing.
    case QueryKind::Yearly:
        return {events("e.[提醒类型]=3 and substr(e.[提醒时间],1,5)>=:a and substr(e.[提醒时间],1,5)<=:b"),
                {{"a", l.monthDayFrom.trimmed()}, {"b", l.monthDayTo.trimmed()}}};
    }
    return {events("1=0"), {}};
}

// For the kinds that include birthdays, list has to read through the same connection as c, because
// a TEMP table is visible only to the connection that created it.
int runReminderQuery(db::Connection& c, db::Dataset& list, QueryKind kind, const QueryLimits& limits,
                     const QDate& today) {
    const ReminderStatement st = reminderQuery(c, kind, limits, today);
    list.setSql(st.sql);
    for (auto it = st.params.cbegin(); it != st.params.cend(); ++it) list.setParam(it.key(), it.value());
    list.open();
    return list.recordCount();
}

} // namespace velmo::reminders
