/*
 * Runs the locker management window, with a filterable list of lockers on one page and the rental
 * ledger of a period on the other. run() resets the controls, opens both lists and blocks until
 * the window closes. The rent, renew and return buttons share one path: currentLocker() rereads
 * the stored record, the handler checks its state, a dialog does the work, and afterChange()
 * reloads both lists when that dialog reports success. fetched_ and stateShown_ record what the
 * lists were last queried with, so printing and reloading follow the rows on screen and not
 * half-edited controls.
 */
#include "lockers/yggl.h"

#include "data/words.h"
#include "lockers/lockerlists.h"
#include "lockers/lockerreports.h"
#include "platform/clock.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/dialog.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/listeditor.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/ui/periodrow.h"
#include "platform/ui/toolstrip.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velmo::lockers {

using namespace rent_text;

namespace {
// Both combo boxes offer this entry first, and the filters compare against it to skip the state
// test.
const QString kAll = QStringLiteral("所有");
} // namespace

// The three dialogs are borrowed: they are used without a null check and not deleted here, so the
// caller must pass real ones that outlive this window. Both datasets use the session parameter
// because they are declared before session_ and initialised ahead of it.
TygglForm::TygglForm(access::Session& session, TczygForm* rent, TygxfForm* renew, ThytgForm* giveBack,
                     QWidget* parent)
    : QDialog(parent),
      ADODS_ygzt(session.dm().mainADOC(), kLockerStateSql, this),
      ADOQ_ygcz(session.dm().mainADOC(), kRentalLedgerSql, this),
      session_(session), rent_(rent), renew_(renew), return_(giveBack) {
    // A year's ledger is a hundred thousand rows: its first rows show at once
    // and the rest arrive while the operator looks at them. The state list is
    // a few thousand lockers, read whole so a locker acted on is found at once.
    ADOQ_ygcz.setReadInSlices(true);
    setObjectName("ygglForm");
    setWindowTitle(QStringLiteral("衣柜管理"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    resize(900, 600);

    SpeedButton1 = ui::makeToolButton("SpeedButton1", QStringLiteral("衣柜出租"), QStyle::SP_FileDialogNewFolder, this);
    SpeedButton2 = ui::makeToolButton("SpeedButton2", QStringLiteral("衣柜续费"), QStyle::SP_BrowserReload, this);
    SpeedButton3 = ui::makeToolButton("SpeedButton3", QStringLiteral("会员退柜"), QStyle::SP_ArrowBack, this);
    SpeedButton4 = ui::makeToolButton("SpeedButton4", QStringLiteral("打印"), QStyle::SP_FileDialogContentsView, this);
    SpeedButton6 = ui::makeToolButton("SpeedButton6", QStringLiteral("退出"), QStyle::SP_DialogCloseButton, this);
    auto* strip = ui::toolStrip({SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton6}, 2);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    TabSheet1 = new QWidget();
    TabSheet1->setObjectName("TabSheet1");
    TabSheet2 = new QWidget();
    TabSheet2->setObjectName("TabSheet2");
    PageControl1->addTab(TabSheet1, QStringLiteral("衣柜状态"));
    PageControl1->addTab(TabSheet2, QStringLiteral("衣柜出租记录"));

    Edit1 = new QLineEdit(TabSheet1);
    Edit1->setObjectName("Edit1");
    ComboBox1 = new QComboBox(TabSheet1);
    ComboBox1->setObjectName("ComboBox1");
    // Apart from the first, these texts are compared as they stand with the 状态 field in
    // BitBtn1Click(), so rewording one here would make its filter match nothing.
    ComboBox1->addItems({kAll, QStringLiteral("可用"), QStringLiteral("已租"), QStringLiteral("损坏"), QStringLiteral("占用")});
    BitBtn1 = new QPushButton(QStringLiteral("查询"), TabSheet1);
    BitBtn1->setObjectName("BitBtn1");
    DBGrid1 = new QTableView(TabSheet1);
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->setModel(&ADODS_ygzt);
    ui::setupGrid(DBGrid1, ui::GridVariant::ColouredState);
    // The three actions take the locker shown as current, the first one after a 查询.
    ui::keepARowCurrent(DBGrid1, ADODS_ygzt);
    auto* f1 = new QHBoxLayout();
    f1->addWidget(new QLabel(QStringLiteral("衣柜编号："), TabSheet1));
    f1->addWidget(Edit1);
    f1->addSpacing(12);
    f1->addWidget(new QLabel(QStringLiteral("衣柜状态："), TabSheet1));
    f1->addWidget(ComboBox1);
    f1->addSpacing(12);
    f1->addWidget(BitBtn1);
    f1->addStretch();
    auto* p1 = new QVBoxLayout(TabSheet1);
    p1->addLayout(f1);
    p1->addWidget(DBGrid1, 1);

    DateEdit1 = ui::dateBox("DateEdit1", TabSheet2);
    DateEdit2 = ui::dateBox("DateEdit2", TabSheet2);
    Edit2 = new QLineEdit(TabSheet2);
    Edit2->setObjectName("Edit2");
    ComboBox2 = new QComboBox(TabSheet2);
    ComboBox2->setObjectName("ComboBox2");
    ComboBox2->addItems({kAll, kRented, kReturned});
    BitBtn2 = new QPushButton(QStringLiteral("查询"), TabSheet2);
    BitBtn2->setObjectName("BitBtn2");
    DBGrid2 = ui::makeGrid("DBGrid2", &ADOQ_ygcz, TabSheet2);
    QHBoxLayout* f2 = ui::periodRow(TabSheet2, {}, QStringLiteral("登记日期："), DateEdit1, DateEdit2,
                                    {{QStringLiteral("衣柜编号："), Edit2}, {QStringLiteral("出租状态："), ComboBox2}},
                                    {BitBtn2}, 12);
    auto* p2 = new QVBoxLayout(TabSheet2);
    p2->addLayout(f2);
    p2->addWidget(DBGrid2, 1);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addLayout(strip);
    v->addWidget(PageControl1, 1);

    ui::connectGuarded(SpeedButton1, &QToolButton::clicked, this, &TygglForm::SpeedButton1Click);
    ui::connectGuarded(SpeedButton2, &QToolButton::clicked, this, &TygglForm::SpeedButton2Click);
    ui::connectGuarded(SpeedButton3, &QToolButton::clicked, this, &TygglForm::SpeedButton3Click);
    ui::connectGuarded(SpeedButton4, &QToolButton::clicked, this, &TygglForm::SpeedButton4Click);
    ui::connectGuarded(SpeedButton6, &QToolButton::clicked, this, &TygglForm::SpeedButton6Click);
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TygglForm::BitBtn1Click);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &TygglForm::BitBtn2Click);
    ui::connectGuarded(DBGrid1, &QTableView::clicked, this, &TygglForm::DBGrid1CellClick);
    // A locker reached with the arrow keys sets the buttons as a clicked one does.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        // The dataset's current row is moved before DBGrid1CellClick() runs, because that looks up
        // the record through both the grid and the dataset.
        ADODS_ygzt.setCurrentRow(i.row());
        DBGrid1CellClick();
    });
    ui::centreOnScreen(this);
}

