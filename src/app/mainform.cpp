/*
 * Builds the main window and sends what the user starts in it through one gate. Menu items, tool
 * buttons, launchers, shortcut keys and the member panel's signals mostly end in runEntry() with
 * an entry name, which resolves aliases, checks the permission, emits entered() and calls the
 * action stored by setAction(). The constructor makes the controls first, then the actions, and
 * last the tab order and keys, which look the finished controls up. afterLogin() completes the
 * window once an operator is known, and closeEvent() asks before leaving.
 */
#include "app/mainform.h"

#include "access/changemm.h"
#include "access/czysz.h"
#include "access/relogin.h"
#include "app/pictures.h"
#include "data/clubinfo.h"
#include "data/settingrows.h"
#include "app/userinfo.h"
#include "data/settings.h"
#include "lockers/rental.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/ui/guard.h"
#include "platform/ui/input.h"
#include "platform/ui/msg.h"
#include "reminders/smsservice.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPainter>
#include <QScopeGuard>
#include <QTabBar>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace velmo::app {

namespace {

// One row of the menu table. The order of the rows fixes the order of menus and items, and with it
// the Alt key chords, so moving a row changes the keys of its neighbours. The name serves as
// object name, as key of the stored action and as target of the aliases.
struct MenuItem {
    const char* menu;      // nullptr: an item of the menu bar itself
    const char* name;
    const char* text;
    const char* function;  // permission name; nullptr: open to everyone
};

const MenuItem kMenu[] = {
    {"会员管理", "N31", "会员管理", "会员管理"},
    {"会员管理", "N32", "会员交费统计", "会员交费统计"},
    {"会员管理", "N33", "事件提醒", "事件提醒"},
    {"会员管理", "N34", "会员请假管理", "会员请假管理"},
    {"会员管理", "N35", "私教管理", "私教管理"},
    {"会员管理", "N48", "团课管理", "团课管理"},
    {"统计报表", "N25", "会员消费统计", "会员消费统计"},
    {"统计报表", "N26", "营业报表", "营业报表"},
    {"统计报表", "N27", "衣柜查询管理", "衣柜查询管理"},
    {"统计报表", "N28", "员工业绩管理", "员工业绩管理"},
    {"统计报表", "N29", "兑换商品统计", "兑换商品统计"},
    {"统计报表", "N30", "会员来访统计", "会员来访统计"},
    {"统计报表", "N49", "团课统计", "团课管理"},
    {"商品设置", "N5", "商品基本信息", "商品基本信息"},
    {"商品设置", "N19", "商品库存查询", "商品库存查询"},
    {"商品设置", "N20", "商品进货", "商品进货"},
    {"商品设置", "N21", "商品退货", "商品退货"},
    {"商品设置", "N22", "商品采购查询", "商品采购查询"},
    {"商品设置", "N23", "商品消费查询", "商品消费查询"},
    {"系统设置", "N10", "会员类型设置", "会员类型设置"},
    {"系统设置", "N24", "衣柜设置", "衣柜设置"},
    {"系统设置", "N38", "员工设置", "员工设置"},
    {"系统设置", "N39", "其它设置", "其它设置"},
    {"系统维护", "N11", "操作权限", "操作权限"},
    {"系统维护", "N12", "数据备份", "数据备份"},
    {"系统维护", "N13", "数据恢复", "数据恢复"},
    {"系统维护", "N14", "数据压缩", "数据压缩"},
    {"系统维护", "N15", "数据清理", "数据清理"},
    {nullptr, "N8", "设置输入法", nullptr},
    {nullptr, "N1", "操作手册", nullptr},
    {nullptr, "N9", "退出系统", nullptr},
};

// Guarded entries that are not menu items.
const QHash<QString, QString>& buttonPermissions() {
    // Looked up by permissionOf() after the menu table. An entry found in neither table needs no
    // right, as BitBtn1, which opens the quick search. Several entries may share one right:
    // BitBtn20 and BitBtn21 both ask for 团课预约.
    static const QHash<QString, QString> p = {
        {"SpeedButton4", "日常支出"}, {"BitBtn2", "添加会员"},   {"BitBtn3", "修改会员"},
        {"BitBtn5", "学员登记"},      {"BitBtn6", "增加消费"},   {"BitBtn19", "会员退货"},
        {"BitBtn7", "增加交费"},      {"BitBtn9", "增加提醒"},   {"BitBtn10", "删除提醒"},
        {"BitBtn11", "增加兑换商品"}, {"BitBtn12", "删除兑换商品"}, {"BitBtn13", "购买私教"},
        {"BitBtn16", "会员请假"},     {"BitBtn17", "删除请假"},   {"BitBtn18", "会员销假"},
        {"BitBtn20", "团课预约"},     {"BitBtn21", "团课预约"},
    };
    return p;
}

// Controls that do exactly what a menu item does.
const QHash<QString, QString>& aliases() {
    // An aliased control has no action or permission of its own: both are kept under the menu
    // item's name. SpeedButton3 and SpeedButton12 both lead to N31, so they always behave alike.
    static const QHash<QString, QString> a = {
        {"SpeedButton3", "N31"},  {"SpeedButton7", "N39"},  {"SpeedButton11", "N9"},
        {"SpeedButton12", "N31"}, {"SpeedButton13", "N32"}, {"SpeedButton14", "N33"},
        {"SpeedButton15", "N34"}, {"SpeedButton16", "N35"}, {"SpeedButton18", "N25"},
        {"SpeedButton19", "N26"}, {"SpeedButton20", "N27"}, {"SpeedButton21", "N28"},
        {"SpeedButton22", "N29"}, {"SpeedButton23", "N30"}, {"SpeedButton24", "N5"},
        {"SpeedButton29", "N19"}, {"SpeedButton25", "N20"}, {"SpeedButton28", "N21"},
        {"SpeedButton26", "N22"}, {"SpeedButton27", "N23"}, {"SpeedButton30", "N10"},
        {"SpeedButton31", "N24"}, {"SpeedButton32", "N38"}, {"SpeedButton33", "N39"},
        {"SpeedButton17", "N48"}, {"SpeedButton34", "N49"},
    };
    return a;
}

// A name without an alias comes back unchanged. No target is itself an alias, so resolving a name
// twice gives the same result, and callers may pass either form.
QString resolve(const QString& entry) { return aliases().value(entry, entry); }

// The tool panel paints the banner behind its buttons.
class BannerPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        // The picture is drawn anew only when the panel's size has changed. An empty pixmap has
        // size 0 x 0, so the first paint makes it.
        if (banner_.size() != size()) banner_ = bannerPicture(size());
        QPainter(this).drawPixmap(0, 0, banner_);
    }

