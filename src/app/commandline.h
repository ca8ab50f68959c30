#pragma once
#include <QStringList>
#include <QTextStream>
#include <optional>

namespace velmo::app {

// The program's options: --help, --version and --check. The windows need a
// display; these answers do not.

// True when `args` name one of the options answered without windows, so the
// program can answer them on a machine with no display at all.
bool answersWithoutWindows(const QStringList& args);

// Reads the program's arguments (Qt's own window options already taken out by
// the application). Help and version print to `out`, a wrong option or an
// argument says so on `err`, and --check runs the check: the exit code then.
// No value: start the windows.
std::optional<int> commandLine(const QStringList& args, QTextStream& out, QTextStream& err);

// The check: the settings file and the database opened as a start opens them
// (the database created at the first start), then where the program's files
// are. 0 when the database opened; 1 with the reason on `err` otherwise.
int runCheck(QTextStream& out, QTextStream& err);

} // namespace velmo::app
