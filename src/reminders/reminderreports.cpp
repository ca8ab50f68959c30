/*
 * Turns the rows of a reminder query into a printable list and shows it in the preview.
 */
#include "reminders/reminderreports.h"

#include "platform/clock.h"
#include "platform/report/listreport.h"
#include "platform/report/mypreview.h"

namespace velmo::reminders {

// `kind` only fills the caption at the top left; it does not filter, so `rows` must already hold
// the wanted selection.
report::ReportDocument TsjtxreportForm::document(const db::Dataset& rows, const QString& kind) {
    const auto col = [](auto... a) { return report::listColumn(a...); };
    report::ListReport r;
    r.name = r.title = QStringLiteral("会员提醒查询");
    r.left = QStringLiteral("查询类型：") + kind;
    r.right = report::printTimeCaption();
    r.setup.margins = QMarginsF(10, 10, 10, 10);
    r.columns = {col("会员卡号", 20), col("会员姓名", 20), col("会员类型", 20), col("提醒类型", 22),
                 col("提醒时间", 32), col("提醒内容", 60)};
    // Applies to whichever column stands last, so 提醒内容 has to stay at the end for its long texts
    // to wrap.
    r.columns.back().wrap = true;
    return report::buildListReport(rows, r);
}

void TsjtxreportForm::QuickRep1Preview(const db::Dataset& rows, const QString& kind) {
    report::TMorvPreview::preview(document(rows, kind));
}

} // namespace velmo::reminders
