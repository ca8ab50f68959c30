/*
 * Turns the rows and period handed in by the caller into a printable exchange list and opens it in
 * the preview, without running a query itself.
 */
#include "points/dhsptjreport.h"

#include "platform/clock.h"
#include "platform/report/listreport.h"
#include "platform/report/mypreview.h"

namespace velmo::points {

report::ReportDocument TdhsptjreportForm::document(const db::Dataset& rows, const DayRange& fetched) {
    using C = report::ListColumn;
    const auto col = [](auto... a) { return report::listColumn(a...); };
    report::ListReport r;
    r.name = r.title = QStringLiteral("兑换商品统计");
    r.left = fetched.caption();
    r.right = report::printTimeCaption() + ' ';
    r.columns = {col("会员卡号", 18), col("会员姓名", 18), col("会员积分", 16), col("商品编号", 18),
                 col("商品名称", 24), col("兑换日期", 20), col("数量", 12, C::Sum), col("兑换积分", 16, C::Sum),
                 col("备注", 40, C::NoTotal, QStringLiteral("备    注"))};
    // Reaches the remark because it is the last column in the list; a column appended after it
    // would get the wrapping instead.
    r.columns.back().wrap = true;
    return report::buildListReport(rows, r);
}

void TdhsptjreportForm::QuickRep1Preview(const db::Dataset& rows, const DayRange& fetched) {
    report::TMorvPreview::preview(document(rows, fetched));
}

} // namespace velmo::points
