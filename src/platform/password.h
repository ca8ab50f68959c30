#pragma once
#include <QString>

namespace velmo::password {

// Argon2id hash (libsodium) of the text as given.
QString hash(const QString& plain);
// True when `stored` is a hash this module made.
bool isHash(const QString& stored);
// The hash verifies, or `stored` is a legacy plain value equal to `typed`.
bool check(const QString& stored, const QString& typed);

} // namespace velmo::password
