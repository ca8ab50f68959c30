#include "bench/stats.h"

#include "bench/clubgen.h"
#include "bench/measure.h"
#include "data/qelvoDM.h"
#include "platform/clock.h"
#include "platform/dayrange.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "reports/business.h"
#include "reports/visits.h"
#include "staff/performance.h"

#include <QElapsedTimer>
#include <cstdio>
#include <functional>
#include <map>
#include <sqlcipher/sqlite3.h>
#include <vector>

namespace velmo::bench {

namespace {

using Params = std::vector<std::pair<QByteArray, QByteArray>>;

// A cell as text, the same way for a bare column and a Dataset value, so the
// two reads can be compared row for row.
QByteArray cellOf(sqlite3_stmt* st, int c) {
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_INTEGER: return QByteArray::number(sqlite3_column_int64(st, c));
    case SQLITE_FLOAT: return QByteArray::number(sqlite3_column_double(st, c), 'g', 17);
    case SQLITE_NULL: return QByteArrayLiteral("\x01");
    default:
        return QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
    }
}
QByteArray cellOf(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QByteArrayLiteral("\x01");
    switch (v.typeId()) {
    case QMetaType::LongLong: return QByteArray::number(v.toLongLong());
    case QMetaType::Double: return QByteArray::number(v.toDouble(), 'g', 17);
    default: return v.toString().toUtf8();
    }
}

// Order-sensitive fingerprint of rows (FNV-1a over every cell).
struct Print {
    uint64_t h = 1469598103934665603ULL;
    int rows = 0;
    void add(const QByteArray& b) {
        for (char ch : b) h = (h ^ uint8_t(ch)) * 1099511628211ULL;
        h = (h ^ 0xff) * 1099511628211ULL;
    }
    bool operator==(const Print&) const = default;
};

// One statement prepared, bound by name, stepped to the end with every
// column fetched: what the engine costs for the read.
// With `keep` false the values are fetched and dropped (the floor's work);
// with it true they are also fingerprinted, for the untimed comparison.
int64_t sink = 0;
Print bare(sqlite3* db, const QString& sql, const Params& params, bool keep = true) {
    sqlite3_stmt* st = nullptr;
    const QByteArray s = sql.toUtf8();
    if (sqlite3_prepare_v2(db, s.constData(), s.size(), &st, nullptr) != SQLITE_OK)
        throw db::DbError(QString::fromUtf8(sqlite3_errmsg(db)));
    for (const auto& [n, v] : params)
        if (const int i = sqlite3_bind_parameter_index(st, n.constData()))
            sqlite3_bind_text(st, i, v.constData(), v.size(), SQLITE_TRANSIENT);
    Print p;
    const int cols = sqlite3_column_count(st);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (keep)
            for (int c = 0; c < cols; ++c) p.add(cellOf(st, c));
        else
            sink += touchRow(st, cols);
        ++p.rows;
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) throw db::DbError(QString::fromUtf8(sqlite3_errmsg(db)));
    return p;
}

// The rows of a small statement, every cell as text.
std::vector<QByteArrayList> bareRows(sqlite3* db, const QString& sql, const Params& params) {
    sqlite3_stmt* st = nullptr;
    const QByteArray s = sql.toUtf8();
    if (sqlite3_prepare_v2(db, s.constData(), s.size(), &st, nullptr) != SQLITE_OK)
        throw db::DbError(QString::fromUtf8(sqlite3_errmsg(db)));
    for (const auto& [n, v] : params)
        if (const int i = sqlite3_bind_parameter_index(st, n.constData()))
            sqlite3_bind_text(st, i, v.constData(), v.size(), SQLITE_TRANSIENT);
    std::vector<QByteArrayList> out;
    while (sqlite3_step(st) == SQLITE_ROW) {
        QByteArrayList r;
        for (int c = 0; c < sqlite3_column_count(st); ++c) r << cellOf(st, c);
        out.push_back(r);
    }
    sqlite3_finalize(st);
    return out;
}

Print printOf(const db::Dataset& d) {
    Print p;
    const int cols = int(d.fieldNames().size());
    for (int r = 0; r < d.recordCount(); ++r) {
        const auto row = d.row(r);
        for (int c = 0; c < cols; ++c) p.add(cellOf(row[c]));
        ++p.rows;
    }
    return p;
}

Params periodParams(const DayRange& r) {
    return {{":rq1", r.lowerBound().toUtf8()}, {":rq2", r.upperBound().toUtf8()}};
}

// Times `ours` and `floor` alternately (`runs` each, after an untimed pass of
// both) and prints the BENCH line; `check` compares what the two read.
void measure(const char* name, int runs, const std::function<void()>& ours, const std::function<void()>& floor,
             const std::function<void()>& check) {
    ours();
    floor();
    check();
    std::vector<double> a, b;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        auto runOurs = [&] { t.start(); ours(); a.push_back(msSince(t)); };
        auto runFloor = [&] { t.start(); floor(); b.push_back(msSince(t)); };
        if (i % 2) { runOurs(); runFloor(); } else { runFloor(); runOurs(); }
    }
    check();
    report(name, a, b);
}

