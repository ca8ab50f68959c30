/*
 * Exercises the main window from its navigation geometry up to complete dialogs, on a test
 * database with recorded messages and scripted modal windows. Most window tests plug a recording
 * lambda into an entry with setAction, press the real menu item or button, and then look at which
 * names were recorded and which messages appeared. Two tables of guarded entries drive the
 * permission tests, so the menu order, the captions, the rights and the refusal texts are checked
 * from the same rows. The fixture builds the window on the session before each test, so a test
 * that changes a start-up setting has to build a second window. Later tests cover the member
 * panel's grids and buttons, the manual and the club details dialog.
 */
#include "access/operators.h"
#include "app/mainform.h"
#include "app/navigation.h"
#include "app/pictures.h"
#include "app/userinfo.h"
#include "data/settings.h"
#include "frontdesk/memberpresenter.h"
#include "platform/ui/grid.h"
#include "support/fixtures.h"
#include "support/frontdesk.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

using namespace velmo;
using namespace velmo::test;
using app::TmainForm;

// Lets gtest print a QString as readable text when a comparison fails. The function is found by
// argument-dependent lookup, so it has to stand in the namespace QString lives in, which these
// macros open when Qt is built with one.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }
QT_END_NAMESPACE

namespace {

// The manual as the source tree holds it (the build copies it beside the program).
QString sourceManual() {
    // The path comes from where this source was compiled, two directories up and into doc, so the
    // source tree must still be in place when the tests run.
    return QFileInfo(QStringLiteral(__FILE__)).absoluteDir().absoluteFilePath("../../doc/readme.htm");
}

// ---- navigation bar and launcher rule ----

TEST(Navigation, HitAreasByPressPosition) {
    // The expected page is -1 where a press hits no button. The edges are inclusive: x runs from
    // 10 to 180, and page n covers y from 51 + 80n to 94 + 80n. Page 3, for example, spans 291 to
    // 334. The cases take the pixels on an edge and those just beyond it.
    struct Case { int x, y, page; };
    const Case cases[] = {
        {10, 51, 0},  {180, 94, 0},  {100, 70, 0},  {100, 50, -1}, {100, 95, -1}, {9, 70, -1},
        {181, 70, -1}, {100, 130, -1}, {100, 131, 1}, {100, 174, 1}, {100, 175, -1}, {100, 211, 2},
        {100, 254, 2}, {100, 291, 3}, {100, 334, 3}, {100, 371, 4}, {100, 414, 4}, {100, 415, -1},
        {0, 0, -1},   {100, 500, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::navigationPageAt(QPoint(c.x, c.y)), c.page) << c.x << "," << c.y;
}

TEST(Navigation, PressSelectsAPageAndLightsItsPicture) {
    app::NavigationBar bar;
    bar.resize(app::kNavWidth, 500);
    QSignalSpy chosen(&bar, &app::NavigationBar::pageChosen);
    // Four of these heights lie one pixel outside a button and 430 lies below the last one, so no
    // signal may come and the bar stays on its initial page 0.
    for (int y : {50, 95, 130, 175, 430}) QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(100, y));
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_EQ(bar.current(), 0);

    // y = 300 falls in 291 to 334, the span of page 3.
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(100, 300));
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 3);
    EXPECT_EQ(bar.current(), 3);
    // Compared as images, because QPixmap has no comparison of its contents.
    EXPECT_EQ(bar.picture().toImage(), bar.picture(3).toImage());
    // The five pictures differ: each lights its own button.
    for (int a = 0; a < 5; ++a)
        for (int b = a + 1; b < 5; ++b) EXPECT_NE(bar.picture(a).toImage(), bar.picture(b).toImage());
    // A press at y = 50 or 95 leaves the lit page alone.
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(100, 95));
    EXPECT_EQ(bar.current(), 3);
}

TEST(Navigation, LauncherColumnsCentredWithOneButtonGap) {
    // W is the width of the page and w that of a button. The left column starts at (W - 3w) / 2
    // and the right one two button widths further on: for 814 that is (814 - 486) / 2 = 164 and
    // 164 + 324 = 488. For 400 the left column becomes -43, so a narrow page is not clamped to
    // zero.
    struct Case { int W, w, left, right; };
    const Case cases[] = {
        {814, 162, 164, 488},
        {815, 162, 164, 488},  // trunc of 164.5
        {486, 162, 0, 324},
        {485, 162, 0, 324},    // -0.5 truncates toward zero
        {400, 162, -43, 281},  // narrower than three buttons
        {1734, 162, 624, 948},
    };
    for (const Case& c : cases) {
        const app::LauncherColumns got = app::launcherColumns(c.W, c.w);
        EXPECT_EQ(got.left, c.left) << c.W;
        EXPECT_EQ(got.right, c.right) << c.W;
    }
}

// ---- the main window ----

class MainFormTest : public DbTest {
protected:
    void SetUp() override {
        // The base must come first, since the window is built on the session it provides.
        DbTest::SetUp();
        form = std::make_unique<TmainForm>(*session);
    }
    void TearDown() override {
        // The window goes before the base fixture takes down the session and database it refers
        // to.
        form.reset();
        DbTest::TearDown();
    }
    // A new operator as the administrator adds one: every right refused.
    void freshOperator(const QString& name) {
        // A failed ASSERT returns from this helper but not from the calling test. In that case the
        // session keeps its previous operator.
        ASSERT_EQ(access::addOperator(conn(), name, "1", "1"), access::AddOperator::Added);
        session->setOperator(name);
    }
    // Gives nullptr when no action has that object name. The refusal test uses this to tell menu
    // entries from buttons.
    QAction* action(const QString& name) { return form->findChild<QAction*>(name); }
    QAbstractButton* button(const QString& name) { return form->findChild<QAbstractButton*>(name); }

    std::unique_ptr<TmainForm> form;
};

