#pragma once
#include <QString>

namespace velmo::bench {

// The operation log's cost, on databases of its own in `scratchDir`:
//   BENCH checkin_audited: a check-in with its log row against the same
//     check-in's statements without one;
//   BENCH auditverify: the whole chain of 1 000 000 rows checked, against
//     reading the same rows with bare SQL.
void benchAudit(const QString& scratchDir);

} // namespace velmo::bench
