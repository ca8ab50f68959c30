#include "reminders/dailyreminders.h"
#include "reminders/eventreminders.h"
#include "support/fixtures.h"

using namespace velmo;
using namespace velmo::test;
using namespace velmo::reminders;

namespace {

const QDate kToday(2026, 12, 20);

// Query plans of the file engine.
class ReminderPlans : public DbTest {};

// The lists over all members stay fast only while they read the narrow
// indexes: members due through ix会员信息_状态 in card order, events through
// ix事件提醒_类型 in kind order, birthdays through ix会员信息_生日, mobiles
// through ix会员信息_电话. A reworded statement or a renamed index reads the
// whole member table and sorts, without any list changing on a small file.
TEST_F(ReminderPlans, LongListsReadTheirIndexes) {
    if (conn().isServer()) GTEST_SKIP() << "reads the embedded engine's query plans";
    auto plan = [&](const ReminderStatement& st) {
        db::Query q(conn(), "explain query plan " + st.sql);
        q.bindAll(st.params);
        QStringList out;
        while (q.next()) out << q.text("detail");
        return out.join(" | ");
    };
    const QString all = plan(reminderQuery(conn(), QueryKind::All, {}, kToday));
    for (const char* used : {"USING COVERING INDEX ix会员信息_状态", "USING COVERING INDEX ix事件提醒_类型",
                             "USING INDEX ix会员信息_生日"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(used))) << used << "\n" << all.toStdString();
    EXPECT_EQ(all.count("TEMP B-TREE"), 1) << all.toStdString();   // the few birthdays only

    const ReminderLeads leads = readReminderLeads(conn());
    const QString members = plan(dailyStatement(DailyKind::Membership, kToday, leads));
    EXPECT_TRUE(members.contains(QStringLiteral("USING COVERING INDEX ix会员信息_状态"))) << members.toStdString();
    EXPECT_FALSE(members.contains("TEMP B-TREE")) << members.toStdString();
    // The mobile of each due event is found in the narrow card-and-mobile index.
    const QString events = plan(dailyStatement(DailyKind::Event, kToday, leads));
    EXPECT_TRUE(events.contains(QStringLiteral("USING COVERING INDEX ix会员信息_电话"))) << events.toStdString();
}

} // namespace
