#include "staff/performance.h"

#include "platform/db/connection.h"
#include "platform/db/partread.h"
#include "platform/db/query.h"

#include <QtNumeric>
#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace velmo::staff {

namespace {
// Check-ins per coach: grouping a year of check-ins sorts every one of them.
// Instead the coaches are walked one by one over the coach-and-time index
// (each next name is one seek), and each coach's check-ins of the period are
// summed over its own stretch of that index. A coach with check-ins of the
// period is listed, as the grouped statement would list it, in name order.
const QString kCoachClassRanking = QStringLiteral(
    "with recursive k([教练姓名]) as (select min([教练姓名]) from [会员登记] union all "
    "select (select min(v.[教练姓名]) from [会员登记] v where v.[教练姓名]>k.[教练姓名]) from k "
    "where k.[教练姓名] is not null) "
    "select [教练姓名],[次数合计] from (select null as [教练姓名],(select sum(coalesce(v.[上课次数],0)) "
    "from [会员登记] v where v.[教练姓名] is null and v.[登记时间]>=:rq1 and v.[登记时间]<:rq2) as [次数合计] "
    "union all select k.[教练姓名],(select sum(coalesce(v.[上课次数],0)) from [会员登记] v "
    "where v.[教练姓名]=k.[教练姓名] and v.[登记时间]>=:rq1 and v.[登记时间]<:rq2) from k "
    "where k.[教练姓名] is not null) r where [次数合计] is not null order by [教练姓名]");
// The same ranking in parts, for a long period on the file: the check-ins
// without a coach, then stretches of coaches by name (%1: from :a, %2: before
// :b; the first from the start, the last to the end), each walked and summed
// as above.
const QString kCoachClassNoCoach = QStringLiteral(
    "select [教练姓名],[次数合计] from (select null as [教练姓名],(select sum(coalesce(v.[上课次数],0)) "
    "from [会员登记] v where v.[教练姓名] is null and v.[登记时间]>=:rq1 and v.[登记时间]<:rq2) as [次数合计]) r "
    "where [次数合计] is not null");
const QString kCoachClassStretch = QStringLiteral(
    "with recursive k([教练姓名]) as (select min([教练姓名]) from [会员登记]%1 union all "
    "select (select min(v.[教练姓名]) from [会员登记] v where v.[教练姓名]>k.[教练姓名]) from k "
    "where k.[教练姓名] is not null%2) "
    "select [教练姓名],[次数合计] from (select k.[教练姓名],(select sum(coalesce(v.[上课次数],0)) "
    "from [会员登记] v where v.[教练姓名]=k.[教练姓名] and v.[登记时间]>=:rq1 and v.[登记时间]<:rq2) as [次数合计] "
    "from k where k.[教练姓名] is not null%2) r where [次数合计] is not null order by [教练姓名]");

bool longOnFile(PerformanceTab t, db::Connection& c, const DayRange& range) {
    return t == PerformanceTab::CoachClasses && !c.isServer() && range.isValid() &&
           range.first().daysTo(range.last()) >= 92 && db::partCount() > 1;
}
} // namespace