private:
    QPixmap banner_;
};

// The badge character of each launcher face.
QString launcherGlyph(int number) {
    static const QHash<int, QString> g = {
        {12, "会"}, {13, "费"}, {14, "醒"}, {15, "假"}, {16, "教"}, {18, "消"}, {19, "营"}, {20, "柜"},
        {21, "绩"}, {22, "兑"}, {23, "访"}, {24, "品"}, {29, "库"}, {25, "进"}, {28, "退"}, {26, "采"},
        {27, "销"}, {30, "卡"}, {31, "柜"}, {32, "员"}, {33, "设"}, {17, "团"}, {34, "课"},
    };
    return g.value(number);
}

// Row r of a launcher page starts at 56 + 78 * r, the third row (r = 2) at 212. The space above
// the first row holds the heading. Both buildLauncherPage() and layoutLaunchers() place buttons by
// these two values.
constexpr int kLauncherTop = 56;
constexpr int kLauncherStep = 78;

} // namespace

// The order of the steps matters. The menu, the tool panel and the pages must exist before
// setReadingOrder() and buildShortcuts(), which reach them through member pointers or by object
// name. The first launcher page must be added after TabSheet1, since its name is taken from the
// number of pages so far.
TmainForm::TmainForm(access::Session& session, QWidget* parent) : QMainWindow(parent), session_(session) {
    setObjectName("mainForm");
    setWindowTitle(QStringLiteral("Velmo健身房管理系统"));
    // The program's font (chosen at start-up, narrow digits so dates fit their
    // columns) is the window's: no face of its own over it.
    resize(1000, 640);

    // The run's SMS state: the three switches, signature and gateway address.
    sms_ = std::make_unique<reminders::SmsService>(session_.dm(), ui::showMessage, this);

    buildMenu();

    auto* central = new QWidget(this);
    central->setObjectName("mainClient");
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(buildToolPanel());
    auto* h = new QHBoxLayout();
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    v->addLayout(h, 1);

    NavBar = new NavigationBar(central);
    h->addWidget(NavBar);

    PageControl1 = new QTabWidget(central);
    PageControl1->setObjectName("PageControl1");
    // With the tabs hidden, pages change through selectPage(), which keeps the navigation bar and
    // the page area on the same index.
    PageControl1->tabBar()->hide();
    PageControl1->setDocumentMode(true);
    h->addWidget(PageControl1, 1);

    TabSheet1 = new QWidget(PageControl1);
    TabSheet1->setObjectName("TabSheet1");
    auto* front = new QVBoxLayout(TabSheet1);
    front->setContentsMargins(4, 4, 4, 4);
    memberPanel = new frontdesk::MemberPanel(session_.dm(), TabSheet1);
    front->addWidget(memberPanel);
    Panel17 = new frontdesk::QuickSearchPanel(session_.dm(), memberPanel);
    memberPanel->setQuickSearchPanel(Panel17);
    Panel17->setMaximumHeight(230);
    // Stays out of sight until the BitBtn1 entry opens it.
    Panel17->hide();
    PageControl1->addTab(TabSheet1, navigationCaption(0));

    PageControl1->addTab(buildLauncherPage(navigationCaption(1),
                                           {{12, "会员管理"}, {13, "会员交费统计"}, {14, "事件提醒"},
                                            {15, "会员请假管理"}, {16, "私教管理"}, {17, "团课管理"}},
                                           TabSheet2),
                         navigationCaption(1));
    PageControl1->addTab(buildLauncherPage(navigationCaption(2),
                                           {{18, "会员消费统计"}, {19, "营业报表"}, {20, "衣柜查询管理"},
                                            {21, "员工业绩管理"}, {22, "兑换商品统计"}, {23, "会员来访统计"},
                                            {34, "团课统计"}},
                                           TabSheet3),
                         navigationCaption(2));
    PageControl1->addTab(buildLauncherPage(navigationCaption(3),
                                           {{24, "商品基本信息"}, {29, "商品库存查询"}, {25, "商品进货"},
                                            {28, "商品退货"}, {26, "商品采购查询"}, {27, "商品消费查询"}},
                                           TabSheet4),
                         navigationCaption(3));
    PageControl1->addTab(buildLauncherPage(navigationCaption(4),
                                           {{30, "会员类型设置"}, {31, "衣柜设置"}, {32, "员工设置"},
                                            {33, "其它设置"}},
                                           TabSheet5),
                         navigationCaption(4));
    setCentralWidget(central);

    // Status bar: a fixed line, the operator, the club.
    StatusBar1 = statusBar();
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    // Pointers to the member pointers, each with a width in pixels, so that one loop creates the
    // labels and stores them in the members. The order here is the order from left to right.
    const std::pair<QLabel**, int> panels[] = {{&StatusPanel1, 400}, {&StatusPanel2, 160}, {&StatusPanel3, 300}};
    int n = 1;
    for (auto [panel, width] : panels) {
        *panel = new QLabel(StatusBar1);
        (*panel)->setObjectName(QStringLiteral("StatusPanel%1").arg(n++));
        (*panel)->setFixedWidth(width);
        (*panel)->setFrameShape(QFrame::Panel);
        (*panel)->setFrameShadow(QFrame::Sunken);
        StatusBar1->addWidget(*panel);
    }
    StatusPanel1->setText(QStringLiteral(" 欢迎使用！刷卡或输入会员卡号后按回车键查询会员"));
    StatusPanel3->setText(QStringLiteral(" 本软件使用单位："));
    // Called by hand for the first text: operatorChanged is connected further down and reports
    // later changes only.
    showOperator();

    // Windows opened from here, made once and reused.
    userinfoForm = new TuserinfoForm(session_.dm(), this);
    reloginForm = new access::TreloginForm(session_, this);
    changemmForm = new access::TchangemmForm(session_, this);
    czszForm = new access::TczszForm(session_, this);
    connect(userinfoForm, &TuserinfoForm::saved, this, &TmainForm::setClubName);
    // A shift change made in the relogin window reaches the status bar by this signal; nothing
    // needs to refresh it after run() returns.
    connect(&session_, &access::Session::operatorChanged, this, &TmainForm::showOperator);

    // Entries with behaviour of their own; later windows may replace them.
    setAction("N9", [this] { close(); });
    setAction("N1", [this] { N1Click(); });
    setAction("BitBtn1", [this] { Panel17->open(); });
    setAction("N11", [this] { czszForm->run(); });
    setAction("SpeedButton8", [this] { changemmForm->run(); });
    setAction("SpeedButton10", [this] { reloginForm->run(); });
    setAction("SpeedButton9", [this] { userinfoForm->run(); });

    connect(NavBar, &NavigationBar::pageChosen, this, &TmainForm::selectPage);
    wirePanel();

    // Window creation: page 0 lit, panel empty (its grids on nobody, the day
    // lists emptied by the panel), the desk's unattended switch.
    memberPanel->setUnattended(data::readOtherSettings(session_.dm().mainADOC()).unattended);
    memberPanel->setPrintTicket(false);
    selectPage(0);
    memberPanel->showTab(0);

    // The keyboard: the hidden page tabs take no focus (Tab would stop on
    // them for good), Tab follows the reading order, Enter presses a focused
    // button, the front desk and the tool panel have keys of their own.
    PageControl1->tabBar()->setFocusPolicy(Qt::NoFocus);
    // From here on the controls are looked up, so a button added to the tool panel or to a
    // launcher page has to be created before this point.
    setReadingOrder();
    buildShortcuts();
    ui::enterPressesButtons(this);
    // Leaving the quick search puts the focus back in the card box.
    Panel17->installEventFilter(this);
    // Second connection to the same signal. Qt calls slots in the order they were connected, so
    // selectPage() has already switched the page when focusCardBox() tests which one is shown.
    // While the navigation bar has the focus it keeps it, so someone choosing pages by keyboard is
    // not thrown into the card box.
    connect(NavBar, &NavigationBar::pageChosen, this, [this](int page) {
        if (page == 0 && !NavBar->hasFocus()) focusCardBox();
    });
}

