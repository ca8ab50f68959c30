/*
 * Lays out a narrow roll slip as one title band: a running height `y` places each text box under
 * the one before and ends up as the band's height. The member form feeds its labels and style
 * through the same layout, and the preview builds the document anew when it opens.
 */
#include "platform/report/slip.h"
#include "platform/report/mypreview.h"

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
        // The index counts the title as 0, so a `wrapFrom` of 3 keeps lines[1] and lines[2] at the
        // fixed height.
        const bool wrap = i >= style.wrapFrom;
        const double h =
            wrap ? std::max(style.lineHeight, wrappedTextHeight(lines[i], style.body, w) + 1) : style.lineHeight;
        band.text(lines[i], {0, y, w, h}, style.body, Qt::AlignLeft | Qt::AlignVCenter, wrap);
        y += h;
    }
    band.setHeight(y);
    return doc;
}

ReportDocument MemberSlip::document() const {
    return slipDocument(name_, QStringList(labels_.begin(), labels_.end()), style_);
}

void MemberSlip::QuickRep1Preview() const { TMorvPreview::preview(document()); }

} // namespace velmo::report
