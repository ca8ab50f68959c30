/*
 * Main window of the daily expenses: lists a period's expenses, filters them by item and leads to
 * entry, deletion, printing, export, statistics and item upkeep. The period is applied by the
 * query, while the item filter works on the rows already fetched. fetched_ remembers the period in
 * the grid, which can differ from the date boxes until the query button is pressed. After a change
 * the list is read again for fetched_, so the user stays in the same view. run() opens the dataset
 * and done() closes it.
 */
#include "expenses/rczc.h"

#include "expenses/expenses.h"
#include "expenses/fysz.h"
#include "expenses/fyxm.h"
#include "expenses/rczcreport.h"
#include "expenses/rczctj.h"
#include "platform/clock.h"
#include "platform/ui/csv.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/listeditor.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/ui/periodrow.h"
#include "platform/ui/toolstrip.h"

#include <QVBoxLayout>

namespace velmo::expenses {

using namespace expense_text;

TrczcForm::TrczcForm(access::Session& session, QWidget* parent)
    : QDialog(parent),
      ADOQ_fyzc(session.dm().mainADOC(),
                sql::kExpenses, this),
      session_(session) {
    setObjectName("rczcForm");
    setWindowTitle(QStringLiteral("日常支出"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    resize(800, 520);
    SpeedButton1 = ui::makeToolButton("SpeedButton1", QStringLiteral("添加支出"), QStyle::SP_FileDialogNewFolder, this);
    SpeedButton3 = ui::makeToolButton("SpeedButton3", QStringLiteral("修改"), QStyle::SP_FileDialogDetailedView, this);
    SpeedButton2 = ui::makeToolButton("SpeedButton2", QStringLiteral("删除"), QStyle::SP_TrashIcon, this);
    SpeedButton5 = ui::makeToolButton("SpeedButton5", QStringLiteral("打印"), QStyle::SP_FileDialogContentsView, this);
    SpeedButton6 = ui::makeToolButton("SpeedButton6", QStringLiteral("导出"), QStyle::SP_DialogSaveButton, this);
    SpeedButton8 = ui::makeToolButton("SpeedButton8", QStringLiteral("设置支出项目"), QStyle::SP_FileDialogListView, this,
                                      QSize(88, 52));
    SpeedButton7 = ui::makeToolButton("SpeedButton7", QStringLiteral("退出"), QStyle::SP_DialogCloseButton, this);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setEditable(true);   // a deleted item's name can still be typed
    // A typed name filters; Enter must not make it an item of the list.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setMinimumWidth(120);
    DateEdit1 = ui::periodDateEdit("DateEdit1", this);
    DateEdit2 = ui::periodDateEdit("DateEdit2", this);
    BitBtn1 = ui::queryButton(this);
    BitBtn1->setAutoDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("支出统计"), this);
    BitBtn2->setObjectName("BitBtn2");
    DBGrid1 = ui::makeGrid("DBGrid1", &ADOQ_fyzc, this);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 0, 4, 4);
    v->addLayout(ui::toolStrip({SpeedButton1, SpeedButton3, SpeedButton2, SpeedButton5, SpeedButton6, SpeedButton8,
                                SpeedButton7}));
    v->addLayout(ui::periodRow(this, {{QStringLiteral("支出项目："), ComboBox1}}, QStringLiteral("查询日期："),
                               DateEdit1, DateEdit2, {BitBtn1, BitBtn2}));
    v->addWidget(DBGrid1, 1);

    // The child dialogs are created once and reused, so their prepare or run methods must reset
    // them before each showing.
    fyszForm = new TfyszForm(session, this);
    fyxmForm = new TfyxmForm(session, this);
    rczctjForm = new TrczctjForm(this);

    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TrczcForm::BitBtn1Click);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &TrczcForm::BitBtn2Click);
    ui::connectGuarded(SpeedButton1, &QToolButton::clicked, this, &TrczcForm::SpeedButton1Click);
    ui::connectGuarded(SpeedButton2, &QToolButton::clicked, this, &TrczcForm::SpeedButton2Click);
    ui::connectGuarded(SpeedButton3, &QToolButton::clicked, this, &TrczcForm::SpeedButton3Click);
    ui::connectGuarded(SpeedButton5, &QToolButton::clicked, this, &TrczcForm::SpeedButton5Click);
    ui::connectGuarded(SpeedButton6, &QToolButton::clicked, this, &TrczcForm::SpeedButton6Click);
    ui::connectGuarded(SpeedButton7, &QToolButton::clicked, this, &QDialog::reject);
    ui::connectGuarded(SpeedButton8, &QToolButton::clicked, this, &TrczcForm::SpeedButton8Click);
    ui::connectGuarded(DBGrid1, &QTableView::doubleClicked, this, [this] { SpeedButton3Click(); });
    // Fires on each keystroke as well as on a pick, so the grid follows the text while it is
    // typed.
    connect(ComboBox1, &QComboBox::currentTextChanged, this, [this] { ComboBox1Change(); });
}

// The key column is passed apart from the titled columns; the slots still read it from the dataset
// to know which expense a row is.
void TrczcForm::layoutGrid() {
    ui::layoutColumns(DBGrid1, {{"日期", 100}, {"项目名称", 100}, {"金额", 100}, {"经办人", 100}, {"操作员", 100},
                                {"备注", 200}},
                      {"编号"});
}

