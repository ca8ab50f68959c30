/*
 * Creates and inspects the database files that the maintenance tests work on. The byte helpers
 * read, hash, write and recognise a file without the engine, while makeClubFile and markerOf go
 * through keyed connections: one plants a position name as a marker, the other reads it back, so a
 * test can tell which state a file holds after it was copied, replaced or rekeyed.
 */
#pragma once
#include "maintenance/dbmaintenance.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "support/fixtures.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace velmo::test {

// A file that cannot be opened reads as empty, so a missing and an empty file also hash alike.
inline QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
inline QByteArray fileHash(const QString& path) {
    return QCryptographicHash::hash(fileBytes(path), QCryptographicHash::Sha256);
}
inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("cannot write test file");
    f.write(bytes);
}
inline bool startsPlain(const QString& path) { return fileBytes(path).left(16) == QByteArray("SQLite format 3", 16); }

// A database of ours at `path` with one marker position row (职务) telling which state it holds.
inline void makeClubFile(const QString& path, const QString& marker, const QString& password = kTestPassword,
                         int members = 0) {
    copyFreshDatabase(path, password);
    auto c = db::Connection::open(path, password);
    db::Query::run(*c, "insert into [职务] ([职务名称]) values(:m)", {{"m", marker}});
    if (members > 0) {
        c->execScript("begin");
        for (int i = 0; i < members; ++i)
            addMember(*c, QStringLiteral("M%1").arg(i, 6, 10, QLatin1Char('0')));
        c->execScript("commit");
    }
}
inline QString markerOf(const QString& path, const QString& password = kTestPassword) {
    auto c = db::Connection::open(path, password, db::Connection::Mode::ReadOnly);
    return db::Query::scalar(*c, "select [职务名称] from [职务]").toString();
}

} // namespace velmo::test
