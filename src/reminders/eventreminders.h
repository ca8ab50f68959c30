#pragma once
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/outcome.h"
#include "reminders/eventdue.h"

#include <QDate>
#include <QString>

// The club's own reminders ([事件提醒]): saving one from the dialog, deleting
// one, the member tab's list, and the query page's search over every kind of
// reminder. The searches are single statements over the whole tables, never
// a look-up per member.
namespace velmo::reminders {

namespace event_text {
inline const QString kContentEmpty = QStringLiteral("提醒内容不能为空！");
inline const QString kTimeBad = QStringLiteral("提醒时间不是有效的时间（时:分:秒）！");
inline const QString kDateBad = QStringLiteral("提醒日期不是有效的日期！");
inline const QString kNoSuchDay = QStringLiteral("所选的月份没有这一天，请重新选择提醒日期！");
inline const QString kEventGone = QStringLiteral("该提醒已不存在！");
inline const QString kCannotDelete = QStringLiteral("该类型的提醒不能删除！");
inline const QString kNoMember = QStringLiteral("请首先选择会员！");
} // namespace event_text

// What the dialog "增加提醒" sends, boxes as shown.
struct EventInput {
    bool adding = true;
    qint64 id = 0;            // 编号 of the reminder edited
    QString card, name, memberType;
    int type = Once;          // 0 一次性, 1 每天, 2 每月, 3 每年
    QDate date;               // 一次性
    QString time;             // "hh:mm:ss" of the chosen type's box
    QString month, day;       // "01".."12", "01".."31"
    QString content;
};
enum class EventField { None, Content, Date, Time, Month, Day };

// The stored 提醒时间 of the input's type: "yyyy-MM-dd hh:mm:ss", "hh:mm:ss",
// "dd hh:mm:ss" or "MM-dd hh:mm:ss".
QString eventTimeText(const EventInput& in);

// Checks and writes the reminder (insert, or update by 编号). With
// `rebuildFor` set, the member tab's list [会员提醒] of that card is rebuilt in
// the same transaction. Refusals: empty content, a time that is no time, a
// month and day no year has (02-29 is kept: it falls due in leap years), an
// edited reminder deleted meanwhile.
Outcome<qint64, EventField> saveEvent(db::Connection& c, const EventInput& in, bool rebuildMemberList,
                                      const QDate& today);

// Deletes the reminder `id`; returns the rows removed.
int deleteEvent(db::Connection& c, qint64 id);

// Rebuilds [会员提醒] for the member `card` (empty when the member is gone).
void rebuildMemberReminders(db::Connection& c, const QString& card, const QDate& today);

// "删除提醒" on the member tab: refuses expiry rows; otherwise deletes every
// stored reminder of the member with that time and content, and the row of
// the tab's list, together.
Outcome<Done> deleteMemberReminder(db::Connection& c, const QString& card, const ReminderRow& row);

// The kinds of the query page, in the order of its list.
enum class QueryKind { All, Birthday, Member, Locker, Once, Daily, Monthly, Yearly };
QString queryKindText(QueryKind k);
struct QueryLimits {
    qint64 birthdayDays = 0, memberDays = 0, lockerDays = 0;
    QDate from, to;             // 一次性
    QString timeFrom, timeTo;   // 每天 "hh:mm:ss"
    QString dayFrom, dayTo;     // 每月 "01".."31"
    QString monthDayFrom, monthDayTo;   // 每年 "MM-dd"
};
// The reminders of `kind` within the limits (all inclusive; a range that
// starts after it ends finds nothing), as one statement whose columns are
// those of the page's list (会员卡号, 会员姓名, 会员类型, 提醒类型, 提醒时间,
// 提醒内容). "所有提醒" takes the lead days of 其它设置 and every stored
// reminder. Birthdays read the TEMP table [临时月日], filled here.
struct ReminderStatement {
    QString sql;
    QVariantMap params;
};
ReminderStatement reminderQuery(db::Connection& c, QueryKind kind, const QueryLimits& limits, const QDate& today);
// Opens `list` on that statement; returns the rows listed.
int runReminderQuery(db::Connection& c, db::Dataset& list, QueryKind kind, const QueryLimits& limits,
                     const QDate& today);

// --- building blocks shared with the daily list ---
namespace detail {
// Fills the TEMP table [临时月日] with the "MM-dd" of every day from today to
// `lead` days later within this calendar year (a day the year lacks never
// appears), so birthdays join against real dates only.
void fillMonthDays(db::Connection& c, const QDate& today, qint64 lead);
// The bound after the last day of `lead` days from today: "yyyy-MM-dd" of
// the day after, or past every date when that passes 9999-12-31.
QString upperBound(const QDate& today, qint64 lead);
} // namespace detail

// The lists the windows open, in one place with the rules above.
namespace sql {
// Every event reminder.
inline const QString kEventReminders = QStringLiteral(
    "select * from [事件提醒]");
} // namespace sql

} // namespace velmo::reminders
