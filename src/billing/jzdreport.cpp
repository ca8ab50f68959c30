/*
 * Lays out the bill of a sale or return on a narrow slip and prints it. build() works only from
 * the Fill it is given: a title band, one table row for each line and a summary band with the
 * sums, on paper lengthened to fit the rows. QuickRep1Preview() passes the finished document to
 * printSlip().
 */
#include "billing/jzdreport.h"

#include "platform/report/slip.h"

namespace velmo::billing {

report::ReportDocument TjzdreportForm::build(const Fill& f) {
    using report::Font;
    report::ReportDocument doc(report::PageSetup::custom(58, 68, QMarginsF(5, 5, 8, 5)));
    doc.setName(QStringLiteral("结帐单"));
    // 58 mm less the side margins of 5 and 8 leaves 45, so the amount column, w - 32, gets 13
    // beside the 23 and 9 of the others.
    const double w = doc.contentWidth();
    const Font body = Font::pt(8);
    report::Band& title = doc.titleBand();
    // Title and summary keep within the 68 mm the bill has beside its lines.
    title.setHeight(23);
    title.text(f.clubName, {0, 0, w, 6}, Font::pt(12, true), Qt::AlignCenter);
    title.text(QStringLiteral("收银时间:") + f.at, {0, 7, w, 4.5}, body);
    title.text(QStringLiteral("收 银 员:") + f.operatorName + f.slipKind, {0, 11.5, w, 4.5}, body);
    title.text(QStringLiteral("会员姓名:") + f.memberName + "/" + f.card, {0, 16, w, 4.5}, body);
    title.hline(21.5, 0, w);

    report::TableStyle style;
    style.boxed = false;
    style.headerHeight = 5;
    style.rowHeight = 6;
    style.font = body;
    style.headerFont = Font::pt(8, true);
    style.padding = 0.5;
    // A long item name wraps onto a second line of its row rather than run
    // under the quantity.
    doc.setColumns({{QStringLiteral("消费项目"), 23, Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignCenter, true},
                    {QStringLiteral("数量"), 9, Qt::AlignRight | Qt::AlignVCenter},
                    {QStringLiteral("金额"), w - 32, Qt::AlignRight | Qt::AlignVCenter}},
                   style);
    Quantity qty;
    Money amount;
    double rows = 0;
    for (const SaleLine& l : f.lines) {
        const QStringList cells{l.name, l.quantity.toString(), l.amount.toString()};
        doc.addRow(cells);
        // Measured with the same cells that are printed, so a wrapped name counts in full. Rows of
        // 6 and 9 mm give 15, and the paper becomes 83 mm long.
        rows += doc.rowHeight(cells);
        qty += l.quantity;
        amount += l.amount;
    }
    // 68 mm beside the lines, each line 6 mm or the taller row it wraps into.
    doc.setup().paper.setHeight(68 + rows);
    report::Band& s = doc.summaryBand();
    // Title 23, column header 5 and summary 28 make 56 mm, and the margins of 5 above and below
    // bring it to 66, inside the 68 allowed. Raising a band's height means raising that figure
    // too.
    s.setHeight(28);
    s.hline(1, 0, w);
    s.text(QStringLiteral("小计:"), doc.columnRect(0, 2, 4.5), body);
    s.text(qty.toString(), doc.columnRect(1, 2, 4.5), body, Qt::AlignRight | Qt::AlignVCenter);
    s.text(amount.toString(), doc.columnRect(2, 2, 4.5), body, Qt::AlignRight | Qt::AlignVCenter);
    s.text(QStringLiteral("卡内余额:") + f.balance, {0, 7, w, 4.5}, body);
    s.text(QStringLiteral("谢谢光临，欢迎再次惠顾！"), {0, 12, w, 4.5}, body, Qt::AlignCenter);
    s.text(QStringLiteral("电话:") + f.phone, {0, 17, w, 4.5}, body);
    s.text(QStringLiteral("地址:") + f.address, {0, 21.5, w, 6}, body, Qt::AlignLeft | Qt::AlignTop, true);
    return doc;
}

void TjzdreportForm::QuickRep1Preview(const Fill& f) { report::printSlip(build(f)); }

} // namespace velmo::billing
