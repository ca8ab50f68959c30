#include "access/login.h"
#include "app/mainform.h"
#include "app/program.h"
#include "data/settings.h"
#include "frontdesk/memberpanel.h"
#include "frontdesk/quicksearch.h"
#include "platform/ui/msg.h"
#include "members/hyxxlr.h"
#include "support/fixtures.h"
#include "support/previews.h"
#include "support/frontdesk.h"

#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QRadioButton>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWindow>

using namespace velmo;
using namespace velmo::test;

namespace {

// Keys go where the window system sends them: to the focused control of the
// window that has the focus. Nothing here calls a slot or clicks a button.
std::string focused() {
    QWidget* w = QApplication::focusWidget();
    return w ? w->objectName().toStdString() : std::string("(none)");
}

void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWindow* w = QGuiApplication::focusWindow();
    ASSERT_NE(w, nullptr) << "no window has the focus";
    QTest::keyClick(w, key, mods);
}

void type(const QString& text) {
    for (QChar c : text) {
        QWindow* w = QGuiApplication::focusWindow();
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, c.toLatin1());
    }
}

// Presses Tab (Shift+Tab) until `target` has the focus; false after `most` presses.
bool tabTo(const QWidget* target, bool back = false, int most = 80) {
    for (int i = 0; i < most && QApplication::focusWidget() != target; ++i)
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
    return QApplication::focusWidget() == target;
}

// A dialog run through the modal seam is shown; the keys then go to it.
void waitActive(QWidget& d) {
    d.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&d)) << d.objectName().toStdString();
}

} // namespace

// The desk through the real program with the keyboard and a card reader
// (which types the number and presses Enter).
class KeyboardFlow : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::fix(QDateTime(QDate(2026, 12, 20), QTime(10, 0, 0)));
        data::AppSettings::setBackupDir(home.file("qvbak"));
        data::AppSettings::setDatabasePassword(kTestPassword);
        copyFreshDatabase(home.databaseFile());
        {
            auto c = db::Connection::open(home.databaseFile(), kTestPassword);
            addCardType(*c, "月卡", {{"有效天数", 30}, {"售价", 20000}});
            addMember(*c, "1001", {{"会员姓名", "王小明"}, {"会员类型", "月卡"}});
            addMember(*c, "1002", {{"会员姓名", "李四"}, {"会员类型", "月卡"}, {"会员状态", "禁用"}});
        }
        ASSERT_TRUE(program.start()) << msgs.lastText().toStdString();
    }
    void TearDown() override {
        closePreviews();
        Clock::release();
    }
    app::TmainForm& main() { return *program.mainForm(); }
    frontdesk::MemberPanel& panel() { return *program.mainForm()->memberPanel; }
    int rows(const QString& sql) { return db::Query::scalar(program.dm()->mainADOC(), sql).toInt(); }

    // The login window by keys: the operator is chosen already, so the
    // password is typed at once, then Enter.
    void logInByKeys() {
        access::TLoginForm* login = program.login();
        ASSERT_TRUE(QTest::qWaitForWindowActive(login));
        ASSERT_EQ(focused(), "Edit1") << "the login window opens on another control";
        type(data::kInitialSuperPassword);
        press(Qt::Key_Return);
        ASSERT_TRUE(main().isVisible()) << msgs.lastText().toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
    }
    void swipe(const QString& card) {
        type(card);
        press(Qt::Key_Return);
    }

    TempHome home;
    ui::MsgRecorder msgs;
    ui::ModalDriver modal;
    app::Program program;
};

