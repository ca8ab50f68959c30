/*
 * Times a PDF export of a synthetic list report and prints one BENCH line. The report is built and
 * laid out once, and the same laid-out pages then go through three timed exports and one more by a
 * single writer, so layout cost stays out of the export figures. The output file is removed at the
 * end, while a failed timed export returns early and prints no BENCH line.
 */
#include "bench/pdfexport.h"

#include "bench/measure.h"
#include "platform/report/document.h"
#include "platform/report/render.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace velmo::bench {

namespace {
report::ReportDocument listOf(int pages) {
    using namespace report;
    ReportDocument doc(PageSetup::a4());
    doc.setName(QStringLiteral("会员消费明细"));
    doc.setStandardTitle(QStringLiteral("会员消费明细"), QStringLiteral("统计日期：2026-01-01 至 2026-12-31"),
                         QStringLiteral("打印时间：2026-12-20 10:00:00"));
    doc.setColumns(spreadColumns({{QStringLiteral("序号"), 12, Qt::AlignRight | Qt::AlignVCenter},
                                  {QStringLiteral("会员卡号"), 22},
                                  {QStringLiteral("会员姓名"), 22},
                                  {QStringLiteral("消费项目"), 40},
                                  {QStringLiteral("消费时间"), 38},
                                  {QStringLiteral("金额"), 20, Qt::AlignRight | Qt::AlignVCenter}},
                                 doc.contentWidth()));
    // The first page is counted as 40 rows and each further page as 44, so pages = 3 gives 40 + 2
    // * 44 = 128 rows. The printed page count comes from the layout, not from this argument.
    const int rows = 40 + (pages - 1) * 44;
    doc.reserveDetails(rows);
    // The moduli keep the fields well formed: cards stay six digits after the A, and days stop at
    // 28, so they exist in every month. Row 59 gives A100059 and 2026-12-04 10:59:00.
    for (int i = 1; i <= rows; ++i)
        doc.addRow({QString::number(i), QStringLiteral("A%1").arg(100000 + i % 90000), QStringLiteral("会员%1").arg(i % 977),
                    QStringLiteral("功能饮料（大瓶装）"), QStringLiteral("2026-%1-%2 10:%3:00").arg(1 + i % 12, 2, 10, QChar('0'))
                        .arg(1 + i % 28, 2, 10, QChar('0')).arg(i % 60, 2, 10, QChar('0')),
                    QStringLiteral("%1.00").arg(i % 500)});
    doc.summaryBand().setHeight(10).text(QStringLiteral("记录数：%1").arg(rows), {0, 2, 60, 6});
    doc.pageFooterBand().setHeight(6).pageText(QStringLiteral("第 %1 页 共 %2 页"), {0, 0, doc.contentWidth(), 6});
    return doc;
}
} // namespace

void benchPdfExport(const QString& scratchDir, int pages) {
    QDir().mkpath(scratchDir);
    const QString path = QDir(scratchDir).filePath(QStringLiteral("pdfexport.pdf"));
    const report::ReportDocument doc = listOf(pages);
    QElapsedTimer t;
    t.start();
    const report::PreparedPages laid = doc.layout();
    const double layoutMs = msSince(t);
    std::vector<double> runs;
    for (int run = 0; run < 3; ++run) {
        t.restart();
        QString error;
        if (!report::exportPdf(laid, path, doc.name(), &error)) {
            std::fprintf(stderr, "pdfexport failed: %s\n", qPrintable(error));
            return;
        }
        runs.push_back(msSince(t));
    }
    std::sort(runs.begin(), runs.end());
    // With three runs this is index 1, the middle time.
    const double median = runs[runs.size() / 2];
    const double mb = QFile(path).size() / 1048576.0;
    // The same file from one writer, for the gain of writing in parts.
    t.restart();
    report::exportPdf(laid, path, doc.name(), nullptr, {}, 1);
    const double oneMs = msSince(t);
    std::printf("BENCH pdfexport pages=%d pages_per_s=%.0f median_ms=%.0f layout_ms=%.0f file_mb=%.1f "
                "one_writer_pages_per_s=%.0f\n",
                int(laid.size()), laid.size() / (median / 1000.0), median, layoutMs, mb,
                laid.size() / (oneMs / 1000.0));
    std::fflush(stdout);
    QFile::remove(path);
}

} // namespace velmo::bench
