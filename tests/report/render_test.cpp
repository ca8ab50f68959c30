/*
 * Checks what rendering makes of laid-out pages by reading the result back instead of trusting
 * return values alone. Each test builds a small report document, lays it out and sends the
 * prepared pages to a PDF file, an image or a printer. PDFs are judged by the page sizes they
 * declare and, for the long report, by what the command-line PDF tools extract. Images are judged
 * by counting dark pixels where millimetres times the scale say ink must or must not be. The last
 * tests cover the mapping of paper sizes and fonts to Qt's own types.
 */
#include "platform/report/render.h"
#include "report_support.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QDir>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velmo::report;
using velmo::test::listReport;
using velmo::test::mmToPt;
using velmo::test::pdfPageSizes;

namespace {

// Antialiased pixels count as ink only when darker than mid-grey, so a faint fringe beside a line
// adds nothing.
bool dark(QRgb c) { return qGray(c) < 128; }

// Dark pixels along a horizontal run of the image.
int darkRun(const QImage& img, int y, int x1, int x2) {
    // Both ends are included: 44 to 156 is 113 pixels. The run must lie inside the image, as
    // QImage::pixel has no valid result outside it.
    int n = 0;
    for (int x = x1; x <= x2; ++x) n += dark(img.pixel(x, y));
    return n;
}

// The fullest run within a pixel of row y (a rule may land on either
// neighbouring row, depending on rounding).
int runNear(const QImage& img, int y, int x1, int x2) {
    // Takes the best row, not the sum, so a line smeared over two rows is not counted twice. It
    // reads y - 1 and y + 1, so y cannot be the image's first or last row.
    return std::max({darkRun(img, y - 1, x1, x2), darkRun(img, y, x1, x2), darkRun(img, y + 1, x1, x2)});
}

} // namespace

TEST(ReportRender, PdfHasEveryPageOnItsOwnPaper) {
    QTemporaryDir dir;
    struct Case {
        PreparedPages pages;
        QSizeF mm;
    };
    ReportDocument receipt(PageSetup::custom(58, 80, QMarginsF(5, 5, 8, 5)));
    receipt.titleBand().setHeight(8).text(QStringLiteral("会员交费单据"), {0, 0, 45, 8});
    ReportDocument wide(PageSetup::a4(Orientation::Landscape));
    wide.titleBand().setHeight(8).text(QStringLiteral("会员消费记录"), {0, 0, 100, 8});
    const Case cases[] = {
        {listReport(120).layout(), {210, 297}},
        {receipt.layout(), {58, 80}},
        {wide.layout(), {297, 210}},
    };
    // Pages of different papers in one file keep their own sizes.
    PreparedPages mixed = receipt.layout();
    // The order narrow, wide, narrow shows that a size change holds for one page and is undone on
    // the next.
    mixed.push_back(wide.layout().front());
    mixed.push_back(receipt.layout().front());
    const QString mixedPath = dir.filePath("mixed.pdf");
    ASSERT_TRUE(exportPdf(mixed, mixedPath));
    const auto mixedSizes = pdfPageSizes(mixedPath);
    ASSERT_EQ(mixedSizes.size(), 3u);
    EXPECT_NEAR(mixedSizes[0].width(), mmToPt(58), 1.0);
    EXPECT_NEAR(mixedSizes[1].width(), mmToPt(297), 1.0);
    EXPECT_NEAR(mixedSizes[1].height(), mmToPt(210), 1.0);
    EXPECT_NEAR(mixedSizes[2].height(), mmToPt(80), 1.0);

    int i = 0;
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("r%1.pdf").arg(i++));
        QString error;
        ASSERT_TRUE(exportPdf(c.pages, path, QStringLiteral("测试"), &error)) << error.toStdString();
        const auto sizes = pdfPageSizes(path);
        // Must stop the test here: an unreadable file gives an empty list, and the loop below
        // would then check nothing.
        ASSERT_EQ(sizes.size(), c.pages.size());
        for (const QSizeF& s : sizes) {
            EXPECT_NEAR(s.width(), mmToPt(c.mm.width()), 1.0);
            EXPECT_NEAR(s.height(), mmToPt(c.mm.height()), 1.0);
        }
    }
}

