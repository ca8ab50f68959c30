#pragma once
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <vector>

namespace velmo::test {

// While alive, the chosen writes of one table fail inside the engine, the way a
// full disk or a broken constraint would: earlier statements of the same
// transaction have run, the failing one raises a DbError with text(), and the
// caller's Transaction must roll everything back. Made with TEMP triggers, so
// the database file itself never changes (on the test server: triggers of the
// test's own database); they are dropped at the end of the scope.
class FailingWrites {
public:
    enum Kind { Insert = 1, Update = 2, Delete = 4 };
    FailingWrites(db::Connection& c, const QString& table, int kinds = Insert | Update);
    ~FailingWrites();
    FailingWrites(const FailingWrites&) = delete;
    FailingWrites& operator=(const FailingWrites&) = delete;

    // The engine's message of a failed write, as the operator would see it.
    QString text() const { return text_; }

private:
    db::Connection& conn_;
    QStringList triggers_;
    QStringList tables_;   // the server's triggers are dropped by table
    QString text_;
};

// Every row of the given tables, as one text to compare before and after an
// operation. Each entry is a table name (all its rows, as stored) or a whole
// select statement (its rows in its own order).
QString snapshot(db::Connection& c, std::initializer_list<const char*> tablesOrSelects);

// One write of an operation made to fail: the table and the kind of statement.
struct FailingWrite {
    const char* table;
    FailingWrites::Kind kind;
};

// Runs `op` once per write with that write failing inside the engine: each
// time `op` must raise the DbError, `state` (a snapshot) must read as before and
// no transaction may be left open.
void expectAtomic(db::Connection& c, const std::function<QString()>& state,
                  const std::vector<FailingWrite>& writes, const std::function<void()>& op);

} // namespace velmo::test
