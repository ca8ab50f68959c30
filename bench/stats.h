#pragma once

namespace velmo::data { class TqelvoDMForm; }

namespace velmo::bench {

// The statistics over a year of the generated club: visit summary and
// traffic chart, members staying away, the members' sale lines, the business
// report's figures and the coach ranking, each beside the bare statements.
void benchStats(data::TqelvoDMForm& dm);

} // namespace velmo::bench