TEST_F(KeyboardFlow, LogInSwipeCheckInPayAndClosePreviewWithKeysOnly) {
    logInByKeys();
    EXPECT_EQ(focused(), "Edit1") << "a swipe right after login goes to the card box";

    swipe("1001");
    EXPECT_EQ(panel().valueText(25), "1001");
    EXPECT_EQ(focused(), "Edit1");

    // Check-in: F2, then Enter on the confirmation's default button.
    modal.on("ThydjForm", [&](QDialog& d) {
        waitActive(d);
        press(Qt::Key_Return);
        return d.result();
    });
    press(Qt::Key_F2);
    EXPECT_EQ(rows("select count(*) from [会员登记] where [会员卡号]='1001'"), 1);
    EXPECT_EQ(focused(), "Edit1");

    // The same by Tab: to "健身登记", Enter, Enter.
    modal.on("ThydjForm", [&](QDialog& d) {
        waitActive(d);
        press(Qt::Key_Return);
        return d.result();
    });
    ASSERT_TRUE(tabTo(panelControl(panel(), "BitBtn5")));
    press(Qt::Key_Return);
    EXPECT_EQ(rows("select count(*) from [会员登记] where [会员卡号]='1001'"), 2);
    EXPECT_EQ(focused(), "Edit1") << "back in the card box once the dialog closed";

    // Payment: F3 opens it; Tab to "保存", Enter; the slip preview goes with Esc.
    bool reachedSave = false;
    // The card has not expired: no renewal prompt comes first.
    modal.expectNotOpened("TxftsForm");
    modal.on("ThyjfForm", [&](QDialog& d) {
        waitActive(d);
        reachedSave = tabTo(d.findChild<QWidget*>("BitBtn1"));
        if (reachedSave) press(Qt::Key_Return);
        return d.result();
    });
    press(Qt::Key_F3);
    EXPECT_TRUE(reachedSave) << "Tab never reached 保存";
    EXPECT_EQ(rows("select count(*) from [会员充值] where [会员卡号]='1001'"), 1) << msgs.texts().join("|").toStdString();
    auto previews = openPreviews();
    ASSERT_EQ(previews.size(), 1u);
    ASSERT_TRUE(QTest::qWaitForWindowActive(previews.front()));
    press(Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(openPreviews().empty()) << "Esc did not close the preview";
    // The window system activates the window below; the card box has the focus there.
    main().activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&main()));
    EXPECT_EQ(focused(), "Edit1");
}

TEST_F(KeyboardFlow, TabAndShiftTabCycleThroughTheWindowInReadingOrder) {
    logInByKeys();
    frontdesk::MemberPanel& p = panel();
    const auto at = [&p](const char* name) { return panelControl<QWidget>(p, name); };
    const std::vector<QWidget*> forward = {
        at("Edit1"), at("BitBtn1"), at("BitBtn2"), at("BitBtn3"), at("BitBtn4"), at("SpeedButton1"), at("SpeedButton2"),
        panelControl<QTabWidget>(p, "PageControl2")->tabBar(), at("DBGrid1"), at("CheckBox1"), at("BitBtn5"),
        at("DBGrid2"), at("BitBtn6"), at("BitBtn19"),
        main().SpeedButton3, main().SpeedButton4, main().SpeedButton5, main().SpeedButton6, main().SpeedButton7,
        main().SpeedButton8, main().SpeedButton10, main().SpeedButton9, main().SpeedButton11, main().NavBar,
        at("Edit1")};
    for (size_t i = 1; i < forward.size(); ++i) {
        press(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), forward[i]) << "step " << i << " is on " << focused();
    }
    for (size_t i = forward.size() - 1; i-- > 0;) {
        press(Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), forward[i]) << "back step " << i << " is on " << focused();
    }

    // A grid with rows lets Tab go on.
    swipe("1001");
    modal.on("ThydjForm", [&](QDialog& d) { waitActive(d); press(Qt::Key_Return); return d.result(); });
    press(Qt::Key_F2);
    ASSERT_EQ(program.dm()->ADODS_tmphydj.recordCount(), 1);
    ASSERT_TRUE(tabTo(at("DBGrid1")));
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), at("CheckBox1"));

    // From the navigation bar the arrows choose the page; its launchers follow it in the order.
    ASSERT_TRUE(tabTo(main().NavBar));
    press(Qt::Key_Down);
    EXPECT_EQ(main().PageControl1->currentIndex(), 1);
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), main().SpeedButton12);
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), main().SpeedButton13);
    press(Qt::Key_Tab, Qt::ShiftModifier);
    press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), main().NavBar);
    press(Qt::Key_Up);
    EXPECT_EQ(main().PageControl1->currentIndex(), 0);
}