const PerformanceSql& performanceSql(PerformanceTab t) {
    static const PerformanceSql all[] = {
        {QStringLiteral("select [加入时间] as [加入日期],[会员卡号],[会员姓名],[移动电话] as [联系电话],[会籍顾问],"
                        "[会员类型] as [会员等级],[售价] as [交费金额] from [会员信息] where [加入时间]>=:rq1 and "
                        "[加入时间]<:rq2 and [会籍顾问]<>'' order by [加入时间] DESC"),
         QStringLiteral("select [会籍顾问],count([会籍顾问]) as [人数合计],sum([售价]) as [金额合计] from [会员信息] "
                        "where [加入时间]>=:rq1 and [加入时间]<:rq2 and [会籍顾问]<>'' group by [会籍顾问] "
                        "order by sum([售价]) DESC,[会籍顾问]"),
         {}},
        {QStringLiteral("select [购买日期] as [销售日期],[教练姓名],[项目名称],[会员姓名] as [购买会员],"
                        "[单价] as [购买单价],[数量] as [购买次数],[总金额],[操作员],[备注] from [购买私教] "
                        "where [购买日期]>=:rq1 and [购买日期]<:rq2 order by [购买日期] DESC"),
         QStringLiteral("select [教练姓名],sum([数量]) as [次数合计],sum([总金额]) as [金额合计] from [购买私教] "
                        "where [购买日期]>=:rq1 and [购买日期]<:rq2 group by [教练姓名] order by [教练姓名]"),
         {}},
        {QStringLiteral("select [消费日期] as [上课日期],[教练] as [教练姓名],[项目名称],[会员姓名] as [上课会员],"
                        "[消费数量] as [上课次数],[操作员],[备注] from [私教消费] where [消费日期]>=:rq1 and "
                        "[消费日期]<:rq2 order by [消费日期] DESC"),
         QStringLiteral("select [教练] as [教练姓名],[项目名称],sum([消费数量]) as [次数合计] from [私教消费] "
                        "where [消费日期]>=:rq1 and [消费日期]<:rq2 group by [教练],[项目名称] order by [教练],[项目名称]"),
         QStringLiteral("select [教练] as [教练姓名],sum([消费数量]) as [次数合计] from [私教消费] "
                        "where [消费日期]>=:rq1 and [消费日期]<:rq2 group by [教练] order by [教练]")},
        {QStringLiteral("select [登记时间] as [上课日期],[教练姓名],[会员姓名] as [上课会员],[上课次数],[操作员] "
                        "from [会员登记] where [登记时间]>=:rq1 and [登记时间]<:rq2 order by [登记时间] DESC"),
         kCoachClassRanking,
         {}},
        {QStringLiteral("select [消费日期] as [服务日期],[商品名称] as [服务名称],[服务员工],[会员姓名],"
                        "([单价]*[折扣率]) as [单价],[数量],[总金额],[操作员],[备注] from [会员消费] "
                        "where [消费日期]>=:rq1 and [消费日期]<:rq2 and [服务员工]<>'' order by [消费日期] DESC"),
         QStringLiteral("select [服务员工] as [员工姓名],sum([数量]) as [服务数量],sum([总金额]) as [金额合计] "
                        "from [会员消费] where [消费日期]>=:rq1 and [消费日期]<:rq2 and [服务员工]<>'' "
                        "group by [服务员工] order by [服务员工]"),
         {}},
    };
    return all[int(t)];
}

std::vector<db::Part> detailParts(PerformanceTab t, db::Connection& c, const DayRange& range) {
    if (!longOnFile(t, c, range)) return {};
    return db::partsByDays(performanceSql(t).detail, range, db::partCount(), true);
}

std::vector<db::Part> rankingParts(PerformanceTab t, db::Connection& c, const DayRange& range) {
    if (!longOnFile(t, c, range)) return {};
    // Every coach ever named, one seek each over the coach-and-time index.
    QStringList coaches;
    db::Query walk(c, QStringLiteral("with recursive k(n) as (select min([教练姓名]) from [会员登记] union all "
                                     "select (select min(v.[教练姓名]) from [会员登记] v where v.[教练姓名]>k.n) "
                                     "from k where k.n is not null) select n from k where n is not null"));
    while (walk.next()) coaches << walk.text("n");
    const int stretches = std::min<int>(db::partCount() - 1, int(coaches.size()));
    if (stretches < 1) return {};
    const QVariantMap period{{QStringLiteral("rq1"), range.lowerBound()}, {QStringLiteral("rq2"), range.upperBound()}};
    std::vector<db::Part> out{{kCoachClassNoCoach, period}};
    for (int i = 0; i < stretches; ++i) {
        QVariantMap p = period;
        QString from, before;
        if (i > 0) {
            from = QStringLiteral(" where [教练姓名]>=:a");
            p.insert(QStringLiteral("a"), coaches[int(qsizetype(coaches.size()) * i / stretches)]);
        }
        if (i + 1 < stretches) {
            before = QStringLiteral(" and k.[教练姓名]<:b");
            p.insert(QStringLiteral("b"), coaches[int(qsizetype(coaches.size()) * (i + 1) / stretches)]);
        }
        out.push_back({kCoachClassStretch.arg(from, before), p});
    }
    return out;
}

