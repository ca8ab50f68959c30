/*
 * Builds reports from bands of items measured in millimetres and breaks them into finished pages.
 * A document collects a title, a column header and a list of details, each either a table row or a
 * free band; nothing is positioned on paper until a PageLayouter walks that list. The layouter
 * keeps a running height on the current page, starts a new page when the next detail would cross
 * the footer, and repeats the headers there. Page numbers are filled in as each page closes, the
 * page count after the last one. Band coordinates are relative to the band, and placing shifts
 * copies of the items, so one band can serve many pages.
 */
#include "platform/report/document.h"

#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace velmo::report {

// ---------------------------------------------------------------- fonts

QFont toQFont(const Font& f) {
    QFont q;
    QStringList families;
    if (!f.family.isEmpty()) families << f.family;
    // The default family follows as a fallback for when the requested one is not installed; it is
    // not listed twice.
    if (f.family != kDefaultFontFamily) families << kDefaultFontFamily;
    q.setFamilies(families);
    // Qt rejects a point size of zero or less, so an unset size becomes 10.5.
    q.setPointSizeF(f.pointSize > 0 ? f.pointSize : 10.5);
    q.setBold(f.bold);
    q.setItalic(f.italic);
    // Unhinted outlines scale evenly, so a text fits its cell at every zoom
    // and on the printer alike.
    q.setHintingPreference(QFont::PreferNoHinting);
    return q;
}

namespace {

// Text is measured on a 720 dpi image: fine enough that rounding to device
// pixels does not matter for a millimetre layout.
constexpr double kMeasureDpi = 720.0;

const QImage& measureDevice() {
    // Built once and shared. One pixel is enough, because text layout takes just the resolution
    // from it, not its contents.
    static const QImage img = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        const int dpm = int(std::lround(kMeasureDpi / 0.0254));
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return img;
}

void offset(Item& it, double dx, double dy) { it.rect.translate(dx, dy); }

} // namespace

double wrappedTextHeight(const QString& text, const Font& font, double widthMm) {
    if (text.isEmpty() || widthMm <= 0) return 0;
    const double pxPerMm = kMeasureDpi / 25.4;
    QString t = text;
    // QTextLayout does not break at a newline character; it does at a line separator.
    t.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(t, toQFont(font), &measureDevice());
    QTextOption opt;
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opt);
    layout.beginLayout();
    double h = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // The width has to be set before the height is read, as this is what fills the line with
        // text. One millimetre is 720 / 25.4, about 28.3 pixels.
        line.setLineWidth(widthMm * pxPerMm);
        h += line.height();
    }
    layout.endLayout();
    return h / pxPerMm;
}

// ---------------------------------------------------------------- bands

Band& Band::text(const QString& text, const QRectF& mm, const Font& font, Qt::Alignment align,
                 bool wrap) {
    Item it;
    it.kind = Item::Kind::Text;
    it.text = text;
    it.rect = mm;
    it.font = font;
    it.align = align;
    it.wrap = wrap;
    items_.push_back(std::move(it));
    return *this;
}

Band& Band::box(const QString& text, const QRectF& mm, const Font& font, Qt::Alignment align,
                double lineWidthMm) {
    Item it;
    it.kind = Item::Kind::Text;
    it.text = text;
    it.rect = mm;
    it.font = font;
    it.align = align;
    it.framed = true;
    it.lineWidth = lineWidthMm;
    // A millimetre keeps the text off the frame; setColumns and appendRow put the table's own
    // padding in its place.
    it.padding = 1;
    items_.push_back(std::move(it));
    return *this;
}

Band& Band::pageText(const QString& pattern, const QRectF& mm, const Font& font,
                     Qt::Alignment align) {
    text(pattern, mm, font, align);
    // Marks the item that text() has just appended. finishPage later replaces %1 and %2 in marked
    // items, so other texts may contain these characters unchanged.
    items_.back().pageField = true;
    return *this;
}

Band& Band::line(const QPointF& from, const QPointF& to, LineStyle style, double widthMm) {
    Item it;
    it.kind = Item::Kind::Line;
    it.rect = QRectF(from, to);  // not normalised: keeps the direction
    it.lineStyle = style;
    it.lineWidth = widthMm;
    items_.push_back(std::move(it));
    return *this;
}

Band& Band::rect(const QRectF& mm, LineStyle style, double widthMm) {
    Item it;
    it.kind = Item::Kind::Rect;
    it.rect = mm;
    it.framed = true;
    it.lineStyle = style;
    it.lineWidth = widthMm;
    items_.push_back(std::move(it));
    return *this;
}

