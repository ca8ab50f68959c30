/*
 * Starts the whole program on a fresh database in a temporary home, logs in and reaches the
 * register and the advanced query through the main form's entries and other windows. Modal dialogs
 * are answered by callbacks registered under the dialog's name, and each must be registered before
 * the click that opens it. Messages are collected by a recorder, so an empty recorder at the end
 * means that nothing was reported on the way.
 */
#include "access/login.h"
#include "app/mainform.h"
#include "app/program.h"
#include "data/qelvoDM.h"
#include "data/settings.h"
#include "members/gjcx.h"
#include "members/hyxx.h"
#include "members/hyxxlr.h"
#include "reminders/fsdx.h"
#include "reminders/sjtx.h"
#include "support/fixtures.h"
#include "platform/password.h"
#include "support/previews.h"

#include <QDialog>
#include <QLineEdit>
#include <QTest>

using namespace velmo;
using namespace velmo::test;

// The register and the advanced query reached through the real program.
class RegisterEntries : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock, backup folder, database password and database file all have to be in place
        // before program.start() below.
        Clock::fix(QDateTime(QDate(2026, 12, 20), QTime(10, 0, 0)));
        data::AppSettings::setBackupDir(home.file("qvbak"));
        data::AppSettings::setDatabasePassword(kTestPassword);
        copyFreshDatabase(home.databaseFile());
        {
            // The block closes this connection before the program opens the same file.
            auto c = db::Connection::open(home.databaseFile(), kTestPassword);
            addCardType(*c, "月卡", {{"有效天数", 30}});
            addMember(*c, "1001", {{"会员姓名", "王小明"}});
            // 1002 is disabled, so the plain register list leaves it out while the advanced query
            // still finds it.
            addMember(*c, "1002", {{"会员姓名", "O'Neil"}, {"会员状态", "禁用"}});
        }
        ASSERT_TRUE(program.start()) << msgs.lastText().toStdString();
        program.login()->Edit1->setText(data::kInitialSuperPassword);
        program.login()->BitBtn1->click();
        ASSERT_TRUE(program.mainForm()->isVisible());
    }
    void TearDown() override {
        closePreviews();
        // The fixed time is shared by the whole process and would otherwise carry over into the
        // next test.
        Clock::release();
    }
    app::TmainForm& main() { return *program.mainForm(); }
    // The query dialog: the name criterion set to `name`, then confirmed.
    void queryByName(const QString& name) {
        // The name is captured by value, because the callback runs only after queryByName() has
        // returned.
        modal.on("gjcxForm", [name](QDialog& d) {
            auto& q = static_cast<members::TgjcxForm&>(d);
            q.Edit2->setText(name);
            q.BitBtn1->click();
            return d.result();
        });
    }

    // Members are destroyed in reverse order, so the program goes first and its home folder last;
    // keep the folder at the top and the program at the bottom.
    TempHome home;
    ui::MsgRecorder msgs;
    ui::ModalDriver modal;
    app::Program program;
};

TEST_F(RegisterEntries, MenuAndLaunchersOpenTheRegisterAndItsPaymentEntry) {
    int payments = 0;
    // The closing true keeps a handler in force for more than one opening; this one has to answer
    // three times.
    modal.on("ThyjfForm", [&](QDialog&) { ++payments; return int(QDialog::Rejected); }, true);
    modal.on("hyxxForm", [&](QDialog& d) {
        auto& r = static_cast<members::ThyxxForm&>(d);
        r.DBGrid1->selectRow(0);
        r.SpeedButton4->click();
        // Only O'Neil contains an apostrophe, so one row is expected, although that member is
        // disabled. This handler is registered anew on each pass.
        queryByName("'");
        r.BitBtn2->click();
        EXPECT_EQ(r.ADODS_hyxx.recordCount(), 1);
        return int(QDialog::Rejected);
    }, true);
    for (const char* entry : {"N31", "SpeedButton3", "SpeedButton12"})
        EXPECT_TRUE(main().runEntry(QString::fromUtf8(entry))) << entry;
    // One payment entry for each of the three ways into the register.
    EXPECT_EQ(payments, 3);
    EXPECT_TRUE(msgs.empty()) << msgs.lastText().toStdString();
}

