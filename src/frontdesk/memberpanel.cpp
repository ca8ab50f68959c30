/*
 * Shows one member at the front desk: a photo, nineteen captioned values and tabs of lists, with
 * the grids reading the data module's shared datasets directly. Enter in the card box and most
 * buttons and menu items leave as signals for the code that does the work, which hands a finished
 * MemberView back to display(). The lists refresh by themselves when their datasets reopen; the
 * class tab is instead loaded lazily, with classesShown_ remembering which card it holds. Widgets
 * must be built before grids are bound and signals connected, and clear() ends construction so
 * that the panel starts with nobody on show.
 */
#include "frontdesk/memberpanel.h"

#include "classes/memberclasses.h"

#include "data/schema.h"
#include "frontdesk/lookup.h"
#include "platform/cause.h"
#include "platform/db/error.h"
#include "platform/ime/ime.h"
#include "platform/ui/grid.h"
#include "platform/ui/dialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/msg.h"

#include <QCursor>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace velmo::frontdesk {

namespace {

// Caption of each value label, Label25 … Label43.
const char* const kCaptions[19] = {
    "会员卡号：", "会员名称：", "会员类型：", "会员状态：", "累计刷卡：", "卡内余额：", "会员积分：",
    "剩余次数：", "开卡日期：", "到期日期：", "有效时段：", "上次来访：", "健身教练：", "会籍顾问：",
    "衣柜编号：", "衣柜效期：", "移动电话：", "固定电话：", "提示信息：",
};

// Layout of one grid: pixel widths by column name, and the columns the dataset carries but the
// operator does not see.
struct GridColumns {
    ui::ColumnWidths widths;
    QStringList hidden;
};

// The keys are the grids' object names and the column names are those of the datasets, so renaming
// either one means changing this table too.
const QHash<QString, GridColumns>& gridLayouts() {
    // Built on the first call and kept, since layouts are looked up again at each dataset reset.
    static const QHash<QString, GridColumns> l = {
        {"DBGrid1", {{{"序号", 46}, {"登记时间", 138}, {"操作员", 80}}, {"编号"}}},
        // 消费日期 holds the time of day too: room for "yyyy-MM-dd hh:mm:ss".
        {"DBGrid2", {{{"消费日期", 120}, {"商品编号", 65}, {"商品名称", 90}, {"单位", 50}, {"数量", 50},
                      {"折后价", 50}, {"总金额", 50}, {"操作员", 60}}, {}}},
        {"DBGrid3", {{{"充值日期", 120}, {"充值金额", 100}, {"优惠金额", 100}, {"充值说明", 120},
                      {"操作员", 100}, {"备注", 216}}, {}}},
        {"DBGrid4", {{{"提醒类型", 200}, {"提醒时间", 200}, {"提醒内容", 359}}, {}}},
        {"DBGrid5", {{{"商品编号", 100}, {"商品名称", 140}, {"兑换日期", 100}, {"数量", 100},
                      {"兑换积分", 100}, {"备注", 216}}, {"编号"}}},
        {"DBGrid6", {{{"教练姓名", 65}, {"项目名称", 65}, {"数量", 50}, {"有效日期", 65}, {"状态", 50}}, {}}},
        {"DBGrid7", {{{"消费日期", 120}, {"消费数量", 60}, {"教练", 65}, {"项目名称", 65}, {"备注", 129},
                      {"操作员", 65}}, {}}},
        {"DBGrid8", {{{"登记日期", 120}, {"开始日期", 120}, {"结束日期", 120}, {"备注", 277}, {"操作员", 120}},
                     {"编号", "请假天数"}}},
    };
    return l;
}

QPushButton* button(const QString& name, const QString& text, QWidget* parent) {
    QPushButton* b = ui::dialogButton(qPrintable(name), text, parent);
    // Keeps a two-character caption such as 打印 from giving a much narrower button than its
    // neighbours.
    b->setMinimumWidth(84);
    return b;
}

// The name is more than a label for the widget: layoutGrid() uses it to find the column layout.
QTableView* grid(const QString& name, QWidget* parent) {
    auto* g = new QTableView(parent);
    g->setObjectName(name);
    return g;
}

// The object name is what menuItemChosen later sends, so it must be the name the receiver routes
// on, such as "N42".
QAction* action(QMenu* menu, const QString& name, const QString& text) {
    QAction* a = menu->addAction(text);
    a->setObjectName(name);
    return a;
}

// A titled group holding one grid and a row of buttons under it.
QGroupBox* gridGroup(const QString& title, QTableView* g, std::initializer_list<QWidget*> buttons, QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(4, 4, 4, 4);
    v->setSpacing(4);
    // Stretch 1 gives the grid all spare height; the button row keeps its natural height.
    v->addWidget(g, 1);
    auto* h = new QHBoxLayout();
    // The leading stretch pushes the buttons to the right edge.
    h->addStretch();
    for (QWidget* b : buttons) h->addWidget(b);
    v->addLayout(h);
    return box;
}

// A tab holding one grid with its buttons under it, right-aligned.
QWidget* gridPage(QTableView* g, std::initializer_list<QWidget*> buttons, QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(4, 4, 4, 4);
    v->setSpacing(4);
    v->addWidget(g, 1);
    auto* h = new QHBoxLayout();
    h->addStretch();
    for (QWidget* b : buttons) h->addWidget(b);
    v->addLayout(h);
    return page;
}

// Where a button's pop-up menu opens: at the mouse when the button was
// clicked, under the button when a key pressed it.
QPoint popupPlace(const QWidget* button) {
    const QPoint mouse = QCursor::pos();
    // The button's rectangle is in its own coordinates, so the global mouse position is mapped
    // into them before the test.
    if (button->rect().contains(button->mapFromGlobal(mouse))) return mouse;
    return button->mapToGlobal(QPoint(0, button->height()));
}

} // namespace

