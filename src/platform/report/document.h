#pragma once
// Banded report documents and their layout into prepared pages.
//
// How a report form uses it: the form (a class in its own subsystem folder,
// e.g. the goods list report) reads its rows, builds a ReportDocument — paper,
// margins, a title band, the table columns (which become the column header
// repeated on every page), one row per data row, a summary band — and hands it
// to the preview window:
//
//     report::ReportDocument doc(report::PageSetup::a4());   // or custom(58, 80, margins)
//     doc.setName("商品信息列表");
//     doc.setStandardTitle("商品信息列表", "统计日期：" + from + " 至 " + to, "打印时间：" + now);
//     doc.setColumns({{"商品编号", 30}, {"商品名称", 60},
//                     {"数量", 20, Qt::AlignRight | Qt::AlignVCenter}});
//     for (...) doc.addRow({code, name, qty});
//     doc.summaryBand().setHeight(10)
//         .text("记录数：" + QString::number(n), doc.columnRect(0, 1, 6))
//         .text(total, doc.columnRect(2, 1, 6), {}, Qt::AlignRight | Qt::AlignVCenter)
//         .hline(8, 0, doc.tableWidth(), report::LineStyle::Dashed);
//     doc.pageFooterBand().setHeight(6).pageText("第 %1 页", {0, 0, doc.contentWidth(), 6});
//     report::TMorvPreview::preview(doc);
//
// Custom layouts (receipts) place texts and lines in the title band or add
// free detail bands with addDetail(). All positions and sizes are
// millimetres. Band items are placed relative to the band's top-left corner
// inside the page margins; prepared pages hold the same items in absolute
// page coordinates, which tests read back with texts().

#include <QFont>
#include <QImage>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <vector>

namespace velmo::report {

// Family used when a font names none; Qt falls back to the application font
// when it is not installed.
inline const QString kDefaultFontFamily = QStringLiteral("WenQuanYi Zen Hei");

struct Font {
    QString family;          // empty: kDefaultFontFamily
    double pointSize = 10.5; // points (1/72 inch)
    bool bold = false;
    bool italic = false;

    static Font pt(double size, bool bold = false, const QString& family = {}) {
        return Font{family, size, bold, false};
    }
    // Sizes given in screen pixels (96 per inch).
    static Font px(double pixels, bool bold = false, const QString& family = {}) {
        return Font{family, pixels * 72.0 / 96.0, bold, false};
    }
    bool operator==(const Font&) const = default;
};

enum class LineStyle { Solid, Dashed, Dotted };

enum class Orientation { Portrait, Landscape };

// One thing drawn on a page.
struct Item {
    enum class Kind { Text, Line, Rect, Image };
    Kind kind = Kind::Text;
    // Text / Rect / Image: the box. Line: from rect.topLeft() to rect.bottomRight().
    QRectF rect;
    QString text;
    Font font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool wrap = false;         // word-wrap inside rect (else one clipped line)
    double padding = 0;        // inner horizontal padding of the text, mm
    // Frame around a text (a boxed cell) or the outline of a Rect.
    bool framed = false;
    LineStyle lineStyle = LineStyle::Solid;
    double lineWidth = 0.2;    // mm
    QImage image;
    // Page fields: the text is a QString::arg pattern, %1 = page number,
    // %2 = page count ("第 %1 页"). Only such items are substituted, so data
    // containing "%1" prints as typed.
    bool pageField = false;
};

// A horizontal strip of items; its height is how far it moves the layout down.
class Band {
public:
    explicit Band(double heightMm = 0) : height_(heightMm) {}

    double height() const { return height_; }
    Band& setHeight(double mm) { height_ = mm; return *this; }
    bool isEmpty() const { return items_.empty() && height_ <= 0; }

