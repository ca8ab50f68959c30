// The db layer where the two backends could part: statements sent ahead to
// the server, and the translation into the server's dialect.
#include "platform/db/dialect.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "support/faults.h"
#include "support/fixtures.h"
#include "support/server.h"

#include <gtest/gtest.h>

namespace velmo::test {
namespace {

class SendAhead : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        for (const char* card : {"001", "002"}) addMember(conn(), card, {{"会员姓名", QStringLiteral("甲") + card}});
    }
    QString nameOf(const QString& card) {
        return scalar("select [会员姓名] from [会员信息] where [会员卡号]=:k", {{"k", card}}).toString();
    }
    static db::Ahead nameRead(const QString& card) {
        return {QStringLiteral("select [会员姓名] from [会员信息] where [会员卡号]=:k"), {{"k", card}}};
    }
    static db::Ahead leaveInsert(const QString& card) {
        return {QStringLiteral("insert into [会员请假] ([会员卡号],[开始日期]) values(:k,'2026-12-01')"), {{"k", card}}};
    }
    static db::Ahead script(const char* text) { return {QString::fromLatin1(text), {}, true}; }
};

// Reads sent ahead answer in one exchange and give what running them gives;
// a read run with other values than were sent is asked again.
TEST_F(SendAhead, ReadsAnswerInOneExchangeWithWhatRunningThemGives) {
    nameOf("001");   // prepared once per connection: that costs its own exchanges
    scalar("select count(*) from [会员信息]");
    const int before = conn().serverRoundTrips();
    conn().sendAhead({nameRead("001"), nameRead("002"), {"select count(*) from [会员信息]", {}}});
    EXPECT_EQ(nameOf("002"), QStringLiteral("甲002"));   // out of the order sent: still the kept answer
    EXPECT_EQ(nameOf("001"), QStringLiteral("甲001"));
    EXPECT_EQ(scalar("select count(*) from [会员信息]").toInt(), 2);
    if (onServer()) {
        EXPECT_EQ(conn().serverRoundTrips() - before, 1);
    }
    conn().sendAhead({nameRead("001")});
    EXPECT_TRUE(nameOf("003").isEmpty());
    EXPECT_EQ(nameOf("001"), QStringLiteral("甲001"));
}

// A read sent ahead of a write the caller then runs reflects the write, as it
// would when run after it, inside a transaction and outside.
TEST_F(SendAhead, AReadSentBeforeAWriteTheCallerRunsSeesTheWrite) {
    conn().sendAhead({nameRead("001")});
    db::Query::run(conn(), "update [会员信息] set [会员姓名]='乙' where [会员卡号]='001'");
    EXPECT_EQ(nameOf("001"), QStringLiteral("乙"));

    conn().sendAhead({script("BEGIN;"), {"update [会员信息] set [会员姓名]='丙' where [会员卡号]=:k", {{"k", "001"}}},
                      nameRead("001")});
    db::Transaction t(conn());
    EXPECT_EQ(db::Query::run(conn(), "update [会员信息] set [会员姓名]='丙' where [会员卡号]=:k", {{"k", "001"}}), 1);
    EXPECT_EQ(nameOf("001"), QStringLiteral("丙"));
    t.commit();
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(nameOf("001"), QStringLiteral("丙"));
}

// Writes sent ahead tell their changed rows and new keys where the caller runs
// them, and a failure shows at the failing statement and rolls back.
TEST_F(SendAhead, WritesTellTheirCountsKeysAndFailuresWhereTheCallerRunsThem) {
    {
        conn().sendAhead({script("BEGIN;"), leaveInsert("001"), {"update [会员信息] set [会员积分]=5", {}}});
        db::Transaction t(conn());
        db::Query::run(conn(), leaveInsert("001").sql, leaveInsert("001").params);
        const qint64 key = conn().lastInsertId();
        EXPECT_EQ(db::Query::run(conn(), "update [会员信息] set [会员积分]=5"), 2);
        t.commit();
        EXPECT_EQ(key, scalar("select max([编号]) from [会员请假]").toLongLong());
    }
    EXPECT_EQ(count("会员请假"), 1);
    FailingWrites failing(conn(), "会员请假", FailingWrites::Insert);
    try {
        conn().sendAhead({script("BEGIN;"), {"update [会员信息] set [会员积分]=7", {}}, leaveInsert("002"),
                          {"update [会员信息] set [会员积分]=8", {}}});
        db::Transaction t(conn());
        db::Query::run(conn(), "update [会员信息] set [会员积分]=7");
        db::Query::run(conn(), leaveInsert("002").sql, leaveInsert("002").params);
        ADD_FAILURE() << "the failing insert raised nothing";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.text(), failing.text());
    }
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(count("会员请假"), 1);
    EXPECT_EQ(scalar("select sum([会员积分]) from [会员信息]").toLongLong(), 10);
}

