#include "reports/visits.h"

#include "platform/db/connection.h"
#include "platform/db/partread.h"
#include "platform/db/query.h"

#include <algorithm>
#include <optional>

namespace velmo::reports {

QString stayAwayBound(const QDate& today, int days) {
    return DayRange::day(today.addDays(-qint64(days))).upperBound();
}

const QString& visitSummarySql(const DayRange& range) {
    return range.isValid() && range.first().daysTo(range.last()) >= 92 ? sql::kVisitSummaryLong : sql::kVisitSummary;
}

std::vector<db::Part> visitSummaryParts(db::Connection& c, const DayRange& range, int n) {
    std::vector<db::Part> out;
    if (c.isServer() || n < 2 || &visitSummarySql(range) != &sql::kVisitSummaryLong) return out;
    // Cut at members' cards spread evenly through card order.
    QStringList cuts;
    db::Query count(c, QStringLiteral("select count(*) as n from [会员信息] where [会员卡号] is not null"));
    const qint64 members = count.next() ? count.integer("n") : 0;
    db::Query at(c, QStringLiteral("select [会员卡号] from [会员信息] where [会员卡号] is not null "
                                   "order by [会员卡号] limit 1 offset :o"));
    for (int k = 1; k < n && members > 0; ++k) {
        at.reset();
        at.bind("o", members * k / n);
        if (!at.next()) continue;
        const QString card = at.text("会员卡号");
        if (!card.isEmpty() && (cuts.isEmpty() || cuts.back() != card)) cuts << card;
    }
    if (cuts.isEmpty()) return out;
    QVariantMap period{{QStringLiteral("rq1"), range.lowerBound()}, {QStringLiteral("rq2"), range.upperBound()}};
    out.push_back({sql::kVisitSummaryCards.arg(QStringLiteral("[会员卡号] is null")), period});
    for (int k = 0; k <= cuts.size(); ++k) {
        QVariantMap p = period;
        QStringList cond;
        if (k > 0) {
            cond << QStringLiteral("[会员卡号]>=:c1");
            p.insert(QStringLiteral("c1"), cuts[k - 1]);
        }
        if (k < cuts.size()) {
            cond << QStringLiteral("[会员卡号]<:c2");
            p.insert(QStringLiteral("c2"), cuts[k]);
        }
        out.push_back({sql::kVisitSummaryCards.arg(cond.join(QStringLiteral(" and "))), p});
    }
    return out;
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

// Bars gathered key by key, each placed by its first check-in (time, then
// entry order), as the keys would be met reading the period's check-ins.
class FirstMet {
public:
    void add(const QString& key, qint64 n, const QString& at, qint64 id) {
        auto it = std::find_if(bars_.begin(), bars_.end(), [&](const Bar& b) { return b.bar.key == key; });
        if (it == bars_.end()) {
            bars_.push_back({{key, n}, at, id});
            return;
        }
        it->bar.count += n;
        if (std::make_pair(at, id) < std::make_pair(it->firstAt, it->firstId)) {
            it->firstAt = at;
            it->firstId = id;
        }
    }
    std::vector<TrafficBar> bars() {
        std::stable_sort(bars_.begin(), bars_.end(), [](const Bar& a, const Bar& b) {
            return std::make_pair(a.firstAt, a.firstId) < std::make_pair(b.firstAt, b.firstId);
        });
        std::vector<TrafficBar> out;
        for (const Bar& b : bars_) out.push_back(b.bar);
        return out;
    }

private:
    struct Bar {
        TrafficBar bar;
        QString firstAt;
        qint64 firstId = 0;
    };
    std::vector<Bar> bars_;
};

// By card type the types are walked over the type-and-time index (each next
// type is one seek), each counted over its own stretch of that index, and
// ordered by its first check-in (time, then entry order). A type left empty
// and one never set are one bar, "".
std::vector<TrafficBar> countedByType(db::Connection& c, const DayRange& range) {
    FirstMet bars;
    db::Query count(c, QStringLiteral("select count(*) as n from [会员登记] where [会员类型]=:t and "
                                      "[登记时间]>=:rq1 and [登记时间]<:rq2"));
    db::Query first(c, QStringLiteral("select [登记时间],[编号] from [会员登记] where [会员类型]=:t and "
                                      "[登记时间]>=:rq1 and [登记时间]<:rq2 order by [登记时间],[编号] limit 1"));
    db::Query countNull(c, QStringLiteral("select count(*) as n from [会员登记] where [会员类型] is null and "
                                          "[登记时间]>=:rq1 and [登记时间]<:rq2"));
    db::Query firstNull(c, QStringLiteral("select [登记时间],[编号] from [会员登记] where [会员类型] is null and "
                                          "[登记时间]>=:rq1 and [登记时间]<:rq2 order by [登记时间],[编号] limit 1"));
    auto add = [&](const QString& key, db::Query& n, db::Query& f) {
        range.bind(n);
        const qint64 k = n.next() ? n.integer("n") : 0;
        if (k == 0) return;
        range.bind(f);
        f.next();
        bars.add(key, k, f.text("登记时间"), f.integer("编号"));
    };
    add(QString(), countNull, firstNull);
    db::Query types(c, QStringLiteral(
                           "with recursive k(t) as (select min([会员类型]) from [会员登记] union all "
                           "select (select min(v.[会员类型]) from [会员登记] v where v.[会员类型]>k.t) from k "
                           "where k.t is not null) select t from k where t is not null"));
    while (types.next()) {
        const QString t = types.text("t");
        for (db::Query* q : {&count, &first}) {
            q->reset();
            q->bind("t", t);
        }
        add(t, count, first);
    }
    return bars.bars();
}

// By sex the counts are one statement: each member's check-ins of the
// period counted over the card-and-time index (one seek per member, no join
// of every check-in with its member), summed per sex (a sex without any
// is dropped here: a filter on the count in the statement runs it twice); the check-ins left over
// belong to cards no longer among the members, "保密". The bars are then
// placed by each key's first check-in (time, then entry order), found by
// reading the period's check-ins from its start: the keys of a period are
// few and almost always all met within its first rows.
std::vector<TrafficBar> countedBySex(db::Connection& c, const DayRange& range) {
    db::Query counts(c, QStringLiteral(
                            "select k,sum(n) as n from (select coalesce(i.[性别],'') as k,(select count(*) from "
                            "[会员登记] v where v.[会员卡号]=i.[会员卡号] and v.[登记时间]>=:rq1 and "
                            "v.[登记时间]<:rq2) as n from [会员信息] i) m group by k"));
    range.bind(counts);
    std::vector<TrafficBar> found;
    qint64 seen = 0;
    while (counts.next()) {
        if (counts.integer("n") == 0) continue;
        found.push_back({counts.text("k"), counts.integer("n")});
        seen += found.back().count;
    }
    db::Query all(c, QStringLiteral("select count(*) as n from [会员登记] where [登记时间]>=:rq1 and [登记时间]<:rq2"));
    range.bind(all);
    const qint64 total = all.next() ? all.integer("n") : 0;
    const QString gone = QStringLiteral("保密");
    if (total > seen) {
        // A member whose sex is the word itself shares the bar.
        auto it = std::find_if(found.begin(), found.end(), [&](const TrafficBar& b) { return b.key == gone; });
        if (it != found.end()) it->count += total - seen;
        else found.push_back({gone, total - seen});
    }

    using At = std::pair<QString, qint64>;   // time, then entry order
    std::vector<std::optional<At>> first(found.size());
    size_t missing = found.size();
    // The period's first check-ins; a key not met among them (a sex of a few
    // members who came late) is sought on its own.
    constexpr int kWalk = 4096;
    db::Query walk(c, QStringLiteral("select v.[登记时间],v.[编号],case when i.[会员卡号] is null then '保密' "
                                     "else coalesce(i.[性别],'') end as k from [会员登记] v left join [会员信息] i "
                                     "on i.[会员卡号]=v.[会员卡号] where v.[登记时间]>=:rq1 and v.[登记时间]<:rq2 "
                                     "order by v.[登记时间],v.[编号] limit %1")
                          .arg(kWalk));
    if (missing > 0) {
        range.bind(walk);
        while (missing > 0 && walk.next()) {
            const QString key = walk.text("k");
            for (size_t k = 0; k < found.size(); ++k)
                if (found[k].key == key && !first[k]) {
                    first[k] = At(walk.text("登记时间"), walk.integer("编号"));
                    --missing;
                }
        }
    }
    auto earliest = [&](const QString& sql, const QString& key, std::optional<At>& best) {
        db::Query q(c, sql);
        range.bind(q);
        if (!key.isNull()) q.bind("k", key);
        if (!q.next()) return;
        const At at(q.text("登记时间"), q.integer("编号"));
        if (!best || at < *best) best = at;
    };
    for (size_t k = 0; k < found.size() && missing > 0; ++k) {
        if (first[k]) continue;
        earliest(QStringLiteral("select v.[登记时间],v.[编号] from [会员信息] i join [会员登记] v on "
                                "v.[会员卡号]=i.[会员卡号] where coalesce(i.[性别],'')=:k and v.[登记时间]>=:rq1 and "
                                "v.[登记时间]<:rq2 order by v.[登记时间],v.[编号] limit 1"),
                 found[k].key, first[k]);
        if (found[k].key == gone)
            earliest(QStringLiteral("select v.[登记时间],v.[编号] from [会员登记] v where v.[登记时间]>=:rq1 and "
                                    "v.[登记时间]<:rq2 and not exists (select 1 from [会员信息] i where "
                                    "i.[会员卡号]=v.[会员卡号]) order by v.[登记时间],v.[编号] limit 1"),
                     QString(), first[k]);
    }
    std::vector<size_t> order(found.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return first[a].value_or(At()) < first[b].value_or(At()); });
    std::vector<TrafficBar> out;
    for (size_t k : order) out.push_back(found[k]);
    return out;
}
} // namespace

