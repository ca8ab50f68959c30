#include "platform/db/pgconnection.h"

#include "platform/db/connection.h"
#include "platform/db/query.h"

#include <QElapsedTimer>
#include <QtDebug>
#include <libpq-fe.h>
#include <atomic>
#include <thread>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <poll.h>
#endif

namespace velmo::db {

namespace {
// Type numbers of the server's built-in types: typeOf sends some of them with a prepare, and
// serverValue picks its conversion by them.
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kOid = 26,
              kFloat4 = 700, kFloat8 = 701, kNumeric = 1700;

// A null pointer becomes an empty string. serverError relies on this, because libpq returns null
// for an error field the result does not have.
QString trimmed(const char* s) { return QString::fromUtf8(s ? s : "").trimmed(); }

// The kinds of failure where the server could not tell a parameter's type.
bool untypedParameter(const QString& state) {
    // In order: type cannot be determined, type mismatch, no such function or operator, ambiguous
    // function. Only these make prepare try again with explicit types.
    return state == QLatin1String("42P18") || state == QLatin1String("42804") ||
           state == QLatin1String("42883") || state == QLatin1String("42725");
}

// Used for the second try in prepare only. A null value says nothing about its type and counts as
// text, and the choice stays with the plan for later runs.
Oid typeOf(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return kText;
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt:
    case QMetaType::ULongLong: case QMetaType::Short: case QMetaType::Long: return kInt8;
    case QMetaType::Double: case QMetaType::Float: return kFloat8;
    case QMetaType::QByteArray: return kBytea;
    default: return kText;
    }
}

// Values go as text, except bytes (binary); reals with every digit they hold.
struct Wire {
    // values points into the buffers held by data, so a Wire must stay alive until the libpq call
    // it feeds has returned.
    std::vector<QByteArray> data;
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
    explicit Wire(const QVector<QVariant>& in) {
        data.resize(in.size());
        values.resize(in.size());
        lengths.resize(in.size());
        formats.resize(in.size());
        for (qsizetype i = 0; i < in.size(); ++i) {
            const QVariant& v = in[i];
            formats[i] = 0;
            // A null pointer is how libpq is told NULL; an empty string has a valid pointer and
            // length 0, so the two stay distinct.
            if (!v.isValid() || v.isNull()) { values[i] = nullptr; continue; }
            switch (v.typeId()) {
            case QMetaType::Double: case QMetaType::Float:
                // Seventeen significant digits bring any finite double back bit for bit: 0.1
                // travels as 0.10000000000000001.
                data[i] = QByteArray::number(v.toDouble(), 'g', 17);
                break;
            case QMetaType::QByteArray:
                data[i] = v.toByteArray();
                // Format 1 is binary. libpq then uses the length instead of looking for a closing
                // zero, so zero bytes inside the value survive.
                formats[i] = 1;
                break;
            default: data[i] = v.toString().toUtf8();
            }
            values[i] = data[i].constData();
            lengths[i] = int(data[i].size());
        }
    }
};

// Clears the result on every way out, including a throw. release() hands it to the caller and
// leaves null behind, so it is not cleared twice.
struct Result {
    PGresult* r;
    explicit Result(PGresult* x) : r(x) {}
    ~Result() { if (r) PQclear(r); }
    PGresult* release() { PGresult* x = r; r = nullptr; return x; }
};

// What a statement sent ahead is matched on: each value as it goes over the wire.
QByteArrayList keyOf(const QVector<QVariant>& values) {
    // Building the key from a Wire makes values equal when their bytes are: the integer 5 and the
    // text "5" both give "t5". NULL gives an empty entry, while empty text gives "t".
    const Wire w(values);
    QByteArrayList key;
    for (size_t i = 0; i < w.values.size(); ++i)
        key << (w.values[i] ? QByteArray(1, w.formats[i] ? 'b' : 't') + w.data[i] : QByteArray());
    return key;
}

// A null result is safe to pass, as libpq reports it as a fatal error. An empty query also counts
// as a failure.
bool ok(PGresult* r) {
    const auto s = PQresultStatus(r);
    return r && (s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK);
}
} // namespace

// Only the first word decides, so a script of several statements is classed by its first one.
// "COMMIT;" matches because the next character is not a letter, while "ENDING" does not match END.
ScriptKind scriptKind(const QByteArray& serverText) {
    const QByteArray t = serverText.trimmed().toUpper();
    auto word = [&](const char* w) {
        const qsizetype n = qsizetype(strlen(w));
        return t.startsWith(w) && (t.size() == n || !isalpha(static_cast<unsigned char>(t[n])));
    };
    if (word("BEGIN") || word("START")) return ScriptKind::Begin;
    if (word("COMMIT") || word("END")) return ScriptKind::Commit;
    if (word("ROLLBACK") && !t.contains(" TO ")) return ScriptKind::Rollback;
    return ScriptKind::Other;
}

