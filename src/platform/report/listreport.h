#pragma once
// The list report: a Dataset's rows laid out as a table in a ReportDocument,
// with the standard title (title, period, print time) and a summary band
// ("记录数：" + n and the sums of the summed columns under their columns).
//
//     report::ListReport r;
//     r.name = r.title = "商品信息列表";
//     r.left = fetchedPeriod.caption();              // "统计日期：… 至 …"
//     r.right = report::printTimeCaption();
//     r.columns = {{"商品编号", "编号", 30}, {"商品名称", {}, 60},
//                  {"金额", {}, 25, ListColumn::Sum}};
//     report::TMorvPreview::preview(report::buildListReport(list, r));
#include "platform/db/dataset.h"
#include "platform/report/document.h"

#include <functional>
#include <optional>
#include <vector>

namespace velmo::report {

struct ListColumn {
    enum Total { NoTotal, Sum };
    QString field;        // field of the Dataset
    QString caption;      // column header; empty: the field name
    double width = 20;    // mm, or a proportion when ListReport::spread is set
    Total total = NoTotal;
    // Money columns (a Money field of the Dataset, or forced here) print
    // "0.00", right-aligned, and their sum is a Money sum. Others sum as whole
    // numbers (counts) or, when they hold decimals, as exact six-decimal values.
    std::optional<bool> money{};   // unset: from the Dataset's field kind
    std::optional<Qt::Alignment> align{};  // unset: money and sums right, others left
    bool wrap = false;    // long texts wrap and the row grows
    // The cell text of row r when the stored form is not the printed one.
    std::function<QString(const db::Dataset&, int row)> format{};
    // The same from the stored value alone: cheaper over long lists, as the
    // column is looked up once.
    std::function<QString(const QVariant& stored)> formatValue{};
};

// A column by its field, width and total, with an optional header other
// than the field name.
inline ListColumn listColumn(const char* field, double width, ListColumn::Total total = ListColumn::NoTotal,
                             const QString& caption = {}) {
    ListColumn c;
    c.field = QString::fromUtf8(field);
    c.caption = caption;
    c.width = width;
    c.total = total;
    return c;
}

// "打印时间：" + `at` (now, as stored date-times are written, by default): the
// right-hand caption under a report's title.
QString printTimeCaption(const QString& at = QString());

struct ListReport {
    QString name;         // print job and suggested PDF file name
    QString title;        // bold, centred
    QString left;         // under the title on the left (the period caption)
    QString right;        // under the title on the right (print time)
    std::vector<ListColumn> columns;
    PageSetup setup = PageSetup::a4();
    bool spread = true;   // column widths scaled to fill the page width
    TableStyle style;
    QString countLabel = QStringLiteral("记录数：");
    // A caption before the sums in the summary band (e.g. "合计："); empty: none.
    QString totalsLabel;
    bool pageNumbers = true;  // "第 %1 页 共 %2 页" in the page footer
};

// The document for the rows `rows` shows now (after its filter), in order.
ReportDocument buildListReport(const db::Dataset& rows, const ListReport& report);

// The sum of column `column` over the rows, as printed ("1234.50" for money).
QString columnTotal(const db::Dataset& rows, const ListColumn& column);

} // namespace velmo::report
