#pragma once
#include "platform/report/document.h"

#include <QStringList>

namespace velmo::report {

// The 58 mm slips of the front desk (tickets, payment slips): the club's name
// centred on top, then one line each, on a roll that grows with the content.
struct SlipStyle {
    Font title;
    Font body;
    double titleMinHeight = 7;   // mm
    double lineHeight = 5;       // mm, a line that does not wrap
    int wrapFrom = 1;            // lines from this index on may run over several lines
};

inline constexpr double kSlipWidthMm = 58;
inline constexpr double kSlipMinHeightMm = 80;

// `lines[0]` is the title. Margins: left 5, top 5, right 8, bottom 5 mm.
ReportDocument slipDocument(const QString& name, const QStringList& lines, const SlipStyle& style);

} // namespace velmo::report
