/*
 * Lets the user pick a row of the positions table in a modal dialog, and add or delete rows on the
 * way. run() opens the dataset, blocks until the dialog ends and closes the dataset again, while
 * the picked name stays in chosen_ for the caller. Adding goes through the child dialog zwlrsForm
 * and deleting through deletePosition; both are followed by a reopen, a new column layout and a
 * new selection. A signal connection passes the grid's current row on to the dataset.
 */
#include "staff/zwlr.h"

#include "platform/ui/confirm.h"
#include "platform/ui/dialog.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/modal.h"
#include "staff/employees.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace velmo::staff {

TzwlrForm::TzwlrForm(access::Session& session, QWidget* parent)
    : QDialog(parent), ADODS_zw(session.dm().mainADOC(), sql::kPositions, this),
      session_(session) {
    setObjectName("zwlrForm");
    setWindowTitle(QStringLiteral("职务"));
    setFixedSize(360, 300);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->setModel(&ADODS_zw);
    ui::setupGrid(DBGrid1);

    BitBtn1 = ui::dialogButton("BitBtn1", QStringLiteral("增加"), this);
    BitBtn2 = ui::dialogButton("BitBtn2", QStringLiteral("删除"), this);
    BitBtn3 = ui::dialogButton("BitBtn3", QStringLiteral("确定"), this);
    BitBtn4 = ui::dialogButton("BitBtn4", QStringLiteral("退出"), this);
    auto* buttons = new QVBoxLayout();
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3, BitBtn4}) {
        // Push buttons in a QDialog are auto-default unless told otherwise, so Enter pressed in
        // the grid could trigger one of them.
        b->setAutoDefault(false);
        b->setFixedWidth(80);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    auto* h = new QHBoxLayout(this);
    h->addWidget(DBGrid1, 1);
    h->addLayout(buttons);

    zwlrsForm = new TzwlrsForm(session_, this);

    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TzwlrForm::BitBtn1Click);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &TzwlrForm::BitBtn2Click);
    ui::connectGuarded(BitBtn3, &QPushButton::clicked, this, &TzwlrForm::BitBtn3Click);
    ui::connectGuarded(BitBtn4, &QPushButton::clicked, this, &TzwlrForm::BitBtn4Click);
    ui::connectGuarded(DBGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex&) { DBGrid1DblClick(); });
    // Must stay after setModel(), which gives the view a new selection model; a connection made
    // earlier would hang on the old one.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& i) { ADODS_zw.setCurrentRow(i.row()); });
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->geometry().center() - rect().center());
}

void TzwlrForm::layoutGrid() { ui::layoutColumns(DBGrid1, {{"职务名称", 226}}, {"编号"}); }

int TzwlrForm::run() {
    // Cleared first, so a run that ends without a choice does not hand back the name from the
    // previous one.
    chosen_.clear();
    ADODS_zw.reopen();
    layoutGrid();
    if (ADODS_zw.found()) DBGrid1->setCurrentIndex(ADODS_zw.index(0, ADODS_zw.fieldIndex("职务名称")));
    const int r = ui::execModal(*this);
    ADODS_zw.close();
    return r;
}

int TzwlrForm::currentRow() const { return ui::currentRecord(DBGrid1, ADODS_zw); }

void TzwlrForm::BitBtn1Click() {
    if (zwlrsForm->run() != QDialog::Accepted) return;
    const qint64 id = zwlrsForm->addedId();
    ADODS_zw.reopen();
    layoutGrid();
    // The new row is looked up by its 编号, so nothing here depends on where the query's order puts
    // it.
    for (int r = 0; r < ADODS_zw.recordCount(); ++r)
        if (ADODS_zw.integer(r, "编号") == id) DBGrid1->setCurrentIndex(ADODS_zw.index(r, ADODS_zw.fieldIndex("职务名称")));
}

void TzwlrForm::BitBtn2Click() {
    const int r = currentRow();
    if (r < 0) return;
    if (!ui::confirmDelete()) return;
    deletePosition(session_.dm().mainADOC(), ADODS_zw.integer(r, "编号"));
    ADODS_zw.reopen();
    layoutGrid();
    // The row that moved up takes the selection, or the new last row if the last was deleted: with
    // five rows, deleting index 4 leaves four and selects min(4, 3) = 3.
    if (ADODS_zw.found())
        DBGrid1->setCurrentIndex(ADODS_zw.index(qMin(r, ADODS_zw.recordCount() - 1), ADODS_zw.fieldIndex("职务名称")));
}

void TzwlrForm::BitBtn3Click() {
    const int r = currentRow();
    if (r < 0) return;
    // Copied while the dataset is still open; run() closes it once the modal loop has ended.
    chosen_ = ADODS_zw.text(r, "职务名称");
    accept();
}

void TzwlrForm::BitBtn4Click() { reject(); }

} // namespace velmo::staff
