#pragma once

#include <QString>

namespace velmo::data { class TqelvoDMForm; }

namespace velmo::bench {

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
