#pragma once
#include "data/qelvoDM.h"
#include "frontdesk/checkin.h"
#include "platform/report/slip.h"

namespace velmo::frontdesk {

// The check-in ticket "上课登记": a 58 mm slip with the club's name, the
// visit and the club's address and phone.
class TskdjreportForm : public report::MemberSlip {
public:
    explicit TskdjreportForm(data::TqelvoDMForm& dm);

    // Fills the lines from the visit and the club's details in 用户信息.
    void fill(const RecordedVisit& visit);

private:
    data::TqelvoDMForm& dm_;
};

} // namespace velmo::frontdesk
