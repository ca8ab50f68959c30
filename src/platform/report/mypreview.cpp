/*
 * Shows report pages one at a time in a zoomable window, prints them and exports them to PDF. It
 * starts either from finished pages or from a document, which is laid out in short slices from the
 * event loop while the first page is already on screen. As long as layouter_ exists, pages are
 * read from it; adoptPages() then moves them to pages_, which serves all later reads. A change of
 * page or zoom ends in refresh(), which redraws the current page. Printing, export and the jump to
 * the last page need the whole report, so they call finishPreparing() first.
 */
#include "platform/report/mypreview.h"

#include "platform/report/printing.h"
#include "platform/report/render.h"
#include "platform/ui/input.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPainterPath>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QElapsedTimer>
#include <algorithm>
#include <cmath>

namespace velmo::report {

namespace {

constexpr int kPad = 12;  // grey border around the page on screen

// One chooser for all preview windows. While it is empty, PdfButtonClick falls back to
// defaultChooser().
TMorvPreview::FileChooser& chooser() {
    static TMorvPreview::FileChooser c;
    return c;
}

// Returns an empty string when the dialog is dismissed, which PdfButtonClick takes as "do
// nothing".
QString defaultChooser(QWidget* parent, const QString& suggested) {
    QFileDialog dlg(parent, QStringLiteral("导出PDF"), suggested,
                    QStringLiteral("PDF 文件 (*.pdf)"));
    dlg.setObjectName(QStringLiteral("PdfFileDialog"));
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setDefaultSuffix(QStringLiteral("pdf"));
    if (ui::execModal(dlg) != QDialog::Accepted) return {};
    return dlg.selectedFiles().value(0);
}

// Small line-drawn tool icons: a page, arrows, a printer.
enum class Glyph { FitPage, FitWidth, Actual, First, Prev, Next, Last, Setup, Print };

// Draws in pixel coordinates on a 24 × 24 transparent pixmap; the lambdas hold the shapes that
// several icons share.
QIcon makeIcon(Glyph g) {
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(40, 40, 40), 1.4);
    p.setPen(pen);
    auto page = [&](QRectF r) {
        p.setBrush(Qt::white);
        p.drawRect(r);
        p.setBrush(Qt::NoBrush);
    };
    // The base lies 7 pixels behind the tip: a tip at x = 8 with dir -1 puts it at x = 15, so the
    // arrow points left.
    auto triangle = [&](QPointF tip, double dir) {  // dir -1 left, +1 right
        QPainterPath path;
        path.moveTo(tip);
        path.lineTo(tip.x() - dir * 7, tip.y() - 6);
        path.lineTo(tip.x() - dir * 7, tip.y() + 6);
        path.closeSubpath();
        p.fillPath(path, QColor(40, 90, 160));
    };
    auto printer = [&] {
        page(QRectF(7, 3, 10, 7));
        p.setBrush(QColor(200, 200, 200));
        p.drawRoundedRect(QRectF(3, 10, 18, 8), 1.5, 1.5);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7, 15, 10, 6));
    };
    switch (g) {
    case Glyph::FitPage:
        page(QRectF(7, 2, 10, 20));
        p.drawLine(QPointF(12, 6), QPointF(12, 18));
        p.drawLine(QPointF(12, 6), QPointF(10, 8.5));
        p.drawLine(QPointF(12, 6), QPointF(14, 8.5));
        p.drawLine(QPointF(12, 18), QPointF(10, 15.5));
        p.drawLine(QPointF(12, 18), QPointF(14, 15.5));
        break;
    case Glyph::FitWidth:
        page(QRectF(2, 5, 20, 14));
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        p.drawLine(QPointF(5, 12), QPointF(7.5, 10));
        p.drawLine(QPointF(5, 12), QPointF(7.5, 14));
        p.drawLine(QPointF(19, 12), QPointF(16.5, 10));
        p.drawLine(QPointF(19, 12), QPointF(16.5, 14));
        break;
    case Glyph::Actual: {
        page(QRectF(3, 3, 18, 18));
        QFont f = p.font();
        f.setPixelSize(9);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(3, 3, 18, 18), Qt::AlignCenter, QStringLiteral("1:1"));
        break;
    }
    case Glyph::First:
        p.fillRect(QRectF(5, 6, 2, 12), QColor(40, 90, 160));
        triangle(QPointF(8, 12), -1);
        triangle(QPointF(14, 12), -1);
        break;
    case Glyph::Prev: triangle(QPointF(8, 12), -1); break;
    case Glyph::Next: triangle(QPointF(16, 12), 1); break;
    case Glyph::Last:
        triangle(QPointF(10, 12), 1);
        triangle(QPointF(16, 12), 1);
        p.fillRect(QRectF(17, 6, 2, 12), QColor(40, 90, 160));
        break;
    case Glyph::Setup:
        printer();
        p.setBrush(QColor(40, 90, 160));
        p.drawEllipse(QPointF(18, 6), 4, 4);
        break;
    case Glyph::Print: printer(); break;
    }
    // The painter must let go of the pixmap before the icon copies it.
    p.end();
    return QIcon(pm);
}