// A write the caller does not run in the order it was sent has run on the
// server all the same: the transaction must not be kept.
TEST_F(SendAhead, WritesRunOutOfTheirOrderAreNeverKept) {
    if (!onServer()) GTEST_SKIP() << "the file sends nothing ahead";
    conn().sendAhead({script("BEGIN;"), leaveInsert("001"), leaveInsert("002")});
    {
        db::Transaction t(conn());
        db::Query::run(conn(), leaveInsert("002").sql, leaveInsert("002").params);
        EXPECT_THROW(t.commit(), db::DbError);
    }
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(count("会员请假"), 0);
    // Leaving the transaction without its commit undoes the writes sent ahead too.
    conn().sendAhead({script("BEGIN;"), leaveInsert("001")});
    { db::Transaction t(conn()); }
    EXPECT_EQ(count("会员请假"), 0);
    // Outside a transaction nothing could undo them.
    EXPECT_THROW(conn().sendAhead({leaveInsert("001")}), db::DbError);
    EXPECT_EQ(count("会员请假"), 0);
}

// A work table emptied and filled again at every lookup keeps its size on the
// server, whose own cleanup never visits a connection's temporary tables; the
// rows are what was written last, also when the emptying runs inside an outer
// transaction (where nothing may be vacuumed).
TEST_F(SendAhead, AWorkTableEmptiedAllDayKeepsItsSize) {
    if (!onServer()) GTEST_SKIP() << "the file reuses its freed pages itself";
    const QString fill = QStringLiteral("insert into [临时会员登记] ([序号],[操作员]) "
                                        "select g, :op from generate_series(1,100) g");
    for (int round = 0; round < 200; ++round) {
        db::Transaction t(conn());
        db::Query::run(conn(), "delete from [临时会员登记]");
        db::Query::run(conn(), fill, {{"op", QString::number(round)}});
        t.commit();
        EXPECT_EQ(count("临时会员登记"), 100);
    }
    {
        db::Transaction outer(conn());
        for (int round = 0; round < 20; ++round) {
            db::Query::run(conn(), "delete from [临时会员登记]");
            db::Query::run(conn(), fill, {{"op", QStringLiteral("内")}});
        }
        outer.commit();
    }
    EXPECT_EQ(scalar("select count(*) from [临时会员登记] where [操作员]='内'").toInt(), 100);
    // 22 000 rows went through it: over a hundred pages untidied, about 20 tidied.
    const qint64 pages = scalar("select pg_relation_size('pg_temp.临时会员登记') / 8192").toLongLong();
    EXPECT_LT(pages, 60) << pages;
}

// Rows streamed in come back as they went, whatever their texts hold; a row
// the database refuses leaves none of the stream.
using CopyIn = DbTest;
TEST_F(CopyIn, RowsComeBackAsTheyWentAndARefusedOneLeavesNone) {
    const QStringList cols = {"商品编号", "商品名称", "数量", "兑换积分", "备注"};
    const std::vector<QVariantList> rows = {
        {"a", "制表\t换行\n回车\r斜杠\\N", 1.25, qlonglong(9223372036854775807LL), QVariant()},
        {"b", "", -0.1, qlonglong(-9223372036854775807LL - 1), "\\."},
        {"c", QStringLiteral("中文 'quote' \"dq\""), 0.0, 0, "end"},
    };
    db::Query::run(conn(), "delete from [商品信息]");   // the rows a new club ships with
    size_t at = 0;
    const qint64 n = conn().copyIn("商品信息", cols, [&](QVariantList& row) {
        if (at == rows.size()) return false;
        row = rows[at++];
        return true;
    });
    EXPECT_EQ(n, 3);
    db::Query q(conn(), "select [商品编号],[商品名称],[数量],[兑换积分],[备注] from [商品信息] order by [商品编号]");
    for (const QVariantList& want : rows) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.text("商品名称"), want[1].toString());
        EXPECT_EQ(q.real("数量"), want[2].toDouble());
        EXPECT_EQ(q.integer("兑换积分"), want[3].toLongLong());
        EXPECT_EQ(q.isNull("备注"), want[4].isNull());
        EXPECT_EQ(q.text("备注"), want[4].toString());
    }
    EXPECT_FALSE(q.next());

    FailingWrites failing(conn(), "商品信息", FailingWrites::Insert);
    int more = 0;
    EXPECT_THROW(conn().copyIn("商品信息", cols,
                               [&](QVariantList& row) {
                                   row = {QStringLiteral("x%1").arg(more), "", 0, 0, ""};
                                   return more++ < 5;
                               }),
                 db::DbError);
    EXPECT_EQ(count("商品信息"), 3);
}

