#pragma once
#include "platform/dayrange.h"
#include "platform/db/dataset.h"
#include "platform/report/document.h"

namespace velmo::expenses {

// "日常支出报表": the expenses the list shows, with the period fetched.
class TrczcreportForm {
public:
    static report::ReportDocument document(const db::Dataset& rows, const DayRange& fetched);
    static void QuickRep1Preview(const db::Dataset& rows, const DayRange& fetched);
};

} // namespace velmo::expenses
