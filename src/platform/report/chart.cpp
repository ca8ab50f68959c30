#include "platform/report/chart.h"

#include "platform/money.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QStackedBarSeries>
#include <QChart>
#include <QChartView>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace velmo::report {

QString ChartData::valueText(qint64 value) const {
    return money ? Money::fromCents(value).toString() : QString::number(value);
}

ChartData chartFromRows(const db::Dataset& list, const QString& labelField, const QString& valueField, ChartKind kind,
                        std::optional<bool> money) {
    const db::Dataset& rows = db::whole(list);
    ChartData d;
    d.kind = kind;
    const int vi = rows.fieldIndex(valueField);
    d.money = money.value_or(vi >= 0 && rows.fieldKind(vi) == db::FieldKind::Money);
    d.points.reserve(size_t(rows.recordCount()));
    for (int r = 0; r < rows.recordCount(); ++r) {
        const QVariant v = rows.value(r, valueField);
        qint64 value = v.toLongLong();
        // A computed amount (a sum of price × rate) may arrive as a double.
        if (v.typeId() == QMetaType::Double)
            value = d.money ? Money::fromCents(1).times(v.toDouble()).cents() : qint64(std::llround(v.toDouble()));
        d.points.push_back({rows.text(r, labelField), value});
    }
    return d;
}

