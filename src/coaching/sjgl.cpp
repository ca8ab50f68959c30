/*
 * Runs the coaching management window over three lists: a summary per member, the packages sold in
 * a period and the lessons taken in a period. A query reads only the list on show; the others are
 * marked due with the period asked for, and a page switch reads them through readShown and
 * readIfDue. Selling a package, recording a lesson or deleting a package marks the lists it
 * changed as due again. For the two period lists the period last read is kept apart from the
 * period wanted, because the reports print the former. A fourth list, the packages of one member,
 * follows the current row of the summary. Leaving the window drops the filters, the due marks and
 * the open lists.
 */
#include "coaching/sjgl.h"

#include "coaching/coachingitems.h"
#include "coaching/coachingreports.h"
#include "coaching/gmsj.h"
#include "coaching/packages.h"
#include "coaching/sjxf.h"
#include "coaching/sjxmgl.h"
#include "data/words.h"
#include "platform/clock.h"
#include "platform/ui/confirm.h"
#include "platform/ui/csv.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/dialog.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/listeditor.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/ui/periodrow.h"
#include "platform/ui/toolstrip.h"
#include "staff/staffpicks.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

namespace velmo::coaching {

using namespace coaching_text;

namespace {
// Between the captioned boxes of a search row.
constexpr int kGap = 8;
// The gap comes after the box, so a caption stays next to its own box and apart from the one
// before.
void addLabelled(QHBoxLayout* row, const QString& caption, QWidget* w, QWidget* parent) {
    row->addWidget(new QLabel(caption, parent));
    row->addWidget(w);
    row->addSpacing(kGap);
}
QTableView* grid(const char* name, db::Dataset& ds, QWidget* parent) { return ui::makeGrid(name, &ds, parent); }
} // namespace

// The datasets are only given their connection and SQL here; nothing is read until run() queries.
// The three other windows are borrowed pointers that this form runs but does not delete, so they
// must live as long as it does.
TsjglForm::TsjglForm(access::Session& session, TgmsjForm* buy, TsjxfForm* lesson, TsjxmglForm* items,
                     QWidget* parent)
    : QDialog(parent),
      ADODS_hysjhz(session.dm().mainADOC(), lists::summarySql(), this),
      ADOQ_hysjmx(session.dm().mainADOC(), lists::memberPackagesSql(), this),
      ADOQ_gmsj(session.dm().mainADOC(), lists::periodPackagesSql(), this),
      ADOQ_sjxf(session.dm().mainADOC(), lists::periodLessonsSql(), this),
      session_(session), buy_(buy), lesson_(lesson), items_(items) {
    setObjectName("sjglForm");
    // A year of any of these lists is hundreds of thousands of rows: the
    // first rows answer the operator, the rest arrive from the event loop.
    for (db::Dataset* d : {&ADODS_hysjhz, &ADOQ_gmsj, &ADOQ_sjxf}) d->setReadInSlices(true);
    setWindowTitle(QStringLiteral("私教管理"));
    // This replaces the whole set of flags, so a button not named here, such as minimise, is not
    // asked for.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    resize(960, 620);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    // Created without a parent because addTab puts the page inside the tab widget, which then owns
    // it. The same holds for the other three pages.
    TabSheet1 = ui::named<QWidget>("TabSheet1", nullptr);
    TabSheet2 = ui::named<QWidget>("TabSheet2", nullptr);
    PageControl1->addTab(TabSheet1, QStringLiteral("私教购买"));
    PageControl1->addTab(TabSheet2, QStringLiteral("私教消费"));

    // Both pages must be built before the lines below, which use the combo boxes, buttons and
    // grids created in them.
    buildPurchasePage();
    buildLessonPage();

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(PageControl1);
    for (QComboBox* b : {ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBox5, ComboBox6}) b->setMinimumWidth(110);

    // Connected after everything is built: adding a first tab already emits currentChanged, and
    // its handler looks at both tab widgets. The selection model of DBGrid1 also has to exist by
    // then.
    connectHandlers();

    ui::centreOnScreen(this);
}

// The page 私教购买: its tool strip, the summary and detail lists and the period list.
void TsjglForm::buildPurchasePage() {
    SpeedButton1 = ui::makeToolButton("SpeedButton1", QStringLiteral("购买私教"), QStyle::SP_FileDialogNewFolder, TabSheet1);
    SpeedButton2 = ui::makeToolButton("SpeedButton2", QStringLiteral("删除记录"), QStyle::SP_TrashIcon, TabSheet1);
    SpeedButton3 = ui::makeToolButton("SpeedButton3", QStringLiteral("打印"), QStyle::SP_FileDialogContentsView, TabSheet1);
    SpeedButton9 = ui::makeToolButton("SpeedButton9", QStringLiteral("导出"), QStyle::SP_DialogSaveButton, TabSheet1);
    SpeedButton8 = ui::makeToolButton("SpeedButton8", QStringLiteral("项目管理"), QStyle::SP_FileDialogDetailedView, TabSheet1);
    SpeedButton4 = ui::makeToolButton("SpeedButton4", QStringLiteral("退出"), QStyle::SP_DialogCloseButton, TabSheet1);
    RadioButton1 = new QRadioButton(QStringLiteral("汇总记录"), TabSheet1);
    RadioButton1->setObjectName("RadioButton1");
    RadioButton2 = new QRadioButton(QStringLiteral("明细记录"), TabSheet1);
    RadioButton2->setObjectName("RadioButton2");
    QHBoxLayout* strip1 = ui::toolStrip({SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton9, SpeedButton8, SpeedButton4},
                                        2, {{RadioButton1, 24}, {RadioButton2, 8}});

    // The index of this hidden tab widget tells listShown whether the summary (0) or the packages
    // of the period (1) is on view.
    PageControl2 = new QTabWidget(TabSheet1);
    PageControl2->setObjectName("PageControl2");
    PageControl2->tabBar()->hide();
    // The radio buttons choose the page: a hidden tab bar must not take Tab.
    PageControl2->setFocusPolicy(Qt::NoFocus);
    PageControl2->tabBar()->setFocusPolicy(Qt::NoFocus);
    TabSheet3 = ui::named<QWidget>("TabSheet3", nullptr);
    TabSheet4 = ui::named<QWidget>("TabSheet4", nullptr);
    PageControl2->addTab(TabSheet3, QStringLiteral("汇总记录"));
    PageControl2->addTab(TabSheet4, QStringLiteral("明细记录"));

    Edit1 = ui::named<QLineEdit>("Edit1", TabSheet3);
    ComboBox1 = ui::named<QComboBox>("ComboBox1", TabSheet3);
    ComboBox4 = ui::named<QComboBox>("ComboBox4", TabSheet3);
    BitBtn1 = ui::queryButton(TabSheet3, "BitBtn1");
    auto* f1 = new QHBoxLayout();
    addLabelled(f1, QStringLiteral("会员卡号："), Edit1, TabSheet3);
    addLabelled(f1, QStringLiteral("教练姓名："), ComboBox1, TabSheet3);
    addLabelled(f1, QStringLiteral("项目名称："), ComboBox4, TabSheet3);
    f1->addWidget(BitBtn1);
    f1->addStretch();
    auto* left = new QGroupBox(QStringLiteral("会员私教汇总"), TabSheet3);
    left->setObjectName("Panel2");
    DBGrid1 = grid("DBGrid1", ADODS_hysjhz, left);
    (new QVBoxLayout(left))->addWidget(DBGrid1);
    Panel3 = new QGroupBox(QStringLiteral("购买消费私教明细"), TabSheet3);
    Panel3->setObjectName("Panel3");
    DBGrid2 = grid("DBGrid2", ADOQ_hysjmx, Panel3);
    (new QVBoxLayout(Panel3))->addWidget(DBGrid2);
    // The stretch factors divide the width 2 to 3, so 900 free pixels would give about 360 to the
    // summary and 540 to the member's packages.
    auto* lists1 = new QHBoxLayout();
    lists1->addWidget(left, 2);
    lists1->addWidget(Panel3, 3);
    auto* p3 = new QVBoxLayout(TabSheet3);
    p3->addLayout(f1);
    p3->addLayout(lists1, 1);

    Edit2 = ui::named<QLineEdit>("Edit2", TabSheet4);
    DateEdit1 = ui::dateBox("DateEdit1", TabSheet4);
    DateEdit2 = ui::dateBox("DateEdit2", TabSheet4);
    ComboBox2 = ui::named<QComboBox>("ComboBox2", TabSheet4);
    ComboBox5 = ui::named<QComboBox>("ComboBox5", TabSheet4);
    BitBtn2 = ui::queryButton(TabSheet4, "BitBtn2");
    QHBoxLayout* f2 = ui::periodRow(TabSheet4, {{QStringLiteral("会员卡号："), Edit2}}, QStringLiteral("查询日期："),
                                    DateEdit1, DateEdit2,
                                    {{QStringLiteral("教练姓名："), ComboBox2}, {QStringLiteral("项目名称："), ComboBox5}},
                                    {BitBtn2}, kGap);
    auto* detail = new QGroupBox(QStringLiteral("会员购买私教明细记录"), TabSheet4);
    detail->setObjectName("Panel4");
    DBGrid3 = grid("DBGrid3", ADOQ_gmsj, detail);
    // 删除记录 takes the package shown as current (it asks without naming it).
    ui::keepARowCurrent(DBGrid3, ADOQ_gmsj);
    (new QVBoxLayout(detail))->addWidget(DBGrid3);
    auto* p4 = new QVBoxLayout(TabSheet4);
    p4->addLayout(f2);
    p4->addWidget(detail, 1);

    auto* p1 = new QVBoxLayout(TabSheet1);
    p1->setContentsMargins(0, 0, 0, 0);
    p1->addLayout(strip1);
    p1->addWidget(PageControl2, 1);
}

// The page 私教消费: its tool strip, search row and the lessons of the period.
void TsjglForm::buildLessonPage() {
    SpeedButton5 = ui::makeToolButton("SpeedButton5", QStringLiteral("增加消费"), QStyle::SP_FileDialogNewFolder, TabSheet2);
    SpeedButton6 = ui::makeToolButton("SpeedButton6", QStringLiteral("打印"), QStyle::SP_FileDialogContentsView, TabSheet2);
    SpeedButton10 = ui::makeToolButton("SpeedButton10", QStringLiteral("导出"), QStyle::SP_DialogSaveButton, TabSheet2);
    SpeedButton7 = ui::makeToolButton("SpeedButton7", QStringLiteral("退出"), QStyle::SP_DialogCloseButton, TabSheet2);
    QHBoxLayout* strip2 = ui::toolStrip({SpeedButton5, SpeedButton6, SpeedButton10, SpeedButton7}, 2);
    DateEdit3 = ui::dateBox("DateEdit3", TabSheet2);
    DateEdit4 = ui::dateBox("DateEdit4", TabSheet2);
    Edit3 = ui::named<QLineEdit>("Edit3", TabSheet2);
    ComboBox3 = ui::named<QComboBox>("ComboBox3", TabSheet2);
    ComboBox6 = ui::named<QComboBox>("ComboBox6", TabSheet2);
    BitBtn3 = ui::queryButton(TabSheet2, "BitBtn3");
    QHBoxLayout* f3 = ui::periodRow(TabSheet2, {}, QStringLiteral("消费日期："), DateEdit3, DateEdit4,
                                    {{QStringLiteral("会员卡号："), Edit3},
                                     {QStringLiteral("教练姓名："), ComboBox3},
                                     {QStringLiteral("项目名称："), ComboBox6}},
                                    {BitBtn3}, kGap);
    DBGrid4 = grid("DBGrid4", ADOQ_sjxf, TabSheet2);
    auto* p2 = new QVBoxLayout(TabSheet2);
    p2->setContentsMargins(0, 0, 0, 0);
    p2->addLayout(strip2);
    p2->addLayout(f3);
    p2->addWidget(DBGrid4, 1);
}

// The buttons to their handlers, and the lists to what follows a choice or a read.
void TsjglForm::connectHandlers() {
    ui::connectGuarded(SpeedButton1, &QToolButton::clicked, this, &TsjglForm::SpeedButton1Click);
    ui::connectGuarded(SpeedButton2, &QToolButton::clicked, this, &TsjglForm::SpeedButton2Click);
    ui::connectGuarded(SpeedButton3, &QToolButton::clicked, this, &TsjglForm::SpeedButton3Click);
    ui::connectGuarded(SpeedButton8, &QToolButton::clicked, this, &TsjglForm::SpeedButton8Click);
    ui::connectGuarded(SpeedButton4, &QToolButton::clicked, this, &TsjglForm::SpeedButton4Click);
    ui::connectGuarded(SpeedButton9, &QToolButton::clicked, this, &TsjglForm::SpeedButton9Click);
    ui::connectGuarded(SpeedButton5, &QToolButton::clicked, this, &TsjglForm::SpeedButton5Click);
    ui::connectGuarded(SpeedButton6, &QToolButton::clicked, this, &TsjglForm::SpeedButton6Click);
    ui::connectGuarded(SpeedButton7, &QToolButton::clicked, this, &TsjglForm::SpeedButton7Click);
    ui::connectGuarded(SpeedButton10, &QToolButton::clicked, this, &TsjglForm::SpeedButton10Click);
    // The signal is clicked and not toggled, so setChecked in run() or in the handlers themselves
    // does not call a handler.
    ui::connectGuarded(RadioButton1, &QRadioButton::clicked, this, &TsjglForm::RadioButton1Click);
    ui::connectGuarded(RadioButton2, &QRadioButton::clicked, this, &TsjglForm::RadioButton2Click);
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TsjglForm::BitBtn1Click);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &TsjglForm::BitBtn2Click);
    ui::connectGuarded(BitBtn3, &QPushButton::clicked, this, &TsjglForm::BitBtn3Click);
    // A summary row chosen by mouse or keyboard shows that member's packages.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& i) { showMemberPackages(i.row()); });
    // A narrowed summary may find its first member only in rows still arriving.
    connect(&ADODS_hysjhz, &QAbstractItemModel::rowsInserted, this, [this] {
        if (!DBGrid1->currentIndex().isValid()) showFirstMember();
    });
    // Either tab widget can change which list is on view, so both lead to readShown. It reads
    // nothing when that list is not due, which keeps a switch back to a loaded list free of
    // queries.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TsjglForm::readShown);
    connect(PageControl2, &QTabWidget::currentChanged, this, &TsjglForm::readShown);
}