// The coaches' ranking sums coalesce([上课次数],0) per coach. The engine sums
// whole numbers as whole numbers, so the tally is exact while every count is a
// whole number (or null) and every name text or null; a count of another kind
// would make the engine's sum real, and then the statement is read instead.
// Counts are never below zero in practice: with one, whether the sum runs past
// the engine's range would depend on the order of the rows, so that too is
// left to the statement (which then fails as it always did).
void RankingTally::add(int part, const QStringList& fields, const db::RowStore& rows) {
    Sums& s = parts_.at(size_t(part));
    s.added = true;
    const int name = int(fields.indexOf(QStringLiteral("教练姓名")));
    const int count = int(fields.indexOf(QStringLiteral("上课次数")));
    if (name < 0 || count < 0) {
        s.exact = false;
        return;
    }
    using Type = db::RowStore::Type;
    std::unordered_map<std::string_view, qint64> sums;   // the names' bytes live as long as `rows`
    for (int r = 0; r < rows.rows(); ++r) {
        qint64 n = 0;
        if (rows.type(r, count) == Type::Integer) n = rows.value(r, count).toLongLong();
        else if (rows.type(r, count) != Type::Null) s.exact = false;
        qint64* into = nullptr;
        if (rows.type(r, name) == Type::Null) {
            s.none = true;
            into = &s.noCoach;
        } else if (rows.type(r, name) == Type::Text) {
            const QByteArrayView b = rows.utf8(r, name);
            into = &sums[std::string_view(b.data(), size_t(b.size()))];
        } else {
            s.exact = false;
        }
        if (!s.exact || n < 0 || qAddOverflow(*into, n, into)) {
            s.exact = false;
            return;
        }
    }
    for (const auto& [coach, n] : sums) s.byCoach.emplace(std::string(coach), n);
}

bool RankingTally::ranking(QStringList& fields, db::RowStore& rows) const {
    bool none = false;
    qint64 noCoach = 0;
    std::map<std::string, qint64> all;
    for (const Sums& s : parts_) {
        if (!s.added || !s.exact || qAddOverflow(noCoach, s.noCoach, &noCoach)) return false;
        none = none || s.none;
        for (const auto& [coach, n] : s.byCoach)
            if (qint64& t = all[coach]; qAddOverflow(t, n, &t)) return false;
    }
    fields = {QStringLiteral("教练姓名"), QStringLiteral("次数合计")};
    rows = db::RowStore(2);
    if (none) {
        rows.beginRow();
        rows.appendNull();
        rows.appendInteger(noCoach);
    }
    for (const auto& [coach, n] : all) {
        rows.beginRow();
        rows.appendUtf8(coach.data(), qsizetype(coach.size()));
        rows.appendInteger(n);
    }
    return true;
}

std::unique_ptr<RankingTally> rankingTally(PerformanceTab t, size_t parts) {
    if (t != PerformanceTab::CoachClasses) return nullptr;
    return std::make_unique<RankingTally>(parts);
}

QStringList coachingItemNames(db::Connection& c) {
    QStringList out;
    db::Query q(c, QStringLiteral("select [项目名称] from [私教项目] order by [项目编号]"));
    while (q.next()) out << q.text("项目名称");
    return out;
}

} // namespace velmo::staff
