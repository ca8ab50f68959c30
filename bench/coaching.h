#pragma once

namespace velmo::data { class TqelvoDMForm; }

namespace velmo::bench {

// The coaching management window's lists over a year: the lessons-left
// summary, the packages sold and the lessons taken, opened through the
// program's datasets beside the same statements stepped bare.
void benchCoachingYear(data::TqelvoDMForm& dm);

} // namespace velmo::bench
