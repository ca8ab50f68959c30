#pragma once
// The printed forms of the visit and consumption statistics.
#include "platform/dayrange.h"
#include "platform/db/dataset.h"
#include "platform/report/document.h"

namespace velmo::reports {

// "会员登记明细": "统计日期：" of the period fetched, "登记合计：" + rows.
struct ThylfmxreportForm {
    static report::ReportDocument build(const db::Dataset& rows, const DayRange& fetched, const QString& now);
};
// "会员登记汇总": "登记合计：" + the sum of the visits counted.
struct ThylfhzreportForm {
    static report::ReportDocument build(const db::Dataset& rows, const DayRange& fetched, const QString& now);
};
// "会员最近来访统计": "最后一次来访超过" + days + "天的会员".
struct ThyzjlfreportForm {
    static report::ReportDocument build(const db::Dataset& rows, int days, const QString& now);
};
// "会员消费记录", landscape, with the sums of 数量 and 总金额 and "记录数：".
struct ThyxftjreportForm {
    static report::ReportDocument build(const db::Dataset& rows, const DayRange& fetched, const QString& now);
};

} // namespace velmo::reports