// The order matters: both build calls create the widgets that everything after them dereferences.
// The closing clear() goes to the database, so a DbError can leave the constructor. The data
// module is held for the panel's whole life and must outlive it.
MemberPanel::MemberPanel(data::TqelvoDMForm& dm, QWidget* parent) : QWidget(parent), dm_(dm) {
    setObjectName("MemberPanel");
    root_ = new QVBoxLayout(this);
    root_->setContentsMargins(0, 0, 0, 0);
    root_->setSpacing(4);
    root_->addWidget(buildPanel16());
    root_->addWidget(buildTabs(), 1);

    ime::target(Edit1);
    setUnattended(false);

    // These pairs of grid and dataset must agree with those in currentRecord(), or a button would
    // act on a row of another list.
    bindGrid(DBGrid1, dm_.ADODS_tmphydj);
    bindGrid(DBGrid2, dm_.ADOQ_hyxf);
    bindGrid(DBGrid3, dm_.ADOQ_hyczjl);
    bindGrid(DBGrid4, dm_.ADODS_hytx);
    bindGrid(DBGrid5, dm_.ADOQ_dhsp);
    bindGrid(DBGrid6, dm_.ADOQ_sjhzjl);
    bindGrid(DBGrid7, dm_.ADOQ_xfsjjl);
    bindGrid(DBGrid8, dm_.ADOQ_hyqjhykh);

    // The trimmed text is sent, and a blank box sends nothing, so receivers get a card text with
    // at least one visible character.
    ui::connectGuarded(Edit1, &QLineEdit::returnPressed, this, [this] {
        const QString text = Edit1->text().trimmed();
        if (!text.isEmpty()) emit cardEntered(text);
    });
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &MemberPanel::browseClicked);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &MemberPanel::addMemberClicked);
    ui::connectGuarded(BitBtn3, &QPushButton::clicked, this, &MemberPanel::editMemberClicked);
    ui::connectGuarded(BitBtn4, &QPushButton::clicked, this, [this] {
        try {
            // Empties the labels first and the datasets after them, so the failure handled below
            // usually comes from the database half.
            clear();
        } catch (const db::DbError& e) {
            // The labels go anyway: no member is shown over lists that may still be someone's.
            ui::showDbError(e);
            clearLabels();
        }
        // Ready for the next card, as after a lookup.
        focusCardBox();
        // Sent after a database error as well, because the handler above falls through to here;
        // listeners cannot take it as proof that the lists were emptied.
        emit cleared();
    });
    // From here on the clicks are passed on unchanged; permission checks and database work belong
    // to whoever is connected.
    ui::connectGuarded(SpeedButton1, &QToolButton::clicked, this, &MemberPanel::coachButtonClicked);
    ui::connectGuarded(SpeedButton2, &QToolButton::clicked, this, &MemberPanel::lockerButtonClicked);
    ui::connectGuarded(BitBtn5, &QPushButton::clicked, this, &MemberPanel::checkInClicked);
    ui::connectGuarded(BitBtn6, &QPushButton::clicked, this, &MemberPanel::addSaleClicked);
    ui::connectGuarded(BitBtn19, &QPushButton::clicked, this, &MemberPanel::returnGoodsClicked);
    ui::connectGuarded(BitBtn7, &QPushButton::clicked, this, &MemberPanel::addPaymentClicked);
    ui::connectGuarded(BitBtn8, &QPushButton::clicked, this, &MemberPanel::printPaymentsClicked);
    ui::connectGuarded(BitBtn13, &QPushButton::clicked, this, &MemberPanel::buyCoachingClicked);
    ui::connectGuarded(BitBtn15, &QPushButton::clicked, this, &MemberPanel::addLessonClicked);
    ui::connectGuarded(BitBtn9, &QPushButton::clicked, this, &MemberPanel::addReminderClicked);
    ui::connectGuarded(BitBtn10, &QPushButton::clicked, this, &MemberPanel::deleteReminderClicked);
    ui::connectGuarded(BitBtn11, &QPushButton::clicked, this, &MemberPanel::addExchangeClicked);
    ui::connectGuarded(BitBtn12, &QPushButton::clicked, this, &MemberPanel::deleteExchangeClicked);
    ui::connectGuarded(BitBtn16, &QPushButton::clicked, this, &MemberPanel::addLeaveClicked);
    ui::connectGuarded(BitBtn17, &QPushButton::clicked, this, &MemberPanel::deleteLeaveClicked);
    ui::connectGuarded(BitBtn18, &QPushButton::clicked, this, &MemberPanel::endLeaveClicked);
    // Goes through the button's click(), so a double click on a leave row does the same as 会员销假
    // and does nothing while that button is disabled.
    ui::connectGuarded(DBGrid8, &QTableView::doubleClicked, BitBtn18, [this] { BitBtn18->click(); });
    // With this policy Qt emits customContextMenuRequested instead of handling the right click
    // itself.
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area such as a table the position is relative to the viewport, not to the outer
    // widget; mapping from the grid itself would shift the menu by the header's size.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu2->popup(DBGrid1->viewport()->mapToGlobal(at)); });
    // One signal serves all five menu items and tells them apart by object name.
    for (QAction* a : {N40, N41, N42, N43, N44})
        ui::connectGuarded(a, &QAction::triggered, this, [this, a] { emit menuItemChosen(a->objectName()); });
    // QLabel has no double-click signal, so eventFilter() watches the photo label for one.
    Image2->installEventFilter(this);

    clear();
}

