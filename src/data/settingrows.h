#pragma once
#include "data/schema.h"
#include "platform/db/connection.h"
#include "platform/money.h"

#include <QString>
#include <QVariantMap>

// The one-row settings tables of the store: [其它设置], [短信设置] and
// [用户信息]. Each is read afresh on every call (a missing row gives the
// defaults below) and saved with saveSettingsRow: "update, else insert".
namespace velmo::data {

// [其它设置]
struct OtherSettings {
    Money referralRate;          // 介绍积分: yuan of a new member's payment per referral point
    Money saleRate;              // 消费积分: yuan spent per point earned
    qint64 exchangePoints = 0;   // 使用积分: points per unit of the points-for-membership exchange
    qint64 exchangeDays = 0;     // 兑换会籍: days of membership per unit
    int lockerLead = 0;          // 衣柜提醒: days before a locker expires
    int memberLead = 0;          // 会员提醒: days before a membership expires
    int birthdayLead = 0;        // 生日提醒: days before a birthday
    bool dailyReminder = false;  // 每日提醒: the daily reminders open after login
    bool unattended = false;     // 无人值守: a swipe checks the member in
    int classCancelHours = 2;    // 取消截止: a class booking may be cancelled until this many hours before
    int classCheckInLead = 30;   // 签到提前: minutes before a class a swipe counts for it
    int classNoShowLimit = 0;    // 缺席限制: no-shows in 30 days that stop new bookings (0 = off)
    bool operator==(const OtherSettings&) const = default;
};
OtherSettings readOtherSettings(db::Connection& c);
// The read readOtherSettings runs, for a caller sending it ahead (Connection::sendAhead).
db::Ahead otherSettingsRead();
void saveOtherSettings(db::Connection& c, const OtherSettings& s);

// [短信设置]: which events send an SMS.
struct SmsSwitches {
    bool consumption = false;   // 消费短信 (sales and returns)
    bool topUp = false;         // 充值短信
    bool checkIn = false;       // 登记短信
    bool classes = false;       // 团课短信 (a class cancelled, a waiting member given a place)
    bool operator==(const SmsSwitches&) const = default;
};
SmsSwitches readSmsSwitches(db::Connection& c);
void saveSmsSwitches(db::Connection& c, const SmsSwitches& s);

// [用户信息]: the club's own details, printed on every slip.
struct ClubDetails {
    QString name;      // 用户名称
    QString phone;     // 联系电话
    QString email;     // 电子邮箱
    QString website;   // 公司网址
    QString address;   // 联系地址
    bool operator==(const ClubDetails&) const = default;
};
// Empty texts when the row is missing.
ClubDetails readClubDetails(db::Connection& c);
void saveClubDetails(db::Connection& c, const ClubDetails& d);

// Writes `columns` (stored names → values) into the one row of `table`: the
// row is updated, or inserted when it is missing, in one transaction (joining
// the caller's). Only the three tables above are accepted; an unknown table or
// column throws db::DbError before anything runs, as does a failed write.
void saveSettingsRow(db::Connection& c, const QString& table, const ColumnValues& columns);

} // namespace velmo::data