// Defined here, where the SMS service's header is included, so that the complete type is known
// when sms_ is destroyed.
TmainForm::~TmainForm() = default;

// Lays one chain through the tool panel to the navigation bar, lets the member panel continue from
// there, and hangs the launchers of the four pages on the widget it returns. setTabOrder() links
// two neighbours at a time, so the pairs have to be set from front to back. A new tool button must
// be added to the first list to get its place.
void TmainForm::setReadingOrder() {
    QList<QWidget*> order = {SpeedButton3, SpeedButton4, SpeedButton5, SpeedButton6, SpeedButton7,
                             SpeedButton8, SpeedButton10, SpeedButton9, SpeedButton11, NavBar};
    for (int i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);
    // The member panel (with the quick search in it) orders its own controls.
    order = {memberPanel->chainTabOrder(NavBar)};
    // The launchers of all four pages form a single chain in page order; Tab passes over those on
    // pages that are not shown.
    for (QWidget* page : {TabSheet2, TabSheet3, TabSheet4, TabSheet5}) {
        // Launchers row by row, left then right.
        QList<QToolButton*> launchers = page->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly);
        std::sort(launchers.begin(), launchers.end(), [](QToolButton* a, QToolButton* b) {
            const int ra = a->property("launcherRow").toInt(), rb = b->property("launcherRow").toInt();
            return ra != rb ? ra < rb : !a->property("launcherRight").toBool();
        });
        for (QToolButton* b : launchers) order << b;
    }
    for (int i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);
}

