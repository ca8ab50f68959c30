/*
 * Runs the whole program in a temporary home, from start through login to exit, with message boxes
 * and modal windows handled by test helpers. start() has to succeed before login() and mainForm()
 * can be used, since both are null after a failed start. The right password hides the login window
 * and shows the main window. A confirmed exit from there disconnects the database and leaves a
 * backup, while closing the login window disconnects without one.
 */
#include "access/login.h"
#include "app/mainform.h"
#include "app/program.h"
#include "data/qelvoDM.h"
#include "data/settings.h"
#include "platform/ime/ime.h"
#include "support/fixtures.h"
#include "support/frontdesk.h"

#include <QApplication>
#include <QDir>
#include <QFile>

using namespace velmo;
using namespace velmo::test;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }
QT_END_NAMESPACE

namespace {

// A first start in an empty program folder: the data store is created with
// the shipped rows, the super user has the initial password.
class ProgramStart : public ::testing::Test {
protected:
    // The fixed day makes the name of the backup file predictable, and the backup folder is placed
    // inside the temporary home.
    void SetUp() override {
        Clock::fix(QDateTime(QDate(2026, 12, 20), QTime(10, 0, 0)));
        data::AppSettings::setBackupDir(home.file("qvbak"));
    }
    // The input method and the clock are process-wide, so both are reset or they would carry over
    // into the next test.
    void TearDown() override {
        ime::apply(QString());
        Clock::release();
    }
    static bool anyWindowVisible() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) return true;
        return false;
    }
    // click() runs the button's handler before it returns, so callers can check the outcome right
    // away.
    void logIn(app::Program& p, const QString& password) {
        p.login()->Edit1->setText(password);
        p.login()->BitBtn1->click();
    }

    // Declared first and therefore destroyed last, after the message recorder and the modal
    // driver.
    TempHome home;
    ui::MsgRecorder msgs;
    ui::ModalDriver modal;
};

TEST_F(ProgramStart, LogsInWithTheInitialPasswordAndShowsTheMainWindow) {
    // Stored before start(), which is the step that applies it.
    data::AppSettings::setInputMethod("pinyin");
    app::Program p;
    ASSERT_TRUE(p.start()) << msgs.lastText().toStdString();
    EXPECT_TRUE(msgs.empty());
    EXPECT_EQ(ime::current(), QStringLiteral("pinyin"));
    ASSERT_NE(p.login(), nullptr);
    ASSERT_NE(p.mainForm(), nullptr);
    EXPECT_TRUE(p.login()->isVisible());
    EXPECT_FALSE(p.mainForm()->isVisible());
    EXPECT_TRUE(p.splash() && p.splash()->isVisible());
    EXPECT_EQ(p.mainForm()->windowTitle(), QStringLiteral("Velmo健身房管理系统"));
    EXPECT_EQ(QApplication::applicationName(), QStringLiteral("Velmo健身房管理系统"));
    // No display name of its own (it follows the name): the window systems
    // would append one to every caption ("打印预览 — Velmo健身房管理系统").
    QApplication::setApplicationName(QStringLiteral("probe"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("probe"));
    // The application object outlives this test, so the probe name must not remain.
    QApplication::setApplicationName(QStringLiteral("Velmo健身房管理系统"));

    logIn(p, "wrong");
    EXPECT_EQ(msgs.lastText(), QStringLiteral("您输入的密码不对，不能登录！"));
    EXPECT_FALSE(p.mainForm()->isVisible());

    logIn(p, data::kInitialSuperPassword);
    EXPECT_FALSE(p.login()->isVisible());
    EXPECT_TRUE(p.mainForm()->isVisible());
    EXPECT_TRUE(p.mainForm()->isMaximized());
    // After login the splash may be either deleted or just hidden.
    EXPECT_TRUE(!p.splash() || !p.splash()->isVisible());
    EXPECT_EQ(p.mainForm()->windowTitle(), QStringLiteral("Velmo健身房管理系统6.4版     用户名称：健身俱乐部"));
    EXPECT_EQ(p.mainForm()->StatusPanel2->text(), QStringLiteral(" 操作人员：超级用户"));
    EXPECT_EQ(p.mainForm()->StatusPanel3->text(), QStringLiteral(" 本软件使用单位：健身俱乐部"));
    EXPECT_EQ(p.mainForm()->PageControl1->currentIndex(), 0);
}

TEST_F(ProgramStart, WindowsOfTheSubsystemsArePluggedIn) {
    app::Program p;
    ASSERT_TRUE(p.start());
    logIn(p, data::kInitialSuperPassword);
    app::TmainForm* m = p.mainForm();
    m->N10->trigger();
    m->N38->trigger();
    EXPECT_EQ(modal.opened(), std::vector<QString>({"hydjszForm", "yuangszForm"}));
    panelControl(*m->memberPanel, "BitBtn5")->click();  // check-in without a member on display
    EXPECT_EQ(msgs.lastText(), QStringLiteral("请首先选择会员！"));
}

TEST_F(ProgramStart, ConfirmedExitTakesTheDaysBackup) {
    app::Program p;
    ASSERT_TRUE(p.start());
    logIn(p, data::kInitialSuperPassword);
    ASSERT_TRUE(p.mainForm()->isVisible());

    // The answer is set beforehand because the question comes up inside trigger(). Cancel leaves
    // window, connection and disk as they were.
    msgs.answer(ui::Answer::Cancel);
    p.mainForm()->N9->trigger();
    EXPECT_TRUE(p.mainForm()->isVisible());
    EXPECT_TRUE(p.dm()->connected());
    EXPECT_FALSE(QDir(home.file("qvbak")).exists());

    msgs.answer(ui::Answer::Ok);
    p.mainForm()->N9->trigger();
    EXPECT_FALSE(p.dm()->connected());
    // The name carries the fixed date as year, month and day: 2026-12-20 gives 261220.
    const QString copy = home.file("qvbak/qlv261220.xqb");
    ASSERT_TRUE(QFile::exists(copy));
    // An empty text from the probe means no error, so the copy opens with the configured password
    // and is more than a file of the right name.
    EXPECT_TRUE(db::probeDatabase(copy, data::AppSettings::databasePassword()).isEmpty());
}

TEST_F(ProgramStart, ClosingTheLoginWindowEndsWithoutABackup) {
    app::Program p;
    ASSERT_TRUE(p.start());
    p.login()->BitBtn2->click();
    EXPECT_TRUE(msgs.empty());  // no exit question either
    EXPECT_FALSE(p.dm()->connected());
    EXPECT_FALSE(QDir(home.file("qvbak")).exists());
}

TEST_F(ProgramStart, UnreadableDatabaseStopsBeforeAnyWindow) {
    QDir().mkpath(home.file("data"));
    // The junk lies where the database is expected, so start() meets an existing file instead of
    // creating a new one.
    QFile f(home.databaseFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();

    app::Program p;
    EXPECT_FALSE(p.start());
    ASSERT_EQ(msgs.messages().size(), 1u);
    EXPECT_EQ(msgs.last().icon, ui::Icon::Error);
    EXPECT_FALSE(msgs.lastText().isEmpty());
    // The error text is shown to the user, so it must not contain the database password.
    EXPECT_FALSE(msgs.lastText().contains(data::AppSettings::databasePassword()));
    EXPECT_EQ(p.login(), nullptr);
    EXPECT_EQ(p.mainForm(), nullptr);
    // Looks at every top-level widget, so a splash left on screen would fail here as well.
    EXPECT_FALSE(anyWindowVisible());
}

} // namespace
