#pragma once
#include "platform/dayrange.h"
#include "platform/db/dataset.h"
#include "platform/report/document.h"

namespace velmo::points {

// The report "兑换商品统计": the rows the list shows, with the period they
// were fetched for, the number of rows and the sums of 数量 and 兑换积分.
class TdhsptjreportForm {
public:
    static report::ReportDocument document(const db::Dataset& rows, const DayRange& fetched);
    static void QuickRep1Preview(const db::Dataset& rows, const DayRange& fetched);
};

} // namespace velmo::points
