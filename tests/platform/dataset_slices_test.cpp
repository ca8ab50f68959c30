// Long lists read in slices: the first rows at open, the rest from the event
// loop, ending with exactly the rows a whole read gives, in the same order.
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/report/listreport.h"
#include "platform/ui/csv.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace velmo;
using namespace velmo::db;

namespace {

// Must stay well above Dataset::kFirstRows, or the lists would be complete at open and nothing
// would be left to arrive.
constexpr int kRows = 20000;

class DatasetSlices : public ::testing::Test {
protected:
    void SetUp() override {
        c = Connection::open(dir.filePath("t.db"), QStringLiteral("pw"), Connection::Mode::Create);
        c->execScript("create table [行] ([编号] integer primary key, [名称] text, [金额] integer);"
                      "create table [其它] ([编号] integer primary key, [说明] text);");
        // One transaction around the 20000 inserts spares a commit to disk per row.
        Transaction t(*c);
        Query ins(*c, "insert into [行] ([编号],[名称],[金额]) values(:k,:n,:a)");
        for (int i = 1; i <= kRows; ++i) {
            ins.bind("k", i);
            // Multiples of 7 get a name starting with 七: 7, 14, up to 19999, which makes 2857 rows
            // for the filter test.
            ins.bind("n", i % 7 == 0 ? QStringLiteral("七%1").arg(i) : QStringLiteral("行%1").arg(i));
            // Three times the key, so sorting by 金额 has no ties and the column's sum can be worked
            // out by formula.
            ins.bind("a", i * 3);
            ins.exec();
        }
        t.commit();
    }
    static std::vector<qint64> keys(const Dataset& ds) {
        std::vector<qint64> out;
        for (int r = 0; r < ds.recordCount(); ++r) out.push_back(ds.integer(r, "编号"));
        return out;
    }
    // The reference for the sliced reads: without setReadInSlices, open returns with the complete
    // list.
    std::vector<qint64> wholeRead(const QString& sql) {
        Dataset ds(*c, sql);
        ds.open();
        return keys(ds);
    }
    static void waitFetched(Dataset& ds, QSignalSpy& fetched) {
        // The count is looked at first because wait needs a further signal: if fetched had already
        // come, it would run out its 10 seconds. A failed ASSERT leaves this helper, not the
        // calling test.
        ASSERT_TRUE(fetched.count() > 0 || fetched.wait(10000));
        EXPECT_FALSE(ds.reading());
    }
    // Declared before the connection so that it is destroyed after it: the database is closed
    // before its folder is removed.
    QTemporaryDir dir;
    std::unique_ptr<Connection> c;
};

TEST_F(DatasetSlices, FirstRowsAtOpenTheRestFromTheEventLoopInTheSameOrder) {
    const QString sql = QStringLiteral("select * from [行] order by [金额] desc");
    Dataset ds(*c, sql);
    ds.setReadInSlices(true);
    // Both spies are attached before open, so signals sent during open are counted too.
    QSignalSpy fetched(&ds, &Dataset::fetched);
    QSignalSpy inserted(&ds, &Dataset::rowsInserted);
    ds.open();
    // A lower bound only: open may read more than kFirstRows, but not the whole list.
    EXPECT_GE(ds.recordCount(), Dataset::kFirstRows);
    EXPECT_LT(ds.recordCount(), kRows);
    EXPECT_TRUE(ds.reading());
    EXPECT_EQ(ds.currentRow(), 0);
    // No event loop has run since open, so the end of the list cannot have been announced yet.
    EXPECT_EQ(fetched.count(), 0);
    waitFetched(ds, fetched);
    EXPECT_EQ(fetched.count(), 1);
    // Later rows are announced as insertions; how many slices they come in is left open.
    EXPECT_GE(inserted.count(), 1);
    EXPECT_EQ(keys(ds), wholeRead(sql));
    EXPECT_EQ(ds.rowCount(), kRows);
}

TEST_F(DatasetSlices, AWholeReadAndAShortListAreFetchedAtOpen) {
    // A whole read, a list that fits in the first rows and an empty result all send fetched within
    // open, so a listener attached beforehand hears it once in each case.
    for (const auto& [slices, sql, rows] :
         std::vector<std::tuple<bool, QString, int>>{{false, "select * from [行]", kRows},
                                                     {true, "select * from [行] where [编号] <= 300", 300},
                                                     {true, "select * from [行] where [编号] < 0", 0}}) {
        Dataset ds(*c, sql);
        ds.setReadInSlices(slices);
        QSignalSpy fetched(&ds, &Dataset::fetched);
        ds.open();
        EXPECT_EQ(ds.recordCount(), rows) << sql.toStdString();
        EXPECT_FALSE(ds.reading());
        EXPECT_EQ(fetched.count(), 1);
        // Field positions count from 0 and are known even when the result has no rows.
        EXPECT_EQ(ds.fieldIndex("金额"), 2);
    }
}

TEST_F(DatasetSlices, AFilterSetWhileReadingAppliesToTheRowsStillToCome) {
    Dataset ds(*c, "select * from [行] order by [编号]");
    ds.setReadInSlices(true);
    QSignalSpy fetched(&ds, &Dataset::fetched);
    ds.open();
    // Set between the first rows and the rest, so it must be applied both to rows already held and
    // to those still coming.
    ds.setContainsFilter({"名称"}, QStringLiteral("七"));
    EXPECT_TRUE(ds.reading());
    waitFetched(ds, fetched);
    // Integer division: 20000 / 7 = 2857. Row 0 must then be key 7, row 1 key 14, and so on.
    // recordCount follows the filter, while totalCount below still gives 20000.
    ASSERT_EQ(ds.recordCount(), kRows / 7);
    for (int r = 0; r < ds.recordCount(); ++r) ASSERT_EQ(ds.integer(r, "编号"), qint64(7 * (r + 1)));
    EXPECT_EQ(ds.totalCount(), kRows);
}

TEST_F(DatasetSlices, ReadRestFinishesNowAndCloseOrReopenStopsTheOldRead) {
    Dataset ds(*c, "select * from [行] order by [编号]");
    ds.setReadInSlices(true);
    QSignalSpy fetched(&ds, &Dataset::fetched);
    ds.open();
    ds.readRest();
    EXPECT_EQ(ds.recordCount(), kRows);
    EXPECT_EQ(fetched.count(), 1);
    ds.readRest();  // nothing left: no second signal
    EXPECT_EQ(fetched.count(), 1);

    ds.reopen();
    // Closes a read that has just begun; processEvents then gives a leftover slice its chance to
    // arrive, and the count must remain 0.
    ds.close();
    EXPECT_FALSE(ds.reading());
    QCoreApplication::processEvents();
    EXPECT_EQ(ds.recordCount(), 0);

    // A reopen with other parameters starts over; the first read's rows never arrive.
    ds.setSql("select * from [行] where [编号] > :k order by [编号]");
    ds.setParam("k", kRows - 1000);
    ds.open();
    ds.setSql("select * from [行] where [编号] > :k order by [编号]");
    ds.setParam("k", kRows - 400);
    ds.open();
    // Drops the signals of the earlier reads, so the wait below needs a new one. The 400 rows must
    // therefore be more than open reads at once, or fetched would already be gone.
    fetched.clear();
    waitFetched(ds, fetched);
    ASSERT_EQ(ds.recordCount(), 400);
    // k is 19600, so the first row is 19601; a row from the dropped read would start at 19001.
    EXPECT_EQ(ds.integer(0, "编号"), kRows - 399);
}

TEST_F(DatasetSlices, WritesOnTheSameConnectionGoOnWhileAListIsArriving) {
    Dataset ds(*c, "select * from [行] order by [名称]");
    ds.setReadInSlices(true);
    QSignalSpy fetched(&ds, &Dataset::fetched);
    ds.open();
    {
        Transaction t(*c);
        Query::run(*c, "insert into [其它] ([说明]) values(:s)", {{"s", QStringLiteral("签到")}});
        t.commit();
    }
    {
        // Left without commit, so the destructor rolls back while the list is still arriving; the
        // list must still reach 20000 rows.
        Transaction t(*c);
        Query::run(*c, "insert into [其它] ([说明]) values(:s)", {{"s", QStringLiteral("放弃")}});
    }  // rolled back
    waitFetched(ds, fetched);
    EXPECT_EQ(ds.recordCount(), kRows);
    // Only 签到 was committed; 放弃 went with the rollback.
    EXPECT_EQ(Query::scalar(*c, "select count(*) from [其它]").toInt(), 1);
}

TEST_F(DatasetSlices, AReopenedListReusesItsMemoryYetHoldsOnlyTheNewRows) {
    const QString sql = QStringLiteral("select [编号],[名称] from [行] where [编号] > :k order by [编号] desc");
    auto names = [](const Dataset& ds) {
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r) out << ds.text(r, "名称");
        return out;
    };
    // A new Dataset has no memory to reuse, so its rows are the measure for the reopened one.
    auto fresh = [&](int k) {
        Dataset ds(*c, sql);
        ds.setParam("k", k);
        ds.open();
        return names(ds);
    };
    Dataset ds(*c, sql);
    ds.setReadInSlices(true);
    ds.setParam("k", 0);
    ds.open();
    ds.readRest();
    const size_t big = ds.storeBytes();
    // Lengths of 50, 19900, 1 and 20000 rows: shrinking and growing in turn would expose rows left
    // over from the read before.
    for (int k : {kRows - 50, 100, kRows - 1, 0}) {
        ds.setParam("k", k);
        ds.open();
        ds.readRest();
        EXPECT_EQ(names(ds), fresh(k)) << k;
        if (k == kRows - 50) {
            EXPECT_LT(ds.storeBytes(), big / 4) << "what the long read left unused is given back";
        }
    }
}

