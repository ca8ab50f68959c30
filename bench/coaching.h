#pragma once

namespace velmo::data { class TqelvoDMForm; }

namespace velmo::bench {

// The coaching management window over a year: the lessons-left summary, the
// packages sold and the lessons taken, each complete (every row in) and as
// first shown (the first rows in the grid), beside the same statements
// stepped bare.
void benchCoachingYear(data::TqelvoDMForm& dm);

} // namespace velmo::bench
