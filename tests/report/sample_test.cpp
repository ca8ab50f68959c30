// Two reports built the way report forms build them: an A4 list with a
// boxed header and dashed summary rule, and a 58 mm receipt. Set
// VELMO_REPORT_SAMPLES to a folder to keep their PDFs for a look.
#include "platform/report/render.h"
#include "report_support.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velmo::report;
using velmo::test::mmToPt;
using velmo::test::pdfPageSizes;

namespace {

// The folder is made if needed when the variable names one; unset and empty both fall back to the
// temporary folder. That one is deleted with tmp, so the caller must keep tmp alive while it uses
// the files.
QString outDir(const QTemporaryDir& tmp) {
    const QByteArray dir = qgetenv("VELMO_REPORT_SAMPLES");
    if (dir.isEmpty()) return tmp.path();
    QDir().mkpath(QString::fromLocal8Bit(dir));
    return QString::fromLocal8Bit(dir);
}

// Rows are generated from their index, so the page count and the total can be worked out by hand
// for a given number of rows.
ReportDocument topUpList(int rows) {
    ReportDocument doc(PageSetup::a4());
    doc.setName(QStringLiteral("会员充值记录"));
    const double w = doc.contentWidth();
    doc.titleBand()
        .setHeight(22)
        .text(QStringLiteral("会员充值记录"), {0, 0, w, 12}, Font::pt(18, true), Qt::AlignCenter)
        .text(QStringLiteral("打印时间：2026-12-20 10:00:00"), {0, 14, 90, 6}, Font::pt(10))
        .text(QStringLiteral("会员姓名：A0001  张三"), {w - 90, 14, 90, 6}, Font::pt(10),
              Qt::AlignRight | Qt::AlignVCenter);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // The widths add up to 36 + 26 + 26 + 44 + 24 + 34 = 190 mm, the full content width of A4 with
    // 10 mm margins. Widening one column means narrowing another.
    doc.setColumns({{QStringLiteral("充值日期"), 36},
                    {QStringLiteral("充值金额"), 26, right},
                    {QStringLiteral("优惠金额"), 26, right},
                    {QStringLiteral("充值说明"), 44},
                    {QStringLiteral("操作员"), 24, Qt::AlignCenter},
                    {QStringLiteral("备        注"), 34}});
    // Adding whole cents keeps the total exact; the division by 100.0 happens only when a figure
    // is turned into text.
    qint64 sum = 0;
    for (int i = 1; i <= rows; ++i) {
        const qint64 cents = 10000 + i * 150;
        sum += cents;
        // The day stays within 1 to 28, so each date is valid even in February. Row 1 gives
        // 2026-02-02 and row 120 gives 2026-01-09.
        doc.addRow({QStringLiteral("2026-%1-%2 09:30").arg(1 + i % 12, 2, 10, QChar('0'))
                        .arg(1 + i % 28, 2, 10, QChar('0')),
                    QString::number(cents / 100.0, 'f', 2), QStringLiteral("0.00"),
                    i % 7 == 0 ? QStringLiteral("续费（年卡）") : QStringLiteral("储值充值"),
                    QStringLiteral("超级用户"), i % 5 == 0 ? QStringLiteral("现金") : QString()});
    }
    // columnRect places each total under the column it belongs to. Moving the right edge in by 1
    // mm keeps the right-aligned figures off the column border.
    doc.summaryBand()
        .setHeight(14)
        .text(QStringLiteral("记录数：%1").arg(rows), doc.columnRect(0, 2, 6), Font::pt(10))
        .text(QString::number(sum / 100.0, 'f', 2), doc.columnRect(1, 2, 6).adjusted(0, 0, -1, 0),
              Font::pt(10, true), right)
        .text(QStringLiteral("0.00"), doc.columnRect(2, 2, 6).adjusted(0, 0, -1, 0), Font::pt(10, true),
              right)
        .hline(10, 0, doc.tableWidth(), LineStyle::Dashed, 0.3);
    doc.pageFooterBand().setHeight(6).pageText(QStringLiteral("第 %1 页 共 %2 页"),
                                               {0, 0, w, 6}, Font::pt(9));
    return doc;
}

} // namespace