// `r` may be null when libpq failed before there was a result; the text then comes from the
// connection and the SQLSTATE stays empty. The result still belongs to the caller.
DbError serverError(pg_result* r, pg_conn* c, const QString& statement) {
    // The server's own sentence, without its "ERROR:" prefix and context lines.
    QString text = r ? trimmed(PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY)) : QString();
    if (text.isEmpty()) text = trimmed(PQerrorMessage(c));
    if (text.isEmpty()) text = QStringLiteral("数据库服务器没有应答");
    const QString state = r ? QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE)) : QString();
    // The clerk gets a plain sentence when another desk held the same rows.
    if (state == QLatin1String("40001") || state == QLatin1String("40P01"))
        text = QStringLiteral("另一台电脑正在同时修改同一条记录，本次操作没有保存，请再做一次。");
    else if (state == QLatin1String("55P03"))
        text = QStringLiteral("另一台电脑正在修改同一条记录，请稍后再做一次。");
    return DbError(text, PQresultStatus(r), statement, state);
}

ServerState::~ServerState() {
    // Kept results are separate allocations that PQfinish does not free.
    dropAhead();
    if (pg) PQfinish(pg);
}

namespace {
// Holds a flag up for a scope: a statement run again after a break (only once), a reconnect under way.
struct Raised {
    bool& flag;
    explicit Raised(bool& f) : flag(f) { flag = true; }
    ~Raised() { flag = false; }
};

// Numbers unique in the process: a plan kept by a statement object across a
// new connection is never taken for one prepared there, nor named like one.
int nextNumber() {
    static std::atomic<int> n{0};
    return ++n;
}

// A few seconds of trying again after a lost connection: a restarting server
// is back within them, and the desk is never held longer.
constexpr int kReconnectForMs = 3000;
constexpr int kReconnectPauseMs = 300;

// A connection to the server, or null with the client library's reason in `why`.
PGconn* openHandle(const ServerParams& p, int timeoutSeconds, QString& why) {
    std::vector<QByteArray> keys, values;
    auto add = [&](const char* k, const QString& v) {
        if (v.isEmpty()) return;   // libpq's own default (PGHOST, PGPORT, ... or the local socket)
        keys.emplace_back(k);
        values.push_back(v.toUtf8());
    };
    add("host", p.host);
    add("port", p.port > 0 ? QString::number(p.port) : QString());
    add("dbname", p.database);
    add("user", p.user);
    add("password", p.password);
    add("sslmode", p.sslMode);
    add("connect_timeout", QString::number(timeoutSeconds));
    add("client_encoding", QStringLiteral("UTF8"));
    add("application_name", QStringLiteral("velmo"));
    // A server that vanished from the network is noticed within a minute, not hours.
    add("keepalives", QStringLiteral("1"));
    add("keepalives_idle", QStringLiteral("30"));
    add("keepalives_interval", QStringLiteral("10"));
    add("keepalives_count", QStringLiteral("3"));
    std::vector<const char*> k, v;
    for (size_t i = 0; i < keys.size(); ++i) { k.push_back(keys[i].constData()); v.push_back(values[i].constData()); }
    k.push_back(nullptr);
    v.push_back(nullptr);
    PGconn* c = PQconnectdbParams(k.data(), v.data(), 0);
    if (c && PQstatus(c) == CONNECTION_OK) return c;
    why = c ? trimmed(PQerrorMessage(c)) : QStringLiteral("out of memory");
    if (c) PQfinish(c);
    return nullptr;
}

// The SQLSTATE a connection attempt's failure stands for (the client library
// gives only its text): the password or user refused, no such database, a
// server starting up or shutting down, else the server not reached at all.
QString connectState(const QString& why) {
    const QString t = why.toLower();
    if (t.contains(QLatin1String("authentication failed")) || t.contains(QLatin1String("no password supplied")) ||
        t.contains(QLatin1String("password authentication")) || t.contains(QLatin1String("role \"")))
        return QStringLiteral("28P01");
    if (t.contains(QLatin1String("database \"")) && t.contains(QLatin1String("does not exist")))
        return QStringLiteral("3D000");
    if (t.contains(QLatin1String("starting up")) || t.contains(QLatin1String("shutting down")) ||
        t.contains(QLatin1String("in recovery mode")))
        return QStringLiteral("57P03");
    return QStringLiteral("08001");
}

DbError connectFailure(const QString& why) {
    // The client library's text names host and port, never the password.
    return DbError(why, CONNECTION_BAD, QString(), connectState(why));
}

void applySession(ServerState& s) {
    // A desk waiting for a row another desk holds gives up after a few
    // seconds with a sentence the clerk understands, instead of freezing.
    // The schema script's "already exists" notices are not for the desk.
    s.exec(QStringLiteral("SET lock_timeout = '3s'; SET default_transaction_isolation = 'read committed'; "
                          "SET client_min_messages = warning;"));
}
} // namespace

