#pragma once
#include "platform/db/connection.h"

#include <QString>
#include <functional>
#include <memory>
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
    // The connection the club was copied over, for the desk to go on with
    // (moveClubToServer, when the move succeeded).
    std::unique_ptr<db::Connection> server;
};

// What the move is doing now ("正在复制 会员登记 …") and the share of rows
// copied so far (0..1). Called on the thread the move runs on.
using MoveProgress = std::function<void(const QString& step, double done)>;

// Copies every row of the stored tables of `file` into `server`, which must
// not hold rows of ours yet (an empty database, or our tables empty): the
// tables are created, the rows copied with their keys, the key counters set
// after the largest key, then every table's row count and the sum of each
// money column are compared with the file. Anything short of a full match
// rolls the server back and says which table differs.
MoveResult copyClubToServer(db::Connection& file, db::Connection& server, const MoveProgress& progress = {});

// The maintenance entry: connects with `params`, copies and checks, and only
// when everything matched points this desk's settings file at the server
// (Db=postgresql and the Pg keys; the password stays DbPassword) and hands
// back the connection.
MoveResult moveClubToServer(db::Connection& file, const db::ServerParams& params, const MoveProgress& progress = {});

} // namespace velmo::maintenance
