#pragma once
#include "billing/payment.h"
#include "data/qelvoDM.h"
#include "platform/report/slip.h"

#include <QString>
#include <array>

namespace velmo::billing {

// The payment slip "会员交费单据": 58 mm wide, eleven lines. Lines 4 to 8 tell
// the kind of payment (renewal, custom renewal, top-up).
class ThyczdjreportForm : public report::MemberSlip {
public:
    explicit ThyczdjreportForm(data::TqelvoDMForm& dm);

    // Fills the lines from the payment and the club's details in 用户信息.
    void fill(const PaymentDone& payment);

private:
    data::TqelvoDMForm& dm_;
};

// The slip's lines 4 to 8 for a payment.
std::array<QString, 5> paymentLines(const PaymentDone& payment);

} // namespace velmo::billing