std::unique_ptr<ServerState> ServerState::connect(const ServerParams& p) {
    auto s = std::make_unique<ServerState>();
    QString why;
    s->pg = openHandle(p, 10, why);
    if (!s->pg) throw connectFailure(why);
    s->params = p;
    s->generation = nextNumber();
    // Where the client library went, so a reconnect goes to the same server.
    if (s->params.host.isEmpty()) s->params.host = QString::fromUtf8(PQhost(s->pg));
    if (s->params.port <= 0) s->params.port = QByteArray(PQport(s->pg)).toInt();
    if (s->params.database.isEmpty()) s->params.database = QString::fromUtf8(PQdb(s->pg));
    if (s->params.user.isEmpty()) s->params.user = QString::fromUtf8(PQuser(s->pg));
    s->description = QStringLiteral("postgresql://%1@%2:%3/%4")
                         .arg(QString::fromUtf8(PQuser(s->pg)), QString::fromUtf8(PQhost(s->pg)),
                              QString::fromUtf8(PQport(s->pg)), QString::fromUtf8(PQdb(s->pg)));
    applySession(*s);
    return s;
}

namespace {
// True when the server sent something (or closed the stream) not yet read.
bool readable(PGconn* pg) {
    const int fd = PQsocket(pg);
    if (fd < 0) return false;
#ifdef _WIN32
    WSAPOLLFD w{};
    w.fd = SOCKET(fd);
    w.events = POLLRDNORM;
    const bool pending = WSAPoll(&w, 1, 0) > 0;
#else
    pollfd w{fd, POLLIN, 0};
    const bool pending = ::poll(&w, 1, 0) > 0;
#endif
    return pending;
}
} // namespace

bool ServerState::alive() {
    if (!pg || PQstatus(pg) != CONNECTION_OK) return false;
    // Between statements the server says nothing unasked but its goodbye (a
    // shutdown, a terminated session: a message, then the end of the stream)
    // or a notice: read what is there, the end included, without waiting.
    for (int i = 0; i < 8 && readable(pg); ++i) {
        if (PQconsumeInput(pg) == 0) return false;
        while (PGnotify* n = PQnotifies(pg)) PQfreemem(n);
    }
    return PQstatus(pg) == CONNECTION_OK;
}

bool ServerState::runAgainAfterBreak(Sent sent) {
    // Only what had no effect may run again: a read or a BEGIN outside a transaction.
    if (sent != Sent::Read || txBefore || rerunning || !pg || PQstatus(pg) != CONNECTION_BAD) return false;
    qWarning().noquote() << "database server connection lost:" << trimmed(PQerrorMessage(pg));
    reconnect();
    return true;
}

void ServerState::ready() {
    if (pipeline || !ahead.empty()) {
        // Answers are on their way: a break shows where they are read.
        txBefore = txAhead;
        return;
    }
    if (txLost) throw DbError(lost_text::kNotDone, CONNECTION_BAD, QString(), QStringLiteral("08006"));
    const bool inTx = pg && PQstatus(pg) == CONNECTION_OK && PQtransactionStatus(pg) != PQTRANS_IDLE &&
                      PQtransactionStatus(pg) != PQTRANS_UNKNOWN;
    if (alive()) {
        txBefore = inTx;
        return;
    }
    if (pg) qWarning().noquote() << "database server connection lost:" << trimmed(PQerrorMessage(pg));
    if (inTx) {
        // The server has rolled that transaction back; its rest must not run
        // on a new connection as if it were whole.
        txLost = true;
        throw DbError(lost_text::kNotDone, CONNECTION_BAD, QString(), QStringLiteral("08006"));
    }
    reconnect();
    txBefore = false;
}

void ServerState::reconnect() {
    // Whatever the notice lets run meanwhile finds no connection yet.
    if (reconnecting) throw DbError(lost_text::kReconnecting, CONNECTION_BAD, QString(), QStringLiteral("08006"));
    Raised busy(reconnecting);
    dropAhead();
    pipeline = false;
    spoiled = false;
    if (pg) PQfinish(pg);
    pg = nullptr;
    const ReconnectNotice& notice = reconnectNotice();
    if (notice) notice(true);
    QString why;
    QElapsedTimer t;
    t.start();
    while (!(pg = openHandle(params, 2, why)) && t.elapsed() < kReconnectForMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(kReconnectPauseMs));
    if (notice) notice(false);
    if (!pg) {
        qWarning().noquote() << "database server not reached again:" << why;
        throw connectFailure(why);
    }
    // Nothing of the old connection is on the new one: prepared statements,
    // temporary tables and what was learnt of them.
    generation = nextNumber();
    identity.reset();
    temporary.reset();
    deadRows.clear();
    lastInsertId = 0;
    changes = 0;
    applySession(*this);
    if (afterReconnect) afterReconnect();
}

