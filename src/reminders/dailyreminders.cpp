#include "reminders/dailyreminders.h"

#include "data/settingrows.h"
#include "platform/clock.h"
#include "reminders/eventdue.h"

namespace velmo::reminders {

namespace {
// The mobile numbers are looked up with "[移动电话]>=''" beside the card: it
// keeps each look-up inside ix会员信息_电话 instead of reading the wide member
// row, and a member without a mobile still gets '' from the coalesce.
const char* kMobileJoin = " left join [会员信息] m on m.[会员卡号]=%1.[会员卡号] and m.[移动电话]>='' ";
} // namespace

ReminderStatement dailyStatement(DailyKind kind, const QDate& today, const ReminderLeads& leads) {
    switch (kind) {
    case DailyKind::Birthday:
        return {"select m.[会员卡号] as [会员卡号],m.[会员姓名] as [会员姓名],'会员生日提醒' as [提醒类型],"
                "m.[会员生日] as [提醒时间],coalesce(m.[移动电话],'') as [移动电话],'会员生日提醒' as [提醒内容] "
                "from [会员信息] m where m.[会员生日] in (select [月日] from [临时月日]) order by m.[会员卡号]",
                {}};
    case DailyKind::Membership:
        return {"select m.[会员卡号] as [会员卡号],m.[会员姓名] as [会员姓名],'会员到期提醒' as [提醒类型],"
                "substr(m.[到期日期],1,10) as [提醒时间],coalesce(m.[移动电话],'') as [移动电话],"
                "'会员到期提醒' as [提醒内容] from [会员信息] m where m.[会员状态]='可用' "
                "and m.[到期日期] is not null and m.[到期日期]<>'' and m.[到期日期]<:upper order by m.[会员卡号]",
                {{"upper", detail::upperBound(today, leads.member)}}};
    case DailyKind::Locker:
        return {"select l.[会员卡号] as [会员卡号],l.[会员姓名] as [会员姓名],'衣柜到期提醒' as [提醒类型],"
                "substr(l.[到期日期],1,10) as [提醒时间],coalesce(m.[移动电话],'') as [移动电话],"
                "'衣柜到期提醒' as [提醒内容] from [衣柜设置] l" +
                    QString::fromUtf8(kMobileJoin).arg('l') +
                    "where l.[状态]='已租' and l.[临时出租]=0 and l.[到期日期] is not null "
                    "and l.[到期日期]<>'' and l.[到期日期]<:upper order by l.[编号]",
                {{"upper", detail::upperBound(today, leads.locker)}}};
    case DailyKind::Event: {
        // Due today: a one-time reminder on today's date, every daily one, a
        // monthly one on today's day ("05 …", or an older "5 …"), a yearly one
        // on today's month and day (so 02-29 only in leap years).
        const QString day2 = today.toString("dd");
        return {"select e.[会员卡号] as [会员卡号],e.[会员姓名] as [会员姓名],'事件提醒' as [提醒类型],"
                "e.[提醒时间] as [提醒时间],coalesce(m.[移动电话],'') as [移动电话],e.[提醒内容] as [提醒内容] "
                "from [事件提醒] e" +
                    QString::fromUtf8(kMobileJoin).arg('e') +
                    "where (e.[提醒类型]=0 and e.[提醒时间]>=:d1 and e.[提醒时间]<:d2) "
                    "or e.[提醒类型]=1 "
                    "or (e.[提醒类型]=2 and (e.[提醒时间] like :dd or e.[提醒时间] like :d)) "
                    "or (e.[提醒类型]=3 and e.[提醒时间] like :md) "
                    "order by e.[提醒类型],e.[编号]",
                {{"d1", Clock::dateText(today)},
                 {"d2", detail::upperBound(today, 0)},
                 {"dd", day2 + '%'},
                 {"d", today.day() < 10 ? QString::number(today.day()) + " %" : day2 + '%'},
                 {"md", today.toString("MM-dd") + '%'}}};
    }
    }
    return {};
}

int gatherDailyReminders(db::Connection& c, const std::array<db::Dataset*, 4>& tabs, const QDate& today) {
    const ReminderLeads leads = readReminderLeads(c);
    detail::fillMonthDays(c, today, leads.birthday);
    int n = 0;
    for (int i = 0; i < 4; ++i) {
        const ReminderStatement st = dailyStatement(static_cast<DailyKind>(i), today, leads);
        db::Dataset& tab = *tabs[static_cast<size_t>(i)];
        tab.setSql(st.sql);
        for (auto it = st.params.cbegin(); it != st.params.cend(); ++it) tab.setParam(it.key(), it.value());
        tab.open();
        n += tab.recordCount();
    }
    return n;
}

void storeDailySwitch(db::Connection& c, bool on) {
    data::saveSettingsRow(c, QStringLiteral("其它设置"), {{QStringLiteral("每日提醒"), on}});
}

} // namespace velmo::reminders
