#pragma once
#include "data/qelvoDM.h"
#include "members/enrolment.h"
#include "platform/report/slip.h"

namespace velmo::members {

// The enrolment receipt "会员交费单据": a 58 mm slip with the club's name,
// the card sold, the amount received and the club's address and phone.
class ThyczdjreportForm : public report::MemberSlip {
public:
    explicit ThyczdjreportForm(data::TqelvoDMForm& dm);

    // Fills the lines from the enrolment and the club's details in 用户信息.
    void fill(const Enrolment& e);

private:
    data::TqelvoDMForm& dm_;
};

} // namespace velmo::members