// Maps entries to keys for buildShortcuts(). Ctrl+1 to Ctrl+9 follow the tool panel from left to
// right, not the button numbers: SpeedButton10 stands before SpeedButton9 there and so has Ctrl+7,
// while SpeedButton9 has Ctrl+8. When the buttons in buildToolPanel() are reordered, this list has
// to follow.
QList<TmainForm::Key> TmainForm::keys() {
    return {
        {"BitBtn5", QKeySequence(Qt::Key_F2)},         {"BitBtn7", QKeySequence(Qt::Key_F3)},
        {"BitBtn6", QKeySequence(Qt::Key_F4)},         {"BitBtn2", QKeySequence(Qt::Key_F5)},
        {"BitBtn3", QKeySequence(Qt::Key_F6)},         {"BitBtn1", QKeySequence(Qt::Key_F7)},
        {"BitBtn4", QKeySequence(Qt::Key_F8)},         {"N1", QKeySequence(Qt::Key_F1)},
        {"N8", QKeySequence(Qt::Key_F12)},
        {"SpeedButton3", QKeySequence(QStringLiteral("Ctrl+1"))},
        {"SpeedButton4", QKeySequence(QStringLiteral("Ctrl+2"))},
        {"SpeedButton5", QKeySequence(QStringLiteral("Ctrl+3"))},
        {"SpeedButton6", QKeySequence(QStringLiteral("Ctrl+4"))},
        {"SpeedButton7", QKeySequence(QStringLiteral("Ctrl+5"))},
        {"SpeedButton8", QKeySequence(QStringLiteral("Ctrl+6"))},
        {"SpeedButton10", QKeySequence(QStringLiteral("Ctrl+7"))},
        {"SpeedButton9", QKeySequence(QStringLiteral("Ctrl+8"))},
        {"SpeedButton11", QKeySequence(QStringLiteral("Ctrl+9"))},
    };
}

// Each key goes to the first match of three: a menu action of that name, a button the member panel
// accepts through showKey(), or any other button of the window. Menu actions take the key
// themselves; the other two get a new window-wide action that carries it.
void TmainForm::buildShortcuts() {
    for (const Key& k : keys()) {
        const QString entry = QString::fromLatin1(k.entry);
        if (QAction* item = findChild<QAction*>(entry)) {
            // A top-level menu item shows no key column: the key works all the same.
            item->setShortcut(k.keys);
            addAction(item);
            continue;
        }
        const bool onPanel = memberPanel->showKey(entry, k.keys);
        auto* b = onPanel ? nullptr : findChild<QAbstractButton*>(entry);
        // An entry with no control behind it gets no key and is passed over without a message.
        if (!onPanel && !b) continue;
        auto* a = new QAction(this);
        // The prefix keeps the helper's name apart from the button's, so a search by entry name
        // does not find the helper.
        a->setObjectName(QStringLiteral("Key") + entry);
        a->setShortcut(k.keys);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        if (onPanel) {
            // The front desk comes to the front; the panel shows the tab holding the button.
            ui::connectGuarded(a, &QAction::triggered, this, [this, entry] {
                selectPage(0);
                memberPanel->press(entry);
            });
            continue;
        }
        // The tip is the caption with the key in brackets, for instance 更改密码（Ctrl+6）.
        b->setToolTip(b->text() + QStringLiteral("（") + k.keys.toString(QKeySequence::NativeText) +
                      QStringLiteral("）"));
        // The key clicks the button instead of running the entry directly, so it takes the same
        // path as the mouse and does nothing while the button is disabled.
        ui::connectGuarded(a, &QAction::triggered, b, &QAbstractButton::click);
    }
}

