/*
 * Four printed lists are built along one path: titled() fills in the heading, the left caption and
 * the print time, the builder adds columns and labels, and buildListReport() turns the rows into a
 * document. The builders keep no state. Period, day count and time come from the caller, which
 * must pass the values the rows were fetched with, as nothing here compares them.
 */
#include "reports/statreports.h"

#include "platform/quantity.h"
#include "platform/report/listreport.h"

namespace velmo::reports {

using report::ListColumn;

namespace {
using report::listColumn;

// The title serves as the report's name too. The blank after the print time matches the chart
// report of the visit dialog.
report::ListReport titled(const char* title, const QString& left, const QString& now) {
    report::ListReport r;
    r.name = r.title = QString::fromUtf8(title);
    r.left = left;
    r.right = report::printTimeCaption(now) + QStringLiteral(" ");
    return r;
}
} // namespace

report::ReportDocument ThylfmxreportForm::build(const db::Dataset& rows, const DayRange& fetched, const QString& now) {
    auto r = titled("会员登记明细", fetched.caption(), now);
    r.columns = {listColumn("会员卡号", 30), listColumn("会员姓名", 30), listColumn("会员类型", 30),
                 listColumn("登记时间", 40)};
    // Each row is one check-in, so the plain record count is already the total.
    r.countLabel = QStringLiteral("登记合计：");
    return report::buildListReport(rows, r);
}

report::ReportDocument ThylfhzreportForm::build(const db::Dataset& rows, const DayRange& fetched, const QString& now) {
    auto r = titled("会员登记汇总", fetched.caption(), now);
    r.columns = {listColumn("会员卡号", 30), listColumn("会员姓名", 30), listColumn("会员类型", 30),
                 listColumn("登记次数", 40, ListColumn::Sum)};
    r.totalsLabel = QStringLiteral("登记合计：");
    auto doc = report::buildListReport(rows, r);
    // The total is the visits counted, not the members: the record count
    // (the band's first item) goes.
    auto& items = doc.summaryBand().items();
    // Members with 5, 2 and 1 visits must give 8, while the record count would say 3. The band
    // exists only after the build, hence the removal here; erasing from an empty list would be
    // undefined, hence the test.
    if (!items.empty()) items.erase(items.begin());
    return doc;
}

report::ReportDocument ThyzjlfreportForm::build(const db::Dataset& rows, int days, const QString& now) {
    // For 30 days the caption reads 最后一次来访超过30天的会员.
    auto r = titled("会员最近来访统计", QStringLiteral("最后一次来访超过%1天的会员").arg(days), now);
    r.columns = {listColumn("会员卡号", 22),     listColumn("会员姓名", 22), listColumn("会员类型", 22),
                 listColumn("最后一次来访", 36), listColumn("固定电话", 26), listColumn("移动电话", 26),
                 listColumn("加入时间", 24)};
    return report::buildListReport(rows, r);
}

report::ReportDocument ThyxftjreportForm::build(const db::Dataset& rows, const DayRange& fetched, const QString& now) {
    auto r = titled("会员消费记录",
                    fetched.caption(QStringLiteral("查询日期：")), now);
    // The columns below add up to a width of 248, against 130 to 178 in the other lists, hence the
    // landscape page.
    r.setup = report::PageSetup::a4(report::Orientation::Landscape);
    auto quantity = listColumn("数量", 14, ListColumn::Sum);
    quantity.format = [](const db::Dataset& d, int row) { return Quantity::fromStored(d.value(row, "数量")).toString(); };
    // Headed 折扣 although the field is 折扣率, and without a total, since a sum of rates says nothing.
    auto rate = listColumn("折扣率", 12, ListColumn::NoTotal, "折扣");
    rate.format = [](const db::Dataset& d, int row) { return Quantity::fromStored(d.value(row, "折扣率")).toString(); };
    r.columns = {listColumn("消费日期", 34),
                 listColumn("会员卡号", 20),
                 listColumn("会员姓名", 20),
                 listColumn("商品编号", 20),
                 listColumn("商品名称", 28),
                 listColumn("单位", 10),
                 listColumn("单价", 16),
                 quantity,
                 rate,
                 listColumn("总金额", 18, ListColumn::Sum),
                 listColumn("操作员", 16),
                 listColumn("付款方式", 16),
                 listColumn("备注", 24)};
    return report::buildListReport(rows, r);
}

} // namespace velmo::reports
