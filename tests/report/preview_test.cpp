#include "platform/report/mypreview.h"
#include "platform/report/render.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "report_support.h"
#include "support/previews.h"
#include "support/printserver.h"
#include "platform/report/printing.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <cmath>

using namespace velmo;
using namespace velmo::report;
using velmo::test::listReport;
using velmo::test::pdfPageSizes;

namespace {

class ReportPreview : public ::testing::Test {
protected:
    void TearDown() override {
        TMorvPreview::setPdfFileChooser({});
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TMorvPreview*>(w)) delete w;
    }
    // Opens a preview as a report form does and lets it lay itself out.
    TMorvPreview* open(const ReportDocument& doc) {
        TMorvPreview* w = TMorvPreview::preview(doc);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        QApplication::processEvents();
        return w;
    }
    static int previewsOpen() {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TMorvPreview*>(w) && w->isVisible()) ++n;
        return n;
    }
    ui::MsgRecorder msgs;
    ui::ModalDriver modal;
};

// Pixels of one page millimetre at 100 %.
double screenPxPerMm(const QWidget* w) { return w->logicalDpiX() / 25.4; }

} // namespace

TEST_F(ReportPreview, OpensMaximisedNotModalAt66PercentWithEveryTool) {
    TMorvPreview* w = open(listReport(120));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("打印预览"));
    EXPECT_TRUE(w->isWindow());
    EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
    EXPECT_FALSE(w->isModal());
    EXPECT_TRUE(w->testAttribute(Qt::WA_DeleteOnClose));
    // System menu and maximise box; no minimise box.
    EXPECT_TRUE(w->windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(w->TrackBar1->value(), 33);
    EXPECT_EQ(w->zoomPercent(), 66);
    EXPECT_EQ(w->currentPage(), 1);
    EXPECT_EQ(w->pageCount(), 3);
    EXPECT_EQ(w->TrackBar1->minimum(), 0);
    EXPECT_EQ(w->TrackBar1->maximum(), 100);
    EXPECT_EQ(w->TrackBar1->singleStep(), 1);

    struct Tool { const char* name; const char* hint; };
    const Tool tools[] = {
        {"ToolButton1", "按页面高度显示"}, {"ToolButton2", "按页面宽度显示"},
        {"ToolButton3", "按实际大小显示"}, {"TrackBar1", "任意比例调节"},
        {"ToolButton5", "第一页"},         {"ToolButton6", "前一页"},
        {"ToolButton7", "后一页"},         {"ToolButton8", "最后一页"},
        {"ToolButton10", "打印机和页面设置"}, {"ToolButton11", "打印"},
        {"PdfButton", "导出PDF"},
    };
    int lastX = -1;
    for (const Tool& t : tools) {
        auto* c = w->findChild<QWidget*>(QString::fromLatin1(t.name));
        ASSERT_NE(c, nullptr) << t.name;
        EXPECT_EQ(c->toolTip(), QString::fromUtf8(t.hint)) << t.name;
        EXPECT_TRUE(c->isVisible()) << t.name;
        EXPECT_GT(c->x(), lastX) << t.name << " is out of order";
        lastX = c->x();
    }
    EXPECT_EQ(w->PdfButton->text(), QStringLiteral("导出PDF"));
    EXPECT_EQ(w->BitBtn1->text(), QStringLiteral("关闭"));
    EXPECT_GT(w->BitBtn1->x(), lastX);
    EXPECT_EQ(w->PageLabel->text(), QStringLiteral("第 1 页，共 3 页"));
    // The page fills the rest of the window below the tool bar.
    EXPECT_GT(w->QRPreview1->height(), w->height() - 80);

    if (const QString dir = qEnvironmentVariable("VELMO_REPORT_SAMPLES"); !dir.isEmpty()) {
        QDir().mkpath(dir);
        w->grab().save(dir + "/preview.png");
    }
}

