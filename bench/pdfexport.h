#pragma once
#include <QString>

namespace velmo::bench {

// A list report of `pages` A4 pages (44 rows of six columns a page, with
// header and footer on each) exported to PDF as the preview's 导出PDF does:
//   BENCH pdfexport pages=… pages_per_s=… median_ms=… layout_ms=… file_mb=…
//       one_writer_pages_per_s=… (the same file from a single writer)
// Needs no club: it runs on its own data.
void benchPdfExport(const QString& scratchDir, int pages);

} // namespace velmo::bench