// Fills captions_ and values_, and also creates the three pop-up menus, which are not part of the
// frame's layout but are needed by the constructor's connections.
QFrame* MemberPanel::buildPanel16() {
    Panel16 = new QFrame(this);
    Panel16->setObjectName("Panel16");
    Panel16->setFrameShape(QFrame::StyledPanel);
    auto* outer = new QHBoxLayout(Panel16);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(8);

    // Photo box.
    Panel20 = new QFrame(Panel16);
    Panel20->setObjectName("Panel20");
    Panel20->setFrameShape(QFrame::Box);
    Panel20->setToolTip(QStringLiteral("（会员照片）"));
    Panel20->setFixedSize(118, 146);
    auto* pl = new QVBoxLayout(Panel20);
    pl->setContentsMargins(2, 2, 2, 2);
    Image1 = new QLabel(Panel20);
    Image1->setObjectName("Image1");
    Image1->setAlignment(Qt::AlignCenter);
    // The size is what the fixed box leaves inside: 118 less a 1-pixel frame and a 2-pixel margin
    // on both sides is 112, and 146 less the same is 140.
    Image1->setPixmap(placeholderPicture(QSize(112, 140)));
    Image2 = new QLabel(Panel20);
    Image2->setObjectName("Image2");
    Image2->setAlignment(Qt::AlignCenter);
    // The photo is stretched to the label's size whatever its own proportions, so a large picture
    // cannot push the layout apart.
    Image2->setScaledContents(true);
    // Both labels share the box; showPhoto() keeps one of them hidden so that the other gets the
    // whole space.
    pl->addWidget(Image1);
    pl->addWidget(Image2);
    outer->addWidget(Panel20, 0, Qt::AlignTop);

    auto* right = new QVBoxLayout();
    right->setSpacing(4);
    outer->addLayout(right, 1);

    // Card box and the panel's buttons.
    auto* top = new QHBoxLayout();
    auto* cardCaption = new QLabel(QStringLiteral("输入会员卡号："), Panel16);
    cardCaption->setObjectName("Label24");
    Edit1 = new QLineEdit(Panel16);
    Edit1->setObjectName("Edit1");
    Edit1->setFixedWidth(180);
    cardCaption->setBuddy(Edit1);
    BitBtn1 = button("BitBtn1", QStringLiteral("浏览会员"), Panel16);
    BitBtn2 = button("BitBtn2", QStringLiteral("添加会员"), Panel16);
    BitBtn3 = button("BitBtn3", QStringLiteral("修改会员"), Panel16);
    BitBtn4 = button("BitBtn4", QStringLiteral("清除信息"), Panel16);
    top->addWidget(cardCaption);
    top->addWidget(Edit1);
    top->addSpacing(12);
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3, BitBtn4}) top->addWidget(b);
    top->addStretch();
    right->addLayout(top);

    // Value labels: three caption/value pairs a row, the notice across the panel.
    auto* g = new QGridLayout();
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(3);
    QFont bold = font();
    bold.setBold(true);
    // One index runs through kCaptions, captions_, values_ and MemberView::labels(): i stands for
    // Label(25 + i), so i = 12 is Label37, the coach. Inserting a value means changing all of them
    // together.
    for (int i = 0; i < 19; ++i) {
        auto* cap = new QLabel(QString::fromUtf8(kCaptions[i]), Panel16);
        cap->setObjectName(QStringLiteral("Caption%1").arg(25 + i));
        cap->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* val = new QLabel(Panel16);
        val->setObjectName(QStringLiteral("Label%1").arg(25 + i));
        val->setFont(bold);
        val->setStyleSheet(QStringLiteral("color:#ff0000;"));
        // Lets the operator copy a value, such as a card or phone number, with the mouse.
        val->setTextInteractionFlags(Qt::TextSelectableByMouse);
        captions_[i] = cap;
        values_[i] = val;
    }
    SpeedButton1 = new QToolButton(Panel16);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setText(QStringLiteral("…"));
    SpeedButton1->setToolTip(QStringLiteral("选择或清除健身教练"));
    SpeedButton1->setFixedSize(22, 18);
    SpeedButton2 = new QToolButton(Panel16);
    SpeedButton2->setObjectName("SpeedButton2");
    SpeedButton2->setText(QStringLiteral("…"));
    SpeedButton2->setToolTip(QStringLiteral("出租、续费或退还衣柜"));
    SpeedButton2->setFixedSize(22, 18);
    // Stops at 18 because the nineteenth value, the notice, gets a row of its own below.
    for (int i = 0; i < 18; ++i) {
        // A pair takes three grid columns: caption, value and a gap. For i = 14, the locker, the
        // row is 4 and the column 6, so its caption sits in column 6 and its value in column 7.
        const int row = i / 3, col = (i % 3) * 3;
        g->addWidget(captions_[i], row, col);
        QLabel* val = values_[i];
        if (i == 12 || i == 14) {  // coach and locker carry their button
            auto* cell = new QHBoxLayout();
            cell->setSpacing(2);
            cell->addWidget(val);
            cell->addWidget(i == 12 ? SpeedButton1 : SpeedButton2);
            cell->addStretch(1);
            g->addLayout(cell, row, col + 1);
        } else {
            g->addWidget(val, row, col + 1);
        }
        // Gaps go into columns 2 and 5; the third pair ends the row and needs none.
        if (col < 6) g->setColumnMinimumWidth(col + 2, 10);
    }
    fitValueWidths();
    g->addWidget(captions_[18], 6, 0);
    values_[18]->setWordWrap(true);
    // Spans columns 1 to 7, that is from the first value column to the last, and wraps, so a
    // notice made of several sentences grows downwards.
    g->addWidget(values_[18], 6, 1, 1, 7);
    // The three value columns share the spare width equally, while captions and gaps keep their
    // own.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(4, 1);
    g->setColumnStretch(7, 1);
    right->addLayout(g);
    right->addStretch();

    // PopupMenu1 belongs to the locker button, PopupMenu2 to the visit list and PopupMenu3 to the
    // coach button.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    N40 = action(PopupMenu1, "N40", QStringLiteral("衣柜续费"));
    N41 = action(PopupMenu1, "N41", QStringLiteral("会员退柜"));
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName("PopupMenu2");
    N42 = action(PopupMenu2, "N42", QStringLiteral("删除登记"));
    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName("PopupMenu3");
    N43 = action(PopupMenu3, "N43", QStringLiteral("选择教练"));
    N44 = action(PopupMenu3, "N44", QStringLiteral("清除教练"));
    return Panel16;
}

