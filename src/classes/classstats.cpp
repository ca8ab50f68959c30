#include "classes/classstats.h"

namespace velmo::classes {

QString statsKeyColumn(StatsBy by) { return by == StatsBy::Item ? QStringLiteral("团课项目") : QStringLiteral("教练"); }

QString statsSql(StatsBy by) {
    const QString key = by == StatsBy::Item ? QStringLiteral("p.[项目名称]") : QStringLiteral("p.[教练姓名]");
    return QStringLiteral(
               "select %1 as [%2],count(*) as [课次],sum(p.[人数上限]) as [名额],"
               "sum(coalesce(b.[预约],0)) as [预约],sum(coalesce(b.[签到],0)) as [签到],"
               "sum(coalesce(b.[缺席],0)) as [缺席],"
               // The fill rate in whole percent, rounded half up. The sums are cast
               // to integers so that the server divides as whole numbers too (its
               // sum of a bigint column is a decimal).
               "case when sum(p.[人数上限])>0 then (cast(sum(coalesce(b.[预约],0)) as integer)*200"
               "+cast(sum(p.[人数上限]) as integer))/(2*cast(sum(p.[人数上限]) as integer)) else 0 end "
               "as [上座率] from [团课排期] p left join (select y.[排期编号],"
               "sum(case when y.[状态] in ('已预约','已签到','缺席') then 1 else 0 end) as [预约],"
               "sum(case when y.[状态]='已签到' then 1 else 0 end) as [签到],"
               "sum(case when y.[状态]='缺席' then 1 else 0 end) as [缺席] from [团课预约] y "
               "join [团课排期] q on q.[编号]=y.[排期编号] where q.[上课日期]>=:rq1 and q.[上课日期]<:rq2 "
               "group by y.[排期编号]) b on b.[排期编号]=p.[编号] "
               "where p.[状态]='正常' and p.[上课日期]>=:rq1 and p.[上课日期]<:rq2 group by %1 order by %1")
        .arg(key, statsKeyColumn(by));
}

} // namespace velmo::classes
