#include "bench/stats.h"

#include "bench/clubgen.h"
#include "bench/measure.h"
#include "data/qelvoDM.h"
#include "platform/clock.h"
#include "platform/dayrange.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/partread.h"
#include "access/session.h"
#include "platform/ui/msg.h"
#include "reports/business.h"
#include "reports/hylf.h"
#include "reports/hyxftj.h"
#include "staff/hjgwyj.h"
#include "reports/visits.h"
#include "staff/performance.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTabWidget>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <sqlcipher/sqlite3.h>
#include <vector>

namespace velmo::bench {

namespace {

using Params = Binds;

// A cell as text, the same way for a bare column and a Dataset value, so the
// two reads can be compared row for row.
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
// A `limit` ≥ 0 reads only that many first rows (what a window shows at once).
Print bare(sqlite3* db, const QString& sql, const Params& params, bool keep = true, int limit = -1) {
    sqlite3_stmt* st = prepareBare(db, sql, params);
    Print p;
    const int cols = sqlite3_column_count(st);
    int rc = SQLITE_DONE;
    while ((limit < 0 || p.rows < limit) && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (keep)
            for (int c = 0; c < cols; ++c) p.add(cellText(st, c));
        else
            sink += touchRow(st, cols);
        ++p.rows;
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) throw db::DbError(QString::fromUtf8(sqlite3_errmsg(db)));
    return p;
}


// The first `limit` rows (all when negative) of what the dataset holds.
Print printOf(const db::Dataset& d, int limit = -1) {
    Print p;
    const int cols = int(d.fieldNames().size());
    const int rows = limit < 0 ? d.recordCount() : std::min(limit, d.recordCount());
    for (int r = 0; r < rows; ++r) {
        const auto row = d.row(r);
        for (int c = 0; c < cols; ++c) p.add(cellOf(row[c]));
        ++p.rows;
    }
    return p;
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

// Every row of a list in, as a report or an export takes it, and the grid painted once.
void allIn(db::Dataset& d) {
    d.readRest();
    QApplication::processEvents();
}

// For the record: the best of two runs of `handler` with the rest of `list`
// taken as the open window gets it, slice by slice from the event loop, the
// shown grid repainted after each.
void arrival(const char* name, const std::function<void()>& handler, const db::Dataset& list) {
    double best = 1e9;
    for (int i = 0; i < 2; ++i) {
        QElapsedTimer t;
        t.start();
        handler();
        while (list.reading()) QCoreApplication::processEvents();
        best = std::min(best, msSince(t));
    }
    std::fprintf(stderr, "%s: every row through the event loop into the shown grid, repainted per slice: %.0f ms\n",
                 name, best);
}

// The "_shown" line of a list read in slices: `handler` is the 查询 as the
// operator clicks it, timed until it returns with the first rows in the
// grid; the floor reads the same number of first rows bare.
void measureShown(const char* name, int runs, const std::function<void()>& handler, const db::Dataset& list,
                  sqlite3* h, const Params& params) {
    handler();
    const int first = list.totalCount();
    measure(name, runs, handler,
            [&] { bare(h, list.sql(), params, false, first); },
            [&] {
                if (!(printOf(list, first) == bare(h, list.sql(), params, true, first)))
                    differs(name, "first rows");
            });
    std::fprintf(stderr, "%s: %d rows shown at once, %s\n", name, list.totalCount(),
                 list.reading() ? "the rest in slices" : "no more to come");
}

} // namespace

void benchStats(data::TqelvoDMForm& dm) {
    db::Connection& c = dm.mainADOC();
    sqlite3* h = c.handle();
    const DayRange year(QDate(2025, 12, 20), QDate(2026, 12, 19));
    const Params yp = periodBinds(year);

    access::Session session(dm, ui::showMessage);

    // Visit statistics: the summary list and the traffic chart by day (the
    // chart tab's first choice), as one 查询 of each tab opens them: every
    // summary row in, the chart drawn.
    {
        reports::ThylfForm w(session);
        w.prepare();
        w.show();
        w.DateTimePicker3->setDate(year.first());
        w.DateTimePicker4->setDate(year.last());
        w.DateTimePicker5->setDate(year.first());
        w.DateTimePicker6->setDate(year.last());
        w.ComboBox1->setCurrentIndex(0);   // by day
        db::Dataset& summary = w.ADOQ_hylfhz;
        const QString summarySql = reports::visitSummarySql(year);
        Print bareSummary;
        std::vector<reports::TrafficBar> bareBars;
        const QString perDay =
            QStringLiteral("select count(*) from [会员登记] where [登记时间]>=:rq1 and [登记时间]<:rq2");
        const QString byDay = QStringLiteral(
            "select substr([登记时间],1,10) as k,count(*) as n from [会员登记] "
            "where [登记时间]>=:rq1 and [登记时间]<:rq2 group by substr([登记时间],1,10) order by k");
        const auto visitsYear = [&] {
            w.BitBtn2Click();
            allIn(summary);
            w.BitBtn4Click();
            QApplication::processEvents();
        };
        const auto visitsFloor = [&] {
            bare(h, summarySql, yp, false);
            for (QDate d = year.first(); d <= year.last(); d = d.addDays(1))
                bare(h, perDay, periodBinds(DayRange::day(d)), false);
        };
        // The summary as one statement, as before it was read in parts, for the record.
        db::setPartCount(1);
        measure("visitsyear_onestatement", 5, visitsYear, visitsFloor, [] {});
        db::setPartCount(0);
        {
            // Where the time goes, for the record: the summary's 查询 and the chart's, best of 3 each.
            double listMs = 1e9, chartMs = 1e9;
            for (int i = 0; i < 3; ++i) {
                QElapsedTimer t;
                t.start();
                w.BitBtn2Click();
                allIn(summary);
                listMs = std::min(listMs, msSince(t));
                t.start();
                w.BitBtn4Click();
                QApplication::processEvents();
                chartMs = std::min(chartMs, msSince(t));
            }
            std::fprintf(stderr, "visitsyear: summary in up to %d parts %.0f ms, chart by day %.0f ms\n",
                         std::min(4, db::partCount()), listMs, chartMs);
        }
        measure("visitsyear", 7, visitsYear,
                // The best bare reads found: the summary in index order, the bars
                // as one count per day.
                visitsFloor,
                [&] {
                    if (summary.sql() != summarySql) differs("visitsyear", "summary statements");
                    bareSummary = bare(h, summarySql, yp);
                    if (!(printOf(summary) == bareSummary)) differs("visitsyear", "summary rows");
                    // And against the plain grouped summary, once.
                    static bool plainChecked = false;
                    if (!plainChecked && !(bare(h, reports::sql::kVisitSummary, yp) == bareSummary))
                        differs("visitsyear", "summary rows of the plain grouped statement");
                    plainChecked = true;
                    // The bars against the plain grouped statement, read once.
                    bareBars.clear();
                    for (const QByteArrayList& r : bareTexts(h, byDay, yp))
                        bareBars.push_back({QString::fromUtf8(r[0]), r[1].toLongLong()});
                    if (w.bars() != bareBars) differs("visitsyear", "bars by day");
                });
        std::fprintf(stderr, "visitsyear: %d summary rows, %d bars\n", summary.recordCount(), int(w.bars().size()));
        arrival("visitsyear", [&] { w.BitBtn2Click(); }, summary);
        measureShown("visitsyear_shown", 9, [&] { w.BitBtn2Click(); }, summary, h, yp);
        // The other groupings of the chart, for the record.
        for (auto by : {reports::Traffic::ByMonth, reports::Traffic::ByType, reports::Traffic::BySex}) {
            double best = 1e9;
            std::vector<reports::TrafficBar> b;
            for (int i = 0; i < 3; ++i) {
                QElapsedTimer t;
                t.start();
                b = reports::traffic(c, year, by);
                best = std::min(best, msSince(t));
            }
            std::fprintf(stderr, "visitsyear: chart %s %.0f ms (best of 3), %d bars\n",
                         qPrintable(reports::trafficCaption(by)), best, int(b.size()));
            if (by == reports::Traffic::BySex) {
                // Against the plain join of every check-in with its member, once.
                QElapsedTimer t;
                t.start();
                std::vector<reports::TrafficBar> plain;
                for (const QByteArrayList& r : bareTexts(
                         h, QStringLiteral("select case when i.[会员卡号] is null then '保密' else "
                                           "coalesce(i.[性别],'') end as k,count(*) as n,min(d.[登记时间]) as f "
                                           "from [会员登记] d left join [会员信息] i on i.[会员卡号]=d.[会员卡号] "
                                           "where d.[登记时间]>=:rq1 and d.[登记时间]<:rq2 group by k order by f"),
                         yp))
                    plain.push_back({QString::fromUtf8(r[0]), r[1].toLongLong()});
                std::fprintf(stderr, "visitsyear: the plain join by sex %.0f ms\n", msSince(t));
                if (plain != b) differs("visitsyear", "bars by sex");
            }
        }
        w.close();
    }

    // Members not seen for more than 30 days, over every member.
    {
        reports::ThylfForm w(session);
        w.prepare();
        w.show();
        w.PageControl1->setCurrentIndex(2);
        w.Edit3->setText(QStringLiteral("30"));
        db::Dataset& list = w.ADODS_hyzjlf;
        const QString bound = reports::stayAwayBound(Clock::today(), 30);
        const Params bp = {{":bound", bound.toUtf8()}};
        measure("stayaway", 7,
                [&] {
                    w.BitBtn3Click();
                    allIn(list);
                },
                [&] { bare(h, reports::sql::kStayAway, bp, false); },
                [&] {
                    if (!(printOf(list) == bare(h, reports::sql::kStayAway, bp))) differs("stayaway", "rows");
                });
        std::fprintf(stderr, "stayaway: %d members listed\n", list.recordCount());
        arrival("stayaway", [&] { w.BitBtn3Click(); }, list);
        measureShown("stayaway_shown", 9, [&] { w.BitBtn3Click(); }, list, h, bp);
        w.close();
    }

    // The members' sale lines of a year (the consumption statistics list).
    {
        reports::ThyxftjForm w(session);
        w.prepare();
        w.show();
        w.DateTimePicker1->setDate(year.first());
        w.DateTimePicker2->setDate(year.last());
        db::Dataset& list = w.ADOQ_hyxftj;
        measure("consumptionyear", 5,
                [&] {
                    w.BitBtn1Click();
                    allIn(list);
                },
                [&] { bare(h, reports::sql::kConsumption, yp, false); },
                [&] {
                    if (!(printOf(list) == bare(h, reports::sql::kConsumption, yp)))
                        differs("consumptionyear", "rows");
                });
        std::fprintf(stderr, "consumptionyear: %d lines\n", list.recordCount());
        arrival("consumptionyear", [&] { w.BitBtn1Click(); }, list);
        measureShown("consumptionyear_shown", 9, [&] { w.BitBtn1Click(); }, list, h, yp);
        w.close();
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
                    for (const QString& s : statements) rows.push_back(bareTexts(h, s, yp));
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

    // The coach tab's 查询 over a year: every check-in of the detail list in,
    // the ranking and its chart read and drawn (as when their tab is shown).
    // Read in parts, the ranking is summed from the detail's rows as they come
    // in during the 查询 (coachdetailyear_shown: the 查询 alone); as one
    // statement it is read when its tab is shown.
    {
        staff::ThjgwyjForm w(session);
        w.prepare();
        w.show();
        w.PageControl1->setCurrentIndex(3);
        auto& p = w.pages[3];
        p.from->setDate(year.first());
        p.to->setDate(year.last());
        const staff::PerformanceSql& q = staff::performanceSql(staff::PerformanceTab::CoachClasses);
        auto rankingBare = [&] { bare(h, q.ranking, yp, false); };
        const auto coachYear = [&] {
            w.query(3);
            allIn(*p.detail);
            w.ranking(3);
            QApplication::processEvents();
        };
        const auto coachFloor = [&] {
            bare(h, q.detail, yp, false);
            rankingBare();
        };
        db::setPartCount(1);
        measure("coachdetailyear_onestatement", 5, coachYear, coachFloor, [] {});
        db::setPartCount(0);
        measure("coachdetailyear", 5, coachYear, coachFloor,
                [&] {
                    if (!(printOf(*p.detail) == bare(h, q.detail, yp))) differs("coachdetailyear", "detail rows");
                    if (!(printOf(*p.ranking) == bare(h, q.ranking, yp))) differs("coachdetailyear", "ranking rows");
                });
        std::fprintf(stderr, "coachdetailyear: %d check-ins, %d coaches\n", p.detail->recordCount(),
                     p.ranking->recordCount());
        arrival("coachdetailyear", [&] { w.query(3); }, *p.detail);
        measureShown("coachdetailyear_shown", 9, [&] { w.query(3); }, *p.detail, h, yp);
        if (p.ranking->isOpen()) std::fprintf(stderr, "coachdetailyear_shown: the 查询 read the ranking too\n");
        w.close();
    }
}

} // namespace velmo::bench