// A grid's columns are laid out again after each read of its list only: the
// others keep theirs, and a page switch stays short.
void TsjglForm::layoutGrid(QTableView* g) {
    // The grid is recognised by its pointer, and the column names must match those its own SQL
    // returns: the coach is 教练姓名 in the first three lists but 教练 in the lessons.
    if (g == DBGrid1)
        ui::layoutColumns(DBGrid1, {{"会员卡号", 65}, {"会员姓名", 65}, {"教练姓名", 65}, {"项目名称", 65}, {"数量", 45}});
    else if (g == DBGrid2)
        ui::layoutColumns(DBGrid2, {{"购买日期", 120}, {"教练姓名", 65}, {"项目名称", 65}, {"单价", 55}, {"数量", 45},
                                    {"剩余数量", 60}, {"总金额", 65}, {"有效日期", 80}, {"状态", 45}},
                          {"编号", "会员卡号", "会员姓名"});
    else if (g == DBGrid3)
        ui::layoutColumns(DBGrid3, {{"购买日期", 120}, {"会员卡号", 70}, {"会员姓名", 65}, {"教练姓名", 65},
                                    {"项目名称", 65}, {"单价", 55}, {"数量", 45}, {"剩余数量", 60}, {"总金额", 65},
                                    {"有效日期", 80}, {"状态", 45}},
                          {"编号"});
    else if (g == DBGrid4)
        ui::layoutColumns(DBGrid4, {{"消费日期", 120}, {"会员卡号", 70}, {"会员姓名", 65}, {"消费数量", 60},
                                    {"购买单价", 60}, {"总金额", 65}, {"教练", 65}, {"项目名称", 65}, {"备注", 120}},
                          {"编号"});
}

