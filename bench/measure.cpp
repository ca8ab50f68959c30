#include "bench/measure.h"

#include "platform/db/error.h"

#include <algorithm>
#include <cstdio>
#include <sqlcipher/sqlite3.h>

namespace velmo::bench {

double msSince(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

void report(const char* name, std::vector<double> ours, std::vector<double> floor, double rssMb) {
    auto median = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    const double m = median(ours), f = floor.empty() ? 0 : median(floor);
    const double p95 = ours[std::min(ours.size() - 1, static_cast<size_t>(ours.size() * 0.95))];
    std::printf("BENCH %s median_ms=%.3f p95_ms=%.3f floor_ms=%.3f ratio=%.2f", name, m, p95, f,
                f > 0 ? m / f : 0.0);
    if (rssMb >= 0) std::printf(" rss_mb=%.0f", rssMb);
    std::printf("\n");
    std::fflush(stdout);
}

int64_t touchRow(sqlite3_stmt* st, int columns) {
    // The connection's lock taken once for the row: the value calls re-enter it.
    sqlite3_mutex* lock = sqlite3_db_mutex(sqlite3_db_handle(st));
    sqlite3_mutex_enter(lock);
    int64_t sink = 0;
    for (int c = 0; c < columns; ++c) {
        sqlite3_value* v = sqlite3_column_value(st, c);
        switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER: sink += sqlite3_value_int64(v); break;
        case SQLITE_FLOAT: sink += static_cast<int64_t>(sqlite3_value_double(v)); break;
        case SQLITE_TEXT: {
            const unsigned char* t = sqlite3_value_text(v);
            sink += sqlite3_value_bytes(v) + t[0];
            break;
        }
        case SQLITE_BLOB: sink += sqlite3_value_bytes(v); break;
        default: break;
        }
    }
    sqlite3_mutex_leave(lock);
    return sink;
}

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
        sink += touchRow(st, cols);
        keys = keys * 31 + sqlite3_column_int64(st, 0);
        ++n;
    }
    sqlite3_finalize(st);
    (void)sink;
    return n;
}

} // namespace velmo::bench
