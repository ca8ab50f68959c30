#pragma once

namespace velmo::data { class TqelvoDMForm; }

namespace velmo::bench {

// The hand-over statement of a 12-hour shift on the generated club's busiest
// day, beside the same statements run bare.
void benchShift(data::TqelvoDMForm& dm);

} // namespace velmo::bench
