/*
 * Turns the rows of the expense list and the period they were fetched for into a printable list
 * report, and passes that report to the preview.
 */
#include "expenses/rczcreport.h"

#include "platform/clock.h"
#include "platform/report/listreport.h"
#include "platform/report/mypreview.h"

namespace velmo::expenses {

report::ReportDocument TrczcreportForm::document(const db::Dataset& rows, const DayRange& fetched) {
    using C = report::ListColumn;
    const auto col = [](auto... a) { return report::listColumn(a...); };
    report::ListReport r;
    r.name = r.title = QStringLiteral("日常支出报表");
    r.left = fetched.caption(QStringLiteral("查询日期："));
    r.right = report::printTimeCaption() + QStringLiteral("  ");
    r.totalsLabel = QStringLiteral("金额合计：");
    r.columns = {col("日期", 22), col("项目名称", 26), col("金额", 20, C::Sum), col("经办人", 20),
                 col("操作员", 20), col("备注", 40, C::NoTotal, QStringLiteral("备    注"))};
    // The remarks column stands last, so back() reaches it; a column appended after it would take
    // the wrapping instead.
    r.columns.back().wrap = true;
    return report::buildListReport(rows, r);
}

void TrczcreportForm::QuickRep1Preview(const db::Dataset& rows, const DayRange& fetched) {
    report::TMorvPreview::preview(document(rows, fetched));
}

} // namespace velmo::expenses
