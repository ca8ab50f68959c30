/*
 * Builds and runs the reminder dialog with its two pages, and handles the member panel's add and
 * delete buttons. On the settings page the tree, the search box and the advanced query narrow
 * ADODS_hyxx, and the row current there decides the filter of ADODS_sjtx. On the query page the
 * chosen kind selects a page of limits, and the boxes become one QueryLimits for runReminderQuery,
 * which fills ADODS_tmpsjtx. Printing takes those rows with the kind kept in kindQueried_. run()
 * opens the lists before the dialog is shown and closes them afterwards, so the handlers count on
 * running in between.
 */
#include "reminders/sjtx.h"
#include "platform/ui/dateedit.h"

#include "data/cardtype.h"
#include "data/member.h"
#include "data/words.h"
#include "platform/clock.h"
#include "platform/ui/confirm.h"
#include "platform/ui/dialog.h"
#include "platform/ui/periodrow.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/input.h"
#include "platform/ui/layout.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/ui/refusal.h"
#include "platform/ui/toolstrip.h"
#include "reminders/eventreminders.h"
#include "reminders/fsdx.h"
#include "reminders/reminderreports.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QVBoxLayout>

namespace velmo::reminders {

using namespace event_text;

namespace {
// Entries are padded to two digits, so 1 is listed as "01", the same form run() presets with "dd"
// and "MM". The box can also be typed in, which is why BitBtn5Click pads the text again. The
// validator is a child of the box and is deleted with it.
QComboBox* numberList(const char* name, int last, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    for (int i = 1; i <= last; ++i) c->addItem(QString::asprintf("%02d", i));
    c->setValidator(new QIntValidator(0, 99, c));
    c->setFixedWidth(56);
    return c;
}
// The items arrive without a parent and become children of the new row, which then owns them. The
// closing stretch takes the spare width, so the items stay together at the left.
QWidget* row(QWidget* parent, std::initializer_list<QWidget*> items) {
    auto* w = new QWidget(parent);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    for (QWidget* i : items) {
        i->setParent(w);
        h->addWidget(i);
    }
    h->addStretch();
    return w;
}
QLabel* text(const char* t) { return new QLabel(QString::fromUtf8(t)); }
// The mask keeps the colons in place and shows an underscore for each missing digit. text() leaves
// the blanks out but not the colons, so a box with nothing typed returns "::" and not an empty
// string.
QLineEdit* timeBox(const char* name) {
    auto* e = new QLineEdit();
    e->setObjectName(name);
    e->setInputMask("99:99:99;_");
    e->setFixedWidth(80);
    return e;
}
} // namespace

// The first two datasets get their SQL here but are not opened; run() does that. ADODS_tmpsjtx
// starts without a statement because runReminderQuery supplies its rows. The session is held by
// reference and the editor by plain pointer, so both must outlive the dialog.
TsjtxForm::TsjtxForm(access::Session& session, TzjtxForm* editor, QWidget* parent)
    : QDialog(parent),
      ADODS_hyxx(session.dm().mainADOC(), data::memberListSql()),
      ADODS_sjtx(session.dm().mainADOC(), sql::kEventReminders),
      ADODS_tmpsjtx(session.dm().mainADOC()),
      session_(session), editor_(editor) {
    setObjectName("sjtxForm");
    setWindowTitle(QStringLiteral("事件提醒"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    resize(880, 560);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    TabSheet1 = new QWidget();
    TabSheet2 = new QWidget();
    PageControl1->addTab(TabSheet1, QStringLiteral("提醒设置"));
    PageControl1->addTab(TabSheet2, QStringLiteral("提醒查询"));

    // --- 提醒设置 ---
    auto* levels = new QGroupBox(QStringLiteral("会员等级"), TabSheet1);
    TreeView1 = new QTreeWidget(levels);
    TreeView1->setObjectName("TreeView1");
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    (new QVBoxLayout(levels))->addWidget(TreeView1);
    levels->setFixedWidth(170);
    Edit1 = new QLineEdit(TabSheet1);
    Edit1->setObjectName("Edit1");
    BitBtn1 = ui::dialogButton("BitBtn1", QStringLiteral("查询"), TabSheet1);
    SpeedButton1 = ui::makeToolButton("SpeedButton1", QStringLiteral("高级查询"), TabSheet1);
    // Stays disabled until setAdvancedQuery() supplies a function to call.
    SpeedButton1->setEnabled(false);
    SpeedButton3 = ui::makeToolButton("SpeedButton3", QStringLiteral("退出"), TabSheet1);
    DBGrid1 = new QTableView(TabSheet1);
    DBGrid1->setObjectName("DBGrid1");
    ui::setupGrid(DBGrid1);
    // setModel() creates the selection model whose currentRowChanged signal is connected further
    // down, so it has to come before that connect. Setting another model later would bring a new
    // selection model without the connection.
    DBGrid1->setModel(&ADODS_hyxx);
    auto* events = new QGroupBox(QStringLiteral("事件提醒"), TabSheet1);
    BitBtn2 = ui::dialogButton("BitBtn2", QStringLiteral("添加提醒"), events);
    BitBtn3 = ui::dialogButton("BitBtn3", QStringLiteral("修改提醒"), events);
    BitBtn4 = ui::dialogButton("BitBtn4", QStringLiteral("删除提醒"), events);
    DBGrid2 = new QTableView(events);
    DBGrid2->setObjectName("DBGrid2");
    ui::setupGrid(DBGrid2);
    DBGrid2->setModel(&ADODS_sjtx);
    auto* ev = new QVBoxLayout(events);
    auto* eb = new QHBoxLayout();
    eb->addWidget(BitBtn2);
    eb->addWidget(BitBtn3);
    eb->addWidget(BitBtn4);
    eb->addStretch();
    ev->addLayout(eb);
    ev->addWidget(DBGrid2);
    auto* search = new QHBoxLayout();
    search->addWidget(new QLabel(QStringLiteral("输入会员卡号或姓名："), TabSheet1));
    search->addWidget(Edit1);
    search->addWidget(BitBtn1);
    search->addWidget(SpeedButton1);
    search->addWidget(SpeedButton3);
    search->addStretch();
    auto* right = new QVBoxLayout();
    right->addLayout(search);
    // The stretch factors 3 and 2 share the spare height, so the member list gets three fifths of
    // it and the reminders two.
    right->addWidget(DBGrid1, 3);
    right->addWidget(events, 2);
    auto* s1 = new QHBoxLayout(TabSheet1);
    s1->addWidget(levels);
    s1->addLayout(right, 1);

    // --- 提醒查询 ---
    ComboBox1 = new QComboBox(TabSheet2);
    ComboBox1->setObjectName("ComboBox1");
    // Entries are added in the numeric order of QueryKind, from 0 to Yearly. An entry's index is
    // therefore the kind itself, and BitBtn5Click casts it back without a lookup table.
    for (int k = 0; k <= static_cast<int>(QueryKind::Yearly); ++k) ComboBox1->addItem(queryKindText(QueryKind(k)));
    DateEdit1 = ui::dateBox("DateEdit1", nullptr);
    DateEdit2 = ui::dateBox("DateEdit2", nullptr);
    // These two dates are for display on the first page of limits only. BitBtn5Click takes its
    // date range from DateEdit3 and DateEdit4.
    DateEdit1->setEnabled(false);
    DateEdit2->setEnabled(false);
    DateEdit3 = ui::dateBox("DateEdit3", nullptr);
    DateEdit4 = ui::dateBox("DateEdit4", nullptr);
    Edit2 = new ui::CountEdit();
    Edit3 = new ui::CountEdit();
    Edit4 = new ui::CountEdit();
    Edit2->setObjectName("Edit2");
    Edit3->setObjectName("Edit3");
    Edit4->setObjectName("Edit4");
    for (QLineEdit* e : {static_cast<QLineEdit*>(Edit2), static_cast<QLineEdit*>(Edit3), static_cast<QLineEdit*>(Edit4)})
        e->setFixedWidth(50);
    MaskEdit1 = timeBox("MaskEdit1");
    MaskEdit2 = timeBox("MaskEdit2");
    ComboBox2 = numberList("ComboBox2", 31, nullptr);
    ComboBox3 = numberList("ComboBox3", 31, nullptr);
    ComboBox4 = numberList("ComboBox4", 12, nullptr);
    ComboBox5 = numberList("ComboBox5", 31, nullptr);
    ComboBox6 = numberList("ComboBox6", 12, nullptr);
    ComboBox7 = numberList("ComboBox7", 31, nullptr);
    // The pages must be added in the same order as the entries of ComboBox1, because
    // ComboBox1Change uses one index for both. Index 1, for example, has to be the birthday page
    // and index 3 the locker page. A new kind needs its page at the matching position.
    Limits = new QStackedWidget(TabSheet2);
    Limits->setObjectName("Limits");
    Limits->addWidget(row(Limits, {text("提醒时间："), DateEdit1, text("至"), DateEdit2}));
    Limits->addWidget(row(Limits, {text("近"), Edit2, text("天内过生日的会员")}));
    Limits->addWidget(row(Limits, {text("近"), Edit3, text("天内到期的会员")}));
    Limits->addWidget(row(Limits, {text("近"), Edit4, text("天内衣柜到期的会员")}));
    Limits->addWidget(row(Limits, {text("提醒时间："), DateEdit3, text("至"), DateEdit4}));
    Limits->addWidget(row(Limits, {text("提醒时间："), MaskEdit1, text("至"), MaskEdit2}));
    Limits->addWidget(row(Limits, {text("提醒时间："), ComboBox2, text("号  至"), ComboBox3, text("号")}));
    Limits->addWidget(row(Limits, {text("提醒时间："), ComboBox4, text("月"), ComboBox5, text("日 至"), ComboBox6,
                                   text("月"), ComboBox7, text("日")}));
    BitBtn5 = ui::queryButton(TabSheet2, "BitBtn5");
    BitBtn6 = ui::dialogButton("BitBtn6", QStringLiteral("打印"), TabSheet2);
    BitBtn7 = ui::dialogButton("BitBtn7", QStringLiteral("退出"), TabSheet2);
    DBGrid3 = new QTableView(TabSheet2);
    DBGrid3->setObjectName("DBGrid3");
    ui::setupGrid(DBGrid3);
    DBGrid3->setModel(&ADODS_tmpsjtx);
    auto* q = new QHBoxLayout();
    q->addWidget(new QLabel(QStringLiteral("提醒类型："), TabSheet2));
    q->addWidget(ComboBox1);
    q->addWidget(Limits, 1);
    q->addWidget(BitBtn5);
    q->addWidget(BitBtn6);
    q->addWidget(BitBtn7);
    auto* s2 = new QVBoxLayout(TabSheet2);
    s2->addLayout(q);
    s2->addWidget(DBGrid3, 1);
    (new QVBoxLayout(this))->addWidget(PageControl1);

    ui::connectGuarded(TreeView1, &QTreeWidget::itemPressed, this, &TsjtxForm::TreeView1MouseDown);
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TsjtxForm::BitBtn1Click);
    ui::connectGuarded(SpeedButton1, &QToolButton::clicked, this, &TsjtxForm::SpeedButton1Click);
    ui::connectGuarded(SpeedButton3, &QToolButton::clicked, this, &QDialog::reject);
    ui::connectGuarded(DBGrid1, &QTableView::clicked, this, &TsjtxForm::DBGrid1CellClick);
    // The reminders shown are those of the member the buttons act on, also
    // when the list is walked with the keys.
    ui::connectGuarded(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                       [this] { DBGrid1CellClick(); });
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &TsjtxForm::BitBtn2Click);
    ui::connectGuarded(BitBtn3, &QPushButton::clicked, this, &TsjtxForm::BitBtn3Click);
    // A double click on a reminder does the same as the edit button.
    ui::connectGuarded(DBGrid2, &QTableView::doubleClicked, this, &TsjtxForm::BitBtn3Click);
    ui::connectGuarded(BitBtn4, &QPushButton::clicked, this, &TsjtxForm::BitBtn4Click);
    // The signal's index argument is dropped; the slot reads the current index from the box, so
    // run() can call it directly too.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TsjtxForm::ComboBox1Change);
    ui::connectGuarded(BitBtn5, &QPushButton::clicked, this, &TsjtxForm::BitBtn5Click);
    ui::connectGuarded(BitBtn6, &QPushButton::clicked, this, &TsjtxForm::BitBtn6Click);
    ui::connectGuarded(BitBtn7, &QPushButton::clicked, this, &QDialog::reject);
    ui::enterAsTab(this);
}

// Passing an empty function is allowed and disables the button again.
void TsjtxForm::setAdvancedQuery(AdvancedQuery q) {
    advanced_ = std::move(q);
    SpeedButton1->setEnabled(static_cast<bool>(advanced_));
}

// Rebuilt on each run(), so the levels come from the database as it is then. The single top item
// stands for all levels and the card types hang below it; TreeView1MouseDown tells the two apart
// by whether an item has a parent.
void TsjtxForm::buildTree() {
    TreeView1->clear();
    auto* root = new QTreeWidgetItem(TreeView1, {QStringLiteral("所有等级")});
    for (const QString& name : data::cardTypeNames(session_.dm().mainADOC())) new QTreeWidgetItem(root, {name});
    TreeView1->expandAll();
}

// Called by the handlers after they filter or re-read a list. The number and the type of a
// reminder are named in a separate list for DBGrid2, and BitBtn3Click and BitBtn4Click read them
// from the dataset, so they must stay in its SQL result.
void TsjtxForm::layoutGrids() {
    layoutMemberList(DBGrid1, ADODS_hyxx);   // as in 发送短信
    ui::layoutColumns(DBGrid2, {{"会员卡号", 90}, {"会员姓名", 90}, {"会员类型", 90}, {"提醒时间", 120}, {"提醒内容", 236}},
                      {"编号", "提醒类型"});
    ui::layoutColumns(DBGrid3, {{"会员卡号", 100}, {"会员姓名", 100}, {"会员类型", 100}, {"提醒类型", 100},
                                {"提醒时间", 120}, {"提醒内容", 270}});
}

void TsjtxForm::followFirstMember() {
    // A narrowed member list starts on its first member, and so do the reminders.
    if (ADODS_hyxx.found()) DBGrid1->setCurrentIndex(ADODS_hyxx.index(0, 0));
    // Needed besides setCurrentIndex(): that call is skipped when nothing was found, and it sends
    // no currentRowChanged when the current row stays the same. In both cases the reminders would
    // otherwise keep the filter of the previous member.
    showRemindersOf(ui::currentRecord(DBGrid1, ADODS_hyxx));
}

// A negative row means no member. The filter is then set to data::kNobody instead of being
// cleared, since a cleared filter would list the reminders of every member.
void TsjtxForm::showRemindersOf(int memberRow) {
    const QString card = memberRow >= 0 ? ADODS_hyxx.text(memberRow, "会员卡号") : data::kNobody;
    ADODS_sjtx.setEqualsFilter("会员卡号", card);
}

// Fills both pages afresh, shows the dialog and tidies up when it closes. Both lists must be open
// before followFirstMember(), which reads the card from one and filters the other.
void TsjtxForm::run() {
    buildTree();
    ADODS_hyxx.clearFilter();
    ADODS_hyxx.reopen();
    ADODS_sjtx.reopen();
    followFirstMember();
    // ADODS_tmpsjtx has no statement of its own, so this query comes before layoutGrids() sets up
    // the columns of DBGrid3.
    runReminderQuery(session_.dm().mainADOC(), ADODS_tmpsjtx, QueryKind::Once, QueryLimits{}, Clock::today());   // empty
    layoutGrids();
    Edit1->clear();
    for (ui::CountEdit* e : {Edit2, Edit3, Edit4}) e->setText("0");
    // The clock is read once, so the date, time, day and month boxes all start from the same
    // moment, even around midnight.
    const QDateTime now = Clock::now();
    for (QDateEdit* d : {DateEdit1, DateEdit2, DateEdit3, DateEdit4}) d->setDate(now.date());
    for (QLineEdit* e : {MaskEdit1, MaskEdit2}) e->setText(now.time().toString("hh:mm:ss"));
    // These four hold days and the two in the next loop hold months. On 5 March the days are
    // preset to "05" and the months to "03", so each range starts as the single current day.
    for (QComboBox* c : {ComboBox2, ComboBox3, ComboBox5, ComboBox7}) c->setCurrentText(now.date().toString("dd"));
    for (QComboBox* c : {ComboBox4, ComboBox6}) c->setCurrentText(now.date().toString("MM"));
    ComboBox1->setCurrentIndex(0);
    // Setting the index sends no signal when it was already 0, so the matching page of limits is
    // selected by a direct call.
    ComboBox1Change();
    kindQueried_ = ComboBox1->currentText();
    PageControl1->setCurrentWidget(TabSheet2);
    ui::execModal(*this);
    // Reached once the modal dialog has ended. Dropping filters and closing the lists means the
    // next run() of the same object starts without leftovers.
    for (db::Dataset* d : {&ADODS_hyxx, &ADODS_sjtx, &ADODS_tmpsjtx}) {
        d->clearFilter();
        d->close();
    }
}

// The top item shows all members again; a child item keeps those whose card type equals its text.
// The reminders then move to the first member of the new list.
void TsjtxForm::TreeView1MouseDown(QTreeWidgetItem* item) {
    if (!item) return;
    if (!item->parent()) ADODS_hyxx.clearFilter();
    else ADODS_hyxx.setEqualsFilter("会员类型", item->text(0));
    followFirstMember();
    layoutGrids();
}

void TsjtxForm::BitBtn1Click() {
    // The old filter goes first, so the search covers the whole member list and not just the level
    // picked in the tree. An empty box therefore lists everyone.
    ADODS_hyxx.clearFilter();
    const QString t = Edit1->text().trimmed();
    if (!t.isEmpty()) ADODS_hyxx.setContainsFilter({"会员卡号", "会员姓名"}, t);
    followFirstMember();
    layoutGrids();
}

void TsjtxForm::SpeedButton1Click() {
    // Calling an empty std::function would throw, so this check holds even if the slot is called
    // while the button is disabled.
    if (!advanced_) return;
    // The function sets its filter on the member list itself; what follows is the same as after
    // the other searches.
    advanced_(ADODS_hyxx);
    followFirstMember();
    layoutGrids();
}

// Serves mouse clicks and, through currentRowChanged, movement by keyboard or by
// followFirstMember().
void TsjtxForm::DBGrid1CellClick() {
    showRemindersOf(ui::currentRecord(DBGrid1, ADODS_hyxx));
    layoutGrids();
}

// Does nothing without a current member. The list is re-read only when the editor reports success,
// so a cancelled entry leaves it as it was.
void TsjtxForm::BitBtn2Click() {
    const int r = ui::currentRecord(DBGrid1, ADODS_hyxx);
    if (r < 0) return;
    if (editor_->runAdd(ADODS_hyxx.text(r, "会员卡号"), ADODS_hyxx.text(r, "会员姓名"), ADODS_hyxx.text(r, "会员类型"),
                        ReminderOpener::Window)) {
        ADODS_sjtx.reopen();
        layoutGrids();
    }
}

// All values come from the reminder row and not from the member list, so the editor opens on
// exactly what DBGrid2 shows. The record number tells the editor which reminder to change.
void TsjtxForm::BitBtn3Click() {
    const int r = ui::currentRecord(DBGrid2, ADODS_sjtx);
    if (r < 0) return;
    if (editor_->runEdit(ADODS_sjtx.integer(r, "编号"), ADODS_sjtx.text(r, "会员卡号"), ADODS_sjtx.text(r, "会员姓名"),
                         ADODS_sjtx.text(r, "会员类型"), static_cast<int>(ADODS_sjtx.integer(r, "提醒类型")),
                         ADODS_sjtx.text(r, "提醒时间"), ADODS_sjtx.text(r, "提醒内容"))) {
        ADODS_sjtx.reopen();
        layoutGrids();
    }
}

void TsjtxForm::BitBtn4Click() {
    const int r = ui::currentRecord(DBGrid2, ADODS_sjtx);
    if (r < 0) return;
    if (!ui::confirmDelete()) return;
    // The record number identifies the reminder, so another one of the same member with equal time
    // and text is not mistaken for it.
    deleteEvent(session_.dm().mainADOC(), ADODS_sjtx.integer(r, "编号"));
    ADODS_sjtx.reopen();
    layoutGrids();
}

// The index is -1 when nothing is selected; max() turns that into the first page.
void TsjtxForm::ComboBox1Change() { Limits->setCurrentIndex(std::max(0, ComboBox1->currentIndex())); }

void TsjtxForm::BitBtn5Click() {
    // All three counts are checked, also those on pages not in view, because all limits are
    // collected below whatever the kind. The first box that fails stops the query and the old rows
    // stay.
    for (ui::CountEdit* e : {Edit2, Edit3, Edit4})
        if (!e->check()) return;
    QueryLimits l;
    l.birthdayDays = Edit2->value();
    l.memberDays = Edit3->value();
    l.lockerDays = Edit4->value();
    l.from = DateEdit3->date();
    l.to = DateEdit4->date();
    l.timeFrom = MaskEdit1->text();
    l.timeTo = MaskEdit2->text();
    // Typed text may lack the leading zero that the entries have: "5" becomes "05", while "12" is
    // left alone.
    l.dayFrom = ComboBox2->currentText().rightJustified(2, '0');
    l.dayTo = ComboBox3->currentText().rightJustified(2, '0');
    // Month and day are padded separately and then joined, so "3" and "5" give "03-05".
    l.monthDayFrom = ComboBox4->currentText().rightJustified(2, '0') + '-' + ComboBox5->currentText().rightJustified(2, '0');
    l.monthDayTo = ComboBox6->currentText().rightJustified(2, '0') + '-' + ComboBox7->currentText().rightJustified(2, '0');
    runReminderQuery(session_.dm().mainADOC(), ADODS_tmpsjtx, QueryKind(std::max(0, ComboBox1->currentIndex())), l,
                     Clock::today());
    // Set after the query has returned, so it names the kind of the rows on display. Choosing
    // another kind in the box without querying does not change what the report is headed with.
    kindQueried_ = ComboBox1->currentText();
    layoutGrids();
}

// Uses the rows already loaded and does not query again, so limits changed since the last query
// have no effect on the report.
void TsjtxForm::BitBtn6Click() { TsjtxreportForm::QuickRep1Preview(ADODS_tmpsjtx, kindQueried_); }

// Neither the session nor the editor is owned here; both must live as long as this object.
ReminderDesk::ReminderDesk(access::Session& session, TzjtxForm* editor, QObject* parent)
    : QObject(parent), session_(session), editor_(editor) {}

void ReminderDesk::BitBtn9Click(const QString& card) {
    if (card.isEmpty()) {
        ui::Msg::warning(kNoMember);
        return;
    }
    // The member is read from the database by card, so the editor gets the stored name and type
    // and not what the panel happens to show.
    const auto m = data::readMember(session_.dm().mainADOC(), card);
    if (!m) {
        ui::Msg::warning(QStringLiteral("会员卡号不存在！"));
        // The panel still shows a card that no longer exists, so the data module is told that this
        // member changed.
        session_.dm().notifyMemberChanged(card);
        return;
    }
    editor_->runAdd(m->card, m->name, m->type, ReminderOpener::MemberPanel);
}

void ReminderDesk::BitBtn10Click(const QString& card, int r) {
    db::Dataset& ds = session_.dm().ADODS_hytx;
    // The row number comes from the caller, so it is checked against the list as it is now before
    // any field is read.
    if (r < 0 || r >= ds.recordCount() || card.isEmpty()) return;
    // The row is copied before the question is asked. This list supplies no record number to the
    // deletion; card, type, time and content together say which reminder is meant.
    const ReminderRow row{ds.text(r, "提醒类型"), ds.text(r, "提醒时间"), ds.text(r, "提醒内容")};
    // Any type whose text contains this phrase is refused before the user is asked to confirm.
    if (row.type.contains(QStringLiteral("到期提醒"))) {
        ui::Msg::warning(kCannotDelete);
        return;
    }
    if (!ui::confirmDelete()) return;
    const auto o = deleteMemberReminder(session_.dm().mainADOC(), card, row);
    if (!o) {
        ui::showRefusal(o.refusal);
        return;
    }
    // Only the list is re-read: a birthday row stays away until the next lookup.
    ds.reopen();
}

} // namespace velmo::reminders
