#pragma once
// The statements of the visit and consumption statistics. Periods are bound
// through DayRange (`>= :rq1` and `< :rq2`, the day after the last), so a
// check-in or sale on either end day counts exactly once, with or without a
// time of day.
#include "platform/dayrange.h"

#include <QDate>
#include <QString>
#include <vector>

namespace velmo::db { class Connection; struct Part; }

namespace velmo::reports {

namespace sql {
inline const QString kVisitDetail = QStringLiteral(
    "select [会员卡号],[会员姓名],[会员类型],[登记时间] from [会员登记] "
    "where [登记时间]>=:rq1 and [登记时间]<:rq2 order by [登记时间] DESC");
inline const QString kVisitSummary = QStringLiteral(
    "select [会员卡号],[会员姓名],[会员类型],sum([上课次数]) as [登记次数] from [会员登记] "
    "where [登记时间]>=:rq1 and [登记时间]<:rq2 group by [会员卡号],[会员姓名],[会员类型] "
    "order by [会员卡号],[会员姓名],[会员类型]");
// The same rows for a long period. Grouping a period's check-ins sorts all of
// them, which for months of check-ins costs several times more than reading
// every check-in ever made in group order from the per-member summary index;
// the period is then tested on each entry ("||''" keeps the engine from
// taking the time index instead). Ordered by the whole group, the rows come
// straight from the index with no sort, so the first of them are ready at once.
inline const QString kVisitSummaryLong = QStringLiteral(
    "select [会员卡号],[会员姓名],[会员类型],sum([上课次数]) as [登记次数] from [会员登记] "
    "where [登记时间]||''>=:rq1 and [登记时间]||''<:rq2 group by [会员卡号],[会员姓名],[会员类型] "
    "order by [会员卡号],[会员姓名],[会员类型]");
// kVisitSummaryLong over a stretch of cards (%1: the condition on
// [会员卡号]), for reading the summary in parts of whole cards.
inline const QString kVisitSummaryCards = QStringLiteral(
    "select [会员卡号],[会员姓名],[会员类型],sum([上课次数]) as [登记次数] from [会员登记] "
    "where %1 and [登记时间]||''>=:rq1 and [登记时间]||''<:rq2 group by [会员卡号],[会员姓名],[会员类型] "
    "order by [会员卡号],[会员姓名],[会员类型]");
// Members whose latest check-in is before :bound, in card order. The latest
// check-in is one seek per member at the end of its run in the card-and-time
// index (a grouped scan of every check-in ever made costs twice as much).
// Members never seen are not listed.
inline const QString kStayAway = QStringLiteral(
    "select i.[会员卡号],i.[会员姓名],i.[会员类型],(select max(v.[登记时间]) from [会员登记] v "
    "where v.[会员卡号]=i.[会员卡号]) as [最后一次来访],i.[固定电话],i.[移动电话],i.[加入时间] "
    "from [会员信息] i where (select max(v.[登记时间]) from [会员登记] v where v.[会员卡号]=i.[会员卡号])<:bound "
    "order by i.[会员卡号]");
inline const QString kConsumption = QStringLiteral(
    "select * from [会员消费] where [消费日期]>=:rq1 and [消费日期]<:rq2 order by [消费日期] DESC");
} // namespace sql

// The summary statement for `range`: kVisitSummaryLong beyond about a
// quarter (measured on a club of three years: a month's sort costs a third of
// the full ordered read, a year's four times as much).
const QString& visitSummarySql(const DayRange& range);

// The long summary of `range` as up to `n` parts of whole cards, in card
// order: check-ins without a card first, then stretches of card numbers cut
// at members' cards (a card no longer among the members falls in the stretch
// its number sorts into). Empty when the summary is read as one statement.
std::vector<db::Part> visitSummaryParts(db::Connection& c, const DayRange& range, int n);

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
// lesson count, in the order the keys are first met (the first check-in by
// time, then by entry order). By sex, a card no longer among the members
// counts under "保密".
std::vector<TrafficBar> traffic(db::Connection& c, const DayRange& range, Traffic by);

} // namespace velmo::reports
