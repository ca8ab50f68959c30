#pragma once

#include "platform/dayrange.h"

#include <QString>
#include <functional>

struct sqlite3;

namespace velmo::data { class TqelvoDMForm; }
namespace velmo::db { class Dataset; }

namespace velmo::bench {

// The first `rows` rows of `sql` (period bound when given) read bare: the
// floor of a list that shows its first rows at once.
void bareFirstRows(sqlite3* db, const QString& sql, const DayRange* range, int rows);

// Runs the event loop until every row of `ds` is in.
void waitFetched(db::Dataset& ds);

// Median over 5 runs of `handler` and every row of `ds` arriving through the
// event loop into the shown grid, as the operator gets them.
double arrivalMs(const std::function<void()>& handler, db::Dataset& ds);

// The member register opened on every member beside reading the same rows
// bare; the advanced query with all sixteen criteria over the fetched rows;
// one card change over every history table (rolled back after each run).
void benchRegister(data::TqelvoDMForm& dm);

// The top-up statistics window's query over a year of payments beside the
// bare statement giving the same rows.
void benchTopUpYear(data::TqelvoDMForm& dm);

// The register window on every member: its rows written to CSV through the
// program's exporter (in `scratch`), and its full list report previewed (time
// to the first page shown and to the last laid out).
void benchRegisterWindow(data::TqelvoDMForm& dm, const QString& scratch, bool exportCsv, bool preview);

} // namespace velmo::bench