// Each path that opens, reopens or refilters a list comes through here afterwards. 编号 is given no
// width but must stay in the locker query, since currentLocker() and afterChange() read it to
// identify the locker.
void TygglForm::layoutGrids() {
    ui::layoutColumns(DBGrid1, {{"衣柜编号", 80}, {"衣柜名称", 110}, {"状态", 60}, {"会员卡号", 90},
                                {"会员姓名", 90}, {"到期日期", 90}, {"备注", 200}},
                      {"编号", "押金", "会员类型", "临时出租", "出租编号"});
    ui::layoutColumns(DBGrid2, {{"会员卡号", 90}, {"会员姓名", 80}, {"衣柜编号", 70}, {"登记日期", 140},
                                {"出租状态", 70}, {"起始日期", 90}, {"截止日期", 90}, {"租金", 70}, {"押金", 70},
                                {"备注", 150}},
                      {"编号", "会员类型"});
}

// The statement is set before its range is bound and the ledger opened. The filter is left alone,
// so a reload after a rental keeps the operator's last query. fetched_ is set last, once open()
// has returned, so it does not name a period whose fetch threw.
void TygglForm::openLedger(const DayRange& range) {
    ADOQ_ygcz.setSql(rentalLedgerSql(session_.dm().mainADOC(), range));
    range.bind(ADOQ_ygcz);
    ADOQ_ygcz.open();
    fetched_ = range;
}

