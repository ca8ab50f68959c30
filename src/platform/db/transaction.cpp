#include "platform/db/transaction.h"

namespace velmo::db {

namespace { int savepointCounter = 0; }

Transaction::Transaction(Connection& c) : c_(c) {
    nested_ = c_.inTransaction();
    notedBefore_ = nested_ ? c_.changed_.size() : 0;
    if (!nested_) c_.changed_.clear();
    if (nested_) {
        name_ = QStringLiteral("sp%1").arg(++savepointCounter);
        c_.execScript(QStringLiteral("SAVEPOINT %1;").arg(name_));
    } else {
        // The embedded file takes its writer lock at once, so what the
        // transaction reads stays true until it commits; the server locks the
        // rows that reads mark as deciding (Query::lockForUpdate).
        c_.execScript(c_.isServer() ? QStringLiteral("BEGIN;") : QStringLiteral("BEGIN IMMEDIATE;"));
    }
}

Transaction::~Transaction() {
    if (done_) return;
    // What this transaction noted did not happen.
    if (c_.changed_.size() > notedBefore_) c_.changed_.resize(notedBefore_);
    if (!c_.isOpen()) return;
    try {
        if (nested_)
            c_.execScript(QStringLiteral("ROLLBACK TO %1; RELEASE %1;").arg(name_));
        else if (c_.inTransaction())
            c_.execScript(QStringLiteral("ROLLBACK;"));
    } catch (...) {
        // A failed rollback leaves SQLite's own automatic rollback; nothing more to do.
    }
}

void Transaction::commit() {
    if (nested_)
        c_.execScript(QStringLiteral("RELEASE %1;").arg(name_));
    else
        c_.execScript(QStringLiteral("COMMIT;"));
    done_ = true;
    if (!nested_) c_.announceChanges();
}

} // namespace velmo::db
