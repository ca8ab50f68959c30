#pragma once
#include <QStyledItemDelegate>
#include <QTableView>
#include <QStringList>
#include <utility>
#include <vector>

class QAbstractItemModel;
class QTableView;
class QWidget;

namespace velmo::db { class Dataset; }

namespace velmo::ui {

// The one grid drawing of the program and its variants.
enum class GridVariant {
    Standard,       // orange cell lines; a selected cell green with red text
    SelfDrawn,      // the ordinary drawing (system selection), then the lines
    CheckBoxes,     // Standard, and yes/no fields as check boxes
    ColouredState,  // Standard, text red when the row's [状态] is "已租", blue otherwise
};

class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridDelegate(GridVariant v, QObject* parent = nullptr) : QStyledItemDelegate(parent), variant_(v) {}
    GridVariant variant() const { return variant_; }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static QColor lineColour() { return QColor(255, 150, 50); }
    static QColor selectedFill() { return QColor(50, 255, 50); }
    static QColor selectedText() { return QColor(255, 50, 50); }

private:
    GridVariant variant_;
};

// The program's grid view. A list read in slices arrives below the rows in
// view; such an arrival changes only the scroll range, and the cells in view
// are not laid out and painted anew for it.
class Grid : public QTableView {
public:
    using QTableView::QTableView;
    void doItemsLayout() override;

protected:
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void reset() override;

private:
    bool onlyBelow_ = false;
};

// Prepares a grid over a Dataset: the drawing variant, fixed row heights (so
// 100 000 rows open at once), read-only, whole-row selection when asked.
void setupGrid(QTableView* view, GridVariant variant = GridVariant::Standard, bool rowSelect = true);

// A standard Grid named `name` showing `model` (setupGrid's defaults).
QTableView* makeGrid(const char* name, QAbstractItemModel* model, QWidget* parent = nullptr);

// Column layout by field name (the model must be a db::Dataset): widths in
// pixels, hidden fields, every title centred. Fields not named keep their width.
using ColumnWidths = std::vector<std::pair<QString, int>>;
void layoutColumns(QTableView* view, const ColumnWidths& widths, const QStringList& hidden = {});

// The record the grid's cursor is on: -1 when the grid is not showing `list`,
// or the list is closed or empty; the first record when no cell is current.
int currentRecord(const QTableView* view, const db::Dataset& list);

// The row a list's buttons act on is the one shown as current: after each read
// or filter of `list` (and as its first rows arrive) its first row is made
// current while no row is.
void keepARowCurrent(QTableView* view, db::Dataset& list);

} // namespace velmo::ui