Band& Band::image(const QImage& image, const QRectF& mm) {
    Item it;
    it.kind = Item::Kind::Image;
    it.rect = mm;
    it.image = image;
    items_.push_back(std::move(it));
    return *this;
}

Band& Band::add(const Item& item) {
    items_.push_back(item);
    return *this;
}

// ---------------------------------------------------------------- paper

PageSetup PageSetup::a4(Orientation o, double marginMm) {
    PageSetup s;
    s.paper = QSizeF(210, 297);
    s.orientation = o;
    s.margins = QMarginsF(marginMm, marginMm, marginMm, marginMm);
    return s;
}

PageSetup PageSetup::custom(double widthMm, double heightMm, const QMarginsF& margins) {
    PageSetup s;
    s.paper = QSizeF(widthMm, heightMm);
    s.margins = margins;
    return s;
}

PageSetup PageSetup::roll(double widthMm, double minHeightMm, const QMarginsF& margins) {
    PageSetup s = custom(widthMm, minHeightMm, margins);
    // The given height becomes a minimum: step() stretches the page to its content at the end.
    s.continuous = true;
    return s;
}

QSizeF PageSetup::pageSize() const {
    const double a = paper.width(), b = paper.height();
    // Landscape puts the longer side across, whichever way the paper was given. Otherwise the
    // sides stay as given, so a custom 80 × 50 label remains wide.
    if (orientation == Orientation::Landscape) return QSizeF(std::max(a, b), std::min(a, b));
    return QSizeF(a, b);
}

// ---------------------------------------------------------------- prepared pages

std::vector<PageText> PreparedPage::texts() const {
    std::vector<PageText> out;
    for (const Item& it : items_)
        if (it.kind == Item::Kind::Text) out.push_back({it.text, it.rect});
    return out;
}

QStringList PreparedPage::textList() const {
    QStringList out;
    for (const Item& it : items_)
        if (it.kind == Item::Kind::Text) out << it.text;
    return out;
}

bool PreparedPage::hasText(const QString& text) const { return !rectOf(text).isNull(); }

QRectF PreparedPage::rectOf(const QString& text) const {
    // Matches the whole text and returns the first hit in placing order: headers before details,
    // the footer last.
    for (const Item& it : items_)
        if (it.kind == Item::Kind::Text && it.text == text) return it.rect;
    return {};
}

std::vector<Item> PreparedPage::lines() const {
    std::vector<Item> out;
    for (const Item& it : items_)
        if (it.kind == Item::Kind::Line) out.push_back(it);
    return out;
}

// ---------------------------------------------------------------- document

std::vector<Column> spreadColumns(std::vector<Column> columns, double totalWidthMm) {
    double sum = 0;
    for (const Column& c : columns) sum += std::max(c.width, 0.0);
    // With no positive width there is no proportion to share by, and the division below would be
    // by zero, so the columns return unchanged.
    if (sum <= 0) return columns;
    // Widths 20, 30 and 50 spread over 190 become 38, 57 and 95; a negative width counts as 0.
    for (Column& c : columns) c.width = std::max(c.width, 0.0) * totalWidthMm / sum;
    return columns;
}

void ReportDocument::setStandardTitle(const QString& title, const QString& left,
                                      const QString& right) {
    const double w = contentWidth();
    const bool info = !left.isEmpty() || !right.isEmpty();
    // The taller band makes room for the info line, which runs from 12 to 18 mm under the title.
    title_ = Band(info ? 20 : 14);
    title_.text(title, {0, 0, w, 11}, Font::pt(16, true), Qt::AlignCenter);
    if (!left.isEmpty()) title_.text(left, {0, 12, w, 6}, Font::pt(10));
    if (!right.isEmpty())
        title_.text(right, {0, 12, w, 6}, Font::pt(10), Qt::AlignRight | Qt::AlignVCenter);
}

void ReportDocument::setColumns(const std::vector<Column>& columns, const TableStyle& style) {
    columns_ = columns;
    style_ = style;
    // The header is drawn once here and copied to each page, whereas rows read columns_ and style_
    // at layout time. Both must come from the same call for titles and cells to line up.
    columnHeader_ = Band(style.headerHeight);
    double x = style.x;
    for (const Column& c : columns_) {
        const QRectF r(x, 0, c.width, style.headerHeight);
        if (style.boxed) {
            columnHeader_.box(c.title, r, style.headerFont, c.headerAlign, style.lineWidth);
            columnHeader_.items().back().padding = style.padding;
        } else {
            // Without a frame the padding is taken off the rectangle itself, just as appendRow
            // does for the cells.
            columnHeader_.text(c.title, r.adjusted(style.padding, 0, -style.padding, 0),
                               style.headerFont, c.headerAlign);
        }
        x += c.width;
    }
}

