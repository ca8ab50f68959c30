/*
 * Describes a list report of payment rows as data, with captions, columns and sums, and leaves the
 * layout to buildListReport. The rows come from the caller's dataset and are not fetched again, so
 * the period passed in must be the one they were fetched for.
 */
#include "billing/hyczreport.h"

#include "platform/clock.h"
#include "platform/report/listreport.h"
#include "platform/report/mypreview.h"

namespace velmo::billing {

report::ReportDocument ThyczreportForm::document(const db::Dataset& rows, const DayRange& fetched) {
    using C = report::ListColumn;
    // Shortens the column list by passing its arguments straight to listColumn.
    const auto col = [](auto... a) { return report::listColumn(a...); };
    report::ListReport r;
    r.name = r.title = QStringLiteral("会员充值统计");
    r.left = fetched.caption();
    r.right = QStringLiteral("打印时间：") + Clock::nowText() + ' ';
    r.columns = {col("充值日期", 36), col("会员卡号", 18), col("会员姓名", 18), col("充值金额", 18, C::Sum),
                 col("优惠金额", 18, C::Sum), col("实际存入金额", 18, C::Sum, QStringLiteral("实际存入")),
                 col("充值说明", 22), col("备注", 30)};
    // Applies to 备注, the last column; a column added after it would take over the wrapping.
    r.columns.back().wrap = true;
    return report::buildListReport(rows, r);
}

void ThyczreportForm::QuickRep1Preview(const db::Dataset& rows, const DayRange& fetched) {
    report::TMorvPreview::preview(document(rows, fetched));
}

} // namespace velmo::billing
