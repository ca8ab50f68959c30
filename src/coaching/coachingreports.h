#pragma once
#include "platform/dayrange.h"
#include "platform/db/dataset.h"
#include "platform/report/document.h"

namespace velmo::coaching {

// "购买私教汇总表": lessons left per member, coach and item, as the summary
// list shows them (filtered), with the sum of 数量.
class TgmsjhzbreportForm {
public:
    static report::ReportDocument document(const db::Dataset& summary);
    static void QuickRep1Preview(const db::Dataset& summary);
};

// "会员私教明细表": the packages sold in the period the list was fetched for.
class ThysjmxbreportForm {
public:
    static report::ReportDocument document(const db::Dataset& packages, const DayRange& fetched);
    static void QuickRep1Preview(const db::Dataset& packages, const DayRange& fetched);
};

// "私教消费记录": the lessons of the period the list was fetched for.
class TsjxfjlreportForm {
public:
    static report::ReportDocument document(const db::Dataset& lessons, const DayRange& fetched);
    static void QuickRep1Preview(const db::Dataset& lessons, const DayRange& fetched);
};

} // namespace velmo::coaching
