#pragma once
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "reminders/eventreminders.h"

#include <QDate>
#include <QString>
#include <array>

// The day's reminder list: birthdays within 生日提醒 days, usable memberships
// within 会员提醒 days of their end (overdue ones too), long-term lockers
// within 衣柜提醒 days, and the club's reminders due today. Gathered at every
// login when 每日提醒 is set, so each kind is one statement over the whole
// tables (joins for the mobile numbers, never a look-up per row), read
// straight into its tab: copying the rows through a work table first cost as
// much again as finding them.
namespace velmo::reminders {

namespace daily_text {
inline const QString kBirthday = QStringLiteral("会员生日提醒");
inline const QString kMembership = QStringLiteral("会员到期提醒");
inline const QString kLocker = QStringLiteral("衣柜到期提醒");
inline const QString kEvent = QStringLiteral("事件提醒");
} // namespace daily_text

// The window's tabs, left to right.
enum class DailyKind { Membership, Locker, Birthday, Event };

// One kind's rows, with the columns 会员卡号, 会员姓名, 提醒类型, 提醒时间,
// 移动电话 (empty when the member has none) and 提醒内容. Birthdays read the
// TEMP table [临时月日] (detail::fillMonthDays).
ReminderStatement dailyStatement(DailyKind kind, const QDate& today, const ReminderLeads& leads);

// Opens the four tabs (in DailyKind order) on the day's lists; returns the
// rows listed.
int gatherDailyReminders(db::Connection& c, const std::array<db::Dataset*, 4>& tabs, const QDate& today);

// Stores the window's check box into 其它设置.每日提醒 (the row is inserted
// when missing).
void storeDailySwitch(db::Connection& c, bool on);

} // namespace velmo::reminders