QRectF ReportDocument::columnRect(int column, double y, double height) const {
    double x = style_.x;
    // A column past the end yields an empty-width rectangle at the table's right edge; a negative
    // one yields it at the left edge.
    for (int i = 0; i < column && i < int(columns_.size()); ++i) x += columns_[size_t(i)].width;
    const double w = (column >= 0 && column < int(columns_.size())) ? columns_[size_t(column)].width : 0;
    return QRectF(x, y, w, height);
}

double ReportDocument::tableWidth() const {
    double w = 0;
    for (const Column& c : columns_) w += c.width;
    return w;
}

void ReportDocument::addRow(const QStringList& cells) {
    Detail d;
    d.cells = cells;
    // Rows are kept as plain cells and turned into items during layout, so they follow the columns
    // in force then.
    d.isRow = true;
    details_.push_back(std::move(d));
}

void ReportDocument::addRows(const std::vector<QStringList>& rows) {
    details_.reserve(details_.size() + rows.size());
    for (const QStringList& r : rows) addRow(r);
}

void ReportDocument::addDetail(const Band& band) {
    Detail d;
    d.band = band;
    details_.push_back(std::move(d));
}

double ReportDocument::rowHeight(const QStringList& cells) const {
    // The style's height is the minimum; just the wrapping columns can raise it, and the tallest
    // cell decides for the whole row.
    double h = style_.rowHeight;
    for (size_t i = 0; i < columns_.size() && i < size_t(cells.size()); ++i) {
        const Column& c = columns_[i];
        if (!c.wrap || cells[qsizetype(i)].isEmpty()) continue;
        // The text width here must match what appendRow leaves between the paddings, or wrapped
        // lines would be cut off. The extra millimetre gives the text some air.
        const double need = wrappedTextHeight(cells[qsizetype(i)], style_.font,
                                              c.width - 2 * style_.padding) + 1.0;
        h = std::max(h, need);
    }
    return h;
}

void ReportDocument::appendRow(std::vector<Item>& out, const QStringList& cells, double x0,
                               double y0, double height) const {
    double x = x0 + style_.x;
    for (size_t i = 0; i < columns_.size(); ++i) {
        const Column& c = columns_[i];
        Item it;
        it.kind = Item::Kind::Text;
        // A short row is filled up with empty cells so that its frames reach the table's end;
        // cells beyond the last column are dropped.
        it.text = i < size_t(cells.size()) ? cells[qsizetype(i)] : QString();
        it.font = style_.font;
        it.align = c.align;
        it.wrap = c.wrap;
        if (style_.boxed) {
            it.rect = QRectF(x, y0, c.width, height);
            it.framed = true;
            it.lineWidth = style_.lineWidth;
            it.padding = style_.padding;
        } else {
            it.rect = QRectF(x + style_.padding, y0, c.width - 2 * style_.padding, height);
        }
        out.push_back(std::move(it));
        x += c.width;
    }
}

PreparedPages ReportDocument::layout() const {
    PageLayouter l(*this);
    l.finish();
    return l.takePages();
}

// ---------------------------------------------------------------- layouter

PageLayouter::PageLayouter(const ReportDocument& document) : doc_(document) {
    const QSizeF size = doc_.setup_.pageSize();
    const QMarginsF& m = doc_.setup_.margins;
    // Details stop where the footer starts; a hair of tolerance keeps rows
    // that end exactly on the limit from being pushed over by rounding.
    limit_ = size.height() - m.bottom() - doc_.pageFooter_.height() + 1e-6;
    startPage();
}

void PageLayouter::place(const Band& b) {
    auto& items = pages_.back().items();
    const double left = doc_.setup_.margins.left();
    // Copies each item, since the band is placed again on later pages, and moves it from band to
    // page coordinates.
    for (Item it : b.items()) {
        offset(it, left, y_);
        items.push_back(std::move(it));
    }
    y_ += b.height();
}

