#pragma once
#include "platform/report/document.h"
#include "shift/takings.h"

#include <QStringList>
#include <vector>

namespace velmo::shift {

// One shift's statement as the window, the slip, the page and the CSV file
// show it.
struct Statement {
    Shift shift;
    Takings takings;
    QDateTime shownEnd;   // the end, or the moment it was read while open
};

// "交班对账单": a 58 mm slip for the drawer and an A4 page, both from the
// same table of figures.
class TjbdzreportForm {
public:
    // 项目, 笔数, 金额, then one column per payment method.
    static QStringList headers();
    // One row per kind of takings, then "合计".
    static std::vector<QStringList> rows(const Takings& t);
    // "2026-12-20 08:00:00 至 2026-12-20 20:00:00", "… 至 … (未交班)" while open.
    static QString periodText(const Statement& s);

    // The lines above the table in the CSV file, as the page heads and sums
    // it up: the title, the operator, the period and length, then the totals.
    static std::vector<QStringList> csvHeading(const Statement& s);

    static report::ReportDocument slip(const Statement& s, const QString& club, const QString& printedAt);
    static report::ReportDocument page(const Statement& s, const QString& printedAt);
};

} // namespace velmo::shift
