/*
 * Checks how the club's database file is created, opened, refused and upgraded, and what the
 * settings file holds at first. The FirstStart tests look at a database as first set up, while the
 * OpenStore tests make their own file in a TempHome, change it on disk and open it again through
 * TqelvoDMForm. An older file is imitated by removing or rebuilding parts of a current one, so
 * that the next open or reconnect has something to upgrade. Those tests close the first connection
 * before they reopen the file, and then compare rows, names and order with values noted
 * beforehand.
 */
#include "access/operators.h"
#include "data/qelvoDM.h"
#include "data/schema.h"
#include "data/settings.h"
#include "platform/db/query.h"
#include "platform/password.h"
#include "support/fixtures.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMap>
#include <QSettings>

using namespace velmo;
using namespace velmo::test;

namespace {
// The column names belong to the statement, not to a row, so an empty table works too. The table
// name is pasted between brackets because SQL parameters can stand for values only.
QStringList columnsOf(db::Connection& c, const QString& table) {
    QStringList out;
    // Read from an empty result, so it works on either backend.
    db::Query q(c, "select * from [" + table + "] where 1=0");
    q.next();
    return q.columns();
}
// Gives the file's 操作人员 the shape of earlier versions: no key column, the
// rows in an engine row order that differs from both their names' order and
// the order they are written here. 王五 keeps a plain password of old data.
// Returns the stored password of each operator.
QMap<QString, QString> makeOperatorsOld(db::Connection& c) {
    // The passwords must be read before the DROP TABLE below, which takes the rows with it.
    QMap<QString, QString> stored;
    db::Query q(c, "select [操作人员],[操作密码] from [操作人员]");
    while (q.next()) stored[q.text("操作人员")] = q.text("操作密码");
    // Replaces the password just read, so both the new row and the returned map hold "wu5".
    stored[QStringLiteral("王五")] = QStringLiteral("wu5");
    // Dropping a table drops its indexes as well, so the unique index on the name has to be made
    // again.
    c.execScript("DROP TABLE [操作人员];"
                 "CREATE TABLE [操作人员] ([操作人员] TEXT, [操作密码] TEXT);"
                 "CREATE UNIQUE INDEX [ix操作人员_名称] ON [操作人员]([操作人员]);");
    // Inserted as rowids 1, 9, 4, 6 but read by rowid as 1, 4, 6, 9: 超级用户, 张三, 李四, 王五. Sorting by
    // name would put 超级用户 last, and keeping the order of insertion would put 王五 second, so a wrong
    // copy shows up in either case.
    const std::pair<int, const char*> rows[] = {{1, "超级用户"}, {9, "王五"}, {4, "张三"}, {6, "李四"}};
    for (const auto& [rowid, name] : rows)
        db::Query::run(c, "insert into [操作人员] (rowid,[操作人员],[操作密码]) values(:r,:n,:p)",
                       {{"r", rowid}, {"n", QString::fromUtf8(name)}, {"p", stored[QString::fromUtf8(name)]}});
    return stored;
}
// A file whose operators 张三, 李四 and 王五 were added in that order, 张三
// allowed 会员管理; the connection is closed afterwards.
void addOperators(data::TqelvoDMForm& dm) {
    // ASSERT_EQ needs a function that returns void, and a failure leaves only this helper, not the
    // calling test. The callers close the connection themselves once they are done with it.
    auto& c = dm.mainADOC();
    for (const char* name : {"张三", "李四", "王五"})
        ASSERT_EQ(access::addOperator(c, QString::fromUtf8(name), "pw", "pw"), access::AddOperator::Added);
    // One right that is switched on, so that the upgrade test can tell kept rights from rows
    // filled in anew.
    access::writeRights(c, QStringLiteral("张三"), {{QStringLiteral("会员管理"), true}});
}
// The operators by the rowids 1, 4, 6, 9 that makeOperatorsOld gives them.
const QStringList kOldOrder = {"超级用户", "张三", "李四", "王五"};

// Equal digests before and after an open show that no byte of the content changed, which a
// comparison of size or date could miss. A file that cannot be read gives the digest of empty
// data.
QByteArray digest(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}
} // namespace

// Adds nothing to DbTest; it only gives these tests their own group name.
class FirstStart : public DbTest {};

