#pragma once
#include "coaching/packages.h"
#include "platform/report/document.h"

#include <QString>
#include <array>

namespace velmo::coaching {

// "私教单据": the 58 mm receipt of a coaching package, eleven lines, the
// club's name centred on top.
class TsjdjreportForm {
public:
    explicit TsjdjreportForm(db::Connection& conn) : conn_(conn) {}

    // `shownTotal` is the total as the purchase window showed it ("300.00元").
    void fill(const Package& p, const QString& shownTotal, const QString& operatorName);
    // QRLabel1 … QRLabel11 as last filled (empty outside).
    QString QRLabel(int n) const { return n >= 1 && n <= 11 ? labels_[n - 1] : QString(); }

    // 58 mm wide, at least 80 mm long; margins left 5, right 8, top and bottom 5 mm.
    report::ReportDocument document() const;
    void QuickRep1Preview() const;

private:
    db::Connection& conn_;
    std::array<QString, 11> labels_;
};

} // namespace velmo::coaching
