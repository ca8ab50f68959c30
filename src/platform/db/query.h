#pragma once
#include "platform/db/connection.h"
#include "platform/money.h"

#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <type_traits>

struct sqlite3_stmt;
struct pg_result;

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
    // Numbers as numbers: without it a literal 0 would take the text overload
    // above as a null pointer and go in as ''.
    template <class N, std::enable_if_t<std::is_arithmetic_v<N>, int> = 0>
    Query& bind(const QString& name, N value) {
        if constexpr (std::is_same_v<N, bool>) return bind(name, QVariant(value));
        else if constexpr (std::is_floating_point_v<N>) return bind(name, QVariant(double(value)));
        else return bind(name, QVariant(qlonglong(value)));
    }
    Query& bindAll(const QVariantMap& params);

    // Marks a read that a write of this transaction decides on (the member, the
    // locker, the stock it re-reads). On the server the rows it returns stay
    // locked against the other desks until the transaction ends; the embedded
    // file's writer lock already covers the whole transaction. Outside a
    // transaction it changes nothing.
    Query& lockForUpdate();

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
    // The value of `column` as its stored text (UTF-8), without a copy: valid
    // until the next step. Null gives an empty view. For readers of many rows.
    QByteArrayView textBytes(int column) const;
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
    // Hands the file's statement back to the connection for the next Query of the same text.
    void release();
    void fail(int rc) const;
    bool nextOnServer();
    void clearServerResult();
    Connection& conn_;
    QString sql_;
    sqlite3_stmt* stmt_ = nullptr;
    QByteArray utf8_;               // sql_ as the engine got it, the kept statement's key
    std::shared_ptr<KeptStatements> kept_;   // where stmt_ goes back to
    mutable QStringList names_;     // the statement's column names, read on first use
    QVector<bool> bound_;
    bool started_ = false;
    bool done_ = false;
    // Server side: the translated plan, the bound values in $n order, the rows.
    std::shared_ptr<struct ServerPlan> plan_;
    QVector<QVariant> values_;
    pg_result* result_ = nullptr;
    int row_ = -1;
    int rows_ = 0;
    bool lock_ = false;
};

// Converts a bound value to what the store keeps (see Query::bind).
QVariant toStorage(const QVariant& v);

} // namespace velmo::db
