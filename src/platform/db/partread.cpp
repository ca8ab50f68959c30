/*
 * Runs the parts of a long read at the same time, each on its own reader connection, and joins
 * their rows in part order. partsByDays makes the statements, openInParts chooses between them and
 * the plain statement, readParts gives each part its own row store, and onReaders runs the
 * threads. No thread starts until lockAll has a read transaction open on every reader. Those
 * transactions are rolled back whether the work succeeds or throws.
 */
#include "platform/db/partread.h"

#include "platform/db/connection.h"
#include "platform/db/query.h"

#include <QThread>
#include <algorithm>
#include <chrono>
#include <sqlcipher/sqlite3.h>
#include <thread>

namespace velmo::db {

namespace {
// Waited for a lock as every connection does (Connection::open).
constexpr int kBusyMs = 2000;

// Does nothing on a reader with no transaction open, so callers can pass the whole list even when
// only some readers got as far as BEGIN.
void endRead(Connection& c) {
    if (c.isOpen() && c.inTransaction()) {
        try {
            c.execScript(QStringLiteral("ROLLBACK;"));
        } catch (const DbError&) {
            // A read transaction has nothing to lose; the next BEGIN starts afresh.
        }
    }
}

// Takes the file's shared lock on every reader, without waiting: a reader
// waiting while the others hold the file would keep a writer from its
// commit and both would wait. False when one could not.
bool lockAll(const std::vector<Connection*>& readers) {
    // The pauses double from 10 ms: 10, 20, 40, 80 and 160, so a file that stays busy costs about
    // 310 ms of sleep before false is returned.
    for (int attempt = 0; attempt < 5; ++attempt) {
        bool all = true;
        for (Connection* c : readers) {
            sqlite3_busy_timeout(c->handle(), 0);
            try {
                // A plain BEGIN takes no lock in SQLite; the SELECT after it reads the file and so
                // takes the shared lock.
                c->execScript(QStringLiteral("BEGIN; SELECT count(*) FROM sqlite_master;"));
            } catch (const DbError& e) {
                // The low byte of an extended SQLite code is its primary code, so every variant of
                // busy or locked leads to another attempt. Other errors release all readers and go
                // to the caller.
                if ((e.code() & 0xff) != SQLITE_BUSY && (e.code() & 0xff) != SQLITE_LOCKED) {
                    for (Connection* r : readers) {
                        endRead(*r);
                        sqlite3_busy_timeout(r->handle(), kBusyMs);
                    }
                    throw;
                }
                all = false;
            }
            sqlite3_busy_timeout(c->handle(), kBusyMs);
            if (!all) break;
        }
        if (all) return true;
        for (Connection* c : readers) endRead(*c);
        std::this_thread::sleep_for(std::chrono::milliseconds(10 << attempt));
    }
    return false;
}
} // namespace

bool onReaders(Connection& file, int n, const std::function<void(Connection& reader, int part)>& work,
               const std::function<void()>& afterLock) {
    const std::vector<Connection*> readers = file.readers(n);
    if (!lockAll(readers)) return false;
    // Each thread writes only its own index and the vectors are not resized, so no mutex is
    // needed; the results are read after the joins.
    std::vector<QString> failed(readers.size());
    std::vector<int> codes(readers.size(), 0);
    std::vector<QString> statements(readers.size());
    try {
        if (afterLock) afterLock();
        std::vector<std::thread> threads;
        threads.reserve(readers.size());
        for (size_t i = 0; i < readers.size(); ++i)
            threads.emplace_back([&, i] {
                // An exception leaving a thread's function would end the process, so a DbError is
                // stored here and raised again on the calling thread.
                try {
                    work(*readers[i], int(i));
                } catch (const DbError& e) {
                    failed[i] = e.text();
                    codes[i] = e.code();
                    statements[i] = e.statement();
                }
            });
        for (std::thread& t : threads) t.join();
    } catch (...) {
        for (Connection* c : readers) endRead(*c);
        throw;
    }
    for (Connection* c : readers) endRead(*c);
    for (size_t i = 0; i < readers.size(); ++i)
        if (!failed[i].isEmpty()) throw DbError(failed[i], codes[i], statements[i]);
    return true;
}

bool readParts(Connection& file, const std::vector<Part>& parts, QStringList& fields, RowStore& rows,
               const std::function<void()>& afterLock, const EachPart& eachPart) {
    std::vector<RowStore> got(parts.size());
    std::vector<QStringList> columns(parts.size());
    const bool read = onReaders(
        file, int(parts.size()),
        [&](Connection& reader, int i) {
            Query q(reader, parts[size_t(i)].sql);
            q.bindAll(parts[size_t(i)].params);
            readAll(q, got[size_t(i)], reader);
            columns[size_t(i)] = q.columns();
            if (eachPart) eachPart(i, columns[size_t(i)], got[size_t(i)]);
        },
        afterLock);
    // On false or a thrown error, fields and rows are still as the caller passed them, since the
    // parts were read into local stores.
    if (!read) return false;
    fields = columns.empty() ? QStringList() : columns.front();
    rows.appendRows(std::move(got));
    return true;
}

bool openInParts(Dataset& d, const std::vector<Part>& parts, const EachPart& eachPart) {
    Connection& c = d.connection();
    QStringList fields;
    RowStore rows;
    // The tests run left to right, so a server connection or a single part never reaches
    // readParts. A false from it falls back to the dataset's own statement.
    if (c.isServer() || parts.size() < 2 || !readParts(c, parts, fields, rows, {}, eachPart)) {
        d.open();
        return false;
    }
    d.openWith(fields, std::move(rows));
    return true;
}

namespace {
// Zero, the starting value, means the count comes from the machine's thread count, held between 1
// and 8. A positive value is used as it is, without that limit.
int& partsSet() {
    static int n = 0;
    return n;
}
} // namespace

// On the generated club eight readers take a year's check-ins list from 860 ms to about 220.
int partCount() { return partsSet() > 0 ? partsSet() : std::clamp(QThread::idealThreadCount(), 1, 8); }
void setPartCount(int n) { partsSet() = std::max(n, 0); }

std::vector<DayRange> splitDays(const DayRange& range, int n, bool newestFirst) {
    std::vector<DayRange> out;
    if (!range.isValid()) return out;
    const qint64 days = range.first().daysTo(range.last()) + 1;
    // More parts than days would leave some empty, so n is capped at the number of days; zero or
    // less gives one part.
    const qint64 parts = std::clamp<qint64>(n, 1, days);
    QDate from = range.first();
    for (qint64 i = 0; i < parts; ++i) {
        // The first days % parts periods take one day more: 10 days in 4 parts give 3, 3, 2 and 2.
        const qint64 len = days / parts + (i < days % parts ? 1 : 0);
        const QDate to = from.addDays(len - 1);
        out.emplace_back(from, to);
        from = to.addDays(1);
    }
    if (newestFirst) std::reverse(out.begin(), out.end());
    return out;
}

// All parts share one text and differ only in their two bounds. An invalid range gives no parts,
// which openInParts answers with the plain statement.
std::vector<Part> partsByDays(const QString& sql, const DayRange& range, int n, bool newestFirst) {
    std::vector<Part> out;
    for (const DayRange& r : splitDays(range, n, newestFirst))
        out.push_back({sql, {{QStringLiteral("rq1"), r.lowerBound()}, {QStringLiteral("rq2"), r.upperBound()}}});
    return out;
}

} // namespace velmo::db
