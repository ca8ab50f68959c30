#pragma once
#include <QString>

namespace velmo::data {

// Copies a closed database file to `dest`: written under a temporary name,
// verified to open with `password`, then renamed over `dest` in one step. A
// failed copy leaves any earlier `dest` as it was. Returns an error text, or
// an empty string on success.
QString copyDatabaseFile(const QString& source, const QString& dest, const QString& password);

} // namespace velmo::data