QFrame* divider(QWidget* parent, const QString& name) {
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameShape(QFrame::VLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

} // namespace

// The pages are complete here, so no layouter or timer is made.
TMorvPreview::TMorvPreview(const PreparedPages& pages, const QString& reportName, QWidget* parent)
    : QWidget(parent, Qt::Window), pages_(pages), name_(reportName) {
    build();
}

// The layouter keeps a reference to *document_, so document_ must be initialised first and stay
// alive as long as the layouter. The name is read from document_ because the parameter has been
// moved from by then, and it is kept apart since adoptPages() drops the document.
TMorvPreview::TMorvPreview(ReportDocument document, QWidget* parent)
    : QWidget(parent, Qt::Window),
      document_(std::make_unique<ReportDocument>(std::move(document))),
      layouter_(std::make_unique<PageLayouter>(*document_)),
      name_(document_->name()) {
    // The first page shows at once; a long rest follows from the event loop.
    layouter_->step(kFirstDetails);
    while (!layouter_->done() && layouter_->finishedPages() < 1) layouter_->step(kFirstDetails);
    // A short report ends here, before build() draws anything, so its first picture already has
    // the real page count and no timer is started.
    if (layouter_->done()) adoptPages();
    build();
    if (!preparing()) return;
    slicer_ = new QTimer(this);
    // A zero interval fires whenever the event loop has nothing else waiting, so clicks and
    // painting get their turn between slices.
    slicer_->setInterval(0);
    connect(slicer_, &QTimer::timeout, this, &TMorvPreview::prepareSlice);
    slicer_->start();
}

// Ends the preparing phase. The pages are taken out before the layouter goes, and the layouter
// goes before the document it refers to. The timer may not exist yet, as the constructor can call
// this before creating it.
void TMorvPreview::adoptPages() {
    pages_ = layouter_->takePages();
    layouter_.reset();
    document_.reset();
    if (slicer_) slicer_->stop();
}

// Runs layout steps of 64 details until the time for one slice is used up or the report is
// complete.
void TMorvPreview::prepareSlice() {
    if (!layouter_) return;
    QElapsedTimer t;
    t.start();
    // Small steps, so one slice stays near its time whatever a row costs.
    while (!layouter_->step(64) && t.elapsed() < kSliceMs) {}
    if (layouter_->done()) {
        adoptPages();
        refresh();   // the page count is known now
        emit prepared();
        return;
    }
    // Only finished pages can be on screen, and nothing in them changes but the page count, so the
    // label is updated without drawing the page again.
    PageLabel->setText(pageLabelText());
}

// Lays out the rest in one blocking go. Does nothing once the pages are complete, so callers need
// not check first.
void TMorvPreview::finishPreparing() {
    if (!layouter_) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    layouter_->finish();
    adoptPages();
    QApplication::restoreOverrideCursor();
    refresh();
    emit prepared();
}

// During layout this counts finished pages only, which keeps navigation away from the page still
// being filled.
int TMorvPreview::pageCount() const { return layouter_ ? layouter_->finishedPages() : int(pages_.size()); }

// `number` is 1-based and not checked: it must lie in 1..pageCount(). The reference points into a
// vector that further layout may move, so use it at once and do not keep it.
const PreparedPage& TMorvPreview::pageAt(int number) const {
    return layouter_ ? layouter_->pages()[size_t(number - 1)] : pages_[size_t(number - 1)];
}

QString TMorvPreview::pageLabelText() const {
    const QString text = QStringLiteral("第 %1 页，共 %2 页").arg(page_).arg(pageCount());
    return preparing() ? text + QStringLiteral("（正在准备…）") : text;
}

void TMorvPreview::closeEvent(QCloseEvent* e) {
    // Closed while preparing: the rest of the layout is dropped with the window.
    if (slicer_) slicer_->stop();
    QWidget::closeEvent(e);
}

void TMorvPreview::build() {
    setObjectName(QStringLiteral("MorvPreview"));
    setWindowTitle(QStringLiteral("打印预览"));
    // Closing the window deletes it, so a pointer returned by preview() is good only until then.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowTitleHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    // Page 0 stands for "nothing to show"; refresh() and currentPageSize() test for it. It must be
    // set before the track bar below triggers the first drawing.
    page_ = pageCount() > 0 ? 1 : 0;

    auto tool = [&](const QString& name, const QString& hint, Glyph g) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setToolTip(hint);
        b->setText(hint);
        b->setIcon(makeIcon(g));
        b->setIconSize(QSize(24, 24));
        b->setAutoRaise(true);
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        return b;
    };
    ToolButton1 = tool("ToolButton1", "按页面高度显示", Glyph::FitPage);
    ToolButton2 = tool("ToolButton2", "按页面宽度显示", Glyph::FitWidth);
    ToolButton3 = tool("ToolButton3", "按实际大小显示", Glyph::Actual);
    TrackBar1 = new QSlider(Qt::Horizontal, this);
    TrackBar1->setObjectName("TrackBar1");
    TrackBar1->setToolTip("任意比例调节");
    TrackBar1->setRange(0, 100);
    TrackBar1->setSingleStep(1);
    TrackBar1->setPageStep(10);
    TrackBar1->setFixedWidth(160);
    // ToolButton4, ToolButton9 and ToolButton12 are separator lines, not buttons, whatever their
    // names say.
    ToolButton4 = divider(this, "ToolButton4");
    ToolButton5 = tool("ToolButton5", "第一页", Glyph::First);
    ToolButton6 = tool("ToolButton6", "前一页", Glyph::Prev);
    ToolButton7 = tool("ToolButton7", "后一页", Glyph::Next);
    ToolButton8 = tool("ToolButton8", "最后一页", Glyph::Last);
    ToolButton9 = divider(this, "ToolButton9");
    ToolButton10 = tool("ToolButton10", "打印机和页面设置", Glyph::Setup);
    ToolButton11 = tool("ToolButton11", "打印", Glyph::Print);
    PdfButton = new QToolButton(this);
    PdfButton->setObjectName("PdfButton");
    PdfButton->setText("导出PDF");
    PdfButton->setToolTip("导出PDF");
    PdfButton->setAutoRaise(true);
    PdfButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ToolButton12 = divider(this, "ToolButton12");
    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), "关闭", this);
    BitBtn1->setObjectName("BitBtn1");
    PageLabel = new QLabel(this);
    PageLabel->setObjectName("PageLabel");
    ZoomLabel = new QLabel(this);
    ZoomLabel->setObjectName("ZoomLabel");
    ZoomLabel->setMinimumWidth(48);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 2, 4, 2);
    bar->setSpacing(2);
    for (QWidget* w : std::initializer_list<QWidget*>{
             ToolButton1, ToolButton2, ToolButton3, TrackBar1, ZoomLabel, ToolButton4,
             ToolButton5, ToolButton6, ToolButton7, ToolButton8, PageLabel, ToolButton9,
             ToolButton10, ToolButton11, PdfButton, ToolButton12, BitBtn1})
        bar->addWidget(w);
    bar->addStretch(1);

    QRPreview1 = new QScrollArea(this);
    QRPreview1->setObjectName("QRPreview1");
    QRPreview1->setAlignment(Qt::AlignCenter);
    QRPreview1->setBackgroundRole(QPalette::Dark);
    // The label keeps the size refresh() gives it, so a page larger than the viewport scrolls
    // instead of being squeezed.
    QRPreview1->setWidgetResizable(false);
    // Created without a parent, because setWidget() below hands it to the scroll area, which then
    // owns it.
    view_ = new QLabel;
    view_->setObjectName("PageView");
    view_->setAlignment(Qt::AlignCenter);
    // The fit-to-page and fit-to-width sums subtract this border twice, so they must change along
    // with it.
    view_->setContentsMargins(kPad, kPad, kPad, kPad);
    view_->setBackgroundRole(QPalette::Dark);
    QRPreview1->setWidget(view_);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addLayout(bar);
    root->addWidget(QRPreview1, 1);

    connect(ToolButton1, &QToolButton::clicked, this, &TMorvPreview::ToolButton1Click);
    connect(ToolButton2, &QToolButton::clicked, this, &TMorvPreview::ToolButton2Click);
    connect(ToolButton3, &QToolButton::clicked, this, &TMorvPreview::ToolButton3Click);
    connect(TrackBar1, &QSlider::valueChanged, this, &TMorvPreview::TrackBar1Change);
    connect(ToolButton5, &QToolButton::clicked, this, &TMorvPreview::ToolButton5Click);
    connect(ToolButton6, &QToolButton::clicked, this, &TMorvPreview::ToolButton6Click);
    connect(ToolButton7, &QToolButton::clicked, this, &TMorvPreview::ToolButton7Click);
    connect(ToolButton8, &QToolButton::clicked, this, &TMorvPreview::ToolButton8Click);
    connect(ToolButton10, &QToolButton::clicked, this, &TMorvPreview::ToolButton10Click);
    connect(ToolButton11, &QToolButton::clicked, this, &TMorvPreview::ToolButton11Click);
    connect(PdfButton, &QToolButton::clicked, this, &TMorvPreview::PdfButtonClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TMorvPreview::BitBtn1Click);
    ui::enterPressesButtons(this);

    const bool any = pageCount() > 0;
    for (QWidget* w : std::initializer_list<QWidget*>{ToolButton10, ToolButton11, PdfButton})
        w->setEnabled(any);

    // Opens at 100 %, then the track bar's start at a third of its range
    // (33) sets the zoom to 66 %.
    zoom_ = 100;
    // This also draws the first page: the value moves from 0 to 33, and valueChanged leads through
    // TrackBar1Change to refresh(). It therefore has to come after the connections and after page_
    // is set.
    TrackBar1->setValue(TrackBar1->maximum() / 3);
}

