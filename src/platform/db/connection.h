#pragma once
#include "platform/db/error.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace velmo::db {

struct ServerState;
struct KeptStatements;

enum class Backend { Embedded, Server };

// Where a desk finds the shared server (settings file keys PgHost, PgPort,
// PgDatabase, PgUser, PgSslMode; the password is the database password). An
// empty field leaves libpq's own default (its PG... environment, the local socket).
struct ServerParams {
    QString host;
    int port = 0;
    QString database;
    QString user;
    QString sslMode;
    QString password;   // never logged, shown or put in an error text
};

// Told when a server connection was found broken and is being made again
// (true) and when that ended (false), so a window can say so meanwhile.
using ReconnectNotice = std::function<void(bool reconnecting)>;
void setReconnectNotice(ReconnectNotice notice);
const ReconnectNotice& reconnectNotice();

// The texts of a broken server connection, by what became of the work.
namespace lost_text {
inline const QString kReconnecting = QStringLiteral("与数据库服务器的连接已断开，正在重新连接……");
inline const QString kNotDone = QStringLiteral("与数据库服务器的连接已断开，本次操作没有完成，请再做一次。");
inline const QString kUnknown =
    QStringLiteral("与数据库服务器的连接在保存时断开，无法确认本次操作是否已经保存，请先查看记录再决定是否重做。");
} // namespace lost_text

// A statement the caller is about to run, for Connection::sendAhead.
struct Ahead {
    QString sql;
    QVariantMap params;    // every parameter of `sql`, by name without the colon
    bool script = false;   // run through execScript (BEGIN;, COMMIT;), not through a Query
};

// The one encrypted database connection. Opening derives the key (about 55 ms),
// so the program keeps one for the whole run.
class Connection {
public:
    enum class Mode { MustExist, Create, ReadOnly };

    // Opens `path` with `password`. Mode::Create makes a new file and fails when
    // the file exists already; Mode::MustExist never creates one; Mode::ReadOnly
    // opens an existing file without write access (checking a copy). A wrong
    // password or a foreign file raises DbError with the engine's text.
    static std::unique_ptr<Connection> open(const QString& path, const QString& password,
                                            Mode mode = Mode::MustExist);
    // Connects to a database on the server. The same statements run there:
    // Query translates each text once and keeps it prepared.
    static std::unique_ptr<Connection> openServer(const ServerParams& params);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void close();
    // Moves another open connection's handle into this object, so everything
    // holding a reference to this one follows the reconnect.
    void takeOver(std::unique_ptr<Connection> other);
    bool isOpen() const;
    // The file, or for the server "postgresql://user@host:port/database" (no password).
    const QString& path() const { return path_; }
    Backend backend() const { return backend_; }
    bool isServer() const { return backend_ == Backend::Server; }
    // The embedded file's handle; a server connection has none (DbError).
    sqlite3* handle() const;

    // Runs statements without parameters (schema, pragmas).
    void execScript(const QString& sql);
    // The key the last insert on this connection gave its row.
    qint64 lastInsertId() const;
    // After rows were written with their own keys: the next generated key of
    // `table`.`column` follows the largest one stored (the embedded file does
    // so by itself).
    void restartKeysAfterLargest(const QString& table, const QString& column);
    // Inside a transaction: until it ends, every other desk creating or bringing
    // up to date the schema waits for this one (the server's advisory lock;
    // the file's writer lock already does it). Two desks started together on
    // an empty server database would otherwise both create the same tables.
    void holdSchemaLock();
    // True when the database holds a table of that name (the engine's own catalogue).
    bool hasTable(const QString& name) const;
    int changes() const;
    bool inTransaction() const;

