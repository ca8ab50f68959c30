#include "platform/dayrange.h"
#include "support/fixtures.h"

using namespace velmo;
using namespace velmo::test;

namespace {

class LeaveList : public DbTest {};

// The leave list of a period, newest registration first and, within a day,
// the latest entered first; read from its covering index alone, unsorted, so
// a year of leave opens without touching the table. A reworded statement or a
// renamed index would fall back to table reads without any list changing.
TEST_F(LeaveList, NewestFirstFromItsCoveringIndex) {
    QList<qint64> ids;
    for (const char* day : {"2026-03-01", "2026-03-02", "2026-03-01", "2026-02-28", "2026-03-02"})
        ids << insertRow(conn(), "会员请假", {{"会员卡号", "001"}, {"请假日期", day}, {"开始日期", day}});
    db::Dataset& list = dm->ADOQ_hyqj;
    DayRange(QDate(2026, 3, 1), QDate(2026, 3, 2)).bind(list);
    list.open();
    QList<qint64> shown;
    for (int r = 0; r < list.recordCount(); ++r) shown << list.integer(r, "编号");
    EXPECT_EQ(shown, QList<qint64>({ids[4], ids[1], ids[2], ids[0]}));
    list.close();

    if (conn().isServer()) return;   // the plan below is the embedded engine's
    db::Query q(conn(), "explain query plan " + list.sql());
    DayRange(QDate(2026, 1, 1), QDate(2026, 12, 31)).bind(q);
    QStringList plan;
    while (q.next()) plan << q.text("detail");
    const QString text = plan.join(" | ");
    EXPECT_TRUE(text.contains(QStringLiteral("USING COVERING INDEX ix会员请假_列表"))) << text.toStdString();
    EXPECT_FALSE(text.contains("TEMP B-TREE")) << text.toStdString();
}

} // namespace
