#pragma once

namespace velmo::data { class TqelvoDMForm; }

namespace velmo::bench {

// The group classes: a week's timetable of 500 classes and one booking with
// every check, over a year of classes added to the club on first use.
void benchClasses(data::TqelvoDMForm& dm, int members);

} // namespace velmo::bench
