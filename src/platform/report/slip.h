#pragma once
#include "platform/report/document.h"

#include <QStringList>
#include <array>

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

// Who is at the desk a slip comes out of.
enum class SlipDesk {
    Attended,     // the preview, or the slip printer when the desk prints slips directly
    Unattended,   // nobody to take a preview: the slip printer always, else a notice
};

// A slip printed after the desk's work (a ticket, a payment slip, a bill):
// with the desk's direct printing on, straight to the slip printer without
// the preview; otherwise, or when that printer cannot take it, in the
// preview. At an unattended desk the preview never opens (it would take the
// next swipe): the slip goes to the slip printer, and a slip that cannot be
// printed is said in a message and dropped.
void printSlip(ReportDocument document, SlipDesk desk = SlipDesk::Attended);

// `lines[0]` is the title. Margins: left 5, top 5, right 8, bottom 5 mm.
ReportDocument slipDocument(const QString& name, const QStringList& lines, const SlipStyle& style);

// The form of a member's slip: eleven lines (the club's name, the member, what
// was done, who took it, the club's address and phone) as its fill() last set
// them, laid out in the form's own style.
class MemberSlip {
public:
    // The text of QRLabel1 … QRLabel11 (empty outside) as last filled.
    QString QRLabel(int n) const { return n >= 1 && n <= 11 ? labels_[n - 1] : QString(); }

    // 58 mm wide, at least 80 mm long (a long address makes it longer rather
    // than cut off); margins 5 mm, 8 mm at the right.
    ReportDocument document() const;
    // Prints the filled slip as the desk prints slips (printSlip).
    void QuickRep1Preview(SlipDesk desk = SlipDesk::Attended) const;

    static constexpr double kWidthMm = kSlipWidthMm, kHeightMm = kSlipMinHeightMm;

protected:
    MemberSlip(QString name, SlipStyle style) : name_(std::move(name)), style_(std::move(style)) {}
    std::array<QString, 11> labels_;

private:
    QString name_;
    SlipStyle style_;
};

} // namespace velmo::report
