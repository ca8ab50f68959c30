// Day ranges against a real table: a row on the first or last day counts
// once, stored with or without a time of day.
#include "platform/dayrange.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velmo;

namespace {

TEST(DayRange, BoundsCountEachRowOnce) {
    QTemporaryDir dir;
    auto c = db::Connection::open(dir.filePath("t.db"), "pw", db::Connection::Mode::Create);
    c->execScript("create table [会员登记] ([登记时间] text);");
    for (const char* at : {"2026-03-31 23:59:59", "2026-04-01", "2026-04-01 00:00:00", "2026-04-15 12:00:00",
                           "2026-04-30", "2026-04-30 23:59:59", "2026-05-01", "2026-05-01 00:00:00",
                           "9999-12-31", "9999-12-31 23:59:59"})
        db::Query::run(*c, "insert into [会员登记] values(:t)", {{"t", QString::fromLatin1(at)}});
    auto countIn = [&](const DayRange& r) {
        db::Query q(*c, "select count(*) from [会员登记] where [登记时间] >= :rq1 and [登记时间] < :rq2");
        r.bind(q);
        q.next();
        return q.value(0).toInt();
    };
    EXPECT_EQ(countIn(DayRange(QDate(2026, 4, 1), QDate(2026, 4, 30))), 5);
    EXPECT_EQ(countIn(DayRange::day(QDate(2026, 4, 1))), 2);
    EXPECT_EQ(countIn(DayRange::day(QDate(2026, 5, 1))), 2);
    // The last day there is still has an upper bound above it.
    EXPECT_EQ(countIn(DayRange(QDate(9999, 12, 1), QDate(9999, 12, 31))), 2);
    EXPECT_EQ(DayRange::day(QDate(9999, 12, 31)).upperBound(), "9999-12-32");

    db::Dataset d(*c, "select * from [会员登记] where [登记时间] >= :a and [登记时间] < :b");
    DayRange(QDate(2026, 3, 31), QDate(2026, 3, 31)).bind(d, "a", "b");
    d.open();
    EXPECT_EQ(d.recordCount(), 1);
    // No period (a list before its first 查询): the columns, never a row of any day.
    EXPECT_EQ(countIn(DayRange()), 0);
    DayRange().bind(d, "a", "b");
    d.reopen();
    EXPECT_EQ(d.recordCount(), 0);
    EXPECT_EQ(d.columnCount(), 1);
}

TEST(DayRange, CaptionAndValidity) {
    const DayRange r(QDate(2026, 1, 5), QDate(2026, 2, 1));
    EXPECT_EQ(r.caption(), "统计日期：2026-01-05 至 2026-02-01");
    EXPECT_EQ(r.caption("查询日期："), "查询日期：2026-01-05 至 2026-02-01");
    EXPECT_EQ(r.text(), "2026-01-05 至 2026-02-01");
    EXPECT_EQ(r.lowerBound(), "2026-01-05");
    EXPECT_EQ(r.upperBound(), "2026-02-02");
    EXPECT_TRUE(r.isValid());
    EXPECT_TRUE(r.contains(QDate(2026, 2, 1)));
    EXPECT_FALSE(r.contains(QDate(2026, 2, 2)));
    EXPECT_FALSE(DayRange(QDate(2026, 2, 2), QDate(2026, 2, 1)).isValid());
    EXPECT_FALSE(DayRange().isValid());
}

} // namespace
