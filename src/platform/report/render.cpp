#include "platform/report/render.h"

#include "platform/report/pdfjoin.h"

#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QBuffer>
#include <QSaveFile>
#include <QThread>
#include <QHash>
#include <QTextLayout>
#include <QTextOption>
#include <atomic>
#include <memory>
#include <thread>
#include <algorithm>
#include <cmath>

namespace velmo::report {

namespace {

QPen penFor(const Item& it, double pxPerMm) {
    // At least one device unit wide, so thin rules stay visible at low zoom: 0.1 mm at 2.5 units
    // per mm would be 0.25 and becomes 1.
    const double w = std::max(it.lineWidth * pxPerMm, 1.0);
    QPen pen(Qt::black, w);
    pen.setJoinStyle(Qt::MiterJoin);
    switch (it.lineStyle) {
    case LineStyle::Solid:
        // Square caps fill the corners of frames, while flat ones end a single line exactly at its
        // coordinates.
        pen.setCapStyle(it.kind == Item::Kind::Line ? Qt::FlatCap : Qt::SquareCap);
        break;
    case LineStyle::Dashed:
        // Dash lengths in millimetres, independent of the pen width and zoom.
        pen.setCapStyle(Qt::FlatCap);
        // Qt counts dash lengths in pen widths, hence the division by w. At 10 units per mm and a
        // pen of 2, the pattern is 7.5 and 5 widths, which is 15 and 10 units.
        pen.setDashPattern({std::max(1.5 * pxPerMm / w, 1.0), std::max(1.0 * pxPerMm / w, 1.0)});
        break;
    case LineStyle::Dotted:
        pen.setCapStyle(Qt::FlatCap);
        pen.setDashPattern({std::max(0.3 * pxPerMm / w, 1.0), std::max(0.6 * pxPerMm / w, 1.0)});
        break;
    }
    return pen;
}

// The origin is already in device units and is added unscaled.
QRectF toDevice(const QRectF& mm, double pxPerMm, const QPointF& origin) {
    return QRectF(origin.x() + mm.x() * pxPerMm, origin.y() + mm.y() * pxPerMm,
                  mm.width() * pxPerMm, mm.height() * pxPerMm);
}

// A text shaped once for a device, font size and box: a long report repeats
// many texts (headers, footers, common values), and shaping is most of the
// cost of drawing a page.
struct ShapedText {
    QTextLayout layout;
    double height = 0;      // of all its lines
    bool overflows = false; // wider than its box
};

struct ShapeKey {
    QString text;
    Font font;
    double pointSize;
    int dpi;
    Qt::Alignment align;
    bool wrap;
    double width;
    bool operator==(const ShapeKey&) const = default;
};

size_t qHash(const ShapeKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.text, k.font.family, k.font.bold, k.pointSize, k.dpi, int(k.align), k.wrap, k.width);
}

// Per thread (pages may be drawn on workers); bounded, so a long report does
// not keep every text it drew.
constexpr qsizetype kShapeCacheSize = 20000;

const ShapedText& shaped(const ShapeKey& key, QPaintDevice* device) {
    thread_local QHash<ShapeKey, std::shared_ptr<ShapedText>> cache;
    if (auto it = cache.constFind(key); it != cache.constEnd()) return **it;
    if (cache.size() >= kShapeCacheSize) cache.clear();
    auto s = std::make_shared<ShapedText>();
    QFont f = toQFont(key.font);
    f.setPointSizeF(key.pointSize);
    QString text = key.text;
    QTextOption opt(key.align);
    if (key.wrap) {
        text.replace(QLatin1Char('\n'), QChar::LineSeparator);
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    } else {
        opt.setWrapMode(QTextOption::NoWrap);
    }
    // Measured on the device itself, as drawing on it does.
    s->layout.setText(text);
    s->layout.setFont(QFont(f, device));
    s->layout.setTextOption(opt);
    s->layout.setCacheEnabled(true);
    s->layout.beginLayout();
    double natural = 0;
    for (;;) {
        QTextLine line = s->layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(key.width);
        line.setPosition(QPointF(0, s->height));
        s->height += line.height();
        natural = std::max(natural, line.naturalTextWidth());
    }
    s->layout.endLayout();
    s->overflows = natural > key.width + 0.5;
    return *cache.insert(key, std::move(s)).value();
}

// The text of a text item (its frame is drawn by paintFrames).
void paintText(QPainter& p, const Item& it, double pxPerMm, const QPointF& origin) {
    if (it.text.isEmpty()) return;
    const QRectF box = toDevice(it.rect, pxPerMm, origin);

    // The font's point size is stated for paper; the device counts its own
    // dots per inch, so scale the size by how many of them one paper inch has.
    const int dpi = p.device() ? p.device()->logicalDpiY() : 96;
    const double points = std::max((it.font.pointSize > 0 ? it.font.pointSize : 10.5) * pxPerMm * 25.4 / dpi, 0.5);

    const double pad = it.padding * pxPerMm;
    const QRectF inner = box.adjusted(pad, 0, -pad, 0);
    const ShapedText& t =
        shaped(ShapeKey{it.text, it.font, points, dpi, it.align, it.wrap, inner.width()}, p.device());
    double dy = 0;
    if (it.align & Qt::AlignVCenter) dy = (inner.height() - t.height) / 2;
    else if (it.align & Qt::AlignBottom) dy = inner.height() - t.height;
    const QPointF at(inner.left(), inner.top() + dy);
    // Clip only what would spill over into the neighbouring cell.
    if (it.wrap || t.overflows) {
        p.save();
        p.setClipRect(inner, Qt::IntersectClip);
        t.layout.draw(&p, at);
        p.restore();
    } else {
        t.layout.draw(&p, at);
    }
}

} // namespace

