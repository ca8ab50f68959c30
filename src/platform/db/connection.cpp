/*
 * Opens and owns one database connection, either an encrypted SQLite file or a PostgreSQL session,
 * behind a single interface. Most calls branch on isServer(): the server side passes to
 * ServerState, the file side goes to the SQLite handle in db_. A file is opened, keyed, configured
 * and read once before a Connection takes the handle, so a wrong key surfaces at opening. The
 * password bytes stay with the object to derive the log key and to open extra read-only
 * connections. Change notes gather in changed_ while a transaction is open and then go to one
 * listener.
 */
#include "platform/db/connection.h"

#include "platform/db/keptstatements.h"
#include "platform/db/pgconnection.h"
#include "platform/cause.h"
#include "platform/seal.h"

#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <thread>
#include "platform/db/query.h"

#include <sqlcipher/sqlite3.h>

namespace velmo::db {

namespace {
// A null handle means sqlite3_open_v2 could not even allocate one, so there is no message to ask
// for.
QString errText(sqlite3* db) {
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
}

// Settings decided once for every file: 4 KiB cipher pages keep SQLCipher close
// to plain SQLite speed; a page cache of up to 256 MiB, so the member table
// and its indexes of a large club stay decrypted between reads (64 MiB held
// too little of them: the register read a third slower); work tables stay in memory.
void applyPragmas(sqlite3* db) {
    // A negative cache_size counts KiB, not pages: 262144 KiB / 1024 = 256 MiB. SQLCipher takes
    // cipher_page_size only after the key is set and before the first page is read, which is why
    // open() calls this between those two steps.
    const char* pragmas =
        "PRAGMA cipher_page_size=4096;"
        "PRAGMA cache_size=-262144;"
        "PRAGMA temp_store=MEMORY;"
        "PRAGMA foreign_keys=OFF;";
    char* err = nullptr;
    // A wrong key already fails here (SQLITE_NOTADB): keep the engine's code with its text.
    if (const int rc = sqlite3_exec(db, pragmas, nullptr, nullptr, &err); rc != SQLITE_OK) {
        // The text is copied into the QString before sqlite3_free releases the engine's buffer.
        QString t = QString::fromUtf8(err ? err : "pragma failed");
        sqlite3_free(err);
        throw DbError(t, rc);
    }
}
} // namespace

std::unique_ptr<Connection> Connection::open(const QString& path, const QString& password,
                                             Mode mode) {
    // Checked up front because SQLITE_OPEN_CREATE alone would quietly open a file that already
    // exists, and a missing file gets a clearer message than the engine's own.
    const bool exists = QFileInfo::exists(path);
    if (mode != Mode::Create && !exists)
        throw DbError(QStringLiteral("数据库文件不存在：%1").arg(path), SQLITE_CANTOPEN);
    if (mode == Mode::Create && exists)
        throw DbError(QStringLiteral("数据库文件已存在：%1").arg(path), SQLITE_CANTOPEN);

    // An empty key would leave the file unencrypted (the engine itself only says "not an error").
    if (password.isEmpty()) throw DbError(QStringLiteral("数据库密码为空"), SQLITE_MISUSE);

    sqlite3* db = nullptr;
    // SQLITE_OPEN_CREATE is set for Mode::Create alone, so a file that disappears after the check
    // above is still not created by the other modes.
    int flags = mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY
                : SQLITE_OPEN_READWRITE | (mode == Mode::Create ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails. Its message has to be read
        // before the close, and the close is still needed to release it.
        QString t = errText(db);
        sqlite3_close(db);
        throw DbError(t, rc);
    }
    // The key goes in through the API, never spliced into SQL text.
    const QByteArray key = password.toUtf8();
    rc = sqlite3_key(db, key.constData(), key.size());
    if (rc != SQLITE_OK) {
        // The key call fails without setting the connection's message: name the code.
        QString t = QStringLiteral("sqlite3_key: %1").arg(QString::fromUtf8(sqlite3_errstr(rc)));
        sqlite3_close(db);
        throw DbError(t, rc);
    }
    // No Connection owns the handle yet, so whatever is thrown in here must close it before
    // passing on.
    try {
        applyPragmas(db);
        // Reading the schema is what proves the key right.
        char* err = nullptr;
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, &err);
        if (rc != SQLITE_OK) {
            QString t = QString::fromUtf8(err ? err : sqlite3_errmsg(db));
            sqlite3_free(err);
            throw DbError(t, rc);
        }
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    // A statement that meets another process's lock retries for up to 2000 ms before it fails with
    // SQLITE_BUSY.
    sqlite3_busy_timeout(db, 2000);
    // From here the Connection owns the handle and its destructor closes it. The constructor is
    // private, so std::make_unique cannot be used.
    std::unique_ptr<Connection> c(new Connection());
    c->db_ = db;
    c->kept_->holdFor(db);
    c->path_ = path;
    c->keySource_ = key;
    // A read-only connection keeps no reader key, so readers() on it throws instead of opening
    // further connections.
    if (mode != Mode::ReadOnly) c->readerKey_ = key;
    return c;
}

std::unique_ptr<Connection> Connection::openServer(const ServerParams& params) {
    std::unique_ptr<Connection> c(new Connection());
    c->server_ = ServerState::connect(params);
    c->backend_ = Backend::Server;
    c->path_ = c->server_->description;
    c->keySource_ = params.password.toUtf8();
    return c;
}

Connection::Connection() : kept_(std::make_shared<KeptStatements>()) {}
Connection::~Connection() { close(); }

// A server connection stays open across a broken link: the next statement makes it again.
bool Connection::isOpen() const { return db_ != nullptr || server_ != nullptr; }

// Readers and kept statements go before the handle. sqlite3_close_v2 accepts statements that are
// still unfinalized and frees the handle once the last one is gone. Clearing db_ keeps the
// destructor from closing it a second time.
void Connection::close() {
    readers_.clear();
    readerKey_.fill('\0');
    readerKey_.clear();
    kept_->drop();
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    server_.reset();
}

void Connection::takeOver(std::unique_ptr<Connection> other) {
    // Saved first, because close() destroys server_ together with its callback. It is put back at
    // the end only if the new server connection brings none of its own.
    std::function<void()> after = server_ ? server_->afterReconnect : std::function<void()>();
    close();
    other->kept_->drop();
    db_ = other->db_;
    kept_->holdFor(db_);
    server_ = std::move(other->server_);
    backend_ = other->backend_;
    path_ = other->path_;
    keySource_ = other->keySource_;
    logKey_ = other->logKey_;
    readerKey_ = other->readerKey_;
    // Ownership has moved, so the other object's destructor must not close this handle. The change
    // listener, fault hook and operator name of this object are left as they were.
    other->db_ = nullptr;
    if (server_ && !server_->afterReconnect) server_->afterReconnect = std::move(after);
}

const QByteArray& Connection::logKey() const {
    // Derived on the first call and kept. The password source is then cleared, so later calls
    // depend on logKey_ alone; with neither present the call throws.
    if (logKey_.isEmpty()) {
        if (keySource_.isEmpty()) throw DbError(QStringLiteral("没有数据库密码，无法校验操作日志"));
        logKey_ = seal::deriveKey(keySource_);
        keySource_.fill('\0');
        keySource_.clear();
    }
    return logKey_;
}

void Connection::noteChanged(const QString& key) {
    changed_.push_back(key);
    // Inside a transaction the key just waits in changed_, to be announced after the commit.
    if (!inTransaction()) announceChanges();
}

void Connection::announceChanges() {
    // Taken first: a listener may write again and note more.
    std::vector<QString> keys;
    // The swap leaves changed_ empty before the first listener call, so notes made by a listener
    // form a new batch. Notes A, B, A are told as A, B. With no listener set they are dropped.
    keys.swap(changed_);
    if (!changeListener_) return;
    QSet<QString> told;
    for (const QString& k : keys)
        if (!told.contains(k)) {
            told.insert(k);
            changeListener_(k);
        }
}

sqlite3* Connection::handle() const {
    if (isServer()) throw DbError(QStringLiteral("数据库服务器没有本地文件"));
    if (!db_) throw DbError(QStringLiteral("数据库连接已关闭"));
    return db_;
}

namespace {
ServerState& serverOf(const std::unique_ptr<ServerState>& s) {
    if (!s) throw DbError(QStringLiteral("数据库连接已关闭"));
    return *s;
}

// A function-local static is built on first use, so the notice can be set or read regardless of
// the order in which other globals are initialized.
ReconnectNotice& noticeHolder() {
    static ReconnectNotice n;
    return n;
}
} // namespace

void setReconnectNotice(ReconnectNotice notice) { noticeHolder() = std::move(notice); }
const ReconnectNotice& reconnectNotice() { return noticeHolder(); }

void Connection::setAfterReconnect(std::function<void()> f) {
    if (server_) server_->afterReconnect = std::move(f);
}

ServerParams Connection::serverEndpoint() const {
    // Works on a copy, so clearing the password leaves the one used for reconnecting in place.
    ServerParams p = serverOf(server_).params;
    p.password.clear();
    return p;
}

void Connection::execScript(const QString& sql) {
    // The hook runs before either engine sees the text, so a fault it throws leaves the database
    // untouched.
    checkFault(sql);
    if (isServer()) return serverOf(server_).exec(sql);
    char* err = nullptr;
    int rc = sqlite3_exec(handle(), sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        QString t = QString::fromUtf8(err ? err : sqlite3_errmsg(db_));
        sqlite3_free(err);
        throw DbError(t, rc);
    }
}

qint64 Connection::lastInsertId() const {
    if (isServer()) return serverOf(server_).lastInsertId;
    return sqlite3_last_insert_rowid(handle());
}

// The false passed to setval makes the given number itself the next key: with a largest key of 41
// the next is 42, and an empty table starts at 1. pg_get_serial_sequence parses its first argument
// as an identifier, so the table goes in quoted, but takes the column name literally, so that is
// bound plain.
void Connection::restartKeysAfterLargest(const QString& table, const QString& column) {
    if (!isServer()) return;
    QString t = table, c = column;
    t.replace('"', QStringLiteral("\"\""));
    c.replace('"', QStringLiteral("\"\""));
    Query q(*this, QStringLiteral("select setval(pg_get_serial_sequence(:t, :c), "
                                  "(select coalesce(max(\"%1\"), 0) + 1 from \"%2\"), false)").arg(c, t));
    q.bind("t", '"' + t + '"').bind("c", column);
    q.next();
}

void Connection::holdSchemaLock() {
    if (isServer()) serverOf(server_).holdSchemaLock();
}

bool Connection::hasTable(const QString& name) const {
    if (isServer()) {
        Query q(const_cast<Connection&>(*this),
                "select count(*) from pg_catalog.pg_tables where schemaname = current_schema() and tablename = :n");
        q.bind("n", name);
        return q.next() && q.value(0).toLongLong() > 0;
    }
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(handle(), "select count(*) from sqlite_master where type='table' and name=?", -1, &st,
                                nullptr);
    if (rc != SQLITE_OK) throw DbError(errText(db_), rc);
    const QByteArray n = name.toUtf8();
    sqlite3_bind_text(st, 1, n.constData(), n.size(), SQLITE_TRANSIENT);
    // count(*) yields one row even when nothing matches, so a result other than SQLITE_ROW is an
    // error and not a missing table. The count is read before the finalize, which ends the row's
    // life.
    rc = sqlite3_step(st);
    const bool found = rc == SQLITE_ROW && sqlite3_column_int64(st, 0) > 0;
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW) throw DbError(errText(db_), rc);
    return found;
}
int Connection::changes() const {
    if (isServer()) return serverOf(server_).changes;
    return sqlite3_changes(handle());
}
void Connection::sendAhead(const std::vector<Ahead>& statements) {
    if (isServer()) serverOf(server_).sendAhead(statements);
}
qint64 Connection::copyIn(const QString& table, const QStringList& columns,
                          const std::function<bool(QVariantList& row)>& next) {
    if (isServer()) return serverOf(server_).copyIn(table, columns, next);
    // Parameters are named by position (:p0, :p1, …), so a column name need not be usable as a
    // parameter name.
    QStringList names, params;
    for (int i = 0; i < columns.size(); ++i) {
        names << '[' + columns[i] + ']';
        params << QStringLiteral(":p%1").arg(i);
    }
    Query ins(*this, QStringLiteral("insert into [%1] (%2) values(%3)").arg(table, names.join(','), params.join(',')));
    QVariantList row;
    qint64 n = 0;
    // The same row list is passed to each call of next. A row shorter than columns binds an
    // invalid QVariant for the missing places.
    while (next(row)) {
        for (int i = 0; i < columns.size(); ++i) ins.bind(QStringLiteral("p%1").arg(i), row.value(i));
        ins.exec();
        ++n;
    }
    return n;
}

