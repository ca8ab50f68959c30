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
    const QString& text() const { return text_; }
    int code() const { return code_; }
    const QString& statement() const { return statement_; }

private:
    QString text_;
    int code_;
    QString statement_;
};

} // namespace velmo::db
