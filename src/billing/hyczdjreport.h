#pragma once
#include "billing/payment.h"
#include "data/qelvoDM.h"
#include "platform/report/document.h"

#include <QString>
#include <array>

namespace velmo::billing {

// The payment slip "会员交费单据": 58 mm wide, eleven lines. Lines 4 to 8 tell
// the kind of payment (renewal, custom renewal, top-up).
class ThyczdjreportForm {
public:
    explicit ThyczdjreportForm(data::TqelvoDMForm& dm) : dm_(dm) {}

    // Fills the lines from the payment and the club's details in 用户信息.
    void fill(const PaymentDone& payment);
    // The text of QRLabel1 … QRLabel11 (empty outside) as last filled.
    QString QRLabel(int n) const { return n >= 1 && n <= 11 ? labels_[n - 1] : QString(); }

    // The slip: 58 mm wide, at least 80 mm long (a long address makes it
    // longer rather than cut off); margins 5 mm, 8 mm at the right.
    report::ReportDocument document() const;
    // Opens the report preview on the filled slip.
    void QuickRep1Preview() const;

    static constexpr double kWidthMm = 58, kHeightMm = 80;

private:
    data::TqelvoDMForm& dm_;
    std::array<QString, 11> labels_;
};

// The slip's lines 4 to 8 for a payment.
std::array<QString, 5> paymentLines(const PaymentDone& payment);

} // namespace velmo::billing
