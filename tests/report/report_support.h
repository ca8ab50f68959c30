#pragma once
// Small helpers shared by the report tests.

#include "platform/report/document.h"

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QSizeF>
#include <vector>

namespace velmo::test {

// The page sizes (points) a PDF file declares, in page order.
inline std::vector<QSizeF> pdfPageSizes(const QString& path) {
    QFile f(path);
    std::vector<QSizeF> out;
    if (!f.open(QIODevice::ReadOnly)) return out;
    const QString data = QString::fromLatin1(f.readAll());
    static const QRegularExpression box(R"(/MediaBox \[0 0 ([\d.]+) ([\d.]+)\])");
    for (auto it = box.globalMatch(data); it.hasNext();) {
        const auto m = it.next();
        out.emplace_back(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return out;
}

inline double mmToPt(double mm) { return mm * 72.0 / 25.4; }

// A plain list report: title, boxed column header, `rows` numbered rows,
// a summary and a page-number footer, on A4 portrait with 10 mm margins.
//   usable height = 297 - 10 - 10 - 6 (footer) = 271 mm
//   page 1: title 20 + header 7, then 40 rows of 6 mm (267 mm)
//   later pages: header 7, then 44 rows (271 mm, ending exactly on the limit)
inline report::ReportDocument listReport(int rows) {
    using namespace report;
    ReportDocument doc(PageSetup::a4());
    doc.setName(QStringLiteral("测试列表"));
    doc.titleBand().setHeight(20).text(QStringLiteral("会员情况统计表"),
                                       {0, 0, doc.contentWidth(), 12}, Font::pt(16, true),
                                       Qt::AlignCenter);
    doc.setColumns({{QStringLiteral("序号"), 20, Qt::AlignRight | Qt::AlignVCenter},
                    {QStringLiteral("会员姓名"), 60},
                    {QStringLiteral("卡内余额"), 30, Qt::AlignRight | Qt::AlignVCenter}});
    for (int i = 1; i <= rows; ++i)
        doc.addRow({QString::number(i), QStringLiteral("会员%1").arg(i),
                    QStringLiteral("%1.00").arg(i * 10)});
    doc.summaryBand()
        .setHeight(12)
        .hline(1, 0, doc.tableWidth(), LineStyle::Dashed)
        .text(QStringLiteral("记录数：%1").arg(rows), {0, 3, 60, 6});
    doc.pageFooterBand().setHeight(6).pageText(QStringLiteral("第 %1 页 共 %2 页"),
                                               {0, 0, doc.contentWidth(), 6});
    return doc;
}

} // namespace velmo::test