    // Statements the caller is about to run, in the order it will run them.
    // The server gets them all at once (one round trip instead of one each);
    // each one's result is kept until the caller runs the same statement with
    // the same values, and is then taken instead of asking again. What the
    // caller runs yields exactly what it would without this: a read kept from
    // before a write the caller then runs is dropped and asked again, and a
    // write sent ahead that the caller does not run in its order makes the
    // transaction fail at its end and roll back. Writes may be sent ahead only
    // inside a transaction (or after its BEGIN in the same list), and only once
    // the writes sent before have run. The file has no round trips: nothing
    // happens there.
    void sendAhead(const std::vector<Ahead>& statements);
    // Many rows into `table` at once: `next` fills `row` with one value per
    // column of `columns` and returns false after the last row. On the server
    // the rows go as one stream (COPY), on the file through one prepared
    // insert. Inside the caller's transaction when there is one. Returns the
    // rows written.
    qint64 copyIn(const QString& table, const QStringList& columns,
                  const std::function<bool(QVariantList& row)>& next);
    // Server only: called after a lost connection was made again, before the
    // statement that needed it runs (the caller makes its work tables again).
    void setAfterReconnect(std::function<void()> f);
    // Server only: where the connection went (host, port, database, user as
    // the client library resolved them; no password).
    ServerParams serverEndpoint() const;
    // The times this connection waited for the server so far (0 on the file).
    int serverRoundTrips() const;

    // Change notes that must wait for the commit: `key` (a member's card) is
    // handed to the listener once the outermost transaction open now commits,
    // in the order first noted, each key once; a rollback drops what was noted since
    // its BEGIN or savepoint. Outside a transaction the write is already
    // committed and the listener hears at once. The listener outlives a takeOver;
    // it must not throw (what it hears about is committed already).
    using ChangeListener = std::function<void(const QString& key)>;
    void setChangeListener(ChangeListener listener) { changeListener_ = std::move(listener); }
    void noteChanged(const QString& key);

    // Test seam: called with every statement's SQL before it runs; may throw
    // DbError to simulate a failing statement.
    using FaultHook = std::function<void(const QString& sql)>;
    void setFaultHook(FaultHook hook) { faultHook_ = std::move(hook); }
    void checkFault(const QString& sql) const { if (faultHook_) faultHook_(sql); }

    QString lastErrorText() const;

    // The embedded file only: `n` read-only connections to the same file with
    // the same key, for reading one list in parts at once. Opened on first use
    // (each derives the key, together on threads of their own) and kept open
    // until this connection closes or takes over another. Each is used by one
    // thread at a time; the caller owns none of them.
    std::vector<Connection*> readers(int n);
    // After the file's key was changed through this connection: the readers
    // opened with the old key go, and those opened later use `password`.
    void readersUseKey(const QString& password);

    // The operation log's sealing key, derived from the password this
    // connection opened with (on first use, once; never stored). A password
    // change hands over the key of the new password.
    const QByteArray& logKey() const;
    void setLogKey(const QByteArray& key) { logKey_ = key; keySource_.clear(); }
    // Who writes through this connection, as the operation log names them:
    // the operator logged in at this desk.
    const QString& operatorName() const { return operatorName_; }
    void setOperatorName(const QString& name) { operatorName_ = name; }

private:
    friend class Query;
    friend class Transaction;
    Connection();
    void announceChanges();
    // Statements of the file kept prepared between uses, by their text: the
    // front desk runs the same few dozen at every swipe, and preparing one
    // costs about as much as the read itself. A Query takes its statement out
    // while it holds it (two open at once never share one) and hands it back
    // at its end, through this shared store, which may outlive the connection.
    std::shared_ptr<KeptStatements> kept_;
    std::vector<QString> changed_;   // noted inside the open transaction
    ChangeListener changeListener_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<ServerState> server_;
    Backend backend_ = Backend::Embedded;
    QString path_;
    FaultHook faultHook_;
    mutable QByteArray keySource_;   // the password until the key is derived
    mutable QByteArray logKey_;
    QByteArray readerKey_;   // the file's password, for opening readers; never logged or shown
    std::vector<std::unique_ptr<Connection>> readers_;
    QString operatorName_;
};

// Verifies that `path` opens with `password` and reads its schema; returns the
// cause in Chinese on failure (the engine's text goes to the log), an empty
// string when the file is a good database.
QString probeDatabase(const QString& path, const QString& password);

} // namespace velmo::db
