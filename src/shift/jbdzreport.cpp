/*
 * Turns a Statement into table rows, CSV heading lines, a narrow slip and an A4 page. It reads no
 * data itself: the figures come from the Takings in the statement, and the end of the period from
 * shownEnd. headers() and rows() must keep the same column order, since the window and the page
 * put one above the other. The slip and the page are laid out from top to bottom with a running y
 * that finally gives the band its height.
 */
#include "shift/jbdzreport.h"

#include "platform/clock.h"
#include "platform/report/listreport.h"
#include "platform/report/slip.h"

namespace velmo::shift {

namespace {
const QString kTitle = QStringLiteral("交班对账单");
const QString kFont = QStringLiteral("宋体");

QString countText(qint64 n) { return QString::number(n) + QStringLiteral("笔"); }
} // namespace

// Three fixed columns, then the payment methods in the order of channelCaptions(), which rows()
// follows with its channel amounts.
QStringList TjbdzreportForm::headers() {
    QStringList h = {QStringLiteral("项目"), QStringLiteral("笔数"), QStringLiteral("金额")};
    for (const QString& c : channelCaptions()) h << c;
    return h;
}

// Gives a row to each kind, even one with no takings, so the table has the same number of rows for
// each shift.
std::vector<QStringList> TjbdzreportForm::rows(const Takings& t) {
    std::vector<QStringList> out;
    Line total;
    for (int k = 0; k < kKinds; ++k) {
        const Line& l = t.lines[k];
        QStringList r = {kindCaption(Kind(k)), QString::number(l.count), l.amount.toString()};
        for (const Money& m : l.channels) r << m.toString();
        out.push_back(r);
        total.count += l.count;
        total.amount += l.amount;
        for (int c = 0; c < kChannels; ++c) total.channels[c] += l.channels[c];
    }
    // The total adds up all kinds, including stored-value payments and the negative expenses, so
    // it is not the income figure. With sales of 100 in cash and 50 from stored value, and
    // expenses of 30, this row says 120 while income() gives 100.
    QStringList r = {QStringLiteral("合计"), QString::number(total.count), total.amount.toString()};
    for (const Money& m : total.channels) r << m.toString();
    out.push_back(r);
    return out;
}

// Uses shownEnd, not the shift's own end, which is invalid while the shift is open.
QString TjbdzreportForm::periodText(const Statement& s) {
    QString text = Clock::dateTimeText(s.shift.start) + QStringLiteral(" 至 ") + Clock::dateTimeText(s.shownEnd);
    if (s.shift.isOpen()) text += QStringLiteral(" (未交班)");
    return text;
}

std::vector<QStringList> TjbdzreportForm::csvHeading(const Statement& s) {
    return {
        {kTitle},
        {QStringLiteral("操作员"), s.shift.operatorName},
        {QStringLiteral("时间"), periodText(s)},
        {QStringLiteral("时长"), lengthText(s.shift.lengthSeconds(s.shownEnd))},
        {QStringLiteral("收入合计"), s.takings.income().toString()},
        {QStringLiteral("储值优惠"), s.takings.bonus.toString()},
        {QStringLiteral("日常支出"), s.takings.expenses().toString()},
        {QStringLiteral("应有现金"), s.takings.drawerCash().toString()},
    };
}

// Everything goes into the title band, one line under the other; y is the top of the next free
// line.
report::ReportDocument TjbdzreportForm::slip(const Statement& s, const QString& club, const QString& printedAt) {
    report::ReportDocument doc(report::PageSetup::roll(report::kSlipWidthMm, report::kSlipMinHeightMm,
                                                       QMarginsF(5, 5, 8, 5)));
    doc.setName(kTitle);
    const double w = doc.contentWidth();
    const report::Font title = report::Font::pt(12, true, kFont);
    const report::Font body = report::Font::pt(9, false, kFont);
    const report::Font bold = report::Font::pt(9, true, kFont);
    report::Band& band = doc.titleBand();
    double y = 0;
    // Prints one line and moves y down by its height: at least 5, or more when the left text
    // wraps. A line without a right text has the full width. Otherwise each side gets 60%, so at a
    // width of 45 the left box runs from 0 to 27 and the right one from 18 to 45.
    const auto line = [&](const QString& left, const QString& right = {}, bool strong = false) {
        const report::Font& font = strong ? bold : body;
        const double h = std::max(5.0, report::wrappedTextHeight(left, font, right.isEmpty() ? w : w * 0.6) + 1);
        band.text(left, {0, y, right.isEmpty() ? w : w * 0.6, h}, font, Qt::AlignLeft | Qt::AlignVCenter, true);
        if (!right.isEmpty()) band.text(right, {w * 0.4, y, w * 0.6, h}, font, Qt::AlignRight | Qt::AlignVCenter);
        y += h;
    };
    // Draws the dashes in the middle of a gap of 2, so the lines above and below keep their
    // distance.
    const auto rule = [&] {
        band.hline(y + 1, 0, w, report::LineStyle::Dashed);
        y += 2;
    };

    // Without a club name the title moves up and no blank line is left.
    if (!club.isEmpty()) {
        band.text(club, {0, y, w, 6}, body, Qt::AlignCenter, true);
        y += 6;
    }
    band.text(kTitle, {0, y, w, 7}, title, Qt::AlignCenter);
    y += 8;
    line(QStringLiteral("操作员:") + s.shift.operatorName);
    line(QStringLiteral("开始:") + Clock::dateTimeText(s.shift.start));
    line(QStringLiteral("结束:") + Clock::dateTimeText(s.shownEnd));
    if (s.shift.isOpen()) line(QStringLiteral("状态:未交班"));
    line(QStringLiteral("时长:") + lengthText(s.shift.lengthSeconds(s.shownEnd)));
    rule();
    for (int k = 0; k < kKinds; ++k) {
        const Line& l = s.takings.lines[k];
        line(kindCaption(Kind(k)) + ' ' + countText(l.count), l.amount.toString());
    }
    rule();
    // Each method's total runs over all kinds, so returns and expenses have already been taken
    // off. It equals that method's amount in the 合计 row of rows().
    for (int c = 0; c < kChannels; ++c)
        line(channelCaptions()[c], s.takings.channelTotal(Channel(c)).toString());
    rule();
    line(QStringLiteral("收入合计"), s.takings.income().toString(), true);
    line(QStringLiteral("储值优惠"), s.takings.bonus.toString());
    line(QStringLiteral("应有现金"), s.takings.drawerCash().toString(), true);
    rule();
    line(QStringLiteral("打印:") + printedAt);
    line(QStringLiteral("交班人签字:"));
    line(QStringLiteral("接班人签字:"));
    // Set last, because wrapped lines, the club name and the open-shift line make the height known
    // only now.
    band.setHeight(y);
    return doc;
}

// Puts the same table as the window on A4, with the totals and signatures in the summary band
// below it.
report::ReportDocument TjbdzreportForm::page(const Statement& s, const QString& printedAt) {
    report::ReportDocument doc(report::PageSetup::a4());
    doc.setName(kTitle);
    doc.setStandardTitle(kTitle, QStringLiteral("操作员：") + s.shift.operatorName + QStringLiteral("    时间：") +
                                     periodText(s),
                         report::printTimeCaption(printedAt));
    std::vector<report::Column> cols;
    const QStringList h = headers();
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // Widths go by position, then by the length of the caption: 26, 12, then 28 for a title of
    // more than four characters and 22 for the others. The eight columns come to 176 before
    // spreadColumns gets the content width.
    for (int i = 0; i < h.size(); ++i)
        // 信用卡/银行卡 is the longest title.
        cols.push_back({h[i], i == 0 ? 26.0 : i == 1 ? 12.0 : h[i].size() > 4 ? 28.0 : 22.0,
                        i == 0 ? Qt::AlignLeft | Qt::AlignVCenter : right});
    doc.setColumns(report::spreadColumns(cols, doc.contentWidth()));
    doc.addRows(rows(s.takings));

    const double w = doc.contentWidth();
    report::Band& sum = doc.summaryBand();
    const QString figures[] = {
        QStringLiteral("时长：") + lengthText(s.shift.lengthSeconds(s.shownEnd)),
        QStringLiteral("收入合计：") + s.takings.income().toString(),
        QStringLiteral("储值优惠：") + s.takings.bonus.toString(),
        QStringLiteral("日常支出：") + s.takings.expenses().toString(),
        QStringLiteral("应有现金：") + s.takings.drawerCash().toString(),
    };
    // Five figures of 7 each take y from 3 to 38. The gap of 6 puts the signatures at 44, and the
    // band ends at 52. A further figure moves everything below it down without other changes.
    double y = 3;
    for (const QString& f : figures) {
        sum.text(f, {0, y, w, 7}, report::Font::pt(10.5, true));
        y += 7;
    }
    y += 6;
    sum.text(QStringLiteral("交班人签字：                    接班人签字："), {0, y, w, 7});
    sum.setHeight(y + 8);
    // The page number and page count are left as placeholders for pageText, as they are not known
    // while the document is being built.
    doc.pageFooterBand().setHeight(6).pageText(QStringLiteral("第 %1 页 共 %2 页"), {0, 0, w, 6});
    return doc;
}

} // namespace velmo::shift
