#pragma once
#include "platform/db/connection.h"

#include <QString>

namespace velmo::test {

// The logic tests run on the embedded file, or on a database server when
// VELMO_TEST_DB=postgresql (scripts/pgtest starts a throwaway one and sets it,
// with libpq's PGHOST/PGPORT/PGUSER pointing at it).
bool onServer();

// A fresh club database on the test server: a copy of one made once per test
// program (schema and shipped rows), dropped again by the destructor.
class ServerDatabase {
public:
    enum class Contents { Club, Empty };   // Empty: no tables at all (a move's target)
    explicit ServerDatabase(Contents contents = Contents::Club);
    ~ServerDatabase();
    ServerDatabase(const ServerDatabase&) = delete;
    ServerDatabase& operator=(const ServerDatabase&) = delete;
    // Where to connect; every connection made with these sees the same database.
    db::ServerParams params() const;
    const QString& name() const { return name_; }

private:
    QString name_;
};

// Stops the test server as an administrator's restart does (every session
// is told and closed), and starts it again; both wait until done. Only under
// scripts/pgtest (its VELMO_PG_CTL), else the test fails.
void stopServer();
void startServer();

// Parameters of the server's maintenance database (the one PGDATABASE names).
db::ServerParams adminParams();

} // namespace velmo::test
