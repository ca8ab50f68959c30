/*
 * Decides which reminders one member has today and writes them to the work table 会员提醒.
 * memberReminderRows applies the birthday and membership rules to facts the caller passes in, then
 * reads the lockers and events itself; writeMemberReminders stores the result. Both share their
 * SQL constants with the functions that list the statements for sending ahead, so the two ways
 * cannot drift apart.
 */
#include "reminders/eventdue.h"

#include "data/settingrows.h"
#include "data/words.h"
#include "platform/clock.h"
#include "platform/db/query.h"
#include "reminders/birthday.h"

namespace velmo::reminders {

QString eventTypeLabel(int type) {
    switch (type) {
    case Once: return QStringLiteral("一次性提醒");
    case Daily: return QStringLiteral("每天提醒");
    case Monthly: return QStringLiteral("每月提醒");
    case Yearly: return QStringLiteral("每年提醒");
    default: return QString();
    }
}

bool eventDueToday(int type, const QString& when, const QDate& today) {
    switch (type) {
    case Once: {
        // Whole-day range: from today's date up to, not including, tomorrow's.
        const QString t = when.trimmed();
        // Text order equals date order here because the parts are zero-padded, largest first:
        // "2024-05-07 09:00:00" is not below "2024-05-07" and is below "2024-05-08".
        return t >= Clock::dateText(today) && t < Clock::dateText(today.addDays(1));
    }
    case Daily:
        return true;
    case Monthly: {
        bool ok = false;
        // Trimming lets an unpadded day through: "5 09:00:00" gives "5 ", which reads as 5.
        const int day = when.left(2).trimmed().toInt(&ok);
        return ok && day == today.day();
    }
    case Yearly: {
        const auto d = monthDayInYear(when.left(5), today.year());
        return d && *d == today;
    }
    default:
        return false;
    }
}

ReminderLeads readReminderLeads(db::Connection& c) {
    const data::OtherSettings s = data::readOtherSettings(c);
    return ReminderLeads{s.memberLead, s.lockerLead, s.birthdayLead};
}

namespace {
const char* const kLockerDueSql = "select [到期日期] from [衣柜设置] where [会员卡号]=:hykh and [状态]='已租' "
                                  "and [临时出租]=0 order by [编号]";
const char* const kEventsSql = "select [提醒类型],[提醒时间],[提醒内容] from [事件提醒] where [会员卡号]=:hykh "
                               "order by [提醒类型],[编号]";
const char* const kClearSql = "delete from [会员提醒]";
const char* const kInsertSql = "insert into [会员提醒] ([提醒类型],[提醒时间],[提醒内容]) values(:txlx,:txsj,:txnr)";
} // namespace

// Must keep the order and parameters of the reads in memberReminderRows: lockers first, then
// events.
std::vector<db::Ahead> memberReminderReads(const QString& card) {
    return {{QString::fromUtf8(kLockerDueSql), {{"hykh", card}}}, {QString::fromUtf8(kEventsSql), {{"hykh", card}}}};
}

std::vector<db::Ahead> memberReminderWrites(const std::vector<ReminderRow>& rows) {
    // The delete comes first, so an empty list of rows still clears the table.
    std::vector<db::Ahead> out{{QString::fromUtf8(kClearSql), {}}};
    for (const ReminderRow& r : rows)
        out.push_back({QString::fromUtf8(kInsertSql), {{"txlx", r.type}, {"txsj", r.time}, {"txnr", r.content}}});
    return out;
}

std::vector<ReminderRow> memberReminderRows(db::Connection& c, const MemberFacts& m,
                                            const QDate& today, const ReminderLeads& leads) {
    std::vector<ReminderRow> rows;
    if (birthdayDue(m.birthday, today, leads.birthday))
        rows.push_back({QStringLiteral("生日提醒"), m.birthday.trimmed(), QStringLiteral("会员生日提醒")});

    const QDate expiry = Clock::parseDate(m.expiry);
    // Only a usable membership is announced. An expiry that does not parse is an invalid date,
    // which expiryDue never counts as due. With 7 lead days, an end 7 days away is due and one 8
    // days away is not.
    if (m.state == data::words::kMemberUsable && expiryDue(expiry, today, leads.member))
        rows.push_back({QStringLiteral("会员到期提醒"), Clock::dateText(expiry), QStringLiteral("会员到期提醒")});

    {
        // The inner block ends this query before the events are read. A single next() takes the
        // locker with the lowest 编号.
        db::Query q(c, QString::fromUtf8(kLockerDueSql));
        q.bind("hykh", m.card);
        if (q.next()) {
            const QDate end = Clock::parseDate(q.text("到期日期"));
            if (expiryDue(end, today, leads.locker))
                rows.push_back({QStringLiteral("衣柜到期提醒"), Clock::dateText(end), QStringLiteral("衣柜到期提醒")});
        }
    }

    db::Query q(c, QString::fromUtf8(kEventsSql));
    q.bind("hykh", m.card);
    while (q.next()) {
        const int type = static_cast<int>(q.integer("提醒类型"));
        const QString when = q.text("提醒时间");
        // The stored time goes into the row unchanged, since deleteMemberReminder later finds the
        // event by that exact text.
        if (eventDueToday(type, when, today))
            rows.push_back({eventTypeLabel(type), when, q.text("提醒内容")});
    }
    return rows;
}

void writeMemberReminders(db::Connection& c, const std::vector<ReminderRow>& rows) {
    db::Query::run(c, QString::fromUtf8(kClearSql));
    // One insert statement serves all rows and is bound anew for each.
    db::Query ins(c, QString::fromUtf8(kInsertSql));
    for (const ReminderRow& r : rows) {
        ins.bind("txlx", r.type).bind("txsj", r.time).bind("txnr", r.content);
        ins.exec();
    }
}

} // namespace velmo::reminders
