/*
 * Runs the database layer against a real encrypted file in a temporary folder, made anew for every
 * test with one table of seven members. Query binds named parameters and walks rows on a
 * Connection, Transaction groups writes, and Dataset loads rows for filters and views. The tests
 * lean on order: parameters are bound before the first next(), and a Dataset gets its parameter
 * before open(). Several tests end a Query halfway through its rows or swap the handle beneath it,
 * to show that statements kept for reuse carry nothing over.
 */
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTableView>
#include <gtest/gtest.h>

using namespace velmo::db;

namespace {
class DbLayer : public ::testing::Test {
protected:
    // Six of the seven names hold a character that means something in SQL text, in a LIKE or GLOB
    // pattern or as an escape. The filter test below finds its rows by these characters, so a
    // changed name changes its expected cards.
    void SetUp() override {
        path = dir.filePath("t.db");
        c = Connection::open(path, pw, Connection::Mode::Create);
        c->execScript("create table [会员信息] ([会员卡号] text, [会员姓名] text, [卡内余额] integer);");
        for (auto [card, name] : {std::pair{"001", "张三"}, {"002", "O'Neil"}, {"003", "100%纯"},
                                  {"004", "a_b"}, {"005", "星*号"}, {"006", "[括号]"}, {"007", "反\\斜"}})
            Query::run(*c, "insert into [会员信息] values(:hykh,:hyxm,0)",
                       {{"hykh", QString::fromUtf8(card)}, {"hyxm", QString::fromUtf8(name)}});
    }
    // Members are destroyed in reverse order, so the connection goes before the folder that holds
    // its file.
    QTemporaryDir dir;
    QString path;
    // Quotes, a semicolon and a comment start: a key pasted unescaped into a statement would break
    // it.
    QString pw = QStringLiteral("p'a\"ss;--");
    std::unique_ptr<Connection> c;
};
} // namespace

TEST_F(DbLayer, NamedParametersAndBracketedNames) {
    Query q(*c, "select [会员信息].[会员姓名] from [会员信息] where [会员信息].[会员卡号]=:hykh");
    // The name is taken with or without its colon; the second bind below writes it with one.
    q.bind("hykh", "002");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text("会员姓名"), "O'Neil");
    EXPECT_FALSE(q.next());
    // Rebinding runs the statement again.
    q.bind(":hykh", "001");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text("会员姓名"), "张三");
    // A column the result does not have raises an error, so a misspelt name cannot pass for empty
    // text.
    EXPECT_THROW(q.text("nope"), DbError);
}

TEST_F(DbLayer, UnboundParameterIsAnErrorNotNull) {
    Query q(*c, "select * from [会员信息] where [会员卡号]=:hykh and [会员姓名]=:hyxm");
    q.bind("hykh", "001");
    // SQLite itself reads an unbound parameter as null, and the query would quietly find no rows.
    // Here :hyxm has no value, so next() throws.
    EXPECT_THROW(q.next(), DbError);
    EXPECT_THROW(q.bind("zzz", 1), DbError);
}

// Statements are kept prepared between Queries of the same text.
TEST_F(DbLayer, AKeptStatementIsNeverSharedNorHeldAndFollowsTheSchema) {
    const QString byCard = "select [会员姓名] from [会员信息] where [会员卡号]=:hykh";
    {
        Query first(*c, byCard);
        first.bind("hykh", "001");
        ASSERT_TRUE(first.next());
        {
            // A second Query of the same text while the first is mid-walk.
            Query second(*c, byCard);
            second.bind("hykh", "002");
            ASSERT_TRUE(second.next());
            EXPECT_EQ(second.text("会员姓名"), "O'Neil");
        }
        // The first Query still stands on card 001 after the second read 002 and ended. One
        // statement shared by both would have been moved or reset.
        EXPECT_EQ(first.text("会员姓名"), "张三");
        EXPECT_FALSE(first.next());
    }
    // The last Query's value is no binding of the next one.
    {
        // Resetting a statement in SQLite keeps its bindings, so without clearing them this Query
        // would run with the card bound last.
        Query unbound(*c, byCard);
        EXPECT_THROW(unbound.next(), DbError);
    }
    // A Query left mid-walk holds no lock once it ends: the table can go.
    {
        Query all(*c, "select * from [会员信息]");
        ASSERT_TRUE(all.next());
    }
    // A copy of the rows, from which the table is made again after the drop.
    Query::run(*c, "create table [备份] as select * from [会员信息]");
    EXPECT_NO_THROW(c->execScript("drop table [会员信息];"));
    // This text was prepared while the table existed; it must fail now instead of answering from
    // the kept statement.
    EXPECT_THROW(Query::scalar(*c, byCard, {{"hykh", "001"}}), DbError);
    // Made again with another column: the kept "select *" reads it.
    c->execScript("create table [会员信息] as select *, '备注' as [备注] from [备份];");
    Query all(*c, "select * from [会员信息]");
    ASSERT_TRUE(all.next());
    // Three columns of the old table and the added one; a column list remembered from the first
    // run would give 3.
    EXPECT_EQ(all.columns().size(), 4);
    EXPECT_EQ(all.text("备注"), "备注");
}