void TmainForm::focusCardBox() {
    // Only with the front desk on show: a launcher page keeps its own focus.
    if (PageControl1->currentWidget() != TabSheet1) return;
    memberPanel->focusCardBox();
}

// Only watches: the event is passed on to the base class and still reaches the panel.
bool TmainForm::eventFilter(QObject* o, QEvent* e) {
    if (o == Panel17 && e->type() == QEvent::Hide) focusCardBox();
    return QMainWindow::eventFilter(o, e);
}

namespace {
// Alt + the menu's number, then the item's number: "Alt+1, 2" is the second
// item of the first menu (shown beside the caption). For the menu's last item.
QKeySequence menuChord(QMenuBar* bar, QMenu* menu) {
    // Only actions that carry a menu are counted, so plain items of the bar do not shift the
    // numbers. The item's number is the size of the menu right after adding it: N25, the first
    // item of the second menu, gets "Alt+2, 1", and N48, sixth in the first, "Alt+1, 6".
    int number = 0;
    for (QAction* a : bar->actions()) {
        if (a->menu()) ++number;
        if (a == menu->menuAction()) break;
    }
    return QKeySequence(QStringLiteral("Alt+%1, %2").arg(number).arg(menu->actions().size()));
}
} // namespace

// Appends an item to a menu made by buildMenu(), found by its title; an unknown title gives
// nullptr and adds nothing. The action is connected directly and not through runEntry(), so the
// permission lookup, the entered() signal and the return of the focus to the card box are not part
// of it.
QAction* TmainForm::addMenuItem(const QString& menuTitle, const QString& text, const char* name, Action action) {
    auto* menu = menuBar()->findChild<QMenu*>(QStringLiteral("menu") + menuTitle);
    if (!menu) return nullptr;
    QAction* item = menu->addAction(text);
    item->setObjectName(QString::fromLatin1(name));
    item->setShortcut(menuChord(menuBar(), menu));
    ui::connectGuarded(item, &QAction::triggered, this, std::move(action));
    return item;
}

// Walks the table once, opening a menu at the first row that names it. The items are connected to
// runEntry() by name, not to a fixed action, so setAction() can supply or replace the behaviour at
// any later time.
void TmainForm::buildMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName("MainMenu1");
    QHash<QString, QMenu*> menus;
    QHash<QString, QAction*> made;
    for (const MenuItem& m : kMenu) {
        QAction* a;
        if (m.menu) {
            const QString title = QString::fromUtf8(m.menu);
            // A reference into the hash: a new title is inserted with a null pointer, and the
            // assignment below fills that same slot. Later rows with this title then find the
            // menu.
            QMenu*& menu = menus[title];
            if (!menu) {
                menu = bar->addMenu(title);
                menu->setObjectName(QStringLiteral("menu") + title);
            }
            a = menu->addAction(QString::fromUtf8(m.text));
            a->setShortcut(menuChord(bar, menu));
        } else {
            a = bar->addAction(QString::fromUtf8(m.text));
        }
        const QString name = QString::fromLatin1(m.name);
        a->setObjectName(name);
        ui::connectGuarded(a, &QAction::triggered, this, [this, name] { runEntry(name); });
        made.insert(name, a);
    }
    // Looking up a name the table lacks yields a null pointer, not an error, so a name changed in
    // kMenu must be changed here as well.
    N31 = made["N31"]; N32 = made["N32"]; N33 = made["N33"]; N34 = made["N34"]; N35 = made["N35"];
    N25 = made["N25"]; N26 = made["N26"]; N27 = made["N27"]; N28 = made["N28"]; N29 = made["N29"];
    N30 = made["N30"];
    N5 = made["N5"]; N19 = made["N19"]; N20 = made["N20"]; N21 = made["N21"]; N22 = made["N22"];
    N23 = made["N23"];
    N10 = made["N10"]; N24 = made["N24"]; N38 = made["N38"]; N39 = made["N39"];
    N11 = made["N11"]; N12 = made["N12"]; N13 = made["N13"]; N14 = made["N14"]; N15 = made["N15"];
    N8 = made["N8"]; N1 = made["N1"]; N9 = made["N9"];
}

