/*
 * Turns Dataset rows into a table document with a summary band, and adds up columns from the
 * stored values rather than from the printed texts. buildListReport decides which columns are
 * money, sets the columns, reads every cell through one CellReader per column, then places the
 * record count and the sums. The columns must be set before the summary is built, because the sums
 * are positioned from the final column widths. columnTotal works alone too, and uses the same
 * money test as the cells.
 */
#include "platform/report/listreport.h"

#include "platform/clock.h"
#include "platform/money.h"

#include <cmath>

namespace velmo::report {

// Only a null `at` asks the clock; an empty but non-null string leaves the caption with nothing
// after it.
QString printTimeCaption(const QString& at) {
    return QStringLiteral("打印时间：") + (at.isNull() ? Clock::nowText() : at);
}

namespace {

// An explicit setting on the column wins, even when it is false; a field the Dataset does not have
// counts as not money.
bool isMoney(const db::Dataset& rows, const ListColumn& c) {
    if (c.money) return *c.money;
    const int i = rows.fieldIndex(c.field);
    return i >= 0 && rows.fieldKind(i) == db::FieldKind::Money;
}

// One column as the rows are read: its field and kind resolved once.
struct CellReader {
    // Keeps a reference to the column, so the ListReport must outlive the reader. `kind` is worked
    // out from `field`, which therefore has to stay declared before it.
    CellReader(const db::Dataset& rows, const ListColumn& c, bool money)
        : c(c), field(rows.fieldIndex(c.field)), money(money),
          kind(field >= 0 ? rows.fieldKind(field) : db::FieldKind::Plain) {}

    // The first rule that fits wins: `format`, missing field, `formatValue`, forced money, then
    // the Dataset's own display text. `format` comes before the field check, so a computed column
    // needs no field in the Dataset.
    QString text(const db::Dataset& rows, int r) const {
        if (c.format) return c.format(rows, r);
        if (field < 0) return {};
        const QModelIndex at = rows.index(r, field);
        if (c.formatValue) return c.formatValue(rows.data(at, db::Dataset::RawRole));
        if (money && kind != db::FieldKind::Money) {
            // Forced money on a field the Dataset does not know as money: cents.
            const QVariant raw = rows.data(at, db::Dataset::RawRole);
            // A null amount prints as an empty cell, not as zero; a stored 1250 prints as 12.50.
            return raw.isNull() ? QString() : Money::fromCents(raw.toLongLong()).toString();
        }
        const QString shown = rows.data(at, Qt::DisplayRole).toString();
        if (shown.isEmpty() && kind == db::FieldKind::Bool)
            return rows.data(at, db::Dataset::RawRole).toLongLong() != 0 ? QStringLiteral("是") : QStringLiteral("否");
        return shown;
    }

