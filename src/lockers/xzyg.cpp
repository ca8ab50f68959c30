/*
 * Runs the dialog in which an operator picks a locker and either rents it at once or stages it for
 * an enrolment. Both entry points go through open(), which resets the form, loads the list, blocks
 * in the modal loop and then returns saved_. Filtering, clicks and arrow keys lead to fillFrom(),
 * which keeps chosen_ and deposit_ in step with the labels on both pages; saving takes the locker
 * from chosen_, not from the grid. The list has to be open before Edit1Change() runs, because that
 * selects and reads its first row.
 */
#include "lockers/xzyg.h"

#include "data/words.h"
#include "lockers/czygreport.h"
#include "lockers/lockerlists.h"
#include "lockers/rentalgrid.h"
#include "platform/clock.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/dialog.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/input.h"
#include "platform/ui/layout.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/ui/numberedit.h"
#include "platform/ui/refusal.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmo::lockers {

// The dataset takes its connection from the session parameter because it is declared before
// session_ and so is initialised first. Its rows are not loaded here but in open(), anew for each
// run.
TxzygForm::TxzygForm(access::Session& session, QWidget* parent)
    : QDialog(parent),
      ADODS_ygsz(session.dm().mainADOC(),
                 sql::kLockersByNumber, this),
      session_(session) {
    setObjectName("xzygForm");
    setWindowTitle(QStringLiteral("选择衣柜"));
    ui::setFixedDialogFlags(this);

    GroupBox1 = new QGroupBox(QStringLiteral("衣柜信息"), this);
    GroupBox1->setObjectName("GroupBox1");
    DBGrid1 = ui::makeGrid("DBGrid1", &ADODS_ygsz, GroupBox1);
    Edit1 = new QLineEdit(GroupBox1);
    Edit1->setObjectName("Edit1");
    CheckBox1 = new QCheckBox(QStringLiteral("显示所有衣柜"), GroupBox1);
    CheckBox1->setObjectName("CheckBox1");
    auto* search = new QHBoxLayout();
    search->addWidget(new QLabel(QStringLiteral("衣柜编号："), GroupBox1));
    search->addWidget(Edit1);
    search->addSpacing(12);
    search->addWidget(CheckBox1);
    search->addStretch();
    auto* g = new QVBoxLayout(GroupBox1);
    g->addWidget(DBGrid1, 1);
    g->addLayout(search);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    TabSheet1 = new QWidget();
    TabSheet1->setObjectName("TabSheet1");
    TabSheet2 = new QWidget();
    TabSheet2->setObjectName("TabSheet2");
    PageControl1->addTab(TabSheet1, QStringLiteral("临时租用衣柜登记"));
    PageControl1->addTab(TabSheet2, QStringLiteral("长期租用衣柜登记"));

    Label15 = ui::valueLabel("Label15", TabSheet1);
    Label17 = ui::valueLabel("Label17", TabSheet1);
    Label19 = ui::valueLabel("Label19", TabSheet1);
    Edit3 = new QLineEdit(TabSheet1);
    Edit3->setObjectName("Edit3");
    auto* hint = new QLabel(QStringLiteral("提示说明：临时衣柜只在会员健身时有效，会员退场时需要把临时衣柜退掉。"), TabSheet1);
    hint->setWordWrap(true);
    auto* t1 = new QFormLayout(TabSheet1);
    t1->addRow(QStringLiteral("衣柜编号："), Label15);
    t1->addRow(QStringLiteral("衣柜名称："), Label17);
    t1->addRow(QStringLiteral("衣柜押金："), Label19);
    t1->addRow(QStringLiteral("备注信息："), Edit3);
    t1->addRow(hint);

    Label10 = ui::valueLabel("Label10", TabSheet2);
    Label11 = ui::valueLabel("Label11", TabSheet2);
    Label12 = ui::valueLabel("Label12", TabSheet2);
    DateEdit1 = ui::dateBox("DateEdit1", TabSheet2);
    DateEdit2 = ui::dateBox("DateEdit2", TabSheet2);
    CurrencyEdit1 = new ui::MoneyEdit(TabSheet2);
    CurrencyEdit1->setObjectName("CurrencyEdit1");
    Label13 = ui::valueLabel("Label13", TabSheet2);
    Edit2 = new QLineEdit(TabSheet2);
    Edit2->setObjectName("Edit2");
    rentalGrid(new QGridLayout(TabSheet2), TabSheet2,
               {.number = Label10, .name = Label11, .deposit = Label12, .rent = CurrencyEdit1,
                .from = DateEdit1, .until = DateEdit2, .total = Label13, .remark = Edit2});

    CheckBox2 = new QCheckBox(QStringLiteral("打印出租小票"), this);
    CheckBox2->setObjectName("CheckBox2");
    CheckBox2->setChecked(true);
    BitBtn1 = ui::dialogButton("BitBtn1", QStringLiteral("保存"), this);
    BitBtn2 = ui::dialogButton("BitBtn2", QStringLiteral("退出"), this);
    auto* buttons = ui::footRow(CheckBox2, {BitBtn1, BitBtn2});

    auto* v = new QVBoxLayout(this);
    v->addWidget(GroupBox1, 1);
    v->addWidget(PageControl1);
    v->addLayout(buttons);
    setFixedSize(600, 560);

    connect(Edit1, &QLineEdit::textChanged, this, &TxzygForm::Edit1Change);
    // clicked fires when the operator clicks and not on setChecked(), so the reset in open() does
    // not run the filter on a list that is still to be loaded.
    ui::connectGuarded(CheckBox1, &QCheckBox::clicked, this, &TxzygForm::CheckBox1Click);
    ui::connectGuarded(DBGrid1, &QTableView::clicked, this, &TxzygForm::DBGrid1CellClick);
    // A row reached with the arrow keys is the chosen locker as a clicked one is:
    // the pages show, and "保存" rents, the row highlighted.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        ADODS_ygsz.setCurrentRow(i.row());
        // An invalid index arrives as row -1, which fillFrom() ignores, so the previous choice
        // then stands.
        fillFrom(i.row());
    });
    connect(CurrencyEdit1, &QLineEdit::textChanged, this, &TxzygForm::CurrencyEdit1Change);
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TxzygForm::BitBtn1Click);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &TxzygForm::BitBtn2Click);
    ui::enterAsTab(this);
    ui::centreOnScreen(this);
}