// Makes the banner strip and its buttons from a local table, which also stores each button in its
// member. The table's order decides the place of a button and, through the running colour number,
// its icon colour.
QWidget* TmainForm::buildToolPanel() {
    Panel18 = new BannerPanel(this);
    Panel18->setObjectName("Panel18");
    Panel18->setFixedHeight(81);
    auto* h = new QHBoxLayout(Panel18);
    // The wide left margin keeps that part of the banner free of buttons, and the stretch below
    // pushes them to the right edge.
    h->setContentsMargins(330, 4, 8, 4);
    h->setSpacing(2);
    h->addStretch();
    struct Tool { QToolButton** button; const char* name; const char* text; const char* glyph; };
    const Tool tools[] = {
        {&SpeedButton3, "SpeedButton3", "会员管理", "会"},   {&SpeedButton4, "SpeedButton4", "日常支出", "支"},
        {&SpeedButton5, "SpeedButton5", "每日提醒", "醒"},   {&SpeedButton6, "SpeedButton6", "短信群发", "信"},
        {&SpeedButton7, "SpeedButton7", "其它设置", "设"},   {&SpeedButton8, "SpeedButton8", "更改密码", "密"},
        {&SpeedButton10, "SpeedButton10", "换班登录", "换"}, {&SpeedButton9, "SpeedButton9", "用户信息", "用"},
        {&SpeedButton11, "SpeedButton11", "退出系统", "退"},
    };
    int colour = 0;
    for (const Tool& t : tools) {
        auto* b = new QToolButton(Panel18);
        const QString name = QString::fromLatin1(t.name);
        b->setObjectName(name);
        b->setText(QString::fromUtf8(t.text));
        b->setIcon(QIcon(toolIcon(QString::fromUtf8(t.glyph), colour++)));
        b->setIconSize(QSize(32, 32));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        b->setFixedSize(66, 66);
        b->setStyleSheet(QStringLiteral("QToolButton{color:white;border:none;border-radius:6px;}"
                                        "QToolButton:hover{background:rgba(255,255,255,45);}"
                                        "QToolButton:pressed{background:rgba(0,0,0,40);}"
                                        "QToolButton:focus{border:2px dashed #ffd24a;}"));
        // The name is captured by value because the loop's variable is gone by the time of a
        // click.
        ui::connectGuarded(b, &QToolButton::clicked, this, [this, name] { runEntry(name); });
        h->addWidget(b);
        *t.button = b;
    }
    return Panel18;
}

// Creates one page of large buttons and hands it back twice: in `page`, for the member that keeps
// it, and as the result, for addTab(). Only the height of each button is settled here;
// layoutLaunchers() gives the columns once the width is known.
QWidget* TmainForm::buildLauncherPage(const QString& title, const std::vector<std::pair<int, QString>>& buttons,
                                      QWidget*& page) {
    page = new QWidget(PageControl1);
    // The count is taken before this page is added: with only TabSheet1 in place it is 1, and the
    // page becomes TabSheet2. Each page therefore has to be added before the next one is built.
    page->setObjectName(QStringLiteral("TabSheet%1").arg(PageControl1->count() + 1));
    page->setAutoFillBackground(true);
    auto* heading = new QLabel(title, page);
    heading->setObjectName(page->objectName() + "Title");
    QFont hf = font();
    hf.setPixelSize(18);
    hf.setBold(true);
    heading->setFont(hf);
    heading->setStyleSheet(QStringLiteral("color:#104e8b;"));
    heading->move(16, 12);
    heading->adjustSize();
    // Indexed by the button's number; the twelve null entries fill 0 to 11, so that index 12 is
    // SpeedButton12. Numbers passed in `buttons` must lie between 12 and 34, since the loop stores
    // through this table without testing. A new launcher needs its entry at the end.
    QToolButton** targets[] = {
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        &SpeedButton12, &SpeedButton13, &SpeedButton14, &SpeedButton15, &SpeedButton16, &SpeedButton17,
        &SpeedButton18, &SpeedButton19, &SpeedButton20, &SpeedButton21, &SpeedButton22, &SpeedButton23,
        &SpeedButton24, &SpeedButton25, &SpeedButton26, &SpeedButton27, &SpeedButton28, &SpeedButton29,
        &SpeedButton30, &SpeedButton31, &SpeedButton32, &SpeedButton33, &SpeedButton34,
    };
    // Listed in pairs, row by row: left button, right button.
    for (size_t i = 0; i < buttons.size(); ++i) {
        const auto& [number, label] = buttons[i];
        auto* b = new QToolButton(page);
        const QString name = QStringLiteral("SpeedButton%1").arg(number);
        b->setObjectName(name);
        b->setText(label);          // the face carries it; kept for tips and tests
        b->setToolTip(label);
        b->setIcon(QIcon(launcherFace(label, launcherGlyph(number), number)));
        b->setIconSize(QSize(kLauncherWidth, kLauncherHeight));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setAutoRaise(true);
        b->setFixedSize(kLauncherWidth, kLauncherHeight);
        // The border is always there, transparent until the focus mark shows
        // in it, so the face keeps its size either way.
        b->setStyleSheet(QStringLiteral("QToolButton{border:2px solid transparent;padding:0;}"
                                        "QToolButton:hover{background:rgba(255,170,60,70);border-radius:9px;}"
                                        "QToolButton:focus{border:2px dashed #ff8c00;border-radius:9px;}"));
        // Row and side are kept on the button for later layout and for the tab order. The fifth
        // button (i = 4) has row 2 and is a left one; the sixth has the same row and is a right
        // one.
        b->setProperty("launcherRow", int(i / 2));
        b->setProperty("launcherRight", i % 2 == 1);
        b->move(0, kLauncherTop + int(i / 2) * kLauncherStep);
        ui::connectGuarded(b, &QToolButton::clicked, this, [this, name] { runEntry(name); });
        *targets[number] = b;
    }
    return page;
}