// What a PDF tool reads from a file: its pages' text (pdftotext) and whether
// it complained.
struct PdfRead {
    QString text, complaints;
    int pages = 0;
};
// Runs the two tools in turn and joins their error output. A tool that does not start leaves its
// output empty and the page count at 0, so empty complaints prove nothing unless the pages and
// text are checked too.
PdfRead readPdf(const QString& path) {
    PdfRead r;
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    info.waitForFinished();
    r.complaints = QString::fromUtf8(info.readAllStandardError());
    r.pages = QRegularExpression(R"(Pages:\s+(\d+))").match(QString::fromUtf8(info.readAllStandardOutput())).captured(1).toInt();
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    text.waitForFinished();
    r.text = QString::fromUtf8(text.readAllStandardOutput());
    r.complaints += QString::fromUtf8(text.readAllStandardError());
    return r;
}

// A long report written in parts side by side is one file like the one a
// single writer makes: every page in order on its own paper, every text
// readable; stopped, it leaves nothing.
TEST(ReportRender, PdfWrittenInPartsIsOneFileWithEveryPageInOrder) {
    QTemporaryDir dir;
    PreparedPages pages = listReport(300).layout();
    ReportDocument receipt(PageSetup::custom(58, 80, QMarginsF(5, 5, 8, 5)));
    receipt.titleBand().setHeight(8).text(QStringLiteral("会员交费单据"), {0, 0, 45, 8});
    // The receipt becomes the fourth page, with A4 pages on both sides, so a page out of order
    // shows up in the size checks as well as in the text.
    pages.insert(pages.begin() + 3, receipt.layout().front());
    const QString one = dir.filePath("one.pdf"), parts = dir.filePath("parts.pdf");
    // The last argument is the number of parts: 1 here gives the reference file, 3 below the one
    // compared with it.
    ASSERT_TRUE(exportPdf(pages, one, QStringLiteral("测试"), nullptr, {}, 1));
    int told = 0;
    ASSERT_TRUE(exportPdf(pages, parts, QStringLiteral("测试"), nullptr, [&](int done, int total) {
        EXPECT_EQ(total, int(pages.size()));
        // Keeping the largest count requires progress to reach the total, but not to arrive in
        // rising order.
        told = std::max(told, done);
        return true;
    }, 3));
    EXPECT_EQ(told, int(pages.size()));
    const PdfRead a = readPdf(one), b = readPdf(parts);
    EXPECT_EQ(b.pages, int(pages.size()));
    EXPECT_TRUE(b.complaints.isEmpty()) << b.complaints.toStdString();
    EXPECT_EQ(b.text, a.text);
    EXPECT_TRUE(b.text.contains(QStringLiteral("会员300"))) << b.text.left(200).toStdString();
    const auto sizes = pdfPageSizes(parts);
    ASSERT_EQ(sizes.size(), pages.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        EXPECT_NEAR(sizes[i].width(), mmToPt(pages[i].size().width()), 1.0) << i;
        EXPECT_NEAR(sizes[i].height(), mmToPt(pages[i].size().height()), 1.0) << i;
    }

    // Starts non-empty so that the check below proves the export cleared it: a stop the caller
    // asked for is no failure and carries no reason.
    QString error = QStringLiteral("x");
    const QString stopped = dir.filePath("stopped.pdf");
    EXPECT_FALSE(exportPdf(pages, stopped, {}, &error, [](int, int) { return false; }, 3));
    EXPECT_TRUE(error.isEmpty());
    // Hidden files are listed too, so a dot-named leftover in this folder would also fail the
    // test.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"one.pdf", "parts.pdf"}));
}

