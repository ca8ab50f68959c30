#pragma once
#include <QString>

namespace velmo::bench {

// BENCH startup: from starting the program's process to its login window
// painted, every window of the start made, on the club file `clubFile`
// (linked into a program folder of its own under `workDir`). The floor is a
// process showing one empty window.
void benchStartup(const QString& clubFile, const QString& password, const QString& workDir, int runs = 7);

} // namespace velmo::bench
