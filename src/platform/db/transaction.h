#pragma once
#include "platform/db/connection.h"

namespace velmo::db {

// All-or-nothing writes: commit() makes them stay; leaving the scope without
// commit (an exception, an early return) rolls every statement back. Inside an
// outer transaction it becomes a savepoint, so operations compose. Changes
// noted on the connection (Connection::noteChanged) are announced after the
// outermost commit and forgotten with a rollback.
class Transaction {
public:
    explicit Transaction(Connection& c);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Connection& c_;
    bool nested_ = false;
    bool done_ = false;
    QString name_;
    std::size_t notedBefore_ = 0;   // changes noted before this transaction began
};

} // namespace velmo::db
