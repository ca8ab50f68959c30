/*
 * Turns lists already fetched by the coaching windows into printable reports and previews them.
 * The three forms share one pattern: document() fills a ListReport with titles, captions and
 * columns and passes it with the dataset to buildListReport, and QuickRep1Preview() shows the
 * result. The forms keep no state and run no query, so the paper follows the dataset as handed in.
 * The summary also edits the finished document.
 */
#include "coaching/coachingreports.h"

#include "platform/clock.h"
#include "platform/report/listreport.h"
#include "platform/report/mypreview.h"

#include <algorithm>

namespace velmo::coaching {

namespace {
using report::listColumn;
using C = report::ListColumn;
} // namespace

report::ReportDocument TgmsjhzbreportForm::document(const db::Dataset& summary) {
    report::ListReport r;
    r.name = r.title = QStringLiteral("购买私教汇总表");
    r.right = report::printTimeCaption();
    // The first argument names the dataset field. 数量 is the alias that the summary query gives to
    // sum([剩余数量]), so renaming it there breaks this column and its total.
    r.columns = {listColumn("会员卡号", 25), listColumn("会员姓名", 25), listColumn("教练姓名", 25),
                 listColumn("项目名称", 30), listColumn("数量", 18, C::Sum)};
    r.totalsLabel = QStringLiteral("数量合计：");
    report::ReportDocument doc = report::buildListReport(summary, r);
    // This summary states the sum only, no record count.
    auto& items = doc.summaryBand().items();
    // Rebuilds the text of the record count, label plus number, because the item to drop is
    // recognised by its text alone. The label and the number format must therefore stay equal to
    // what the list builder prints; otherwise nothing matches and the count stays on the page.
    const QString count = r.countLabel + QString::number(summary.recordCount());
    items.erase(std::remove_if(items.begin(), items.end(), [&](const report::Item& i) { return i.text == count; }),
                items.end());
    return doc;
}

void TgmsjhzbreportForm::QuickRep1Preview(const db::Dataset& summary) {
    report::TMorvPreview::preview(document(summary));
}

report::ReportDocument ThysjmxbreportForm::document(const db::Dataset& packages, const DayRange& fetched) {
    report::ListReport r;
    r.name = QStringLiteral("会员私教明细表");
    r.title = QStringLiteral("会员购买私教明细记录");
    // The caption comes from the period the rows were fetched for, so the heading agrees with them
    // even if other dates have been entered since.
    r.left = fetched.caption();
    r.right = report::printTimeCaption();
    // The purchase and lesson dates may carry a time of day: room for "yyyy-MM-dd hh:mm:ss".
    r.columns = {listColumn("购买日期", 32),       listColumn("会员卡号", 20),     listColumn("会员姓名", 18),
                 listColumn("教练姓名", 18),       listColumn("数量", 12, C::Sum), listColumn("单价", 16),
                 listColumn("总金额", 20, C::Sum), listColumn("状态", 12),         listColumn("操作员", 16)};
    return report::buildListReport(packages, r);
}

void ThysjmxbreportForm::QuickRep1Preview(const db::Dataset& packages, const DayRange& fetched) {
    report::TMorvPreview::preview(document(packages, fetched));
}

report::ReportDocument TsjxfjlreportForm::document(const db::Dataset& lessons, const DayRange& fetched) {
    report::ListReport r;
    r.name = QStringLiteral("私教消费记录");
    r.title = QStringLiteral("会员消费私教记录");
    r.left = fetched.caption();
    r.right = report::printTimeCaption();
    // The fourth argument is a heading that differs from the field name: [私教消费] calls the coach
    // 教练, while the paper says 教练姓名. Of the two numeric ideas here, quantity and money, the
    // quantity alone is listed and summed.
    r.columns = {listColumn("消费日期", 35),
                 listColumn("会员卡号", 20),
                 listColumn("会员姓名", 18),
                 listColumn("消费数量", 18, C::Sum),
                 listColumn("教练", 18, C::NoTotal, QStringLiteral("教练姓名")),
                 listColumn("项目名称", 20),
                 listColumn("备注", 24, C::NoTotal, QStringLiteral("备    注")),
                 listColumn("操作员", 16)};
    r.totalsLabel = QStringLiteral("消费合计：");
    return report::buildListReport(lessons, r);
}

void TsjxfjlreportForm::QuickRep1Preview(const db::Dataset& lessons, const DayRange& fetched) {
    report::TMorvPreview::preview(document(lessons, fetched));
}

} // namespace velmo::coaching
