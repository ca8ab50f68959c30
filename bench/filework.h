#pragma once
#include <QString>

namespace velmo::bench {

// Backup and compaction of the club file beside a plain flushed copy of the
// same file measured in the same run:
//   BENCH backup  median_ms=… p95_ms=… floor_ms=… ratio=…
//   BENCH compact median_ms=… p95_ms=… floor_ms=… ratio=…
// The copies go to `workDir` and are removed; the club file is only read.
void benchFileWork(const QString& clubFile, const QString& password, const QString& workDir, int runs = 3);

} // namespace velmo::bench
