#include "bench/lockerleave.h"

#include "data/qelvoDM.h"
#include "lockers/lockerlists.h"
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

// One statement with its period bound, stepped to the end, every column's
// value fetched; returns the rows and folds the keys into `keys`.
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

int64_t keysOf(const db::Dataset& ds) {
    int64_t keys = 0;
    for (int r = 0; r < ds.recordCount(); ++r) keys = keys * 31 + ds.integer(r, "编号");
    return keys;
}

DayRange lastYear() { return DayRange(Clock::today().addDays(-364), Clock::today()); }

} // namespace

void benchLockerList(data::TqelvoDMForm& dm) {
    db::Connection& c = dm.mainADOC();
    db::Dataset state(c, lockers::kLockerStateSql);
    db::Dataset ledger(c, lockers::kRentalLedgerSql);
    const DayRange year = lastYear();
    auto ours = [&] {
        state.close();
        state.open();
        ledger.close();
        year.bind(ledger);
        ledger.open();
    };
    int64_t bareKeys = 0;
    auto floor = [&] {
        bareKeys = 0;
        return bareRead(c.handle(), lockers::kLockerStateSql, nullptr, bareKeys) +
               bareRead(c.handle(), lockers::kRentalLedgerSql, &year, bareKeys);
    };
    ours();
    const int bareRows = floor();
    int64_t ourKeys = 0;
    ourKeys = keysOf(state);
    for (int r = 0; r < ledger.recordCount(); ++r) ourKeys = ourKeys * 31 + ledger.integer(r, "编号");
    if (state.recordCount() + ledger.recordCount() != bareRows || ourKeys != bareKeys)
        std::fprintf(stderr, "lockerlist: the datasets show %d rows, the bare statements %d\n",
                     state.recordCount() + ledger.recordCount(), bareRows);
    std::fprintf(stderr, "lockerlist: %d lockers, %d ledger rows over %s .. %s\n", state.recordCount(),
                 ledger.recordCount(), qPrintable(year.firstText()), qPrintable(year.lastText()));
    std::vector<double> a, b;
    for (int i = 0; i < 21; ++i) {
        QElapsedTimer t;
        if (i % 2) {
            t.start(); ours(); a.push_back(msSince(t));
            t.restart(); floor(); b.push_back(msSince(t));
        } else {
            t.start(); floor(); b.push_back(msSince(t));
            t.restart(); ours(); a.push_back(msSince(t));
        }
    }
    report("lockerlist", a, b);
}

void benchLeaveList(data::TqelvoDMForm& dm) {
    db::Connection& c = dm.mainADOC();
    db::Dataset& list = dm.ADOQ_hyqj;
    const DayRange year = lastYear();
    auto ours = [&] {
        list.close();
        year.bind(list);
        list.open();
    };
    int64_t bareKeys = 0;
    auto floor = [&] {
        bareKeys = 0;
        return bareRead(c.handle(), list.sql(), &year, bareKeys);
    };
    ours();
    const int bareRows = floor();
    if (list.recordCount() != bareRows || keysOf(list) != bareKeys)
        std::fprintf(stderr, "leavelist: the list shows %d rows, the bare statement %d\n", list.recordCount(), bareRows);
    std::fprintf(stderr, "leavelist: %d leaves registered over %s .. %s\n", list.recordCount(),
                 qPrintable(year.firstText()), qPrintable(year.lastText()));
    std::vector<double> a, b;
    for (int i = 0; i < 21; ++i) {
        QElapsedTimer t;
        if (i % 2) {
            t.start(); ours(); a.push_back(msSince(t));
            t.restart(); floor(); b.push_back(msSince(t));
        } else {
            t.start(); floor(); b.push_back(msSince(t));
            t.restart(); ours(); a.push_back(msSince(t));
        }
    }
    list.close();
    report("leavelist", a, b);
}

} // namespace velmo::bench