DbError ServerState::failure(pg_result* r, const QString& statement, Sent sent) {
    if (!pg || PQstatus(pg) != CONNECTION_BAD) return serverError(r, pg, statement);
    qWarning().noquote() << "database server connection lost:" << trimmed(PQerrorMessage(pg))
                         << "in:" << statement;
    // Nothing more can be read of what was sent.
    for (AheadEntry& e : ahead)
        if (e.result) PQclear(e.result);
    ahead.clear();
    commandsSent = commandsRun = 0;
    pipeline = false;
    const QString state = QStringLiteral("08006");
    if (sent == Sent::Commit) return DbError(lost_text::kUnknown, CONNECTION_BAD, statement, state);
    if (txBefore) {
        txLost = true;
        return DbError(lost_text::kNotDone, CONNECTION_BAD, statement, state);
    }
    return DbError(sent == Sent::Write ? lost_text::kUnknown : lost_text::kNotDone, CONNECTION_BAD, statement, state);
}

void ServerState::exec(const QString& sql) {
    const ServerStatement st = translateForServer(sql);
    const ScriptKind kind = scriptKind(st.text);
    if (txLost) {
        // The caller unwinds the transaction the break ended: its rollback is
        // what the server did already; anything else is not done.
        if (kind == ScriptKind::Rollback || kind == ScriptKind::Commit) txLost = false;
        if (kind == ScriptKind::Rollback) return;
        throw DbError(lost_text::kNotDone, CONNECTION_BAD, sql, QStringLiteral("08006"));
    }
    // A rollback on a connection that broke meanwhile is done: the server
    // ended that transaction with the connection.
    if (kind == ScriptKind::Rollback && !pipeline && ahead.empty() && !alive()) return;
    ready();
    const Sent sent = kind == ScriptKind::Commit ? Sent::Commit
                      : kind == ScriptKind::Other ? Sent::Write : Sent::Read;
    if (!ahead.empty()) {
        if (PGresult* kept = takeAhead(nullptr, st.text, {})) {
            Result r(kept);
            if (!ok(r.r)) throw failure(r.r, sql, sent);
            return;
        }
        settle();
    }
    tidyTemporary();
    if (spoiled && kind == ScriptKind::Commit) {
        // Writes sent ahead ran out of the caller's order: nothing of it is kept.
        spoiled = false;
        ++roundTrips;
        Result r(PQexec(pg, "ROLLBACK"));
        throw DbError(QStringLiteral("数据库写入的次序与程序不符，本次操作没有保存。"), 0, sql);
    }
    ++roundTrips;
    Result r(PQexec(pg, st.text.constData()));
    if (!ok(r.r)) {
        if (runAgainAfterBreak(sent)) {
            Raised once(rerunning);
            return exec(sql);
        }
        const DbError e = failure(r.r, sql, sent);
        if (kind == ScriptKind::Rollback && (!pg || PQstatus(pg) == CONNECTION_BAD)) {
            txLost = false;
            return;
        }
        throw e;
    }
    if (kind == ScriptKind::Rollback) spoiled = false;
    if (st.text.contains("CREATE") || st.text.contains("create")) forgetPlans();
}

bool ServerState::inTransaction() const {
    // A transaction the break ended is the caller's until it rolls it back.
    if (txLost) return true;
    // While statements sent ahead are on their way the connection reports
    // itself busy: the caller is where the statements it ran left it.
    if (pipeline) return txAhead;
    if (!pg) return false;
    const auto s = PQtransactionStatus(pg);
    return s == PQTRANS_INTRANS || s == PQTRANS_INERROR || s == PQTRANS_ACTIVE;
}

void ServerState::holdSchemaLock() {
    if (!inTransaction()) throw DbError(QStringLiteral("数据库结构锁只能在事务之内取得"));
    ready();
    settle();
    // Creating the tables of a large club's upgrade may take longer than a row
    // lock may be waited for: the other desk waits for it as long as it takes.
    ++roundTrips;
    Result r(PQexec(pg, "SET LOCAL lock_timeout = '120s'; SELECT pg_advisory_xact_lock(7652947733)"));
    if (!ok(r.r)) throw failure(r.r, QStringLiteral("pg_advisory_xact_lock"), Sent::Read);
}

