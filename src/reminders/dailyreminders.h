#pragma once
#include "platform/db/connection.h"

#include <QDate>
#include <QString>

// The day's reminder list [每日提醒]: birthdays within 生日提醒 days, usable
// memberships within 会员提醒 days of their end (overdue ones too), long-term
// lockers within 衣柜提醒 days, and the club's reminders due today. Gathered
// at every login when 每日提醒 is set, so it is four statements over the whole
// tables (insert … select with joins for the mobile numbers) in one
// transaction, never a look-up per row.
namespace velmo::reminders {

namespace daily_text {
inline const QString kBirthday = QStringLiteral("会员生日提醒");
inline const QString kMembership = QStringLiteral("会员到期提醒");
inline const QString kLocker = QStringLiteral("衣柜到期提醒");
inline const QString kEvent = QStringLiteral("事件提醒");
} // namespace daily_text

// Empties and refills [每日提醒]; returns the rows written.
int gatherDailyReminders(db::Connection& c, const QDate& today);

// Stores the window's check box into 其它设置.每日提醒 (the row is inserted
// when missing).
void storeDailySwitch(db::Connection& c, bool on);

} // namespace velmo::reminders
