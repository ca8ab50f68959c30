/*
 * Starts the whole program on a temporary home with a fresh database, logs in through its login
 * window and checks that the coaching windows open from menu, launcher and member panel, or are
 * refused without the rights. Handlers close the windows at once and messages are recorded, so
 * nothing waits for a user.
 */
#include "access/login.h"
#include "app/mainform.h"
#include "app/program.h"
#include "data/qelvoDM.h"
#include "data/settings.h"
#include "frontdesk/memberpanel.h"
#include "support/fixtures.h"
#include "support/frontdesk.h"

#include <QDialog>
#include <QTest>
#include <algorithm>

using namespace velmo;
using namespace velmo::test;

// The coaching windows as the program's own menus, launchers and member
// panel reach them.
class CoachingProgram : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::fix(QDateTime(QDate(2026, 12, 20), QTime(10, 0, 0)));
        data::AppSettings::setBackupDir(home.file("qvbak"));
        data::AppSettings::setDatabasePassword(kTestPassword);
        copyFreshDatabase(home.databaseFile());
        {
            // The block ends this connection before the program opens the same file.
            auto c = db::Connection::open(home.databaseFile(), kTestPassword);
            addCardType(*c, "月卡", {{"有效天数", 30}});
            addMember(*c, "1001", {{"会员姓名", "王小明"}, {"会员类型", "月卡"}});
            addStaff(*c, "李教练", "教练");
        }
        ASSERT_TRUE(program.start()) << msgs.lastText().toStdString();
        program.login()->Edit1->setText(data::kInitialSuperPassword);
        program.login()->BitBtn1->click();
        ASSERT_TRUE(program.mainForm()->isVisible());
    }
    static constexpr const char* kWindows[] = {"gmsjForm", "sjxfForm", "xzjlForm", "sjglForm"};
    void TearDown() override { Clock::release(); }
    frontdesk::MemberPanel& panel() { return *program.mainForm()->memberPanel; }
    bool opened(const char* name) const {
        const auto& o = modal.opened();
        return std::find(o.begin(), o.end(), QString::fromUtf8(name)) != o.end();
    }

    // Members are destroyed in reverse order, so the program goes first and its home, message
    // recorder and modal driver outlast it.
    TempHome home;
    ui::MsgRecorder msgs;
    ui::ModalDriver modal;
    app::Program program;
};

TEST_F(CoachingProgram, PanelButtonsMenuAndLauncherOpenTheWindows) {
    for (const char* name : kWindows) modal.on(name, [](QDialog&) { return int(QDialog::Rejected); }, true);
    app::TmainForm& m = *program.mainForm();
    m.runEntry("BitBtn13");
    EXPECT_EQ(msgs.lastText(), QStringLiteral("请首先选择会员！"));
    EXPECT_FALSE(opened("gmsjForm"));

    cardBox(panel())->setText("1001");
    QTest::keyClick(cardBox(panel()), Qt::Key_Return);
    ASSERT_EQ(panel().card(), "1001");
    panelControl(panel(), "BitBtn13")->click();
    EXPECT_TRUE(opened("gmsjForm"));
    panelControl(panel(), "BitBtn15")->click();
    EXPECT_TRUE(opened("sjxfForm"));
    // No coach yet: the coach button opens the picker.
    m.SpeedButton1Click();
    EXPECT_TRUE(opened("xzjlForm"));
    m.N35->trigger();
    EXPECT_TRUE(opened("sjglForm"));
    const size_t before = modal.opened().size();
    // sjglForm is already in the list from the menu, so only the count and the last entry can show
    // that this button opened it again.
    m.SpeedButton16->click();
    EXPECT_EQ(modal.opened().size(), before + 1);
    EXPECT_EQ(modal.opened().back(), "sjglForm");
}

TEST_F(CoachingProgram, ManagementAndPurchaseNeedTheirRights) {
    for (const char* name : kWindows) modal.expectNotOpened(name);
    app::TmainForm& m = *program.mainForm();
    // The login was made as the super user; changing the operator afterwards is what takes the
    // rights away.
    m.session().setOperator(QStringLiteral("前台"));
    m.runEntry("N35");
    EXPECT_EQ(msgs.lastText(), QStringLiteral("对不起，您无权进行私教管理！"));
    // No member is shown here either, yet the message is about rights: they are checked before the
    // member.
    m.runEntry("BitBtn13");
    EXPECT_EQ(msgs.lastText(), QStringLiteral("对不起，您无权进行购买私教操作！"));
    EXPECT_TRUE(modal.opened().empty());
}