TEST_F(DatasetSlices, ReportsExportsAndTotalsOfAListStillArrivingHoldEveryRow) {
    auto arriving = [&] {
        auto ds = std::make_unique<Dataset>(*c, "select * from [行] order by [编号]");
        ds->setReadInSlices(true);
        ds->open();
        // Guards the test itself: a list already complete would pass the checks below without
        // proving anything.
        EXPECT_TRUE(ds->reading());
        return ds;
    };
    report::ListColumn amount;
    amount.field = QStringLiteral("金额");
    // With money off, the total is compared as a plain integer.
    amount.money = false;
    {
        auto ds = arriving();
        // 3 * (1 + 2 + ... + 20000) = 600030000; a total over the first rows alone would fall
        // short.
        EXPECT_EQ(report::columnTotal(*ds, amount), QString::number(3LL * kRows * (kRows + 1) / 2));
    }
    {
        // A new list for each use, since the total above has already needed the previous one in
        // full.
        auto ds = arriving();
        report::ListReport r;
        r.columns = {amount};
        EXPECT_EQ(report::buildListReport(*ds, r).detailCount(), kRows);
    }
    {
        auto ds = arriving();
        const QString path = dir.filePath("rows.csv");
        ASSERT_TRUE(ui::writeCsv(*ds, path));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // No value holds a line break, so newlines count lines: 20001, the last line ending in one
        // as well.
        EXPECT_EQ(f.readAll().count('\n'), kRows + 1);  // header and every row
    }
}

} // namespace
