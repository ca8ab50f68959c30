#pragma once
#include "platform/dayrange.h"
#include "platform/db/dataset.h"
#include "platform/report/document.h"

namespace velmo::billing {

// The report "会员充值统计": the payment rows the list shows, with the period
// they were fetched for, the number of rows and the sums of the three amounts.
class ThyczreportForm {
public:
    static report::ReportDocument document(const db::Dataset& rows, const DayRange& fetched);
    static void QuickRep1Preview(const db::Dataset& rows, const DayRange& fetched);
};

} // namespace velmo::billing
