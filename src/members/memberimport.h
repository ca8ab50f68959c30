#pragma once
// Importing members from a CSV file of the register's columns (as the
// register exports them): every line is checked first, the operator sees what
// will be added and what was refused, and the accepted lines go in together.
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <vector>

namespace velmo::members {

struct ImportLine {
    int line = 0;               // 1-based line of the file
    QString card, name;
    QVariantMap values;         // stored column → value, ready to insert
};
struct RefusedLine {
    int line = 0;
    QString reason;
};
struct ImportPlan {
    QString error;              // the file as a whole cannot be read ("" = fine)
    std::vector<ImportLine> accepted;
    std::vector<RefusedLine> refused;
};

// Splits CSV text into rows of cells (quotes, doubled quotes, CR LF, a
// leading byte-order mark); a cell the exporter guarded with ' before
// = + - @ gets its text back.
std::vector<QStringList> parseCsv(const QString& text);

// The columns of the register's member file, in the order the export writes
// them: every stored member column but the card password, in table order.
QStringList memberFileColumns();

// Checks every line against the database: card number present, new and not
// repeated in the file; card type known; state "可用" or "禁用"; birthday
// "mm-dd" as the enrolment takes it; dates "yyyy-MM-dd"; amounts money of at
// most two decimals, the balance not negative; counts whole numbers. Unknown
// columns and the card password are ignored. Left out (or empty): the state
// is "可用", the birthday "00-00", 次数有效 follows the card type.
ImportPlan planImport(db::Connection& c, const QString& csvText);

// Writes every accepted line in one transaction; the number written.
int runImport(db::Connection& c, const ImportPlan& plan);

} // namespace velmo::members
