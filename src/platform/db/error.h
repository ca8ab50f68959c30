#pragma once
#include <QString>
#include <stdexcept>

namespace velmo::db {

// A database failure carrying the engine's own text (never the key). The
// statement that failed is kept for diagnosis: it is the SQL as written, with
// its :name placeholders, so it never holds a bound value; it is never shown
// to the operator.
class DbError : public std::runtime_error {
public:
    DbError(const QString& text, int code = 0, const QString& statement = {})
        : std::runtime_error(text.toStdString()), text_(text), code_(code), statement_(statement) {}
    DbError(const QString& text, int code, const QString& statement, const QString& sqlState)
        : DbError(text, code, statement) { sqlState_ = sqlState; }
    const QString& text() const { return text_; }
    int code() const { return code_; }
    const QString& statement() const { return statement_; }
    // The server's five-character SQLSTATE ("40P01"); empty for the embedded file.
    const QString& sqlState() const { return sqlState_; }
    // Another desk held the same rows and the server gave this transaction up
    // (deadlock or serialization failure): nothing was written, trying again works.
    // The embedded file does not open with the key given: another password, or not a database file.
    bool isWrongKey() const { return sqlState_.isEmpty() && (code_ & 0xff) == 26; }
    bool isConflict() const { return sqlState_ == QLatin1String("40001") || sqlState_ == QLatin1String("40P01"); }

private:
    QString text_;
    int code_;
    QString statement_;
    QString sqlState_;
};

} // namespace velmo::db
