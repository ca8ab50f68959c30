/*
 * Turns a table model into CSV bytes in memory and then saves them in one go. The columns are
 * chosen first, as a list of model indices; the title line and the data lines then run through the
 * same writer, which escapes cell by cell. The grid overload hands its own model and itself to the
 * model overload, so hidden and moved columns are respected. The button handler sits on top: it
 * asks for the path, calls the grid overload and reports the outcome.
 */
#include "platform/ui/csv.h"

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

const QStringList& neverExportedColumns() {
    static const QStringList c{QStringLiteral("会员密码"), QStringLiteral("操作密码")};
    return c;
}

QString csvCell(const QString& text) {
    // A spreadsheet runs a cell starting with these as a formula (tab and CR
    // too, after it trims them): make it plain text.
    bool formula = false;
    if (!text.isEmpty()) {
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
    // The apostrophe goes in before the quoting so that it ends up inside the quotes: =A1,B1
    // becomes '=A1,B1 and then "'=A1,B1". A leading CR gets both treatments.
    if (formula) t.prepend('\'');
    if (quote) {
        // Inner quotes are doubled before the outer pair is added; the other way round the
        // enclosing quotes would be doubled too. The text 5" pipe goes out as "5"" pipe".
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
    // A partly checked state counts as 否, since it is compared with Qt::Checked alone. When the
    // model gives no check state either, the cell stays empty.
    if (check.isValid()) return check.toInt() == Qt::Checked ? QStringLiteral("是") : QStringLiteral("否");
    return shown;
}

} // namespace

bool writeCsv(const QAbstractItemModel& model, const QString& path, const QStringList& excluded, QString* error,
              const QTableView* visibleOf) {
    // This has to come before rowCount() is read below, because a list read in slices may not have
    // all its rows in the model yet.
    if (const auto* list = qobject_cast<const db::Dataset*>(&model)) db::whole(*list);
    std::vector<int> columns;
    auto take = [&](int c) {
        const QString title = model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        // Columns are matched by the header title as the model gives it, exactly and with case,
        // not by field index. The fixed list is tested beside the caller's, so an empty `excluded`
        // does not let those columns through.
        if (excluded.contains(title) || neverExportedColumns().contains(title)) return;
        if (visibleOf && visibleOf->isColumnHidden(c)) return;
        columns.push_back(c);
    };
    if (visibleOf) {
        const QHeaderView* h = visibleOf->horizontalHeader();
        // `v` is the position on screen and logicalIndex() gives the model column there. If the
        // user dragged column 4 to the front, v = 0 yields 4 and it is written first.
        for (int v = 0; v < h->count(); ++v) take(h->logicalIndex(v));
    } else {
        for (int c = 0; c < model.columnCount(); ++c) take(c);
    }

    // Line by line into UTF-8, so a long list never holds a second, wide copy of itself.
    QByteArray bytes("\xEF\xBB\xBF");
    QString line;
    // `cell` maps a model column to its text. Titles and rows differ in that function alone, so
    // both keep the same column order and escaping.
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

    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error) *error = f.errorString();
        return false;
    }
    // A short write counts as a failure too, not just the -1 of an error.
    if (f.write(bytes) != bytes.size()) {
        if (error) *error = f.errorString();
        f.cancelWriting();
        return false;
    }
    // The bytes go to a temporary file until here; commit() puts it in place of the target, so
    // success must not be reported earlier.
    if (!f.commit()) {
        if (error) *error = f.errorString();
        return false;
    }
    return true;
}

bool writeCsv(const QTableView& grid, const QString& path, const QStringList& excluded, QString* error) {
    if (!grid.model()) {
        if (error) *error = QStringLiteral("没有可导出的列表");
        return false;
    }
    return writeCsv(*grid.model(), path, excluded, error, &grid);
}

bool exportGridToCsv(QTableView* grid, const QString& suggestedName, QWidget* parent, const QStringList& excluded) {
    QFileDialog dlg(parent ? parent : grid->window(), QStringLiteral("导出"), suggestedName + QStringLiteral(".csv"),
                    QStringLiteral("CSV 文件 (*.csv)"));
    dlg.setObjectName(QStringLiteral("CsvFileDialog"));
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setDefaultSuffix(QStringLiteral("csv"));
    // Cancelling returns false without a message; a failed write below shows one. A caller cannot
    // tell the two apart by the result.
    if (execModal(dlg) != QDialog::Accepted) return false;
    const QString path = dlg.selectedFiles().value(0);
    if (path.isEmpty()) return false;
    QString why;
    if (!writeCsv(*grid, path, excluded, &why)) {
        Msg::error(QStringLiteral("导出失败：") + why);
        return false;
    }
    Msg::exclamation(QStringLiteral("导出成功！\n") + QDir::toNativeSeparators(path));
    return true;
}

} // namespace velmo::ui