TEST_F(ReportPreview, TrackBarAndZoomButtons) {
    TMorvPreview* w = open(listReport(120));
    const double px = screenPxPerMm(w);
    auto shownWidth = [&] { return w->pageImage().width() / w->pageImage().devicePixelRatio(); };
    EXPECT_NEAR(shownWidth(), 210 * px * 0.66, 1.0);

    struct Case { int position; int zoom; };
    for (const Case& c : {Case{50, 100}, Case{100, 200}, Case{1, 10}, Case{0, 10}, Case{7, 14}}) {
        w->TrackBar1->setValue(c.position);
        EXPECT_EQ(w->zoomPercent(), c.zoom) << c.position;
        EXPECT_NEAR(shownWidth(), 210 * px * c.zoom / 100.0, 1.0) << c.position;
    }

    w->ToolButton3->click();
    EXPECT_EQ(w->zoomPercent(), 100);
    EXPECT_EQ(w->TrackBar1->value(), 50);

    // Whole page: both sides inside the visible area.
    w->ToolButton1->click();
    const QSize area = w->QRPreview1->maximumViewportSize();
    EXPECT_LE(w->pageImage().height(), area.height());
    EXPECT_LE(w->pageImage().width(), area.width());
    EXPECT_GT(w->pageImage().height(), area.height() - 40);  // and as large as fits
    const int fitPage = w->zoomPercent();

    // Page width: wider than the whole-page view of a tall A4 page, within the area.
    w->ToolButton2->click();
    EXPECT_GT(w->zoomPercent(), fitPage);
    EXPECT_LE(w->pageImage().width(), area.width());
    EXPECT_GT(w->pageImage().width(), area.width() - 60);

    // Zoom floor and ceiling hold for a narrow receipt fitted to a wide window too.
    w->setZoomPercent(1);
    EXPECT_EQ(w->zoomPercent(), TMorvPreview::kMinZoom);
    ReportDocument slip(PageSetup::custom(58, 80, QMarginsF(5, 5, 8, 5)));
    slip.titleBand().setHeight(8).text(QStringLiteral("小票"), {0, 0, 45, 8});
    TMorvPreview* r = open(slip);
    r->ToolButton2->click();
    EXPECT_LE(r->zoomPercent(), TMorvPreview::kMaxZoom);
    EXPECT_GE(r->zoomPercent(), TMorvPreview::kMinZoom);
}

TEST_F(ReportPreview, PagingStaysWithinTheReport) {
    // A one-page report: every paging button stays on page 1.
    TMorvPreview* one = open(listReport(5));
    ASSERT_EQ(one->pageCount(), 1);
    for (QToolButton* b : {one->ToolButton6, one->ToolButton5, one->ToolButton8, one->ToolButton7,
                           one->ToolButton6}) {
        b->click();
        EXPECT_EQ(one->currentPage(), 1) << b->objectName().toStdString();
    }

    // A many-page report.
    TMorvPreview* w = open(listReport(300));
    const int last = w->pageCount();
    ASSERT_EQ(last, 7);
    struct Step { QToolButton* button; int page; };
    const Step steps[] = {
        {w->ToolButton6, 1}, {w->ToolButton7, 2}, {w->ToolButton7, 3}, {w->ToolButton6, 2},
        {w->ToolButton8, last}, {w->ToolButton7, last}, {w->ToolButton6, last - 1},
        {w->ToolButton5, 1}, {w->ToolButton6, 1},
    };
    for (const Step& s : steps) {
        s.button->click();
        EXPECT_EQ(w->currentPage(), s.page) << s.button->objectName().toStdString();
    }
    w->showPage(99);
    EXPECT_EQ(w->currentPage(), last);
    w->showPage(-3);
    EXPECT_EQ(w->currentPage(), 1);

    // What is shown is the page asked for: the last page's image differs from the first.
    const QImage first = w->pageImage();
    w->ToolButton8->click();
    EXPECT_NE(w->pageImage(), first);
    EXPECT_EQ(w->PageLabel->text(), QStringLiteral("第 7 页，共 7 页"));
}