TEST(ReportSample, TopUpListOnA4) {
    // Page 1 holds 40 rows, page 2 holds 44 under a 7 mm header, and 36 remain. Page 3 then needs
    // 7 + 216 + 14 = 237 of 271 mm, so the summary fits without a fourth page.
    const ReportDocument doc = topUpList(120);
    const PreparedPages pages = doc.layout();
    // 297 - 20 margins - 6 footer = 271; page 1: 22 + 7 + 40 rows = 269.
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_TRUE(pages[0].hasText(QStringLiteral("会员充值记录")));
    // The column header must repeat on each page, and the footer must show the final page count,
    // which depends on how the rows were divided.
    for (const PreparedPage& p : pages) {
        EXPECT_TRUE(p.hasText(QStringLiteral("备        注")));
        EXPECT_TRUE(p.hasText(QStringLiteral("第 %1 页 共 3 页").arg(p.number())));
    }
    EXPECT_TRUE(pages[2].hasText(QStringLiteral("记录数：120")));
    // 120 × 100.00 + 150 × (1 + … + 120) cents = 12000.00 + 10890.00
    EXPECT_TRUE(pages[2].hasText(QStringLiteral("22890.00")));

    // Declared in the test itself so that the folder still exists when the PDF is read back below.
    QTemporaryDir tmp;
    const QString path = outDir(tmp) + "/topup.pdf";
    ASSERT_TRUE(exportPdf(pages, path, doc.name()));
    EXPECT_EQ(pdfPageSizes(path).size(), 3u);
}

TEST(ReportSample, ReceiptOn58mmPaper) {
    ReportDocument doc(PageSetup::custom(58, 80, QMarginsF(5, 5, 8, 5)));
    doc.setName(QStringLiteral("会员交费单据"));
    const double w = doc.contentWidth();
    Band& t = doc.titleBand();
    t.text(QStringLiteral("维尔莫健身会所"), {0, 0, w, 8}, Font::px(16, true), Qt::AlignCenter);
    const QStringList lines{
        "会员卡号：A0001", "会员姓名：张三", "会员类型：年卡", "交费金额：1200元",
        "交费时间：26-12-20 10:00", "到期日期：2027-12-20", "备注：续费", "收 款 人：超级用户",
        "地址：幸福路88号", "电话：010-12345678"};
    // Lines start 1 mm below the 8 mm heading. Ten lines of 5.2 mm bring y to 61.
    double y = 9;
    for (const QString& l : lines) {
        t.text(l, {0, y, w, 5.2}, Font::px(12));
        y += 5.2;
    }
    t.hline(y + 1, 0, w, LineStyle::Dashed);
    // The height is set last because it follows from the number of lines: 61 + 2 = 63 mm, within
    // the 70 mm between the margins. A line or two more would come close to that limit and put the
    // single page at risk.
    t.setHeight(y + 2);
    const PreparedPages pages = doc.layout();
    ASSERT_EQ(pages.size(), 1u);
    // The heading and ten lines make 11 texts; the dashed rule is not text.
    EXPECT_EQ(pages[0].textList().size(), 11);
    // 75 mm is the paper height of 80 less the bottom margin of 5.
    EXPECT_LE(pages[0].rectOf(QStringLiteral("电话：010-12345678")).bottom(), 75.0);

    QTemporaryDir tmp;
    const QString path = outDir(tmp) + "/receipt.pdf";
    ASSERT_TRUE(exportPdf(pages, path, doc.name()));
    const auto sizes = pdfPageSizes(path);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_NEAR(sizes[0].width(), mmToPt(58), 1.0);
    EXPECT_NEAR(sizes[0].height(), mmToPt(80), 1.0);
}