// One guarded entry and what its refusal must look like. The entry is the object name of an action
// or a button. The function is the name of the right, which can differ from the caption: N49 reads
// 团课统计 but is checked under 团课管理, and BitBtn5 reads 健身登记 but needs 学员登记. The strings are UTF-8, so
// they go through QString::fromUtf8 before a comparison. Buttons leave the menu empty.
struct Guarded {
    const char* entry;
    const char* menu;   // the menu holding it
    const char* text;
    const char* function;
    const char* refusal;
};

// Every guarded menu item as the operators' rights table lists it.
const Guarded kMenuItems[] = {
    {"N31", "会员管理", "会员管理", "会员管理", "对不起，您无权进行会员管理操作！"},
    {"N32", "会员管理", "会员交费统计", "会员交费统计", "对不起，您无权进行会员交费统计！"},
    {"N33", "会员管理", "事件提醒", "事件提醒", "对不起，您无权进行事件提醒操作！"},
    {"N34", "会员管理", "会员请假管理", "会员请假管理", "对不起，您无权进行会员请假管理！"},
    {"N35", "会员管理", "私教管理", "私教管理", "对不起，您无权进行私教管理！"},
    {"N48", "会员管理", "团课管理", "团课管理", "对不起，您无权进行团课管理操作！"},
    {"N25", "统计报表", "会员消费统计", "会员消费统计", "对不起，您无权进行会员消费统计！"},
    {"N26", "统计报表", "营业报表", "营业报表", "对不起，您无权进行营业报表操作！"},
    {"N27", "统计报表", "衣柜查询管理", "衣柜查询管理", "对不起，您无权进行衣柜查询管理！"},
    {"N28", "统计报表", "员工业绩管理", "员工业绩管理", "对不起，您无权进行员工业绩管理操作！"},
    {"N29", "统计报表", "兑换商品统计", "兑换商品统计", "对不起，您无权进行兑换商品统计！"},
    {"N30", "统计报表", "会员来访统计", "会员来访统计", "对不起，您无权进行会员来访统计！"},
    {"N49", "统计报表", "团课统计", "团课管理", "对不起，您无权进行团课管理操作！"},
    {"N5", "商品设置", "商品基本信息", "商品基本信息", "对不起，您无权进行商品基本信息操作！"},
    {"N19", "商品设置", "商品库存查询", "商品库存查询", "对不起，您无权进行商品库存查询！"},
    {"N20", "商品设置", "商品进货", "商品进货", "对不起，您无权进行商品进货操作！"},
    {"N21", "商品设置", "商品退货", "商品退货", "对不起，您无权进行商品退货操作！"},
    {"N22", "商品设置", "商品采购查询", "商品采购查询", "对不起，您无权进行商品采购查询！"},
    {"N23", "商品设置", "商品消费查询", "商品消费查询", "对不起，您无权进行商品消费查询！"},
    {"N10", "系统设置", "会员类型设置", "会员类型设置", "对不起，您无权进行会员类型设置！"},
    {"N24", "系统设置", "衣柜设置", "衣柜设置", "对不起，您无权进行衣柜设置！"},
    {"N38", "系统设置", "员工设置", "员工设置", "对不起，您无权进行员工设置！"},
    {"N39", "系统设置", "其它设置", "其它设置", "对不起，您无权进行其它设置！"},
    {"N11", "系统维护", "操作权限", "操作权限", "对不起，您无权进行操作权限设置！"},
    {"N12", "系统维护", "数据备份", "数据备份", "对不起，您无权进行数据备份操作！"},
    {"N13", "系统维护", "数据恢复", "数据恢复", "对不起，您无权进行数据恢复操作！"},
    {"N14", "系统维护", "数据压缩", "数据压缩", "对不起，您无权进行数据压缩操作！"},
    {"N15", "系统维护", "数据清理", "数据清理", "对不起，您无权进行数据清理操作！"},
};

// Guarded buttons of the window and their functions.
const Guarded kButtons[] = {
    {"SpeedButton4", "", "日常支出", "日常支出", "对不起，您无权进行日常支出操作！"},
    {"BitBtn2", "", "添加会员", "添加会员", "对不起，您无权进行添加会员操作！"},
    {"BitBtn3", "", "修改会员", "修改会员", "对不起，您无权进行修改会员操作！"},
    {"BitBtn5", "", "健身登记", "学员登记", "对不起，您无权进行学员登记操作！"},
    {"BitBtn6", "", "增加消费", "增加消费", "对不起，您无权进行增加消费操作！"},
    {"BitBtn19", "", "会员退货", "会员退货", "对不起，您无权进行会员退货操作！"},
    {"BitBtn7", "", "增加交费", "增加交费", "对不起，您无权进行增加交费操作！"},
    {"BitBtn9", "", "增加提醒", "增加提醒", "对不起，您无权进行增加提醒操作！"},
    {"BitBtn10", "", "删除提醒", "删除提醒", "对不起，您无权进行删除提醒操作！"},
    {"BitBtn11", "", "增加商品", "增加兑换商品", "对不起，您无权进行增加兑换商品操作！"},
    {"BitBtn12", "", "删除商品", "删除兑换商品", "对不起，您无权进行删除兑换商品操作！"},
    {"BitBtn13", "", "购买私教", "购买私教", "对不起，您无权进行购买私教操作！"},
    {"BitBtn16", "", "会员请假", "会员请假", "对不起，您无权进行会员请假操作！"},
    {"BitBtn17", "", "删除请假", "删除请假", "对不起，您无权进行删除请假操作！"},
    {"BitBtn18", "", "会员销假", "会员销假", "对不起，您无权进行会员销假操作！"},
    // Tool and launcher buttons that repeat a guarded menu item.
    {"SpeedButton3", "", "会员管理", "会员管理", "对不起，您无权进行会员管理操作！"},
    {"SpeedButton7", "", "其它设置", "其它设置", "对不起，您无权进行其它设置！"},
    {"SpeedButton33", "", "其它设置", "其它设置", "对不起，您无权进行其它设置！"},
    {"SpeedButton29", "", "商品库存查询", "商品库存查询", "对不起，您无权进行商品库存查询！"},
};