// Index 0 is the entry for all coaches and -1 means no choice; both give an empty name. With two
// coaches in the box, only indexes 1 and 2 give a name to filter by.
QString TsjglForm::coachOf(const QComboBox* box) const {
    return box->currentIndex() > 0 ? box->currentText() : QString();
}
// Works like coachOf, and relies on fillItemLists putting the entry for all items first.
QString TsjglForm::itemOf(const QComboBox* box) const {
    return box->currentIndex() > 0 ? box->currentText() : QString();
}

// Reads the packages of the member in the given summary row and puts the name in the title. A row
// outside the list, such as -1 for an invalid index, still reopens the query, so the former
// member's packages do not stay on show.
void TsjglForm::showMemberPackages(int summaryRow) {
    // With three summary rows loaded, 0 to 2 pass; -1 and 3 do not.
    const bool any = summaryRow >= 0 && summaryRow < ADODS_hysjhz.recordCount();
    ADOQ_hysjmx.close();
    // The parameter is set between close and open, so the query runs with the new card. Without a
    // valid row data::kNobody takes the card's place.
    ADOQ_hysjmx.setParam("hykh", any ? ADODS_hysjhz.text(summaryRow, "会员卡号") : data::kNobody);
    ADOQ_hysjmx.open();
    Panel3->setTitle(any ? QStringLiteral("（") + ADODS_hysjhz.text(summaryRow, "会员姓名") +
                               QStringLiteral("）购买消费私教明细")
                         : QStringLiteral("购买消费私教明细"));
    layoutGrid(DBGrid2);
}