void differs(const char* name, const char* what) {
    std::fprintf(stderr, "%s: %s differ from the bare statement's\n", name, what);
}

} // namespace

void benchStats(data::TqelvoDMForm& dm) {
    db::Connection& c = dm.mainADOC();
    sqlite3* h = c.handle();
    const DayRange year(QDate(2025, 12, 20), QDate(2026, 12, 19));
    const Params yp = periodParams(year);

    // Visit statistics: the summary list and the traffic chart by day (the
    // chart tab's first choice), as one 查询 of each tab opens them.
    {
        const QString summarySql = reports::visitSummarySql(year);
        db::Dataset summary(c, summarySql);
        std::vector<reports::TrafficBar> bars;
        Print bareSummary;
        std::vector<reports::TrafficBar> bareBars;
        const QString perDay =
            QStringLiteral("select count(*) from [会员登记] where [登记时间]>=:rq1 and [登记时间]<:rq2");
        const QString byDay = QStringLiteral(
            "select substr([登记时间],1,10) as k,count(*) as n from [会员登记] "
            "where [登记时间]>=:rq1 and [登记时间]<:rq2 group by substr([登记时间],1,10) order by k");
        measure("visitsyear", 7,
                [&] {
                    summary.close();
                    year.bind(summary);
                    summary.open();
                    bars = reports::traffic(c, year, reports::Traffic::ByDay);
                },
                [&] {
                    // The best bare reads found: the summary in index order, the bars
                    // as one count per day.
                    bare(h, summarySql, yp, false);
                    for (QDate d = year.first(); d <= year.last(); d = d.addDays(1))
                        bare(h, perDay, periodParams(DayRange::day(d)), false);
                },
                [&] {
                    bareSummary = bare(h, summarySql, yp);
                    if (!(printOf(summary) == bareSummary)) differs("visitsyear", "summary rows");
                    // And against the plain grouped summary, once.
                    static bool plainChecked = false;
                    if (!plainChecked && !(bare(h, reports::sql::kVisitSummary, yp) == bareSummary))
                        differs("visitsyear", "summary rows of the plain grouped statement");
                    plainChecked = true;
                    // The bars against the plain grouped statement, read once.
                    sqlite3_stmt* st = nullptr;
                    const QByteArray s = byDay.toUtf8();
                    sqlite3_prepare_v2(h, s.constData(), s.size(), &st, nullptr);
                    for (const auto& [n, v] : yp)
                        sqlite3_bind_text(st, sqlite3_bind_parameter_index(st, n.constData()), v.constData(),
                                          v.size(), SQLITE_TRANSIENT);
                    bareBars.clear();
                    while (sqlite3_step(st) == SQLITE_ROW)
                        bareBars.push_back({QString::fromUtf8(cellOf(st, 0)), sqlite3_column_int64(st, 1)});
                    sqlite3_finalize(st);
                    if (bars != bareBars) differs("visitsyear", "bars by day");
                });
        std::fprintf(stderr, "visitsyear: %d summary rows, %d bars\n", summary.recordCount(), int(bars.size()));
        // The other groupings of the chart, for the record.
        for (auto by : {reports::Traffic::ByMonth, reports::Traffic::ByType, reports::Traffic::BySex}) {
            QElapsedTimer t;
            t.start();
            const auto b = reports::traffic(c, year, by);
            std::fprintf(stderr, "visitsyear: chart %s %.0f ms, %d bars\n", qPrintable(reports::trafficCaption(by)),
                         msSince(t), int(b.size()));
        }
    }

    // Members not seen for more than 30 days, over every member.
    {
        db::Dataset list(c, reports::sql::kStayAway);
        const QString bound = reports::stayAwayBound(Clock::today(), 30);
        const Params bp = {{":bound", bound.toUtf8()}};
        Print b;
        measure("stayaway", 7,
                [&] {
                    list.close();
                    list.setParam("bound", bound);
                    list.open();
                },
                [&] { bare(h, reports::sql::kStayAway, bp, false); },
                [&] {
                    b = bare(h, reports::sql::kStayAway, bp);
                    if (!(printOf(list) == b)) differs("stayaway", "rows");
                });
        std::fprintf(stderr, "stayaway: %d members listed\n", list.recordCount());
    }

    // The members' sale lines of a year (the consumption statistics list).
    {
        db::Dataset list(c, reports::sql::kConsumption);
        Print b;
        measure("consumptionyear", 5,
                [&] {
                    list.close();
                    year.bind(list);
                    list.open();
                },
                [&] { bare(h, reports::sql::kConsumption, yp, false); },
                [&] {
                    b = bare(h, reports::sql::kConsumption, yp);
                    if (!(printOf(list) == b)) differs("consumptionyear", "rows");
                });
        std::fprintf(stderr, "consumptionyear: %d lines\n", list.recordCount());
    }

    // The business report's figures over a year, beside its four grouped
    // statements stepped bare.
    {
        const QStringList statements = {
            QStringLiteral("select substr(coalesce([充值说明],''),1,5) as k,sum([实际存入金额]) as paid,"
                           "sum([优惠金额]) as bonus from [会员充值] where [充值日期]>=:rq1 and [充值日期]<:rq2 "
                           "group by substr(coalesce([充值说明],''),1,5)"),
            QStringLiteral("select sum([储值卡]) as a,sum([现金]) as b,sum([信用卡]) as d,sum([微信]) as e,"
                           "sum([支付宝]) as g from [金额记录] where [日期]>=:rq1 and [日期]<:rq2"),
            QStringLiteral("select sum(case when [状态]='购买' then [数量] else 0 end) as bought,"
                           "sum(case when [状态]='赠送' then [数量] else 0 end) as given,"
                           "sum(case when [状态]='购买' then [实收金额] else 0 end) as paid,"
                           "sum(case when [状态]='购买' and [付款方式]='银行卡' then [实收金额] else 0 end) as card "
                           "from [购买私教] where [购买日期]>=:rq1 and [购买日期]<:rq2"),
            QStringLiteral("select sum([租金]) as r,sum([押金]) as d from [衣柜出租] "
                           "where [登记日期]>=:rq1 and [登记日期]<:rq2"),
        };
        reports::BusinessFigures f;
        std::vector<std::vector<QByteArrayList>> rows;
        measure("businessyear", 9, [&] { f = reports::businessFigures(c, year); },
                [&] {
                    rows.clear();
                    for (const QString& s : statements) rows.push_back(bareRows(h, s, yp));
                },
                [&] {
                    // The figures summed again from the bare rows.
                    qint64 kinds = 0, bonus = 0;
                    for (const QByteArrayList& r : rows[0]) {
                        const QString k = QString::fromUtf8(r[0]);
                        if (k.startsWith(QStringLiteral("续费等级")) || k.startsWith(QStringLiteral("交费等级")) ||
                            k.startsWith(QStringLiteral("自定义续费")) || k.startsWith(QStringLiteral("会员交费")))
                            kinds += r[1].toLongLong();
                        bonus += r[2].toLongLong();
                    }
                    const QByteArrayList& m = rows[1][0];
                    const QByteArrayList& p = rows[2][0];
                    const QByteArrayList& l = rows[3][0];
                    const bool same = (f.opening + f.renewal + f.storedTopUp).cents() == kinds &&
                                      f.bonus.cents() == bonus && f.cardSpent.cents() == m[0].toLongLong() &&
                                      f.cashSpent.cents() == m[1].toLongLong() &&
                                      f.creditSpent.cents() == m[2].toLongLong() &&
                                      f.wechatSpent.cents() == m[3].toLongLong() &&
                                      f.alipaySpent.cents() == m[4].toLongLong() &&
                                      f.coachingBought == p[0].toLongLong() && f.coachingGiven == p[1].toLongLong() &&
                                      f.coachingTotal.cents() == p[2].toLongLong() &&
                                      f.coachingCredit.cents() == p[3].toLongLong() &&
                                      f.rent.cents() == l[0].toLongLong() && f.deposit.cents() == l[1].toLongLong();
                    if (!same) differs("businessyear", "figures");
                });
        std::fprintf(stderr, "businessyear: income %s, spent %s, coaching %s, lockers %s\n",
                     qPrintable(f.income().toString()), qPrintable(f.spentTotal().toString()),
                     qPrintable(f.coachingTotal.toString()), qPrintable(f.lockerTotal().toString()));
    }

    // The coach ranking (check-ins per coach) of a year.
    {
        const QString sql = staff::performanceSql(staff::PerformanceTab::CoachClasses).ranking;
        db::Dataset ranking(c, sql);
        Print b;
        measure("staffyear", 9,
                [&] {
                    ranking.close();
                    year.bind(ranking);
                    ranking.open();
                },
                [&] { bare(h, sql, yp, false); },
                [&] {
                    b = bare(h, sql, yp);
                    if (!(printOf(ranking) == b)) differs("staffyear", "rows");
                    // And against the plain grouped statement.
                    const Print plain = bare(h, QStringLiteral(
                        "select [教练姓名],sum([上课次数]) as [次数合计] from [会员登记] where [登记时间]>=:rq1 and "
                        "[登记时间]<:rq2 group by [教练姓名] order by [教练姓名]"), yp);
                    if (!(plain == b)) differs("staffyear", "ranking rows of the grouped statement");
                });
        std::fprintf(stderr, "staffyear: %d coaches\n", ranking.recordCount());
    }
}

} // namespace velmo::bench