// Defined here, where the types held by the unique_ptr members are complete, as deleting them
// requires.
TMorvPreview::~TMorvPreview() = default;

TMorvPreview* TMorvPreview::preview(const PreparedPages& pages, const QString& reportName) {
    // A dialog running modally blocks every window outside it: a preview
    // opened from one (the staff list's "打印") is made its child window, so it
    // takes clicks and keys while the dialog stays open.
    auto* w = new TMorvPreview(pages, reportName, QApplication::activeModalWidget());
    w->showMaximized();
    return w;
}

// Takes the document by value because the window has to own it while the layout goes on after this
// returns.
TMorvPreview* TMorvPreview::preview(ReportDocument document) {
    auto* w = new TMorvPreview(std::move(document), QApplication::activeModalWidget());
    w->showMaximized();
    return w;
}

void TMorvPreview::setPdfFileChooser(FileChooser c) { chooser() = std::move(c); }

// At 96 dots per inch this is about 3.78 pixels per millimetre, so a 210 mm page is about 794
// pixels wide at 100 %.
double TMorvPreview::screenPxPerMm() const { return logicalDpiX() / 25.4; }

// Without a page the A4 size stands in, so the fit buttons never divide by zero.
QSizeF TMorvPreview::currentPageSize() const {
    if (page_ < 1) return QSizeF(210, 297);
    return pageAt(page_).size();
}