TEST_F(FirstStart, EveryTableAndColumnExists) {
    // Table name -> column count, written out independently of the schema code.
    const std::vector<std::pair<const char*, int>> expected = {
        {"会员信息", 32}, {"会员卡类型", 13}, {"会员登记", 8}, {"临时会员登记", 4}, {"会员充值", 10},
        {"会员消费", 14}, {"金额记录", 9}, {"临时会员消费", 10}, {"私教项目", 3}, {"购买私教", 16},
        {"私教消费", 11}, {"衣柜设置", 12}, {"衣柜出租", 13}, {"临时衣柜出租", 8}, {"会员请假", 11},
        {"兑换商品", 10}, {"临时兑换商品", 6}, {"事件提醒", 7}, {"会员提醒", 3}, {"每日提醒", 6},
        {"临时事件提醒", 6}, {"商品类别", 3}, {"商品信息", 14}, {"商品进退单", 10}, {"选择商品", 7},
        {"员工设置", 7}, {"职务", 2}, {"费用项目", 2}, {"费用支出", 7}, {"会员最近来访", 7},
        {"统计分析", 2}, {"操作人员", 3}, {"工作人员操作权限", 4}, {"操作权限集合表", 2},
        {"其它设置", 12}, {"短信设置", 4}, {"用户信息", 5}, {"团课项目", 7}, {"团课排期", 11},
        {"团课预约", 10}};
    // A column added to or taken from a table in the schema needs its count changed here too.
    for (auto [t, n] : expected)
        EXPECT_EQ(columnsOf(conn(), QString::fromUtf8(t)).size(), n) << t;
    // The counts say nothing about order, so the first and last column are pinned by name.
    EXPECT_EQ(columnsOf(conn(), "会员信息").first(), "会员卡号");
    EXPECT_EQ(columnsOf(conn(), "会员信息").last(), "次数有效");
    EXPECT_TRUE(columnsOf(conn(), "衣柜设置").contains("出租编号"));
    // The rest reads the embedded file's own catalogue.
    if (conn().isServer()) return;
    // Work tables are per-connection: not in the file's own schema.
    EXPECT_EQ(scalar("select count(*) from sqlite_master where name='临时会员登记'").toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from sqlite_temp_master where name='临时会员登记'").toInt(), 1);
    // History tables are indexed on the card number.
    for (const char* t : {"会员登记", "会员充值", "会员消费", "金额记录", "购买私教", "私教消费", "衣柜出租",
                          "会员请假", "兑换商品", "事件提醒", "团课预约"})
        EXPECT_GE(scalar("select count(*) from sqlite_master where type='index' and tbl_name=:t and sql like :k",
                         {{"t", QString::fromUtf8(t)}, {"k", "%[会员卡号]%"}}).toInt(), 1) << t;
}

TEST_F(FirstStart, ShippedRows) {
    EXPECT_EQ(count("操作人员"), 1);
    // Hashes are not compared as text here: the stored value must be recognised as a hash and then
    // accept the initial password through password::check.
    const QString stored = scalar("select [操作密码] from [操作人员] where [操作人员]='超级用户'").toString();
    EXPECT_TRUE(password::isHash(stored));
    EXPECT_TRUE(password::check(stored, data::kInitialSuperPassword));
    EXPECT_EQ(data::kInitialSuperPassword.size(), 4);
    EXPECT_EQ(count("其它设置"), 1);
    EXPECT_EQ(count("短信设置"), 1);
    EXPECT_EQ(count("用户信息"), 1);
    // The flag counts as set for any value but 0, so 1 and -1 would both pass, while NULL would
    // not.
    EXPECT_EQ(scalar("select count(*) from [商品信息] where [商品名称]='积分换会籍' and [是否兑换]<>0").toInt(), 1);
    for (const char* f : {"会员管理", "添加会员", "学员登记", "日常支出", "操作权限", "数据清理", "其它设置",
                          "增加兑换商品", "会员销假", "商品消费查询"})
        EXPECT_EQ(scalar("select count(*) from [操作权限集合表] where [系统功能名称]=:f",
                         {{"f", QString::fromUtf8(f)}}).toInt(), 1) << f;
    // The names above are samples that must occur exactly once; the total catches an extra or lost
    // function among the others.
    EXPECT_EQ(count("操作权限集合表"), 43);
    EXPECT_EQ(scalar("select count(*) from [操作权限集合表] where [系统功能类别]=''").toInt(), 0);
}

TEST_F(FirstStart, SharedDatasetsFollowTheProtocol) {
    addMember(conn(), "A1");
    // With kNobody the datasets are open but hold no record, and the field names can be read all
    // the same.
    dm->openMemberDatasets(data::kNobody);
    EXPECT_TRUE(dm->ADOQ_hyczjl.isOpen());
    EXPECT_FALSE(dm->ADOQ_hyczjl.found());
    EXPECT_EQ(dm->ADOQ_hyczjl.fieldNames().first(), "充值日期");
    // The parameter is set before open(), so the query looks for the member A1 added above.
    dm->ADOQ_hykhxx.setParam("hykh", "A1");
    dm->ADOQ_hykhxx.open();
    EXPECT_TRUE(dm->ADOQ_hykhxx.found());
    dm->ADODS_qtsz.open();
    EXPECT_EQ(dm->ADODS_qtsz.recordCount(), 1);
}

TEST(OpenStore, ForeignOrDamagedFilesAreLeftUntouched) {
    TempHome home;
    QDir().mkpath(home.file("data"));
    const QString path = home.databaseFile();
    // Plain bytes.
    {
        // The block ends the life of the QFile, which writes out its buffer and closes it before
        // the digest is taken.
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(5000, 'x'));
    }
    const QByteArray before = digest(path);
    EXPECT_THROW(data::TqelvoDMForm::open(path, kTestPassword), db::DbError);
    EXPECT_EQ(digest(path), before);
    // A database keyed with our password but holding someone else's tables.
    QFile::remove(path);
    {
        // The connection has to be gone before the digest below, so that later writes of its own
        // cannot be mistaken for a change by open().
        auto c = db::Connection::open(path, kTestPassword, db::Connection::Mode::Create);
        c->execScript("create table other (x);");
    }
    const QByteArray other = digest(path);
    // A wrong password throws DbError as well, so the type alone would not show that the foreign
    // tables were the reason; the message does.
    try {
        data::TqelvoDMForm::open(path, kTestPassword);
        // Reached only if nothing was thrown. FAIL() returns from the test and throws nothing, so
        // the catch below does not swallow it.
        FAIL();
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("不是本系统的数据库")));
    }
    EXPECT_EQ(digest(path), other);
    // Our own file under the wrong password.
    QFile::remove(path);
    copyFreshDatabase(path);
    const QByteArray ours = digest(path);
    EXPECT_THROW(data::TqelvoDMForm::open(path, "wrong"), db::DbError);
    EXPECT_EQ(digest(path), ours);
}