// The period is bound while the dataset is closed and takes effect on opening. fetched_ is set
// last, so it names a period only after its rows were opened.
void TrczcForm::fetch(const DayRange& range) {
    ADOQ_fyzc.close();
    range.bind(ADOQ_fyzc);
    ADOQ_fyzc.open();
    fetched_ = range;
}

void TrczcForm::applyFilter() {
    const QString item = ComboBox1->currentText();
    // Drops the previous filter first; with the "all items" entry chosen nothing replaces it and
    // the whole period shows.
    ADOQ_fyzc.clearFilter();
    // The name is matched as it is, not as a pattern.
    if (item != kAllItems) ADOQ_fyzc.setEqualsFilter("项目名称", item);
    layoutGrid();
}

void TrczcForm::run() {
    {
        // Rebuilding the list would otherwise call ComboBox1Change for each change of text. The
        // block ends with this scope, before the window is shown.
        const QSignalBlocker block(ComboBox1);
        ComboBox1->clear();
        ComboBox1->addItem(kAllItems);
        ComboBox1->addItems(itemNames(session_.dm().mainADOC()));
        ComboBox1->setCurrentIndex(0);
    }
    const QDate today = Clock::today();
    // The window opens on the last 30 days up to today: on 31 March the list starts at 1 March.
    // The boxes and the fetch below must use the same dates.
    DateEdit1->setDate(today.addDays(-30));
    DateEdit2->setDate(today);
    ADOQ_fyzc.clearFilter();
    fetch(DayRange(today.addDays(-30), today));
    layoutGrid();
    ui::execModal(*this);
}

// Clears the filter along with the rows, so the next run() starts from all items.
void TrczcForm::done(int r) {
    ADOQ_fyzc.clearFilter();
    ADOQ_fyzc.close();
    QDialog::done(r);
}

void TrczcForm::BitBtn1Click() {
    fetch(DayRange(DateEdit1->date(), DateEdit2->date()));
    // The rows are new but the item box is unchanged, so its filter is set again on them.
    applyFilter();
}

void TrczcForm::ComboBox1Change() {
    // Without open rows there is nothing to filter; run() and BitBtn1Click set the state when they
    // fetch.
    if (ADOQ_fyzc.isOpen()) applyFilter();
}

// Reads the list again and puts the cursor on the expense with this id. Callers pass -1 when there
// is no row to return to. An expense dated outside the fetched period is not found either, for
// example one recorded today while last month is listed; then no row is selected here.
void TrczcForm::reloadAt(qint64 id) {
    // The period fetched and the item filter in force stay.
    fetch(fetched_);
    layoutGrid();
    for (int r = 0; r < ADOQ_fyzc.recordCount(); ++r)
        if (ADOQ_fyzc.integer(r, "编号") == id) DBGrid1->setCurrentIndex(ADOQ_fyzc.index(r, 1));
}

void TrczcForm::SpeedButton1Click() {
    fyszForm->prepareAdd();
    // savedId() is meaningful only after acceptance; a cancelled dialog leaves the list as it is.
    if (ui::execModal(*fyszForm) == QDialog::Accepted) reloadAt(fyszForm->savedId());
}

// Also reached by double-clicking a row. Only the id comes from the grid; prepareEdit reads the
// expense itself from the database, since the listed row may be out of date.
void TrczcForm::SpeedButton3Click() {
    const int r = ui::currentRecord(DBGrid1, ADOQ_fyzc);
    if (r < 0) return;
    if (!fyszForm->prepareEdit(ADOQ_fyzc.integer(r, "编号"))) {
        ui::Msg::warning(kExpenseGone);
        // The expense was deleted after the list was fetched, so the list is read again to drop
        // its row.
        reloadAt(-1);
        return;
    }
    if (ui::execModal(*fyszForm) == QDialog::Accepted) reloadAt(fyszForm->savedId());
}

void TrczcForm::SpeedButton2Click() {
    const int r = ui::currentRecord(DBGrid1, ADOQ_fyzc);
    if (r < 0) return;
    // The confirmation comes before the delete, which commits at once.
    if (!ui::Msg::confirm(kAskDeleteExpense)) return;
    removeExpense(session_.dm().mainADOC(), ADOQ_fyzc.integer(r, "编号"));
    reloadAt(-1);
}

// Prints from the open dataset and passes fetched_, not the date boxes, so the stated period
// matches the rows even when the boxes were changed without a new query.
void TrczcForm::SpeedButton5Click() { TrczcreportForm::QuickRep1Preview(ADOQ_fyzc, fetched_); }

void TrczcForm::SpeedButton6Click() { ui::exportGridToCsv(DBGrid1, QStringLiteral("日常支出"), this); }

void TrczcForm::SpeedButton8Click() { fyxmForm->run(); }

void TrczcForm::BitBtn2Click() {
    // All items of the period in the boxes, whatever the list is filtered to.
    const DayRange period(DateEdit1->date(), DateEdit2->date());
    // The totals come from their own query, so this needs no prior press of the query button and
    // leaves the grid and fetched_ alone. The same period goes to the sums and to the window that
    // shows them.
    rczctjForm->run(totalsByItem(session_.dm().mainADOC(), period), period);
}

} // namespace velmo::expenses