void TsjglForm::showFirstMember() {
    {
        // One read of the member's packages, not one per signal.
        const QSignalBlocker quiet(DBGrid1->selectionModel());
        // An empty summary has no first row to make current, so the selection is left as it is.
        if (ADODS_hysjhz.found()) DBGrid1->setCurrentIndex(ADODS_hysjhz.index(0, 0));
    }
    // Called directly because the blocked signal cannot do it. The -1 for an empty summary also
    // clears the packages and the name of the member shown before.
    showMemberPackages(ADODS_hysjhz.found() ? 0 : -1);
}

// Reads the summary afresh, then lays out its columns and moves to the first member, since the row
// that was current may no longer exist or may have moved.
void TsjglForm::reopenSummary() {
    // Dropped before the read, so a readIfDue arriving while the read is under way does not start
    // a second one.
    summaryDue_ = false;
    ADODS_hysjhz.reopen();
    layoutGrid(DBGrid1);
    showFirstMember();
}

// Every read of the packages list goes through here, whether for the wanted period, for the dates
// in the boxes or for the period already fetched. It clears the due mark, so a query button also
// cancels an older request still waiting.
void TsjglForm::openPackagesPeriod(const DayRange& range) {
    packagesDue_ = false;
    ADOQ_gmsj.close();
    // The dates are bound while the query is closed and take effect with the open that follows.
    range.bind(ADOQ_gmsj);
    ADOQ_gmsj.open();
    // Stored only after open has returned, as this is the period the report states. After a
    // delete, range is packagesFetched_ itself and the value stays the same.
    packagesFetched_ = range;
    layoutGrid(DBGrid3);
}