namespace {
// The frames of the page's boxed cells, in runs of one pen: a printer or PDF
// changes its drawing state once a run instead of at every cell.
void paintFrames(QPainter& p, const PreparedPage& page, double pxPerMm, const QPointF& origin) {
    std::vector<QRectF> run;
    QPen runPen;
    auto flush = [&] {
        if (run.empty()) return;
        p.setPen(runPen);
        p.setBrush(Qt::NoBrush);
        p.drawRects(run.data(), int(run.size()));
        run.clear();
    };
    for (const Item& it : page.items()) {
        if (it.kind != Item::Kind::Text || !it.framed) continue;
        const QPen pen = penFor(it, pxPerMm);
        if (pen != runPen) flush();
        runPen = pen;
        run.push_back(toDevice(it.rect, pxPerMm, origin));
    }
    flush();
}
} // namespace

void paintPage(QPainter& p, const PreparedPage& page, double pxPerMm, const QPointF& origin) {
    paintFrames(p, page, pxPerMm, origin);
    bool textPen = false;   // texts share one pen, set again after a rule
    for (const Item& it : page.items()) {
        switch (it.kind) {
        case Item::Kind::Text:
            if (!textPen && !it.text.isEmpty()) {
                p.setPen(Qt::black);
                textPen = true;
            }
            paintText(p, it, pxPerMm, origin);
            break;
        case Item::Kind::Line: {
            p.setPen(penFor(it, pxPerMm));
            textPen = false;
            const QPointF a = origin + it.rect.topLeft() * pxPerMm;
            const QPointF b = origin + it.rect.bottomRight() * pxPerMm;
            p.drawLine(a, b);
            break;
        }
        case Item::Kind::Rect:
            p.setPen(penFor(it, pxPerMm));
            textPen = false;
            p.setBrush(Qt::NoBrush);
            p.drawRect(toDevice(it.rect, pxPerMm, origin));
            break;
        case Item::Kind::Image:
            if (!it.image.isNull()) p.drawImage(toDevice(it.rect, pxPerMm, origin), it.image);
            break;
        }
    }
}

QImage renderPage(const PreparedPage& page, double pxPerMm) {
    const int w = std::max(1, int(std::lround(page.size().width() * pxPerMm)));
    const int h = std::max(1, int(std::lround(page.size().height() * pxPerMm)));
    QImage img(w, h, QImage::Format_RGB32);
    // paintText() reads the device's dpi, which for an image comes from these values: 3.78 pixels
    // per mm gives 3780 dots per metre, or 96 dpi. They must be set before the painter starts.
    const int dpm = std::max(1, int(std::lround(pxPerMm * 1000)));
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    // A new QImage holds undefined pixels, so the paper has to be filled in.
    img.fill(Qt::white);
    QPainter p(&img);
    // Crisp rules, smooth text: antialiased one-pixel lines turn grey and blurred.
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    paintPage(p, page, pxPerMm);
    p.end();
    return img;
}