void TxzygForm::layoutGrid() {
    ui::layoutColumns(DBGrid1, {{"衣柜编号", 80}, {"衣柜名称", 110}, {"押金", 80}, {"状态", 80}, {"备注", 200}},
                      {"编号"});
}

bool TxzygForm::open(Mode mode, const QString& card, const QString& name, const QString& type) {
    mode_ = mode;
    card_ = card;
    name_ = name;
    type_ = type;
    // What an earlier run left behind goes first; otherwise a cancelled run would still report the
    // old saved_ and lastRental() the old rental.
    saved_ = false;
    rental_.reset();
    chosen_.clear();
    deposit_ = Money();
    for (QLabel* l : {Label15, Label17, Label19, Label10, Label11, Label12, Label13}) l->clear();
    {
        // Clearing the box would emit textChanged and run Edit1Change() before the list is
        // reopened. The call further down does that work once, on fresh rows.
        const QSignalBlocker b(Edit1);
        Edit1->clear();
    }
    Edit2->clear();
    Edit3->clear();
    CheckBox1->setChecked(false);
    DateEdit1->setDate(Clock::today());
    // The proposed term is 30 days, not a calendar month: a start on 1 March proposes 31 March.
    DateEdit2->setDate(Clock::today().addDays(30));
    CurrencyEdit1->setValue(Money());
    ADODS_ygsz.reopen();
    Edit1Change();
    layoutGrid();
    // Both pages from the panel, the temporary one first; enrolment rents long-term only.
    PageControl1->setTabVisible(0, mode == Mode::MemberPanel);
    // Enrolment has to land on index 1, since the temporary page at index 0 has just been hidden.
    PageControl1->setCurrentIndex(mode == Mode::MemberPanel ? 0 : 1);
    ui::execModal(*this);
    // Closing the window from its title bar runs neither button handler, so the list is closed
    // here as well.
    closeList();
    return saved_;
}

bool TxzygForm::runFromPanel(const QString& card, const QString& name, const QString& type) {
    return open(Mode::MemberPanel, card, name, type);
}

QString TxzygForm::runForEnrolment(const QString& card, const QString& name, const QString& type) {
    // chosen_ alone does not prove a rental, because merely showing the list selects its first
    // row; saved_ decides whether the number is handed back.
    return open(Mode::Enrolment, card, name, type) ? chosen_ : QString();
}