void TygglForm::run() {
    Edit1->clear();
    Edit2->clear();
    ComboBox1->setCurrentIndex(0);
    ComboBox2->setCurrentIndex(0);
    DateEdit1->setDate(Clock::today());
    DateEdit2->setDate(Clock::today());
    // Filters go before the lists are opened, so that the rows match the controls just reset to 所有
    // and to empty numbers.
    ADODS_ygzt.clearFilter();
    ADOQ_ygcz.clearFilter();
    ADODS_ygzt.reopen();
    stateShown_ = kAll;
    openLedger(DayRange::day(Clock::today()));
    layoutGrids();
    PageControl1->setCurrentIndex(0);
    // Selecting a row can fire currentRowChanged and set the buttons by that locker's state, so
    // the loop that enables them has to come after this.
    if (ADODS_ygzt.found()) DBGrid1->setCurrentIndex(ADODS_ygzt.index(0, ADODS_ygzt.fieldIndex("衣柜编号")));
    // All three stand ready at opening, whatever the first locker is.
    for (QToolButton* b : {SpeedButton1, SpeedButton2, SpeedButton3}) b->setEnabled(true);
    ui::execModal(*this);
    // Runs however the window was closed, and so may follow a close already done by the exit
    // button or closeEvent().
    closeLists();
}

// Filters the rows already read without going back to the database. State and number are copied
// into the lambda, so changing the controls has no effect until 查询 is pressed again.
void TygglForm::BitBtn1Click() {
    const QString state = ComboBox1->currentText();
    const QString text = Edit1->text().trimmed();
    ADODS_ygzt.setFilter([state, text](const db::Dataset& ds, const db::Dataset::Row& r) {
        if (state != kAll && ds.field(r, "状态").toString() != state) return false;
        return text.isEmpty() || db::containsLiteral(ds.field(r, "衣柜编号").toString(), text);
    });
    stateShown_ = state;
    layoutGrids();
}

void TygglForm::BitBtn2Click() {
    const QString state = ComboBox2->currentText();
    const QString text = Edit2->text().trimmed();
    // Set while the list is closed, the filter applies to the rows as they are
    // read instead of in a second pass over the whole period.
    ADOQ_ygcz.close();
    // With nothing to test, the filter is removed altogether, which spares a call per row on a
    // long period.
    if (state == kAll && text.isEmpty()) {
        ADOQ_ygcz.clearFilter();
    } else {
        // The two field positions start at -1, are looked up on the first row and reused for the
        // rest, so a ledger of 100,000 rows does not search by name for each. The lambda is
        // mutable because it writes them to its own captures. They stay right only while the
        // ledger query keeps its column order.
        ADOQ_ygcz.setFilter([state, text, st = -1, no = -1](const db::Dataset& ds, const db::Dataset::Row& r) mutable {
            if (st < 0) {
                st = ds.fieldIndex(QStringLiteral("出租状态"));
                no = ds.fieldIndex(QStringLiteral("衣柜编号"));
            }
            if (state != kAll && r.value(st).toString() != state) return false;
            return text.isEmpty() || db::containsLiteral(r.value(no).toString(), text);
        });
    }
    // The filter is in place by now, so this fetch applies it while reading.
    openLedger(DayRange(DateEdit1->date(), DateEdit2->date()));
    layoutGrids();
}

// Sets the buttons by the row as fetched: a free locker enables renting and disables the other
// two, a rented one does the reverse. This is guidance for the operator; the handlers check the
// stored record again.
void TygglForm::DBGrid1CellClick() {
    const int r = ui::currentRecord(DBGrid1, ADODS_ygzt);
    if (r < 0) return;
    const QString state = ADODS_ygzt.text(r, "状态");
    const bool free = state == data::words::kLockerFree;
    const bool rented = state == data::words::kLockerRented;
    // In another state, such as 损坏, the buttons stay as the previous locker left them.
    if (!free && !rented) return;
    SpeedButton1->setEnabled(free);
    SpeedButton2->setEnabled(rented);
    SpeedButton3->setEnabled(rented);
}

