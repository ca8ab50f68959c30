#pragma once
#include <QByteArray>
#include <QMultiHash>

#include <list>
#include <mutex>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

namespace velmo::db {

// The file's prepared statements waiting for their next use, by their text;
// the least recently used go once more than kCap wait. Shared by a
// connection and the Queries holding its statements, so a Query ending after
// its connection closed finalises its statement instead of keeping it.
struct KeptStatements {
    static constexpr int kCap = 96;

    // Statements of `db` are kept from now on; those kept before are finalised.
    void holdFor(sqlite3* db);
    // Finalises every statement kept and keeps none until holdFor.
    void drop();
    // A kept statement of `sql`, now the caller's; null when none waits.
    sqlite3_stmt* take(const QByteArray& sql);
    // `st` back, reset and unbound, or finalised when its handle is not the one held.
    void give(const QByteArray& sql, sqlite3_stmt* st);
    ~KeptStatements() { drop(); }

private:
    void dropLocked();
    using Entry = std::pair<QByteArray, sqlite3_stmt*>;
    std::mutex m_;
    sqlite3* db_ = nullptr;
    std::list<Entry> order_;   // most recently given first
    QMultiHash<QByteArray, std::list<Entry>::iterator> bySql_;
};

} // namespace velmo::db
