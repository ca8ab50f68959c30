// A lookup on the server sends its statements in a few exchanges; what it
// shows and writes is the same as one statement at a time.
#include "frontdesk/lookup.h"
#include "platform/db/transaction.h"
#include "support/fixtures.h"
#include "support/server.h"

using namespace velmo;
using namespace velmo::test;
using frontdesk::MemberLookup;

namespace {

class LookupExchanges : public DbTest {
protected:
    void addMemberWithEverything(const QString& card, const QString& locker, int visits) {
        addMember(conn(), card, {{"会员类型", "月卡"}, {"衣柜编号", locker}, {"会员生日", "12-22"},
                                 {"开卡日期", "2026-01-02"}, {"到期日期", "2026-12-25"}});
        insertRow(conn(), "衣柜设置", {{"衣柜编号", locker}, {"状态", "已租"}, {"会员卡号", card},
                                    {"到期日期", "2026-12-21"}});
        insertRow(conn(), "会员请假", {{"会员卡号", card}, {"开始日期", "2026-12-19"}, {"结束日期", "2026-12-22"}});
        insertRow(conn(), "事件提醒", {{"会员卡号", card}, {"提醒类型", 1}, {"提醒时间", "2026-12-20"},
                                    {"提醒内容", "续卡"}});
        for (int i = 0; i < visits; ++i)
            insertRow(conn(), "会员登记", {{"会员卡号", card},
                                         {"登记时间", QStringLiteral("2026-11-%1 09:00:00").arg(i + 1, 2, 10, QChar('0'))},
                                         {"操作员", "小王"}});
    }
    QStringList table(const QString& sql) {
        QStringList out;
        db::Query q(conn(), sql);
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.columns().size(); ++i) cells << q.value(i).toString();
            out << cells.join('|');
        }
        return out;
    }
};

TEST_F(LookupExchanges, AFewExchangesShowAndWriteWhatOneStatementAtATimeDoes) {
    addCardType(conn(), "月卡");
    db::Query::run(conn(), "update [其它设置] set [会员提醒]=7,[衣柜提醒]=7,[生日提醒]=7");
    addMemberWithEverything("A1", "G1", 20);
    addMemberWithEverything("A2", "G2", 4);   // a batch size the first lookup prepared
    MemberLookup lookup(*dm);
    ASSERT_TRUE(lookup.lookup("A1").shown());   // prepares the statements of this connection
    const int before = conn().serverRoundTrips();
    const auto r = lookup.lookup("A2");
    ASSERT_TRUE(r.shown());
    // The member, the reads, the writes, the commit with the lists after it.
    if (onServer()) {
        EXPECT_LE(conn().serverRoundTrips() - before, 4);
    }

    EXPECT_EQ(r.view.Label36, "2026-11-04 09:00:00");
    EXPECT_EQ(r.view.Label40, "2026-12-21");
    EXPECT_EQ(r.view.Label43, "该会员快要到期，请即时续费。该会员今天请假，请假日期为2026-12-19 至 2026-12-22。"
                              "该衣柜快要到期，请即时续租。");
    EXPECT_EQ(table("select [提醒类型],[提醒时间],[提醒内容] from [会员提醒]"),
              QStringList({"生日提醒|12-22|会员生日提醒", "会员到期提醒|2026-12-25|会员到期提醒",
                           "衣柜到期提醒|2026-12-21|衣柜到期提醒", "每天提醒|2026-12-20|续卡"}));
    EXPECT_EQ(table("select [序号],[登记时间] from [临时会员登记] order by [序号]"),
              QStringList({"1|2026-11-01 09:00:00", "2|2026-11-02 09:00:00", "3|2026-11-03 09:00:00",
                           "4|2026-11-04 09:00:00"}));
    EXPECT_EQ(dm->ADODS_tmphydj.recordCount(), 4);
    EXPECT_EQ(dm->ADODS_hytx.recordCount(), 4);
    EXPECT_EQ(dm->ADOQ_hyqjhykh.recordCount(), 1);
    EXPECT_FALSE(conn().inTransaction());
}