namespace {

double plotted(const ChartData& d, qint64 v) { return d.money ? double(v) / 100.0 : double(v); }

// Bars too narrow for their labels (a year by day) show every k-th label and
// value mark, k the smallest step at which neither run into a neighbour;
// the category axis keeps every bar but draws no text of its own, so a
// label is never cut to "2026...". Labels and marks follow the plot area
// whenever it moves (layout, resize of a window).
void addBarTexts(QChart* chart, QAbstractBarSeries* series, QBarCategoryAxis* axis, const ChartData& data) {
    struct Texts {
        std::vector<QGraphicsSimpleTextItem*> labels, marks;
    };
    auto texts = std::make_shared<Texts>();
    QFont lf = axis->labelsFont();
    lf.setPointSizeF(8);
    QFont mf = lf;
    double widest = 0, widestMark = 0;
    for (const ChartPoint& p : data.points) {
        auto* l = new QGraphicsSimpleTextItem(p.label, chart);
        l->setFont(lf);
        l->setBrush(axis->labelsBrush());
        l->setData(0, QStringLiteral("barLabel"));
        texts->labels.push_back(l);
        widest = std::max(widest, l->boundingRect().width());
        if (data.valueMarks) {
            auto* m = new QGraphicsSimpleTextItem(data.valueText(p.value), chart);
            m->setFont(mf);
            m->setZValue(10);
            m->setData(0, QStringLiteral("barMark"));
            texts->marks.push_back(m);
            widestMark = std::max(widestMark, m->boundingRect().width());
        }
    }
    axis->setLabelsVisible(false);
    const double labelH = texts->labels.empty() ? 0 : texts->labels.front()->boundingRect().height();
    QMargins margins = chart->margins();
    margins.setBottom(margins.bottom() + int(std::ceil(labelH)) + 4);
    chart->setMargins(margins);
    auto place = [chart, series, texts, data, widest, widestMark] {
        const size_t n = data.points.size();
        if (n == 0) return;
        const double spacing = chart->plotArea().width() / double(n);
        const double need = std::max(widest, widestMark) + 6;
        const size_t step = spacing > 0 ? std::max<size_t>(1, size_t(std::ceil(need / spacing))) : n;
        for (size_t i = 0; i < n; ++i) {
            const bool visible = i % step == 0;
            const double v = plotted(data, data.points[i].value);
            const QPointF top = chart->mapToPosition(QPointF(double(i), v), series);
            QGraphicsSimpleTextItem* l = texts->labels[i];
            l->setVisible(visible);
            l->setPos(top.x() - l->boundingRect().width() / 2, chart->plotArea().bottom() + 3);
            if (i < texts->marks.size()) {
                QGraphicsSimpleTextItem* m = texts->marks[i];
                m->setVisible(visible);
                const QRectF b = m->boundingRect();
                m->setPos(top.x() - b.width() / 2, v >= 0 ? top.y() - b.height() - 2 : top.y() + 2);
            }
        }
    };
    QObject::connect(chart, &QChart::plotAreaChanged, chart, [place](const QRectF&) { place(); });
    place();
}

// A count axis ticks at whole numbers (0, 1 for an empty chart; never 0.3).
void countTicks(QValueAxis* y, double lo, double hi) {
    // The smallest of 1, 2, 5, 10, 20, 50, ... that gives at most six intervals.
    const double span = std::max(1.0, (hi - lo) * 1.12);
    const auto stepFor = [span] {
        for (double unit = 1;; unit *= 10)
            for (double f : {1.0, 2.0, 5.0})
                if (f * unit * 6 >= span) return f * unit;
    };
    const double step = stepFor();
    const double top = std::max(step, std::ceil(hi * 1.12 / step) * step);
    const double bottom = lo < 0 ? std::floor(lo * 1.12 / step) * step : 0;
    y->setRange(bottom, top);
    y->setTickType(QValueAxis::TicksDynamic);
    y->setTickAnchor(0);
    y->setTickInterval(step);
    y->setLabelFormat(QStringLiteral("%d"));
}

// The value axis title, one character a line, upright, as Chinese is
// written down a column: the axis' own title turns the text on its side,
// where the fallback font's Chinese glyphs run into each other. Brackets
// and dashes turn a quarter, as they do in vertical writing. The column
// stands in a widened left margin, centred beside the plot area.
void addValueTitle(QChart* chart, const QString& title) {
    QFont f = chart->titleFont();
    f.setPointSizeF(9);
    f.setBold(false);
    const QFontMetricsF fm(f);
    static const QString turned = QStringLiteral("（）()【】[]〔〕—-－～~");
    struct Glyph {
        QGraphicsSimpleTextItem* item;
        double height;   // the room it takes down the column
    };
    auto glyphs = std::make_shared<std::vector<Glyph>>();
    double width = 0, total = 0;
    for (const QChar c : title) {
        const QString ch(c);
        if (c.isSpace()) continue;
        auto* t = new QGraphicsSimpleTextItem(ch, chart);
        t->setFont(f);
        t->setBrush(QColor(0x40, 0x40, 0x40));
        t->setData(0, QStringLiteral("valueTitle"));
        // Laid out and inked sizes both: a fallback font's glyph may stand
        // taller than the primary font's line.
        const QRectF box = t->boundingRect().united(fm.tightBoundingRect(ch).translated(0, fm.ascent()));
        double w = box.width(), h = box.height();
        if (turned.contains(ch)) {
            t->setTransformOriginPoint(t->boundingRect().center());
            t->setRotation(90);
            std::swap(w, h);
        }
        width = std::max(width, w);
        total += h;
        glyphs->push_back({t, h});
    }
    if (glyphs->empty()) return;
    QMargins m = chart->margins();
    const int left = m.left();
    m.setLeft(left + int(std::ceil(width)) + 6);
    chart->setMargins(m);
    auto place = [chart, glyphs, width, total, left] {
        qreal cl = 0, ct = 0, cr = 0, cb = 0;
        if (chart->layout()) chart->layout()->getContentsMargins(&cl, &ct, &cr, &cb);
        const double centreX = cl + left + width / 2 + 2;
        double y = chart->plotArea().center().y() - total / 2;
        for (const Glyph& g : *glyphs) {
            const QRectF b = g.item->boundingRect();
            // Each glyph centred in its own room, the rotation turning about the centre.
            g.item->setPos(centreX - b.width() / 2, y + g.height / 2 - b.height() / 2);
            y += g.height;
        }
    };
    QObject::connect(chart, &QChart::plotAreaChanged, chart, [place](const QRectF&) { place(); });
    place();
}

// The notes under the plot, the chart's bottom margin grown to hold them.
void addNotes(QChart* chart, const ChartData& data) {
    if (data.notes.isEmpty()) return;
    auto* t = new QGraphicsSimpleTextItem(data.notes.join('\n'), chart);
    QFont f = t->font();
    f.setPointSizeF(9);
    t->setFont(f);
    t->setZValue(10);
    QMargins m = chart->margins();
    m.setBottom(m.bottom() + int(std::ceil(t->boundingRect().height())) + 6);
    chart->setMargins(m);
    auto place = [chart, t] { t->setPos(12, chart->size().height() - t->boundingRect().height() - 6); };
    QObject::connect(chart, &QGraphicsWidget::geometryChanged, chart, place);
    place();
}

} // namespace

