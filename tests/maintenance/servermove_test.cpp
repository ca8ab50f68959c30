#include "data/settings.h"
#include "app/mainform.h"
#include "maintenance/databackup.h"
#include "maintenance/dbmaintenance.h"
#include "data/auditlog.h"
#include "maintenance/servermove.h"
#include "maintenance/servermoveform.h"
#include "maintenance/sjys.h"
#include "maintenance/ysgc.h"
#include "support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace velmo::test {
namespace {

// The move runs from the desk's embedded file to an empty database of the test server.
class ServerMove : public DbTest {
protected:
    void SetUp() override {
        // The skip leaves SetUp at once, so neither the base fixture nor the two pointers below
        // are set up in that case.
        if (!onServer()) GTEST_SKIP() << "needs the test server: runs in the server pass (scripts/pgtest)";
        DbTest::SetUp();
        file = data::TqelvoDMForm::open(home->databaseFile(), kTestPassword);
        target = std::make_unique<ServerDatabase>(ServerDatabase::Contents::Empty);
    }
    // GoogleTest calls this after a skipped SetUp too. Resetting empty pointers does nothing, and
    // the test of dm keeps the base TearDown from running without its SetUp. The connection to the
    // file is closed first.
    void TearDown() override {
        file.reset();
        target.reset();
        if (dm) DbTest::TearDown();
    }
    db::Connection& source() { return file->mainADOC(); }
    // A settings file that cannot be opened gives an empty text, so the checks for expected
    // entries fail instead of crashing.
    QString ini() {
        QFile f(data::AppPaths::iniFile());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Fills the source with values that a careless copy would change: amounts in cents, a negative
    // total, an empty text in a number column and a gap in the keys.
    void fillClub() {
        addCardType(source(), "月卡");
        addMember(source(), "001", {{"卡内余额", QVariant::fromValue(Money::fromCents(12345))}});
        addMember(source(), "002", {{"消费总额", QVariant::fromValue(Money::fromCents(-250))}});
        // Three visits, on the 10th, 11th and 12th of December, which get the keys 1, 2 and 3.
        for (int i = 0; i < 3; ++i)
            insertRow(source(), "会员登记", {{"会员卡号", "001"}, {"登记时间", "2026-12-1" + QString::number(i) + " 09:00:00"}});
        insertRow(source(), "会员充值", {{"会员卡号", "001"}, {"充值日期", "2026-12-19 10:00:00"},
                                       {"充值金额", QVariant::fromValue(Money::fromCents(12000))},
                                       {"实际存入金额", QVariant::fromValue(Money::fromCents(10001))}});
        // An empty text in a number column, as an earlier version wrote it.
        insertRow(source(), "衣柜设置", {{"衣柜编号", "A1"}, {"状态", "可用"}, {"出租编号", ""}});
        // Removes the middle visit, key 2, leaving 1 and 3. Copying without the keys would close
        // this gap.
        db::Query::run(source(), "delete from [会员登记] where [登记时间] like '2026-12-11%'");
    }
    std::unique_ptr<data::TqelvoDMForm> file;
    std::unique_ptr<ServerDatabase> target;
};

TEST_F(ServerMove, EveryRowArrivesWithItsKeysAndTheDeskIsSwitched) {
    fillClub();
    data::logOperation(source(), data::logcat::kFee, "001", "续费");
    QStringList steps;
    const auto r = maintenance::moveClubToServer(source(), target->params(), [&](const QString& step, double done) {
        if (steps.isEmpty() || steps.back() != step) steps << step;
        EXPECT_LE(done, 1.0);
    });
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    // Each table is named while it is copied.
    EXPECT_TRUE(steps.contains(QStringLiteral("正在复制 会员登记 …"))) << steps.join('|').toStdString();
    EXPECT_TRUE(steps.contains(QStringLiteral("正在复制 会员信息 …")));
    ASSERT_NE(r.server, nullptr);
    for (const auto& c : r.checks) EXPECT_TRUE(c.matches()) << c.table.toStdString();

    auto moved = data::TqelvoDMForm::openServer(target->params());
    db::Connection& s = moved->mainADOC();
    EXPECT_EQ(db::Query::scalar(s, "select sum([卡内余额]) from [会员信息]").toLongLong(), 12345);
    EXPECT_EQ(db::Query::scalar(s, "select sum([消费总额]) from [会员信息]").toLongLong(), -250);
    EXPECT_EQ(db::Query::scalar(s, "select [实际存入金额] from [会员充值]").toLongLong(), 10001);
    EXPECT_EQ(db::Query::scalar(s, "select [出租编号] from [衣柜设置]").toLongLong(), 0);
    // The shipped rows came over once, not twice.
    EXPECT_EQ(db::Query::scalar(s, "select count(*) from [操作人员]").toLongLong(), 1);
    // The file's operation log goes on on the server, its move the newest row, the chain whole.
    EXPECT_EQ(data::verifyLog(s).message(), "操作日志完整，共2条记录。");
    EXPECT_TRUE(db::Query::scalar(s, "select [内容] from [操作日志] where [编号]=2").toString().contains("迁移到数据库服务器"));
    // Keys keep their numbers (a gap where a visit was deleted) and new ones follow the largest.
    EXPECT_EQ(db::Query::scalar(s, "select min([编号]) || ',' || max([编号]) from [会员登记]").toString(), "1,3");
    db::Query::run(s, "insert into [会员登记] ([会员卡号]) values('002')");
    EXPECT_EQ(s.lastInsertId(), 4);

    const QString settings = ini();
    EXPECT_TRUE(settings.contains("Db=postgresql")) << settings.toStdString();
    EXPECT_TRUE(settings.contains("PgDatabase=" + target->name()));
    EXPECT_FALSE(settings.contains(kTestPassword));
    EXPECT_TRUE(data::AppSettings::databaseOnServer());
    EXPECT_EQ(data::AppSettings::serverParams().database, target->name());
}

TEST_F(ServerMove, ATargetHoldingRowsIsRefusedAndTheDeskStaysOnItsFile) {
    fillClub();
    {
        // Opening the empty database as a club is enough to create its tables and first rows. The
        // braces close the connection before the move starts.
        auto other = data::TqelvoDMForm::openServer(target->params());   // a club's shipped rows
    }
    const auto r = maintenance::moveClubToServer(source(), target->params());
    EXPECT_TRUE(r.error.contains("已有数据")) << r.error.toStdString();
    EXPECT_FALSE(data::AppSettings::databaseOnServer());
    auto s = db::Connection::openServer(target->params());
    // The table exists from the opening above, and neither of the two members was copied into it.
    EXPECT_EQ(db::Query::scalar(*s, "select count(*) from [会员信息]").toLongLong(), 0);
}

TEST_F(ServerMove, ARowTheServerRefusesLeavesTheServerEmpty) {
    fillClub();
    // The embedded file accepts a text in an amount column, the server does not. The move
    // therefore fails after it has begun, not at its first check.
    insertRow(source(), "会员充值", {{"会员卡号", "002"}, {"充值金额", "十元"}});
    const auto r = maintenance::moveClubToServer(source(), target->params());
    EXPECT_TRUE(r.error.startsWith("迁移失败")) << r.error.toStdString();
    EXPECT_FALSE(r.error.contains(kTestPassword));
    EXPECT_FALSE(data::AppSettings::databaseOnServer());
    auto s = db::Connection::openServer(target->params());
    // Not even the table is left: creating the tables is undone together with the rows, so the
    // move can be tried again on an empty target.
    EXPECT_FALSE(s->hasTable("会员信息"));
}

TEST_F(ServerMove, AWrongPasswordOrServerSaysSoWithoutThePassword) {
    db::ServerParams p = target->params();
    p.host = "/nonexistent-socket-dir";
    p.password = "secret'pw";
    const auto r = maintenance::moveClubToServer(source(), p);
    EXPECT_EQ(r.error, QStringLiteral("无法连接数据库服务器，请检查网络或联系管理员。"));
    EXPECT_FALSE(r.error.contains("secret"));
    EXPECT_FALSE(data::AppSettings::databaseOnServer());
}

TEST_F(ServerMove, TheWindowMovesTheClubForTheSuperUserOnlyAndTheDeskGoesOnOnTheServer) {
    fillClub();
    maintenance::TysgcForm progress;
    access::Session clerk(*file, ui::showMessage);
    clerk.setOperator("前台");
    maintenance::TServerMoveForm refused(clerk, progress, {}, {});
    refused.run();
    ASSERT_EQ(msgs->messages().size(), 1u);
    EXPECT_EQ(msgs->last().text, "对不起，您无权进行迁移到数据库服务器操作！");

    access::Session super(*file, ui::showMessage);
    super.setOperator(data::kSuperUser);
    int resets = 0, stops = 0;
    maintenance::TServerMoveForm w(super, progress, [&] { ++resets; }, [&] { ++stops; });
    if (const QString shots = qEnvironmentVariable("VELMO_SHOTS"); !shots.isEmpty())
        w.grab().save(shots + "/TServerMoveForm.png");
    w.Edit2->setText("5432x");
    w.Edit3->setText(target->name());
    w.BitBtn1Click();
    EXPECT_EQ(msgs->last().text, "端口必须是 1 到 65535 之间的整数！");
    // The test server is found through the environment: host and port stay empty.
    w.Edit2->clear();
    w.BitBtn1Click();
    EXPECT_TRUE(msgs->last().text.startsWith("迁移完成")) << msgs->last().text.toStdString();
    EXPECT_TRUE(data::AppSettings::databaseOnServer());
    EXPECT_EQ(data::AppSettings::serverParams().database, target->name());
    // The host the move reached is written, so the next start finds it.
    EXPECT_TRUE(data::AppSettings::databaseChoiceError().isEmpty()) << data::AppSettings::databaseChoiceError().toStdString();

    // The desk works on the server at once: a visit recorded now is there,
    // and the file is no longer written.
    EXPECT_TRUE(file->onServer());
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(stops, 0);
    db::Query::run(file->mainADOC(), "insert into [会员登记] ([会员卡号],[登记时间]) values('002','2026-12-20 10:00:00')");
    auto server = db::Connection::openServer(target->params());
    EXPECT_EQ(db::Query::scalar(*server, "select count(*) from [会员登记] where [会员卡号]='002'").toLongLong(), 1);
    auto old = db::Connection::open(home->databaseFile(), kTestPassword, db::Connection::Mode::ReadOnly);
    EXPECT_EQ(db::Query::scalar(*old, "select count(*) from [会员登记] where [会员卡号]='002'").toLongLong(), 0);
    // And its work tables are there on the server.
    EXPECT_EQ(db::Query::scalar(file->mainADOC(), "select count(*) from [临时会员登记]").toLongLong(), 0);
}

// The move succeeded but this desk cannot go on with the server: it writes
// neither to the file nor anywhere else, and the program ends asking for a restart.
TEST_F(ServerMove, ADeskThatCannotGoOnWithTheServerStopsAskingForARestart) {
    fillClub();
    maintenance::TysgcForm progress;
    access::Session super(*file, ui::showMessage);
    super.setOperator(data::kSuperUser);
    int resets = 0, stops = 0;
    maintenance::TServerMoveForm w(super, progress, [&] { ++resets; }, [&] { ++stops; });
    w.Edit3->setText(target->name());
    source().setFaultHook([](const QString& sql) {
        if (sql.startsWith("CREATE TEMP")) throw db::DbError("could not extend file", 0, sql, "53100");
    });
    w.BitBtn1Click();
    source().setFaultHook({});
    EXPECT_EQ(msgs->last().icon, ui::Icon::Error);
    EXPECT_TRUE(msgs->last().text.contains(QStringLiteral("请重新启动本程序"))) << msgs->last().text.toStdString();
    EXPECT_TRUE(msgs->last().text.contains(QStringLiteral("数据库服务器的磁盘已满")));
    EXPECT_FALSE(msgs->last().text.contains("could not extend"));
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(resets, 0);
    EXPECT_FALSE(file->connected());
    EXPECT_TRUE(data::AppSettings::databaseOnServer());
}

// Backup, restore and compaction of a database on the server.
TEST_F(ServerMove, MaintenanceOnTheServerDumpsVacuumsAndLeavesRestoreToTheAdministrator) {
    // In this test the fixture's own database is the one on the server, and this member is the row
    // that has to survive the compaction.
    addMember(conn(), "001");
    const QString folder = home->file("backup");
    QDir().mkpath(folder);
    const auto b = maintenance::backupServerDatabase(dm->serverParams(), folder);
    ASSERT_TRUE(b) << b.refusal.text.toStdString();
    QFile dump(*b.value);
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    // The first five bytes identify the archive format, so the file is known to be a dump and not
    // an error text.
    EXPECT_TRUE(dump.read(5) == "PGDMP");   // pg_dump's custom archive
    // The finished dump stands under its final name, with no temporary file left beside it.
    EXPECT_FALSE(QFileInfo::exists(*b.value + ".tmp"));
    // A folder that does not exist is refused; it is not created on the way.
    EXPECT_FALSE(maintenance::backupServerDatabase(dm->serverParams(), home->file("missing")));

    // Restoring on a server is not done from the program. The refusal names the tool the
    // administrator has to use.
    const auto r = maintenance::restoreDatabase(*dm, *b.value, kTestPassword, Clock::now());
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.refusal.text.contains("pg_restore"));

