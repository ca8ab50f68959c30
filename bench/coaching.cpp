#include "bench/coaching.h"

#include "coaching/packages.h"
#include "data/qelvoDM.h"
#include "platform/clock.h"
#include "platform/dayrange.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <sqlcipher/sqlite3.h>
#include <vector>

namespace velmo::bench {

namespace {

double msSince(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

void report(const char* name, std::vector<double> ours, std::vector<double> floor) {
    auto median = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    const double m = median(ours), f = median(floor);
    const double p95 = ours[std::min(ours.size() - 1, static_cast<size_t>(ours.size() * 0.95))];
    std::printf("BENCH %s median_ms=%.3f p95_ms=%.3f floor_ms=%.3f ratio=%.2f\n", name, m, p95, f,
                f > 0 ? m / f : 0.0);
    std::fflush(stdout);
}

// One statement with its period bound (when given), stepped to the end,
// every column's value fetched; returns the rows and folds the first
// column into `keys`.
int bareRead(sqlite3* db, const QString& sql, const DayRange* range, int64_t& keys) {
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, text.constData(), text.size(), &st, nullptr) != SQLITE_OK)
        throw db::DbError(QString::fromUtf8(sqlite3_errmsg(db)));
    QByteArray lower, upper;
    if (range) {
        lower = range->lowerBound().toUtf8();
        upper = range->upperBound().toUtf8();
        sqlite3_bind_text(st, sqlite3_bind_parameter_index(st, ":rq1"), lower.constData(), lower.size(), SQLITE_STATIC);
        sqlite3_bind_text(st, sqlite3_bind_parameter_index(st, ":rq2"), upper.constData(), upper.size(), SQLITE_STATIC);
    }
    int n = 0;
    const int cols = sqlite3_column_count(st);
    int64_t sink = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < cols; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER: sink += sqlite3_column_int64(st, c); break;
            case SQLITE_FLOAT: sink += static_cast<int64_t>(sqlite3_column_double(st, c)); break;
            case SQLITE_TEXT: sink += sqlite3_column_bytes(st, c) + sqlite3_column_text(st, c)[0]; break;
            default: break;
            }
        }
        keys = keys * 31 + sqlite3_column_int64(st, 0);
        ++n;
    }
    sqlite3_finalize(st);
    (void)sink;
    return n;
}

// The first column of every row, folded as bareRead does.
void foldKeys(const db::Dataset& ds, int64_t& keys) {
    const QString first = ds.fieldNames().value(0);
    for (int r = 0; r < ds.recordCount(); ++r) keys = keys * 31 + ds.integer(r, first);
}

} // namespace

void benchCoachingYear(data::TqelvoDMForm& dm) {
    db::Connection& c = dm.mainADOC();
    db::Dataset summary(c, coaching::lists::summarySql());
    db::Dataset packages(c, coaching::lists::periodPackagesSql());
    db::Dataset lessons(c, coaching::lists::periodLessonsSql());
    const DayRange year(Clock::today().addDays(-364), Clock::today());
    auto ours = [&] {
        summary.close();
        summary.open();
        packages.close();
        year.bind(packages);
        packages.open();
        lessons.close();
        year.bind(lessons);
        lessons.open();
    };
    int64_t bareKeys = 0;
    auto floor = [&] {
        bareKeys = 0;
        return bareRead(c.handle(), coaching::lists::summarySql(), nullptr, bareKeys) +
               bareRead(c.handle(), coaching::lists::periodPackagesSql(), &year, bareKeys) +
               bareRead(c.handle(), coaching::lists::periodLessonsSql(), &year, bareKeys);
    };
    ours();
    const int bareRows = floor();
    int64_t ourKeys = 0;
    foldKeys(summary, ourKeys);
    foldKeys(packages, ourKeys);
    foldKeys(lessons, ourKeys);
    const int rows = summary.recordCount() + packages.recordCount() + lessons.recordCount();
    if (rows != bareRows || ourKeys != bareKeys)
        std::fprintf(stderr, "coachingyear: the datasets show %d rows, the bare statements %d (keys %s)\n", rows,
                     bareRows, ourKeys == bareKeys ? "equal" : "differ");
    std::fprintf(stderr, "coachingyear: %d summary rows, %d packages, %d lessons over %s .. %s\n",
                 summary.recordCount(), packages.recordCount(), lessons.recordCount(), qPrintable(year.firstText()),
                 qPrintable(year.lastText()));
    std::vector<double> a, b;
    for (int i = 0; i < 11; ++i) {
        QElapsedTimer t;
        if (i % 2) {
            t.start(); ours(); a.push_back(msSince(t));
            t.restart(); floor(); b.push_back(msSince(t));
        } else {
            t.start(); floor(); b.push_back(msSince(t));
            t.restart(); ours(); a.push_back(msSince(t));
        }
    }
    report("coachingyear", a, b);
}

} // namespace velmo::bench