// Grids and buttons are first created as children of the panel; putting them into a page's layout
// reparents them to that page. press() relies on this to find the tab a button lives on.
QTabWidget* MemberPanel::buildTabs() {
    PageControl2 = new QTabWidget(this);
    PageControl2->setObjectName("PageControl2");
    // Seven tabs fit the panel's width; scroll arrows would only take the focus.
    PageControl2->setUsesScrollButtons(false);

    DBGrid1 = grid("DBGrid1", this);
    DBGrid2 = grid("DBGrid2", this);
    DBGrid3 = grid("DBGrid3", this);
    DBGrid4 = grid("DBGrid4", this);
    DBGrid5 = grid("DBGrid5", this);
    DBGrid6 = grid("DBGrid6", this);
    DBGrid7 = grid("DBGrid7", this);
    DBGrid8 = grid("DBGrid8", this);

    BitBtn5 = button("BitBtn5", QStringLiteral("健身登记"), this);
    CheckBox1 = new QCheckBox(QStringLiteral("打印小票"), this);
    CheckBox1->setObjectName("CheckBox1");
    CheckBox1->setChecked(false);
    BitBtn6 = button("BitBtn6", QStringLiteral("增加消费"), this);
    BitBtn19 = button("BitBtn19", QStringLiteral("会员退货"), this);
    BitBtn7 = button("BitBtn7", QStringLiteral("增加交费"), this);
    BitBtn8 = button("BitBtn8", QStringLiteral("打印"), this);
    BitBtn13 = button("BitBtn13", QStringLiteral("购买私教"), this);
    BitBtn15 = button("BitBtn15", QStringLiteral("增加消费"), this);
    BitBtn9 = button("BitBtn9", QStringLiteral("增加提醒"), this);
    BitBtn10 = button("BitBtn10", QStringLiteral("删除提醒"), this);
    BitBtn11 = button("BitBtn11", QStringLiteral("增加商品"), this);
    BitBtn12 = button("BitBtn12", QStringLiteral("删除商品"), this);
    BitBtn16 = button("BitBtn16", QStringLiteral("会员请假"), this);
    BitBtn17 = button("BitBtn17", QStringLiteral("删除请假"), this);
    BitBtn18 = button("BitBtn18", QStringLiteral("会员销假"), this);

    // Visits beside the goods bought.
    TabSheet6 = new QWidget(PageControl2);
    {
        auto* h = new QHBoxLayout(TabSheet6);
        h->setContentsMargins(4, 4, 4, 4);
        auto* visits = gridGroup(QStringLiteral("会员健身记录"), DBGrid1, {CheckBox1, BitBtn5}, TabSheet6);
        visits->setObjectName("GroupBox1");
        // The visible columns of DBGrid1 take 46 + 138 + 80 = 264 pixels, which leaves 36 for
        // margins, frame and scroll bar. Widening a column in gridLayouts() may call for more
        // here.
        visits->setFixedWidth(300);
        auto* goods = gridGroup(QStringLiteral("会员商品消费记录"), DBGrid2, {BitBtn6, BitBtn19}, TabSheet6);
        goods->setObjectName("GroupBox2");
        h->addWidget(visits);
        h->addWidget(goods, 1);
    }
    TabSheet7 = gridPage(DBGrid3, {BitBtn7, BitBtn8}, PageControl2);
    // Packages beside the lessons drawn from them.
    TabSheet8 = new QWidget(PageControl2);
    {
        auto* h = new QHBoxLayout(TabSheet8);
        h->setContentsMargins(4, 4, 4, 4);
        auto* packages = gridGroup(QStringLiteral("会员私教记录"), DBGrid6, {BitBtn13}, TabSheet8);
        packages->setObjectName("GroupBox3");
        // The same sum for DBGrid6 gives 65 + 65 + 50 + 65 + 50 = 295 pixels.
        packages->setFixedWidth(330);
        auto* lessons = gridGroup(QStringLiteral("会员私教消费记录"), DBGrid7, {BitBtn15}, TabSheet8);
        lessons->setObjectName("GroupBox4");
        h->addWidget(packages);
        h->addWidget(lessons, 1);
    }
    TabSheet9 = gridPage(DBGrid4, {BitBtn9, BitBtn10}, PageControl2);
    TabSheet10 = gridPage(DBGrid5, {BitBtn11, BitBtn12}, PageControl2);
    TabSheet11 = gridPage(DBGrid8, {BitBtn16, BitBtn17, BitBtn18}, PageControl2);

    PageControl2->addTab(TabSheet6, QStringLiteral("会员消费记录"));
    PageControl2->addTab(TabSheet7, QStringLiteral("会员交费管理"));
    PageControl2->addTab(TabSheet8, QStringLiteral("私教综合管理"));
    PageControl2->addTab(TabSheet9, QStringLiteral("会员提醒记录"));
    PageControl2->addTab(TabSheet10, QStringLiteral("兑换商品记录"));
    PageControl2->addTab(TabSheet11, QStringLiteral("会员请假管理"));
    const char* const sheets[] = {"TabSheet6", "TabSheet7", "TabSheet8", "TabSheet9", "TabSheet10", "TabSheet11"};
    // The names are matched by position, so the array must keep the order of the addTab() calls
    // above; the class tab joins after this loop and is not covered by it.
    for (int i = 0; i < 6; ++i) PageControl2->widget(i)->setObjectName(sheets[i]);
    // Group-class bookings: read when the tab is on show, not at every swipe.
    TabSheet12 = new classes::MemberClassesTab(dm_, PageControl2);
    PageControl2->addTab(TabSheet12, QStringLiteral("团课预约记录"));
    connect(TabSheet12, &classes::MemberClassesTab::bookClicked, this, &MemberPanel::bookClassClicked);
    connect(TabSheet12, &classes::MemberClassesTab::cancelClicked, this, &MemberPanel::cancelClassClicked);
    // Switching tabs is what triggers the postponed read; for the other tabs refreshClasses()
    // returns at once.
    connect(PageControl2, &QTabWidget::currentChanged, this, [this] { refreshClasses(); });
    // A change to another member leaves classesShown_ alone, so the refresh finds the right card
    // already loaded and reads nothing.
    connect(&dm_, &data::TqelvoDMForm::memberChanged, this, [this](const QString& card) {
        if (card == this->card()) classesShown_ = QStringLiteral("\n");   // stale: read again when shown
        refreshClasses();
    });
    PageControl2->setCurrentIndex(0);
    return PageControl2;
}