TEST_F(MainFormTest, CaptionPagesAndStatusPanelsBeforeLogin) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Velmo健身房管理系统"));
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->Panel18->height(), 81);
    EXPECT_EQ(form->NavBar->width(), 186);
    ASSERT_EQ(form->PageControl1->count(), 5);
    // The window is still hidden, so isVisible would be false for the tab bar in any case.
    // isVisibleTo asks whether it would show once the window does.
    EXPECT_FALSE(form->PageControl1->tabBar()->isVisibleTo(form.get()));
    EXPECT_EQ(form->PageControl1->currentIndex(), 0);
    EXPECT_EQ(form->NavBar->current(), 0);
    EXPECT_EQ(form->StatusPanel1->width(), 400);
    EXPECT_EQ(form->StatusPanel2->width(), 160);
    EXPECT_EQ(form->StatusPanel3->width(), 300);
    EXPECT_FALSE(form->StatusPanel1->text().trimmed().isEmpty());

    // The nine tool buttons, left to right.
    QStringList tools;
    // SpeedButton10 stands before SpeedButton9, so the numbers in the names do not give the
    // position.
    for (QToolButton* b : {form->SpeedButton3, form->SpeedButton4, form->SpeedButton5, form->SpeedButton6,
                           form->SpeedButton7, form->SpeedButton8, form->SpeedButton10, form->SpeedButton9,
                           form->SpeedButton11})
        tools << b->text();
    EXPECT_EQ(tools, QStringList({"会员管理", "日常支出", "每日提醒", "短信群发", "其它设置", "更改密码",
                                  "换班登录", "用户信息", "退出系统"}));

    // Launcher pages hold the buttons of their menu, 162 × 50.
    const std::pair<QWidget*, QStringList> pages[] = {
        {form->TabSheet2, {"SpeedButton12", "SpeedButton13", "SpeedButton14", "SpeedButton15", "SpeedButton16",
                           "SpeedButton17"}},
        {form->TabSheet3, {"SpeedButton18", "SpeedButton19", "SpeedButton20", "SpeedButton21", "SpeedButton22",
                           "SpeedButton23", "SpeedButton34"}},
        {form->TabSheet4, {"SpeedButton24", "SpeedButton29", "SpeedButton25", "SpeedButton28", "SpeedButton26",
                           "SpeedButton27"}},
        {form->TabSheet5, {"SpeedButton30", "SpeedButton31", "SpeedButton32", "SpeedButton33"}},
    };
    for (const auto& [page, names] : pages) {
        QStringList got;
        // Direct children come back in the order they were added to the page, so the comparison
        // fixes that order as well as the set of buttons. SpeedButton29, for example, must be
        // second on TabSheet4.
        for (QToolButton* b : page->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
            got << b->objectName();
            EXPECT_EQ(b->size(), QSize(162, 50));
        }
        EXPECT_EQ(got, names);
    }
}

TEST_F(MainFormTest, MenuHoldsEveryItemInOrder) {
    QStringList bar;
    for (QAction* a : form->menuBar()->actions()) bar << a->text();
    EXPECT_EQ(bar, QStringList({"会员管理", "统计报表", "商品设置", "系统设置", "系统维护", "设置输入法",
                                "操作手册", "退出系统"}));
    QStringList names;
    for (const Guarded& g : kMenuItems) {
        QAction* a = action(g.entry);
        ASSERT_NE(a, nullptr) << g.entry;
        EXPECT_EQ(a->text(), QString::fromUtf8(g.text)) << g.entry;
        bool inMenu = false;
        // The item must belong to the menu its row names; having the right object name somewhere
        // in the window is not enough.
        for (QAction* top : form->menuBar()->actions())
            if (top->menu() && top->text() == QString::fromUtf8(g.menu)) inMenu = top->menu()->actions().contains(a);
        EXPECT_TRUE(inMenu) << g.entry;
        EXPECT_EQ(TmainForm::permissionOf(g.entry), QString::fromUtf8(g.function));
        names << g.entry;
    }
    // This ties the order of the rows in kMenuItems to the order menuEntries returns, with the
    // three unguarded items at the end. A new menu item needs its row in the matching place.
    EXPECT_EQ(TmainForm::menuEntries(), names + QStringList({"N8", "N1", "N9"}));
    // An empty permission marks an entry as open to any operator.
    for (const char* open : {"N8", "N1", "N9", "SpeedButton5", "SpeedButton6", "SpeedButton8", "SpeedButton9",
                             "SpeedButton10", "BitBtn1", "BitBtn8", "BitBtn15", "N42"})
        EXPECT_TRUE(TmainForm::permissionOf(open).isEmpty()) << open;
}

TEST_F(MainFormTest, FreshOperatorIsRefusedEveryGuardedEntryWithItsText) {
    freshOperator("新人");
    QStringList ran;
    std::vector<Guarded> all(std::begin(kMenuItems), std::end(kMenuItems));
    all.insert(all.end(), std::begin(kButtons), std::end(kButtons));
    // Records any entry that gets past the check. The buttons that repeat a menu item are covered
    // too, because the menu item's own entry, such as N31 for SpeedButton3, is also plugged in
    // here.
    for (const Guarded& g : all) form->setAction(g.entry, [&ran, g] { ran << g.entry; });

    for (const Guarded& g : all) {
        // Cleared on each round so that the count of one below belongs to this entry alone.
        msgs->clear();
        // A name that is not an action must be a button, and then its caption is checked too,
        // since the menu test covers the captions of the actions alone.
        if (QAction* a = action(g.entry)) a->trigger();
        else {
            QAbstractButton* b = button(g.entry);
            ASSERT_NE(b, nullptr) << g.entry;
            EXPECT_EQ(b->text(), QString::fromUtf8(g.text)) << g.entry;
            b->click();
        }
        ASSERT_EQ(msgs->messages().size(), 1u) << g.entry;
        EXPECT_EQ(msgs->last().text, QString::fromUtf8(g.refusal)) << g.entry;
        EXPECT_EQ(msgs->last().icon, ui::Icon::Error);
        EXPECT_EQ(msgs->last().caption, QStringLiteral("提示信息"));
    }
    EXPECT_TRUE(ran.isEmpty()) << ran.join(',').toStdString();

    // One ticked right opens that function only.
    access::writeRights(conn(), "新人", {{"营业报表", true}});
    // The right was written after the window was built and the operator set. Nothing is reloaded
    // here, so the check has to see the changed right at the moment of the click.
    msgs->clear();
    form->N26->trigger();
    EXPECT_TRUE(msgs->empty());
    // N26 is the row whose function is 营业报表. Its recorder from the loop above is still plugged in.
    EXPECT_EQ(ran, QStringList({"N26"}));
}