// The counterpart of openPackagesPeriod for lessons, with the same order: due mark, close, bind,
// open, then the period kept for the report.
void TsjglForm::openLessonsPeriod(const DayRange& range) {
    lessonsDue_ = false;
    ADOQ_sjxf.close();
    range.bind(ADOQ_sjxf);
    ADOQ_sjxf.open();
    lessonsFetched_ = range;
    layoutGrid(DBGrid4);
}

// Refills the boxes only. A filter already set on a list stays as it was until that list's query
// button is pressed, even if the chosen item has been renamed.
void TsjglForm::fillItemLists() {
    const QStringList items = itemNames(session_.dm().mainADOC());
    for (QComboBox* b : {ComboBox4, ComboBox5, ComboBox6}) {
        // A choice that is still an item stays chosen.
        const QString chosen = b->currentIndex() > 0 ? b->currentText() : QString();
        b->clear();
        b->addItem(kAllItems);
        b->addItems(items);
        // findText gives -1 for an item that was renamed or removed, and max turns that into 0,
        // the entry for all items. An item that moved from place 2 to place 4 is found by its text
        // and stays chosen.
        b->setCurrentIndex(std::max(0, b->findText(chosen)));
    }
}

// The form is reused from one run to the next, so boxes, dates, filters and pages are all set back
// before the first query.
void TsjglForm::run() {
    db::Connection& c = session_.dm().mainADOC();
    const QStringList coaches = staff::coaches(c);
    for (QComboBox* b : {ComboBox1, ComboBox2, ComboBox3}) {
        b->clear();
        b->addItem(kAllCoaches);
        b->addItems(coaches);
        b->setCurrentIndex(0);
    }
    // fillItemLists keeps a choice that still exists, so the choice from the last run is removed
    // first; with -1 each box ends on the entry for all items.
    for (QComboBox* b : {ComboBox4, ComboBox5, ComboBox6}) b->setCurrentIndex(-1);
    fillItemLists();
    for (QLineEdit* e : {Edit1, Edit2, Edit3}) e->clear();
    const QDate today = Clock::today();
    // On 31 March this gives 1 March as the first day.
    const QDate from = today.addDays(-30);
    for (QDateEdit* d : {DateEdit1, DateEdit3}) d->setDate(from);
    for (QDateEdit* d : {DateEdit2, DateEdit4}) d->setDate(today);
    // A filter survives closing and opening its list, which BitBtn2Click and BitBtn3Click rely on,
    // so it has to be removed explicitly here.
    for (db::Dataset* d : {&ADODS_hysjhz, &ADOQ_hysjmx, &ADOQ_gmsj, &ADOQ_sjxf}) d->clearFilter();
    RadioButton1->setChecked(true);
    // Going back to the first pages can emit currentChanged and so call readShown. Nothing is read
    // at this point because no list is marked due yet.
    PageControl2->setCurrentIndex(0);
    PageControl1->setCurrentIndex(0);
    // Comes after the dates and pages are set, since it takes the periods from the date boxes and
    // reads the list on view.
    queryLists();
    ui::execModal(*this);
    // Covers the ways out that do not pass through the exit button, such as Esc.
    closeLists();
}

