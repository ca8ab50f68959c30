#pragma once
#include "platform/dayrange.h"
#include "platform/db/dataset.h"
#include "platform/report/document.h"

namespace velmo::lockers {

// "衣柜状态统计": the locker list as the management window shows it, A4.
class TygzttjreportForm {
public:
    // `state` is the status the list was narrowed to ("所有" for all).
    static report::ReportDocument document(const db::Dataset& lockers, const QString& state);
    static void QuickRep1Preview(const db::Dataset& lockers, const QString& state);
};

// "衣柜出租记录": the rental ledger of the period it was fetched for, A4,
// with the sums of rent and deposit.
class TygczjlreportForm {
public:
    static report::ReportDocument document(const db::Dataset& ledger, const DayRange& fetched);
    static void QuickRep1Preview(const db::Dataset& ledger, const DayRange& fetched);
};

} // namespace velmo::lockers