TEST_F(KeyboardFlow, EnterPressesToolPanelAndLauncherButtonsThatShowAFocusMark) {
    logInByKeys();
    QSignalSpy entered(&main(), &app::TmainForm::entered);
    // The mark: the focused button looks different from itself unfocused.
    const QImage plain = main().SpeedButton8->grab().toImage();
    ASSERT_TRUE(tabTo(main().SpeedButton8, true));
    EXPECT_NE(main().SpeedButton8->grab().toImage(), plain) << "no focus mark on the tool button";
    press(Qt::Key_Return);
    ASSERT_EQ(entered.count(), 1);
    EXPECT_EQ(entered.at(0).at(0).toString(), "SpeedButton8");
    EXPECT_EQ(modal.opened().back(), "TchangemmForm");

    ASSERT_TRUE(tabTo(main().NavBar, true));
    press(Qt::Key_End);
    EXPECT_EQ(main().PageControl1->currentIndex(), 4);
    const QImage launcher = main().SpeedButton30->grab().toImage();
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), main().SpeedButton30);
    EXPECT_NE(main().SpeedButton30->grab().toImage(), launcher) << "no focus mark on the launcher";
    entered.clear();
    press(Qt::Key_Return);
    ASSERT_EQ(entered.count(), 1);
    EXPECT_EQ(entered.at(0).at(0).toString(), "N10");
    // Back from a launcher's window the launcher keeps the focus.
    EXPECT_EQ(QApplication::focusWidget(), main().SpeedButton30);
}

TEST_F(KeyboardFlow, ShortcutsRunTheirEntriesAndShowBesideTheCaptions) {
    logInByKeys();
    QSignalSpy entered(&main(), &app::TmainForm::entered);
    struct Case { Qt::Key key; Qt::KeyboardModifiers mods; Qt::Key then; const char* entry; };
    const Case cases[] = {
        {Qt::Key_F2, {}, Qt::Key_unknown, "BitBtn5"},      {Qt::Key_F3, {}, Qt::Key_unknown, "BitBtn7"},
        {Qt::Key_F4, {}, Qt::Key_unknown, "BitBtn6"},      {Qt::Key_F5, {}, Qt::Key_unknown, "BitBtn2"},
        {Qt::Key_F6, {}, Qt::Key_unknown, "BitBtn3"},      {Qt::Key_F1, {}, Qt::Key_unknown, "N1"},
        {Qt::Key_1, Qt::ControlModifier, Qt::Key_unknown, "N31"},
        {Qt::Key_2, Qt::ControlModifier, Qt::Key_unknown, "SpeedButton4"},
        {Qt::Key_7, Qt::ControlModifier, Qt::Key_unknown, "SpeedButton10"},
        {Qt::Key_1, Qt::AltModifier, Qt::Key_2, "N32"},    {Qt::Key_2, Qt::AltModifier, Qt::Key_6, "N30"},
        {Qt::Key_5, Qt::AltModifier, Qt::Key_1, "N11"},    {Qt::Key_4, Qt::AltModifier, Qt::Key_3, "N38"},
    };
    // What the windows behind the entries do is theirs: here each opens nothing.
    for (const Case& c : cases) main().setAction(c.entry, [] {});
    for (const Case& c : cases) {
        entered.clear();
        press(c.key, c.mods);
        if (c.then != Qt::Key_unknown) press(c.then);
        ASSERT_GE(entered.count(), 1) << c.entry;
        EXPECT_EQ(entered.at(0).at(0).toString(), c.entry);
        EXPECT_EQ(focused(), "Edit1") << c.entry;
    }
    // 增加交费 comes with its tab.
    const QTabWidget* tabs = panelControl<QTabWidget>(panel(), "PageControl2");
    EXPECT_EQ(tabs->currentWidget(), panelControl<QWidget>(panel(), "TabSheet6"));  // F6 last, tab unchanged by it
    press(Qt::Key_F3);
    EXPECT_EQ(tabs->currentWidget(), panelControl<QWidget>(panel(), "TabSheet7"));

    // Shown in the menus' key column and the buttons' tips; captions unchanged.
    EXPECT_EQ(main().N32->text(), QStringLiteral("会员交费统计"));
    EXPECT_EQ(main().N32->shortcut(), QKeySequence(QStringLiteral("Alt+1, 2")));
    EXPECT_EQ(main().N15->shortcut(), QKeySequence(QStringLiteral("Alt+5, 5")));
    EXPECT_EQ(panelControl(panel(), "BitBtn5")->text(), QStringLiteral("健身登记"));
    EXPECT_TRUE(panelControl(panel(), "BitBtn5")->toolTip().contains("F2"));
    EXPECT_TRUE(main().SpeedButton11->toolTip().contains("Ctrl+9"));
    // Every menu item has a key of its own, also the items other subsystems add (交班对账).
    EXPECT_EQ(main().findChild<QAction*>("N45")->shortcut(), QKeySequence(QStringLiteral("Alt+4, 5")));
    QList<QKeySequence> seen;
    for (const QString& entry : app::TmainForm::menuEntries()) {
        if (entry == "N9") continue;  // leaving: Ctrl+9 of the tool panel
        ASSERT_NE(main().findChild<QAction*>(entry), nullptr) << entry.toStdString();
    }
    for (QAction* top : main().menuBar()->actions()) {
        const QList<QAction*> items = top->menu() ? top->menu()->actions() : QList<QAction*>{top};
        for (QAction* a : items) {
            if (a->isSeparator() || a->objectName() == "N9") continue;
            EXPECT_FALSE(a->shortcut().isEmpty()) << a->text().toStdString();
            EXPECT_FALSE(seen.contains(a->shortcut())) << a->text().toStdString();
            seen << a->shortcut();
            // An entry is found by its name: two menu items must not share one.
            if (top->menu()) {
                EXPECT_EQ(main().menuBar()->findChildren<QAction*>(a->objectName()).size(), 1)
                    << a->objectName().toStdString();
            }
        }
    }
}

