#include "platform/ui/listeditor.h"

#include "platform/ui/confirm.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"

#include <QDialog>
#include <QHeaderView>
#include <QTableView>

namespace velmo::ui {

ListEditor::ListEditor(QTableView* grid, db::Dataset& list, Setup setup, QObject* parent)
    : QObject(parent), grid_(grid), list_(list), setup_(std::move(setup)) {
    // A view has a selection model once its model is set, so the grid must have its model before
    // this constructor runs; otherwise cursor moves do not reach the dataset.
    if (grid_->selectionModel())
        connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex& i) { list_.setCurrentRow(i.row()); });
    // A reopened or newly filtered list shows a current row (the first), so
    // "edit" acts on the row the operator sees marked.
    connect(&list_, &QAbstractItemModel::modelReset, this, [this] {
        if (!grid_->currentIndex().isValid() && list_.found()) setCursor(0);
    });
}

void ListEditor::open() { reload(0); }

int ListEditor::currentRow() const { return currentRecord(grid_, list_); }

qint64 ListEditor::currentKey() const {
    const int r = currentRow();
    return r < 0 ? -1 : list_.integer(r, setup_.keyField);
}

void ListEditor::setCursor(int row) {
    if (row < 0 || row >= list_.recordCount()) return;
    int column = setup_.cursorField.isEmpty() ? -1 : list_.fieldIndex(setup_.cursorField);
    if (column < 0) {
        // The first column the grid shows.
        const QHeaderView* h = grid_->horizontalHeader();
        // Goes through the columns in the order shown, not the model's order, so a column dragged
        // to the front counts as first.
        for (int v = 0; v < h->count() && column < 0; ++v)
            if (!grid_->isColumnHidden(h->logicalIndex(v))) column = h->logicalIndex(v);
        if (column < 0) column = 0;
    }
    grid_->setCurrentIndex(list_.index(row, column));
}

bool ListEditor::select(qint64 key) {
    for (int r = 0; r < list_.recordCount(); ++r)
        if (list_.integer(r, setup_.keyField) == key) {
            setCursor(r);
            return true;
        }
    return false;
}

void ListEditor::reload(int row) {
    list_.reopen();
    // Must come before setCursor(), which looks at which columns are hidden.
    if (setup_.layout) setup_.layout();
    // Clamped because the list may be shorter now: after deleting row 4, the last of five, four
    // records remain and the cursor goes to row 3.
    if (row >= 0 && list_.found()) setCursor(qMin(row, list_.recordCount() - 1));
}

void ListEditor::reloadAt(qint64 key) {
    // If the reopened list does not show the key, the cursor stays where this reload left it.
    reload();
    select(key);
}

void ListEditor::add() {
    if (setup_.prepareAdd) setup_.prepareAdd();
    if (setup_.editor) execModal(*setup_.editor);
}

void ListEditor::edit() {
    const int r = currentRow();
    if (r < 0) return;
    const qint64 key = list_.integer(r, setup_.keyField);
    if (setup_.prepareEdit && !setup_.prepareEdit(key)) {
        // Deleted meanwhile: show the list as it is now.
        Msg::warning(setup_.goneText);
        reload();
        return;
    }
    if (setup_.editor) execModal(*setup_.editor);
}

void ListEditor::remove() {
    const int r = currentRow();
    if (r < 0) return;
    if (setup_.deleteRefusal) {
        const QString refusal = setup_.deleteRefusal(r);
        if (!refusal.isEmpty()) {
            Msg::warning(refusal);
            return;
        }
    }
    if (!confirmDelete()) return;
    // A DbError goes on to the application's guard, which shows the engine's
    // text; the list is then left as it was.
    const QString refusal = setup_.remove ? setup_.remove(list_.integer(r, setup_.keyField)) : QString();
    // A refusal does not return early: the list is reopened in both cases.
    if (!refusal.isEmpty()) Msg::warning(refusal);
    reload(r);
}

} // namespace velmo::ui