TEST_F(MainFormTest, SuperUserPassesEveryEntryAndDuplicatesRunTheMenuItem) {
    QStringList ran;
    // No operator is set in this test, so the session is still the fixture's super user.
    for (const Guarded& g : kMenuItems) {
        const QString e = g.entry;
        form->setAction(e, [&ran, e] { ran << e; });
    }
    for (const char* e : {"BitBtn5", "BitBtn18"}) {
        const QString name = e;
        form->setAction(name, [&ran, name] { ran << name; });
    }
    for (const Guarded& g : kMenuItems) action(g.entry)->trigger();
    EXPECT_TRUE(msgs->empty());
    // The two member panel buttons are plugged in but not yet pressed, so the count equals the
    // number of menu rows.
    ASSERT_EQ(ran.size(), int(std::size(kMenuItems)));

    ran.clear();
    // Tool and launcher buttons run the menu item's entry.
    for (const char* b : {"SpeedButton3", "SpeedButton12", "SpeedButton7", "SpeedButton33", "SpeedButton24",
                          "SpeedButton29", "SpeedButton25", "SpeedButton28", "SpeedButton26", "SpeedButton27"})
        button(b)->click();
    // Nothing was plugged in under the buttons' own names, so these names can only come from the
    // menu entries. In click order, 3 and 12 give N31, 7 and 33 give N39, and 24, 29, 25, 28, 26
    // and 27 give N5 and N19 to N23.
    EXPECT_EQ(ran, QStringList({"N31", "N31", "N39", "N39", "N5", "N19", "N20", "N21", "N22", "N23"}));
    ran.clear();
    // These two are pressed as the member panel's own controls and are recorded under their own
    // names, because they repeat no menu item.
    panelControl(*form->memberPanel, "BitBtn5")->click();
    panelControl(*form->memberPanel, "BitBtn18")->click();
    EXPECT_EQ(ran, QStringList({"BitBtn5", "BitBtn18"}));
    EXPECT_TRUE(msgs->empty());
}

TEST_F(MainFormTest, OpenEntriesRunWithoutACheckAndUnpluggedOnesDoNothing) {
    // The operator holds no rights at all, so an entry that runs below cannot have needed one.
    freshOperator("新人");
    QStringList ran;
    for (const char* e : {"N8", "SpeedButton5", "SpeedButton6", "BitBtn1", "BitBtn8", "BitBtn15", "N42", "N43"}) {
        const QString name = e;
        form->setAction(name, [&ran, name] { ran << name; });
    }
    form->N8->trigger();
    form->SpeedButton5->click();
    form->SpeedButton6->click();
    panelControl(*form->memberPanel, "BitBtn1")->click();
    panelControl(*form->memberPanel, "BitBtn8")->click();
    panelControl(*form->memberPanel, "BitBtn15")->click();
    panelControl<QAction>(*form->memberPanel, "N42")->trigger();
    panelControl<QAction>(*form->memberPanel, "N43")->trigger();
    EXPECT_EQ(ran, QStringList({"N8", "SpeedButton5", "SpeedButton6", "BitBtn1", "BitBtn8", "BitBtn15", "N42",
                                "N43"}));
    EXPECT_TRUE(msgs->empty());

    // No window plugged in yet: the check passes and nothing happens.
    session->setOperator(data::kSuperUser);
    // The signal is the one visible trace of an entry that passes the check with no action plugged
    // in: N12 emits it once, with no message and no dialog.
    QSignalSpy entered(form.get(), &TmainForm::entered);
    form->N12->trigger();
    EXPECT_EQ(entered.count(), 1);
    EXPECT_TRUE(msgs->empty());
    EXPECT_TRUE(modal->opened().empty());
}

TEST_F(MainFormTest, BrowseOpensTheQuickSearchBetweenThePanelAndTheTabs) {
    addMember(conn(), "A1");
    // isVisible is true only when the parents are visible as well, so the window has to be shown
    // before the panel can be tested.
    form->show();
    EXPECT_FALSE(form->Panel17->isVisible());
    panelControl(*form->memberPanel, "BitBtn1")->click();
    // Lets the pending layout run, as the positions compared below are settled there.
    QApplication::processEvents();
    ASSERT_TRUE(form->Panel17->isVisible());
    EXPECT_EQ(form->Panel17->DBGrid9->model()->rowCount(), 1);
    const frontdesk::MemberPanel* p = form->memberPanel;
    // QRect::bottom() is y + height - 1, so a widget directly below starts at bottom + 1 and still
    // passes.
    EXPECT_GE(form->Panel17->y(), p->findChild<QFrame*>("Panel16")->geometry().bottom());
    EXPECT_LE(form->Panel17->geometry().bottom(), panelControl<QTabWidget>(*p, "PageControl2")->y());
    form->Panel17->BitBtn20->click();
    EXPECT_FALSE(form->Panel17->isVisible());
}

