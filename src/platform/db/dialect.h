#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace velmo::db {

// Statements are written once, in the embedded file's dialect: [bracketed]
// names, :named parameters, single-quoted literals. The server gets the same
// statement with "quoted" names and $1..$n parameters.
struct ServerStatement {
    QByteArray text;        // the statement for the server, UTF-8
    QStringList params;     // parameter names (no colon), $1 first; a name used twice is one parameter
    QHash<QString, qsizetype> paramIndex;   // name -> position in params, for binding by name
    QString insertTable;    // the table an INSERT writes to, empty for other statements
    QString changedTable;   // the table a DELETE or UPDATE changes, empty for other statements
    bool select = false;    // a SELECT (the only kind a row lock can be added to)
};

// Translates one statement or a script of several without parameters.
// Literals, quoted names and comments pass through unchanged; LIKE becomes
// ILIKE (the embedded LIKE ignores the case of ASCII letters); the embedded
// file's transaction modes after BEGIN are dropped. Sort terms (ORDER BY, also
// inside windows and aggregates, and the columns of CREATE INDEX) without their
// own NULLS get the file's order: NULLS FIRST ascending, NULLS LAST descending.
ServerStatement translateForServer(const QString& sql);

// Values as one text parameter in the server's array form ({"a","b",NULL}):
// a statement for the server only casts it (:p::text array, :p::bigint array;
// brackets would be a name) and unnest()s it, so many rows travel as a few
// parameters. Each value goes as its text, quotes and backslashes escaped; a
// null value is NULL.
QString serverArray(const QVariantList& values);

} // namespace velmo::db
