/*
 * Finds texts wider than the room they are drawn in, by measuring them with the font and the space
 * the drawing would use. Report pages are measured in millimetres, grids and labels in screen
 * pixels. The list functions return the offending texts, so a failing test can name them.
 */
#include "support/fits.h"

#include "app/startup.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>

namespace velmo::test {

QStringList cutPageTexts(const report::PreparedPage& page) {
    // Measured as the painter draws it: at 10 px a millimetre on a 96 dpi device.
    constexpr double pxPerMm = 10;
    // Never drawn on; it lends its resolution to the font metrics, 3780 dots a metre for 96 dpi.
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(qRound(96 / 0.0254));
    device.setDotsPerMeterY(qRound(96 / 0.0254));
    QStringList cut;
    for (const report::Item& it : page.items()) {
        if (it.kind != report::Item::Kind::Text || it.wrap || it.pageField || it.text.isEmpty()) continue;
        QFont f = report::toQFont(it.font);
        // The factor is 10 * 25.4 / 96, about 2.65, so 10 pt becomes 26.5 pt. It needs a font
        // sized in points, since pointSizeF() is -1 for one sized in pixels.
        f.setPointSizeF(f.pointSizeF() * pxPerMm * 25.4 / 96);
        const double width = QFontMetricsF(f, &device).horizontalAdvance(it.text) / pxPerMm;
        // Padding counts on both sides, with 0.1 mm allowed for rounding: a 30 mm box with 1 mm
        // padding takes 28.1 mm.
        if (width > it.rect.width() - 2 * it.padding + 0.1) cut << it.text;
    }
    return cut;
}

void useProgramFont() { app::chooseProgramFont(); }

QStringList cutGridCells(const QTableView& grid, int maxRows) {
    QStringList cut;
    const QAbstractItemModel* m = grid.model();
    if (!m) return cut;
    for (int c = 0; c < m->columnCount(); ++c) {
        if (grid.isColumnHidden(c)) continue;
        for (int r = 0; r < std::min(maxRows, m->rowCount()); ++r) {
            const QModelIndex i = m->index(r, c);
            const QString text = i.data(Qt::DisplayRole).toString();
            if (text.isEmpty()) continue;
            QStyleOptionViewItem o;
            o.initFrom(&grid);
            o.rect = QRect(0, 0, grid.columnWidth(c), grid.rowHeight(r) > 0 ? grid.rowHeight(r) : 20);
            const QVariant font = i.data(Qt::FontRole);
            // A cell's own font, such as a bold one, wins over the grid's and changes the width.
            o.font = font.isValid() ? font.value<QFont>() : grid.font();
            o.fontMetrics = QFontMetrics(o.font);
            o.text = text;
            o.features = QStyleOptionViewItem::HasDisplay;
            const QRect room = grid.style()->subElementRect(QStyle::SE_ItemViewItemText, &o, &grid);
            // The style insets the text by its focus frame margin and one pixel on each side.
            const int inset = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, &o, &grid) + 1);
            // With a focus margin of 2 the inset is 2 * (2 + 1) = 6 pixels.
            if (o.fontMetrics.horizontalAdvance(text) > room.width() - inset)
                cut << m->headerData(c, Qt::Horizontal).toString() + ": " + text;
        }
    }
    return cut;
}

bool columnsInView(const QTableView& grid) {
    const QHeaderView* h = grid.horizontalHeader();
    // length() leaves out hidden columns. The viewport's width is meaningful once the grid has
    // been laid out.
    return h->length() <= grid.viewport()->width();
}

bool labelCut(const QLabel& label) {
    // A wrapping label breaks its text instead, so it never counts as cut here.
    return !label.wordWrap() && label.fontMetrics().horizontalAdvance(label.text()) > label.contentsRect().width();
}

} // namespace velmo::test