void TsjglForm::queryLists() {
    summaryDue_ = packagesDue_ = lessonsDue_ = true;
    // The dates are copied at the moment of the query. If a date box is changed afterwards without
    // pressing its query button, a page switch still reads the period asked for here.
    packagesWanted_ = DayRange(DateEdit1->date(), DateEdit2->date());
    lessonsWanted_ = DayRange(DateEdit3->date(), DateEdit4->date());
    readShown();
}

// The outer page decides first: with lessons on show the inner index does not matter, so outer 1
// and inner 1 give Lessons, while outer 0 and inner 1 give Packages.
TsjglForm::List TsjglForm::listShown() const {
    if (PageControl1->currentIndex() == 1) return List::Lessons;
    return PageControl2->currentIndex() == 1 ? List::Packages : List::Summary;
}

// Clearing the due mark is left to the functions called here, so a list they read by another path
// is not read again on the next page switch.
void TsjglForm::readIfDue(List list) {
    switch (list) {
    case List::Summary:
        if (summaryDue_) reopenSummary();
        break;
    case List::Packages:
        if (packagesDue_) openPackagesPeriod(packagesWanted_);
        break;
    case List::Lessons:
        if (lessonsDue_) openLessonsPeriod(lessonsWanted_);
        break;
    }
}