// Translates the member panel's signals into entry names, so the panel needs no knowledge of
// permissions or actions. The signals in the table carry no arguments; an action that needs the
// member has to ask the panel for it.
void TmainForm::wirePanel() {
    frontdesk::MemberPanel* p = memberPanel;
    using P = frontdesk::MemberPanel;
    const std::pair<void (P::*)(), const char*> signalsToEntries[] = {
        {&P::browseClicked, "BitBtn1"},          {&P::addMemberClicked, "BitBtn2"},
        {&P::editMemberClicked, "BitBtn3"},      {&P::photoDoubleClicked, "Image2"},
        {&P::checkInClicked, "BitBtn5"},         {&P::addSaleClicked, "BitBtn6"},
        {&P::returnGoodsClicked, "BitBtn19"},    {&P::addPaymentClicked, "BitBtn7"},
        {&P::printPaymentsClicked, "BitBtn8"},   {&P::buyCoachingClicked, "BitBtn13"},
        {&P::addLessonClicked, "BitBtn15"},      {&P::addReminderClicked, "BitBtn9"},
        {&P::deleteReminderClicked, "BitBtn10"}, {&P::addExchangeClicked, "BitBtn11"},
        {&P::deleteExchangeClicked, "BitBtn12"}, {&P::addLeaveClicked, "BitBtn16"},
        {&P::deleteLeaveClicked, "BitBtn17"},    {&P::endLeaveClicked, "BitBtn18"},
        {&P::bookClassClicked, "BitBtn20"},      {&P::cancelClassClicked, "BitBtn21"},
    };
    for (const auto& [sig, entry] : signalsToEntries) {
        const QString name = QString::fromLatin1(entry);
        connect(p, sig, this, [this, name] { runEntry(name); });
    }
    // Here the panel sends the entry name itself, so its popup menus need no row in the table.
    connect(p, &P::menuItemChosen, this, [this](const QString& item) { runEntry(item); });
    // These two buttons do different things depending on the member shown, so they have handlers
    // that choose the entry.
    connect(p, &P::coachButtonClicked, this, &TmainForm::SpeedButton1Click);
    connect(p, &P::lockerButtonClicked, this, &TmainForm::SpeedButton2Click);
}

// Stores under the resolved name, so setting an action for SpeedButton3 also sets it for N31 and
// the reverse. A second call replaces the first. An empty function removes the action, after which
// the entry still checks its right and emits entered() but does nothing more.
void TmainForm::setAction(const QString& entry, Action action) {
    const QString e = resolve(entry);
    if (action) actions_.insert(e, std::move(action));
    else actions_.remove(e);
}

// An empty result means that no right is asked, whether the table says so or the name is in no
// table. SpeedButton34 resolves to N49 and from there to 团课管理, the right that N48 uses too.
QString TmainForm::permissionOf(const QString& entry) {
    const QString e = resolve(entry);
    for (const MenuItem& m : kMenu)
        if (e == QLatin1String(m.name)) return m.function ? QString::fromUtf8(m.function) : QString();
    return buttonPermissions().value(e);
}

QStringList TmainForm::menuEntries() {
    QStringList out;
    for (const MenuItem& m : kMenu) out << QString::fromLatin1(m.name);
    return out;
}

// The gate for entries: right first, then entered(), then the stored action. False means only that
// the right was refused; an entry without an action still returns true. Names in no table, such as
// "coachPicker", pass without a check.
bool TmainForm::runEntry(const QString& entry) {
    const QString e = resolve(entry);
    // Whatever the entry opened has closed: the next swipe goes to the card
    // box. The quick search takes the focus itself.
    const auto back = qScopeGuard([this, e] {
        // Runs on every way out, a refusal included. Only an open quick search is spared; if
        // BitBtn1 left it closed, the card box gets the focus as usual.
        if (e != QLatin1String("BitBtn1") || !Panel17->isVisible()) focusCardBox();
    });
    const QString function = permissionOf(e);
    if (!function.isEmpty() && !session_.check(function)) return false;
    emit entered(e);
    // Looked up after entered() has been emitted, so an action that a directly connected listener
    // has just set is already found.
    const auto it = actions_.constFind(e);
    if (it != actions_.constEnd()) {
        const Action action = *it;  // the action may replace itself
        action();
    }
    return true;
}

// An index outside the pages is ignored, leaving bar and page as they were.
void TmainForm::selectPage(int page) {
    if (page < 0 || page >= PageControl1->count()) return;
    NavBar->setCurrent(page);
    PageControl1->setCurrentIndex(page);
}

