/*
 * Turns a model, a grid or ready-made rows into CSV text held in memory, then puts it on disk in
 * one go. The export functions ask for a path, call the matching write function and tell the
 * outcome through Msg; the write functions hand a failure back through an optional error pointer.
 * Titles, heading lines and body cells alike pass through csvCell(), and both kinds of writer end
 * in commitFile(), so quoting and failure handling each live in one place.
 */
#include "platform/ui/csv.h"

#include "platform/cause.h"
#include "platform/db/dataset.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QSaveFile>
#include <QTableView>

namespace velmo::ui {

// Compared with the header title exactly as the model gives it, so a password column shown under
// another title has to be listed here too.
const QStringList& neverExportedColumns() {
    static const QStringList c{QStringLiteral("会员密码"), QStringLiteral("操作密码")};
    return c;
}

namespace {

// "-3.00", "12", "0.5": a spreadsheet reads it as the number it is and sums it.
bool plainNumber(const QString& text) {
    int i = text.startsWith('-') ? 1 : 0;
    int digits = 0;
    for (; i < text.size() && text[i].unicode() >= '0' && text[i].unicode() <= '9'; ++i) ++digits;
    // A digit must come before the point: "-" and ".5" fail here. "-3.00" passes with one digit
    // before the point and two after it; "-1+2" fails at the '+', so csvCell() still treats it as
    // a formula.
    if (digits == 0) return false;
    if (i == text.size()) return true;
    if (text[i] != '.') return false;
    int fraction = 0;
    for (++i; i < text.size() && text[i].unicode() >= '0' && text[i].unicode() <= '9'; ++i) ++fraction;
    return fraction > 0 && i == text.size();
}

} // namespace

QString csvCell(const QString& text) {
    // A spreadsheet runs a cell starting with these as a formula (tab and CR
    // too, after it trims them): make it plain text. A negative amount is no
    // formula and must stay a number.
    bool formula = false;
    // The test for empty text also guards front(), which needs at least one character.
    if (!text.isEmpty() && !plainNumber(text)) {
        switch (text.front().unicode()) {
        case '=': case '+': case '-': case '@': case '\t': case '\r': formula = true; break;
        default: break;
        }
    }
    bool quote = false;
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == ',' || u == '"' || u == '\n' || u == '\r') {
            quote = true;
            break;
        }
    }
    // Most cells need neither: they go out as they are, uncopied.
    if (!formula && !quote) return text;
    QString t = text;
    if (formula) t.prepend('\'');
    // The apostrophe is already in place, so it lands inside the quotes, and inner quotes are
    // doubled before the outer pair is added, or that pair would be doubled too. The text =A,"b"
    // becomes '=A,"b", then '=A,""b"", then "'=A,""b""".
    if (quote) {
        t.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        t = '"' + t + '"';
    }
    return t;
}

namespace {

QString cellText(const QAbstractItemModel& model, int row, int column) {
    const QModelIndex i = model.index(row, column);
    const QString shown = model.data(i, Qt::DisplayRole).toString();
    if (!shown.isEmpty()) return shown;
    // A yes/no field drawn as a check box has no text of its own.
    const QVariant check = model.data(i, Qt::CheckStateRole);
    // A partly checked state counts as 否, since only Qt::Checked gives 是.
    if (check.isValid()) return check.toInt() == Qt::Checked ? QStringLiteral("是") : QStringLiteral("否");
    return shown;
}

} // namespace

namespace {

// The file whole or not at all: an earlier file of that name stays on failure.
bool commitFile(const QString& path, const QByteArray& bytes, QString* error) {
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so each early
    // return below leaves the target untouched.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error) *error = cause::ofText(f.errorString());
        return false;
    }
    // A short write counts as a failure just like an outright error, so a full disk cannot leave a
    // truncated list behind.
    if (f.write(bytes) != bytes.size()) {
        if (error) *error = cause::ofText(f.errorString());
        f.cancelWriting();
        return false;
    }
    if (!f.commit()) {
        if (error) *error = cause::ofText(f.errorString());
        return false;
    }
    return true;
}

// Used for rows that are already plain cells: heading lines and writeCsvLines(). An empty row
// still gives its CR LF, that is, a blank line in the file.
void appendLine(QByteArray& bytes, const QStringList& cells) {
    QString line;
    for (int k = 0; k < cells.size(); ++k) {
        if (k) line += ',';
        line += csvCell(cells[k]);
    }
    line += QStringLiteral("\r\n");
    bytes += line.toUtf8();
}

const QByteArray kBom("\xEF\xBB\xBF");

