#pragma once
// The server side of Connection and Query (libpq). Used only inside platform/db.
#include "platform/db/dialect.h"
#include "platform/db/error.h"

#include <QHash>
#include <QVariant>
#include <QVector>
#include <memory>
#include <optional>

struct pg_conn;
struct pg_result;

namespace velmo::db {

struct ServerParams;

// One statement text as the server knows it: translated once, prepared once
// per connection (the first execution), then only executed.
struct ServerPlan {
    ServerStatement st;
    QString returning;            // the key column an INSERT hands back, empty when none
    QByteArray name;              // the prepared statement's name
    bool prepared = false;
    QStringList columns;          // result columns, known once prepared
    QVector<unsigned> columnTypes;
};

struct ServerState {
    pg_conn* pg = nullptr;
    QHash<QString, std::shared_ptr<ServerPlan>> plans;   // by statement text; locked reads under a prefix
    std::optional<QHash<QString, QString>> identity;      // table -> its generated key column
    int prepareCount = 0;
    qint64 lastInsertId = 0;
    int changes = 0;
    QString description;

    ~ServerState();
    static std::unique_ptr<ServerState> connect(const ServerParams& p);

    // Runs statements without parameters; throws DbError.
    void exec(const QString& sql);
    // A prepared plan for `sql`; `lock` adds the row lock of a deciding read.
    std::shared_ptr<ServerPlan> plan(const QString& sql, bool lock);
    // Prepares `p` on the server. A parameter whose type the server cannot
    // work out from its place is sent again typed after the value bound to it.
    void prepare(ServerPlan& p, const QVector<QVariant>& values, const QString& sqlForErrors);
    // Executes a prepared plan; the caller owns the result.
    pg_result* execute(ServerPlan& p, const QVector<QVariant>& values, const QString& sqlForErrors);
    bool inTransaction() const;
    void forgetPlans();   // after the schema changed
    QString identityColumn(const QString& table);
};

// A server value converted to what the embedded file gives for the same
// column: integers as qlonglong, reals as double, text as QString, null invalid.
QVariant serverValue(pg_result* r, int row, int column, unsigned type);

DbError serverError(pg_result* r, pg_conn* c, const QString& statement);

} // namespace velmo::db