    EXPECT_TRUE(maintenance::compactDatabase(*dm, kTestPassword));
    EXPECT_EQ(count("会员信息"), 1);
}

// What the maintenance windows and the exit say on a desk of the server:
// compaction is the server's VACUUM, the backup is a dump that is not
// encrypted, and the exit takes no backup of its own.
TEST_F(ServerMove, WindowsOfAServerDeskSayWhatTheyDoThere) {
    maintenance::TysgcForm progress;
    maintenance::TsjysForm compact(*session, progress, {});
    modal->on("TsjysForm", [](QDialog& d) { d.reject(); return 0; });
    compact.run();
    EXPECT_TRUE(compact.Memo1->toPlainText().contains("VACUUM")) << compact.Memo1->toPlainText().toStdString();
    EXPECT_FALSE(compact.Memo1->toPlainText().contains(QStringLiteral("数据库文件\n")));
    EXPECT_EQ(compact.BitBtn1->text(), QStringLiteral("开始整理"));

    maintenance::TbackupForm backup(*session, progress);
    modal->on("TbackupForm", [](QDialog& d) { d.reject(); return 0; });
    backup.run();
    EXPECT_TRUE(backup.Label3->isVisibleTo(&backup));
    EXPECT_TRUE(backup.Label3->text().contains(QStringLiteral("没有加密")));

    if (const QString shots = qEnvironmentVariable("VELMO_SHOTS"); !shots.isEmpty()) {
        compact.grab().save(shots + "/TsjysForm_server.png");
        backup.grab().save(shots + "/TbackupForm_server.png");
        progress.start(maintenance::TServerMoveForm::kFunction, QStringLiteral("正在复制 会员登记 …"));
        progress.progress(0.4);
        progress.grab().save(shots + "/TServerMove_progress.png");
        progress.finish();
    }

    app::TmainForm main(*session);
    msgs->answer(ui::Answer::No);
    main.close();
    ASSERT_FALSE(msgs->empty());
    EXPECT_TRUE(msgs->lastText().contains(QStringLiteral("退出时本机不做备份"))) << msgs->lastText().toStdString();
}

} // namespace
} // namespace velmo::test