// Returns nothing both when no row is current and when the locker has been deleted meanwhile. The
// second case has already been reported to the operator here, so callers just return.
std::optional<Locker> TygglForm::currentLocker() {
    const int r = ui::currentRecord(DBGrid1, ADODS_ygzt);
    if (r < 0) return std::nullopt;
    // The stored row decides, not the row as fetched.
    auto l = lockerById(session_.dm().mainADOC(), ADODS_ygzt.integer(r, "编号"));
    if (!l) {
        ui::Msg::warning(setup_text::kLockerGone);
        // -1 stands for no locker: the lists are reloaded to drop the missing row, and no
        // particular row is looked for.
        afterChange(-1);
    }
    return l;
}

void TygglForm::afterChange(qint64 lockerId) {
    ADODS_ygzt.reopen();
    // The locker is found again by its id because its row number may have shifted. If it is not in
    // the reloaded list, the loop ends without selecting anything.
    for (int r = 0; r < ADODS_ygzt.recordCount(); ++r)
        if (ADODS_ygzt.integer(r, "编号") == lockerId) {
            DBGrid1->setCurrentIndex(ADODS_ygzt.index(r, ADODS_ygzt.fieldIndex("衣柜编号")));
            break;
        }
    // Reloads the period last fetched, not the one in the date boxes, which the operator may have
    // changed without pressing 查询.
    if (fetched_.isValid()) openLedger(fetched_);
    layoutGrids();
    // Needed even when the row number is the same: a locker just rented at row 3 may still be at
    // row 3, so no currentRowChanged fires although its state is new.
    DBGrid1CellClick();
}

void TygglForm::SpeedButton1Click() {
    const auto l = currentLocker();
    if (!l) return;
    // The list may be out of date, for instance when another workstation has rented the locker
    // since, so the check uses the record just read.
    if (l->state != data::words::kLockerFree) {
        ui::Msg::warning(kNotRentable);
        return;
    }
    // A cancelled dialog returns false and leaves the lists and the selection untouched.
    if (rent_->run(*l)) afterChange(l->id);
}

void TygglForm::SpeedButton2Click() {
    const auto l = currentLocker();
    if (!l) return;
    // Renewal asks hasRenter() whereas a return asks rented(), so compare the two tests before
    // merging these handlers.
    if (!l->hasRenter()) {
        ui::Msg::warning(kNotRentedRenew);
        return;
    }
    if (renew_->runFromManagement(*l)) afterChange(l->id);
}

void TygglForm::SpeedButton3Click() {
    const auto l = currentLocker();
    if (!l) return;
    if (!l->rented()) {
        ui::Msg::warning(kNotRentedReturn);
        return;
    }
    if (return_->runFromManagement(*l)) afterChange(l->id);
}

void TygglForm::SpeedButton4Click() {
    if (PageControl1->currentIndex() == 0) {
        // The heading gets the state the list was last filtered by, which can differ from what
        // ComboBox1 shows now. A closed list prints nothing.
        if (ADODS_ygzt.isOpen()) TygzttjreportForm::QuickRep1Preview(ADODS_ygzt, stateShown_);
    } else if (ADOQ_ygcz.isOpen()) {
        TygczjlreportForm::QuickRep1Preview(ADOQ_ygcz, fetched_);
    }
}

// Filters are dropped with the lists so that none carries over into the next run().
void TygglForm::closeLists() {
    ADODS_ygzt.clearFilter();
    ADOQ_ygcz.clearFilter();
    ADODS_ygzt.close();
    ADOQ_ygcz.close();
}

void TygglForm::SpeedButton6Click() {
    closeLists();
    reject();
}

void TygglForm::closeEvent(QCloseEvent* e) {
    // Covers closing from the title bar, which does not pass through SpeedButton6Click().
    closeLists();
    QDialog::closeEvent(e);
}

} // namespace velmo::lockers
