/*
 * Runs the started program on a temporary database and drives its locker and leave windows from
 * the main form's entries, checking the outcome in the recorded messages, the member panel and the
 * tables. SetUp has to fix the clock, set the paths and fill the database before the program
 * starts and the super password logs in. A modal window holds up its caller, so a test first
 * registers a handler for the window and then runs the entry that opens it; the handler works the
 * controls and returns the dialog's result.
 */
#include "access/login.h"
#include "app/mainform.h"
#include "app/program.h"
#include "data/qelvoDM.h"
#include "data/settings.h"
#include "frontdesk/memberpanel.h"
#include "leave/hyqjlr.h"
#include "lockers/xzyg.h"
#include "members/hyxxlr.h"
#include "support/fixtures.h"
#include "support/previews.h"
#include "support/frontdesk.h"

#include <QDialog>
#include <QTest>
#include <QToolButton>

using namespace velmo;
using namespace velmo::test;

// The locker and leave windows reached through the real program's menus,
// launchers and member-panel buttons.
class LockerLeaveEntries : public ::testing::Test {
protected:
    void SetUp() override {
        // Fixed before anything else, as the expected dates count from this day; the member's
        // card, 2026-12-01 to 2026-12-31, is valid on it.
        Clock::fix(QDateTime(QDate(2026, 12, 20), QTime(10, 0, 0)));
        data::AppSettings::setBackupDir(home.file("qvbak"));
        data::AppSettings::setDatabasePassword(kTestPassword);
        copyFreshDatabase(home.databaseFile());
        {
            // The block ends this handle's scope before the program opens the same file.
            auto c = db::Connection::open(home.databaseFile(), kTestPassword);
            addCardType(*c, "月卡", {{"有效天数", 30}});
            addMember(*c, "1001", {{"会员姓名", "王小明"}, {"开卡日期", "2026-12-01"}, {"到期日期", "2026-12-31"}});
            // The only locker, so queries on this table can do without a where clause. The deposit
            // is in cents: 5000 is 50.00 yuan.
            insertRow(*c, "衣柜设置", {{"衣柜编号", "A1"}, {"衣柜名称", "A1衣柜"}, {"押金", 5000}, {"状态", "可用"},
                                    {"会员卡号", ""}, {"会员姓名", ""}, {"会员类型", ""}, {"备注", ""},
                                    {"临时出租", false}, {"出租编号", 0}});
        }
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test works on a
        // program that did not start.
        ASSERT_TRUE(program.start()) << msgs.lastText().toStdString();
        program.login()->Edit1->setText(data::kInitialSuperPassword);
        program.login()->BitBtn1->click();
        ASSERT_TRUE(program.mainForm()->isVisible());
    }
    void TearDown() override {
        closePreviews();
        Clock::release();
    }
    app::TmainForm& main() { return *program.mainForm(); }
    frontdesk::MemberPanel& panel() { return *main().memberPanel; }
    void swipe(const QString& card) {
        cardBox(panel())->setText(card);
        QTest::keyClick(cardBox(panel()), Qt::Key_Return);
    }
    QVariant scalar(const QString& sql) { return db::Query::scalar(program.dm()->mainADOC(), sql); }

    // Members are destroyed in reverse order, so the program goes first, while the recorder, the
    // modal driver and the folder with its database still exist.
    TempHome home;
    ui::MsgRecorder msgs;
    ui::ModalDriver modal;
    app::Program program;
};

TEST_F(LockerLeaveEntries, MenusAndLaunchersOpenTheWindows) {
    // One registration per window has to answer two openings, as each window is reached by two
    // entries below.
    for (const char* name : {"ygszForm", "ygglForm", "hyqjForm"})
        modal.on(QString::fromUtf8(name), [](QDialog&) { return int(QDialog::Rejected); }, true);
    for (const char* entry : {"N24", "SpeedButton31", "N27", "SpeedButton20", "N34", "SpeedButton15"})
        EXPECT_TRUE(main().runEntry(QString::fromUtf8(entry))) << entry;
    EXPECT_EQ(modal.opened(), (std::vector<QString>{"ygszForm", "ygszForm", "ygglForm", "ygglForm", "hyqjForm",
                                                    "hyqjForm"}));
    EXPECT_TRUE(msgs.empty()) << msgs.lastText().toStdString();
}

TEST_F(LockerLeaveEntries, OperatorWithoutTheRightsIsRefused) {
    program.session()->setOperator(QStringLiteral("小王"));
    swipe("1001");
    // Whatever the swipe reported is dropped, so the list below holds just the six refusals, in
    // the order of the entries.
    msgs.clear();
    for (const char* entry : {"N24", "N27", "N34", "BitBtn16", "BitBtn17", "BitBtn18"})
        EXPECT_FALSE(main().runEntry(QString::fromUtf8(entry))) << entry;
    EXPECT_EQ(msgs.texts(), QStringList({"对不起，您无权进行衣柜设置！", "对不起，您无权进行衣柜查询管理！",
                                         "对不起，您无权进行会员请假管理！", "对不起，您无权进行会员请假操作！",
                                         "对不起，您无权进行删除请假操作！", "对不起，您无权进行会员销假操作！"}));
    for (const auto& m : msgs.messages()) EXPECT_EQ(m.icon, ui::Icon::Error);
    EXPECT_TRUE(modal.opened().empty());
}

