#pragma once
#include "data/qelvoDM.h"

namespace velmo::bench {

// The front desk on the database server beside the embedded file, run through
// scripts/pgtest (skipped without a server): lookup and check-in on a part of
// the generated club copied to the server, then a load of 8 desks checking in
// and selling at once, with the visits and sales counted afterwards.
void benchServer(data::TqelvoDMForm& file, int members);

} // namespace velmo::bench
