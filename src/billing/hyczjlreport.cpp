/*
 * Builds the A4 payment history of one member as a report document and shows it in the preview.
 * The rows come from the data module's dataset ADOQ_hyczjl, which other users of that module
 * share: it is closed, given the card and opened again, and it stays open on that card afterwards.
 * A single pass over the rows adds the detail lines and sums both money columns, and the summary
 * band is written from those sums once the pass is done.
 */
#include "billing/hyczjlreport.h"

#include "platform/clock.h"
#include "platform/report/listreport.h"
#include "platform/report/mypreview.h"

namespace velmo::billing {

report::ReportDocument ThyczjlreportForm::document(const QString& card, const QString& name) const {
    db::Dataset& ds = dm_.ADOQ_hyczjl;
    ds.close();
    // The card is set between close and open, so the rows read below belong to this member and not
    // to the one queried before.
    ds.setParam("hykh", card);
    ds.open();

    report::ReportDocument doc(report::PageSetup::a4());
    doc.setName(QStringLiteral("会员充值记录"));
    doc.setStandardTitle(QStringLiteral("会员充值记录"),
                         report::printTimeCaption(),
                         QStringLiteral("会员姓名：") + card + QStringLiteral("  ") + name);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // The order of these columns must match the values given to addRow. The summary band also
    // finds its places by index: 0 for the count, 1 for 充值金额, 2 for 优惠金额.
    doc.setColumns(report::spreadColumns({{QStringLiteral("充值日期"), 38},
                                          {QStringLiteral("充值金额"), 25, right},
                                          {QStringLiteral("优惠金额"), 25, right},
                                          {QStringLiteral("充值说明"), 38, Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignCenter, true},
                                          {QStringLiteral("操作员"), 24},
                                          {QStringLiteral("备        注"), 40, Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignCenter, true}},
                                         doc.contentWidth()));
    Money amounts, bonuses;
    const int n = ds.recordCount();
    doc.reserveDetails(n);
    for (int r = 0; r < n; ++r) {
        const Money amount = ds.money(r, "充值金额");
        const Money bonus = ds.money(r, "优惠金额");
        amounts += amount;
        bonuses += bonus;
        doc.addRow({ds.text(r, "充值日期"), amount.toString(), bonus.toString(), ds.text(r, "充值说明"),
                    ds.text(r, "操作员"), ds.text(r, "备注")});
    }
    doc.summaryBand()
        .setHeight(10)
        .text(QStringLiteral("记录数：%1").arg(n), doc.columnRect(0, 1, 6))
        .text(amounts.toString(), doc.columnRect(1, 1, 6), {}, right)
        .text(bonuses.toString(), doc.columnRect(2, 1, 6), {}, right)
        .hline(8, 0, doc.tableWidth(), report::LineStyle::Dashed);
    doc.pageFooterBand().setHeight(6).pageText(QStringLiteral("第 %1 页"), {0, 0, doc.contentWidth(), 6});
    return doc;
}

void ThyczjlreportForm::QuickRep1Preview(const QString& card, const QString& name) const {
    report::TMorvPreview::preview(document(card, name));
}

} // namespace velmo::billing
