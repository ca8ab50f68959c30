/*
 * Runs the complete program against a prepared database and works at the front desk as its user
 * would. SetUp fills the database, starts the program and logs in; the tests then go through the
 * card box and the entries of the main form. Results are read from the member panel and from the
 * tables, so both must agree.
 */
#include "access/login.h"
#include "app/mainform.h"
#include "app/program.h"
#include "data/qelvoDM.h"
#include "data/settings.h"
#include "frontdesk/memberpanel.h"
#include "frontdesk/quicksearch.h"
#include "support/fixtures.h"
#include "support/frontdesk.h"

#include <QDialog>
#include <QLineEdit>
#include <QTest>

using namespace velmo;
using namespace velmo::test;

// The whole desk through the real program: log in, swipe a card, check in,
// find a member by part of the name.
class FrontDeskFlow : public ::testing::Test {
protected:
    // Order matters: the clock, the settings and the database must be in place before the program
    // starts. A failed ASSERT here makes GoogleTest skip the test body.
    void SetUp() override {
        Clock::fix(QDateTime(QDate(2026, 12, 20), QTime(10, 0, 0)));
        data::AppSettings::setBackupDir(home.file("qvbak"));
        data::AppSettings::setDatabasePassword(kTestPassword);
        copyFreshDatabase(home.databaseFile());
        {
            // Lives in its own block so that the connection is closed before the program opens the
            // same file.
            auto c = db::Connection::open(home.databaseFile(), kTestPassword);
            addCardType(*c, "月卡", {{"有效天数", 30}});
            addMember(*c, "1001", {{"会员姓名", "王小明"}, {"会员类型", "月卡"}});
            addMember(*c, "1002", {{"会员姓名", "李四"}, {"会员类型", "月卡"}});
        }
        ASSERT_TRUE(program.start()) << msgs.lastText().toStdString();
        program.login()->Edit1->setText(data::kInitialSuperPassword);
        program.login()->BitBtn1->click();
        ASSERT_TRUE(program.mainForm()->isVisible());
    }
    // GoogleTest calls this even after a fatal failure in SetUp, so the fixed clock does not leak
    // into later tests.
    void TearDown() override { Clock::release(); }
    frontdesk::MemberPanel& panel() { return *program.mainForm()->memberPanel; }
    void swipe(const QString& card) {
        cardBox(panel())->setText(card);
        QTest::keyClick(cardBox(panel()), Qt::Key_Return);
    }

    TempHome home;
    ui::MsgRecorder msgs;
    ui::ModalDriver modal;
    // Declared last and so destroyed first, while the recorder, the modal driver and the temporary
    // home still exist.
    app::Program program;
};

TEST_F(FrontDeskFlow, SwipeShowsTheMemberAndCheckInRecordsTheVisit) {
    // The blanks are trimmed before the lookup, and the box is emptied for the next card.
    swipe("  1001 ");
    EXPECT_EQ(panel().valueText(25), "1001");
    EXPECT_EQ(panel().valueText(26), QStringLiteral("王小明"));
    EXPECT_TRUE(cardBox(panel())->text().isEmpty());
    EXPECT_TRUE(panel().valueText(43).contains(QStringLiteral("该会员还未开卡")));

    modal.on("ThydjForm", [](QDialog& d) { d.accept(); return int(QDialog::Accepted); });
    program.mainForm()->runEntry("BitBtn5");
    auto* dm = program.dm();
    EXPECT_EQ(db::Query::scalar(dm->mainADOC(), "select count(*) from [会员登记] where [会员卡号]='1001'").toInt(), 1);
    // First visit opens the card and fixes its expiry; the panel follows.
    EXPECT_EQ(db::Query::scalar(dm->mainADOC(), "select [到期日期] from [会员信息] where [会员卡号]='1001'").toString(),
              "2027-01-19");
    EXPECT_EQ(panel().valueText(33), "2026-12-20");
    EXPECT_EQ(panel().valueText(34), "2027-01-19");
    EXPECT_EQ(dm->ADODS_tmphydj.recordCount(), 1);

    swipe("9999");
    EXPECT_EQ(msgs.lastText(), QStringLiteral("会员卡号不存在！"));
    EXPECT_EQ(panel().valueText(25), "1001");  // the previous member stays
}

TEST_F(FrontDeskFlow, QuickSearchByPartOfTheNameShowsTheMember) {
    program.mainForm()->runEntry("BitBtn1");
    frontdesk::QuickSearchPanel* qs = program.mainForm()->Panel17;
    ASSERT_TRUE(qs->isVisible());
    // Setting the text already runs the search, so the single match is there before the button is
    // pressed. The part 小明 fits 王小明 but not 李四.
    qs->Edit2->setText(QStringLiteral("小明"));
    ASSERT_EQ(program.dm()->ADODS_jsrxx.recordCount(), 1);
    qs->BitBtn14->click();
    EXPECT_EQ(panel().valueText(25), "1001");
    EXPECT_EQ(panel().valueText(26), QStringLiteral("王小明"));
}