void ServerState::sendAhead(const std::vector<Ahead>& statements) {
    if (statements.empty()) return;
    ready();
    leavePipeline();
    if (ahead.empty()) tidyTemporary();
    std::vector<AheadEntry> batch;
    std::vector<QVector<QVariant>> values;
    bool commands = false;
    for (const Ahead& a : statements) {
        AheadEntry e;
        QVector<QVariant> v;
        if (a.script) {
            e.script = translateForServer(a.sql).text;
            e.command = true;
        } else {
            e.plan = plan(a.sql, false);
            for (const QString& name : e.plan->st.params) {
                if (!a.params.contains(name)) throw DbError(QStringLiteral("参数未设置：:%1").arg(name), 0, a.sql);
                v << toStorage(a.params.value(name));
            }
            if (!isPrepared(*e.plan)) prepare(*e.plan, v, a.sql);
            e.key = keyOf(v);
            e.command = !e.plan->st.select;
        }
        commands = commands || e.command;
        batch.push_back(std::move(e));
        values.push_back(std::move(v));
    }
    const bool inTx = inTransaction();
    if (commands) {
        // A write sent ahead runs before the caller decides to run it: only
        // inside a transaction, which a write out of order can still undo.
        const bool opens = batch.front().plan == nullptr && scriptKind(batch.front().script) == ScriptKind::Begin;
        if (spoiled || commandsRun < commandsSent || !(inTx || opens))
            throw DbError(QStringLiteral("预先发送的写入语句不在事务之内或次序不符"), 0, statements.front().sql);
    }
    if (ahead.empty()) {
        commandsSent = commandsRun = 0;
        txAhead = inTx;
    }
    if (!pipeline) {
        if (PQenterPipelineMode(pg) != 1) throw failure(nullptr, statements.front().sql, Sent::Read);
        pipeline = true;
    }
    // One exchange for the lot; a sync after each statement keeps each one
    // its own unit, as when run one by one (an error ends only its own).
    ++roundTrips;
    for (size_t i = 0; i < batch.size(); ++i) {
        AheadEntry& e = batch[i];
        int sent;
        if (e.plan) {
            Wire w(values[i]);
            sent = PQsendQueryPrepared(pg, e.plan->name.constData(), int(values[i].size()), w.values.data(),
                                       w.lengths.data(), w.formats.data(), 0);
        } else {
            sent = PQsendQueryParams(pg, e.script.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
        }
        if (sent != 1 || PQpipelineSync(pg) != 1) throw failure(nullptr, statements[i].sql, Sent::Write);
        e.epoch = commandsSent;
        if (e.command) ++commandsSent;
        ahead.push_back(std::move(e));
    }
}

namespace {
// One value in COPY's text form.
void appendCopyValue(QByteArray& out, const QVariant& v) {
    // A text that really is \N has its backslash doubled below, so it cannot be mistaken for NULL.
    if (!v.isValid() || v.isNull()) { out += "\\N"; return; }
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt:
    case QMetaType::ULongLong: case QMetaType::Short: case QMetaType::Long:
        out += QByteArray::number(v.toLongLong());
        return;
    case QMetaType::Double: case QMetaType::Float:
        out += QByteArray::number(v.toDouble(), 'g', 17);
        return;
    case QMetaType::QByteArray:
        // The stream gets two backslashes: COPY reduces them to one, and the column then reads \x
        // as the start of hex. Bytes 01 FF are sent as \\x01ff.
        out += "\\\\x" + v.toByteArray().toHex();
        return;
    default:
        // Going byte by byte is sound in UTF-8, since these ASCII characters never occur inside a
        // longer sequence.
        for (const char ch : v.toString().toUtf8()) {
            switch (ch) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += ch;
            }
        }
    }
}
} // namespace

