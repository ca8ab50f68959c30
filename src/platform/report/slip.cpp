/*
 * Lays a list of strings out as a roll slip and decides where it goes. slipDocument stacks the
 * strings down the title band; printSlip sends the result to the preview or the slip printer, by
 * the desk and the direct-print setting. MemberSlip passes its stored labels through both. After a
 * failed print an attended desk gets the pages already laid out in the preview, an unattended one
 * only a message.
 */
#include "platform/report/slip.h"
#include "platform/report/mypreview.h"
#include "platform/report/printing.h"
#include "platform/ui/msg.h"

#include <QPrinter>

#include <algorithm>

namespace velmo::report {

ReportDocument slipDocument(const QString& name, const QStringList& lines, const SlipStyle& style) {
    ReportDocument doc(PageSetup::roll(kSlipWidthMm, kSlipMinHeightMm, QMarginsF(5, 5, 8, 5)));
    doc.setName(name);
    const double w = doc.contentWidth();
    Band& band = doc.titleBand();
    double y = 0;
    if (!lines.isEmpty()) {
        const double th = std::max(style.titleMinHeight, wrappedTextHeight(lines[0], style.title, w) + 1);
        band.text(lines[0], {0, y, w, th}, style.title, Qt::AlignCenter, true);
        y += th + 1;
    }
    for (int i = 1; i < lines.size(); ++i) {
        const bool wrap = i >= style.wrapFrom;
        // A wrapping line grows with its text but keeps at least lineHeight. With the title at 7
        // mm and lines of 5 mm, the first line starts at y = 8, the next at 13.
        const double h =
            wrap ? std::max(style.lineHeight, wrappedTextHeight(lines[i], style.body, w) + 1) : style.lineHeight;
        band.text(lines[i], {0, y, w, h}, style.body, Qt::AlignLeft | Qt::AlignVCenter, wrap);
        y += h;
    }
    band.setHeight(y);
    return doc;
}

void printSlip(ReportDocument document, SlipDesk desk) {
    const PrintSettings settings = printSettings();
    const bool unattended = desk == SlipDesk::Unattended;
    if (!settings.directPrint && !unattended) {
        TMorvPreview::preview(std::move(document));
        return;
    }
    const PreparedPages pages = document.layout();
    const QString name = printerFor(PrinterRole::Slip);
    // A slip printer that is set but gone is not replaced unasked by another
    // (the A4 printer); no printer at all leaves the preview and its PDF.
    if (!name.isEmpty() && !pages.empty()) {
        // Stands when printerFor fell back to another printer than the set one: no job is tried
        // then.
        QString error = kPrintFailedText;
        if (settings.slipPrinter.isEmpty() || name == settings.slipPrinter) {
            QPrinter printer(QPrinter::HighResolution);
            preparePrinter(printer, name, pages.front().size(), document.name());
            error = printJob(printer, pages);
            if (error.isEmpty()) return;
        }
        ui::Msg::error(error);
    } else if (unattended) {
        ui::Msg::warning(name.isEmpty() ? kNoPrinterText : kPrintFailedText);
    }
    if (unattended) return;
    // Not printed: the slip stays on screen to print or save from there.
    TMorvPreview::preview(pages, document.name());
}

ReportDocument MemberSlip::document() const {
    // Empty labels are passed too, and each still takes a row.
    return slipDocument(name_, QStringList(labels_.begin(), labels_.end()), style_);
}

void MemberSlip::QuickRep1Preview(SlipDesk desk) const { printSlip(document(), desk); }

} // namespace velmo::report