TEST_F(ReportPreview, KeepsItsOwnCopyOfThePages) {
    PreparedPages pages = listReport(120).layout();
    TMorvPreview* w = TMorvPreview::preview(pages, QStringLiteral("副本"));
    pages.clear();
    pages.shrink_to_fit();
    EXPECT_EQ(w->pageCount(), 3);
    w->ToolButton8->click();
    EXPECT_EQ(w->currentPage(), 3);
    EXPECT_TRUE(w->pages().back().hasText(QStringLiteral("记录数：120")));
    EXPECT_FALSE(w->pageImage().isNull());
}

TEST_F(ReportPreview, SeveralPreviewsOpenAtOnceAndEachClosesAlone) {
    QPointer<TMorvPreview> a = open(listReport(10));
    QPointer<TMorvPreview> b = open(listReport(120));
    ASSERT_NE(a.data(), b.data());
    EXPECT_EQ(previewsOpen(), 2);
    b->ToolButton8->click();
    EXPECT_EQ(a->currentPage(), 1);  // paging one leaves the other alone

    a->BitBtn1->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(a.isNull());
    ASSERT_FALSE(b.isNull());
    EXPECT_EQ(previewsOpen(), 1);
    EXPECT_EQ(b->currentPage(), 3);

    b->close();  // the window's own close box frees it as well
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(b.isNull());
}

// 5000 rows: 40 on the first page, 44 on each later one, 114 pages.
TEST_F(ReportPreview, LongReportShowsItsFirstPageWhileTheRestIsPrepared) {
    const ReportDocument doc = listReport(5000);
    const PreparedPages whole = doc.layout();
    ASSERT_EQ(whole.size(), 114u);

    TMorvPreview* w = TMorvPreview::preview(doc);
    ASSERT_TRUE(w->preparing());
    const int first = w->pageCount();
    EXPECT_GE(first, 1);
    EXPECT_LT(first, 114);
    EXPECT_EQ(w->currentPage(), 1);
    EXPECT_FALSE(w->pageImage().isNull());
    EXPECT_TRUE(w->PageLabel->text().startsWith(QStringLiteral("第 1 页，共 %1 页").arg(first)));
    if (const QString dir = qEnvironmentVariable("VELMO_SCREENSHOTS"); !dir.isEmpty())
        w->grab().save(dir + QStringLiteral("/preview-preparing.png"));
    w->ToolButton7->click();   // paging runs on the pages prepared so far
    EXPECT_EQ(w->currentPage(), std::min(2, first));

    // The event loop prepares the rest, the count growing, the page shown kept.
    int seen = first, rises = 0;
    while (w->preparing()) {
        QApplication::processEvents();
        if (w->pageCount() > seen) ++rises;
        EXPECT_GE(w->pageCount(), seen);
        seen = w->pageCount();
    }
    EXPECT_GT(rises, 0);
    EXPECT_EQ(w->currentPage(), std::min(2, first));
    EXPECT_EQ(w->PageLabel->text(), QStringLiteral("第 %1 页，共 114 页").arg(w->currentPage()));
    ASSERT_EQ(w->pages().size(), whole.size());
    for (size_t i : {size_t(0), size_t(1), size_t(57), size_t(113)})
        EXPECT_EQ(w->pages()[i].textList(), whole[i].textList()) << "page " << i + 1;
    EXPECT_TRUE(w->pages()[0].hasText(QStringLiteral("第 1 页 共 114 页")));
}