    const ListColumn& c;
    int field;
    bool money;
    db::FieldKind kind;
};

// Prints millionths without trailing zeros: -1250000 gives the whole part 1 and the rest 250000,
// which is trimmed to 25, so the text is "-1.25".
QString microsText(int64_t micros) {
    const bool neg = micros < 0;
    // The lowest int64 has no positive counterpart, so one is added before negating and put back
    // in unsigned arithmetic.
    const uint64_t a = neg ? uint64_t(-(micros + 1)) + 1 : uint64_t(micros);
    QString s = QString::number(a / 1000000u);
    if (const uint64_t f = a % 1000000u) {
        // The padding to six digits keeps the place value: 1050000 leaves 50000, which must become
        // "050000" and then ".05", not ".5".
        QString frac = QStringLiteral("%1").arg(f, 6, 10, QChar('0'));
        while (frac.endsWith('0')) frac.chop(1);
        s += '.' + frac;
    }
    return neg ? '-' + s : s;
}

} // namespace

QString columnTotal(const db::Dataset& list, const ListColumn& column) {
    const db::Dataset& rows = db::whole(list);
    const bool money = isMoney(rows, column);
    if (money) {
        Money sum;
        for (int r = 0; r < rows.recordCount(); ++r) {
            const QVariant v = rows.value(r, column.field);
            // A computed amount (price × rate) arrives as a double: round it
            // once, as the grid shows it.
            sum += v.typeId() == QMetaType::Double ? Money::fromCents(1).times(v.toDouble())
                                                   : Money::fromCents(v.toLongLong());
        }
        return sum.toString();
    }
    // Counts add up as whole numbers, quantities as exact six-decimal values.
    int64_t micros = 0;
    for (int r = 0; r < rows.recordCount(); ++r) {
        const QVariant v = rows.value(r, column.field);
        // Each value becomes millionths before it is added, so binary fractions do not pile up: a
        // whole 3 and a double 0.25 make 3250000, printed as "3.25".
        micros += v.typeId() == QMetaType::Double ? toMicros(v.toDouble()) : v.toLongLong() * 1000000;
    }
    return microsText(micros);
}

ReportDocument buildListReport(const db::Dataset& list, const ListReport& report) {
    const db::Dataset& rows = db::whole(list);
    ReportDocument doc(report.setup);
    doc.setName(report.name.isEmpty() ? report.title : report.name);
    doc.setStandardTitle(report.title, report.left, report.right);

    std::vector<Column> columns;
    std::vector<bool> money;
    for (const ListColumn& c : report.columns) {
        const bool m = isMoney(rows, c);
        money.push_back(m);
        const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
        const Qt::Alignment align =
            c.align.value_or((m || c.total == ListColumn::Sum) ? right : Qt::AlignLeft | Qt::AlignVCenter);
        columns.push_back(Column{c.caption.isEmpty() ? c.field : c.caption, c.width, align, Qt::AlignCenter, c.wrap});
    }
    // The table starts at style.x, so that much is taken off the width; otherwise the last column
    // would run past the right margin.
    if (report.spread) columns = spreadColumns(std::move(columns), doc.contentWidth() - report.style.x);
    doc.setColumns(columns, report.style);

    std::vector<CellReader> readers;
    // Readers refer to report.columns, not to the local `columns`, which were moved and rescaled
    // above; `money` runs parallel to both.
    for (size_t k = 0; k < report.columns.size(); ++k) readers.emplace_back(rows, report.columns[k], money[k]);
    doc.reserveDetails(rows.recordCount());
    for (int r = 0; r < rows.recordCount(); ++r) {
        QStringList cells;
        cells.reserve(int(readers.size()));
        for (const CellReader& reader : readers) cells << reader.text(rows, r);
        doc.addRow(cells);
    }

    // Summary: the count on the left; the sums under their columns, on the
    // same line when the count leaves them room, else on a line of their own.
    const double lineH = 6;
    Band& summary = doc.summaryBand();
    const QString count = report.countLabel + QString::number(rows.recordCount());
    int firstSum = -1;
    for (size_t k = 0; k < report.columns.size(); ++k)
        if (report.columns[k].total == ListColumn::Sum) {
            firstSum = int(k);
            break;
        }
    const double countWidth = 40;
    double sumsY = 2;
    if (firstSum >= 0) {
        const double labelWidth = report.totalsLabel.isEmpty() ? 0 : 20;
        // With x at 0 and a totals label, a first sum at 50 mm leaves 30 mm for the count, less
        // than 40, so the sums drop to y = 8 and the band is 16 mm high. At 60 mm they stay at y =
        // 2 and the band is 10 mm.
        if (doc.columnRect(firstSum, 0, 0).x() - labelWidth < report.style.x + countWidth) sumsY = 2 + lineH;
    }
    summary.setHeight(sumsY + lineH + 2);
    summary.text(count, {report.style.x, 2, countWidth, lineH}, report.style.font);
    if (firstSum >= 0) {
        if (!report.totalsLabel.isEmpty()) {
            const QRectF first = doc.columnRect(firstSum, sumsY, lineH);
            summary.text(report.totalsLabel, {first.x() - 20, sumsY, 20, lineH}, report.style.font,
                         Qt::AlignRight | Qt::AlignVCenter);
        }
        for (size_t k = 0; k < report.columns.size(); ++k) {
            if (report.columns[k].total != ListColumn::Sum) continue;
            QRectF at = doc.columnRect(int(k), sumsY, lineH);
            // Inset like the table cells, so the digits of a sum end where those of a
            // right-aligned column do.
            at.adjust(report.style.padding, 0, -report.style.padding, 0);
            summary.text(columnTotal(rows, report.columns[k]), at, report.style.font, Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    if (report.pageNumbers)
        doc.pageFooterBand().setHeight(6).pageText(QStringLiteral("第 %1 页 共 %2 页"), {0, 0, doc.contentWidth(), 6},
                                                   Font::pt(9));
    return doc;
}

} // namespace velmo::report