TEST(ReportRender, PdfToAnUnwritablePlaceFailsWithAReason) {
    QString error;
    EXPECT_FALSE(exportPdf(listReport(3).layout(), "/nonexistent-dir/x/报表.pdf", {}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("报表.pdf"))) << error.toStdString();
    // No pages at all counts as a failure, not as an empty file.
    EXPECT_FALSE(exportPdf({}, QDir::temp().filePath("empty.pdf"), {}, &error));

    // A folder in the way is refused, not reported as written.
    QTemporaryDir dir;
    EXPECT_FALSE(exportPdf(listReport(3).layout(), dir.path(), {}, &error));
    EXPECT_TRUE(error.contains(dir.path())) << error.toStdString();
}

TEST(ReportRender, ImageShowsFramesSolidAndDashedLinesAndText) {
    // Without margins, a position in millimetres times the scale is the pixel: the box from 10 to
    // 40 mm spans x = 40 to 160 at 4 px per mm.
    ReportDocument doc(PageSetup::custom(100, 60, QMarginsF(0, 0, 0, 0)));
    doc.titleBand()
        .setHeight(60)
        .box(QStringLiteral("会员"), {10, 10, 30, 10}, Font::pt(12))
        .hline(30, 10, 90, LineStyle::Solid, 0.3)
        .hline(40, 10, 90, LineStyle::Dashed, 0.3)
        .text(QStringLiteral("合计"), {50, 45, 40, 10}, Font::pt(14, true));
    const PreparedPage page = doc.layout().front();
    const double s = 4;  // px per mm
    const QImage img = renderPage(page, s);
    ASSERT_EQ(img.size(), QSize(400, 240));

    // The box: its top edge is a full run, its inside around the edge is white.
    EXPECT_GE(runNear(img, 40, 44, 156), 110);
    // Row 37 is three pixels above the box's top edge at 10 mm × 4 = 40, far enough to miss the
    // line's own thickness.
    EXPECT_EQ(darkRun(img, 37, 44, 156), 0);
    // The left and right edges.
    EXPECT_GE(darkRun(img, 60, 39, 41), 1);
    // Row 60 is halfway down the box, clear of its top and bottom edges, so only a vertical edge
    // can put ink near x = 160.
    EXPECT_GE(darkRun(img, 60, 159, 161), 1);
    // The text inside the box.
    int ink = 0;
    // Starts four pixels in from the top and left edges and stops short of the others, so the
    // frame is not counted as text.
    for (int y = 44; y < 78; ++y) ink += darkRun(img, y, 44, 156);
    EXPECT_GT(ink, 30);

    // Solid line unbroken; dashed line with gaps, mostly ink.
    EXPECT_GE(runNear(img, 120, 41, 359), 315);
    // Of the 319 pixels in the run, 151 to 259 must be dark: a solid line would exceed the upper
    // bound, a sparse dotted one would miss the lower.
    const int dashes = runNear(img, 160, 41, 359);
    EXPECT_GT(dashes, 150);
    EXPECT_LT(dashes, 260);
    // Bold text right of x = 50 mm.
    ink = 0;
    for (int y = 180; y < 220; ++y) ink += darkRun(img, y, 200, 360);
    EXPECT_GT(ink, 50);
    // Nothing drawn where nothing was placed.
    EXPECT_EQ(darkRun(img, 220, 0, 399), 0);
}

TEST(ReportRender, ImagesAreDrawnIntoTheirRectangle) {
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    ReportDocument doc(PageSetup::custom(40, 40, QMarginsF(5, 5, 5, 5)));
    // The rectangle is measured from the margins: 5 + 10 = 15 mm puts its corner at pixel 30, and
    // 10 mm makes it 20 pixels wide, so the 8 × 8 image has to be scaled up.
    doc.titleBand().setHeight(30).image(red, {10, 10, 10, 10});
    const QImage img = renderPage(doc.layout().front(), 2);
    EXPECT_EQ(img.pixelColor(40, 40), QColor(Qt::red));   // (15 + 5) mm × 2
    EXPECT_EQ(img.pixelColor(28, 40), QColor(Qt::white));  // left of it
    EXPECT_EQ(img.pixelColor(40, 52), QColor(Qt::white));  // below it
}