TEST_F(ReportPreview, LastPagePrintAndCloseWhilePreparingAreSafe) {
    const ReportDocument doc = listReport(5000);
    {   // "最后一页" prepares what is left and goes there.
        TMorvPreview* w = TMorvPreview::preview(doc);
        ASSERT_TRUE(w->preparing());
        w->ToolButton8->click();
        EXPECT_FALSE(w->preparing());
        EXPECT_EQ(w->currentPage(), 114);
        EXPECT_TRUE(w->pages().back().hasText(QStringLiteral("记录数：5000")));
    }
    {   // A PDF holds every page, even asked for early.
        QTemporaryDir dir;
        const QString path = dir.filePath("long.pdf");
        TMorvPreview::setPdfFileChooser([&](QWidget*, const QString&) { return path; });
        TMorvPreview* w = TMorvPreview::preview(doc);
        ASSERT_TRUE(w->preparing());
        w->PdfButton->click();
        EXPECT_EQ(pdfPageSizes(path).size(), 114u);
    }
    {   // Closed mid-way, by its button or its document going away: nothing
        // runs on afterwards.
        auto* source = new ReportDocument(listReport(5000));
        QPointer<TMorvPreview> w = TMorvPreview::preview(*source);
        delete source;
        ASSERT_TRUE(w->preparing());
        QApplication::processEvents();
        w->BitBtn1->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.isNull());
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
    }
}

TEST_F(ReportPreview, ExportsThePreparedPagesToTheChosenPdf) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("会员.pdf"));
    QString suggested;
    TMorvPreview::setPdfFileChooser([&](QWidget*, const QString& s) {
        suggested = s;
        return path;
    });
    TMorvPreview* w = open(listReport(120));
    w->PdfButton->click();
    EXPECT_TRUE(suggested.endsWith(QStringLiteral("测试列表.pdf"))) << suggested.toStdString();
    EXPECT_EQ(pdfPageSizes(path).size(), 3u);
    ASSERT_EQ(msgs.messages().size(), 1u);
    EXPECT_EQ(msgs.last().icon, ui::Icon::Exclamation);
    EXPECT_EQ(msgs.last().caption, QStringLiteral("提示信息"));
    EXPECT_TRUE(msgs.lastText().contains(QStringLiteral("会员.pdf")));

    // Cancelling the chooser writes nothing and says nothing.
    msgs.clear();
    TMorvPreview::setPdfFileChooser([](QWidget*, const QString&) { return QString(); });
    w->PdfButton->click();
    EXPECT_TRUE(msgs.empty());

    // A file that cannot be written is reported, never as a success.
    TMorvPreview::setPdfFileChooser([](QWidget*, const QString&) {
        return QStringLiteral("/nonexistent-dir/x.pdf");
    });
    w->PdfButton->click();
    ASSERT_EQ(msgs.messages().size(), 1u);
    EXPECT_EQ(msgs.last().icon, ui::Icon::Error);
}

// A long export shows its progress and 取消 stops it: an earlier file of that
// name stays as it was and nothing else is left behind.
TEST_F(ReportPreview, PdfExportShowsItsProgressAndCanBeCancelled) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("长报表.pdf"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier");
    }
    TMorvPreview::setPdfFileChooser([&](QWidget*, const QString&) { return path; });
    TMorvPreview* w = open(listReport(2000));
    w->finishPreparing();
    QString label;
    int maximum = 0;
    QTimer operatorHand;
    operatorHand.setInterval(0);
    QObject::connect(&operatorHand, &QTimer::timeout, [&] {
        auto* progress = w->findChild<QProgressDialog*>(QStringLiteral("PdfProgress"));
        if (!progress) return;
        label = progress->labelText();
        maximum = progress->maximum();
        if (auto* cancel = progress->findChild<QPushButton*>()) QTest::mouseClick(cancel, Qt::LeftButton);
    });
    operatorHand.start();
    w->PdfButton->click();
    operatorHand.stop();
    EXPECT_EQ(maximum, w->pageCount());
    EXPECT_TRUE(label.contains(QStringLiteral("共 %1 页").arg(w->pageCount()))) << label.toStdString();
    EXPECT_TRUE(msgs.empty()) << msgs.lastText().toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("earlier"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("长报表.pdf")});
}