TEST_F(LockerLeaveEntries, LockerButtonRentsThenReturnsADayRental) {
    // One button covers three cases by what the panel shows: no member gives this message, a
    // member without a locker gets the picker, and a member with a day rental gets the return
    // window.
    main().SpeedButton2Click();
    EXPECT_EQ(msgs.lastText(), "请首先选择会员！");
    swipe("1001");
    modal.on("xzygForm", [](QDialog& d) {
        auto& w = static_cast<lockers::TxzygForm&>(d);
        w.CheckBox2->setChecked(false);
        w.BitBtn1->click();
        return d.result();
    });
    main().SpeedButton2Click();
    EXPECT_EQ(panel().valueText(39), "A1");
    // A day rental goes straight to the return.
    modal.on("hytgForm", [](QDialog& d) {
        d.findChild<QPushButton*>("BitBtn1")->click();
        return d.result();
    });
    main().SpeedButton2Click();
    EXPECT_EQ(panel().valueText(39), "");
    EXPECT_EQ(scalar("select [状态] from [衣柜设置]").toString(), "可用");
    EXPECT_EQ(modal.opened(), (std::vector<QString>{"xzygForm", "hytgForm"}));
}

TEST_F(LockerLeaveEntries, AStaleLockerNumberOffersThePickerAndItsReturnClearsIt) {
    db::Connection& c = program.dm()->mainADOC();
    // The member's row now claims A1 while the locker's row names no member, so the two tables
    // disagree.
    db::Query::run(c, "update [会员信息] set [衣柜编号]='A1' where [会员卡号]='1001'");   // A1 is free
    swipe("1001");
    ASSERT_EQ(panel().valueText(39), "A1");
    modal.on("xzygForm", [](QDialog& d) {
        auto& w = static_cast<lockers::TxzygForm&>(d);
        w.CheckBox2->setChecked(false);
        w.BitBtn1->click();
        return d.result();
    });
    // The picker has to open, not the return window: a number on the panel is not enough when the
    // locker's own row says it is free.
    QTest::mouseClick(panelControl<QToolButton>(panel(), "SpeedButton2"), Qt::LeftButton);
    EXPECT_EQ(modal.opened(), std::vector<QString>{"xzygForm"});
    EXPECT_TRUE(msgs.empty()) << msgs.lastText().toStdString();
    EXPECT_EQ(scalar("select [会员卡号] from [衣柜设置] where [衣柜编号]='A1'").toString(), "1001");
    EXPECT_EQ(panel().valueText(39), "A1");

    // The locker freed behind the panel's back: the return the panel still
    // offers is refused, and the stale number goes.
    db::Query::run(c, "update [衣柜设置] set [状态]='可用',[会员卡号]='',[会员姓名]='',[出租编号]=0");
    msgs.clear();
    // True although the return is refused, because the entry did run; an entry refused for missing
    // rights gives false.
    EXPECT_TRUE(main().runEntry("N41"));
    EXPECT_EQ(msgs.texts(), QStringList{"该衣柜处于非租用状态，不能退柜！"});
    EXPECT_EQ(scalar("select [衣柜编号] from [会员信息] where [会员卡号]='1001'").toString(), "");
    EXPECT_EQ(panel().valueText(39), "");
}

TEST_F(LockerLeaveEntries, EnrolmentPicksALockerThroughItsButton) {
    // Both handlers must be in place before the entry runs, because the picker opens from inside
    // the enrolment window's handler.
    modal.on("ThyxxlrForm", [](QDialog& d) {
        auto& f = static_cast<members::ThyxxlrForm&>(d);
        f.Edit1->setText("2001");
        f.Edit2->setText("新会员");
        f.SpeedButton1Click();
        EXPECT_EQ(f.Edit11->text(), "A1");
        return int(QDialog::Rejected);
    });
    modal.on("xzygForm", [](QDialog& d) {
        auto& w = static_cast<lockers::TxzygForm&>(d);
        EXPECT_EQ(w.mode(), lockers::TxzygForm::Mode::Enrolment);
        w.CheckBox2->setChecked(false);
        w.BitBtn1->click();
        return d.result();
    });
    main().runEntry("BitBtn2");
    EXPECT_EQ(modal.opened(), (std::vector<QString>{"ThyxxlrForm", "xzygForm"}));
    // The staged rental is still there after the enrolment window closed with Rejected.
    EXPECT_EQ(scalar("select [衣柜编号] from [临时衣柜出租]").toString(), "A1");
}

TEST_F(LockerLeaveEntries, LeaveTabRegistersForTheMemberOnDisplay) {
    swipe("1001");
    modal.on("hyqjlrForm", [](QDialog& d) {
        d.findChild<QPushButton*>("BitBtn1")->click();
        return d.result();
    });
    main().runEntry("BitBtn16");
    // The window is saved as it opened, and the card's end moves from 2026-12-31 to 2027-01-30, 30
    // days later.
    EXPECT_EQ(scalar("select [到期日期] from [会员信息]").toString(), "2027-01-30");
    EXPECT_EQ(panel().valueText(34), "2027-01-30");
    EXPECT_EQ(program.dm()->ADOQ_hyqjhykh.recordCount(), 1);
}