TEST_F(KeyboardFlow, RefusedUnattendedSwipeStaysSelectedForTheNextSwipe) {
    db::Query::run(program.dm()->mainADOC(), "update [其它设置] set [无人值守]=1");
    logInByKeys();
    swipe("1002");  // a cancelled card: the check-in is refused
    EXPECT_EQ(rows("select count(*) from [会员登记]"), 0);
    EXPECT_EQ(cardBox(panel())->text(), "1002");
    EXPECT_EQ(cardBox(panel())->selectedText(), "1002");
    swipe("1001");
    EXPECT_EQ(panel().valueText(25), "1001")
        << "the second swipe was appended: " << cardBox(panel())->text().toStdString();
    EXPECT_EQ(rows("select count(*) from [会员登记] where [会员卡号]='1001'"), 1);
    EXPECT_TRUE(cardBox(panel())->text().isEmpty());
}

// Nobody stands at an unattended desk to press 确定: a refusal shows without
// taking the keys, and the next member's swipe closes it and checks in.
TEST_F(KeyboardFlow, UnattendedRefusalNeverSwallowsTheNextSwipe) {
    db::Query::run(program.dm()->mainADOC(), "update [其它设置] set [无人值守]=1");
    panel().setUnattended(true);  // as saving 其它设置 does
    logInByKeys();
    for (const char* refused : {"9999", "1002"}) {  // an unknown card, a cancelled one
        SCOPED_TRACE(refused);
        msgs.clear();
        swipe(refused);
        ASSERT_EQ(msgs.messages().size(), 1u);
        EXPECT_TRUE(msgs.last().notice) << msgs.lastText().toStdString();
        EXPECT_TRUE(ui::noticeShown());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(QGuiApplication::focusWindow(), main().windowHandle());
        EXPECT_EQ(focused(), "Edit1");
    }
    EXPECT_EQ(msgs.lastText(), "该会员的状态为不可用，不能登记！");
    swipe("1001");
    EXPECT_FALSE(ui::noticeShown());
    EXPECT_EQ(rows("select count(*) from [会员登记] where [会员卡号]='1001'"), 1);
    // The desk with someone at it still waits for 确定.
    db::Query::run(program.dm()->mainADOC(), "update [其它设置] set [无人值守]=0");
    panel().setUnattended(false);
    msgs.clear();
    swipe("9999");
    ASSERT_FALSE(msgs.empty());
    EXPECT_FALSE(msgs.last().notice);
}

