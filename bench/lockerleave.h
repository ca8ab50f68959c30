#pragma once

namespace velmo::data { class TqelvoDMForm; }

namespace velmo::bench {

// The locker management window's two lists (every locker's state and a
// year's rental ledger) and the leave list over a year, each opened through
// the program's datasets beside the same statements stepped bare.
void benchLockerList(data::TqelvoDMForm& dm);
void benchLeaveList(data::TqelvoDMForm& dm);

} // namespace velmo::bench
