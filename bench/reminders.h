#pragma once

namespace velmo::data { class TqelvoDMForm; }

namespace velmo::bench {

// The day's reminder list gathered as at login (every member, event and
// locker), and the event window's query page over every kind of reminder,
// each beside the same rows read by bare SELECT statements.
void benchDailyReminders(data::TqelvoDMForm& dm);
void benchEventQuery(data::TqelvoDMForm& dm);

} // namespace velmo::bench