void PageLayouter::startPage() {
    size_t expected = 0;
    if (!pages_.empty()) {
        // The page being left gets its footer and number before its successor exists. Its item
        // count is read here too, as back() means the new page after emplace_back.
        finishPage(pages_.back());
        finished_ = int(pages_.size());
        expected = pages_.back().items().size();
    }
    pages_.emplace_back(int(pages_.size()) + 1, doc_.setup_.pageSize());
    // Pages of a list hold about as many items each: room made once, not grown.
    pages_.back().items().reserve(expected);
    y_ = doc_.setup_.margins.top();
    place(doc_.pageHeader_);
    pageHasBody_ = false;
    if (pages_.size() == 1 && !doc_.title_.isEmpty()) {
        place(doc_.title_);
        // The title counts as body, so a first detail too tall to fit under it moves to page two.
        pageHasBody_ = true;
    }
    place(doc_.columnHeader_);
}

// A band that does not fit goes to a new page, unless the page holds only its
// repeated headers (then it is placed anyway, clipped by the paper).
void PageLayouter::fit(double h) {
    if (doc_.setup_.continuous || !pageHasBody_ || y_ + h <= limit_) return;
    startPage();
}

void PageLayouter::finishPage(PreparedPage& p) {
    const QMarginsF& m = doc_.setup_.margins;
    // Measured from the page's own height, so a continuous page must have its final size before
    // this runs.
    const double footerTop = p.size().height() - m.bottom() - doc_.pageFooter_.height();
    for (Item it : doc_.pageFooter_.items()) {
        offset(it, m.left(), footerTop);
        p.items().push_back(std::move(it));
    }
    const QString number = QString::number(p.number());
    auto& items = p.items();
    // Scans the whole page, not just the footer, so page fields in headers, titles and details are
    // filled as well.
    for (int i = 0; i < int(items.size()); ++i) {
        Item& it = items[size_t(i)];
        if (!it.pageField) continue;
        it.text.replace(QLatin1String("%1"), number);
        // The total is unknown until the last page, so the text keeps its %2 and its place is
        // noted. Indices are stored because pages_ may move its elements as it grows.
        if (it.text.contains(QLatin1String("%2"))) pendingCounts_.emplace_back(p.number() - 1, i);
        else it.pageField = false;
    }
}

bool PageLayouter::step(int details) {
    if (done_) return true;
    const double left = doc_.setup_.margins.left();
    // Handles at most `details` entries per call; next_ carries on where the previous call
    // stopped, so a long report can be laid out in slices.
    for (int n = 0; n < details && next_ < doc_.details_.size(); ++n, ++next_) {
        const ReportDocument::Detail& d = doc_.details_[next_];
        if (d.isRow) {
            const double h = doc_.rowHeight(d.cells);
            // fit() may start a page and reset y_, so it has to run before the row is drawn at y_.
            fit(h);
            doc_.appendRow(pages_.back().items(), d.cells, left, y_, h);
            y_ += h;
        } else {
            fit(d.band.height());
            place(d.band);
        }
        pageHasBody_ = true;
    }
    // When the slice ends exactly on the last detail, or there are none, the report is completed
    // in this same call.
    if (next_ < doc_.details_.size()) return false;

    if (!doc_.summary_.isEmpty()) {
        fit(doc_.summary_.height());
        place(doc_.summary_);
    }
    const QMarginsF& m = doc_.setup_.margins;
    if (doc_.setup_.continuous) {
        const QSizeF size = doc_.setup_.pageSize();
        // The paper height is the minimum. With paper 100, content down to 130, a footer of 5 and
        // a bottom margin of 4, the page becomes 139 high.
        const double h = std::max(doc_.setup_.paper.height(), y_ + doc_.pageFooter_.height() + m.bottom());
        PreparedPage grown(1, QSizeF(size.width(), h));
        grown.items() = std::move(pages_.back().items());
        pages_.back() = std::move(grown);
    }
    // Runs after the page has grown, so the footer lands at its end, and before the loop below,
    // which needs this page's %2 fields recorded.
    finishPage(pages_.back());
    const QString count = QString::number(pages_.size());
    // In a three-page report, "1/%2" on the first page becomes "1/3".
    for (const auto& [page, item] : pendingCounts_) {
        Item& it = pages_[size_t(page)].items()[size_t(item)];
        it.text.replace(QLatin1String("%2"), count);
        it.pageField = false;
    }
    pendingCounts_.clear();
    finished_ = int(pages_.size());
    done_ = true;
    return true;
}

} // namespace velmo::report
