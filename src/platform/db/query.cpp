/*
 * Runs one SQL statement with named parameters on either of two back ends, an SQLCipher file
 * through sqlite3 or a server through libpq, and reads rows back through one interface. The first
 * bind() or next() prepares and so picks the side: a server connection fills plan_, a file fills
 * stmt_, and the later methods branch on plan_. Values pass through toStorage() on the way in; the
 * first next() runs the statement and later calls move on a row for value() and textBytes(). A
 * server result is held whole in result_ and walked with row_, while the file side steps the live
 * statement.
 */
#include "platform/db/query.h"

#include "platform/db/keptstatements.h"
#include "platform/db/pgconnection.h"

#include <libpq-fe.h>
#include <sqlcipher/sqlite3.h>

namespace velmo::db {

// Money is tested by metatype ahead of the switch because a custom type has no constant id to use
// as a case. An amount of 1250 cents goes in as the integer 1250; a date-time loses its
// milliseconds.
QVariant toStorage(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QVariant();
    if (v.metaType() == QMetaType::fromType<Money>()) return QVariant(qlonglong(v.value<Money>().cents()));
    switch (v.typeId()) {
    case QMetaType::Bool: return QVariant(qlonglong(v.toBool() ? 1 : 0));
    case QMetaType::QDate: return QVariant(v.toDate().toString("yyyy-MM-dd"));
    case QMetaType::QDateTime: return QVariant(v.toDateTime().toString("yyyy-MM-dd hh:mm:ss"));
    default: return v;
    }
}

Query::Query(Connection& conn, const QString& sql) : conn_(conn), sql_(sql) {}

Query::~Query() {
    release();
    clearServerResult();
}

// utf8_ must still be the text stmt_ was prepared from, since it is the key the statement is given
// back under. The shared pointer keeps the store alive until then.
void Query::release() {
    if (!stmt_) return;
    kept_->give(utf8_, stmt_);
    kept_.reset();
    stmt_ = nullptr;
    names_.clear();
}

void Query::setSql(const QString& sql) {
    release();
    clearServerResult();
    plan_.reset();
    sql_ = sql;
    started_ = done_ = false;
}

// row_ goes back to -1, before the first row, so that the ++row_ in nextOnServer() lands on row 0.
void Query::clearServerResult() {
    if (result_) PQclear(result_);
    result_ = nullptr;
    row_ = -1;
    rows_ = 0;
}

// Read only when a server statement starts, so it must be called before the first next(). It
// outlasts reset() and setSql().
Query& Query::lockForUpdate() {
    lock_ = true;
    return *this;
}

void Query::fail(int rc) const {
    throw DbError(QString::fromUtf8(sqlite3_errmsg(conn_.handle())), rc, sql_);
}

// Does nothing once a plan or statement is held, so bind() and next() can both call it every time.
void Query::prepare() {
    if (conn_.isServer()) {
        if (plan_) return;
        if (!conn_.server_) throw DbError(QStringLiteral("数据库连接已关闭"), 0, sql_);
        // Parameters come from the translation, which is the same with or without the lock.
        plan_ = conn_.server_->plan(sql_, false);
        bound_ = QVector<bool>(plan_->st.params.size(), false);
        values_ = QVector<QVariant>(plan_->st.params.size());
        return;
    }
    if (stmt_) return;
    sqlite3* db = conn_.handle();
    utf8_ = sql_.toUtf8();
    kept_ = conn_.kept_;
    stmt_ = kept_->take(utf8_);
    if (!stmt_) {
        int rc = sqlite3_prepare_v2(db, utf8_.constData(), int(utf8_.size()), &stmt_, nullptr);
        if (rc != SQLITE_OK) {
            stmt_ = nullptr;
            fail(rc);
        }
    }
    // A statement taken from the store starts with every parameter marked unbound too, so a value
    // left from an earlier use can't stand in for a missing one.
    bound_ = QVector<bool>(sqlite3_bind_parameter_count(stmt_), false);
}

// Bindings and bound_ stay as they are, so a rerun needs only the values that changed.
void Query::reset() {
    if (stmt_) {
        sqlite3_reset(stmt_);
    }
    clearServerResult();
    started_ = done_ = false;
}

Query& Query::bind(const QString& name, const QVariant& value) {
    prepare();
    // sqlite refuses to bind to a statement in mid-step. Binding after the first next() therefore
    // rewinds, and the rows not yet read are given up.
    if (started_) reset();
    if (plan_) {
        // The plan knows its parameters without the colon and sqlite with it, so "id" and ":id"
        // both become "id" here and ":id" below.
        const qsizetype k = plan_->st.paramIndex.value(name.startsWith(':') ? name.mid(1) : name, -1);
        if (k < 0) throw DbError(QStringLiteral("参数不存在：%1").arg(name.startsWith(':') ? name : ':' + name), 0, sql_);
        values_[k] = toStorage(value);
        bound_[k] = true;
        return *this;
    }
    const QString key = name.startsWith(':') ? name : ':' + name;
    const int idx = sqlite3_bind_parameter_index(stmt_, key.toUtf8().constData());
    if (idx == 0) throw DbError(QStringLiteral("参数不存在：%1").arg(key), 0, sql_);
    const QVariant v = toStorage(value);
    int rc;
    if (v.isNull()) {
        rc = sqlite3_bind_null(stmt_, idx);
    } else {
        switch (v.typeId()) {
        case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt:
        case QMetaType::ULongLong: case QMetaType::Short: case QMetaType::Long:
            rc = sqlite3_bind_int64(stmt_, idx, v.toLongLong());
            break;
        case QMetaType::Double: case QMetaType::Float:
            rc = sqlite3_bind_double(stmt_, idx, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            // SQLITE_TRANSIENT makes sqlite take its own copy, as the local buffer is gone before
            // the statement runs.
            rc = sqlite3_bind_blob(stmt_, idx, b.constData(), b.size(), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray t = v.toString().toUtf8();
            rc = sqlite3_bind_text(stmt_, idx, t.constData(), t.size(), SQLITE_TRANSIENT);
        }
        }
    }
    if (rc != SQLITE_OK) fail(rc);
    // sqlite counts parameters from 1: the third has idx 3 and marks bound_[2].
    bound_[idx - 1] = true;
    return *this;
}

// A key the statement doesn't use throws in bind(), so the map may hold only names found in the
// SQL.
Query& Query::bindAll(const QVariantMap& params) {
    for (auto it = params.begin(); it != params.end(); ++it) bind(it.key(), it.value());
    return *this;
}

// With two rows, row_ goes 0, 1, then 2, which fails the test and sets done_. An unbound parameter
// throws before started_ is set, so it can still be bound and next() called again.
bool Query::nextOnServer() {
    if (done_) return false;
    if (!started_) {
        for (int i = 0; i < bound_.size(); ++i)
            if (!bound_[i]) throw DbError(QStringLiteral("参数未设置：:%1").arg(plan_->st.params[i]), 0, sql_);
        conn_.checkFault(sql_);
        started_ = true;
        ServerState& s = *conn_.server_;
        // The locked form of a deciding read is a plan of its own.
        if (lock_ && plan_->st.select && s.inTransaction()) {
            auto locked = s.plan(sql_, true);
            result_ = s.execute(*locked, values_, sql_);
        } else {
            result_ = s.execute(*plan_, values_, sql_);
        }
        rows_ = PQntuples(result_);
        // An INSERT that returns keys 7, 8 and 9 leaves lastInsertId 9 and changes 3; with rows_
        // at 0, next() then reports no row. When no key comes back, lastInsertId keeps its former
        // value.
        if (!plan_->returning.isEmpty()) {
            // An INSERT hands back its new keys; the statement itself yields no rows.
            if (rows_ > 0) s.lastInsertId = QByteArray(PQgetvalue(result_, rows_ - 1, 0)).toLongLong();
            s.changes = rows_;
            rows_ = 0;
        }
    }
    if (++row_ < rows_) return true;
    done_ = true;
    return false;
}

bool Query::next() {
    prepare();
    if (plan_) return nextOnServer();
    if (done_) return false;
    if (!started_) {
        for (int i = 0; i < bound_.size(); ++i)
            if (!bound_[i])
                throw DbError(QStringLiteral("参数未设置：%1")
                                  .arg(QString::fromUtf8(sqlite3_bind_parameter_name(stmt_, i + 1))),
                              0, sql_);
        conn_.checkFault(sql_);
        started_ = true;
    }
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    // Set on failure as well as at the end: another sqlite3_step() would start the statement over
    // and repeat its writes.
    done_ = true;
    if (rc != SQLITE_DONE) {
        sqlite3_reset(stmt_);
        fail(rc);
    }
    return false;
}

int Query::exec() {
    reset();
    while (next()) {}
    // The count belongs to the connection, so it is read before anything else can run there.
    int n = conn_.changes();
    reset();
    return n;
}

QStringList Query::columns() const {
    if (plan_) {
        if (!conn_.server_->isPrepared(*plan_)) {
            // Columns are known once the server prepared the statement.
            try { conn_.server_->prepare(*plan_, values_, sql_); } catch (const DbError&) { return {}; }
        }
        return plan_->columns;
    }
    QStringList out;
    if (!stmt_) return out;
    const int n = sqlite3_column_count(stmt_);
    for (int i = 0; i < n; ++i) out << QString::fromUtf8(sqlite3_column_name(stmt_, i));
    return out;
}

// The match is case-sensitive, and when two result columns share a name the first one wins.
int Query::columnIndex(const QString& name) const {
    if (plan_) return int(columns().indexOf(name));
    if (!stmt_) return -1;
    // The names read once: a row read field by field asks for each of them.
    // (A statement prepared again after a schema change may have others.)
    const int n = sqlite3_column_count(stmt_);
    if (names_.size() != n) {
        names_.clear();
        names_.reserve(n);
        for (int i = 0; i < n; ++i) names_ << QString::fromUtf8(sqlite3_column_name(stmt_, i));
    }
    return int(names_.indexOf(name));
}

QVariant Query::value(int i) const {
    if (plan_) {
        if (!result_ || i < 0 || row_ < 0 || row_ >= rows_ || i >= PQnfields(result_)) return QVariant();
        return serverValue(result_, row_, i, PQftype(result_, i));
    }
    if (!stmt_ || i < 0) return QVariant();
    // This is the type of the value in the current row, not the column's declared type, so it may
    // differ from row to row.
    switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(stmt_, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt_, i));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i)),
                                          sqlite3_column_bytes(stmt_, i)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt_, i)),
                                   sqlite3_column_bytes(stmt_, i)));
    default: return QVariant();
    }
}