// Asks for the file to write (the save dialog tests drive by name); "" when cancelled.
QString chooseCsvFile(const QString& suggestedName, QWidget* parent) {
    QFileDialog dlg(parent, QStringLiteral("导出"), suggestedName + QStringLiteral(".csv"),
                    QStringLiteral("CSV 文件 (*.csv)"));
    dlg.setObjectName(QStringLiteral("CsvFileDialog"));
    // Qt's own dialog is a real widget tree, which code can find and drive by object name; a
    // system dialog is not.
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setDefaultSuffix(QStringLiteral("csv"));
    if (execModal(dlg) != QDialog::Accepted) return {};
    return dlg.selectedFiles().value(0);
}

// `why` has to stay a reference. The callers pass it in the same call that runs the writer, and
// argument order is not fixed: a copy could be taken before the writer has filled in the reason.
bool reportOutcome(bool written, const QString& path, const QString& why) {
    if (!written) {
        Msg::error(QStringLiteral("导出失败：") + why);
        return false;
    }
    Msg::exclamation(QStringLiteral("导出成功！\n") + QDir::toNativeSeparators(path));
    return true;
}

} // namespace

bool writeCsv(const QAbstractItemModel& model, const QString& path, const QStringList& excluded, QString* error,
              const QTableView* visibleOf, const CsvLines& heading) {
    // A Dataset goes through db::whole() before its columns or rows are read; rowCount() is first
    // asked further down.
    if (const auto* list = qobject_cast<const db::Dataset*>(&model)) db::whole(*list);
    std::vector<int> columns;
    // Collects the model's column numbers to write, in the order take() is called. The titles and
    // each row run over this same list, so they stay aligned.
    auto take = [&](int c) {
        const QString title = model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        if (excluded.contains(title) || neverExportedColumns().contains(title)) return;
        if (visibleOf && visibleOf->isColumnHidden(c)) return;
        columns.push_back(c);
    };
    if (visibleOf) {
        const QHeaderView* h = visibleOf->horizontalHeader();
        // Walks the header by position on screen and translates to model columns: if the user
        // dragged column 2 to the front of three, the list becomes 2, 0, 1. The view must
        // therefore be showing `model` itself.
        for (int v = 0; v < h->count(); ++v) take(h->logicalIndex(v));
    } else {
        for (int c = 0; c < model.columnCount(); ++c) take(c);
    }

    QByteArray bytes(kBom);
    if (!heading.empty()) {
        for (const QStringList& l : heading) appendLine(bytes, l);
        bytes += "\r\n";
    }
    // Line by line into UTF-8, so a long list never holds a second, wide copy of itself.
    QString line;
    // `cell` maps a model column to its text, so one routine serves the title line and the body
    // rows with the same separators and quoting.
    auto writeLine = [&](auto cell) {
        line.resize(0);   // keeps its room for the next line
        for (size_t k = 0; k < columns.size(); ++k) {
            if (k) line += ',';
            line += csvCell(cell(columns[k]));
        }
        line += QStringLiteral("\r\n");
        bytes += line.toUtf8();
    };
    writeLine([&](int c) { return model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(); });
    for (int r = 0; r < model.rowCount(); ++r) writeLine([&](int c) { return cellText(model, r, c); });
    return commitFile(path, bytes, error);
}

bool writeCsv(const QTableView& grid, const QString& path, const QStringList& excluded, QString* error,
              const CsvLines& heading) {
    // The model is dereferenced below, so a grid without one is reported as a failure rather than
    // written as an empty file.
    if (!grid.model()) {
        if (error) *error = QStringLiteral("没有可导出的列表");
        return false;
    }
    return writeCsv(*grid.model(), path, excluded, error, &grid, heading);
}

// The cells go out as given: there are no titles here, so no column is left out.
bool writeCsvLines(const CsvLines& lines, const QString& path, QString* error) {
    QByteArray bytes(kBom);
    for (const QStringList& l : lines) appendLine(bytes, l);
    return commitFile(path, bytes, error);
}

bool exportGridToCsv(QTableView* grid, const QString& suggestedName, QWidget* parent, const QStringList& excluded,
                     const CsvLines& heading) {
    const QString path = chooseCsvFile(suggestedName, parent ? parent : grid->window());
    // A cancelled dialog returns false without a message; a failed write also returns false, but
    // only after its message.
    if (path.isEmpty()) return false;
    QString why;
    return reportOutcome(writeCsv(*grid, path, excluded, &why, heading), path, why);
}

bool exportLinesToCsv(const CsvLines& lines, const QString& suggestedName, QWidget* parent) {
    const QString path = chooseCsvFile(suggestedName, parent);
    if (path.isEmpty()) return false;
    QString why;
    return reportOutcome(writeCsvLines(lines, path, &why), path, why);
}

bool exportListToCsv(const QAbstractItemModel& model, const QString& suggestedName, QWidget* parent,
                     const QStringList& excluded) {
    const QString path = chooseCsvFile(suggestedName, parent);
    if (path.isEmpty()) return false;
    QString why;
    // No view is passed on, so the columns follow the model's order and hidden ones are included.
    return reportOutcome(writeCsv(model, path, excluded, &why), path, why);
}

} // namespace velmo::ui