// The server sorts nulls last in ascending order, the file first: every
// sort term without its own NULLS gets the file's rule, and the server's
// indexes are built in that order so they still serve the sorted reads.
TEST(ServerDialect, SortTermsGetTheFilesPlaceForNulls) {
    const struct {
        const char* sql;
        const char* server;
    } cases[] = {
        {"select a from t order by a", R"(select a from t order by a NULLS FIRST)"},
        {"select a from t order by [a] desc, b asc,c", R"(select a from t order by "a" desc NULLS LAST, b asc NULLS FIRST,c NULLS FIRST)"},
        {"select a from t order by a limit 1", R"(select a from t order by a NULLS FIRST limit 1)"},
        {"select a from t order by a desc nulls first, b", R"(select a from t order by a desc nulls first, b NULLS FIRST)"},
        {"select a from t order by v.[a]||'x' desc, (a+1)*2, f(a, b) desc", R"(select a from t order by v."a"||'x' desc NULLS LAST, (a+1)*2 NULLS FIRST, f(a, b) desc NULLS LAST)"},
        {"select * from (select a from t order by a desc limit 3) x order by 1",
         R"(select * from (select a from t order by a desc NULLS LAST limit 3) x order by 1 NULLS FIRST)"},
        {"select a, rank() over (partition by b order by c desc) from t order by a",
         R"(select a, rank() over (partition by b order by c desc NULLS LAST) from t order by a NULLS FIRST)"},
        {"select string_agg(a, ',' order by b) from t", R"(select string_agg(a, ',' order by b NULLS FIRST) from t)"},
        {"select a from t where b=:x order by a -- newest last\n", "select a from t where b=$1 order by a NULLS FIRST -- newest last\n"},
        {"select 'order by a' from t order by \"order\"", R"(select 'order by a' from t order by "order" NULLS FIRST)"},
        {"select a from t group by a", "select a from t group by a"},
        {"select a from t order by a; select b from u order by b desc;",
         "select a from t order by a NULLS FIRST; select b from u order by b desc NULLS LAST;"},
        {"CREATE UNIQUE INDEX IF NOT EXISTS [i] ON [t]([a],[b] DESC);",
         R"(CREATE UNIQUE INDEX IF NOT EXISTS "i" ON "t"("a" NULLS FIRST,"b" DESC NULLS LAST);)"},
        {"CREATE INDEX [i] ON [t]([a]||'');", R"(CREATE INDEX "i" ON "t"("a"||'' NULLS FIRST);)"},
        {"CREATE TABLE [t] ([a] text, [b] bigint DEFAULT 0);", R"(CREATE TABLE "t" ("a" text, "b" bigint DEFAULT 0);)"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(QString::fromUtf8(db::translateForServer(QString::fromUtf8(k.sql)).text), QString::fromUtf8(k.server))
            << k.sql;
}

// Rows with nulls in the sort column come in the same order from both backends.
using NullOrder = DbTest;
TEST_F(NullOrder, NullsSortAsOnTheFileOnBothBackends) {
    for (const auto& [card, coach] : std::vector<std::pair<QString, QVariant>>{
             {"101", "乙"}, {"102", QVariant()}, {"103", "甲"}, {"104", QVariant()}, {"105", ""}})
        addMember(conn(), card, {{"健身教练", coach}});
    auto cards = [&](const QString& order) {
        QStringList out;
        db::Query q(conn(), "select [会员卡号] from [会员信息] order by " + order);
        while (q.next()) out << q.text("会员卡号");
        return out;
    };
    EXPECT_EQ(cards("[健身教练],[会员卡号]"), QStringList({"102", "104", "105", "101", "103"}));
    EXPECT_EQ(cards("[健身教练] desc,[会员卡号] desc"), QStringList({"103", "101", "105", "104", "102"}));
}

} // namespace
} // namespace velmo::test
