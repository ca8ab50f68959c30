/*
 * Draws the cells of the program's tables and sets up their behaviour, columns and cursor.
 * makeGrid() attaches the model and then setupGrid(), which installs the delegate that paints
 * every cell, lines included. layoutColumns(), keepARowCurrent() and currentRecord() work on a
 * view whose model is a Dataset, and they keep the cursor on a shown column and tie it to a
 * record. Grid itself only saves work: it skips the full layout when new rows arrive below the
 * visible part.
 */
#include "platform/ui/grid.h"

#include "platform/db/dataset.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QTableView>

namespace velmo::ui {

namespace {
// The view's own grid is off, so each cell draws just its bottom and right edge; the neighbours
// above and to the left supply the other two.
void drawLines(QPainter* p, const QRect& r) {
    p->save();
    p->setPen(QPen(GridDelegate::lineColour(), 1));
    p->drawLine(r.bottomLeft(), r.bottomRight());
    p->drawLine(r.topRight(), r.bottomRight());
    p->restore();
}

bool isBoolField(const QModelIndex& index) {
    return index.data(Qt::CheckStateRole).isValid();
}

void drawCheckBox(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) {
    p->fillRect(option.rect, option.palette.base());
    QStyleOptionButton box;
    const int s = 13;
    // With 13 pixels, s / 2 is 6: a centre at x = 50 gives a box from 44 to 56, evenly around it.
    box.rect = QRect(option.rect.center().x() - s / 2, option.rect.center().y() - s / 2, s, s);
    box.state = QStyle::State_Enabled |
                (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
    const QWidget* w = option.widget;
    QStyle* style = w ? w->style() : QApplication::style();
    style->drawControl(QStyle::CE_CheckBox, &box, p, w);
}
} // namespace

void GridDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const bool selected = option.state & QStyle::State_Selected;
    if (variant_ == GridVariant::CheckBoxes && isBoolField(index)) {
        drawCheckBox(p, option, index);
        if (selected) {
            p->save();
            p->setPen(QPen(selectedFill(), 2));
            // The pen is 2 pixels wide and centred on the outline, so the frame is drawn one pixel
            // inwards to stay within its cell. The check box cell has no selection fill; this
            // frame is what marks it.
            p->drawRect(option.rect.adjusted(1, 1, -1, -1));
            p->restore();
        }
        drawLines(p, option.rect);
        return;
    }
    // SelfDrawn cells come here selected or not, the other variants only unselected. Their
    // selected cells get the green fill further down.
    if (variant_ == GridVariant::SelfDrawn || !selected) {
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        // Must follow initStyleOption(), which sets this flag for a field with a check state;
        // without the removal the style would draw a check box in variants that show none.
        o.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        if (variant_ == GridVariant::ColouredState) {
            // The state is read from the cell's own row, so the whole row takes one colour: red
            // for 已租, blue for anything else, including a model that is no Dataset or has no 状态
            // field.
            QString state;
            if (auto* ds = qobject_cast<const db::Dataset*>(index.model())) {
                const int c = ds->fieldIndex(QStringLiteral("状态"));
                if (c >= 0) state = ds->index(index.row(), c).data(db::Dataset::RawRole).toString();
            }
            const QColor c = state == QStringLiteral("已租") ? QColor(Qt::red) : QColor(Qt::blue);
            o.palette.setColor(QPalette::Text, c);
            o.palette.setColor(QPalette::HighlightedText, c);
        }
        const QWidget* w = option.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &o, p, w);
        drawLines(p, option.rect);
        return;
    }
    // Selected cell of a field grid: green fill, red text 2 px from the corner.
    p->save();
    p->fillRect(option.rect, selectedFill());
    QColor text = selectedText();
    p->setPen(text);
    p->setFont(option.font);
    const QRect tr = option.rect.adjusted(2, 2, -1, -1);
    p->drawText(tr, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, tr.width()));
    p->restore();
}

