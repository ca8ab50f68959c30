/*
 * Turns rows that were already fetched into the printed statistics and previews them. It runs no
 * query of its own: the caller passes the dataset and the period, and the heading is true only if
 * both come from the same fetch.
 */
#include "billing/hyczreport.h"

#include "platform/clock.h"
#include "platform/report/listreport.h"
#include "platform/report/mypreview.h"

namespace velmo::billing {

report::ReportDocument ThyczreportForm::document(const db::Dataset& rows, const DayRange& fetched) {
    using C = report::ListColumn;
    const auto col = [](auto... a) { return report::listColumn(a...); };
    report::ListReport r;
    r.name = r.title = QStringLiteral("会员充值统计");
    r.left = fetched.caption();
    r.right = report::printTimeCaption() + ' ';
    // Room for six-figure sums; a description longer than "交费等级：金卡会员" wraps.
    r.columns = {col("充值日期", 36), col("会员卡号", 18), col("会员姓名", 18), col("充值金额", 20, C::Sum),
                 col("优惠金额", 20, C::Sum), col("实际存入金额", 20, C::Sum, QStringLiteral("实际存入")),
                 col("充值说明", 32), col("备注", 22)};
    // Indexes 6 and 7 are 充值说明 and 备注; a column added or moved before them means changing these
    // numbers.
    r.columns[6].wrap = r.columns[7].wrap = true;
    report::ReportDocument doc = report::buildListReport(rows, r);
    // A dashed rule sets the summary off from the last row.
    doc.summaryBand().hline(1, r.style.x, r.style.x + doc.tableWidth(), report::LineStyle::Dashed);
    return doc;
}

void ThyczreportForm::QuickRep1Preview(const db::Dataset& rows, const DayRange& fetched) {
    report::TMorvPreview::preview(document(rows, fetched));
}

} // namespace velmo::billing
