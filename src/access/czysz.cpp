/*
 * Window for adding and deleting operators and ticking the functions each may use. The left grid
 * lists the operators, the right one the rights of the operator named in rightsOperator_. A tick
 * changes only the cached row and is noted in changed_; writeHeldRights stores the noted rows when
 * another operator is picked, one is added, a different one is deleted, or the window closes.
 * Since changed_ holds row numbers of the open rights list, they must be written or dropped before
 * openRights loads another.
 */
#include "access/czysz.h"

#include "platform/cause.h"
#include "platform/db/error.h"
#include "platform/ui/dialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/msg.h"
#include "access/operators.h"
#include "data/schema.h"
#include "platform/ui/confirm.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QVBoxLayout>
#include <algorithm>

namespace velmo::access {

namespace {
const QString kOperatorField = QStringLiteral("操作人员");
const QString kRightField = QStringLiteral("操作权限");
const QString kFunctionField = QStringLiteral("系统功能名称");
} // namespace

TczszForm::TczszForm(Session& s, QWidget* parent) : QDialog(parent), session_(s) {
    setObjectName("TczszForm");
    setWindowTitle(QStringLiteral("操作人员权限设置"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(604, 356);

    data::TqelvoDMForm& dm = session_.dm();

    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameShape(QFrame::StyledPanel);
    DBGrid1 = new QTableView(Panel1);
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->setModel(&dm.ADODS_gzry);
    ui::setupGrid(DBGrid1, ui::GridVariant::SelfDrawn);
    BitBtn1 = ui::dialogButton("BitBtn1", QStringLiteral("增加"), Panel1);
    BitBtn2 = ui::dialogButton("BitBtn2", QStringLiteral("删除"), Panel1);
    for (QPushButton* b : {BitBtn1, BitBtn2}) {
        b->setFixedSize(48, 110);
        b->setAutoDefault(false);
    }
    auto* buttons = new QVBoxLayout();
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addSpacing(16);
    buttons->addWidget(BitBtn2);
    buttons->addStretch();
    auto* left = new QHBoxLayout(Panel1);
    left->setContentsMargins(4, 4, 4, 4);
    left->addWidget(DBGrid1);
    left->addLayout(buttons);
    DBGrid1->setFixedWidth(110);

    Panel2 = new QFrame(this);
    Panel2->setObjectName("Panel2");
    Panel2->setFrameShape(QFrame::StyledPanel);
    DBGrid2 = new QTableView(Panel2);
    DBGrid2->setObjectName("DBGrid2");
    // The rights list only serves this window: grouped by category for the administrator.
    if (!dm.ADOQ_czqx.sql().contains(QStringLiteral("order by"), Qt::CaseInsensitive))
        dm.ADOQ_czqx.setSql(dm.ADOQ_czqx.sql() + QStringLiteral(" order by [系统功能类别],[系统功能名称]"));
    DBGrid2->setModel(&dm.ADOQ_czqx);
    ui::setupGrid(DBGrid2, ui::GridVariant::CheckBoxes, false);
    auto* right = new QVBoxLayout(Panel2);
    right->setContentsMargins(4, 4, 4, 4);
    right->addWidget(DBGrid2);

    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(4, 4, 4, 4);
    h->setSpacing(4);
    h->addWidget(Panel1);
    h->addWidget(Panel2, 1);

    gzrysingle = new TgzrysingleForm(session_, this);

    ui::connectGuarded(DBGrid1, &QTableView::clicked, this, [this](const QModelIndex& i) { DBGrid1CellClick(i.row()); });
    // Moving along the operator list with the keys shows that operator's
    // rights too, so the rights on screen always belong to the selected row.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                // syncing_ is set while code moves the selection itself. Without it, selecting row
                // 0 after the operators are read again would come back here and write or load
                // rights in the middle of that work.
                if (syncing_ || !current.isValid()) return;
                const db::Dataset& ops = session_.dm().ADODS_gzry;
                // A mouse press changes the current row before clicked arrives, and both lead to
                // DBGrid1CellClick; the name check skips a row whose rights are already shown.
                if (ops.isOpen() && ops.text(current.row(), kOperatorField) != rightsOperator_)
                    DBGrid1CellClick(current.row());
            });
    ui::connectGuarded(DBGrid2, &QTableView::clicked, this, &TczszForm::DBGrid2CellClick);
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TczszForm::BitBtn1Click);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &TczszForm::BitBtn2Click);
}

void TczszForm::FormShow() {
    data::TqelvoDMForm& dm = session_.dm();
    changed_.clear();
    reopenOperators(0);
    // With no operators the rights list is still opened, under the name kNobody.
    openRights(dm.ADODS_gzry.found() ? dm.ADODS_gzry.text(0, kOperatorField) : data::kNobody);
}

void TczszForm::run() {
    FormShow();
    ui::execModal(*this);
    FormClose();
}

// Accepting, rejecting and closing by the window frame all pass through here, so held ticks are
// written before the dialog ends. run() then calls FormClose once more, which finds the rights
// list closed and writes nothing.
void TczszForm::done(int r) {
    FormClose();
    QDialog::done(r);
}

void TczszForm::FormClose() {
    data::TqelvoDMForm& dm = session_.dm();
    if (dm.ADOQ_czqx.isOpen()) writeHeldRights();
    changed_.clear();
    dm.ADODS_gzry.close();
    dm.ADOQ_czqx.close();
}