TEST(ReportRender, TextStaysInsideItsCell) {
    ReportDocument doc(PageSetup::custom(60, 20, QMarginsF(0, 0, 0, 0)));
    doc.titleBand().setHeight(20).box(QStringLiteral("一段放不下的很长很长很长很长的文字"),
                                      {0, 0, 20, 10}, Font::pt(12), Qt::AlignLeft | Qt::AlignVCenter);
    const QImage img = renderPage(doc.layout().front(), 5);
    int spill = 0;
    // The cell ends at 20 mm × 5 = 100; starting at 105 leaves room for its right edge, and 299 is
    // the image's last column.
    for (int y = 0; y < 50; ++y) spill += darkRun(img, y, 105, 299);
    EXPECT_EQ(spill, 0);
}

TEST(ReportRender, PrintsTheChosenRangeOnAPrinter) {
    QTemporaryDir dir;
    const PreparedPages pages = listReport(120).layout();
    ASSERT_EQ(pages.size(), 3u);
    struct Case { int from, to; size_t expected; };
    // Pages count from 1 and both ends are printed: 0, 0 means all three, 2 to 3 gives two, and 3
    // to 9 is cut to the last page.
    for (const Case& c : {Case{0, 0, 3}, Case{2, 3, 2}, Case{3, 9, 1}}) {
        QPrinter printer(QPrinter::HighResolution);
        const QString path = dir.filePath(QStringLiteral("p%1%2.pdf").arg(c.from).arg(c.to));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPageLayout(pageLayoutFor(pages.front().size()));
        ASSERT_TRUE(printPages(printer, pages, c.from, c.to));
        const auto sizes = pdfPageSizes(path);
        EXPECT_EQ(sizes.size(), c.expected) << c.from << ".." << c.to;
        if (!sizes.empty()) {
            EXPECT_NEAR(sizes[0].width(), mmToPt(210), 1.0);
        }
    }
    // A range starting beyond the last page has nothing to print and must be refused.
    QPrinter printer;
    printer.setOutputFileName(dir.filePath("none.pdf"));
    EXPECT_FALSE(printPages(printer, pages, 4, 5));
}

TEST(ReportRender, StandardPapersAreRecognised) {
    const QPageLayout a4 = pageLayoutFor({210, 297});
    EXPECT_EQ(a4.pageSize().id(), QPageSize::A4);
    EXPECT_EQ(a4.orientation(), QPageLayout::Portrait);
    // Landscape A4 must come back as A4 turned, not as a custom size.
    const QPageLayout land = pageLayoutFor({297, 210});
    EXPECT_EQ(land.pageSize().id(), QPageSize::A4);
    EXPECT_EQ(land.orientation(), QPageLayout::Landscape);
    const QPageLayout slip = pageLayoutFor({58, 80});
    EXPECT_EQ(slip.pageSize().id(), QPageSize::Custom);
    EXPECT_NEAR(slip.fullRect(QPageLayout::Millimeter).width(), 58, 0.5);
    EXPECT_NEAR(slip.fullRect(QPageLayout::Millimeter).height(), 80, 0.5);
}

TEST(ReportRender, FontsFallBackToTheChineseDefault) {
    // A family the machine lacks (the receipts name 宋体) resolves to the
    // default, which has Chinese glyphs; so does a font naming none.
    for (const QString& family : {QStringLiteral("宋体"), QString()}) {
        const QFont f = toQFont(Font::pt(12, true, family));
        // QFontInfo names the font Qt really matched, whereas QFont would only repeat the family
        // asked for.
        EXPECT_EQ(QFontInfo(f).family(), kDefaultFontFamily) << family.toStdString();
        EXPECT_TRUE(QFontMetricsF(f).inFont(QChar(0x4F1A)));  // 会
        EXPECT_DOUBLE_EQ(f.pointSizeF(), 12);
        EXPECT_TRUE(f.bold());
    }
    // Pixels are taken at 96 per inch and points at 72: 16 × 72 / 96 = 12.
    EXPECT_DOUBLE_EQ(Font::px(16).pointSize, 12);
}