// The view does not take ownership of the dataset, which is shared through the data module. The
// model is set before the layout because columns can be found by name only once the grid has them.
void MemberPanel::bindGrid(QTableView* g, db::Dataset& ds) {
    ui::setupGrid(g, ui::GridVariant::Standard, true);
    g->setModel(&ds);
    // A reset (reopen, filter) rebuilds the header: lay the columns out again.
    connect(&ds, &QAbstractItemModel::modelReset, g, [this, g] { layoutGrid(g); });
    // The row the tab's buttons act on is the one shown as current: the first
    // (newest) row until another is chosen.
    ui::keepARowCurrent(g, ds);
    // The connection above reacts to later resets only, so the first layout is done by hand.
    layoutGrid(g);
}

void MemberPanel::layoutGrid(QTableView* g) {
    const auto it = gridLayouts().find(g->objectName());
    // A grid without an entry in the table keeps the widths it has.
    if (it == gridLayouts().end()) return;
    ui::layoutColumns(g, it->widths, it->hidden);
}

void MemberPanel::layoutGrids() {
    for (QTableView* g : {DBGrid1, DBGrid2, DBGrid3, DBGrid4, DBGrid5, DBGrid6, DBGrid7, DBGrid8}) layoutGrid(g);
}

QString MemberPanel::valueText(int number) const {
    // Label numbers run from 25 to 43, giving indexes 0 to 18; a number outside that range yields
    // an empty string instead of reading past the array.
    return number >= 25 && number <= 43 ? values_[number - 25]->text() : QString();
}

