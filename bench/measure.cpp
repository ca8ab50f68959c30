/*
 * Measures a program operation against a bare SQL floor and prints the result as one BENCH line.
 * Callers pass two closures to timeBoth, which collects samples through alternate and hands them
 * to report. The floor closures are built on bareRead, which prepares a statement, steps it, pulls
 * each row's values through touchRow and finalizes it. bareTexts takes the same prepare and step
 * path but keeps the cells as text, for comparing contents and not for speed.
 */
#include "bench/measure.h"

#include "platform/db/error.h"

#include <algorithm>
#include <cstdio>
#include <sqlcipher/sqlite3.h>

namespace velmo::bench {

double msSince(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

void alternate(int runs, const std::function<void()>& ours, const std::function<void()>& floor,
               std::vector<double>& a, std::vector<double>& b) {
    // The floor leads on even passes, so with 21 runs it goes first 11 times and our side 10.
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        if (i % 2) {
            t.start(); ours(); a.push_back(msSince(t));
            t.restart(); floor(); b.push_back(msSince(t));
        } else {
            t.start(); floor(); b.push_back(msSince(t));
            t.restart(); ours(); a.push_back(msSince(t));
        }
    }
}

void timeBoth(const char* name, const std::function<void()>& ours, const std::function<void()>& floor, int runs) {
    std::vector<double> a, b;
    alternate(runs, ours, floor, a, b);
    report(name, std::move(a), std::move(b));
}

// Takes both vectors by value because it sorts them. `ours` needs at least one sample; an empty
// `floor` is allowed and prints floor and ratio as 0.
void report(const char* name, std::vector<double> ours, std::vector<double> floor, double rssMb) {
    auto median = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    const double m = median(ours), f = floor.empty() ? 0 : median(floor);
    // Relies on median having already sorted `ours`. With 21 samples 21*0.95 = 19.95 is cut to
    // index 19, the second slowest; with 1000 samples it is index 950.
    const double p95 = ours[std::min(ours.size() - 1, static_cast<size_t>(ours.size() * 0.95))];
    std::printf("BENCH %s median_ms=%.3f p95_ms=%.3f floor_ms=%.3f ratio=%.2f", name, m, p95, f,
                f > 0 ? m / f : 0.0);
    if (rssMb >= 0) std::printf(" rss_mb=%.0f", rssMb);
    std::printf("\n");
    std::fflush(stdout);
}

// The statement must be standing on a row. The sum has no meaning of its own; it makes use of each
// fetched value. NULL adds nothing.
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
            // Length plus first byte, so the text itself is touched: "ab" adds 2+97 = 99. Empty
            // text adds 0, its first byte being the terminator.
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

Binds periodBinds(const DayRange& r) {
    // The colon belongs to the name: SQLite looks a parameter up with its prefix.
    return {{":rq1", r.lowerBound().toUtf8()}, {":rq2", r.upperBound().toUtf8()}};
}

sqlite3_stmt* prepareBare(sqlite3* db, const QString& sql, const Binds& binds) {
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    // A failed prepare leaves `st` null, so nothing needs finalizing before the throw.
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK)
        throw db::DbError(QString::fromUtf8(sqlite3_errmsg(db)));
    // SQLite numbers parameters from 1 and returns 0 for an unknown name, which is what skips it.
    // SQLITE_TRANSIENT makes SQLite copy the value, so `binds` may be a temporary.
    for (const auto& [name, value] : binds)
        if (const int i = sqlite3_bind_parameter_index(st, name.constData()))
            sqlite3_bind_text(st, i, value.constData(), int(value.size()), SQLITE_TRANSIENT);
    return st;
}

int bareRead(sqlite3* db, const QString& sql, const Binds& binds, int limit, int64_t& keys) {
    sqlite3_stmt* st = prepareBare(db, sql, binds);
    const int cols = sqlite3_column_count(st);
    int n = 0;
    int64_t sink = 0;
    // The limit is tested before the step, so a limit of 5 steps five times and never fetches a
    // sixth row.
    while ((limit < 0 || n < limit) && sqlite3_step(st) == SQLITE_ROW) {
        sink += touchRow(st, cols);
        // Adds to whatever `keys` already holds, which lets a caller chain statements; start from
        // 0 for a fresh hash.
        keys = keys * 31 + sqlite3_column_int64(st, 0);
        ++n;
    }
    sqlite3_finalize(st);
    (void)sink;
    return n;
}

int bareRead(sqlite3* db, const QString& sql, const DayRange* range, int64_t& keys) {
    return bareRead(db, sql, range ? periodBinds(*range) : Binds{}, -1, keys);
}

QByteArray cellText(sqlite3_stmt* st, int c) {
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_INTEGER: return QByteArray::number(sqlite3_column_int64(st, c));
    // 17 significant digits are enough to tell any two different doubles apart.
    case SQLITE_FLOAT: return QByteArray::number(sqlite3_column_double(st, c), 'g', 17);
    case SQLITE_NULL: return QByteArrayLiteral("\x01");
    default:
        return QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
    }
}

std::vector<QByteArrayList> bareTexts(sqlite3* db, const QString& sql, const Binds& binds) {
    sqlite3_stmt* st = prepareBare(db, sql, binds);
    const int cols = sqlite3_column_count(st);
    std::vector<QByteArrayList> out;
    while (sqlite3_step(st) == SQLITE_ROW) {
        QByteArrayList r;
        for (int c = 0; c < cols; ++c) r << cellText(st, c);
        out.push_back(r);
    }
    sqlite3_finalize(st);
    return out;
}

} // namespace velmo::bench