// The stored zoom may differ from `percent` because of the limits; read zoom_ afterwards, as
// setZoomQuietly() does.
void TMorvPreview::setZoomPercent(int percent) {
    zoom_ = std::clamp(percent, kMinZoom, kMaxZoom);
    refresh();
}

// Sets the exact zoom, then moves the track bar with its signal blocked. Unblocked, the bar would
// overwrite the zoom with twice its own whole value: 75 % puts it at 38, which would turn into 76
// %. A zoom above 200 % leaves the bar at its right end.
void TMorvPreview::setZoomQuietly(int percent) {
    setZoomPercent(percent);
    const QSignalBlocker block(TrackBar1);
    TrackBar1->setValue(std::clamp(int(std::lround(zoom_ / 2.0)), TrackBar1->minimum(),
                                   TrackBar1->maximum()));
}

// Clamping lets the previous and next buttons pass page_ - 1 or page_ + 1 unchecked: at either end
// the same page is simply drawn again. During layout the upper end is the last finished page.
void TMorvPreview::showPage(int number) {
    if (pageCount() < 1) return;
    page_ = std::clamp(number, 1, pageCount());
    refresh();
}

// Draws the current page anew at the exact screen scale instead of stretching an old picture, so
// text stays sharp at every zoom.
void TMorvPreview::refresh() {
    PageLabel->setText(pageLabelText());
    ZoomLabel->setText(QString::number(zoom_) + QStringLiteral("%"));
    if (page_ < 1) {
        shown_ = QImage();
        view_->clear();
        view_->adjustSize();
        return;
    }
    const double dpr = devicePixelRatioF();
    // At 96 dots per inch and 66 % this is about 2.5 pixels per millimetre; the device pixel ratio
    // is multiplied in only when rendering.
    const double pxPerMm = screenPxPerMm() * zoom_ / 100.0;
    QImage img;
    if (preparing()) {
        // The page count is not known yet: its place shows a mark until it is.
        PreparedPage page = pageAt(page_);
        // Works on a copy, because the layouter's own page must keep its "%2" until the real count
        // is filled in. Items that are not page fields are left alone, so data containing "%2"
        // shows as typed.
        for (Item& it : page.items())
            if (it.pageField) it.text.replace(QLatin1String("%2"), QStringLiteral("…"));
        img = renderPage(page, pxPerMm * dpr);
    } else {
        img = renderPage(pageAt(page_), pxPerMm * dpr);
    }
    {
        // The painter has its own scope so that it ends before the image is used below. The frame
        // is drawn before the pixel ratio is set, so it counts in device pixels; the -1 keeps its
        // right and bottom edges inside the image.
        QPainter p(&img);
        p.setPen(QColor(90, 90, 90));
        p.drawRect(img.rect().adjusted(0, 0, -1, -1));
    }
    // Marks the image as having dpr device pixels per logical one, so it shows at the intended
    // size with full detail on a scaled display.
    img.setDevicePixelRatio(dpr);
    shown_ = img;
    view_->setPixmap(QPixmap::fromImage(img));
    view_->adjustSize();
}

