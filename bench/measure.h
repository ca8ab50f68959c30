#pragma once
// Timing and printing shared by every benchmark: the BENCH line and the
// bare-SQL floor reader.
#include "platform/dayrange.h"

#include <QByteArrayList>
#include <QElapsedTimer>
#include <QString>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace velmo::bench {

double msSince(const QElapsedTimer& t);

// Runs `ours` and `floor` `runs` times each, alternating which goes first so
// neither always finds the cache warmed by the other, adding each time to `a`
// and `b`; timeBoth also prints their BENCH line.
void alternate(int runs, const std::function<void()>& ours, const std::function<void()>& floor,
               std::vector<double>& a, std::vector<double>& b);
void timeBoth(const char* name, const std::function<void()>& ours, const std::function<void()>& floor, int runs = 21);

// Prints "BENCH <name> median_ms=… p95_ms=… floor_ms=… ratio=…" (plus
// rss_mb when given) and flushes, so a long run shows lines as they come.
void report(const char* name, std::vector<double> ours, std::vector<double> floor, double rssMb = -1);

// One statement with its period bound to :rq1/:rq2 (when given), stepped to
// the end with every column's value fetched; returns the rows and folds the
// first column into `keys`, for comparing with what our code read.
// Every value of the statement's current row fetched the cheapest way the
// engine offers (one value handle per column, the connection's lock taken once
// for the row), folded into a checksum. The
// floors all read through it, so they are the best bare read, not a slow one.
int64_t touchRow(sqlite3_stmt* st, int columns);

int bareRead(sqlite3* db, const QString& sql, const DayRange* range, int64_t& keys);

// Text values bound by name (":rq1" …); names the statement lacks are skipped.
using Binds = std::vector<std::pair<QByteArray, QByteArray>>;
Binds periodBinds(const DayRange& r);   // :rq1 / :rq2

// The statement prepared on the bare engine with `binds` bound; the caller finalizes it.
sqlite3_stmt* prepareBare(sqlite3* db, const QString& sql, const Binds& binds = {});

// The first `limit` rows (every row when negative) read through touchRow,
// the first column folded into `keys`; returns the rows read.
int bareRead(sqlite3* db, const QString& sql, const Binds& binds, int limit, int64_t& keys);

// A cell as text, the same for a bare column and a Dataset value (null is
// "\x01"), so two reads can be compared cell for cell.
QByteArray cellText(sqlite3_stmt* st, int column);
// Every row of a small statement, each cell through cellText.
std::vector<QByteArrayList> bareTexts(sqlite3* db, const QString& sql, const Binds& binds = {});

} // namespace velmo::bench
