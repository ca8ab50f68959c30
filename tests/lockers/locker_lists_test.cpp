#include "lockers/lockerlists.h"
#include "platform/db/dataset.h"
#include "platform/db/transaction.h"
#include "support/fixtures.h"

#include <algorithm>
#include <tuple>
#include <vector>

using namespace velmo;
using namespace velmo::test;
using namespace velmo::lockers;

namespace {

class LockerLists : public DbTest {
protected:
    // 66 rentals over 2026: lockers A1..A4, several rented on the same day
    // (ties on locker and date), stored out of locker order.
    void SetUp() override {
        DbTest::SetUp();
        db::Transaction t(conn());
        const char* lockers[] = {"A3", "A1", "A4", "A2"};
        for (int i = 0; i < 64; ++i) {
            const QDate d = QDate(2026, 1, 1).addDays((i * 37) % 300);
            add(lockers[i % 4], d.toString("yyyy-MM-dd") + (i % 3 ? " 09:00:00" : ""));
        }
        // Two more on one day and locker at the same time: the key decides.
        add("A2", "2026-06-01 10:00:00");
        add("A2", "2026-06-01 10:00:00");
        t.commit();
    }
    void add(const QString& locker, const QString& when) {
        rows_.push_back({locker, when,
                         insertRow(conn(), "衣柜出租", {{"衣柜编号", locker}, {"登记日期", when}, {"出租状态", "租用"}})});
    }
    // The keys of `range` in locker, day and entry order, worked out here.
    QList<qint64> expected(const DayRange& range) const {
        auto rows = rows_;
        std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
            return std::tie(a.locker, a.when, a.id) < std::tie(b.locker, b.when, b.id);
        });
        QList<qint64> out;
        for (const Row& r : rows)
            if (r.when >= range.lowerBound() && r.when < range.upperBound()) out << r.id;
        return out;
    }
    QList<qint64> keys(const QString& sql, const DayRange& range) {
        db::Dataset ds(conn(), sql);
        range.bind(ds);
        ds.open();
        QList<qint64> out;
        for (int r = 0; r < ds.recordCount(); ++r) out << ds.integer(r, "编号");
        return out;
    }
    QString plan(const QString& sql, const DayRange& range) {
        db::Query q(conn(), "explain query plan " + sql);
        range.bind(q);
        QStringList out;
        while (q.next()) out << q.text("detail");
        return out.join(" | ");
    }
    struct Row {
        QString locker, when;
        qint64 id;
    };
    std::vector<Row> rows_;
};

// Both forms of the ledger list the rows of the period in locker order, then
// by the day rented, then as entered, for a day, a month and a year.
TEST_F(LockerLists, BothLedgerFormsListThePeriodInLockerOrder) {
    for (const DayRange& range : {DayRange::day(QDate(2026, 6, 1)), DayRange(QDate(2026, 3, 1), QDate(2026, 3, 31)),
                                  DayRange(QDate(2026, 1, 1), QDate(2026, 12, 31))}) {
        SCOPED_TRACE(range.firstText().toStdString());
        ASSERT_FALSE(expected(range).isEmpty());
        EXPECT_EQ(keys(kRentalLedgerSql, range), expected(range));
        EXPECT_EQ(keys(kRentalLedgerWalkSql, range), expected(range));
    }
}

// A long period walks the covering index in locker order with no sort; a day
// is found through a date index. A reworded statement or a renamed index
// would fall back to reading the table and sorting without any list changing.
TEST_F(LockerLists, TheLedgerPicksTheWalkOnlyForALongPeriod) {
    const DayRange year(QDate(2026, 1, 1), QDate(2026, 12, 31));
    const DayRange day = DayRange::day(QDate(2026, 6, 1));
    EXPECT_EQ(rentalLedgerSql(conn(), year), kRentalLedgerWalkSql);
    EXPECT_EQ(rentalLedgerSql(conn(), day), kRentalLedgerSql);
    EXPECT_EQ(rentalLedgerSql(conn(), DayRange::day(QDate(2030, 1, 1))), kRentalLedgerSql);

    if (conn().isServer()) return;   // the plans below are the embedded engine's
    const QString walk = plan(kRentalLedgerWalkSql, year);
    EXPECT_TRUE(walk.contains(QStringLiteral("USING COVERING INDEX ix衣柜出租_柜号"))) << walk.toStdString();
    EXPECT_FALSE(walk.contains("TEMP B-TREE")) << walk.toStdString();
    const QString found = plan(kRentalLedgerSql, day);
    EXPECT_TRUE(found.contains(QStringLiteral("(登记日期>? AND 登记日期<?)"))) << found.toStdString();
}

} // namespace
