/*
 * Describes the member list as a ListReport with nine columns, a head count and a balance total,
 * and lets buildListReport lay the given dataset out by it; preview builds that document first and
 * then opens it.
 */
#include "members/hyxxreport.h"

#include "platform/clock.h"
#include "platform/report/listreport.h"
#include "platform/report/mypreview.h"

namespace velmo::members {

report::ReportDocument ThyxxreportForm::build(const db::Dataset& shown) {
    report::ListReport r;
    r.name = r.title = QStringLiteral("会员情况统计表");
    r.right = report::printTimeCaption();
    r.setup.margins = QMarginsF(9, 10, 9, 10);
    // Dates print as their day, whether stored with a time or not.
    const auto day = [](const QVariant& v) { return v.toString().left(10); };
    // The day formatter cuts to ten characters, so "2024-03-05 10:20:00" prints as "2024-03-05"
    // and a null date as nothing. 卡内余额 is the one column marked Sum, the figure for 余额合计.
    r.columns = {{"会员卡号", {}, 22},
                 {"会员姓名", {}, 20},
                 {"会员类型", {}, 20},
                 {"加入时间", {}, 20, report::ListColumn::NoTotal, {}, {}, false, {}, day},
                 {"开卡日期", {}, 20, report::ListColumn::NoTotal, {}, {}, false, {}, day},
                 {"到期日期", {}, 20, report::ListColumn::NoTotal, {}, {}, false, {}, day},
                 {"有效次数", {}, 16},
                 {"有效天数", {}, 16},
                 {"卡内余额", {}, 20, report::ListColumn::Sum, true}};
    r.countLabel = QStringLiteral("会员人数：");
    r.totalsLabel = QStringLiteral("余额合计：");
    return report::buildListReport(shown, r);
}

report::TMorvPreview* ThyxxreportForm::preview(const db::Dataset& shown) {
    return report::TMorvPreview::preview(build(shown));
}

} // namespace velmo::members
