#pragma once
// Timing and printing shared by every benchmark: the BENCH line and the
// bare-SQL floor reader.
#include "platform/dayrange.h"

#include <QElapsedTimer>
#include <QString>
#include <cstdint>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace velmo::bench {

double msSince(const QElapsedTimer& t);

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

} // namespace velmo::bench