int Connection::serverRoundTrips() const { return isServer() ? serverOf(server_).roundTrips : 0; }
bool Connection::inTransaction() const {
    if (isServer()) return serverOf(server_).inTransaction();
    // SQLite leaves autocommit mode at BEGIN and returns to it at COMMIT or ROLLBACK, so 0 means a
    // transaction is open.
    return sqlite3_get_autocommit(handle()) == 0;
}
QString Connection::lastErrorText() const {
    if (isServer()) return server_ ? QString() : QStringLiteral("数据库连接已关闭");
    return errText(db_);
}

std::vector<Connection*> Connection::readers(int n) {
    if (isServer() || !db_) throw DbError(QStringLiteral("只有本地数据库文件可以分段读取"));
    if (readerKey_.isEmpty()) throw DbError(QStringLiteral("没有数据库密码，无法分段读取"));
    // The pool only grows here: asking for 4 with 2 open adds 2, and asking for 1 afterwards
    // returns the first. Zero or a negative n gives an empty list.
    const size_t want = size_t(std::max(n, 0));
    if (readers_.size() < want) {
        std::vector<std::unique_ptr<Connection>> opened(want - readers_.size());
        std::vector<QString> failed(opened.size());
        const QString password = QString::fromUtf8(readerKey_);
        std::vector<std::thread> threads;
        for (size_t i = 0; i < opened.size(); ++i)
            threads.emplace_back([&, i] {
                // Each thread writes only its own slot of opened and failed, so no lock is needed.
                // The error is carried out as text because an exception leaving a std::thread ends
                // the program.
                try {
                    opened[i] = open(path_, password, Mode::ReadOnly);
                } catch (const DbError& e) {
                    failed[i] = e.text();
                }
            });
        for (std::thread& t : threads) t.join();
        // Thrown on the caller's thread after all joins. If one opening failed, the others close
        // with the local vector and readers_ stays unchanged.
        for (size_t i = 0; i < opened.size(); ++i)
            if (!failed[i].isEmpty()) throw DbError(failed[i]);
        for (auto& c : opened) readers_.push_back(std::move(c));
    }
    std::vector<Connection*> out;
    for (size_t i = 0; i < want; ++i) out.push_back(readers_[i].get());
    return out;
}

void Connection::readersUseKey(const QString& password) {
    // Pointers handed out earlier by readers() dangle after this, so no thread may still be using
    // one.
    readers_.clear();
    readerKey_.fill('\0');
    readerKey_ = password.toUtf8();
}

QString probeDatabase(const QString& path, const QString& password) {
    try {
        // MustExist keeps a probe of a wrong path from creating a file there. The connection
        // closes when the function returns.
        auto c = Connection::open(path, password, Connection::Mode::MustExist);
        c->execScript(QStringLiteral("SELECT count(*) FROM sqlite_master;"));
        return {};
    } catch (const DbError& e) {
        return cause::explain(e);
    }
}

} // namespace velmo::db