// The smaller of the two ratios makes the whole page fit, and rounding down keeps it from
// overflowing by a pixel. At 96 dots per inch A4 is about 794 × 1123 pixels; in 1200 × 800 the
// height decides, giving 71 %.
void TMorvPreview::ToolButton1Click() {
    const QSize avail = QRPreview1->maximumViewportSize() - QSize(2 * kPad, 2 * kPad);
    const QSizeF page = currentPageSize() * screenPxPerMm();
    const double f = std::min(avail.width() / page.width(), avail.height() / page.height());
    setZoomQuietly(int(std::floor(f * 100)));
}

// Leaves room for the vertical scroll bar, which a page fitted to the width usually needs; without
// that, the bar would cover part of the width and bring up a horizontal one. A viewport of 1000
// with a 16 pixel bar leaves 960, which is 120 % for A4 at 96 dots per inch.
void TMorvPreview::ToolButton2Click() {
    const int scroll = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, QRPreview1);
    const int avail = QRPreview1->maximumViewportSize().width() - 2 * kPad - scroll;
    const double page = currentPageSize().width() * screenPxPerMm();
    setZoomQuietly(int(std::floor(avail / page * 100)));
}

void TMorvPreview::ToolButton3Click() { setZoomQuietly(100); }

// The bar's 0 to 100 stands for 0 to 200 %, so its middle is actual size; setZoomPercent() applies
// the real limits.
void TMorvPreview::TrackBar1Change() { setZoomPercent(2 * TrackBar1->value()); }

void TMorvPreview::ToolButton5Click() { showPage(1); }

void TMorvPreview::ToolButton6Click() { showPage(page_ - 1); }

void TMorvPreview::ToolButton7Click() { showPage(page_ + 1); }

void TMorvPreview::ToolButton8Click() {
    // Without this, the "last" page would be the last one finished so far.
    finishPreparing();
    showPage(pageCount());
}

// Made on first use and kept for the life of the window, so what the user picks in page set-up
// still holds when printing.
QPrinter& TMorvPreview::printer() {
    if (!printer_) {
        // Slips go to the slip printer and lists to the report printer, each
        // asked for the document's own paper.
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // The paper is chosen from the first page alone, and it decides both the printer and the
        // sheet size for the whole job.
        const QSizeF size = pageCount() > 0 ? pageAt(1).size() : QSizeF(210, 297);
        preparePrinter(*printer_, printerFor(roleFor(size)), size, name_);
    }
    return *printer_;
}

void TMorvPreview::ToolButton10Click() {
    // Page set-up belongs to a real printer; without one only "打印" to a
    // file remains.
    if (installedPrinters().isEmpty() || printer().outputFormat() != QPrinter::NativeFormat) {
        ui::Msg::warning(kNoPrinterText);
        return;
    }
    QPageSetupDialog dlg(&printer(), this);
    dlg.setObjectName(QStringLiteral("PageSetupDialog"));
    execPrintDialog(dlg, printer());
}

