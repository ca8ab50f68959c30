#pragma once
// The statements of the visit and consumption statistics. Periods are bound
// through DayRange (`>= :rq1` and `< :rq2`, the day after the last), so a
// check-in or sale on either end day counts exactly once, with or without a
// time of day.
#include "platform/dayrange.h"

#include <QDate>
#include <QString>
#include <vector>

namespace velmo::db { class Connection; }

namespace velmo::reports {

namespace sql {
inline const QString kVisitDetail = QStringLiteral(
    "select [会员卡号],[会员姓名],[会员类型],[登记时间] from [会员登记] "
    "where [登记时间]>=:rq1 and [登记时间]<:rq2 order by [登记时间] DESC");
inline const QString kVisitSummary = QStringLiteral(
    "select [会员卡号],[会员姓名],[会员类型],sum([上课次数]) as [登记次数] from [会员登记] "
    "where [登记时间]>=:rq1 and [登记时间]<:rq2 group by [会员卡号],[会员姓名],[会员类型] order by [会员卡号]");
// Members whose latest check-in is before :bound (one statement over the
// card-and-time index instead of one lookup per member). Members never seen
// are not listed.
inline const QString kStayAway = QStringLiteral(
    "select i.[会员卡号],i.[会员姓名],i.[会员类型],d.[最后一次来访],i.[固定电话],i.[移动电话],i.[加入时间] "
    "from [会员信息] i join (select [会员卡号],max([登记时间]) as [最后一次来访] from [会员登记] "
    "group by [会员卡号]) d on d.[会员卡号]=i.[会员卡号] "
    "where d.[最后一次来访]<:bound order by i.[会员卡号]");
inline const QString kConsumption = QStringLiteral(
    "select * from [会员消费] where [消费日期]>=:rq1 and [消费日期]<:rq2 order by [消费日期] DESC");
} // namespace sql

// The stay-away bound for "not seen for more than `days` days" on `today`:
// the day after today − days, so a last visit any time on that day is listed.
QString stayAwayBound(const QDate& today, int days);

enum class Traffic { ByDay, ByMonth, ByType, BySex };
// "按日分析", "按月分析", "按等级分析", "按性别分析".
QString trafficCaption(Traffic t);

struct TrafficBar {
    QString key;
    qint64 count = 0;
    bool operator==(const TrafficBar&) const = default;
};

// Check-ins of the period counted by key, one per check-in whatever its
// lesson count, in the order the keys are first met (oldest first). By sex,
// a card no longer among the members counts under "保密".
std::vector<TrafficBar> traffic(db::Connection& c, const DayRange& range, Traffic by);

} // namespace velmo::reports
