#pragma once
#include "data/qelvoDM.h"
#include "members/enrolment.h"
#include "platform/report/document.h"

#include <QString>
#include <array>

namespace velmo::members {

// The enrolment receipt "会员交费单据": a 58 mm slip with the club's name,
// the card sold, the amount received and the club's address and phone.
class ThyczdjreportForm {
public:
    explicit ThyczdjreportForm(data::TqelvoDMForm& dm) : dm_(dm) {}

    // Fills the lines from the enrolment and the club's details in 用户信息.
    void fill(const Enrolment& e);
    // The text of QRLabel1 … QRLabel11 (empty outside) as last filled.
    QString QRLabel(int n) const { return n >= 1 && n <= 11 ? labels_[n - 1] : QString(); }

    // The slip as a report document: 58 mm wide, at least 80 mm long (a long
    // address makes it longer rather than cut off).
    report::ReportDocument document() const;
    // Opens the report preview on the filled receipt.
    void QuickRep1Preview() const;

    static constexpr double kWidthMm = 58, kHeightMm = 80;

private:
    data::TqelvoDMForm& dm_;
    std::array<QString, 11> labels_;
};

} // namespace velmo::members