// The rest of the layout comes first: the dialog's page range and the job itself both need the
// complete pages_.
void TMorvPreview::ToolButton11Click() {
    finishPreparing();
    if (pages_.empty()) return;
    // With no printer the dialog could only write a file somewhere: say so and
    // offer the PDF instead (a printer already set to a file needs none).
    if (printer().outputFileName().isEmpty() && installedPrinters().isEmpty()) {
        if (ui::Msg::confirm(QStringLiteral("没有可用的打印机，是否改为导出PDF文件？"), ui::kCaption,
                             ui::Buttons::YesNo))
            PdfButtonClick();
        return;
    }
    QPrintDialog dlg(&printer(), this);
    dlg.setObjectName(QStringLiteral("PrintDialog"));
    dlg.setMinMax(1, pageCount());
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dlg.setOption(QAbstractPrintDialog::PrintCurrentPage, true);
    dlg.setOption(QAbstractPrintDialog::PrintToFile, true);
    if (execPrintDialog(dlg, printer()) != QDialog::Accepted) return;
    // Both stay 0 unless the user limits the job: pages 2 to 4 give 2 and 4, while the current
    // page 3 gives 3 and 3.
    int from = 0, to = 0;
    if (printer().printRange() == QPrinter::PageRange) {
        from = printer().fromPage();
        to = printer().toPage();
    } else if (printer().printRange() == QPrinter::CurrentPage) {
        // QPrinter reports only that the current page was chosen, not which one, so the page on
        // screen supplies the number.
        from = to = page_;
    }
    if (const QString error = printJob(printer(), pages_, from, to); !error.isEmpty()) ui::Msg::error(error);
}

void TMorvPreview::PdfButtonClick() {
    finishPreparing();
    if (pages_.empty()) return;
    const QString base = name_.isEmpty() ? QStringLiteral("报表") : name_;
    const QString suggested = QDir::home().filePath(base + QStringLiteral(".pdf"));
    const QString path = chooser() ? chooser()(this, suggested) : defaultChooser(this, suggested);
    if (path.isEmpty()) return;
    // A long report takes a while: its progress shows and 取消 stops it,
    // leaving an earlier file of that name as it was.
    const int total = int(pages_.size());
    QProgressDialog progress(QStringLiteral("正在导出PDF文件…"), QStringLiteral("取消"), 0, total, this);
    progress.setObjectName(QStringLiteral("PdfProgress"));
    progress.setWindowTitle(QStringLiteral("导出PDF"));
    // The callback below processes events during the export; once this dialog shows, its modality
    // keeps clicks from reaching the preview, such as a second export or a close.
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(kPdfProgressAfterMs);
    // With auto-reset on, reaching the last page would reset the dialog and clear its cancelled
    // state before it is read below.
    progress.setAutoReset(false);
    QElapsedTimer clock;
    clock.start();
    // Starts one step in the past, so the very first callback already passes the time test and
    // updates the dialog.
    qint64 shownAt = -kPdfProgressStepMs;
    QString error;
    const bool written = exportPdf(pages_, path, name_, &error, [&](int done, int all) {
        // A few times a second: the window answers without slowing the export.
        if (clock.elapsed() - shownAt >= kPdfProgressStepMs) {
            shownAt = clock.elapsed();
            progress.setLabelText(QStringLiteral("正在导出PDF文件：第 %1 页，共 %2 页").arg(done).arg(all));
            progress.setValue(done);
            // Lets a click on 取消 be handled, since the export runs inside this call; the return
            // value below then tells exportPdf to stop.
            QCoreApplication::processEvents();
        }
        return !progress.wasCanceled();
    });
    // Read before close(), because closing a QProgressDialog counts as cancelling it and a real
    // error would then go unreported.
    const bool cancelled = progress.wasCanceled();
    progress.close();
    // `written` is tested first, so a cancel that comes too late still reports the file. A
    // cancelled export ends without a message, and any other failure shows its error text.
    if (written)
        ui::Msg::exclamation(QStringLiteral("已导出PDF文件：") + QDir::toNativeSeparators(path));
    else if (!cancelled)
        ui::Msg::error(error);
}

void TMorvPreview::BitBtn1Click() { close(); }

// A plain QWidget window does not close on Escape as a QDialog does, so it is handled here; Escape
// with a modifier key is passed on.
void TMorvPreview::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace velmo::report