// A member added from the register while a card search narrows it is listed
// (the search no longer hides it) and is the current row, ready for 会员交费.
TEST_F(RegisterEntries, AMemberAddedFromTheRegisterIsListedAndCurrent) {
    modal.on("hyxxForm", [&](QDialog& d) {
        auto& r = static_cast<members::ThyxxForm&>(d);
        r.Edit1->setText("1001");
        r.BitBtn1->click();
        EXPECT_EQ(r.ADODS_hyxx.recordCount(), 1);
        // Registered from inside the register's own callback, just before the click on
        // SpeedButton1 that opens the entry dialog.
        modal.on("ThyxxlrForm", [](QDialog& d) {
            auto& e = static_cast<members::ThyxxlrForm&>(d);
            e.Edit1->setText("2001");
            e.Edit2->setText("新会员");
            e.CheckBox2->setChecked(false);
            e.BitBtn1->click();
            return d.result();
        });
        r.SpeedButton1->click();
        QStringList listed;
        for (int i = 0; i < r.ADODS_hyxx.recordCount(); ++i) listed << r.ADODS_hyxx.text(i, "会员卡号");
        // 1001 and the new 2001 are both listed, so the search for 1001 is gone; 1002 is missing
        // because it is disabled.
        EXPECT_EQ(listed, QStringList({"1001", "2001"}));
        EXPECT_EQ(r.currentCard(), "2001");
        EXPECT_TRUE(r.Edit1->text().isEmpty());
        return int(QDialog::Rejected);
    });
    main().runEntry("N31");
    EXPECT_TRUE(msgs.empty()) << msgs.lastText().toStdString();
}

TEST_F(RegisterEntries, OperatorWithoutTheRightIsRefused) {
    // The operator is switched after the login, so the right must be checked when the entry is
    // run.
    program.session()->setOperator(QStringLiteral("小王"));
    // Clearing first makes the refusal the only message in the comparison below.
    msgs.clear();
    EXPECT_FALSE(main().runEntry("N31"));
    EXPECT_EQ(msgs.texts(), QStringList({"对不起，您无权进行会员管理操作！"}));
    EXPECT_EQ(msgs.last().icon, ui::Icon::Error);
}

TEST_F(RegisterEntries, EventRemindersAndSmsWindowOpenTheQuery) {
    // Both windows are found as children of the main form without having been opened by an entry.
    auto* events = main().findChild<reminders::TsjtxForm*>();
    auto* sms = main().findChild<reminders::TfsdxForm*>();
    ASSERT_TRUE(events && sms);
    EXPECT_TRUE(events->SpeedButton1->isEnabled());
    EXPECT_TRUE(sms->N3->isEnabled());
    queryByName("O'");
    // The list is opened by hand, since the test never brings up the window itself.
    events->ADODS_hyxx.open();
    events->SpeedButton1->click();
    EXPECT_EQ(events->ADODS_hyxx.recordCount(), 1);
    queryByName("王");
    sms->ADODS_hyxx.open();
    sms->N3->trigger();
    // An assertion, because the next line reads row 0.
    ASSERT_EQ(sms->ADODS_hyxx.recordCount(), 1);
    EXPECT_EQ(sms->ADODS_hyxx.text(0, "会员卡号"), "1001");
}

TEST_F(RegisterEntries, ACardChangeChecksTheCardPasswordAndHashesALegacyPlainOne) {
    db::Connection& c = program.dm()->mainADOC();
    // The password is written as plain text straight into the row, as an old record would hold it.
    db::Query::run(c, "update [会员信息] set [会员密码]='abc' where [会员卡号]='1001'");
    modal.on("hyxxForm", [&](QDialog& d) {
        auto& r = static_cast<members::ThyxxForm&>(d);
        r.DBGrid1->selectRow(0);
        EXPECT_EQ(r.currentCard(), "1001");
        modal.on("srmmForm", [](QDialog& p) {
            p.show();
            auto* box = p.findChild<QLineEdit*>("Edit1");
            QTest::keyClicks(box, "abc");
            QTest::keyClick(box, Qt::Key_Return);
            return p.result();
        });
        // The card change itself is turned down, so 1001 keeps its number and can be read again
        // below; the hash found there comes from the password check alone.
        modal.on("hyhkForm", [](QDialog&) { return int(QDialog::Rejected); });
        r.N2Click();
        return int(QDialog::Rejected);
    });
    main().runEntry("N31");
    // The order matters: the password is asked for before the card change dialog opens.
    EXPECT_EQ(modal.opened(), (std::vector<QString>{"hyxxForm", "srmmForm", "hyhkForm"}));
    const QString stored = db::Query::scalar(c, "select [会员密码] from [会员信息] where [会员卡号]='1001'").toString();
    EXPECT_TRUE(password::isHash(stored)) << stored.toStdString();
    // The stored hash must still accept the same password, so the member notices no difference.
    EXPECT_TRUE(password::check(stored, "abc"));
}