QChart* makeChart(const ChartData& data) {
    auto* chart = new QChart();
    chart->setTitle(data.title);
    QFont tf = chart->titleFont();
    tf.setPointSizeF(13);
    tf.setBold(true);
    chart->setTitleFont(tf);
    chart->setBackgroundRoundness(0);
    chart->setAnimationOptions(QChart::NoAnimation);

    if (data.kind == ChartKind::Pie) {
        auto* series = new QPieSeries(chart);
        qint64 total = 0;
        for (const ChartPoint& p : data.points)
            if (p.value > 0) total += p.value;
        // A pie shows shares: rows of no or negative value have no slice.
        for (const ChartPoint& p : data.points) {
            if (p.value <= 0) continue;
            QString label = p.label;
            if (data.valueMarks)
                label += QStringLiteral(" %1（%2%）")
                             .arg(data.valueText(p.value))
                             .arg(QString::number(100.0 * double(p.value) / double(total), 'f', 1));
            QPieSlice* s = series->append(label, plotted(data, p.value));
            s->setLabelVisible(data.valueMarks);
        }
        chart->addSeries(series);
        chart->legend()->setAlignment(Qt::AlignRight);
        chart->legend()->setVisible(!data.valueMarks);
        addNotes(chart, data);
        return chart;
    }

    QStringList categories;
    double lo = 0, hi = 0;
    for (const ChartPoint& p : data.points) {
        const double v = plotted(data, p.value);
        categories << p.label;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    QAbstractBarSeries* series = nullptr;
    if (data.colourEachBar && !data.points.empty()) {
        // A bar set per colour, stacked: set k holds the bars k, k + n, ...
        // and zeros elsewhere, so each bar keeps its full width and place.
        static const QColor palette[] = {0x4f81bd, 0xc0504d, 0x9bbb59, 0x8064a2, 0x4bacc6, 0xf79646,
                                         0x2c4d75, 0x772c2a, 0x5f7530, 0x4d3b62, 0x276a7c, 0xb65708};
        const int n = int(std::min(data.points.size(), std::size(palette)));
        auto* stacked = new QStackedBarSeries(chart);
        for (int k = 0; k < n; ++k) {
            auto* set = new QBarSet(QString());
            set->setColor(palette[k]);
            set->setBorderColor(palette[k].darker(130));
            for (size_t i = 0; i < data.points.size(); ++i)
                *set << (int(i % size_t(n)) == k ? plotted(data, data.points[i].value) : 0.0);
            stacked->append(set);
        }
        series = stacked;
    } else {
        auto* set = new QBarSet(data.seriesName);
        for (const ChartPoint& p : data.points) *set << plotted(data, p.value);
        auto* plain = new QBarSeries(chart);
        plain->append(set);
        series = plain;
    }
    chart->addSeries(series);
    auto* x = new QBarCategoryAxis(chart);
    x->append(categories);
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    auto* y = new QValueAxis(chart);
    if (data.money) {
        if (hi <= lo) hi = lo + 1;
        // Room above the highest bar for its mark.
        const double pad = (hi - lo) * 0.12;
        y->setRange(lo < 0 ? lo - pad : 0, hi + pad);
        y->setLabelFormat(QStringLiteral("%.2f"));
        y->applyNiceNumbers();  // round ticks (0, 2500, 5000, ...), the range only grows
    } else {
        countTicks(y, lo, hi);
    }
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    // Bars of many colours name themselves on the category axis.
    chart->legend()->setVisible(!data.seriesName.isEmpty() && !data.colourEachBar);
    addBarTexts(chart, series, x, data);
    addValueTitle(chart, data.valueAxisTitle);
    addNotes(chart, data);
    return chart;
}

QImage renderChart(const ChartData& data, const QSizeF& sizeMm, double pxPerMm) {
    // Laid out at screen size (96 px per inch) so fonts keep their size on
    // the page, then painted at the wanted resolution.
    const QSizeF logical(sizeMm.width() * 96.0 / 25.4, sizeMm.height() * 96.0 / 25.4);
    QImage img(qMax(1, qRound(sizeMm.width() * pxPerMm)), qMax(1, qRound(sizeMm.height() * pxPerMm)),
               QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QGraphicsScene scene;
    QChart* chart = makeChart(data);
    scene.addItem(chart);  // the scene owns and deletes it
    chart->setGeometry(QRectF(QPointF(0, 0), logical));
    // Lay out now (axes, plot area, marks) rather than at the next event loop pass.
    chart->layout()->activate();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    scene.render(&p, QRectF(0, 0, img.width(), img.height()), QRectF(QPointF(0, 0), logical));
    p.end();
    return img;
}

void addChart(Band& band, const ChartData& data, const QRectF& rectMm) {
    // About 300 dots per inch: sharp on paper and in the PDF.
    band.image(renderChart(data, rectMm.size(), 12), rectMm);
}

ReportDocument chartReport(const ChartData& data, const QString& title, const QString& left, const QString& right,
                           const PageSetup& setup) {
    ReportDocument doc(setup);
    doc.setName(title);
    doc.setStandardTitle(title, left, right);
    const double titleH = doc.titleBand().height();
    const QSizeF page = setup.pageSize();
    const double h = page.height() - setup.margins.top() - setup.margins.bottom() - titleH - 2;
    Band b(h);
    addChart(b, data, {0, 0, doc.contentWidth(), h});
    doc.addDetail(b);
    return doc;
}

QChartView* makeChartView(const ChartData& data, QWidget* parent) {
    auto* v = new QChartView(makeChart(data), parent);
    v->setRenderHint(QPainter::Antialiasing);
    return v;
}

} // namespace velmo::report
