#pragma once
#include <QString>
#include <stdexcept>

namespace velmo::db {

// A database failure carrying the engine's own text (never the key).
class DbError : public std::runtime_error {
public:
    DbError(const QString& text, int code = 0)
        : std::runtime_error(text.toStdString()), text_(text), code_(code) {}
    const QString& text() const { return text_; }
    int code() const { return code_; }

private:
    QString text_;
    int code_;
};

} // namespace velmo::db