std::vector<TrafficBar> traffic(db::Connection& c, const DayRange& range, Traffic by) {
    std::vector<TrafficBar> out;
    if (!range.isValid()) return out;
    // A long period's days are counted in stretches of days at once on the
    // file; each stretch's bars follow the one before in day order.
    if (by == Traffic::ByDay && !c.isServer() && db::partCount() > 1 && range.first().daysTo(range.last()) >= 92) {
        const std::vector<DayRange> parts = db::splitDays(range, db::partCount(), false);
        std::vector<std::vector<TrafficBar>> bars(parts.size());
        std::vector<char> counted(parts.size(), 0);
        if (db::onReaders(c, int(parts.size()), [&](db::Connection& reader, int i) {
                counted[size_t(i)] = countedByPeriod(reader, parts[size_t(i)], by, bars[size_t(i)]);
            }) &&
            std::all_of(counted.begin(), counted.end(), [](char b) { return b != 0; })) {
            for (const auto& b : bars) out.insert(out.end(), b.begin(), b.end());
            return out;
        }
    }
    if ((by == Traffic::ByDay || by == Traffic::ByMonth) && countedByPeriod(c, range, by, out)) return out;
    if (by == Traffic::ByType) return countedByType(c, range);
    if (by == Traffic::BySex) return countedBySex(c, range);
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
