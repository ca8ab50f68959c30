#pragma once
#include "platform/db/connection.h"
#include "platform/money.h"

#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

struct sqlite3_stmt;

Q_DECLARE_METATYPE(velmo::Money)

namespace velmo::db {

// A statement with named :parameters and rows read by column name. Bracketed
// Chinese names ([会员信息].[会员卡号]) are kept as written.
//
// Protocol: set the SQL, bind every parameter by name, then exec() for a
// command or next() to walk rows. Every parameter must be bound before the
// statement runs; an unbound one is an error, never a silent NULL.
class Query {
public:
    Query(Connection& conn, const QString& sql = QString());
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    void setSql(const QString& sql);
    const QString& sql() const { return sql_; }

    // `name` with or without the leading colon. QDate and QDateTime go in as
    // their storage texts, bool as 0/1, Money as whole cents.
    Query& bind(const QString& name, const QVariant& value);
    Query& bind(const QString& name, Money value) { return bind(name, QVariant::fromValue(value)); }
    Query& bind(const QString& name, const char* text) { return bind(name, QVariant(QString::fromUtf8(text))); }
    Query& bindAll(const QVariantMap& params);

    // Runs a command to completion; returns the number of rows changed.
    int exec();
    // Steps to the next row; false at the end. The first call runs the statement.
    bool next();
    // Reset to run again with the same or new bindings.
    void reset();

    QStringList columns() const;
    int columnIndex(const QString& name) const;   // -1 when absent
    QVariant value(int column) const;
    QVariant value(const QString& column) const;
    QString text(const QString& column) const { return value(column).toString(); }
    qint64 integer(const QString& column) const { return value(column).toLongLong(); }
    double real(const QString& column) const { return value(column).toDouble(); }
    Money money(const QString& column) const { return Money::fromCents(value(column).toLongLong()); }
    bool boolean(const QString& column) const { return value(column).toLongLong() != 0; }
    bool isNull(const QString& column) const { return value(column).isNull(); }
    // The embedded file's statement while stepping, for a bulk reader that takes
    // each value straight from the engine (Dataset); null on a server.
    sqlite3_stmt* statement() const { return stmt_; }

    // One-shot helpers.
    static int run(Connection& c, const QString& sql, const QVariantMap& params = {});
    static QVariant scalar(Connection& c, const QString& sql, const QVariantMap& params = {});

private:
    void prepare();
    void fail(int rc) const;
    Connection& conn_;
    QString sql_;
    sqlite3_stmt* stmt_ = nullptr;
    QVector<bool> bound_;
    bool started_ = false;
    bool done_ = false;
};

// Converts a bound value to what the store keeps (see Query::bind).
QVariant toStorage(const QVariant& v);

} // namespace velmo::db
