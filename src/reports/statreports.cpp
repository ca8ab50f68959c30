#include "reports/statreports.h"

#include "platform/quantity.h"
#include "platform/report/listreport.h"

namespace velmo::reports {

using report::ListColumn;

namespace {
ListColumn col(const char* field, double width, bool sum = false, const char* caption = nullptr) {
    ListColumn c;
    c.field = QString::fromUtf8(field);
    c.caption = caption ? QString::fromUtf8(caption) : QString();
    c.width = width;
    c.total = sum ? ListColumn::Sum : ListColumn::NoTotal;
    return c;
}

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
    r.columns = {col("会员卡号", 30), col("会员姓名", 30), col("会员类型", 30), col("登记时间", 40)};
    r.countLabel = QStringLiteral("登记合计：");
    return report::buildListReport(rows, r);
}

report::ReportDocument ThylfhzreportForm::build(const db::Dataset& rows, const DayRange& fetched, const QString& now) {
    auto r = titled("会员登记汇总", fetched.caption(), now);
    r.columns = {col("会员卡号", 30), col("会员姓名", 30), col("会员类型", 30), col("登记次数", 40, true)};
    r.totalsLabel = QStringLiteral("登记合计：");
    auto doc = report::buildListReport(rows, r);
    // The total is the visits counted, not the members: the record count
    // (the band's first item) goes.
    auto& items = doc.summaryBand().items();
    if (!items.empty()) items.erase(items.begin());
    return doc;
}

report::ReportDocument ThyzjlfreportForm::build(const db::Dataset& rows, int days, const QString& now) {
    auto r = titled("会员最近来访统计", QStringLiteral("最后一次来访超过%1天的会员").arg(days), now);
    r.columns = {col("会员卡号", 22), col("会员姓名", 22), col("会员类型", 22), col("最后一次来访", 36),
                 col("固定电话", 26), col("移动电话", 26), col("加入时间", 24)};
    return report::buildListReport(rows, r);
}

report::ReportDocument ThyxftjreportForm::build(const db::Dataset& rows, const DayRange& fetched, const QString& now) {
    auto r = titled("会员消费记录",
                    fetched.caption(QStringLiteral("查询日期：")), now);
    r.setup = report::PageSetup::a4(report::Orientation::Landscape);
    auto quantity = col("数量", 14, true);
    quantity.format = [](const db::Dataset& d, int row) { return Quantity::fromStored(d.value(row, "数量")).toString(); };
    auto rate = col("折扣率", 12, false, "折扣");
    rate.format = [](const db::Dataset& d, int row) { return Quantity::fromStored(d.value(row, "折扣率")).toString(); };
    r.columns = {col("消费日期", 34), col("会员卡号", 20), col("会员姓名", 20), col("商品编号", 20),
                 col("商品名称", 28), col("单位", 10), col("单价", 16), quantity, rate,
                 col("总金额", 18, true), col("操作员", 16), col("付款方式", 16), col("备注", 24)};
    return report::buildListReport(rows, r);
}

} // namespace velmo::reports
