#pragma once
// Exporting a list to a CSV file a spreadsheet program opens as it is:
// UTF-8 with a byte-order mark (so the Chinese reads right), every cell
// quoted where needed, a cell starting with = + - @ prefixed with ' (so no
// formula runs), the file written whole or not at all (QSaveFile).
#include <QString>
#include <QStringList>

class QAbstractItemModel;
class QTableView;
class QWidget;

namespace velmo::db { class Dataset; }

namespace velmo::ui {

// Columns no export ever writes, whatever the caller asks: the member card
// password and the operator password.
const QStringList& neverExportedColumns();

// The cell as written: quoted when it holds a comma, quote, CR or LF;
// prefixed with ' when it begins with = + - or @.
QString csvCell(const QString& text);

// Writes the header titles and the display texts of every row of `model`
// (money as shown, "0.00"), leaving out the columns whose header title is in
// `excluded` or in neverExportedColumns(). `visibleOf` (when given) leaves out
// the columns it hides. True once the file is committed; otherwise false with
// the reason in `error`, and an earlier file of that name is left as it was.
bool writeCsv(const QAbstractItemModel& model, const QString& path, const QStringList& excluded = {},
              QString* error = nullptr, const QTableView* visibleOf = nullptr);
// The rows a grid shows: its model's rows, its visible columns in the order shown.
bool writeCsv(const QTableView& grid, const QString& path, const QStringList& excluded = {},
              QString* error = nullptr);

// The button handler: asks for a file name (a save dialog named
// "CsvFileDialog", run through the modal seam; `suggestedName` + ".csv"),
// writes the grid's rows and says the outcome through Msg: "导出成功！" with
// the path after the commit, or the reason of the failure as an error. False
// when cancelled or failed.
bool exportGridToCsv(QTableView* grid, const QString& suggestedName, QWidget* parent = nullptr,
                     const QStringList& excluded = {});

} // namespace velmo::ui
