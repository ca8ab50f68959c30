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

// Parameters of the server's maintenance database (the one PGDATABASE names).
db::ServerParams adminParams();

} // namespace velmo::test