qint64 ServerState::copyIn(const QString& table, const QStringList& columns,
                           const std::function<bool(QVariantList& row)>& next) {
    ready();
    settle();
    QStringList names;
    for (const QString& c : columns) names << '[' + c + ']';
    const QString sql = QStringLiteral("copy [%1] (%2) from stdin").arg(table, names.join(','));
    ++roundTrips;
    Result start(PQexec(pg, translateForServer(sql).text.constData()));
    if (PQresultStatus(start.r) != PGRES_COPY_IN) throw failure(start.r, sql, Sent::Write);
    QByteArray buffer;
    QVariantList row;
    qint64 n = 0;
    auto send = [&] {
        if (PQputCopyData(pg, buffer.constData(), int(buffer.size())) != 1) throw failure(nullptr, sql, Sent::Write);
        buffer.clear();
    };
    try {
        while (next(row)) {
            for (int i = 0; i < columns.size(); ++i) {
                if (i) buffer += '\t';
                appendCopyValue(buffer, toStorage(row.value(i)));
            }
            buffer += '\n';
            ++n;
            if (buffer.size() > (1 << 16)) send();
        }
        if (!buffer.isEmpty()) send();
    } catch (...) {
        // The stream is ended as failed, so the server keeps none of it.
        PQputCopyEnd(pg, "abandoned by the client");
        while (PGresult* r = PQgetResult(pg)) PQclear(r);
        throw;
    }
    if (PQputCopyEnd(pg, nullptr) != 1) throw failure(nullptr, sql, Sent::Write);
    Result done(PQgetResult(pg));
    while (PGresult* r = PQgetResult(pg)) PQclear(r);
    if (!ok(done.r)) throw failure(done.r, sql, Sent::Write);
    return n;
}

// Finds the first entry with the same plan or script, the same values and a fitting epoch, and
// removes it, so two identical statements sent ahead answer two runs. The result may be an error,
// which the caller has to check. Null means the statement must be run now.
pg_result* ServerState::takeAhead(const ServerPlan* p, const QByteArray& script, const QByteArrayList& key) {
    for (size_t i = 0; i < ahead.size(); ++i) {
        AheadEntry& e = ahead[i];
        if (e.plan.get() != p || (!p && e.script != script) || e.key != key) continue;
        // Sent before or after a write the caller has not reached in its order:
        // that result is not the one running it now would give.
        if (e.epoch != commandsRun) continue;
        // Answers arrive in the order sent, so those of earlier entries are read too and kept with
        // them.
        readAhead(i);
        PGresult* r = e.result;
        e.result = nullptr;
        // Moving the count on is what lets reads sent after this command be taken.
        if (e.command) ++commandsRun;
        if (!p) {
            // inTransaction answers from txAhead while the pipeline is on, so the flag moves when
            // the caller reaches the BEGIN or COMMIT, not when the server ran it.
            switch (scriptKind(script)) {
            case ScriptKind::Begin: txAhead = true; break;
            case ScriptKind::Commit: case ScriptKind::Rollback: txAhead = false; break;
            case ScriptKind::Other: break;
            }
        }
        ahead.erase(ahead.begin() + qsizetype(i));
        // Reads sent before a write the caller has now run can no longer be taken.
        for (auto it = ahead.begin(); it != ahead.end();) {
            // Such a read was sent before the command just taken, so readAhead has already fetched
            // its answer. Removing an entry still on its way would put later answers against the
            // wrong statements.
            if (!it->command && it->epoch < commandsRun) {
                if (it->result) PQclear(it->result);
                it = ahead.erase(it);
            } else {
                ++it;
            }
        }
        if (ahead.empty()) leavePipeline();
        return r;
    }
    return nullptr;
}

void ServerState::readAhead(size_t upTo) {
    for (size_t j = 0; j <= upTo && j < ahead.size(); ++j) {
        AheadEntry& e = ahead[j];
        if (e.arrived) continue;
        // The statement's result, the end of its results, then its sync point.
        PGresult* r = PQgetResult(pg);
        if (!r) throw failure(nullptr, QString(), Sent::Write);
        while (PGresult* more = PQgetResult(pg)) PQclear(more);
        PGresult* sync = PQgetResult(pg);
        const bool synced = sync && PQresultStatus(sync) == PGRES_PIPELINE_SYNC;
        if (sync) PQclear(sync);
        e.result = r;
        e.arrived = true;
        if (!synced) throw failure(nullptr, QString(), Sent::Write);
    }
}

void ServerState::leavePipeline() {
    if (!pipeline) return;
    readAhead(ahead.empty() ? 0 : ahead.size() - 1);
    pipeline = false;
    if (PQexitPipelineMode(pg) != 1) throw failure(nullptr, QString(), Sent::Write);
}

void ServerState::settle() {
    // Has to come before dropAhead: an entry dropped with its answer still on the way would leave
    // that answer for the next statement.
    leavePipeline();
    // Statements sent ahead ran before this one; when the caller meant writes
    // among them to run after it, the transaction can no longer be kept.
    if (commandsRun < commandsSent) spoiled = true;
    // What was kept and not taken by now is left over (the caller went
    // another way): never an answer to a statement run later.
    dropAhead();
}

// Frees memory but reads nothing from the connection, so outside the destructor the pipeline must
// have been left first.
void ServerState::dropAhead() {
    for (AheadEntry& e : ahead)
        if (e.result) PQclear(e.result);
    ahead.clear();
    commandsSent = commandsRun = 0;
}