TEST_F(ReportPreview, StandardSaveDialogChoosesThePdfFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("导出"));
    modal.on("PdfFileDialog", [&](QDialog& d) {
        auto& fd = static_cast<QFileDialog&>(d);
        EXPECT_EQ(fd.acceptMode(), QFileDialog::AcceptSave);
        fd.selectFile(path);
        return int(QDialog::Accepted);
    });
    TMorvPreview* w = open(listReport(50));
    w->PdfButton->click();
    ASSERT_EQ(modal.opened(), std::vector<QString>{"PdfFileDialog"});
    EXPECT_EQ(pdfPageSizes(path + ".pdf").size(), 2u);  // the suffix is added
}

TEST_F(ReportPreview, PrintsThroughThePrintDialogAndSetsUpThePage) {
    QTemporaryDir dir;
    TMorvPreview* w = open(listReport(120));
    const QString out = dir.filePath("print.pdf");
    w->printer().setOutputFileName(out);  // a file printer stands in for the device
    EXPECT_NEAR(w->printer().pageLayout().fullRect(QPageLayout::Millimeter).width(), 210, 0.5);

    // Cancelled: nothing printed.
    modal.on("PrintDialog", [](QDialog&) { return int(QDialog::Rejected); });
    w->ToolButton11->click();
    EXPECT_FALSE(QFile::exists(out));

    // Accepted with every page.
    modal.on("PrintDialog", [](QDialog&) { return int(QDialog::Accepted); });
    w->ToolButton11->click();
    EXPECT_EQ(pdfPageSizes(out).size(), 3u);
    EXPECT_TRUE(msgs.empty());

    // The range and the current page chosen in the dialog are honoured.
    struct Range { QPrinter::PrintRange range; int from, to; size_t pages; };
    for (const Range& r : {Range{QPrinter::PageRange, 2, 3, 2}, Range{QPrinter::CurrentPage, 0, 0, 1}}) {
        QFile::remove(out);
        w->ToolButton8->click();
        modal.on("PrintDialog", [&](QDialog&) {
            w->printer().setPrintRange(r.range);
            w->printer().setFromTo(r.from, r.to);
            return int(QDialog::Accepted);
        });
        w->ToolButton11->click();
        EXPECT_EQ(pdfPageSizes(out).size(), r.pages) << int(r.range);
    }
    w->printer().setPrintRange(QPrinter::AllPages);

    // Page set-up needs a real printer: with one the dialog opens on it,
    // without one (a file printer here, or a machine with none) the operator is told.
    w->ToolButton10->click();
    EXPECT_EQ(modal.opened().back(), QStringLiteral("PrintDialog"));
    ASSERT_EQ(msgs.messages().size(), 1u);
    EXPECT_EQ(msgs.last().icon, ui::Icon::Warning);
    msgs.clear();

    TMorvPreview* fresh = open(listReport(3));
    const bool noPrinter = QPrinterInfo::availablePrinters().isEmpty();
    if (noPrinter) modal.expectNotOpened("PageSetupDialog");
    else modal.on("PageSetupDialog", [](QDialog&) { return int(QDialog::Accepted); });
    fresh->ToolButton10->click();
    if (noPrinter) {
        EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("没有可用的打印机，请先安装打印机。")});
    } else {
        EXPECT_EQ(modal.opened().back(), QStringLiteral("PageSetupDialog"));
        EXPECT_TRUE(msgs.empty());
    }
}