    Band& text(const QString& text, const QRectF& mm, const Font& font = {},
               Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, bool wrap = false);
    // A text with a frame around it (a ruled table cell).
    Band& box(const QString& text, const QRectF& mm, const Font& font = {},
              Qt::Alignment align = Qt::AlignCenter, double lineWidthMm = 0.2);
    // "第 %1 页" / "第 %1 页 共 %2 页": filled in per page at layout.
    Band& pageText(const QString& pattern, const QRectF& mm, const Font& font = {},
                   Qt::Alignment align = Qt::AlignCenter);
    Band& line(const QPointF& from, const QPointF& to, LineStyle style = LineStyle::Solid,
               double widthMm = 0.2);
    // A horizontal line across x1..x2 at y.
    Band& hline(double y, double x1, double x2, LineStyle style = LineStyle::Solid,
                double widthMm = 0.2) {
        return line({x1, y}, {x2, y}, style, widthMm);
    }
    Band& rect(const QRectF& mm, LineStyle style = LineStyle::Solid, double widthMm = 0.2);
    Band& image(const QImage& image, const QRectF& mm);
    Band& add(const Item& item);

    const std::vector<Item>& items() const { return items_; }
    std::vector<Item>& items() { return items_; }

private:
    double height_;
    std::vector<Item> items_;
};

struct Column {
    QString title;
    double width = 20;  // mm
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;   // detail cells
    Qt::Alignment headerAlign = Qt::AlignCenter;
    bool wrap = false;  // long texts wrap and the row grows to fit
};

// How setColumns()/addRow() draw the table.
struct TableStyle {
    double x = 0;               // left edge of the first column inside the margins
    double headerHeight = 7;
    double rowHeight = 6;       // minimum; wrapped cells make a row taller
    Font headerFont = Font::pt(10.5, true);
    Font font = Font::pt(10);
    bool boxed = true;          // ruled cells; otherwise plain texts
    double lineWidth = 0.2;
    double padding = 1;         // text inset from the cell edge
};

struct PageSetup {
    QSizeF paper{210, 297};          // width × height as held in portrait, mm
    Orientation orientation = Orientation::Portrait;
    QMarginsF margins{10, 10, 10, 10};   // left, top, right, bottom, mm
    // A receipt roll: everything goes on one page whose height is the content
    // height (never less than paper.height()).
    bool continuous = false;

    static PageSetup a4(Orientation o = Orientation::Portrait, double marginMm = 10);
    static PageSetup custom(double widthMm, double heightMm, const QMarginsF& margins);
    static PageSetup roll(double widthMm, double minHeightMm, const QMarginsF& margins);
    // Width × height of the page as laid out (after orientation).
    QSizeF pageSize() const;
    double contentWidth() const { return pageSize().width() - margins.left() - margins.right(); }
};

// Text found on a prepared page, in absolute page millimetres.
struct PageText {
    QString text;
    QRectF rect;
};

class PreparedPage {
public:
    PreparedPage() = default;
    PreparedPage(int number, const QSizeF& sizeMm) : number_(number), size_(sizeMm) {}

    int number() const { return number_; }     // 1-based
    QSizeF size() const { return size_; }      // mm, after orientation
    const std::vector<Item>& items() const { return items_; }
    std::vector<Item>& items() { return items_; }

    // Every text item, in drawing order (top to bottom for laid-out bands).
    std::vector<PageText> texts() const;
    QStringList textList() const;
    bool hasText(const QString& text) const;
    // First text item equal to `text` (rect is null when absent).
    QRectF rectOf(const QString& text) const;
    std::vector<Item> lines() const;

private:
    int number_ = 0;
    QSizeF size_;
    std::vector<Item> items_;
};

using PreparedPages = std::vector<PreparedPage>;

class ReportDocument {
public:
    explicit ReportDocument(const PageSetup& setup = PageSetup::a4()) : setup_(setup) {}

    // The report's name: print job name and suggested PDF file name.
    void setName(const QString& name) { name_ = name; }
    const QString& name() const { return name_; }

    PageSetup& setup() { return setup_; }
    const PageSetup& setup() const { return setup_; }
    void setSetup(const PageSetup& s) { setup_ = s; }
    double contentWidth() const { return setup_.contentWidth(); }

