#pragma once
// The server side of Connection and Query (libpq). Used only inside platform/db.
#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/db/error.h"

#include <QByteArrayList>
#include <QHash>
#include <QSet>
#include <QVariant>
#include <QVector>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct pg_conn;
struct pg_result;

namespace velmo::db {

struct ServerParams;
struct Ahead;

// One statement text as the server knows it: translated once, prepared once
// per connection (the first execution), then only executed.
struct ServerPlan {
    ServerStatement st;
    QString returning;            // the key column an INSERT hands back, empty when none
    QByteArray name;              // the prepared statement's name
    int preparedOn = -1;          // the connection (ServerState::generation) it was prepared on
    bool changesTemporary = false; // a DELETE or UPDATE of one of the connection's temporary tables
    QStringList columns;          // result columns, known once prepared
    QVector<unsigned> columnTypes;
};

// What a script without parameters does to the transaction ("ROLLBACK TO" is Other).
enum class ScriptKind { Begin, Commit, Rollback, Other };
ScriptKind scriptKind(const QByteArray& serverText);

// A statement sent ahead (Connection::sendAhead) and what became of it.
struct AheadEntry {
    std::shared_ptr<ServerPlan> plan;   // null for a script
    QByteArray script;                  // a script's text for the server
    QByteArrayList key;                 // the values as sent: a later run must send the same
    bool command = false;               // anything but a read
    int epoch = 0;                      // the commands sent ahead before it
    pg_result* result = nullptr;        // once read off the connection
    bool arrived = false;
};

struct ServerState {
    // Null after a reconnect that failed: the next statement tries again.
    pg_conn* pg = nullptr;
    ServerParams params;   // to connect again; its password is never logged or shown
    int generation = 0;    // which connection pg is (unique in the process)
    // The connection broke inside the caller's transaction: nothing more runs
    // (never the rest of it on a new connection) until the caller's ROLLBACK.
    bool txLost = false;
    bool txBefore = false;  // in a transaction when the statement now running was sent
    bool rerunning = false; // a read run again on a new connection after a break
    bool reconnecting = false;
    // After a new connection replaced a lost one, before the statement that
    // needed it runs: what each connection has of its own (work tables) is made again.
    std::function<void()> afterReconnect;
    QHash<QString, std::shared_ptr<ServerPlan>> plans;   // by statement text; locked reads under a prefix
    std::optional<QHash<QString, QString>> identity;      // table -> its generated key column
    std::optional<QSet<QString>> temporary;               // the connection's temporary tables
    // Rows deleted or updated in a temporary table since it was last vacuumed.
    // The server's autovacuum never visits temporary tables: without this a
    // work table emptied at every member lookup grows all day, and each
    // delete and read of it scans every page it ever had.
    QHash<QString, qint64> deadRows;
    qint64 lastInsertId = 0;
    int changes = 0;
    QString description;
    int roundTrips = 0;
    // Statements sent ahead in libpq's pipeline mode, in the order sent.
    std::deque<AheadEntry> ahead;
    bool pipeline = false;
    int commandsSent = 0;       // commands sent ahead since the queue was last empty
    int commandsRun = 0;        // of those, run by the caller (always in their order)
    bool txAhead = false;       // in a transaction as far as the caller has run
    bool spoiled = false;       // a command ran on the server that the caller did not run in order

    ~ServerState();
    static std::unique_ptr<ServerState> connect(const ServerParams& p);

    bool isPrepared(const ServerPlan& p) const { return p.preparedOn == generation; }
    // Before a statement is sent: a connection the server has closed meanwhile
    // (a restart, an administrator) is noticed without a round trip and made
    // again, with a short bounded retry, when no transaction was open; inside
    // one the statement is refused as not done.
    void ready();
    // The error of a statement that failed; when the connection broke under
    // it, what became of the work is said: not done inside a transaction,
    // unknown for a commit or a write outside one.
    enum class Sent { Read, Write, Commit };
    DbError failure(pg_result* r, const QString& statement, Sent sent);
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
    void holdSchemaLock();
    void sendAhead(const std::vector<Ahead>& statements);
    qint64 copyIn(const QString& table, const QStringList& columns,
                  const std::function<bool(QVariantList& row)>& next);
    // Before a statement that was not sent ahead: every result still on its
    // way read, pipeline mode left, what was kept dropped.
    void settle();
    void forgetPlans();   // after the schema changed
    QString identityColumn(const QString& table);
    bool isTemporary(const QString& table);
    // Counts the rows a statement left dead in a temporary table.
    void noteChanges(const ServerPlan& p);
    // Vacuums the temporary tables with many dead rows; only between
    // statements outside a transaction, with no answers on their way.
    void tidyTemporary();

private:
    bool alive();
    void reconnect();
    // After a break under a statement that had no effect (a read, a BEGIN,
    // outside a transaction): connects again and says it may run again once.
    bool runAgainAfterBreak(Sent sent);
    // The kept result of `plan` (or `script`) run with `key`, if it was sent
    // ahead and may stand for running it now; the caller owns it.
    pg_result* takeAhead(const ServerPlan* plan, const QByteArray& script, const QByteArrayList& key);
    void readAhead(size_t upTo);
    void leavePipeline();
    void dropAhead();
};

// A server value converted to what the embedded file gives for the same
// column: integers as qlonglong, reals as double, text as QString, null invalid.
QVariant serverValue(pg_result* r, int row, int column, unsigned type);

DbError serverError(pg_result* r, pg_conn* c, const QString& statement);

} // namespace velmo::db