// The view points into memory owned by the result or the statement, so reset(), setSql() and the
// Query's destruction end it as well.
QByteArrayView Query::textBytes(int i) const {
    if (plan_) {
        if (!result_ || i < 0 || row_ < 0 || row_ >= rows_ || i >= PQnfields(result_)) return {};
        if (PQgetisnull(result_, row_, i)) return {};
        return QByteArrayView(PQgetvalue(result_, row_, i), PQgetlength(result_, row_, i));
    }
    if (!stmt_ || i < 0) return {};
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
    return t ? QByteArrayView(t, sqlite3_column_bytes(stmt_, i)) : QByteArrayView();
}

// An unknown name throws, so a misspelt column can't pass for a NULL.
QVariant Query::value(const QString& column) const {
    const int i = columnIndex(column);
    if (i < 0) throw DbError(QStringLiteral("字段不存在：%1").arg(column));
    return value(i);
}

int Query::run(Connection& c, const QString& sql, const QVariantMap& params) {
    Query q(c, sql);
    q.bindAll(params);
    return q.exec();
}

// No row and a NULL in the first column both come back as an invalid QVariant. Only the first row
// is fetched from a file.
QVariant Query::scalar(Connection& c, const QString& sql, const QVariantMap& params) {
    Query q(c, sql);
    q.bindAll(params);
    return q.next() ? q.value(0) : QVariant();
}

} // namespace velmo::db
