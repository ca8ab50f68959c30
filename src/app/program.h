#pragma once
#include <QString>

namespace velmo::app {

// The program body: splash, data module, windows, input method, message loop.
// Returns the process exit code. A database that cannot be opened shows the
// engine's text and ends the program before any other window opens.
int run();

// Opens the data store the program runs on (creates a new file when absent).
// Returns an error text, empty on success.
QString openStore();

} // namespace velmo::app
