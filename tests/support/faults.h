#pragma once
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>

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

} // namespace velmo::test
