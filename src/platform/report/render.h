#pragma once
// Drawing prepared pages: on screen (an image per page), on a printer, into a
// PDF file. One painting routine serves all three, so what the preview shows
// is what the printer and the PDF get.

#include "platform/report/document.h"

#include <QPageLayout>
#include <QPointF>
#include <functional>

class QPainter;
class QPrinter;

namespace velmo::report {

// Paints `page` with its top-left paper corner at `origin` (device units),
// at `pxPerMm` device units per millimetre. Fonts are sized from the
// painter's device resolution, so any QPaintDevice works.
void paintPage(QPainter& painter, const PreparedPage& page, double pxPerMm,
               const QPointF& origin = {});

// The page on white paper, `pxPerMm` pixels per millimetre.
QImage renderPage(const PreparedPage& page, double pxPerMm);

// A borderless page layout of `sizeMm` (width × height as laid out): a
// standard paper in the matching orientation when the size is one, else a
// custom size.
QPageLayout pageLayoutFor(const QSizeF& sizeMm);

// Prints pages fromPage..toPage (1-based; 0 means from the first / to the
// last) on `printer` as it is set up, each page from the paper's corner at its
// real size (shrunk only when the printer's paper is smaller). False when the
// printer cannot be opened or the range holds no page.
bool printPages(QPrinter& printer, const PreparedPages& pages, int fromPage = 0, int toPage = 0);

// Told as pages are written (pages done, pages in all), on the calling
// thread; false stops the export.
using ExportProgress = std::function<bool(int done, int total)>;

// A long export writes runs of this many pages or more side by side, on up
// to kMaxPdfWorkers threads, and joins them; progress is told every
// kPdfProgressPollMs meanwhile.
inline constexpr int kPagesPerPdfWorker = 250;
inline constexpr int kMaxPdfWorkers = 4;
inline constexpr int kPdfProgressPollMs = 20;

// Writes every page into a PDF file at `path`, each page on paper of its own
// size. The file is written whole or not at all: an existing file of that
// name stays as it was when the export fails or is stopped. False (with the
// reason in `error`, empty when `progress` stopped it) otherwise. `workers`:
// how many threads write (0: chosen by the length).
bool exportPdf(const PreparedPages& pages, const QString& path, const QString& title = {},
               QString* error = nullptr, const ExportProgress& progress = {}, int workers = 0);

} // namespace velmo::report