void TxzygForm::Edit1Change() {
    const bool all = CheckBox1->isChecked();
    const QString text = Edit1->text().trimmed();
    // The lambda holds copies of the box and the text, so it keeps filtering by these values until
    // the next call replaces it. With the box unticked and no text, just the free lockers remain;
    // ticked and without text, no row is dropped.
    ADODS_ygsz.setFilter([all, text](const db::Dataset& ds, const db::Dataset::Row& r) {
        if (!all && ds.field(r, "状态").toString() != data::words::kLockerFree) return false;
        return text.isEmpty() || db::containsLiteral(ds.field(r, "衣柜编号").toString(), text);
    });
    if (ADODS_ygsz.found()) {
        DBGrid1->setCurrentIndex(ADODS_ygsz.index(0, ADODS_ygsz.fieldIndex("衣柜编号")));
        // Called directly because currentRowChanged stays silent when row 0 was already current,
        // although after filtering row 0 may be a different locker.
        fillFrom(0);
    } else {
        // Nothing listed: nothing chosen, so "保存" cannot rent a locker the
        // operator no longer sees.
        chosen_.clear();
        deposit_ = Money();
        for (QLabel* l : {Label15, Label17, Label19, Label10, Label11, Label12}) l->clear();
        // With the deposit at zero the total falls back to the rent alone, which is why Label13 is
        // not among the labels cleared above.
        CurrencyEdit1Change();
    }
}

// Makes the given row the chosen locker for both pages, so switching tabs needs no reload. A row
// outside the list changes nothing.
void TxzygForm::fillFrom(int row) {
    if (row < 0 || row >= ADODS_ygsz.recordCount()) return;
    chosen_ = ADODS_ygsz.text(row, "衣柜编号");
    deposit_ = ADODS_ygsz.money(row, "押金");
    const QString name = ADODS_ygsz.text(row, "衣柜名称");
    Label15->setText(chosen_);
    Label10->setText(chosen_);
    Label17->setText(name);
    Label11->setText(name);
    Label19->setText(deposit_.toYuanText());
    Label12->setText(deposit_.toYuanText());
    // A new deposit changes the total without any edit to the rent, so no textChanged would do it.
    // Deposit 100 and rent 50 give 150.
    CurrencyEdit1Change();
}

void TxzygForm::DBGrid1CellClick() { fillFrom(ui::currentRecord(DBGrid1, ADODS_ygsz)); }

void TxzygForm::CurrencyEdit1Change() { Label13->setText((deposit_ + CurrencyEdit1->value()).toYuanText()); }

void TxzygForm::BitBtn1Click() {
    // A rent that fails its check ends the save before anything is written, with the dialog still
    // open. This holds for the temporary page too.
    if (!CurrencyEdit1->check()) return;
    db::Connection& c = session_.dm().mainADOC();
    // The slip lives on this handler's stack: it is filled while the result is at hand and
    // previewed at the end, after the dialog has been accepted.
    TczygreportForm slip(c);
    if (mode_ == Mode::Enrolment) {
        // Staging always reads the long-term page, as the temporary one is hidden in this mode.
        // The rental itself is left to the enrolment, so rental_ stays empty here.
        const auto s = stageForEnrolment(c, chosen_, DateEdit1->date(), DateEdit2->date(), CurrencyEdit1->value(),
                                         Edit2->text());
        if (!s) {
            ui::showRefusal(s.refusal, {{RentField::Until, DateEdit2}});
            return;
        }
        saved_ = true;
        if (CheckBox2->isChecked()) slip.fillStaged(*s, card_, name_);
    } else {
        RentRequest r;
        r.card = card_;
        r.locker = chosen_;
        // The page in front at the moment of saving decides the kind of rental, and with it which
        // remark box is read below.
        r.temporary = PageControl1->currentWidget() == TabSheet1;
        r.from = DateEdit1->date();
        r.until = DateEdit2->date();
        r.rent = CurrencyEdit1->value();
        r.remark = r.temporary ? Edit3->text() : Edit2->text();
        r.operatorName = session_.operatorName();
        const auto o = rentLocker(c, r);
        if (!o) {
            // A refusal tied to the end date points at DateEdit2. The callback announces a change
            // of the member and closes the dialog; saved_ is still false then, so open() reports
            // no rental.
            ui::showRefusal(o.refusal, {{RentField::Until, DateEdit2}}, [this] {
                session_.dm().notifyMemberChanged(card_);
                reject();
            });
            return;
        }
        saved_ = true;
        rental_ = *o;
        if (CheckBox2->isChecked()) slip.fillRental(*o);
    }
    closeList();
    accept();
    // accept() hides the dialog but does not end this handler, so the slip is still alive for its
    // preview.
    if (CheckBox2->isChecked()) slip.QuickRep1Preview();
}

// Runs on both buttons' way out and again when open() resumes, so it must bear being called on a
// list that is already closed.
void TxzygForm::closeList() {
    ADODS_ygsz.clearFilter();
    ADODS_ygsz.close();
}

void TxzygForm::BitBtn2Click() {
    closeList();
    reject();
}

} // namespace velmo::lockers
