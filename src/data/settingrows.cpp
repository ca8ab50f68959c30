/*
 * Reads and saves the store's one-row settings tables. Each reader starts from a struct holding
 * its defaults and overwrites the fields only when a row is fetched. Each saver turns its struct
 * into a list of column names and values and hands it to saveSettingsRow, the single write path,
 * which checks the names, updates or inserts the row and logs the change in one transaction.
 */
#include "data/settingrows.h"

#include "data/auditlog.h"

#include "data/schema.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

namespace velmo::data {

namespace {
const QString kOther = QStringLiteral("其它设置");
const QString kSms = QStringLiteral("短信设置");
const QString kClub = QStringLiteral("用户信息");
} // namespace

void saveSettingsRow(db::Connection& c, const QString& table, const ColumnValues& columns) {
    // Table and column names are pasted into the SQL text, so both are checked against fixed lists
    // first; only the values travel as bound parameters.
    if (table != kOther && table != kSms && table != kClub)
        throw db::DbError(QStringLiteral("不是设置表：[%1]").arg(table));
    requireColumns(table, columns);
    // Without columns the statement would end after "set", so nothing is run or logged.
    if (columns.empty()) return;
    QStringList sets, names, values;
    QVariantMap params;
    int i = 0;
    // Two columns a and b give "[a]=:v0,[b]=:v1" for the update and "([a],[b]) values(:v0,:v1)"
    // for the insert, so one parameter map serves both statements.
    for (const auto& [name, value] : columns) {
        const QString p = QStringLiteral("v%1").arg(i++);
        sets << QStringLiteral("[%1]=:%2").arg(name, p);
        names << '[' + name + ']';
        values << ':' + p;
        params.insert(p, value);
    }
    db::Transaction t(c);
    // Taken before the write, since the log entry compares this state with a second snapshot read
    // afterwards.
    const QVariantMap before = rowSnapshot(c, table, QString(), QVariant());
    // One row holds the settings; a file that lost it gets it back.
    if (db::Query::run(c, "update [" + table + "] set " + sets.join(','), params) == 0)
        db::Query::run(c, "insert into [" + table + "] (" + names.join(',') + ") values(" + values.join(',') + ')',
                       params);
    // Logged before the commit, so the change and its log entry are committed together.
    logRowChange(c, logcat::kSettings, table, QStringLiteral("修改") + table, before,
                 rowSnapshot(c, table, QString(), QVariant()));
    t.commit();
}

namespace {
// Shared by the read sent ahead and by readOtherSettings, so the two always use the same text.
const char* const kOtherSettingsSql = "select * from [其它设置]";
} // namespace

db::Ahead otherSettingsRead() { return {QString::fromUtf8(kOtherSettingsSql), {}}; }

// The struct's nonzero defaults (2 hours, 30 minutes) survive only when no row is fetched; a
// stored 0 replaces them.
OtherSettings readOtherSettings(db::Connection& c) {
    OtherSettings s;
    db::Query q(c, QString::fromUtf8(kOtherSettingsSql));
    if (q.next()) {
        s.referralRate = q.money("介绍积分");
        s.saleRate = q.money("消费积分");
        s.exchangePoints = q.integer("使用积分");
        s.exchangeDays = q.integer("兑换会籍");
        s.lockerLead = static_cast<int>(q.integer("衣柜提醒"));
        s.memberLead = static_cast<int>(q.integer("会员提醒"));
        s.birthdayLead = static_cast<int>(q.integer("生日提醒"));
        s.dailyReminder = q.boolean("每日提醒");
        s.unattended = q.boolean("无人值守");
        s.classCancelHours = static_cast<int>(q.integer("取消截止"));
        s.classCheckInLead = static_cast<int>(q.integer("签到提前"));
        s.classNoShowLimit = static_cast<int>(q.integer("缺席限制"));
    }
    return s;
}

// Writes all twelve columns, so a caller changing one setting should start from readOtherSettings;
// fields left at their defaults would overwrite the stored values.
void saveOtherSettings(db::Connection& c, const OtherSettings& s) {
    saveSettingsRow(c, kOther,
                    {{"介绍积分", QVariant::fromValue(s.referralRate)},
                     {"消费积分", QVariant::fromValue(s.saleRate)},
                     {"使用积分", s.exchangePoints},
                     {"兑换会籍", s.exchangeDays},
                     {"衣柜提醒", s.lockerLead},
                     {"会员提醒", s.memberLead},
                     {"生日提醒", s.birthdayLead},
                     {"每日提醒", s.dailyReminder},
                     {"无人值守", s.unattended},
                     {"取消截止", s.classCancelHours},
                     {"签到提前", s.classCheckInLead},
                     {"缺席限制", s.classNoShowLimit}});
}

SmsSwitches readSmsSwitches(db::Connection& c) {
    SmsSwitches s;
    db::Query q(c, "select [消费短信],[充值短信],[登记短信],[团课短信] from [短信设置]");
    if (q.next()) {
        s.consumption = q.boolean("消费短信");
        s.topUp = q.boolean("充值短信");
        s.checkIn = q.boolean("登记短信");
        s.classes = q.boolean("团课短信");
    }
    return s;
}

void saveSmsSwitches(db::Connection& c, const SmsSwitches& s) {
    saveSettingsRow(c, kSms, {{"消费短信", s.consumption}, {"充值短信", s.topUp}, {"登记短信", s.checkIn},
                              {"团课短信", s.classes}});
}

ClubDetails readClubDetails(db::Connection& c) {
    ClubDetails d;
    db::Query q(c, "select * from [用户信息]");
    if (q.next()) {
        d.name = q.text("用户名称");
        d.phone = q.text("联系电话");
        d.email = q.text("电子邮箱");
        d.website = q.text("公司网址");
        d.address = q.text("联系地址");
    }
    return d;
}

void saveClubDetails(db::Connection& c, const ClubDetails& d) {
    saveSettingsRow(c, kClub,
                    {{"用户名称", d.name},
                     {"联系电话", d.phone},
                     {"电子邮箱", d.email},
                     {"公司网址", d.website},
                     {"联系地址", d.address}});
}

} // namespace velmo::data
