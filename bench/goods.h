#pragma once

namespace velmo::data { class TqelvoDMForm; }
namespace velmo::access { class Session; }

namespace velmo::bench {

// A five-line checkout from basket to commit, one product's movement
// history, and a year's sales and purchases (summary and detail), each beside
// the same statements stepped bare on the same file.
void benchGoods(data::TqelvoDMForm& dm);

} // namespace velmo::bench
