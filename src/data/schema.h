#pragma once
#include "platform/db/connection.h"
#include "data/words.h"
#include "platform/db/dataset.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <utility>
#include <vector>

namespace velmo::data {

// Column kinds of the store: money in whole cents, dates as text, yes/no 0/1.
enum class ColumnType { Text, Memo, Integer, Number, Money, Date, DateTime, Bool, AutoId };

struct Column {
    QString name;
    ColumnType type;
    // The SQL default of a column whose rows start from something other than
    // the type's zero (a setting added later: existing rows take it too).
    QString initial = {};
};

struct Table {
    QString name;
    std::vector<Column> columns;
    bool work = false;  // per-desk work table: a TEMP table of the connection
    // Added after files were in use: created at the next open, so an older
    // file (a backup to restore) lacks it and is still one of ours.
    bool addedLater = false;
};

// The one place the tables and columns are written down.
const std::vector<Table>& tables();
const Table* findTable(const QString& name);
// Column values by stored column name, in the order they are written.
using ColumnValues = std::vector<std::pair<QString, QVariant>>;
// Throws db::DbError unless every name in `columns` is a column of `table`:
// writers that take column names check them before building any SQL.
void requireColumns(const QString& table, const ColumnValues& columns);

// CREATE statements for the persistent tables and their indexes. Every
// statement is "if not exists", so the same script brings a file made by an
// earlier version up to date: tables and indexes added since are created,
// nothing existing is touched. Run at every open.
// `backend` picks the column types: the server keeps money and counts in
// bigint, keys as generated identities, and sorts text by code point as the
// embedded file does.
QString createScript(db::Backend backend = db::Backend::Embedded);
// Brings an embedded file made by an earlier version to the current shape
// where "if not exists" cannot (a key column added to an existing table), in
// one transaction; a file already current is left untouched. Run at every
// open of a file, after createScript(). Engine-specific SQL is allowed here
// only: it never runs on the server, whose tables are created current.
void upgradeOldFile(db::Connection& c);
// Columns of the schema an existing table lacks are added with their defaults,
// on either backend; functions added to guardedFunctions() since the file was
// made are listed and switched off for every operator but the super user.
// Both are cheap on a current file and join the caller's transaction.
void addMissingColumns(db::Connection& c);
void addMissingFunctions(db::Connection& c);
// Indexes of earlier versions that a wider index of the schema replaced are
// dropped, on either backend; cheap once gone.
void dropRetiredIndexes(db::Connection& c);
// Work tables are per-connection TEMP tables on both backends; run at every open.
QString workTablesScript(db::Backend backend = db::Backend::Embedded);
// The rows the program relies on in a new file.
void insertShippedRows(db::Connection& c, const QString& superUserPasswordHash);

// Guarded functions grouped for the administrator: (category, function name).
const std::vector<std::pair<QString, QString>>& guardedFunctions();

// Display kind of a column by its name (money columns show "0.00").
db::FieldKind fieldKindOf(const QString& column);

// The initial super-user password the login notice tells.
inline const QString kInitialSuperPassword = QStringLiteral("8888");
inline const QString kSuperUser = QStringLiteral("超级用户");

} // namespace velmo::data
