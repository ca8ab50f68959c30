/*
 * Turns rows that are already loaded into printable list reports, and supplies the quantity
 * formatter that the goods windows share. Each build() fills a column list with titles and labels
 * and passes it to report::buildListReport. The four reports over a period share periodReport(),
 * which adds the date captions and can drop the record count. The two QuickRep1Preview methods
 * also open the preview, while the period reports are returned for the caller to show.
 */
#include "goods/goodsreports.h"

#include "platform/clock.h"
#include "platform/quantity.h"
#include "platform/report/listreport.h"
#include "platform/report/mypreview.h"

namespace velmo::goods {

using report::ListColumn;

// Installs one formatter per field name, which converts the stored value to a Quantity only when
// it is shown. The value in the dataset stays as stored, so code that reads it directly has to
// convert it with Quantity::fromStored as well.
void showQuantities(db::Dataset& ds, const QStringList& fields) {
    for (const QString& f : fields)
        ds.setFormatter(f, [](const QVariant& v) { return Quantity::fromStored(v).toString(); });
}

namespace {
using report::listColumn;

// `fetched` must be the period the rows were loaded for, since it is printed as the query period
// and nothing here compares it with the rows. `now` is printed as given, after `timeLabel`.
// `count` false removes the record count from the summary band.
report::ReportDocument periodReport(const db::Dataset& rows, const QString& title, const DayRange& fetched,
                                    const QString& timeLabel, const QString& now, std::vector<ListColumn> columns,
                                    const QString& totalsLabel, bool count) {
    report::ListReport r;
    r.name = r.title = title;
    r.left = fetched.caption(QStringLiteral("查询日期："));
    r.right = timeLabel + now;
    r.columns = std::move(columns);
    r.totalsLabel = totalsLabel;
    auto doc = report::buildListReport(rows, r);
    if (!count) {
        // The summaries print their totals without a record count: the count
        // is the band's first item.
        auto& items = doc.summaryBand().items();
        // This depends on the count being the first item of the band, so a change to the order in
        // buildListReport would remove a different item here. The check for an empty band keeps
        // erase() from being called on end().
        if (!items.empty()) items.erase(items.begin());
    }
    return doc;
}
} // namespace

report::ReportDocument TspxxreportForm::build(const db::Dataset& rows, const QString& QRLabel8) {
    report::ListReport r;
    r.name = r.title = QStringLiteral("商品信息列表");
    r.columns = {listColumn("商品编号", 25), listColumn("商品名称", 45), listColumn("单位", 15),
                 listColumn("预设进价", 20), listColumn("预售单价", 20), listColumn("数量", 20, ListColumn::Sum)};
    r.totalsLabel = QStringLiteral("数量合计：");
    // Only the caption before the first full-width colon is kept, and the colon is put back:
    // "记录数：12" gives "记录数：". The 12 in the caller's text is not used here. A text without that
    // colon is taken whole and gets one added.
    r.countLabel = QRLabel8.section(QStringLiteral("："), 0, 0) + QStringLiteral("：");
    return report::buildListReport(rows, r);
}

// The caption is built in the same "label：number" form that build() takes apart again.
void TspxxreportForm::QuickRep1Preview(const db::Dataset& rows) {
    report::TMorvPreview::preview(build(rows, QStringLiteral("记录数：%1").arg(rows.recordCount())));
}

report::ReportDocument TkccxreportForm::build(const db::Dataset& rows, const QString& QRLabel9) {
    report::ListReport r;
    r.name = r.title = QStringLiteral("库存查询报表");
    // The print time is taken while the document is built, unlike the period reports, which
    // receive theirs from the caller.
    r.right = report::printTimeCaption();
    r.columns = {listColumn("商品编号", 22),
                 listColumn("商品名称", 36),
                 listColumn("单位", 12),
                 listColumn("库存量", 18, ListColumn::Sum),
                 listColumn("销售总数", 18, ListColumn::Sum),
                 listColumn("预售单价", 18),
                 listColumn("备注", 36)};
    // As in the catalogue list, the caller's number is cut off at the colon and only the label
    // goes on.
    r.countLabel = QRLabel9.section(QStringLiteral("："), 0, 0) + QStringLiteral("：");
    r.totalsLabel = QStringLiteral("合计：");
    return report::buildListReport(rows, r);
}

void TkccxreportForm::QuickRep1Preview(const db::Dataset& rows) {
    report::TMorvPreview::preview(build(rows, QStringLiteral("记录数：%1").arg(rows.recordCount())));
}

// The detail reports keep the record count and pass an empty totals label; the summaries do the
// reverse, with "合计栏：" and no count.
report::ReportDocument TspcgmxreportForm::build(const db::Dataset& rows, const DayRange& fetched, const QString& now) {
    return periodReport(rows, QStringLiteral("商品采购明细报表"), fetched, QStringLiteral("打印日期："), now,
                        {listColumn("日期", 22), listColumn("商品编号", 20), listColumn("商品名称", 34),
                         listColumn("单位", 12), listColumn("单价", 18), listColumn("数量", 16, ListColumn::Sum),
                         listColumn("总金额", 20, ListColumn::Sum), listColumn("操作员", 20)},
                        QString(), true);
}

report::ReportDocument TspcghzreportForm::build(const db::Dataset& rows, const DayRange& fetched, const QString& now) {
    return periodReport(rows, QStringLiteral("商品采购汇总"), fetched, QStringLiteral("打印日期："), now,
                        {listColumn("商品编号", 30), listColumn("商品名称", 50), listColumn("单位", 20),
                         listColumn("进货数量", 30, ListColumn::Sum), listColumn("总金额", 30, ListColumn::Sum)},
                        QStringLiteral("合计栏："), false);
}

report::ReportDocument TspxsmxreportForm::build(const db::Dataset& rows, const DayRange& fetched, const QString& now) {
    // The first name of a column is the one the sales grid uses for the same rows, 消费日期 and 折扣率.
    // Where the report differs, the shorter text is passed as the last argument, so renaming a
    // query column means changing the first name only.
    return periodReport(rows, QStringLiteral("商品销售明细"), fetched, QStringLiteral("打印时间："), now,
                        {listColumn("消费日期", 34, ListColumn::NoTotal, "日期"), listColumn("商品编号", 18),
                         listColumn("商品名称", 30), listColumn("单位", 10), listColumn("单价", 16),
                         listColumn("数量", 14, ListColumn::Sum), listColumn("折扣率", 12, ListColumn::NoTotal, "折扣"),
                         listColumn("总金额", 18, ListColumn::Sum), listColumn("操作员", 18)},
                        QString(), true);
}

report::ReportDocument TspxshzreportForm::build(const db::Dataset& rows, const DayRange& fetched, const QString& now) {
    return periodReport(rows, QStringLiteral("商品销售汇总"), fetched, QStringLiteral("打印时间："), now,
                        {listColumn("商品编号", 30), listColumn("商品名称", 50), listColumn("单位", 20),
                         listColumn("销售数量", 30, ListColumn::Sum), listColumn("总金额", 30, ListColumn::Sum)},
                        QStringLiteral("合计栏："), false);
}

} // namespace velmo::goods
