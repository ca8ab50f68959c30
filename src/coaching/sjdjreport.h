#pragma once
#include "coaching/packages.h"
#include "platform/report/slip.h"

namespace velmo::coaching {

// "私教单据": the 58 mm receipt of a coaching package, eleven lines, the
// club's name centred on top.
class TsjdjreportForm : public report::MemberSlip {
public:
    explicit TsjdjreportForm(db::Connection& conn);

    // `shownTotal` is the total as the purchase window showed it ("300.00元").
    void fill(const Package& p, const QString& shownTotal, const QString& operatorName);

private:
    db::Connection& conn_;
};

} // namespace velmo::coaching
