#include "reports/visits.h"

#include "platform/db/query.h"

namespace velmo::reports {

QString stayAwayBound(const QDate& today, int days) {
    return DayRange::day(today.addDays(-qint64(days))).upperBound();
}

QString trafficCaption(Traffic t) {
    switch (t) {
    case Traffic::ByDay: return QStringLiteral("按日分析");
    case Traffic::ByMonth: return QStringLiteral("按月分析");
    case Traffic::ByType: return QStringLiteral("按等级分析");
    case Traffic::BySex: return QStringLiteral("按性别分析");
    }
    return {};
}

std::vector<TrafficBar> traffic(db::Connection& c, const DayRange& range, Traffic by) {
    std::vector<TrafficBar> out;
    if (!range.isValid()) return out;
    QString key, from = QStringLiteral("[会员登记] d");
    switch (by) {
    case Traffic::ByDay: key = QStringLiteral("substr(d.[登记时间],1,10)"); break;
    case Traffic::ByMonth: key = QStringLiteral("substr(d.[登记时间],6,2) || '月'"); break;
    case Traffic::ByType: key = QStringLiteral("coalesce(d.[会员类型],'')"); break;
    case Traffic::BySex:
        key = QStringLiteral("case when i.[会员卡号] is null then '保密' else coalesce(i.[性别],'') end");
        from += QStringLiteral(" left join [会员信息] i on i.[会员卡号]=d.[会员卡号]");
        break;
    }
    // The first check-in of a key (time, then entry order) orders the bars.
    db::Query q(c, QStringLiteral("select %1 as k,count(*) as n,min(d.[登记时间]) as f,min(d.[编号]) as g from %2 "
                                  "where d.[登记时间]>=:rq1 and d.[登记时间]<:rq2 group by %1 order by f,g")
                       .arg(key, from));
    range.bind(q);
    while (q.next()) out.push_back({q.text("k"), q.integer("n")});
    return out;
}

} // namespace velmo::reports