TEST_F(KeyboardFlow, PickerButtonsAreReachedByTabAndOpenWithEnterOrSpace) {
    logInByKeys();
    // The member panel's coach and locker buttons.
    swipe("1001");
    QSignalSpy entered(&main(), &app::TmainForm::entered);
    ASSERT_TRUE(tabTo(panelControl<QToolButton>(panel(), "SpeedButton1")));
    press(Qt::Key_Return);
    ASSERT_EQ(entered.count(), 1);
    EXPECT_EQ(entered.at(0).at(0).toString(), "coachPicker");
    ASSERT_TRUE(tabTo(panelControl<QToolButton>(panel(), "SpeedButton2")));
    press(Qt::Key_Space);
    ASSERT_EQ(entered.count(), 2);
    EXPECT_EQ(entered.at(1).at(0).toString(), "lockerPicker");

    // Enrolment: the join date lets Enter go on; the locker and referrer buttons
    // take the focus and open their pickers; password boxes show "*".
    bool dateLeft = false, lockerFocused = false, referrerFocused = false;
    int lockerAsked = 0;
    modal.on("ThyxxlrForm", [&](QDialog& d) {
        waitActive(d);
        auto& f = static_cast<members::ThyxxlrForm&>(d);
        f.setLockerPicker([&](const QString&, const QString&, const QString&) { ++lockerAsked; return QString(); });
        EXPECT_EQ(f.Edit7->styleSheet().contains("lineedit-password-character: 42"), true);
        EXPECT_EQ(f.Edit8->echoMode(), QLineEdit::Password);
        if (tabTo(f.DateEdit1)) {
            press(Qt::Key_Return);
            dateLeft = QApplication::focusWidget() == f.Edit5;
        }
        lockerFocused = tabTo(f.SpeedButton1);
        if (lockerFocused) press(Qt::Key_Return);
        referrerFocused = tabTo(f.SpeedButton2);
        if (referrerFocused) press(Qt::Key_Space);
        press(Qt::Key_Escape);
        return d.result();
    });
    press(Qt::Key_F5);
    EXPECT_TRUE(dateLeft) << "Enter stayed in the join date";
    EXPECT_TRUE(lockerFocused);
    EXPECT_EQ(lockerAsked, 1);
    EXPECT_TRUE(referrerFocused);
    EXPECT_EQ(std::count(modal.opened().begin(), modal.opened().end(), QStringLiteral("TxzjsrForm")), 1);
    EXPECT_EQ(focused(), "Edit1");
}

// Tab visits every control of every dialog of the program once and comes
// back to where it started: nothing holds it, nothing is left out.
TEST_F(KeyboardFlow, TabCyclesThroughEveryControlOfEveryDialog) {
    logInByKeys();
    const QList<QDialog*> dialogs = main().findChildren<QDialog*>();
    ASSERT_GT(dialogs.size(), 5);
    for (QDialog* d : dialogs) {
        if (d->inherits("QFileDialog") || d->inherits("QMessageBox")) continue;
        SCOPED_TRACE(d->objectName().toStdString());
        d->show();
        if (!QTest::qWaitForWindowActive(d)) {
            ADD_FAILURE() << "not active";
            d->hide();
            continue;
        }
        // A prepared dialog has a choice made in each set of radio buttons.
        for (QRadioButton* r : d->findChildren<QRadioButton*>()) {
            bool any = false;
            for (QRadioButton* o : r->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
                any = any || o->isChecked();
            if (!any) r->setChecked(true);
        }
        // The controls Tab should reach: shown, enabled, taking Tab, not the
        // inner part of another control.
        QSet<QWidget*> expected;
        for (QWidget* w : d->findChildren<QWidget*>()) {
            if (w->window() != d || !w->isVisibleTo(d) || !w->isEnabled() || w->focusProxy()) continue;
            if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus) continue;
            // Radio buttons: Tab reaches the chosen one of a set (none is chosen
            // before a dialog is prepared), the arrows pick; not counted here.
            if (qobject_cast<QRadioButton*>(w)) continue;
            if (w->parentWidget() && (w->parentWidget()->inherits("QAbstractSpinBox") ||
                                      w->parentWidget()->inherits("QComboBox")))
                continue;
            expected.insert(w);
        }
        if (expected.isEmpty()) {
            d->hide();
            continue;
        }
        QWidget* start = *expected.begin();
        start->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QSet<QWidget*> seen{start};
        for (int presses = 0; presses < 3 * expected.size(); ++presses) {
            QTest::keyClick(d->focusWidget(), Qt::Key_Tab);
            QWidget* now = d->focusWidget();
            if (now == start) break;
            if (now) seen.insert(now);
        }
        EXPECT_EQ(d->focusWidget(), start) << "Tab never came back, stays on "
                                           << (d->focusWidget() ? d->focusWidget()->objectName().toStdString() : "");
        for (QWidget* w : expected)
            EXPECT_TRUE(seen.contains(w)) << "never reached: " << w->objectName().toStdString() << " ("
                                          << w->metaObject()->className() << ")";
        d->hide();
    }
}
