#pragma once
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace velmo::access {

// Operators, their passwords and their rights rows. No widgets here: the
// windows collect the texts, call these and show the outcome.

// Every operator name in the order they were added (by key; the super user included).
QStringList operatorNames(db::Connection& c);

enum class PasswordCheck { Ok, NoSuchOperator, Wrong };

// Looks `name` up and checks `typed` exactly as typed against the stored
// password. A legacy plain value that checks is replaced by its hash, so a
// database moves to hashes one login at a time. With `logged` ("登录",
// "换班登录") the attempt is logged, a failed one too.
PasswordCheck verifyPassword(db::Connection& c, const QString& name, const QString& typed,
                             const QString& logged = {});

enum class PasswordChange { Changed, NewEmpty, Mismatch, OldWrong };

// The operator changes their own password: the old one as typed, the new one
// and its confirmation trimmed; the hash of the trimmed new one is stored.
PasswordChange changePassword(db::Connection& c, const QString& name, const QString& oldTyped,
                              const QString& newText, const QString& confirmText);
QString messageOf(PasswordChange r);

enum class AddOperator { Added, NameEmpty, PasswordEmpty, PasswordsDiffer, NameTaken };

// Adds an operator (trimmed name, hashed trimmed password) with one rights row
// per guarded function, all refused, in one transaction.
AddOperator addOperator(db::Connection& c, const QString& name, const QString& password,
                        const QString& confirm);
QString messageOf(AddOperator r);

// Deletes the operator and their rights rows in one transaction.
void deleteOperator(db::Connection& c, const QString& name);

// Writes rights of one operator (function name, allowed) in one transaction.
using RightsEdits = std::vector<std::pair<QString, bool>>;
void writeRights(db::Connection& c, const QString& name, const RightsEdits& edits);

} // namespace velmo::access
