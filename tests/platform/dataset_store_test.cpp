// The row store behind Dataset: every value reads back as the engine gave it,
// whatever mix of types a column holds, and filters and edits work on it.
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

using namespace velmo;
using namespace velmo::db;

namespace {

class DatasetStore : public ::testing::Test {
protected:
    void SetUp() override {
        c = Connection::open(dir.filePath("t.db"), QStringLiteral("pw"), Connection::Mode::Create);
        // No declared types: a column holds whatever each row put in it.
        c->execScript("create table [值] ([编号] integer primary key, [内容], [说明] text);");
    }
    void add(const QVariant& v, const QString& note = {}) {
        Query::run(*c, "insert into [值] ([内容],[说明]) values(:v,:s)", {{"v", v}, {"s", note}});
    }
    // What the plain statement reader gives for each row, to compare with.
    std::vector<QVariant> direct(const QString& sql) {
        std::vector<QVariant> out;
        Query q(*c, sql);
        while (q.next()) out.push_back(q.value(1));
        return out;
    }
    QTemporaryDir dir;
    std::unique_ptr<Connection> c;
};

// Same type and same value: a text must not come back as a number, an empty
// text as null, a 64-bit integer rounded through a double.
void expectSame(const QVariant& got, const QVariant& want, int row) {
    EXPECT_EQ(got.isValid(), want.isValid()) << "row " << row;
    EXPECT_EQ(got.typeId(), want.typeId()) << "row " << row;
    EXPECT_EQ(got, want) << "row " << row;
}

TEST_F(DatasetStore, EveryKindOfValueReadsBackAsTheEngineGaveIt) {
    const QString longText = QString(20000, QChar(0x4F1A)) + "end";   // longer than any text block cell
    const QByteArray bytes("\x00\x01\xFF\x80zz", 6);
    add(QVariant());
    add(QString(""));
    add(QStringLiteral("张三"));
    add(QVariant(qlonglong(0)));
    add(QVariant(std::numeric_limits<qlonglong>::max()));
    add(QVariant(std::numeric_limits<qlonglong>::min()));
    add(QVariant(qlonglong(9007199254740993LL)));   // not exact as a double
    add(QVariant(0.1));
    add(QVariant(-1e300));
    add(longText);
    add(bytes);
    add(QByteArray(""));
    add(QString(QStringLiteral("a")) + QChar(0) + "b");  // an embedded NUL stays
    add(QString(8192, 'x'));                             // the longest text kept in a block
    add(QString(8193, 'y'));
    // Stored bytes no typed text gives: malformed UTF-8, a leading byte-order mark.
    Query::run(*c, "insert into [值] ([内容]) values(cast(x'41C328' as text))");
    Query::run(*c, "insert into [值] ([内容]) values(cast(x'EFBBBF41' as text))");

    const QString sql = "select * from [值] order by [编号]";
    Dataset ds(*c, sql);
    ds.open();
    const auto want = direct(sql);
    ASSERT_EQ(ds.recordCount(), int(want.size()));
    for (int r = 0; r < ds.recordCount(); ++r) expectSame(ds.value(r, "内容"), want[r], r);

    EXPECT_FALSE(ds.value(0, "内容").isValid());
    EXPECT_TRUE(ds.value(1, "内容").isValid());  // empty text is not null
    EXPECT_EQ(ds.value(1, "内容").typeId(), QMetaType::QString);
    EXPECT_EQ(ds.integer(4, "内容"), std::numeric_limits<qlonglong>::max());
    EXPECT_EQ(ds.integer(6, "内容"), 9007199254740993LL);
    EXPECT_EQ(ds.text(9, "内容"), longText);
    EXPECT_EQ(ds.value(10, "内容").toByteArray(), bytes);
    // The model and a row reference give the same raw values.
    for (int r = 0; r < ds.recordCount(); ++r) {
        expectSame(ds.index(r, 1).data(Dataset::RawRole), want[r], r);
        expectSame(ds.row(r)[1], want[r], r);
    }
}

TEST_F(DatasetStore, ManyRowsAcrossTextBlocksStayIntact) {
    // Texts of growing length (Chinese and ASCII) fill several blocks; every
    // one must come back whole at its own row.
    Query::run(*c,
               "with recursive n(i) as (select 1 union all select i+1 from n where i<6000) "
               "insert into [值] ([内容],[说明]) select case when i%7=0 then null when i%5=0 then i*1000000007 "
               "else substr('会员卡号abcdefghij' || hex(randomblob(2000)), 1, i) end, 'r' || i from n");
    const QString sql = "select * from [值] order by [编号]";
    Dataset ds(*c, sql);
    ds.open();
    const auto want = direct(sql);
    ASSERT_EQ(ds.recordCount(), 6000);
    int mismatches = 0;
    for (int r = 0; r < ds.recordCount(); ++r) {
        const QVariant got = ds.value(r, "内容");
        if (got.typeId() != want[r].typeId() || got != want[r] || got.isValid() != want[r].isValid()) ++mismatches;
        if (ds.text(r, "说明") != QStringLiteral("r%1").arg(r + 1)) ++mismatches;
    }
    EXPECT_EQ(mismatches, 0);
}

// A long list read in parts is joined from one store per part: each part's
// texts, blobs and boxed long values must still be found at their rows, with
// empty parts among them and a join onto rows already there.
TEST_F(DatasetStore, StoresJoinedInOrderReadBackAsTheEngineGaveThem) {
    Query::run(*c,
               "with recursive n(i) as (select 1 union all select i+1 from n where i<3000) "
               "insert into [值] ([内容],[说明]) select case when i%7=0 then null when i%5=0 then i*1000000007 "
               "when i%11=0 then randomblob(i%40) when i%13=0 then 0.5*i when i%997=0 then "
               "substr(hex(randomblob(12000)),1,20000) else substr('会员卡号abcdefghij' || hex(randomblob(2000)), 1, i) "
               "end, 'r' || i from n");
    const QString sql = "select * from [值] order by [编号]";
    auto read = [&](int from, int to) {
        RowStore s;
        Query q(*c, "select * from [值] where [编号]>=:a and [编号]<:b order by [编号]");
        q.bind("a", from).bind("b", to);
        readAll(q, s, *c);
        return s;
    };
    RowStore joined;
    std::vector<RowStore> first;
    first.push_back(read(1, 1));   // no rows
    first.push_back(read(1, 700));
    joined.appendRows(std::move(first));
    std::vector<RowStore> rest;
    rest.push_back(read(700, 1990));
    rest.push_back(read(5000, 6000));   // no rows
    rest.push_back(read(1990, 2001));
    rest.push_back(read(2001, 3001));
    joined.appendRows(std::move(rest));
    Dataset ds(*c, sql);
    ds.openWith({"编号", "内容", "说明"}, std::move(joined));
    const auto want = direct(sql);
    ASSERT_EQ(ds.recordCount(), 3000);
    int mismatches = 0;
    for (int r = 0; r < ds.recordCount(); ++r) {
        const QVariant got = ds.value(r, "内容");
        if (got.typeId() != want[r].typeId() || got != want[r] || got.isValid() != want[r].isValid()) ++mismatches;
        if (ds.text(r, "说明") != QStringLiteral("r%1").arg(r + 1)) ++mismatches;
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(ds.text(1993, "内容").size(), 20000);   // row 1994: boxed, in the third part
}

TEST_F(DatasetStore, ContainsFilterOverMixedColumnAndAfterReopen) {
    add(QStringLiteral("王五"), "text");
    add(QVariant(qlonglong(1234567)), "integer");
    add(QVariant(), "null");
    add(QString(""), "empty");
    add(QString(9000, 'q') + QStringLiteral("尾巴"), "long");
    Dataset ds(*c, "select * from [值] order by [编号]");
    ds.open();
    auto notes = [&] {
        QStringList n;
        for (int r = 0; r < ds.recordCount(); ++r) n << ds.text(r, "说明");
        return n;
    };
    struct Case { const char* needle; QStringList notes; };
    const Case cases[] = {
        {"王", {"text"}}, {"345", {"integer"}}, {"尾巴", {"long"}}, {"Q", {"long"}}, {"无", {}},
    };
    for (const Case& k : cases) {
        ds.setContainsFilter({"内容"}, QString::fromUtf8(k.needle));
        EXPECT_EQ(notes(), k.notes) << k.needle;
    }
    // The search survives a reopen and is applied to the rows read anew.
    ds.setContainsFilter({"内容"}, QStringLiteral("王"));
    add(QStringLiteral("王六"), "new");
    ds.reopen();
    EXPECT_EQ(notes(), QStringList({"text", "new"}));
    EXPECT_EQ(ds.totalCount(), 6);
    // A general filter reads values through the row reference; a column out of range is null.
    ds.setFilter([](const Dataset& d, const Dataset::Row& r) {
        return r.size() == 3 && !r.value(7).isValid() && d.field(r, "内容").typeId() == QMetaType::LongLong;
    });
    EXPECT_EQ(notes(), QStringList({"integer"}));
}

TEST_F(DatasetStore, CachedValuesReplaceOneCellOfTheRowShown) {
    for (const char* n : {"a", "b", "c"}) add(QString::fromUtf8(n), QString::fromUtf8(n));
    Dataset ds(*c, "select * from [值] order by [编号]");
    ds.open();
    ds.setEqualsFilter("说明", QStringLiteral("b"));  // the edit goes by the row shown
    ASSERT_EQ(ds.recordCount(), 1);
    QSignalSpy changed(&ds, &Dataset::dataChanged);
    ds.setCachedValue(0, "内容", true);
    EXPECT_EQ(ds.value(0, "内容"), QVariant(qlonglong(1)));
    EXPECT_EQ(changed.count(), 1);
    ds.setCachedValue(0, "内容", QVariant::fromValue(Money::fromCents(12345)));
    EXPECT_EQ(ds.integer(0, "内容"), 12345);
    ds.setCachedValue(0, "内容", QString(10000, 'z'));
    EXPECT_EQ(ds.text(0, "内容").size(), 10000);
    ds.setCachedValue(0, "内容", QVariant());
    EXPECT_FALSE(ds.value(0, "内容").isValid());
    ds.setCachedValue(0, "内容", QStringLiteral("新值"));
    ds.setCachedValue(0, "没有", 1);   // unknown field: nothing happens
    ds.clearFilter();
    EXPECT_EQ(ds.text(0, "内容"), "a");
    EXPECT_EQ(ds.text(1, "内容"), QStringLiteral("新值"));
    EXPECT_EQ(ds.text(2, "内容"), "c");
    // The search sees the edit; a reopen reads the stored value again.
    ds.setContainsFilter({"内容"}, QStringLiteral("新"));
    EXPECT_EQ(ds.recordCount(), 1);
    ds.setContainsFilter({"内容"}, QString());
    ds.reopen();
    EXPECT_EQ(ds.text(1, "内容"), "b");
}

TEST_F(DatasetStore, MoneyAndRealCellsAsShown) {
    add(QVariant(qlonglong(-5)));
    add(QVariant(1234.4));   // a computed amount in cents: rounded once when shown
    add(QVariant());
    Dataset ds(*c, "select * from [值] order by [编号]");
    ds.setFieldKind("内容", FieldKind::Money);
    ds.open();
    EXPECT_EQ(ds.index(0, 1).data().toString(), "-0.05");
    EXPECT_EQ(ds.index(1, 1).data().toString(), "12.34");
    EXPECT_EQ(ds.index(2, 1).data().toString(), "");
}

} // namespace
