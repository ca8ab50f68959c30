#pragma once

namespace velmo::data { class TqelvoDMForm; }

namespace velmo::bench {

// The member register opened on every member beside reading the same rows
// bare; the advanced query with all sixteen criteria over the fetched rows;
// one card change over every history table (rolled back after each run).
void benchRegister(data::TqelvoDMForm& dm);

} // namespace velmo::bench