    Band& pageHeaderBand() { return pageHeader_; }   // top of every page
    Band& titleBand() { return title_; }             // first page, under the page header
    Band& columnHeaderBand() { return columnHeader_; } // every page, above the details
    Band& summaryBand() { return summary_; }         // after the last detail
    Band& pageFooterBand() { return pageFooter_; }   // bottom of every page

    // The usual title band of a list report: `title` bold and centred, with
    // `left` and `right` (period, print time, member) on one line under it.
    void setStandardTitle(const QString& title, const QString& left = {},
                          const QString& right = {});

    // Table columns: rebuilds the column header band from the titles (boxed
    // when the style says so; add other header items after this call) and
    // makes addRow() produce matching cells.
    void setColumns(const std::vector<Column>& columns, const TableStyle& style = {});
    const std::vector<Column>& columns() const { return columns_; }
    const TableStyle& tableStyle() const { return style_; }
    // Where column i sits in a band (for summary cells under their columns).
    QRectF columnRect(int column, double y, double height) const;
    double tableWidth() const;

    // One detail row of cell texts (missing cells are empty, extra ones ignored).
    void addRow(const QStringList& cells);
    void addRows(const std::vector<QStringList>& rows);
    // A detail band of free layout, repeated in order with the rows.
    void addDetail(const Band& band);
    int detailCount() const { return int(details_.size()); }
    void reserveDetails(int n) { details_.reserve(n); }
    // The height a detail row of these cells takes: the style's row height,
    // or more where a wrapping column needs more lines.
    double rowHeight(const QStringList& cells) const;

    // Every page at once; a preview lays out long documents with PageLayouter.
    PreparedPages layout() const;

private:
    friend class PageLayouter;
    struct Detail {
        QStringList cells;  // a table row when band is empty
        Band band;
        bool isRow = false;
    };
    void appendRow(std::vector<Item>& out, const QStringList& cells, double x0, double y0,
                   double height) const;

    QString name_;
    PageSetup setup_;
    Band pageHeader_, title_, columnHeader_, summary_, pageFooter_;
    std::vector<Column> columns_;
    TableStyle style_;
    std::vector<Detail> details_;
};

// Lays a document out a slice at a time, so a long report can show its first
// pages while the rest are still being made. The document must outlive the
// layouter. Pages come out in order; a page is finished (footer placed, its
// number filled in) once the next one begins, and the page count ("%2" in page
// fields) is filled in on every page when the last detail is placed.
class PageLayouter {
public:
    explicit PageLayouter(const ReportDocument& document);

    // Places up to `details` more detail bands (the summary and the last page
    // after the last one); true once the layout is complete.
    bool step(int details);
    // The rest in one go.
    void finish() { while (!step(1 << 30)) {} }
    bool done() const { return done_; }

    // The pages finished so far, in order: all of them once done().
    int finishedPages() const { return done_ ? int(pages_.size()) : finished_; }
    const PreparedPages& pages() const { return pages_; }   // the last one may still be filling
    PreparedPages takePages() { return std::move(pages_); }
    int detailsPlaced() const { return int(next_); }
    int detailCount() const { return int(doc_.details_.size()); }

private:
    void place(const Band& b);
    void startPage();
    void fit(double height);
    void finishPage(PreparedPage& page);

    const ReportDocument& doc_;
    PreparedPages pages_;
    size_t next_ = 0;
    double y_ = 0;
    double limit_ = 0;
    bool pageHasBody_ = false;
    int finished_ = 0;
    bool done_ = false;
    // Page fields still waiting for the page count: (page index, item index).
    std::vector<std::pair<int, int>> pendingCounts_;
};

// `columns` with their widths scaled to add up to `totalWidthMm`, keeping
// their proportions (give relative widths, get a table across the page).
std::vector<Column> spreadColumns(std::vector<Column> columns, double totalWidthMm);

// The Qt font for `font` at its point size, with the default family behind
// the named one so Chinese always has glyphs.
QFont toQFont(const Font& font);
// Height in mm that `text` needs when wrapped into `widthMm` with `font`.
double wrappedTextHeight(const QString& text, const Font& font, double widthMm);

} // namespace velmo::report
