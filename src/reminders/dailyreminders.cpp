#include "reminders/dailyreminders.h"

#include "data/settingrows.h"
#include "platform/clock.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "reminders/eventdue.h"
#include "reminders/eventreminders.h"

namespace velmo::reminders {

namespace {
const char* kInsert = "insert into [每日提醒] ([会员卡号],[会员姓名],[提醒类型],[提醒时间],[移动电话],[提醒内容]) ";
} // namespace

int gatherDailyReminders(db::Connection& c, const QDate& today) {
    const ReminderLeads leads = readReminderLeads(c);
    const QString insert = QString::fromUtf8(kInsert);
    db::Transaction t(c);
    db::Query::run(c, "delete from [每日提醒]");
    int n = 0;
    detail::fillMonthDays(c, today, leads.birthday);
    n += db::Query::run(c, insert +
                               "select m.[会员卡号],m.[会员姓名],'会员生日提醒',m.[会员生日],coalesce(m.[移动电话],''),"
                               "'会员生日提醒' from [会员信息] m where m.[会员生日] in (select [月日] from [临时月日]) "
                               "order by m.[会员卡号]");
    n += db::Query::run(c, insert +
                               "select m.[会员卡号],m.[会员姓名],'会员到期提醒',substr(m.[到期日期],1,10),"
                               "coalesce(m.[移动电话],''),'会员到期提醒' from [会员信息] m where m.[会员状态]='可用' "
                               "and m.[到期日期] is not null and m.[到期日期]<>'' and m.[到期日期]<:upper "
                               "order by m.[会员卡号]",
                        {{"upper", detail::upperBound(today, leads.member)}});
    n += db::Query::run(c, insert +
                               "select l.[会员卡号],l.[会员姓名],'衣柜到期提醒',substr(l.[到期日期],1,10),"
                               "coalesce(m.[移动电话],''),'衣柜到期提醒' from [衣柜设置] l "
                               "left join [会员信息] m on m.[会员卡号]=l.[会员卡号] "
                               "where l.[状态]='已租' and l.[临时出租]=0 and l.[到期日期] is not null "
                               "and l.[到期日期]<>'' and l.[到期日期]<:upper order by l.[编号]",
                        {{"upper", detail::upperBound(today, leads.locker)}});
    // Due today: a one-time reminder on today's date, every daily one, a
    // monthly one on today's day ("05 …", or an older "5 …"), a yearly one on
    // today's month and day (so 02-29 only in leap years).
    const QString day2 = today.toString("dd");
    n += db::Query::run(c, insert +
                               "select e.[会员卡号],e.[会员姓名],'事件提醒',e.[提醒时间],coalesce(m.[移动电话],''),"
                               "e.[提醒内容] from [事件提醒] e left join [会员信息] m on m.[会员卡号]=e.[会员卡号] "
                               "where (e.[提醒类型]=0 and e.[提醒时间]>=:d1 and e.[提醒时间]<:d2) "
                               "or e.[提醒类型]=1 "
                               "or (e.[提醒类型]=2 and (e.[提醒时间] like :dd or e.[提醒时间] like :d)) "
                               "or (e.[提醒类型]=3 and e.[提醒时间] like :md) "
                               "order by e.[提醒类型],e.[编号]",
                        {{"d1", Clock::dateText(today)},
                         {"d2", detail::upperBound(today, 0)},
                         {"dd", day2 + '%'},
                         {"d", today.day() < 10 ? QString::number(today.day()) + " %" : day2 + '%'},
                         {"md", today.toString("MM-dd") + '%'}});
    t.commit();
    return n;
}

void storeDailySwitch(db::Connection& c, bool on) {
    data::saveSettingsRow(c, QStringLiteral("其它设置"), {{QStringLiteral("每日提醒"), on}});
}

} // namespace velmo::reminders