// Changing the page emits currentChanged, which reads the summary if it is due. If the page is
// already on show there is no signal and no read.
void TsjglForm::RadioButton1Click() {
    RadioButton1->setChecked(true);
    PageControl2->setCurrentIndex(0);
}

// Also called from SpeedButton2Click, where nobody clicked the radio button, so it must be checked
// here to stay in step with the page.
void TsjglForm::RadioButton2Click() {
    RadioButton2->setChecked(true);
    PageControl2->setCurrentIndex(1);
}

// The summary has no period, so once it is loaded a search only filters its rows and does not
// query again. If no loaded row matches, the member's packages are emptied and the rowsInserted
// handler tries again as further rows arrive.
void TsjglForm::BitBtn1Click() {
    readIfDue(List::Summary);
    // Rows still arriving pass the same filter as they come.
    lists::narrow(ADODS_hysjhz, Edit1->text(), "教练姓名", coachOf(ComboBox1), itemOf(ComboBox4));
    layoutGrid(DBGrid1);
    showFirstMember();
}

void TsjglForm::BitBtn2Click() {
    // Narrowed before the read, so the first rows shown are already the filtered ones.
    lists::narrow(ADOQ_gmsj, Edit2->text(), "教练姓名", coachOf(ComboBox2), itemOf(ComboBox5));
    // Reads again even if the dates are unchanged, so this button also serves to refresh the list.
    openPackagesPeriod(DayRange(DateEdit1->date(), DateEdit2->date()));
}

// Follows BitBtn2Click, filter first and read second, but names the coach column 教练, as the
// lessons list does.
void TsjglForm::BitBtn3Click() {
    lists::narrow(ADOQ_sjxf, Edit3->text(), "教练", coachOf(ComboBox3), itemOf(ComboBox6));
    openLessonsPeriod(DayRange(DateEdit3->date(), DateEdit4->date()));
}

// A false result leaves all lists as they are. A sale changes the summary and the packages, not
// the lessons, so only those two become due, the packages for the dates now in the boxes.
void TsjglForm::SpeedButton1Click() {
    if (!buy_->runFromManagement()) return;
    summaryDue_ = packagesDue_ = true;
    packagesWanted_ = DayRange(DateEdit1->date(), DateEdit2->date());
    readShown();
}

// A recorded lesson changes the lessons, the summary and what is left of a package, so all three
// lists end up due; readShown then reads only the one on view.
void TsjglForm::SpeedButton5Click() {
    if (!lesson_->runFromManagement()) return;
    summaryDue_ = lessonsDue_ = true;
    lessonsWanted_ = DayRange(DateEdit3->date(), DateEdit4->date());
    // The lesson lowered a package's 剩余数量: the packages of the period read
    // so far show it again, for the period they were read for.
    if (!packagesDue_) {
        // Done only when the packages were already read. If they are still due, packagesWanted_
        // holds the period asked for and must not be overwritten by an older one.
        packagesWanted_ = packagesFetched_;
        packagesDue_ = true;
    }
    readShown();
}

void TsjglForm::SpeedButton8Click() {
    items_->run();
    // Items added or renamed there are offered by the item lists here at once.
    fillItemLists();
}