// Inside the caller's transaction the lookup's writes are a savepoint of it;
// a failure of the caller afterwards takes them back with everything else.
TEST_F(LookupExchanges, InsideATransactionTheWorkTablesGoWithIt) {
    addCardType(conn(), "月卡");
    addMemberWithEverything("A1", "G1", 5);
    addMemberWithEverything("A2", "G2", 2);
    MemberLookup lookup(*dm);
    ASSERT_TRUE(lookup.lookup("A1").shown());
    {
        db::Transaction t(conn());
        ASSERT_TRUE(lookup.lookup("A2").shown());
        EXPECT_EQ(count("临时会员登记"), 2);
    }
    EXPECT_EQ(count("临时会员登记"), 5);
}

// The visit list holds the member's visits as stored, in time order and
// numbered from 1, whatever their texts hold (the server gets them as arrays);
// a member without visits leaves it empty.
TEST_F(LookupExchanges, TheVisitListHoldsTheVisitsAsStored) {
    addCardType(conn(), "月卡");
    addMember(conn(), "A1", {{"会员类型", "月卡"}});
    addMember(conn(), "A2", {{"会员类型", "月卡"}});
    const QStringList operators = {"引号\"", "斜杠\\", "{逗号,括号}", "NULL", "", "小王 '单'"};
    for (int i = 0; i < 40; ++i)
        insertRow(conn(), "会员登记", {{"会员卡号", "A1"}, {"操作员", operators[i % operators.size()]},
                                     {"登记时间", QDate(2026, 10, 1).addDays(i).toString("yyyy-MM-dd 08:00:00")}});
    insertRow(conn(), "会员登记", {{"会员卡号", "A1"}, {"登记时间", QVariant()}, {"操作员", QVariant()}});
    const auto rows = [&](const QString& sql, bool numbered) {
        QStringList out;
        db::Query q(conn(), sql);
        for (int n = 1; q.next(); ++n) {
            QStringList cells;
            if (numbered) cells << QString::number(n);
            for (int i = 0; i < q.columns().size(); ++i) cells << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
            out << cells.join('|');
        }
        return out;
    };
    MemberLookup lookup(*dm);
    ASSERT_TRUE(lookup.lookup("A1").shown());
    const QStringList stored = rows("select [登记时间],[操作员],[编号] from [会员登记] where [会员卡号]='A1' "
                                    "order by [登记时间],[编号]", true);
    ASSERT_EQ(stored.size(), 41);
    EXPECT_EQ(rows("select [序号],[登记时间],[操作员],[编号] from [临时会员登记] order by [序号]", false), stored);
    ASSERT_TRUE(lookup.lookup("A2").shown());
    EXPECT_EQ(count("临时会员登记"), 0);
}

// A member's history rows lie on as many pages as they have rows: on the
// server the panel's lists are answered from their card number indexes alone.
// With only that index left to each table, vacuumed as the server does by
// itself, the server reads the index alone exactly when it carries every
// column the list reads (a column added to a list and not to its index fails here).
TEST_F(LookupExchanges, HistoryListsAreReadFromTheirIndexesAloneOnTheServer) {
    if (!onServer()) GTEST_SKIP() << "the file plans its reads itself";
    addMemberWithEverything("A1", "G1", 30);
    const QStringList tables = {"会员登记", "会员消费", "私教消费", "会员请假", "购买私教"};
    QStringList others;
    for (const QString& t : tables) {
        db::Query q(conn(), "select indexname from pg_indexes where tablename = :t and indexname <> :keep "
                            "and indexname not like '%pkey'");
        q.bind("t", t).bind("keep", "ix" + t + "_卡号");
        while (q.next()) others << q.text("indexname");
    }
    for (const QString& index : others) conn().execScript("DROP INDEX [" + index + "]");
    conn().execScript("VACUUM ANALYZE [" + tables.join("], [") + "]");
    conn().execScript("SET enable_seqscan = off; SET enable_bitmapscan = off;");
    for (const db::Dataset* ds : {&dm->ADOQ_hydjxx, &dm->ADOQ_hyxf, &dm->ADOQ_xfsjjl, &dm->ADOQ_hyqjhykh,
                                  &dm->ADOQ_sjhzjl}) {
        db::Query q(conn(), "explain (costs off) " + ds->sql());
        q.bind("hykh", "A1");
        QString plan;
        while (q.next()) plan += q.value(0).toString() + '\n';
        EXPECT_TRUE(plan.contains("Index Only Scan")) << qPrintable(ds->sql()) << '\n' << qPrintable(plan);
    }
}

} // namespace