QPageLayout pageLayoutFor(const QSizeF& sizeMm) {
    const bool landscape = sizeMm.width() > sizeMm.height();
    // Standard sizes are defined upright, so a wide page is turned before matching and turned back
    // by the orientation: 297 by 210 mm becomes A4 landscape. A square page counts as portrait.
    const QSizeF portrait = landscape ? QSizeF(sizeMm.height(), sizeMm.width()) : sizeMm;
    const QPageSize size(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

bool printPages(QPrinter& printer, const PreparedPages& pages, int fromPage, int toPage) {
    const int n = int(pages.size());
    const int first = std::max(fromPage, 1);
    // With 5 pages, 0 and 0 give pages 1 to 5, and 2 and 9 give 2 to 5; a start at 7 leaves
    // nothing and returns false.
    const int last = toPage <= 0 ? n : std::min(toPage, n);
    if (n == 0 || first > last) return false;

    printer.setFullPage(true);
    QPainter p;
    if (!p.begin(&printer)) return false;
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    const double pxPerMm = printer.resolution() / 25.4;
    // The paper is read once for the whole job. Pages of another size are scaled to it, whereas
    // exportPdf() changes the paper.
    const QSizeF paper = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
    for (int i = first; i <= last; ++i) {
        if (i > first) printer.newPage();
        const PreparedPage& page = pages[size_t(i - 1)];
        double scale = 1.0;
        // The tighter direction decides and 1.0 forbids enlarging: A4 on A5 paper gets 148 / 210,
        // about 0.70.
        if (paper.width() > 0 && paper.height() > 0)
            scale = std::min({1.0, paper.width() / page.size().width(),
                              paper.height() / page.size().height()});
        paintPage(p, page, pxPerMm * scale);
    }
    return p.end();
}

namespace {
// Writes pages [first, last) as one PDF into `device`, counting each page in
// `done`; stops early once `stop` is set (or `step` says so). False when the
// writer cannot paint.
bool writePdf(QIODevice& device, const PreparedPages& pages, size_t first, size_t last, const QString& title,
              std::atomic<int>& done, const std::atomic<bool>& stop, const std::function<bool()>& step = {}) {
    QPdfWriter writer(&device);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Velmo"));
    writer.setResolution(600);
    writer.setPageLayout(pageLayoutFor(pages[first].size()));
    QPainter p;
    if (!p.begin(&writer)) return false;
    p.setRenderHint(QPainter::Antialiasing, true);
    const double pxPerMm = writer.resolution() / 25.4;
    for (size_t i = first; i < last && !stop; ++i) {
        if (i > first) {
            if (pages[i].size() != pages[i - 1].size()) writer.setPageLayout(pageLayoutFor(pages[i].size()));
            writer.newPage();
        }
        paintPage(p, pages[i], pxPerMm);
        ++done;
        if (step && !step()) break;
    }
    return p.end();
}
} // namespace

bool exportPdf(const PreparedPages& pages, const QString& path, const QString& title,
               QString* error, const ExportProgress& progress, int workers) {
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (pages.empty()) return fail(QStringLiteral("没有可导出的页面"));
    const int total = int(pages.size());
    if (workers <= 0)
        workers = std::clamp(std::min(QThread::idealThreadCount(), total / kPagesPerPdfWorker), 1, kMaxPdfWorkers);
    workers = std::clamp(workers, 1, total);

    // Written beside the target and put in its place only when complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return fail(QStringLiteral("无法写入文件：") + path);
    std::atomic<int> done{0};
    std::atomic<bool> stop{false};
    bool stopped = false;
    bool written = false;
    if (workers > 1) {
        // A long report: runs of pages written side by side, then joined.
        std::vector<QByteArray> parts(static_cast<size_t>(workers));
        std::vector<char> ok(static_cast<size_t>(workers), 0);
        std::atomic<int> running{workers};
        std::vector<std::thread> threads;
        for (int k = 0; k < workers; ++k) {
            const size_t first = size_t(total) * size_t(k) / size_t(workers);
            const size_t last = size_t(total) * size_t(k + 1) / size_t(workers);
            threads.emplace_back([&, k, first, last] {
                QBuffer buffer(&parts[size_t(k)]);
                buffer.open(QIODevice::WriteOnly);
                ok[size_t(k)] = writePdf(buffer, pages, first, last, title, done, stop);
                --running;
            });
        }
        while (running > 0) {
            if (progress && !stop && !progress(done, total)) stop = true;
            QThread::msleep(kPdfProgressPollMs);
        }
        for (std::thread& t : threads) t.join();
        stopped = stop;
        if (!stopped && std::all_of(ok.begin(), ok.end(), [](char c) { return c != 0; }))
            written = joinPdfParts(parts, file);
        if (!stopped && progress) progress(total, total);
    }
    if (!written && !stopped) {
        // One writer, straight into the file (also when joining the parts failed).
        if (file.pos() > 0) {
            file.seek(0);
            file.resize(0);
        }
        done = 0;
        written = writePdf(file, pages, 0, size_t(total), title, done, stop, [&] {
            if (progress && !progress(done, total)) stop = true;
            return !stop;
        });
        stopped = stop;
    }
    if (stopped) {
        file.cancelWriting();
        return fail(QString());
    }
    if (!written) {
        file.cancelWriting();
        return fail(QStringLiteral("无法生成PDF文件：") + path);
    }
    if (!file.commit()) return fail(QStringLiteral("无法写入文件：") + path);
    return true;
}

} // namespace velmo::report
