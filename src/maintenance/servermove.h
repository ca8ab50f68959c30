#pragma once
#include "platform/db/connection.h"

#include <QString>
#include <vector>

// Moving a club from its embedded file to the shared database server: every
// stored row is copied in one server transaction and checked before any desk
// is pointed at the server.
namespace velmo::maintenance {

struct TableCheck {
    QString table;
    qint64 fileRows = 0, serverRows = 0;
    std::vector<std::pair<QString, std::pair<qint64, qint64>>> money;   // column -> (file, server) sum in cents
    bool matches() const;
};

struct MoveResult {
    QString error;                    // empty: copied and checked, the transaction committed
    std::vector<TableCheck> checks;   // per table, as compared before the commit
    qint64 rows = 0;                  // rows copied
};

// Copies every row of the stored tables of `file` into `server`, which must
// not hold rows of ours yet (an empty database, or our tables empty): the
// tables are created, the rows copied with their keys, the key counters set
// after the largest key, then every table's row count and the sum of each
// money column are compared with the file. Anything short of a full match
// rolls the server back and says which table differs.
MoveResult copyClubToServer(db::Connection& file, db::Connection& server);

// The maintenance entry: connects with `params`, copies and checks, and only
// when everything matched points this desk's settings file at the server
// (Db=postgresql and the Pg keys; the password stays DbPassword).
MoveResult moveClubToServer(db::Connection& file, const db::ServerParams& params);

} // namespace velmo::maintenance
