#pragma once
// Bar and pie charts from rows, drawn with Qt Charts: into a report page (for
// the preview, the printer and PDF) and in a window. Money values are given
// in cents and shown in yuan ("1234.50"); each bar or slice can carry its value.
//
//     report::ChartData c = report::chartFromRows(list, "类型名称", "金额", report::ChartKind::Bar);
//     c.title = "消费统计图";
//     report::ReportDocument doc = report::chartReport(c, "消费统计图", period.caption());
//     report::TMorvPreview::preview(doc);
#include "platform/db/dataset.h"
#include "platform/report/document.h"

#include <QImage>
#include <QSizeF>
#include <optional>
#include <vector>

class QWidget;
class QChart;
class QChartView;

namespace velmo::report {

enum class ChartKind { Bar, Pie };

struct ChartPoint {
    QString label;
    qint64 value = 0;     // cents when ChartData::money, else a count
};

struct ChartData {
    ChartKind kind = ChartKind::Bar;
    QString title;
    QString seriesName;   // legend of a bar chart; empty: none
    QString valueAxisTitle;  // e.g. "金额（元）"; empty: none
    bool money = false;   // values are cents, shown in yuan with two decimals
    bool valueMarks = true;  // the value over each bar / beside each slice
    // Each bar in a colour of its own (neighbours always differ; beyond a
    // dozen bars the colours repeat); otherwise every bar in one colour.
    bool colourEachBar = false;
    std::vector<ChartPoint> points;
    // Lines written under the chart, in the window and on the page: what the
    // chart leaves out and why (a pie cannot show a negative share).
    QStringList notes;

    // The value as shown ("1234.50" for money, "17" for a count).
    QString valueText(qint64 value) const;
};

// One point per row the Dataset shows: label from `labelField`, value from
// `valueField` (money when the field is a Money field, or when `money` says so).
ChartData chartFromRows(const db::Dataset& rows, const QString& labelField, const QString& valueField,
                        ChartKind kind, std::optional<bool> money = std::nullopt);

// A new chart of the data (the caller owns it, or a QChartView does).
QChart* makeChart(const ChartData& data);
// The chart drawn on white, `sizeMm` at `pxPerMm` pixels per millimetre.
QImage renderChart(const ChartData& data, const QSizeF& sizeMm, double pxPerMm = 12);
// Adds the chart as a picture at `rectMm` of `band` (printer resolution).
void addChart(Band& band, const ChartData& data, const QRectF& rectMm);
// A one-page report: the standard title (title, left, right) and the chart
// filling the page under it.
ReportDocument chartReport(const ChartData& data, const QString& title, const QString& left = {},
                           const QString& right = {}, const PageSetup& setup = PageSetup::a4(Orientation::Landscape));
// A view of the chart for a window (antialiased, owns its chart).
QChartView* makeChartView(const ChartData& data, QWidget* parent = nullptr);

} // namespace velmo::report
