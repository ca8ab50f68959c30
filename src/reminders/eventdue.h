#pragma once
#include "platform/db/connection.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace velmo::reminders {

// 事件提醒.提醒类型 and the form its 提醒时间 takes.
enum EventType {
    Once = 0,     // "yyyy-MM-dd hh:mm:ss"
    Daily = 1,    // "hh:mm:ss"
    Monthly = 2,  // "dd hh:mm:ss"
    Yearly = 3,   // "MM-dd hh:mm:ss"
};

// "一次性提醒", "每天提醒", "每月提醒", "每年提醒"; empty for an unknown type.
QString eventTypeLabel(int type);

// Whether a stored reminder falls due today. Once: its time is on today (a
// stored date without time counts too); daily: always; monthly: its first two
// characters are today's day of the month; yearly: its "MM-dd" is today (a
// 02-29 reminder only in leap years, see monthDayInYear). The time of day of
// the recurring kinds plays no part. Malformed texts and unknown types are
// never due.
bool eventDueToday(int type, const QString& when, const QDate& today);

// An end date (membership, locker rental) from `leadDays` before it onwards,
// overdue included.
inline bool expiryDue(const QDate& end, const QDate& today, int leadDays) {
    return end.isValid() && today.daysTo(end) <= leadDays;
}

// Lead days of 其它设置, read afresh each time (0 when the row is missing).
struct ReminderLeads {
    int member = 0;    // 会员提醒
    int locker = 0;    // 衣柜提醒
    int birthday = 0;  // 生日提醒
};
ReminderLeads readReminderLeads(db::Connection& c);

// One row of the member-reminder work table 会员提醒.
struct ReminderRow {
    QString type;     // 提醒类型
    QString time;     // 提醒时间
    QString content;  // 提醒内容
    bool operator==(const ReminderRow&) const = default;
};

// What the member-reminder rules need of a 会员信息 row.
struct MemberFacts {
    QString card;
    QString birthday;  // 会员生日
    QString expiry;    // 到期日期 as stored, empty = none
    QString state;     // 会员状态
};

// The member's reminders in the order of the member tab: birthday, membership,
// locker (first rented, non-temporary locker), then each event due today in
// order of its type. Reads the locker and the events from the database.
std::vector<ReminderRow> memberReminderRows(db::Connection& c, const MemberFacts& m,
                                            const QDate& today, const ReminderLeads& leads);

// Empties 会员提醒 and writes `rows`; runs inside the caller's transaction.
void writeMemberReminders(db::Connection& c, const std::vector<ReminderRow>& rows);

// The statements the two above run, in their order, for a caller sending them
// ahead (Connection::sendAhead).
std::vector<db::Ahead> memberReminderReads(const QString& card);
std::vector<db::Ahead> memberReminderWrites(const std::vector<ReminderRow>& rows);

} // namespace velmo::reminders
