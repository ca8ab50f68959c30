#pragma once
#include "platform/db/dataset.h"
#include "platform/report/document.h"

namespace velmo::report { class TMorvPreview; }

namespace velmo::members {

// "会员情况统计表": the rows the register shows, in its order.
class ThyxxreportForm {
public:
    static report::ReportDocument build(const db::Dataset& shown);
    static report::TMorvPreview* preview(const db::Dataset& shown);
};

} // namespace velmo::members