QString MemberPanel::captionText(int number) const {
    return number >= 25 && number <= 43 ? captions_[number - 25]->text() : QString();
}

// Takes texts that are already formatted and queries nothing itself, except through the class tab
// when that is on show. The lists are not touched here: they follow the datasets the lookup
// reopened.
void MemberPanel::display(const MemberView& v, FillKey) {
    showPhoto(v.photoPath);
    const QStringList texts = v.labels();
    for (int i = 0; i < int(values_.size()) && i < texts.size(); ++i) values_[i]->setText(texts[i]);
    // Forces a new read even when the same card is shown again, since its bookings may have
    // changed since the last swipe. A lone line break marks the tab as stale.
    classesShown_ = QStringLiteral("\n");
    refreshClasses();
}

// Touches the widgets but not the member datasets, which is why the 清除信息 button can fall back on
// it when the database fails.
void MemberPanel::clearLabels() {
    showPhoto(QString());
    Edit1->clear();
    for (QLabel* l : values_) l->clear();
    refreshClasses();
}

// Reads bookings only when the tab is visible and holds another card. Example: after a swipe with
// the visits tab open, the first test returns; opening the class tab then loads the card; leaving
// and coming back finds it equal and does not read again.
void MemberPanel::refreshClasses() {
    if (!TabSheet12 || PageControl2->currentWidget() != TabSheet12) return;
    if (classesShown_ == card()) return;
    classesShown_ = card();
    TabSheet12->showCard(classesShown_);
}

// 0 stands for no booking when the tab does not exist.
qint64 MemberPanel::currentClassBooking() const { return TabSheet12 ? TabSheet12->currentBooking() : 0; }

// The labels go first, so a failure in the database part does not leave a member's name on
// display. The returned view is ignored because it is empty and the labels already are. Database
// errors pass to the caller.
void MemberPanel::clear() {
    clearLabels();
    MemberLookup(dm_).clear();
}