#if __has_include(<cups/cups.h>)
// No printer installed (here: no print server answering): 打印 says so in one
// sentence and offers the PDF; no dialog opens, nothing is written unasked.
TEST_F(ReportPreview, NoPrinterSaysSoAndOffersThePdfInstead) {
    test::NoPrintServer none;
    ASSERT_TRUE(installedPrinters().isEmpty());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("会员.pdf"));
    TMorvPreview::setPdfFileChooser([&](QWidget*, const QString&) { return path; });
    TMorvPreview* w = open(listReport(50));

    msgs.answer(ui::Answer::No);
    w->ToolButton11->click();
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("没有可用的打印机，是否改为导出PDF文件？")});
    EXPECT_EQ(msgs.last().buttons, ui::Buttons::YesNo);
    EXPECT_FALSE(QFile::exists(path));

    msgs.clear();
    msgs.answer(ui::Answer::Yes);
    w->ToolButton11->click();
    EXPECT_EQ(pdfPageSizes(path).size(), 2u);
    EXPECT_TRUE(modal.opened().empty());   // neither a print dialog nor a wait
}
#endif

TEST_F(ReportPreview, NoPagesLeavesNothingToPageOrPrint) {
    TMorvPreview* w = TMorvPreview::preview(PreparedPages{});
    EXPECT_EQ(w->pageCount(), 0);
    EXPECT_EQ(w->currentPage(), 0);
    w->ToolButton7->click();
    w->ToolButton8->click();
    EXPECT_EQ(w->currentPage(), 0);
    EXPECT_FALSE(w->ToolButton11->isEnabled());
    EXPECT_FALSE(w->PdfButton->isEnabled());
}

// A report printed from a dialog that stays open: the preview opens inside the
// dialog's real modal run and must take the mouse and the keys there.
TEST_F(ReportPreview, UsableOverADialogRunningModally) {
    QDialog host;
    host.setObjectName("Host");
    auto* print = new QPushButton(QStringLiteral("打印"), &host);
    QObject::connect(print, &QPushButton::clicked, [] { TMorvPreview::preview(listReport(10)); });

    // What happened inside the modal run, read after it ends.
    struct Seen { bool opened = false, closedByClick = false, escOpened = false, closedByEsc = false; } seen;
    auto shown = [] { return velmo::test::openPreviews(); };
    QTimer::singleShot(0, &host, [&] {
        print->click();
        auto open = shown();
        seen.opened = open.size() == 1;
        if (seen.opened) {
            TMorvPreview* p = open.front();
            (void)QTest::qWaitForWindowExposed(p);
            const QPoint at = p->BitBtn1->mapTo(p, p->BitBtn1->rect().center());
            QTest::mouseClick(p->windowHandle(), Qt::LeftButton, {}, at);
            QApplication::processEvents();
            seen.closedByClick = shown().empty();
        }
        print->click();
        open = shown();
        seen.escOpened = open.size() == 1;
        if (seen.escOpened) {
            TMorvPreview* p = open.front();
            (void)QTest::qWaitForWindowExposed(p);
            p->activateWindow();
            QTest::keyClick(p->windowHandle(), Qt::Key_Escape);
            QApplication::processEvents();
            seen.closedByEsc = shown().empty();
        }
        velmo::test::closePreviews();
        host.reject();
    });
    QTimer::singleShot(10000, &host, [&] { host.reject(); });  // never hang on a failure
    host.exec();  // the real nested event loop, not the test seam

    EXPECT_TRUE(seen.opened);
    EXPECT_TRUE(seen.closedByClick) << "the preview did not take the click on 关闭";
    EXPECT_TRUE(seen.escOpened);
    EXPECT_TRUE(seen.closedByEsc) << "Esc did not close the preview";
}

TEST_F(ReportPreview, EscClosesAndEnterPressesTheFocusedTool) {
    QPointer<TMorvPreview> w = open(listReport(120));
    w->ToolButton7->setFocus();
    QTest::keyClick(w->ToolButton7, Qt::Key_Return);
    EXPECT_EQ(w->currentPage(), 2);
    QTest::keyClick(w->TrackBar1, Qt::Key_Escape);  // from any control of the window
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}
