/*
 * Lays out group-class data handed in by the caller as printable documents and a bar chart. The
 * week timetable is built cell by cell here, because classes must be grouped by starting time and
 * day. The roster and the statistics only describe their title, columns and totals, and leave the
 * layout to the shared list report. The time of printing comes in as text, so the clock is not
 * read here.
 */
#include "classes/classreports.h"

#include "classes/weekgrid.h"
#include "platform/report/listreport.h"

#include <map>

namespace velmo::classes {

namespace {
// Monday comes first, so the index equals the day's offset from the `monday` given to
// weekTimetable.
const char* const kDayNames[7] = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};
}

report::ReportDocument weekTimetable(const QDate& monday, const std::vector<ClassSession>& classes,
                                     const QString& now) {
    report::ReportDocument doc(report::PageSetup::a4(report::Orientation::Landscape));
    doc.setName(QStringLiteral("团课课程表"));
    doc.setStandardTitle(QStringLiteral("团课课程表"),
                         QStringLiteral("日期：%1 至 %2").arg(monday.toString("yyyy-MM-dd"),
                                                            monday.addDays(6).toString("yyyy-MM-dd")),
                         QStringLiteral("打印时间：") + now);
    std::vector<report::Column> cols{{QStringLiteral("时间"), 19, Qt::AlignCenter}};
    // The time column keeps its 19 and the seven days share the rest equally: a content width of
    // 271 would give each day (271 - 19) / 7 = 36.
    const double dayWidth = (doc.contentWidth() - 19) / 7;
    for (int d = 0; d < 7; ++d)
        cols.push_back({QString::fromUtf8(kDayNames[d]) + ' ' + monday.addDays(d).toString("MM-dd"), dayWidth,
                        Qt::AlignLeft | Qt::AlignTop, Qt::AlignCenter, true});
    // Cells of four short lines a class: room to spare at any zoom of the preview.
    report::TableStyle style;
    style.font = report::Font::pt(9);
    style.rowHeight = 20;
    doc.setColumns(cols, style);
    // One row per starting time; a day's classes at that time share the cell.
    std::map<QString, std::array<QStringList, 7>> rows;
    for (const ClassSession& s : classes) {
        const qint64 day = monday.daysTo(s.date);
        // The offset indexes an array of seven, so a class outside the week must be dropped before
        // the next line.
        if (day < 0 || day > 6) continue;
        rows[s.start][size_t(day)] << WeekGrid::blockLines(s).join('\n');
    }
    // The map hands the rows over in text order of the start, which is time order as long as hours
    // have two digits ("09:00" before "10:00").
    for (const auto& [start, days] : rows) {
        QStringList cells{start};
        // A day without classes still adds an empty cell; leaving it out would shift the later
        // days to the left.
        for (const QStringList& d : days) cells << d.join(QStringLiteral("\n\n"));
        doc.addRow(cells);
    }
    doc.summaryBand().setHeight(8).text(QStringLiteral("课程数：%1").arg(classes.size()), {0, 1, 80, 6});
    doc.pageFooterBand().setHeight(6).pageText(QStringLiteral("第 %1 页 共 %2 页"), {0, 0, doc.contentWidth(), 6});
    return doc;
}

report::ReportDocument rosterReport(const ClassSession& s, const db::Dataset& roster, const QString& now) {
    const auto col = [](auto... a) { return report::listColumn(a...); };
    report::ListReport r;
    r.name = r.title = QStringLiteral("团课名单");
    // The call with several arguments takes strings only, so the two numbers follow in calls of
    // their own and fill %7 and %8.
    r.left = QStringLiteral("%1  %2 %3-%4  %5  %6  已约%7/%8")
                 .arg(s.itemName, s.date.toString("yyyy-MM-dd"), s.start, s.end, s.coach, s.room)
                 .arg(s.booked)
                 .arg(s.capacity);
    r.right = QStringLiteral("打印时间：") + now;
    // Shares of the page: the two times print whole ("2027-01-04 09:26:53").
    r.columns = {col("会员卡号", 20), col("会员姓名", 20), col("移动电话", 26), col("状态", 14), col("候补序号", 18),
                 col("预约时间", 40), col("签到时间", 40), col("操作员", 18)};
    return report::buildListReport(roster, r);
}

report::ReportDocument statsReport(const db::Dataset& rows, const QString& keyColumn, const DayRange& fetched,
                                   const QString& now) {
    using C = report::ListColumn;
    const auto col = [](auto... a) { return report::listColumn(a...); };
    report::ListReport r;
    r.name = r.title = QStringLiteral("团课统计");
    r.left = fetched.caption();
    r.right = QStringLiteral("打印时间：") + now;
    report::ListColumn key;
    key.field = keyColumn;
    key.width = 36;
    // The counts are summed, but the rate is not: two rows of 50 and 100 percent would otherwise
    // total 150.
    r.columns = {key, col("课次", 16, C::Sum), col("名额", 16, C::Sum),
                 col("预约", 16, C::Sum), col("签到", 16, C::Sum), col("缺席", 16, C::Sum),
                 col("上座率", 16, C::NoTotal, QStringLiteral("上座率(%)"))};
    r.totalsLabel = QStringLiteral("合计：");
    return report::buildListReport(rows, r);
}

report::ChartData fillRateChart(const db::Dataset& rows, const QString& keyColumn) {
    report::ChartData c = report::chartFromRows(rows, keyColumn, QStringLiteral("上座率"),
                                                report::ChartKind::Bar, false);
    c.title = QStringLiteral("团课上座率");
    c.valueAxisTitle = QStringLiteral("上座率（%）");
    c.colourEachBar = true;
    return c;
}

} // namespace velmo::classes