TEST_F(DbLayer, AQueryOutlivingItsHandleLeavesNothingKeptOfIt) {
    // Another file where the same card has another name.
    const QString other = dir.filePath("other.db");
    {
        // The handle closes at the end of this block, before the file is opened again below.
        auto o = Connection::open(other, pw, Connection::Mode::Create);
        o->execScript("create table [会员信息] ([会员卡号] text, [会员姓名] text, [卡内余额] integer);"
                      "insert into [会员信息] values('001','李四',0);");
    }
    const QString byCard = "select [会员姓名] from [会员信息] where [会员卡号]=:hykh";
    auto name = [&] { return Query::scalar(*c, byCard, {{"hykh", "001"}}).toString(); };
    EXPECT_EQ(name(), "张三");   // kept for the handle open now
    {
        // This Query is on a row when the handle changes and ends only after that. Its statement
        // belongs to the old handle and must not be kept for the new one.
        Query during(*c, byCard);
        during.bind("hykh", "001");
        ASSERT_TRUE(during.next());
        // A reconnect replaces the handle under the Query.
        c->takeOver(Connection::open(other, pw));
    }
    // The same text now has to be prepared on the other file; a leftover statement would still
    // answer 张三.
    EXPECT_EQ(name(), "李四");
    {
        // The same again with close(): the Query ends while no handle is open at all.
        Query during(*c, byCard);
        during.bind("hykh", "001");
        ASSERT_TRUE(during.next());
        c->close();
    }
    c->takeOver(Connection::open(path, pw));
    EXPECT_EQ(name(), "张三");
}

TEST_F(DbLayer, EngineErrorTextIsRaised) {
    try {
        Query::run(*c, "insert into [没有这个表] values(1)");
        FAIL();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().contains("no such table")) << e.text().toStdString();
    }
}

TEST_F(DbLayer, WrongPasswordRefusedAndFileIsEncrypted) {
    c->close();
    EXPECT_THROW(Connection::open(path, "wrong"), DbError);
    EXPECT_THROW(Connection::open(path, ""), DbError);
    EXPECT_NO_THROW(Connection::open(path, pw));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray head = f.read(16);
    // A plain SQLite file starts with these 16 bytes, 15 characters and a NUL; the explicit length
    // keeps the NUL in the comparison.
    EXPECT_NE(head, QByteArray("SQLite format 3\0", 16));
    // Reads on from byte 16. An unencrypted file would hold the column name in the stored create
    // statement.
    EXPECT_FALSE(f.readAll().contains(QString::fromUtf8("会员卡号").toUtf8()));
    // The error text never carries the key.
    try { Connection::open(path, "secret-key-xyz"); } catch (const DbError& e) {
        EXPECT_FALSE(e.text().contains("secret-key-xyz"));
    }
}

TEST_F(DbLayer, OpenModesNeverRecreate) {
    // Without Mode::Create a missing file is an error and is not made; with it, an existing file
    // is refused.
    EXPECT_THROW(Connection::open(dir.filePath("missing.db"), pw), DbError);
    EXPECT_FALSE(QFile::exists(dir.filePath("missing.db")));
    EXPECT_THROW(Connection::open(path, pw, Connection::Mode::Create), DbError);
}

