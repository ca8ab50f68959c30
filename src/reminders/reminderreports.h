#pragma once
#include "platform/db/dataset.h"
#include "platform/report/document.h"

namespace velmo::reminders {

// "会员提醒查询": the rows of the query page with the kind that found them.
class TsjtxreportForm {
public:
    static report::ReportDocument document(const db::Dataset& rows, const QString& kind);
    static void QuickRep1Preview(const db::Dataset& rows, const QString& kind);
};

} // namespace velmo::reminders
