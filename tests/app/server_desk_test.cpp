// The whole program on a database server that stops and starts again while
// the desk runs: the next check-in goes through, with the reconnect notice
// shown meanwhile, and while the server is away the desk says so in Chinese.
#include "access/login.h"
#include "app/mainform.h"
#include "app/program.h"
#include "data/qelvoDM.h"
#include "data/settings.h"
#include "frontdesk/checkin.h"
#include "frontdesk/memberpanel.h"
#include "support/fixtures.h"
#include "support/frontdesk.h"
#include "support/server.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QTest>

using namespace velmo;
using namespace velmo::test;

namespace {

// Runs the real program against a server database holding one card type and one member. Setup
// writes the settings file, starts the program and logs in through its own form, then wraps the
// reconnect callback so the notice text can be recorded while a reconnect is under way. The test
// drives the desk through card swipes and a menu entry, and checks the recorded messages, the
// panel and the stored rows.
class ServerDesk : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here still runs TearDown, with both pointers null, so the resets there must cope
        // with a setup that never got further.
        if (!onServer()) GTEST_SKIP() << "needs the test server: runs in the server pass (scripts/pgtest)";
        Clock::fix(QDateTime(QDate(2026, 12, 20), QTime(10, 0, 0)));
        server = std::make_unique<ServerDatabase>();
        {
            auto c = db::Connection::openServer(server->params());
            addCardType(*c, "月卡", {{"有效天数", 30}});
            addMember(*c, "1001", {{"会员姓名", "王小明"}, {"会员类型", "月卡"}});
        }
        QFile ini(data::AppPaths::iniFile());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[qelvo]\nDb=postgresql\nPgHost=%1\nPgPort=%2\nPgDatabase=%3\nDbPassword=%4\n")
                      .arg(qEnvironmentVariable("PGHOST"), qEnvironmentVariable("PGPORT"), server->name(), kTestPassword)
                      .toUtf8());
        // Closing flushes the buffered text to disk; the program reads this file when it starts
        // just below.
        ini.close();
        program = std::make_unique<app::Program>();
        ASSERT_TRUE(program->start()) << msgs.lastText().toStdString();
        program->login()->Edit1->setText(data::kInitialSuperPassword);
        program->login()->BitBtn1->click();
        ASSERT_TRUE(program->mainForm()->isVisible());
        notice = program->mainForm()->findChild<QLabel*>("reconnectNotice");
        // Taken after the start and kept, because the wrapper below replaces it and must still
        // call it for the label to change.
        db::ReconnectNotice shown = db::reconnectNotice();
        ASSERT_TRUE(shown);
        // What the desk shows while it reconnects, seen from inside the reconnect.
        db::setReconnectNotice([this, shown](bool on) {
            shown(on);
            // Recorded only when the notice goes on, so the text outlives its hiding; an empty
            // string means the label was not visible at that moment.
            if (on && notice) noticeSeen = notice->isVisible() ? notice->text() : QString();
            if (const QString shots = qEnvironmentVariable("VELMO_SHOTS"); on && notice && !shots.isEmpty())
                notice->grab().save(shots + "/reconnectNotice.png");
        });
    }
    void TearDown() override {
        program.reset();
        server.reset();
        Clock::release();
    }
    frontdesk::MemberPanel& panel() { return *program->mainForm()->memberPanel; }
    void swipe(const QString& card) {
        cardBox(panel())->setText(card);
        QTest::keyClick(cardBox(panel()), Qt::Key_Return);
    }
    // Counts over a connection of its own, so the result is what the server stored and not what
    // the program holds in memory.
    qint64 visits() {
        auto c = db::Connection::openServer(server->params());
        return db::Query::scalar(*c, "select count(*) from [会员登记]").toLongLong();
    }

    TempHome home;
    ui::MsgRecorder msgs;
    ui::ModalDriver modal;
    std::unique_ptr<ServerDatabase> server;
    std::unique_ptr<app::Program> program;
    QLabel* notice = nullptr;
    QString noticeSeen;
};

TEST_F(ServerDesk, ACheckInAfterTheServerRestartedGoesThrough) {
    swipe("1001");
    ASSERT_EQ(panel().valueText(26), QStringLiteral("王小明"));
    stopServer();
    // The server is away: the desk tries for a moment, then says so.
    msgs.clear();
    swipe("1001");
    ASSERT_FALSE(msgs.empty());
    EXPECT_EQ(msgs.last().text, QStringLiteral("无法连接数据库服务器，请检查网络或联系管理员。"));
    EXPECT_EQ(noticeSeen, QStringLiteral("与数据库服务器的连接已断开，正在重新连接……"));
    ASSERT_NE(notice, nullptr);
    // The notice must be gone again even though the reconnect failed.
    EXPECT_FALSE(notice->isVisible());

    startServer();
    msgs.clear();
    swipe("1001");
    EXPECT_EQ(panel().valueText(26), QStringLiteral("王小明"));
    // Registered before the entry runs, so the check-in dialog is accepted when it opens.
    modal.on("ThydjForm", [](QDialog& d) { d.accept(); return int(QDialog::Accepted); });
    program->mainForm()->runEntry("BitBtn5");
    // The list was cleared before the swipe, so one success text also proves that the swipe raised
    // no message.
    EXPECT_EQ(msgs.texts(), QStringList{frontdesk::checkin_text::kSuccess});
    // Exactly 1: the reconnect neither lost the visit nor stored it twice.
    EXPECT_EQ(visits(), 1);
    EXPECT_EQ(program->dm()->ADODS_tmphydj.recordCount(), 1);
}

} // namespace
