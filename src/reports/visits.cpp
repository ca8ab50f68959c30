#include "reports/visits.h"

#include "platform/db/query.h"

#include <algorithm>

namespace velmo::reports {

QString stayAwayBound(const QDate& today, int days) {
    return DayRange::day(today.addDays(-qint64(days))).upperBound();
}

const QString& visitSummarySql(const DayRange& range) {
    return range.isValid() && range.first().daysTo(range.last()) >= 92 ? sql::kVisitSummaryLong : sql::kVisitSummary;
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

namespace {
// By day and by month the keys come in time order: each day (or the part of
// a month inside the period) is one count over the time index, a fraction of
// the cost of grouping the period's check-ins by a computed key. Only the
// days between the period's first and last check-in are counted, so a period
// typed over centuries costs what its data costs. False when a stored time
// does not start with a date (the grouped statement then decides).
bool countedByPeriod(db::Connection& c, const DayRange& range, Traffic by, std::vector<TrafficBar>& out) {
    db::Query span(c, QStringLiteral("select min([登记时间]) as a,max([登记时间]) as b from [会员登记] "
                                     "where [登记时间]>=:rq1 and [登记时间]<:rq2"));
    range.bind(span);
    if (!span.next() || span.isNull("a")) return true;
    const QDate from = QDate::fromString(span.text("a").left(10), QStringLiteral("yyyy-MM-dd"));
    const QDate to = QDate::fromString(span.text("b").left(10), QStringLiteral("yyyy-MM-dd"));
    if (!from.isValid() || !to.isValid()) return false;
    const QDate last = std::min(to, range.last());
    db::Query q(c, QStringLiteral("select count(*) as n from [会员登记] where [登记时间]>=:rq1 and [登记时间]<:rq2"));
    for (QDate d = std::max(from, range.first()); d <= last;) {
        QDate end = d;
        if (by == Traffic::ByMonth) end = std::min(QDate(d.year(), d.month(), d.daysInMonth()), last);
        q.reset();
        DayRange(d, end).bind(q);
        const qint64 n = q.next() ? q.integer("n") : 0;
        if (n > 0) {
            const QString key = by == Traffic::ByDay ? d.toString(QStringLiteral("yyyy-MM-dd"))
                                                     : d.toString(QStringLiteral("MM")) + QStringLiteral("月");
            // A month met again in a later year adds to its first bar.
            auto it = by == Traffic::ByMonth ? std::find_if(out.begin(), out.end(),
                                                            [&](const TrafficBar& b) { return b.key == key; })
                                             : out.end();
            if (it != out.end()) it->count += n;
            else out.push_back({key, n});
        }
        if (end >= QDate(9999, 12, 31)) break;
        d = end.addDays(1);
    }
    return true;
}
} // namespace

std::vector<TrafficBar> traffic(db::Connection& c, const DayRange& range, Traffic by) {
    std::vector<TrafficBar> out;
    if (!range.isValid()) return out;
    if ((by == Traffic::ByDay || by == Traffic::ByMonth) && countedByPeriod(c, range, by, out)) return out;
    out.clear();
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