TEST_F(MainFormTest, LeavingAsksAndCancelKeepsTheWindow) {
    form->show();
    QSignalSpy exit(form.get(), &TmainForm::exitRequested);
    // The answer is given beforehand because the question appears and is answered inside the
    // trigger, click or close call itself.
    msgs->answer(ui::Answer::Cancel);
    form->N9->trigger();
    ASSERT_EQ(msgs->messages().size(), 1u);
    EXPECT_EQ(msgs->last().text, QStringLiteral("您确定退出本系统吗？"));
    EXPECT_EQ(msgs->last().caption, QStringLiteral("提示信息"));
    EXPECT_EQ(msgs->last().icon, ui::Icon::Question);
    EXPECT_EQ(msgs->last().buttons, ui::Buttons::OkCancel);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(dm->connected());

    msgs->answer(ui::Answer::Cancel);
    form->SpeedButton11->click();
    msgs->answer(ui::Answer::Cancel);
    form->close();  // the close box
    // The messages are not cleared in between: the menu item, the tool button and the close box
    // asked once each.
    EXPECT_EQ(msgs->messages().size(), 3u);
    EXPECT_TRUE(form->isVisible());
    // None of the cancelled attempts may announce an exit. The signal comes with the first Ok,
    // which also hides the window.
    EXPECT_EQ(exit.count(), 0);

    msgs->answer(ui::Answer::Ok);
    form->SpeedButton11->click();
    EXPECT_EQ(exit.count(), 1);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(MainFormTest, MemberGridsStartEmptyWithTheirColumns) {
    struct Col { const char* field; int width; };  // width 0: hidden
    // The columns stand in dataset order with hidden ones included, so an index here is also the
    // index in the model and in the header.
    struct GridCase { const char* grid; std::vector<Col> cols; };
    frontdesk::MemberPanel* p = form->memberPanel;
    const GridCase cases[] = {
        {"DBGrid1", {{"序号", 46}, {"登记时间", 138}, {"操作员", 80}, {"编号", 0}}},
        {"DBGrid2", {{"消费日期", 120}, {"商品编号", 65}, {"商品名称", 90}, {"单位", 50}, {"数量", 50},
                    {"折后价", 50}, {"总金额", 50}, {"操作员", 60}}},
        {"DBGrid3", {{"充值日期", 120}, {"充值金额", 100}, {"优惠金额", 100}, {"充值说明", 120},
                    {"操作员", 100}, {"备注", 216}}},
        {"DBGrid4", {{"提醒类型", 200}, {"提醒时间", 200}, {"提醒内容", 359}}},
        {"DBGrid5", {{"编号", 0}, {"商品编号", 100}, {"商品名称", 140}, {"兑换日期", 100}, {"数量", 100},
                    {"兑换积分", 100}, {"备注", 216}}},
        {"DBGrid6", {{"教练姓名", 65}, {"项目名称", 65}, {"数量", 50}, {"有效日期", 65}, {"状态", 50}}},
        {"DBGrid7", {{"消费日期", 120}, {"消费数量", 60}, {"教练", 65}, {"项目名称", 65}, {"备注", 129},
                    {"操作员", 65}}},
        {"DBGrid8", {{"编号", 0}, {"登记日期", 120}, {"开始日期", 120}, {"结束日期", 120}, {"请假天数", 0},
                    {"备注", 277}, {"操作员", 120}}},
    };
    // Run twice on the same expectations. The text passed in goes into the failure messages, to
    // tell the first pass from the one after the reopen.
    auto check = [&](const char* when) {
        for (const GridCase& c : cases) {
            QTableView* g = panelControl<QTableView>(*p, c.grid);
            // The grid shows the dataset itself with no proxy between, so the cast gives direct
            // access to its open state and columns.
            auto* ds = qobject_cast<db::Dataset*>(g->model());
            ASSERT_NE(ds, nullptr) << c.grid;
            EXPECT_TRUE(ds->isOpen());
            EXPECT_EQ(ds->rowCount(), 0) << c.grid << " " << when;
            // Fatal on purpose: with another number of columns the loop below would compare the
            // wrong ones.
            ASSERT_EQ(ds->columnCount(), int(c.cols.size())) << c.grid;
            for (int i = 0; i < int(c.cols.size()); ++i) {
                const std::string where = std::string(c.grid) + "." + c.cols[i].field + " " + when;
                EXPECT_EQ(ds->headerData(i, Qt::Horizontal).toString(), QString::fromUtf8(c.cols[i].field)) << where;
                EXPECT_EQ(g->isColumnHidden(i), c.cols[i].width == 0) << where;
                if (c.cols[i].width) {
                    EXPECT_EQ(g->columnWidth(i), c.cols[i].width) << where;
                }
            }
            // The mask compares the horizontal part alone, so the vertical alignment is left open.
            EXPECT_EQ(g->horizontalHeader()->defaultAlignment() & Qt::AlignHCenter, Qt::AlignHCenter);
            EXPECT_NE(qobject_cast<ui::GridDelegate*>(g->itemDelegate()), nullptr);
            EXPECT_EQ(g->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
        }
    };
    check("at creation");
    // Reopening (a lookup, a refresh) keeps the layout.
    dm->openMemberDatasets(data::kNobody);
    check("after a reopen");

    // The tabs and their captions.
    QStringList tabs;
    const QTabWidget* pages = panelControl<QTabWidget>(*p, "PageControl2");
    for (int i = 0; i < pages->count(); ++i) tabs << pages->tabText(i);
    EXPECT_EQ(tabs, QStringList({"会员消费记录", "会员交费管理", "私教综合管理", "会员提醒记录", "兑换商品记录",
                                 "会员请假管理", "团课预约记录"}));
    EXPECT_EQ(pages->currentIndex(), 0);
    const QCheckBox* ticket = panelControl<QCheckBox>(*p, "CheckBox1");
    EXPECT_FALSE(ticket->isChecked());
    EXPECT_EQ(ticket->text(), QStringLiteral("打印小票"));
}

TEST_F(MainFormTest, GridsKeepWidthsWithRowsAndFilters) {
    addMember(conn(), "A1");
    insertRow(conn(), "会员充值", {{"充值日期", "2026-12-19 10:00:00"}, {"会员卡号", "A1"}, {"充值说明", "续费"},
                                {"充值金额", QVariant::fromValue(Money::fromYuan(100))}});
    // Takes the grids from no member to A1, so DBGrid3 goes from zero rows to one. Its columns 0,
    // 3 and 5 must keep the widths 120, 120 and 216.
    dm->openMemberDatasets("A1");
    QTableView* g = panelControl<QTableView>(*form->memberPanel, "DBGrid3");
    EXPECT_EQ(g->model()->rowCount(), 1);
    EXPECT_EQ(g->columnWidth(0), 120);
    EXPECT_EQ(g->columnWidth(5), 216);
    // The row's text 续费 contains the filter text, so a row remains while the filter is on.
    dm->ADOQ_hyczjl.setContainsFilter({"充值说明"}, "续");
    EXPECT_EQ(g->columnWidth(3), 120);
    dm->ADOQ_hyczjl.clearFilter();
}

TEST_F(MainFormTest, NavigationSelectsPagesAndLaunchersCentreAfterLogin) {
    // y = 140 lies in page 1's span of 131 to 174 and 400 in page 4's span of 371 to 414. The
    // presses at 50 and 95 between them hit no button, so page 1 must stay.
    QTest::mousePress(form->NavBar, Qt::LeftButton, {}, QPoint(100, 140));
    EXPECT_EQ(form->PageControl1->currentIndex(), 1);
    QTest::mousePress(form->NavBar, Qt::LeftButton, {}, QPoint(100, 50));
    QTest::mousePress(form->NavBar, Qt::LeftButton, {}, QPoint(100, 95));
    EXPECT_EQ(form->PageControl1->currentIndex(), 1);
    QTest::mousePress(form->NavBar, Qt::LeftButton, {}, QPoint(100, 400));
    EXPECT_EQ(form->PageControl1->currentIndex(), 4);
    form->selectPage(0);

    form->afterLogin();
    ASSERT_TRUE(form->isVisible());
    // Returns the page width so that the caller can prove it changed. The width is that of the
    // current page, page 0, while the buttons sit on the other pages: those must be laid out for
    // the same width even though they are not showing.
    auto expectCentred = [&] {
        const int W = form->PageControl1->currentWidget()->width();
        const int w = form->SpeedButton12->width();
        // The same arithmetic as launcherColumns, worked out here from the live widths.
        const int x = (W - 3 * w) / 2;
        for (QToolButton* b : {form->SpeedButton12, form->SpeedButton14, form->SpeedButton16, form->SpeedButton18,
                               form->SpeedButton20, form->SpeedButton22, form->SpeedButton24, form->SpeedButton25,
                               form->SpeedButton26, form->SpeedButton30, form->SpeedButton32})
            EXPECT_EQ(b->x(), x) << b->objectName().toStdString();
        for (QToolButton* b : {form->SpeedButton13, form->SpeedButton15, form->SpeedButton19, form->SpeedButton21,
                               form->SpeedButton23, form->SpeedButton27, form->SpeedButton28, form->SpeedButton29,
                               form->SpeedButton31, form->SpeedButton33})
            EXPECT_EQ(b->x(), x + 2 * w) << b->objectName().toStdString();
        // Rows pair the buttons as listed: 24 beside 29, 25 beside 28, 26 beside 27.
        EXPECT_EQ(form->SpeedButton24->y(), form->SpeedButton29->y());
        EXPECT_EQ(form->SpeedButton25->y(), form->SpeedButton28->y());
        EXPECT_EQ(form->SpeedButton26->y(), form->SpeedButton27->y());
        EXPECT_LT(form->SpeedButton24->y(), form->SpeedButton25->y());
        return W;
    };
    const int W1 = expectCentred();
    // Wider than three buttons, so the left column starts inside the page.
    EXPECT_GT(W1, 3 * 162);

    // After a resize the next layout recentres the columns.
    form->showNormal();
    // Done in the normal state, because a maximised window need not take the size asked for.
    form->resize(1200, 700);
    QApplication::processEvents();
    form->layoutLaunchers();
    // Besides checking the columns again, this shows that the page really got another width;
    // otherwise the second check would prove nothing new.
    EXPECT_NE(expectCentred(), W1);

    // The size a window system applies after the login (a late maximise)
    // recentres the columns by itself.
    form->resize(1100, 700);
    QApplication::processEvents();
    expectCentred();
}

TEST_F(MainFormTest, AfterLoginCaptionStatusAndDailyReminder) {
    conn().execScript("update [用户信息] set [用户名称]='星光健身'");
    conn().execScript("update [其它设置] set [每日提醒]=1");
    int reminders = 0;
    // The name belongs to no menu item or button. It is the hook through which afterLogin shows
    // the reminder, and counting its calls shows whether the setting was followed.
    form->setAction("dailyReminderAtLogin", [&] {
        ++reminders;
        EXPECT_TRUE(form->isVisible());  // shown over the main window
    });
    form->afterLogin();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Velmo健身房管理系统6.4版     用户名称：星光健身"));
    EXPECT_EQ(form->StatusPanel2->text(), QStringLiteral(" 操作人员：超级用户"));
    EXPECT_EQ(form->StatusPanel3->text(), QStringLiteral(" 本软件使用单位：星光健身"));
    EXPECT_EQ(form->clubName(), QStringLiteral("星光健身"));
    EXPECT_EQ(reminders, 1);

    // The setting changes between two logins of the same window, so afterLogin has to read it
    // anew. The count stays at 1.
    conn().execScript("update [其它设置] set [每日提醒]=0");
    form->afterLogin();
    EXPECT_EQ(reminders, 1);
}

TEST_F(MainFormTest, ShiftChangeUpdatesTheOperatorPanel) {
    // No handler is registered for these dialogs; the modal driver still lists each opened one by
    // its object name.
    form->SpeedButton10->click();
    ASSERT_EQ(modal->opened().size(), 1u);
    EXPECT_EQ(modal->opened()[0], QStringLiteral("TreloginForm"));
    form->SpeedButton8->click();
    EXPECT_EQ(modal->opened().back(), QStringLiteral("TchangemmForm"));
    form->N11->trigger();
    EXPECT_EQ(modal->opened().back(), QStringLiteral("TczszForm"));

    // There is no call to afterLogin here: the panel has to follow the session's operator by
    // itself.
    session->setOperator("小李");
    EXPECT_EQ(form->StatusPanel2->text(), QStringLiteral(" 操作人员：小李"));
}

TEST_F(MainFormTest, UnattendedSwitchSetsTheCardHint) {
    EXPECT_EQ(cardBox(*form->memberPanel)->toolTip(), QStringLiteral("回车键确认会员卡号！"));
    EXPECT_FALSE(form->memberPanel->unattended());
    conn().execScript("update [其它设置] set [无人值守]=1");
    // The fixture's window was built while the switch was off. A window built after the update
    // takes the new value in its constructor, with no login needed.
    TmainForm second(*session);
    EXPECT_TRUE(second.memberPanel->unattended());
    EXPECT_EQ(cardBox(*second.memberPanel)->toolTip(), QStringLiteral("无人值守状态，会员刷卡后自动登记！"));
    // The hint follows the setter too, so it can change back while the window is open.
    second.memberPanel->setUnattended(false);
    EXPECT_EQ(cardBox(*second.memberPanel)->toolTip(), QStringLiteral("回车键确认会员卡号！"));
}

TEST_F(MainFormTest, CoachAndLockerButtonsNeedAMemberAndBranch) {
    frontdesk::MemberPanel* p = form->memberPanel;
    QStringList ran;
    for (const char* e : {"coachPicker", "lockerPicker", "N41"}) {
        const QString name = e;
        form->setAction(name, [&ran, name] { ran << name; });
    }
    QToolButton* coach = panelControl<QToolButton>(*p, "SpeedButton1");
    QToolButton* locker = panelControl<QToolButton>(*p, "SpeedButton2");
    QMenu* coachMenu = panelControl<QMenu>(*p, "PopupMenu3");
    QMenu* lockerMenu = panelControl<QMenu>(*p, "PopupMenu1");
    // No member is shown yet, so both buttons must warn and leave the pickers alone.
    coach->click();
    locker->click();
    EXPECT_EQ(msgs->texts(), QStringList({"请首先选择会员！", "请首先选择会员！"}));
    EXPECT_EQ(msgs->last().icon, ui::Icon::Warning);
    EXPECT_TRUE(ran.isEmpty());
    msgs->clear();

    addMember(conn(), "A1");
    // Connects the data module to the panel. It is created after the first clicks, so that those
    // met a panel without a member.
    frontdesk::MemberPresenter presenter(*dm, *p);
    // Writes one column of A1 straight into the table and then announces the change, which is how
    // the panel learns of it. The column name is joined into the SQL because it cannot be bound;
    // the value is bound.
    const auto memberNow = [&](const QString& column, const QString& value) {
        db::Query::run(conn(), "update [会员信息] set [" + column + "]=:v where [会员卡号]='A1'", {{"v", value}});
        dm->notifyMemberChanged("A1");
    };
    presenter.showMember("A1");
    coach->click();  // no coach: the picker
    locker->click();  // no locker: the picker
    EXPECT_EQ(ran, QStringList({"coachPicker", "lockerPicker"}));

    memberNow("健身教练", "李教练");
    ASSERT_EQ(p->coach(), "李教练");
    coach->click();
    // The click has returned and the menu is still open, so it was shown without blocking. It is
    // hidden before the next step so that the popup does not keep the input.
    EXPECT_TRUE(coachMenu->isVisible());
    coachMenu->hide();

    // The two lockers differ in 临时出租 and nothing else but the number. With true, G1 must run N41
    // with no menu; with false, G2 must open the menu.
    insertRow(conn(), "衣柜设置", {{"衣柜编号", "G1"}, {"状态", "已租"}, {"会员卡号", "A1"}, {"临时出租", true}});
    insertRow(conn(), "衣柜设置", {{"衣柜编号", "G2"}, {"状态", "已租"}, {"会员卡号", "A1"}, {"临时出租", false}});
    ran.clear();
    memberNow("衣柜编号", "G1");  // a day rental goes straight to the return
    locker->click();
    EXPECT_EQ(ran, QStringList({"N41"}));
    EXPECT_FALSE(lockerMenu->isVisible());
    memberNow("衣柜编号", "G2");
    ASSERT_EQ(p->locker(), "G2");
    locker->click();
    EXPECT_TRUE(lockerMenu->isVisible());
    lockerMenu->hide();
    // Still the single N41 from G1: opening the menu for G2 ran no entry.
    EXPECT_EQ(ran, QStringList({"N41"}));
    EXPECT_TRUE(msgs->empty());
}

// Records the URLs the desktop would open.
class UrlSink : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls this by its name as a string, so it has to be a real slot. That is
    // why the class needs Q_OBJECT and the moc file included at the end.
    void open(const QUrl& u) { urls << u; }
};

TEST_F(MainFormTest, ManualOpensBesideTheProgramOrSaysItIsMissing) {
    UrlSink sink;
    // The handler is global to the process and points at the local sink. It stays in force for
    // file URLs until it is unset at the end of the test.
    QDesktopServices::setUrlHandler("file", &sink, "open");
    // This first press needs the manual to be absent from the program's folder; the copy further
    // down puts it there.
    form->N1->trigger();
    EXPECT_EQ(msgs->lastText(), QStringLiteral("操作手册不存在！"));
    EXPECT_EQ(msgs->last().icon, ui::Icon::Error);
    EXPECT_TRUE(sink.urls.isEmpty());

    msgs->clear();
    QFile::copy(sourceManual(), data::AppPaths::manualFile());
    form->N1->trigger();
    EXPECT_TRUE(msgs->empty());
    ASSERT_EQ(sink.urls.size(), 1);
    EXPECT_EQ(sink.urls[0], QUrl::fromLocalFile(data::AppPaths::manualFile()));
    QDesktopServices::unsetUrlHandler("file");
}

TEST(Manual, IsARealChineseManual) {
    QFile f(sourceManual());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The topics are searched in the raw HTML and not in rendered text. One of them includes a
    // closing bold tag, so a change of markup at that place fails the test as a change of wording
    // would.
    const QString html = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(html.contains("charset=\"utf-8\"", Qt::CaseInsensitive) || html.contains("charset=utf-8", Qt::CaseInsensitive));
    // It explains the daily tasks by the names the operator sees.
    // Where the back office's lists are kept: coaching items, expense items, positions, and who is
    // offered as a consultant or a coach.
    for (const char* topic : {"健身登记", "增加交费", "增加消费", "浏览会员", "换班登录", "数据备份", "操作权限",
                              "退出系统", "超级用户", "私教管理”窗口中设置", "项目管理", "设置支出项目", "所任职务",
                              "正好是</b>“会籍顾问”", "其它所有状态为“正常”的员工"})
        EXPECT_TRUE(html.contains(QString::fromUtf8(topic))) << topic;
}

// ---- club details ----

TEST_F(MainFormTest, ClubDetailsLoadSaveTrimmedAndRefuseAnEmptyName) {
    // Written after the window and its dialog exist, so the boxes can show these values only if
    // the dialog loads them when it opens.
    conn().execScript("update [用户信息] set [联系电话]='010-1', [联系地址]='长安街1号'");
    app::TuserinfoForm* d = form->userinfoForm;
    EXPECT_EQ(d->windowTitle(), QStringLiteral("用户信息设置"));
    // Runs while the dialog is open, inside the click on SpeedButton9 below. It returns the result
    // the dialog already has, so the outcome is the one its own buttons set.
    modal->on("TuserinfoForm", [&](QDialog&) {
        EXPECT_EQ(d->Edit1->text(), QStringLiteral("健身俱乐部"));
        EXPECT_EQ(d->Edit2->text(), QStringLiteral("010-1"));
        EXPECT_EQ(d->Edit5->text(), QStringLiteral("长安街1号"));
        // Spaces alone count as empty, since the name is trimmed before it is checked.
        d->Edit1->setText("   ");
        d->BitBtn1->click();
        EXPECT_EQ(msgs->lastText(), QStringLiteral("用户名称不能为空！"));
        EXPECT_EQ(msgs->last().icon, ui::Icon::Error);
        EXPECT_TRUE(d->isVisible());  // stays open
        d->Edit1->setText("  星光健身 ");
        d->Edit3->setText(" a@b.cn ");
        d->BitBtn1->click();
        return d->result();
    });
    form->SpeedButton9->click();
    ASSERT_EQ(modal->opened().size(), 1u);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(scalar("select [用户名称] from [用户信息]").toString(), QStringLiteral("星光健身"));
    EXPECT_EQ(scalar("select [电子邮箱] from [用户信息]").toString(), QStringLiteral("a@b.cn"));
    // Edit5 was not touched, so saving must write back the value it loaded and not blank it.
    EXPECT_EQ(scalar("select [联系地址] from [用户信息]").toString(), QStringLiteral("长安街1号"));
    // The existing row was updated and no second one added.
    EXPECT_EQ(count("用户信息"), 1);
    // The title and the status panel take the new name right after the save, without another
    // login.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Velmo健身房管理系统6.4版     用户名称：星光健身"));
    EXPECT_EQ(form->StatusPanel3->text(), QStringLiteral(" 本软件使用单位：星光健身"));

    // Cancel writes nothing.
    modal->on("TuserinfoForm", [&](QDialog&) {
        d->Edit1->setText("别的名字");
        d->BitBtn2->click();
        return d->result();
    });
    form->SpeedButton9->click();
    EXPECT_EQ(scalar("select [用户名称] from [用户信息]").toString(), QStringLiteral("星光健身"));
}

TEST_F(MainFormTest, ClubDetailsRowIsRecreatedWhenMissing) {
    // With no row to load the boxes start empty, and a plain update would change nothing, so the
    // save has to create the row.
    conn().execScript("delete from [用户信息]");
    app::TuserinfoForm* d = form->userinfoForm;
    modal->on("TuserinfoForm", [&](QDialog&) {
        EXPECT_TRUE(d->Edit1->text().isEmpty());
        // Enter moves along the boxes.
        QApplication::setActiveWindow(d);
        // A widget has the focus only in the active window, hence the activation just before.
        d->Edit1->setFocus();
        QTest::keyClick(d->Edit1, Qt::Key_Return);
        EXPECT_TRUE(d->Edit2->hasFocus());
        d->Edit1->setText("新馆");
        d->BitBtn1->click();
        return d->result();
    });
    // Opens the dialog directly and not through the tool button. The call returns after the
    // handler above has saved.
    d->run();
    EXPECT_EQ(count("用户信息"), 1);
    EXPECT_EQ(scalar("select [用户名称] from [用户信息]").toString(), QStringLiteral("新馆"));
}

TEST_F(MainFormTest, ClubDetailsWriteFailureShowsTheErrorAndKeepsTheDialog) {
    app::TuserinfoForm* d = form->userinfoForm;
    bool handled = false;  // the click came back: the handler showed the error itself
    modal->on("TuserinfoForm", [&](QDialog&) {
        // The hook sees the SQL text and throws for updates of this one table, so the dialog can
        // still load its values. Throwing stops the write, and the old name must therefore still
        // be stored at the end.
        conn().setFaultHook([](const QString& sql) {
            if (sql.startsWith("update [用户信息]")) throw db::DbError("磁盘已满");
        });
        d->Edit1->setText("星光健身");
        // Unlike click(), which calls the slot directly, a mouse event is delivered through
        // QApplication::notify.
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);  // through the application's guard
        handled = true;
        conn().setFaultHook({});
        EXPECT_EQ(msgs->lastText(), QStringLiteral("磁盘已满"));
        EXPECT_EQ(msgs->last().icon, ui::Icon::Error);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->Edit1->text(), QStringLiteral("星光健身"));
        // After the failed save the dialog is still open, so the script has to close it itself.
        d->BitBtn2->click();
        return d->result();
    });
    form->SpeedButton9->click();
    // Clears the hook again in case an exception left the handler before it could do so; otherwise
    // the queries below would run with it.
    conn().setFaultHook({});
    EXPECT_TRUE(handled);
    // One failure gives one message: the error must not be shown a second time after the dialog
    // closes.
    EXPECT_EQ(msgs->messages().size(), 1u);
    EXPECT_EQ(scalar("select [用户名称] from [用户信息]").toString(), QStringLiteral("健身俱乐部"));
    // The window must not take over a name that was never stored.
    EXPECT_NE(form->clubName(), QStringLiteral("星光健身"));
}

} // namespace

#include "mainform_test.moc"