// Falls back to the placeholder before looking at the path, so each early return below leaves a
// consistent picture and an empty photoPath_.
void MemberPanel::showPhoto(const QString& path) {
    photoPath_.clear();
    Image2->clear();
    Image2->hide();
    Image1->show();
    // isFile() also turns away a directory, which a mere existence test would accept.
    if (path.isEmpty() || !QFileInfo(path).isFile()) return;
    QPixmap pic(path);
    // A file that is not a readable image loads as a null pixmap; the placeholder then stays.
    if (pic.isNull()) return;
    photoPath_ = path;
    Image2->setPixmap(pic);
    Image1->hide();
    Image2->show();
}

int MemberPanel::currentRecord(List list) const {
    switch (list) {
    case List::Visits: return ui::currentRecord(DBGrid1, dm_.ADODS_tmphydj);
    case List::Goods: return ui::currentRecord(DBGrid2, dm_.ADOQ_hyxf);
    case List::Payments: return ui::currentRecord(DBGrid3, dm_.ADOQ_hyczjl);
    case List::Reminders: return ui::currentRecord(DBGrid4, dm_.ADODS_hytx);
    case List::Exchanges: return ui::currentRecord(DBGrid5, dm_.ADOQ_dhsp);
    case List::Packages: return ui::currentRecord(DBGrid6, dm_.ADOQ_sjhzjl);
    case List::Lessons: return ui::currentRecord(DBGrid7, dm_.ADOQ_xfsjjl);
    case List::Leave: return ui::currentRecord(DBGrid8, dm_.ADOQ_hyqjhykh);
    }
    // Reached only by a value outside the enumerators handled above; -1 means no record.
    return -1;
}

void MemberPanel::focusCardBox() { Edit1->setFocus(Qt::OtherFocusReason); }
void MemberPanel::clearCardBox() { Edit1->clear(); }
void MemberPanel::selectCardText() { Edit1->selectAll(); }

bool MemberPanel::printTicket() const { return CheckBox1->isChecked(); }
void MemberPanel::setPrintTicket(bool on) { CheckBox1->setChecked(on); }

// Indexes follow the addTab() order: 0 is the visits and goods tab, 5 the leave tab and 6 the
// class bookings.
void MemberPanel::showTab(int index) { PageControl2->setCurrentIndex(index); }

void MemberPanel::popUpCoachMenu() { PopupMenu3->popup(popupPlace(SpeedButton1)); }
void MemberPanel::popUpLockerMenu() { PopupMenu1->popup(popupPlace(SpeedButton2)); }

// Links the panel into the window's Tab chain after `before` and returns the last widget linked,
// so the caller can continue from there.
QWidget* MemberPanel::chainTabOrder(QWidget* before) {
    QList<QWidget*> order = {before, Edit1, BitBtn1, BitBtn2, BitBtn3, BitBtn4, SpeedButton1, SpeedButton2};
    // The quick search, between the card row and the tabs when shown, in its own order.
    if (quick_)
        for (QWidget* w = quick_->nextInFocusChain(); w != quick_ && quick_->isAncestorOf(w);
             w = w->nextInFocusChain())
            if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()) order << w;
    // The tabs stop once, on their tab bar: the tab widget itself would be a
    // second stop wherever the chain holds it.
    PageControl2->setFocusProxy(nullptr);
    PageControl2->setFocusPolicy(Qt::NoFocus);
    // The tab bar comes before the pages' contents, so the operator can choose a tab and then step
    // into it.
    order << PageControl2->tabBar();
    // Listed by tab from left to right, not by grid number, which is why DBGrid6 and DBGrid7
    // precede DBGrid4. Qt skips hidden widgets, so Tab visits those of the open page.
    order << QList<QWidget*>{DBGrid1,  CheckBox1, BitBtn5,  DBGrid2,  BitBtn6,  BitBtn19, DBGrid3,  BitBtn7,
                             BitBtn8,  DBGrid6,   BitBtn13, DBGrid7,  BitBtn15, DBGrid4,  BitBtn9,  BitBtn10,
                             DBGrid5,  BitBtn11,  BitBtn12, DBGrid8,  BitBtn16, BitBtn17, BitBtn18};
    // Must run from front to back, as each call places the second widget right after the first.
    for (int i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);
    return order.last();
}

QAbstractButton* MemberPanel::buttonNamed(const QString& name) const {
    // An empty name is turned away first, because findChild() given no name matches any button.
    auto* b = name.isEmpty() ? nullptr : findChild<QAbstractButton*>(name);
    // The quick search lives inside the panel but keeps its buttons to itself.
    return b && quick_ && quick_->isAncestorOf(b) ? nullptr : b;
}

bool MemberPanel::showKey(const QString& button, const QKeySequence& keys) {
    QAbstractButton* b = buttonNamed(button);
    if (!b) return false;
    // Replaces the tooltip with caption and key, for example 健身登记（F5） when BitBtn5 is given F5.
    b->setToolTip(b->text() + QStringLiteral("（") + keys.toString(QKeySequence::NativeText) + QStringLiteral("）"));
    return true;
}