TEST(OpenStore, CreatesMissingFileAndFolder) {
    TempHome home;
    auto dm = data::TqelvoDMForm::open(home.databaseFile(), kTestPassword);
    EXPECT_TRUE(QFile::exists(home.databaseFile()));
    EXPECT_FALSE(QFile::exists(home.databaseFile() + ".new"));
    // The same object is closed, the file is probed from outside, and reconnect() then brings the
    // object back into use.
    dm->closeConnection();
    EXPECT_TRUE(db::probeDatabase(home.databaseFile(), kTestPassword).isEmpty());
    dm->reconnect(kTestPassword);
    EXPECT_EQ(db::Query::scalar(dm->mainADOC(), "select count(*) from [操作人员]").toInt(), 1);
}

TEST(OpenStore, FileOfAnEarlierVersionGetsTheTablesAndIndexesAddedSince) {
    TempHome home;
    {
        auto dm = data::TqelvoDMForm::open(home.databaseFile(), kTestPassword);
        auto& c = dm->mainADOC();
        // A marker row, looked for after the upgrade.
        db::Query::run(c, "insert into [费用项目] ([类型名称]) values('水电')");
        // As an older file: one index and one table not there yet, and the
        // narrower index the top-ups' period figures had before.
        c.execScript("DROP INDEX [ix商品进退单_商品]; DROP TABLE [职务]; DROP INDEX [ix会员充值_期间]; "
                     "CREATE INDEX [ix会员充值_统计] ON [会员充值]([充值日期],[充值说明],[实际存入金额],[优惠金额]);");
        dm->closeConnection();
    }
    // The upgrade reports while it runs; a current file opens without a word.
    int reports = 0;
    auto dm = data::TqelvoDMForm::open(home.databaseFile(), kTestPassword, [&](double) { ++reports; });
    EXPECT_GT(reports, 0);
    auto& c = dm->mainADOC();
    EXPECT_EQ(db::Query::scalar(c, "select count(*) from sqlite_master where name='ix商品进退单_商品'").toInt(), 1);
    // One comparison checks two things: the old index left beside the new one would give two names
    // joined by a comma, and neither of them would give NULL, read as empty text.
    EXPECT_EQ(db::Query::scalar(c, "select group_concat([name]) from sqlite_master where "
                                   "[name] in ('ix会员充值_统计','ix会员充值_期间')").toString(),
              QStringLiteral("ix会员充值_期间"));
    EXPECT_EQ(columnsOf(c, "职务").size(), 2);
    // Rows already there are kept.
    EXPECT_EQ(db::Query::scalar(c, "select count(*) from [费用项目] where [类型名称]='水电'").toInt(), 1);
    EXPECT_EQ(db::Query::scalar(c, "select count(*) from [操作人员]").toInt(), 1);
    dm->closeConnection();
    // The counter is set back because the second open must add nothing to it.
    reports = 0;
    data::TqelvoDMForm::open(home.databaseFile(), kTestPassword, [&](double) { ++reports; });
    EXPECT_EQ(reports, 0);
}