// A plan is shared, so a holder can go on using it; only later lookups build a new one. The two
// table lists are read again when next needed.
void ServerState::forgetPlans() {
    plans.clear();
    identity.reset();
    temporary.reset();
}

bool ServerState::isTemporary(const QString& table) {
    if (!temporary) {
        ready();
        leavePipeline();
        ++roundTrips;
        Result r(PQexec(pg, "select relname from pg_catalog.pg_class "
                            "where relnamespace = pg_catalog.pg_my_temp_schema() and relkind = 'r'"));
        if (!ok(r.r)) throw failure(r.r, QString(), Sent::Read);
        QSet<QString> names;
        for (int i = 0; i < PQntuples(r.r); ++i) names.insert(QString::fromUtf8(PQgetvalue(r.r, i, 0)));
        temporary = names;
    }
    return temporary->contains(table);
}

namespace {
// About ten pages of a work table: scanning that many dead rows costs less
// than the vacuum that removes them.
constexpr qint64 kTidyAfterDeadRows = 1000;
} // namespace

void ServerState::noteChanges(const ServerPlan& p) {
    if (p.changesTemporary && changes > 0) deadRows[p.st.changedTable] += changes;
}

void ServerState::tidyTemporary() {
    if (pipeline || !ahead.empty() || deadRows.isEmpty()) return;
    QStringList due;
    for (auto it = deadRows.cbegin(); it != deadRows.cend(); ++it)
        if (it.value() >= kTidyAfterDeadRows) due << it.key();
    // The server refuses VACUUM inside a transaction. The counts stay, so the table is still due
    // at a later call.
    if (due.isEmpty() || inTransaction()) return;
    QByteArray sql = "VACUUM ";
    for (qsizetype i = 0; i < due.size(); ++i) {
        QString name = due[i];
        name.replace('"', QStringLiteral("\"\""));
        sql += (i ? ", \"" : "\"") + name.toUtf8() + '"';
        // Forgotten before the VACUUM runs, so one that fails is not repeated at every statement
        // but only after another thousand dead rows.
        deadRows.remove(due[i]);
    }
    ++roundTrips;
    // Housekeeping only: a table dropped meanwhile fails it, and nothing depends on it.
    Result r(PQexec(pg, sql.constData()));
}

QString ServerState::identityColumn(const QString& table) {
    if (!identity) {
        ready();
        leavePipeline();
        ++roundTrips;
        Result r(PQexec(pg,
                        "select c.relname, a.attname from pg_catalog.pg_attribute a "
                        "join pg_catalog.pg_class c on c.oid = a.attrelid "
                        "join pg_catalog.pg_namespace n on n.oid = c.relnamespace "
                        "where a.attidentity <> '' and a.attnum > 0 and n.nspname = current_schema()"));
        if (!ok(r.r)) throw failure(r.r, QString(), Sent::Read);
        QHash<QString, QString> m;
        for (int i = 0; i < PQntuples(r.r); ++i)
            m.insert(QString::fromUtf8(PQgetvalue(r.r, i, 0)), QString::fromUtf8(PQgetvalue(r.r, i, 1)));
        identity = m;
    }
    return identity->value(table);
}

std::shared_ptr<ServerPlan> ServerState::plan(const QString& sql, bool lock) {
    const QString key = lock ? QChar(1) + sql : sql;
    auto it = plans.constFind(key);
    if (it != plans.constEnd()) return *it;
    auto p = std::make_shared<ServerPlan>();
    p->st = translateForServer(sql);
    if (lock && p->st.select) p->st.text += " FOR UPDATE";
    if (!p->st.insertTable.isEmpty()) {
        p->returning = identityColumn(p->st.insertTable);
        if (!p->returning.isEmpty()) {
            QString col = p->returning;
            col.replace('"', QStringLiteral("\"\""));
            p->st.text += " RETURNING \"" + col.toUtf8() + '"';
        }
    }
    if (!p->st.changedTable.isEmpty()) p->changesTemporary = isTemporary(p->st.changedTable);
    p->name = "v" + QByteArray::number(nextNumber());
    plans.insert(key, p);
    return p;
}

