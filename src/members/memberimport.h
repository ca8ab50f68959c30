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

// Checks every line against the database: card number present, new and not
// repeated in the file; card type known; dates "yyyy-MM-dd"; amounts money;
// counts whole numbers. Unknown columns and the card password are ignored.
ImportPlan planImport(db::Connection& c, const QString& csvText);

// Writes every accepted line in one transaction; the number written.
int runImport(db::Connection& c, const ImportPlan& plan);

} // namespace velmo::members