// Runs a button by name, as for a shortcut key. True means the button was found, not that it
// acted: click() does nothing on a disabled one.
bool MemberPanel::press(const QString& button) {
    QAbstractButton* b = buttonNamed(button);
    if (!b) return false;
    // Brings the button's page forward first, so the operator sees the list and the selected row
    // it works on. Buttons of the card row lie on no page and leave the tab as it is.
    for (int i = 0; i < PageControl2->count(); ++i)
        if (PageControl2->widget(i)->isAncestorOf(b)) PageControl2->setCurrentIndex(i);
    b->click();
    return true;
}

// Stores the mode and changes the hint on the card box; no check-in is started here.
void MemberPanel::setUnattended(bool on) {
    unattended_ = on;
    Edit1->setToolTip(on ? QStringLiteral("无人值守状态，会员刷卡后自动登记！") : QStringLiteral("回车键确认会员卡号！"));
}

void MemberPanel::setQuickSearchPanel(QWidget* panel) {
    // The previous panel is detached but not deleted, so from then on its owner is whoever
    // supplied it. Passing null just removes it.
    if (quick_) {
        root_->removeWidget(quick_);
        quick_->setParent(nullptr);
    }
    quick_ = panel;
    // Position 1 lies between Panel16 at 0 and the tabs; the layout also makes the panel a child
    // of this widget.
    if (panel) root_->insertWidget(1, panel);
}

bool MemberPanel::eventFilter(QObject* o, QEvent* e) {
    if (o == Image2 && e->type() == QEvent::MouseButtonDblClick) {
        emit photoDoubleClicked();
        // Returning true ends the event here. As Image2 is hidden without a photo, a double click
        // on the placeholder sends nothing.
        return true;
    }
    return QWidget::eventFilter(o, e);
}

// Measures are fractions of the size, so the drawing scales. For 112 x 140 the head is a circle of
// radius about 21 around (56, 50), and the caption takes the lowest 14 percent, about 20 pixels.
QPixmap MemberPanel::placeholderPicture(const QSize& size) {
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0, 0, size.width(), size.height());
    QLinearGradient bg(r.topLeft(), r.bottomLeft());
    bg.setColorAt(0, QColor(236, 242, 248));
    bg.setColorAt(1, QColor(205, 218, 232));
    p.fillRect(r, bg);
    // A head-and-shoulders silhouette.
    const qreal w = r.width(), h = r.height();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 168, 190));
    p.drawEllipse(QPointF(w / 2, h * 0.36), w * 0.19, w * 0.19);
    QPainterPath body;
    body.moveTo(w * 0.14, h * 0.86);
    // Both control points lie at 0.58 of the height, so the shoulders rise from 0.86 to a peak at
    // about 0.65; closing the path draws the straight base.
    body.cubicTo(w * 0.16, h * 0.58, w * 0.84, h * 0.58, w * 0.86, h * 0.86);
    body.closeSubpath();
    p.drawPath(body);
    p.setPen(QColor(90, 105, 125));
    QFont f;
    // A height of 140 gives 11 pixels; smaller pictures stop at 10 so that the caption stays
    // legible.
    f.setPixelSize(qMax(10, int(h / 12)));
    p.setFont(f);
    p.drawText(QRectF(0, h * 0.86, w, h * 0.14), Qt::AlignCenter, QStringLiteral("（会员照片）"));
    p.setPen(QColor(170, 185, 205));
    p.setBrush(Qt::NoBrush);
    // The half-pixel inset centres the 1-pixel pen on whole pixels; without it antialiasing would
    // blur the border and its outer half would be cut off.
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    return pm;
}

void MemberPanel::fitValueWidths() {
    // Coach and locker share their cell with a button: keep room for a name.
    // The points may run to 19 digits (a 64-bit count).
    for (int i = 0; i < 18; ++i) {
        QLabel* val = values_[i];
        // The smaller minimum still leaves room for the button: 96 + 2 spacing + 22 makes 120,
        // within the 140 of a plain value.
        int width = i == 12 || i == 14 ? 96 : 140;
        // Index 6 is Label31, the points. The widest text is measured in the label's current font,
        // so the result holds only until the font changes; the 4 pixels are slack.
        if (i == 6) width = std::max(width, val->fontMetrics().horizontalAdvance(QStringLiteral("9223372036854775807分")) + 4);
        val->setMinimumWidth(width);
    }
}

void MemberPanel::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // The main window sets its own font after the panel is built.
    if (e->type() == QEvent::FontChange) fitValueWidths();
}

} // namespace velmo::frontdesk