// Sets the two columns from the width of the page on show and applies them to the other launcher
// pages too, so a page already has its columns when it is switched to. The rows come from the
// properties set in buildLauncherPage().
void TmainForm::layoutLaunchers() {
    // Every page has the size of the page area; the current one is laid out.
    QWidget* shown = PageControl1->currentWidget();
    const int W = shown ? shown->width() : PageControl1->width();
    // One launcher stands for all, as they share the same fixed size.
    const int w = SpeedButton12->width();
    const LauncherColumns c = launcherColumns(W, w);
    for (QWidget* page : {TabSheet2, TabSheet3, TabSheet4, TabSheet5}) {
        for (QToolButton* b : page->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
            const bool right = b->property("launcherRight").toBool();
            b->move(right ? c.right : c.left, kLauncherTop + b->property("launcherRow").toInt() * kLauncherStep);
        }
    }
}

// Called after login and again when the user details are saved, so title and status bar change
// together.
void TmainForm::setClubName(const QString& name) {
    clubName_ = name;
    setWindowTitle(QStringLiteral("Velmo健身房管理系统6.4版     用户名称：") + name);
    StatusPanel3->setText(QStringLiteral(" 本软件使用单位：") + name);
}

void TmainForm::showOperator() { StatusPanel2->setText(QStringLiteral(" 操作人员：") + session_.operatorName()); }

// To be called once the session has its operator. The club's name is read now, not in the
// constructor, and the launchers get their final columns here.
void TmainForm::afterLogin() {
    setClubName(data::readClubDetails(session_.dm().mainADOC()).name);
    showOperator();
    // Window systems may apply the maximised size only after this returns:
    // from now on the launcher columns follow the page area's size.
    loggedIn_ = true;
    showMaximized();
    // Runs with the window already shown, so whatever the entry opens appears over it. The name is
    // in no permission table, so the desk's setting alone decides.
    if (data::readOtherSettings(session_.dm().mainADOC()).dailyReminder) runEntry("dailyReminderAtLogin");
    // Done directly as well, because a window that already had its final size gets no resize event
    // to trigger it.
    layoutLaunchers();
    activateWindow();
    focusCardBox();
}

// With a coach assigned the button offers the coach menu; without one it goes straight to the
// picker.
void TmainForm::SpeedButton1Click() {
    frontdesk::MemberPanel* p = memberPanel;
    if (!p->hasMember()) {
        ui::Msg::warning(QStringLiteral("请首先选择会员！"));
        return;
    }
    if (!p->coach().isEmpty()) p->popUpCoachMenu();
    else runEntry("coachPicker");
}

// Unlike the coach button, this one asks the database what the shown locker number is worth now,
// because the panel's copy may be outdated. The answer decides between picker, return and menu.
void TmainForm::SpeedButton2Click() {
    frontdesk::MemberPanel* p = memberPanel;
    if (!p->hasMember()) {
        ui::Msg::warning(QStringLiteral("请首先选择会员！"));
        return;
    }
    // A stale locker number (the locker freed or given to another member
    // meanwhile) offers the picker, as no number does.
    switch (lockers::panelLockerEntry(session_.dm().mainADOC(), p->card(), p->locker())) {
    case lockers::PanelLockerEntry::Picker: runEntry("lockerPicker"); break;
    case lockers::PanelLockerEntry::Return: runEntry("N41"); break;
    case lockers::PanelLockerEntry::Menu: p->popUpLockerMenu(); break;
    }
}

void TmainForm::N1Click() {
    const QString manual = data::AppPaths::manualFile();
    // isFile() is also false for a folder of that name, so the message covers both cases.
    if (!QFileInfo(manual).isFile()) {
        ui::Msg::error(QStringLiteral("操作手册不存在！"));
        return;
    }
    // A desk without a web browser would otherwise see nothing happen.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(manual)))
        ui::Msg::error(QStringLiteral("无法打开操作手册 readme.htm：本机没有可以打开网页文件的程序。"));
}

void TmainForm::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    // Resizes before login are skipped; afterLogin() sets the flag before maximising, so the ones
    // that follow from it count.
    if (loggedIn_) layoutLaunchers();
}

// Menu item, tool button and the window's own close button all arrive here, so the question is
// asked in one place. A "no" ignores the event and the window stays open.
void TmainForm::closeEvent(QCloseEvent* e) {
    // After a "yes", further close events pass without asking again.
    if (leaving_) { e->accept(); return; }
    // A desk of the server takes no exit backup: the server's database is backed up there.
    const QString ask = session_.dm().onServer()
                            ? QStringLiteral("您确定退出本系统吗？\n数据库在服务器上，退出时本机不做备份；"
                                             "服务器上的数据由服务器管理员用 pg_dump 备份（也可用“数据备份”备份）。")
                            : QStringLiteral("您确定退出本系统吗？");
    if (!ui::Msg::confirm(ask)) {
        e->ignore();
        return;
    }
    // Set before exitRequested() is emitted, so a listener that closes the windows does not bring
    // the question up a second time.
    leaving_ = true;
    e->accept();
    emit exitRequested();
}

} // namespace velmo::app