TEST(OpenStore, OperatorsWithoutTheirKeyColumnKeepOrderPasswordsAndRights) {
    TempHome home;
    QMap<QString, QString> stored;
    {
        auto dm = data::TqelvoDMForm::open(home.databaseFile(), kTestPassword);
        addOperators(*dm);
        // Runs after addOperators, since it reads the passwords stored there and rebuilds the
        // table around them.
        stored = makeOperatorsOld(dm->mainADOC());
        dm->closeConnection();
    }
    auto dm = data::TqelvoDMForm::open(home.databaseFile(), kTestPassword);
    auto& c = dm->mainADOC();
    EXPECT_EQ(columnsOf(c, "操作人员"), QStringList({"编号", "操作人员", "操作密码"}));
    EXPECT_EQ(access::operatorNames(c), kOldOrder);
    // Compares the stored text itself, so a plain password turned into a hash during the upgrade
    // would fail here, even if it still let 王五 in.
    for (auto it = stored.begin(); it != stored.end(); ++it)
        EXPECT_EQ(db::Query::scalar(c, "select [操作密码] from [操作人员] where [操作人员]=:n", {{"n", it.key()}}),
                  QVariant(it.value())) << it.key().toStdString();
    EXPECT_EQ(access::verifyPassword(c, "张三", "pw"), access::PasswordCheck::Ok);
    EXPECT_EQ(access::verifyPassword(c, "王五", "wu5"), access::PasswordCheck::Ok);  // the old plain value
    EXPECT_EQ(access::verifyPassword(c, "王五", "pw"), access::PasswordCheck::Wrong);
    // Each added operator has one rights row per guarded function, so lost and doubled rows both
    // change the count.
    const int functions = int(data::guardedFunctions().size());
    for (const QString& name : {QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")})
        EXPECT_EQ(db::Query::scalar(c, "select count(*) from [工作人员操作权限] where [操作人员]=:n", {{"n", name}}).toInt(),
                  functions) << name.toStdString();
    EXPECT_EQ(db::Query::scalar(c, "select [操作权限] from [工作人员操作权限] where [操作人员]='张三' and "
                                   "[系统功能名称]='会员管理'").toInt(), 1);
    // The name stays unique, and a new operator comes last.
    EXPECT_EQ(db::Query::scalar(c, "select count(*) from sqlite_master where type='index' and "
                                   "name='ix操作人员_名称' and tbl_name='操作人员'").toInt(), 1);
    EXPECT_THROW(db::Query::run(c, "insert into [操作人员] ([操作人员],[操作密码]) values('张三','x')"), db::DbError);
    ASSERT_EQ(access::addOperator(c, "赵六", "pw", "pw"), access::AddOperator::Added);
    EXPECT_EQ(access::operatorNames(c), kOldOrder + QStringList{"赵六"});

    // Opening the upgraded file again changes nothing.
    const QVariantList keys = [&] {
        QVariantList k;
        db::Query q(c, "select [编号] from [操作人员] order by [编号]");
        while (q.next()) k << q.value("编号");
        return k;
    }();
    // The old object is released first. In the assignment alone the new file would be opened
    // before the old connection was destroyed, leaving two open at once.
    dm.reset();
    dm = data::TqelvoDMForm::open(home.databaseFile(), kTestPassword);
    EXPECT_EQ(access::operatorNames(dm->mainADOC()), kOldOrder + QStringList{"赵六"});
    // The keys were read in ascending order, so the last one is the highest.
    EXPECT_EQ(db::Query::scalar(dm->mainADOC(), "select max([编号]) from [操作人员]"), keys.last());
}

TEST(OpenStore, ARestoredOldFileIsUpgradedWholeOrNotAtAll) {
    TempHome home;
    auto dm = data::TqelvoDMForm::open(home.databaseFile(), kTestPassword);
    addOperators(*dm);
    // The live file replaced by one of an earlier version, as a restore does.
    dm->closeConnection();
    {
        // Opened as a bare connection, because going through TqelvoDMForm would upgrade the file.
        auto old = db::Connection::open(home.databaseFile(), kTestPassword);
        makeOperatorsOld(*old);
    }
    // A rebuild that fails half-way leaves the old table whole.
    dm->mainADOC().setFaultHook([](const QString& sql) {
        // The hook sees the SQL text and throws at the statement that drops the old table. The
        // closing bracket keeps other table names that begin the same way from matching.
        if (sql.contains("DROP TABLE [操作人员]")) throw db::DbError("injected");
    });
    EXPECT_THROW(dm->reconnect(kTestPassword), db::DbError);
    // Without clearing the hook, the second reconnect would fail at the same statement.
    dm->mainADOC().setFaultHook({});
    dm->closeConnection();
    {
        auto old = db::Connection::open(home.databaseFile(), kTestPassword);
        EXPECT_EQ(columnsOf(*old, "操作人员"), QStringList({"操作人员", "操作密码"}));
        EXPECT_EQ(db::Query::scalar(*old, "select count(*) from [操作人员]").toInt(), 4);
        // In LIKE, "_" stands for any one character, so this finds whatever begins with 操作人员 and
        // goes on, such as a half-built copy. The table itself is too short to match, and its
        // index begins with "ix".
        EXPECT_EQ(db::Query::scalar(*old, "select count(*) from sqlite_master where name like '操作人员_%'").toInt(), 0);
    }
    // The upgrade has to run on reconnect() too, not just on open(), and must succeed after the
    // failed attempt.
    dm->reconnect(kTestPassword);
    EXPECT_EQ(columnsOf(dm->mainADOC(), "操作人员").first(), "编号");
    EXPECT_EQ(access::operatorNames(dm->mainADOC()), kOldOrder);
}

TEST(OpenStore, UnwritableFolderFailsWithoutCreating) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes everywhere";
    TempHome home;
    QDir().mkpath(home.file("data"));
    // Read and execute let the program enter the folder and look around, but without the write bit
    // no file can be created in it.
    QFile::setPermissions(home.file("data"), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_THROW(data::TqelvoDMForm::open(home.databaseFile(), kTestPassword), db::DbError);
    EXPECT_FALSE(QFile::exists(home.databaseFile()));
    // Gives the write bit back, so that anything in the folder can be removed again.
    QFile::setPermissions(home.file("data"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(Settings, DefaultsAndOwnerOnlyFile) {
    // Must come first, as the settings path checked below lies in this folder.
    TempHome home;
    EXPECT_EQ(data::AppPaths::iniFile(), home.file("velmo.INI"));
    EXPECT_EQ(data::AppSettings::inputMethod(), "");
    EXPECT_EQ(data::AppSettings::smsSignature(), QStringLiteral("Velmo软件"));
    EXPECT_TRUE(data::AppSettings::smsUrl().endsWith("/smsgbk.aspx"));
    EXPECT_EQ(data::AppSettings::databasePassword(), "mq52xv83kdpa");
    EXPECT_FALSE(data::AppSettings::backupDir().isEmpty());
    data::AppSettings::setSmsSignature(QStringLiteral("健身房"));
    EXPECT_EQ(data::AppSettings::smsSignature(), QStringLiteral("健身房"));
    // The mask leaves only the read bits of group and others, and both must be off.
    EXPECT_EQ(QFile::permissions(home.file("velmo.INI")) & (QFile::ReadGroup | QFile::ReadOther), 0);
    // The file format: section "qelvo".
    QSettings raw(home.file("velmo.INI"), QSettings::IniFormat);
    // Read through QSettings instead of AppSettings, so the section and key names in the file are
    // checked independently of the code that wrote them.
    EXPECT_EQ(raw.value("qelvo/sign").toString(), QStringLiteral("健身房"));
    // A key missing from an existing file still gives its default.
    EXPECT_EQ(data::AppSettings::inputMethod(), "");
}