TEST_F(DbLayer, TransactionRollsBackOnExceptionAndNests) {
    auto total = [&] { return Query::scalar(*c, "select count(*) from [会员信息]").toInt(); };
    const int before = total();
    try {
        // The second insert throws before commit(), so the destructor of t takes the first one
        // back.
        Transaction t(*c);
        Query::run(*c, "insert into [会员信息] values('x','x',0)");
        Query::run(*c, "insert into [坏表] values(1)");
        t.commit();
    } catch (const DbError&) {}
    EXPECT_EQ(total(), before);
    {
        Transaction outer(*c);
        Query::run(*c, "insert into [会员信息] values('y','y',0)");
        {
            // Ends without a commit, which undoes 'z' but leaves 'y' to the outer transaction: the
            // count grows by one, not two.
            Transaction inner(*c);
            Query::run(*c, "insert into [会员信息] values('z','z',0)");
        }  // inner rolled back alone
        outer.commit();
    }
    EXPECT_EQ(total(), before + 1);
    // The fault hook fails a chosen statement.
    c->setFaultHook([](const QString& sql) { if (sql.contains("'w'")) throw DbError("injected"); });
    EXPECT_THROW({
        Transaction t(*c);
        Query::run(*c, "insert into [会员信息] values('v','v',0)");
        Query::run(*c, "insert into [会员信息] values('w','w',0)");
        t.commit();
    }, DbError);
    EXPECT_EQ(total(), before + 1);
}

TEST_F(DbLayer, ContainsFilterIsLiteral) {
    Dataset ds(*c, "select * from [会员信息] order by [会员卡号]");
    ds.open();
    ASSERT_EQ(ds.recordCount(), 7);
    struct Case { const char* text; QStringList cards; };
    const Case cases[] = {
        {"'", {"002"}}, {"%", {"003"}}, {"_", {"004"}}, {"*", {"005"}}, {"[", {"006"}},
        {"\\", {"007"}}, {"o'n", {"002"}}, {"00", {"001", "002", "003", "004", "005", "006", "007"}},
        {"张", {"001"}}, {"zz", {}},
    };
    // A row stays if either column contains the text, and each filter replaces the one before.
    // Letter case does not count: o'n finds O'Neil.
    for (const auto& cs : cases) {
        ds.setContainsFilter({"会员卡号", "会员姓名"}, QString::fromUtf8(cs.text));
        QStringList got;
        for (int i = 0; i < ds.recordCount(); ++i) got << ds.text(i, "会员卡号");
        EXPECT_EQ(got, cs.cards) << cs.text;
    }
    ds.setContainsFilter({"会员卡号"}, "");
    EXPECT_EQ(ds.recordCount(), 7);
}

TEST_F(DbLayer, DatasetProtocolAndSharedViews) {
    Dataset ds(*c, "select * from [会员信息] where [会员卡号]=:hykh");
    ds.setFieldKind("卡内余额", FieldKind::Money);
    // Both views share one Dataset, so a single open() must reach them both.
    QTableView a, b;
    a.setModel(&ds);
    b.setModel(&ds);
    ds.setParam("hykh", "nobody");
    ds.open();
    EXPECT_TRUE(ds.isOpen());
    EXPECT_FALSE(ds.found());
    EXPECT_EQ(ds.columnCount(), 3);  // columns known even without rows
    Query::run(*c, "update [会员信息] set [卡内余额]=12345 where [会员卡号]='001'");
    ds.close();
    ds.setParam("hykh", "001");
    ds.open();
    EXPECT_EQ(a.model()->rowCount(), 1);
    EXPECT_EQ(b.model()->rowCount(), 1);
    // The table holds whole cents; the Money kind turns 12345 into 123.45 for display, while
    // money() below gives the cents back.
    EXPECT_EQ(b.model()->index(0, 2).data().toString(), "123.45");
    EXPECT_EQ(ds.money(0, "卡内余额").cents(), 12345);
}