// Deletes one package, chosen in the detail view. From the summary it only warns and switches the
// view, so the operator has to pick a row there and press the button again.
void TsjglForm::SpeedButton2Click() {
    if (RadioButton1->isChecked()) {
        ui::Msg::warning(kDeleteInDetail);
        RadioButton2Click();
        return;
    }
    // The row number and the 编号 below are taken from this list, so it must be read before they are
    // looked up.
    readIfDue(List::Packages);
    const int r = ui::currentRecord(DBGrid3, ADOQ_gmsj);
    if (r < 0) return;
    if (!ui::confirmDelete()) return;
    deletePackage(session_.dm().mainADOC(), ADOQ_gmsj.integer(r, "编号"));
    // The summary is not on show here: it is read again when shown.
    summaryDue_ = true;
    // Uses the period already on show and not the date boxes, which may have been changed since,
    // so the operator sees the same list without the deleted package.
    openPackagesPeriod(packagesFetched_);
    // Stays near the deleted row: deleting row 4, the last of five, leaves four rows, and min(4,
    // 3) picks the new last one. An empty list gets no current row.
    if (ADOQ_gmsj.found())
        DBGrid3->setCurrentIndex(ADOQ_gmsj.index(std::min(r, ADOQ_gmsj.recordCount() - 1), 1));
}

// Reports and exports read their list first when the query left it unread,
// and wait for every row of it.
void TsjglForm::SpeedButton3Click() {
    // The radio button picks the list to print and matches the page on show, since both handlers
    // set the two together.
    if (RadioButton1->isChecked()) {
        readIfDue(List::Summary);
        ADODS_hysjhz.readRest();
        if (ADODS_hysjhz.isOpen()) TgmsjhzbreportForm::QuickRep1Preview(ADODS_hysjhz);
    } else {
        // Must come before packagesFetched_ is passed to the report, because this read may replace
        // that period.
        readIfDue(List::Packages);
        ADOQ_gmsj.readRest();
        if (ADOQ_gmsj.isOpen()) ThysjmxbreportForm::QuickRep1Preview(ADOQ_gmsj, packagesFetched_);
    }
}

// The report is given the period the lessons were read for, which can differ from what the date
// boxes say now.
void TsjglForm::SpeedButton6Click() {
    readIfDue(List::Lessons);
    ADOQ_sjxf.readRest();
    if (ADOQ_sjxf.isOpen()) TsjxfjlreportForm::QuickRep1Preview(ADOQ_sjxf, lessonsFetched_);
}

// The export works from the grid, so the remaining rows have to be in it before the file is
// written.
void TsjglForm::SpeedButton9Click() {
    if (RadioButton1->isChecked()) {
        readIfDue(List::Summary);
        ADODS_hysjhz.readRest();
        ui::exportGridToCsv(DBGrid1, QStringLiteral("购买私教汇总表"), this);
    } else {
        readIfDue(List::Packages);
        ADOQ_gmsj.readRest();
        ui::exportGridToCsv(DBGrid3, QStringLiteral("会员私教明细表"), this);
    }
}

void TsjglForm::SpeedButton10Click() {
    readIfDue(List::Lessons);
    ADOQ_sjxf.readRest();
    ui::exportGridToCsv(DBGrid4, QStringLiteral("私教消费记录"), this);
}

void TsjglForm::closeLists() {
    // With the marks gone, a page change after this cannot open a closed list again.
    summaryDue_ = packagesDue_ = lessonsDue_ = false;
    for (db::Dataset* d : {&ADODS_hysjhz, &ADOQ_hysjmx, &ADOQ_gmsj, &ADOQ_sjxf}) {
        d->clearFilter();
        d->close();
    }
}

// Serves the exit buttons of both pages. run() calls closeLists once more after the window has
// ended.
void TsjglForm::SpeedButton4Click() {
    closeLists();
    reject();
}

// Closing by the title bar comes through here and not through the exit button, so the lists are
// closed here as well.
void TsjglForm::closeEvent(QCloseEvent* e) {
    closeLists();
    QDialog::closeEvent(e);
}

} // namespace velmo::coaching