void ServerState::prepare(ServerPlan& p, const QVector<QVariant>& values, const QString& sqlForErrors) {
    ready();
    leavePipeline();
    const int n = int(p.st.params.size());
    // A failed prepare inside a transaction would spoil it: try it under a savepoint.
    const bool guard = inTransaction();
    auto exec = [this](const char* sql) {
        ++roundTrips;
        Result r(PQexec(pg, sql));
        if (!ok(r.r)) throw failure(r.r, QString::fromLatin1(sql), Sent::Read);
    };
    if (guard) exec("SAVEPOINT velmo_prepare");
    ++roundTrips;
    Result r(PQprepare(pg, p.name.constData(), p.st.text.constData(), n, nullptr));
    if (!ok(r.r)) {
        const DbError first = failure(r.r, sqlForErrors, Sent::Read);
        if (guard) exec("ROLLBACK TO SAVEPOINT velmo_prepare");
        if (!untypedParameter(first.sqlState()) || !pg || PQstatus(pg) == CONNECTION_BAD) {
            if (guard) exec("RELEASE SAVEPOINT velmo_prepare");
            throw first;
        }
        std::vector<Oid> types(n);
        for (int i = 0; i < n; ++i) types[i] = typeOf(values.value(i));
        ++roundTrips;
        Result again(PQprepare(pg, p.name.constData(), p.st.text.constData(), n, types.data()));
        if (!ok(again.r)) {
            const DbError second = failure(again.r, sqlForErrors, Sent::Read);
            if (guard) {
                exec("ROLLBACK TO SAVEPOINT velmo_prepare");
                exec("RELEASE SAVEPOINT velmo_prepare");
            }
            throw second;
        }
    }
    if (guard) exec("RELEASE SAVEPOINT velmo_prepare");
    ++roundTrips;
    Result d(PQdescribePrepared(pg, p.name.constData()));
    if (!ok(d.r)) throw failure(d.r, sqlForErrors, Sent::Read);
    p.columns.clear();
    p.columnTypes.clear();
    for (int i = 0; i < PQnfields(d.r); ++i) {
        p.columns << QString::fromUtf8(PQfname(d.r, i));
        p.columnTypes << PQftype(d.r, i);
    }
    p.preparedOn = generation;
}

pg_result* ServerState::execute(ServerPlan& p, const QVector<QVariant>& values, const QString& sqlForErrors) {
    ready();
    const Sent sent = p.st.select ? Sent::Read : Sent::Write;
    if (!ahead.empty()) {
        if (PGresult* kept = takeAhead(&p, QByteArray(), keyOf(values))) {
            Result r(kept);
            if (!ok(r.r)) throw failure(r.r, sqlForErrors, sent);
            const char* tuples = PQcmdTuples(r.r);
            changes = tuples && *tuples ? atoi(tuples) : 0;
            noteChanges(p);
            return r.release();
        }
        settle();
    }
    tidyTemporary();
    if (!isPrepared(p)) prepare(p, values, sqlForErrors);
    Wire w(values);
    ++roundTrips;
    Result r(PQexecPrepared(pg, p.name.constData(), int(values.size()), w.values.data(), w.lengths.data(),
                            w.formats.data(), 0));
    if (!ok(r.r)) {
        if (runAgainAfterBreak(sent)) {
            Raised once(rerunning);
            return execute(p, values, sqlForErrors);
        }
        throw failure(r.r, sqlForErrors, sent);
    }
    const char* tuples = PQcmdTuples(r.r);
    changes = tuples && *tuples ? atoi(tuples) : 0;
    noteChanges(p);
    return r.release();
}

QVariant serverValue(pg_result* r, int row, int column, unsigned type) {
    if (PQgetisnull(r, row, column)) return QVariant();
    const char* v = PQgetvalue(r, row, column);
    switch (type) {
    case kInt8: case kInt2: case kInt4: case kOid: return QVariant(qlonglong(strtoll(v, nullptr, 10)));
    case kFloat4: case kFloat8: return QVariant(strtod(v, nullptr));
    case kNumeric: {
        // Sums of whole numbers come back as numeric: keep them whole, as the embedded file does.
        if (!strchr(v, '.') && !strchr(v, 'e') && !strchr(v, 'N')) {
            bool fits = false;
            const qlonglong n = QByteArray(v).toLongLong(&fits);
            if (fits) return QVariant(n);
        }
        // Fractions, NaN and whole numbers beyond 64 bits end here. "42" was returned as an
        // integer above, while "42.00" becomes the real 42.0 because of its point.
        return QVariant(strtod(v, nullptr));
    }
    case kBool: return QVariant(qlonglong(v[0] == 't' ? 1 : 0));
    case kBytea: {
        size_t len = 0;
        // Turns the text form back into bytes, so \x01ff gives two. The buffer belongs to libpq
        // and must go back through PQfreemem, after QByteArray has made its copy.
        unsigned char* b = PQunescapeBytea(reinterpret_cast<const unsigned char*>(v), &len);
        QByteArray out(reinterpret_cast<const char*>(b), qsizetype(len));
        PQfreemem(b);
        return QVariant(out);
    }
    default:
        // Types not listed above, dates among them, stay in the server's own text form.
        return QVariant(QString::fromUtf8(v, PQgetlength(r, row, column)));
    }
}

} // namespace velmo::db