// Reads the operators again and selects preferredRow as far as it exists: with 5 operators and row
// 4 deleted, 4 remain and min(4, 3) picks row 3. The rights grid is left alone, so callers follow
// up with openRights or go back to the operator whose ticks they still hold.
void TczszForm::reopenOperators(int preferredRow) {
    db::Dataset& ops = session_.dm().ADODS_gzry;
    ops.close();
    ops.open();
    // Past the end (the last row was deleted): the row before it.
    ops.setCurrentRow(std::min(preferredRow, ops.recordCount() - 1));
    ui::layoutColumns(DBGrid1, {{kOperatorField, 80}});
    selectOperatorRow(ops.currentRow());
}

// Moves only the grid's highlight, with the row-change handler silenced; the dataset's current row
// is set by the callers. A negative row clears the selection.
void TczszForm::selectOperatorRow(int row) {
    syncing_ = true;
    if (row >= 0) {
        DBGrid1->selectRow(row);
        DBGrid1->setCurrentIndex(DBGrid1->model()->index(row, 0));
    } else {
        DBGrid1->clearSelection();
    }
    syncing_ = false;
}

// Loads the rights of `name` and forgets the noted ticks, so ticks worth keeping must be written
// first. changed_ and rightsOperator_ are reset together because a row number from one operator's
// list means nothing in the next.
void TczszForm::openRights(const QString& name) {
    db::Dataset& rights = session_.dm().ADOQ_czqx;
    rights.close();
    rights.setParam("czry", name);
    changed_.clear();
    rightsOperator_ = name;
    rights.open();
    ui::layoutColumns(DBGrid2, {{"系统功能类别", 125}, {kFunctionField, 150}, {kRightField, 80}}, {kOperatorField});
}

// Returns true when nothing is left to write, which includes a closed list and no ticks. On a
// database error the message is shown, changed_ stays as it was, and false tells the caller not to
// load other rights over it.
bool TczszForm::writeHeldRights() {
    db::Dataset& rights = session_.dm().ADOQ_czqx;
    if (!rights.isOpen() || changed_.isEmpty()) return true;
    // Edits carry the function's name and its value as now cached. A row ticked and then unticked
    // is still sent, with the value it began with.
    RightsEdits edits;
    for (int row : changed_)
        edits.emplace_back(rights.text(row, kFunctionField), rights.boolean(row, kRightField));
    // Not left to the application's guard: the caller keeps the operator whose
    // ticks are still held when they were not written.
    try {
        writeRights(session_.dm().mainADOC(), rightsOperator_, edits);
    } catch (const db::DbError& e) {
        ui::showDbError(e);
        return false;
    }
    changed_.clear();
    return true;
}

void TczszForm::DBGrid1CellClick(int row) {
    db::Dataset& ops = session_.dm().ADODS_gzry;
    if (!ops.isOpen() || !ops.found() || row < 0 || row >= ops.recordCount()) return;
    // The highlight may already be on the newly chosen row, so after a failed write the old row is
    // looked up by name and selected again.
    if (!writeHeldRights()) {
        // Not written: stay with the operator whose ticks are still held.
        for (int r = 0; r < ops.recordCount(); ++r)
            if (ops.text(r, kOperatorField) == rightsOperator_) selectOperatorRow(r);
        return;
    }
    ops.setCurrentRow(row);
    selectOperatorRow(row);
    openRights(ops.text(row, kOperatorField));
}

void TczszForm::DBGrid2CellClick(const QModelIndex& index) {
    db::Dataset& rights = session_.dm().ADOQ_czqx;
    if (!rights.isOpen() || !rights.found() || !index.isValid()) return;
    if (rights.fieldKind(index.column()) != db::FieldKind::Bool) return;
    const QString field = rights.fieldNames().value(index.column());
    // Flips the value in the dataset's cache only; noting the row is what makes writeHeldRights
    // send it later.
    rights.setCachedValue(index.row(), field, !rights.boolean(index.row(), field));
    changed_.insert(index.row());
}

void TczszForm::BitBtn1Click() {
    if (gzrysingle->run() != QDialog::Accepted) return;
    // The list is read again and shows its first operator; ticks held for the
    // operator shown so far are written first rather than dropped.
    const bool written = writeHeldRights();
    // The new entry may have shifted the rows, so after a failed write the operator is found again
    // by name. The rights list is not reopened on that path, which keeps the held ticks on screen.
    const QString keep = rightsOperator_;
    reopenOperators(0);
    db::Dataset& ops = session_.dm().ADODS_gzry;
    if (!written) {
        for (int r = 0; r < ops.recordCount(); ++r)
            if (ops.text(r, kOperatorField) == keep) { ops.setCurrentRow(r); selectOperatorRow(r); }
        return;
    }
    openRights(ops.found() ? ops.text(ops.currentRow(), kOperatorField) : data::kNobody);
}

void TczszForm::BitBtn2Click() {
    db::Dataset& ops = session_.dm().ADODS_gzry;
    if (!ops.isOpen() || !ops.found()) return;
    if (!ui::confirmDelete()) return;
    const int row = ops.currentRow() < 0 ? 0 : ops.currentRow();
    const QString name = ops.text(row, kOperatorField);
    // Ticks held for the operator being deleted go with them.
    if (name == rightsOperator_) changed_.clear();
    else if (!writeHeldRights()) return;
    // Reached only once another operator's held ticks are stored, since a failed write returns
    // above with nothing deleted. Deleting row 1 of A, B, C leaves C in row 1, and its rights are
    // shown next.
    deleteOperator(session_.dm().mainADOC(), name);
    reopenOperators(row);  // the row after the deleted one moves up into its place
    openRights(ops.found() ? ops.text(ops.currentRow(), kOperatorField) : data::kNobody);
}

} // namespace velmo::access
