#pragma once
// Exporting a list to a CSV file a spreadsheet program opens as it is:
// UTF-8 with a byte-order mark (so the Chinese reads right), every cell
// quoted where needed, a text cell starting with = + - @ (tab, CR) prefixed
// with ' (so no formula runs) while a plain number such as -3.00 stays a
// number, the file written whole or not at all (QSaveFile).
#include <QString>
#include <QStringList>
#include <vector>

class QAbstractItemModel;
class QTableView;
class QWidget;

namespace velmo::db { class Dataset; }

namespace velmo::ui {

// Columns no export ever writes, whatever the caller asks: the member card
// password and the operator password.
const QStringList& neverExportedColumns();

// The cell as written: quoted when it holds a comma, quote, CR or LF;
// prefixed with ' when it begins with = + - @ tab or CR and is not a plain
// number ("-3.00", "12", "0.5" go out as they are).
QString csvCell(const QString& text);

// Lines written above a list (each a row of cells), so a file read on its
// own says what it holds: whose statement, which period, its totals.
using CsvLines = std::vector<QStringList>;

// Writes `heading` (then an empty line), the header titles and the display texts of every row of `model`
// (money as shown, "0.00"), leaving out the columns whose header title is in
// `excluded` or in neverExportedColumns(). `visibleOf` (when given) leaves out
// the columns it hides. True once the file is committed; otherwise false with
// the reason in `error`, and an earlier file of that name is left as it was.
bool writeCsv(const QAbstractItemModel& model, const QString& path, const QStringList& excluded = {},
              QString* error = nullptr, const QTableView* visibleOf = nullptr, const CsvLines& heading = {});
// The rows a grid shows: its model's rows, its visible columns in the order shown.
bool writeCsv(const QTableView& grid, const QString& path, const QStringList& excluded = {},
              QString* error = nullptr, const CsvLines& heading = {});
// Rows of cells only (a sheet of figures rather than a grid).
bool writeCsvLines(const CsvLines& lines, const QString& path, QString* error = nullptr);

// The button handler: asks for a file name (a save dialog named
// "CsvFileDialog", run through the modal seam; `suggestedName` + ".csv"),
// writes the grid's rows and says the outcome through Msg: "导出成功！" with
// the path after the commit, or the reason of the failure as an error. False
// when cancelled or failed.
bool exportGridToCsv(QTableView* grid, const QString& suggestedName, QWidget* parent = nullptr,
                     const QStringList& excluded = {}, const CsvLines& heading = {});
// The same for rows of cells.
bool exportLinesToCsv(const CsvLines& lines, const QString& suggestedName, QWidget* parent);
// The same for every column of a list, shown in the grid or not.
bool exportListToCsv(const QAbstractItemModel& model, const QString& suggestedName, QWidget* parent,
                     const QStringList& excluded = {});

} // namespace velmo::ui