void setupGrid(QTableView* view, GridVariant variant, bool rowSelect) {
    // A view does not own its delegate, so the view is made its parent to have it deleted along
    // with the view.
    view->setItemDelegate(new GridDelegate(variant, view));
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(rowSelect ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setShowGrid(false);
    view->setWordWrap(false);
    view->setCornerButtonEnabled(false);
    // Tab leaves the grid for the next control (arrows move in it); stepping
    // through the cells would hold Tab in a grid with rows for good.
    view->setTabKeyNavigation(false);
    QHeaderView* vh = view->verticalHeader();
    vh->setSectionResizeMode(QHeaderView::Fixed);
    // The row height is taken from the font once, here: a font height of 16 gives rows of 22
    // pixels. A font set later does not change it.
    vh->setDefaultSectionSize(view->fontMetrics().height() + 6);
    vh->setMinimumWidth(12);
    vh->setDefaultAlignment(Qt::AlignCenter);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    view->horizontalHeader()->setHighlightSections(false);
}

namespace {
// A current cell in a hidden column (a key column such as 编号) leaves the
// arrow keys nowhere to move: the cursor goes to the row's first shown column.
void keepCursorInShownColumn(QTableView* view) {
    const QModelIndex cur = view->currentIndex();
    if (!cur.isValid() || !view->isColumnHidden(cur.column())) return;
    for (int c = 0; c < view->model()->columnCount(); ++c)
        if (!view->isColumnHidden(c)) {
            view->selectionModel()->setCurrentIndex(cur.sibling(cur.row(), c), QItemSelectionModel::NoUpdate);
            return;
        }
}
} // namespace

void layoutColumns(QTableView* view, const ColumnWidths& widths, const QStringList& hidden) {
    auto* ds = qobject_cast<db::Dataset*>(view->model());
    if (!ds) return;
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Everything is shown first, so columns hidden by an earlier layout come back unless `hidden`
    // names them again. Names the Dataset does not have are skipped.
    for (int c = 0; c < ds->columnCount(); ++c) view->setColumnHidden(c, false);
    for (const auto& [name, w] : widths) {
        const int c = ds->fieldIndex(name);
        if (c >= 0) view->setColumnWidth(c, w);
    }
    for (const QString& name : hidden) {
        const int c = ds->fieldIndex(name);
        if (c >= 0) view->setColumnHidden(c, true);
    }
    // Comes last because it depends on which columns ended up hidden.
    keepCursorInShownColumn(view);
}

// Acts on the next reset or insertion, not at the call. Call it after setModel(): slots run in
// connection order, and the view's own reset, which drops the current cell, has to run before a
// row is selected.
void keepARowCurrent(QTableView* view, db::Dataset& list) {
    const auto showFirst = [view, &list] {
        if (view->model() != &list || view->currentIndex().isValid() || !list.found()) return;
        view->selectRow(0);
        keepCursorInShownColumn(view);
    };
    // `view` as context ends the connection when the view dies, and `list` is the sender, so
    // neither captured reference is used after its object is gone.
    QObject::connect(&list, &QAbstractItemModel::modelReset, view, showFirst);
    QObject::connect(&list, &QAbstractItemModel::rowsInserted, view, showFirst);
}

int currentRecord(const QTableView* view, const db::Dataset& list) {
    if (view->model() != &list || !list.isOpen() || !list.found()) return -1;
    const QModelIndex cur = view->currentIndex();
    // The view's cursor wins while it points at a record; with the cursor on row 7 of 5 records,
    // or no cursor, the list's own current row is used.
    return cur.isValid() && cur.row() < list.recordCount() ? cur.row() : list.currentRow();
}

void Grid::doItemsLayout() {
    if (onlyBelow_) {
        // The flag serves one layout only. Rows below the view change nothing on screen but the
        // scroll range, which updateGeometries() brings up to date.
        onlyBelow_ = false;
        updateGeometries();
        return;
    }
    QTableView::doItemsLayout();
}

void Grid::rowsInserted(const QModelIndex& parent, int start, int end) {
    QTableView::rowsInserted(parent, start, end);
    const int lastInView = rowAt(viewport()->height() - 1);
    // With row 19 at the bottom edge, rows inserted from 50 set the flag and rows inserted from 10
    // do not. rowAt() gives -1 when the rows end above the edge; new rows could then be visible,
    // so the full layout runs.
    onlyBelow_ = lastInView >= 0 && start > lastInView;
}

void Grid::reset() {
    // After a reset the content is new, so a flag left from an earlier insertion must not suppress
    // its layout.
    onlyBelow_ = false;
    QTableView::reset();
}

QTableView* makeGrid(const char* name, QAbstractItemModel* model, QWidget* parent) {
    auto* view = new Grid(parent);
    view->setObjectName(name);
    // The view does not take ownership of the model; its lifetime stays with whoever created it.
    view->setModel(model);
    setupGrid(view);
    return view;
}

} // namespace velmo::ui
