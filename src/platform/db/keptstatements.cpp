/*
 * Idle prepared statements sit in a list ordered by last return, and a multi-hash maps each text
 * to its list positions. take unlinks an entry from both and give links it into both again, so a
 * statement in use is in neither and cannot be evicted.
 */
#include "platform/db/keptstatements.h"

#include <sqlcipher/sqlite3.h>

namespace velmo::db {

void KeptStatements::holdFor(sqlite3* db) {
    std::lock_guard<std::mutex> lock(m_);
    dropLocked();
    db_ = db;
}

void KeptStatements::drop() {
    std::lock_guard<std::mutex> lock(m_);
    dropLocked();
    db_ = nullptr;
}

void KeptStatements::dropLocked() {
    for (Entry& e : order_) sqlite3_finalize(e.second);
    order_.clear();
    bySql_.clear();
}

sqlite3_stmt* KeptStatements::take(const QByteArray& sql) {
    std::lock_guard<std::mutex> lock(m_);
    const auto it = bySql_.find(sql);
    if (it == bySql_.end()) return nullptr;
    sqlite3_stmt* st = it.value()->second;
    order_.erase(it.value());
    bySql_.erase(it);
    return st;
}

void KeptStatements::give(const QByteArray& sql, sqlite3_stmt* st) {
    std::unique_lock<std::mutex> lock(m_);
    if (!db_ || sqlite3_db_handle(st) != db_) {
        lock.unlock();
        sqlite3_finalize(st);
        return;
    }
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    order_.emplace_front(sql, st);
    bySql_.insert(sql, order_.begin());
    if (int(order_.size()) <= kCap) return;
    const Entry& last = order_.back();
    // Several statements may wait under one text, so the entry is matched by pointer as well. The
    // pair is read until the finalise, so pop_back comes last.
    for (auto it = bySql_.find(last.first); it != bySql_.end() && it.key() == last.first; ++it)
        if (it.value()->second == last.second) {
            bySql_.erase(it);
            break;
        }
    sqlite3_finalize(last.second);
    order_.pop_back();
}

} // namespace velmo::db
