/*
 * Checks the reminder rules directly against the database, without windows: which reminders are
 * due on a day, what the query page lists, and how events are saved and deleted. Rows go in
 * through the fixture's helpers, the lead days through leads(), and the day that counts as today
 * is passed to each call, so results do not depend on the clock. The saving and deleting tests
 * also follow the member's own list, 会员提醒, which is kept beside the events in 事件提醒. FailingWrites
 * makes one kind of write to one table fail, to show that a broken operation leaves nothing half
 * done.
 */
#include "platform/db/error.h"
#include "reminders/dailyreminders.h"
#include "reminders/eventreminders.h"
#include "support/faults.h"
#include "support/fixtures.h"

#include <memory>

using namespace velmo;
using namespace velmo::test;
using namespace velmo::reminders;
namespace evt = velmo::reminders::event_text;

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

const QDate kToday(2026, 12, 20);   // a common year

class Reminders : public DbTest {
protected:
    // The form of the time depends on the type: 0 takes a full date and time, 1 a time, 2 a day
    // and time, 3 a month-day and time. Nothing is checked here, so a test can also store older
    // forms. The member's name and type are copied into the row, so no member record is needed.
    qint64 addEvent(const QString& card, int type, const QString& when, const QString& content) {
        return insertRow(conn(), "事件提醒", {{"会员卡号", card}, {"会员姓名", "会员" + card}, {"会员类型", "月卡"},
                                            {"提醒类型", type}, {"提醒时间", when}, {"提醒内容", content}});
    }
    void addLocker(const QString& number, const QString& card, const QString& until, bool temporary = false) {
        insertRow(conn(), "衣柜设置", {{"衣柜编号", number}, {"衣柜名称", number}, {"状态", "已租"},
                                     {"会员卡号", card}, {"会员姓名", "会员" + card}, {"会员类型", "月卡"},
                                     {"到期日期", until}, {"临时出租", temporary}});
    }
    // Opens the four tabs of the day's list; returns the rows listed.
    int gather(const QDate& day) {
        // The datasets are made on the first call and reused afterwards, so a second gathering
        // shows whether the old rows are replaced. Slots 0 to 3 hold memberships, lockers,
        // birthdays and events.
        for (auto& t : tabs_)
            if (!t) t = std::make_unique<db::Dataset>(conn());
        return gatherDailyReminders(conn(), {tabs_[0].get(), tabs_[1].get(), tabs_[2].get(), tabs_[3].get()}, day);
    }
    // (card, type, time, mobile, content) of the tabs' rows: birthdays,
    // memberships, lockers, events, each as listed.
    QStringList daily() const {
        QStringList out;
        // Birthdays sit in slot 2 but are read first, which gives the order the expected lists are
        // written in.
        for (int i : {2, 0, 1, 3}) {
            const db::Dataset& tab = *tabs_[i];
            for (int r = 0; r < tab.recordCount(); ++r)
                out << tab.text(r, "会员卡号") + "|" + tab.text(r, "提醒类型") + "|" + tab.text(r, "提醒时间") + "|" +
                           tab.text(r, "移动电话") + "|" + tab.text(r, "提醒内容");
        }
        return out;
    }
    // Empty until the first gather(), so daily() and direct access need a gathering before them.
    std::unique_ptr<db::Dataset> tabs_[4];
    // (card, type, time) of the query page's list as shown.
    QStringList found(const db::Dataset& list) {
        QStringList out;
        for (int r = 0; r < list.recordCount(); ++r)
            out << list.text(r, "会员卡号") + "|" + list.text(r, "提醒类型") + "|" + list.text(r, "提醒时间");
        return out;
    }
    // Changes the existing settings row and inserts none; without that row the call would have no
    // effect.
    void leads(int member, int locker, int birthday) {
        db::Query::run(conn(), "update [其它设置] set [会员提醒]=:a,[衣柜提醒]=:b,[生日提醒]=:c",
                       {{"a", member}, {"b", locker}, {"c", birthday}});
    }
    // Fills the fields of all types at once, so saving has to pick those its type uses: with type
    // 1 the date, month and day must be ignored. The adding flag keeps its default; a test that
    // edits sets it to false and supplies the id.
    EventInput input(int type, const QString& content = "续费") {
        EventInput in;
        in.card = "001";
        in.name = "会员001";
        in.memberType = "月卡";
        in.type = type;
        in.date = QDate(2026, 12, 24);
        in.time = "09:30:00";
        in.month = "03";
        in.day = "08";
        in.content = content;
        return in;
    }
};

TEST_F(Reminders, DailyListGathersTheFourKinds) {
    // Counted from 2026-12-20, memberships are due up to 12-27, lockers up to 12-23, and birthdays
    // on the day itself.
    leads(7, 3, 0);
    // There is no lower limit: an expiry of 2026-11-15, long past, is still listed.
    addMember(conn(), "001", {{"会员生日", "12-20"}, {"移动电话", "13900000001"}, {"到期日期", "2026-11-15"}});
    // The expiry lies within the seven days, yet the 禁用 status keeps the membership out. The
    // member's daily event is listed all the same.
    addMember(conn(), "002", {{"会员生日", "12-21"}, {"会员状态", "禁用"}, {"到期日期", "2026-12-21"}});
    // 12-27 is exactly seven days ahead and still counts. The null mobile has to come out as an
    // empty text, not drop the row.
    addMember(conn(), "003", {{"会员生日", "02-29"}, {"到期日期", "2026-12-27"}, {"移动电话", QVariant()}});
    // 12-28 is one day too late, and 00-00 is no birthday at all.
    addMember(conn(), "004", {{"会员生日", "00-00"}, {"到期日期", "2026-12-28"}});
    addLocker("A1", "001", "2026-12-23");
    // One day beyond the three lead days; A1 on 12-23 is the last one included.
    addLocker("A2", "004", "2026-12-24");
    addLocker("A3", "003", "2026-12-20", true);     // temporary: never listed
    addLocker("A4", "gone", "2026-12-01");          // renter no longer exists: no mobile
    addEvent("001", 0, "2026-12-20 18:00:00", "一次今天");
    // Events have no lead days, so tomorrow's stays out although it is less than a day away.
    addEvent("001", 0, "2026-12-21 08:00:00", "一次明天");
    addEvent("002", 1, "07:00:00", "每天");
    addEvent("003", 2, "20 09:00:00", "每月今天");
    addEvent("003", 2, "05 09:00:00", "每月五号");
    addEvent("004", 3, "12-20 08:00:00", "每年今天");
    addEvent("004", 3, "12-25 08:00:00", "圣诞");
    addEvent("004", 3, "02-29 08:00:00", "闰日");

    // One birthday, two memberships, two lockers and four events make 9.
    EXPECT_EQ(gather(kToday), 9);
    EXPECT_EQ(daily(), QStringList({
                           "001|会员生日提醒|12-20|13900000001|会员生日提醒",
                           "001|会员到期提醒|2026-11-15|13900000001|会员到期提醒",
                           "003|会员到期提醒|2026-12-27||会员到期提醒",
                           "001|衣柜到期提醒|2026-12-23|13900000001|衣柜到期提醒",
                           "gone|衣柜到期提醒|2026-12-01||衣柜到期提醒",
                           "001|事件提醒|2026-12-20 18:00:00|13900000001|一次今天",
                           "002|事件提醒|07:00:00|13800000000|每天",
                           "003|事件提醒|20 09:00:00||每月今天",
                           "004|事件提醒|12-20 08:00:00|13800000000|每年今天",
                       }));
    // A second gathering replaces the lists; each tab holds only its kind.
    EXPECT_EQ(gather(kToday), 9);
    EXPECT_EQ(tabs_[0]->recordCount(), 2);
    EXPECT_EQ(tabs_[1]->recordCount(), 2);
    EXPECT_EQ(tabs_[2]->recordCount(), 1);
    EXPECT_EQ(tabs_[3]->recordCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(tabs_[i]->fieldNames(), QStringList({"会员卡号", "会员姓名", "提醒类型", "提醒时间", "移动电话", "提醒内容"}));
}

TEST_F(Reminders, DailyListOnOtherDays) {
    leads(0, 0, 3);
    addMember(conn(), "001", {{"会员生日", "02-29"}});
    addMember(conn(), "002", {{"会员生日", "01-02"}});
    // The day is stored with one digit here and must still match the 5th, as the gathering for
    // 2027-03-05 below shows.
    addEvent("001", 2, "5 09:00:00", "旧式五号");
    addEvent("001", 3, "02-29 10:00:00", "闰日");
    // Late December: an early-January birthday is next year's, not reminded.
    EXPECT_EQ(gather(QDate(2026, 12, 31)), 0);
    // A leap year's 29 February: birthday and yearly reminder both due.
    EXPECT_EQ(gather(QDate(2028, 2, 27)), 1);
    // On 02-27 the three lead days reach 03-01, so the birthday of 02-29 counts but the event does
    // not; on the 29th itself both do.
    EXPECT_EQ(gather(QDate(2028, 2, 29)), 2);
    // In a common year 02-29 never forms a date and stops nothing.
    EXPECT_EQ(gather(QDate(2027, 2, 27)), 0);
    EXPECT_EQ(gather(QDate(2027, 3, 5)), 1);
    // Lead days that pass 9999-12-31.
    leads(std::numeric_limits<int>::max(), 0, 0);
    // The largest int as lead days runs far past the year 9999, and the last date that can be
    // written with four digits must still be found.
    addMember(conn(), "003", {{"到期日期", "9999-12-31"}});
    EXPECT_EQ(gather(kToday), 1);
}

// A failure while gathering leaves no transaction open behind it.
TEST_F(Reminders, DailyGatheringFailureLeavesNoTransaction) {
    addMember(conn(), "001", {{"会员生日", "12-20"}, {"到期日期", "2026-12-21"}});
    addEvent("001", 1, "07:00:00", "每天");
    // Proves first that all three kinds are found, so the exception below can be put down to the
    // fault alone.
    ASSERT_EQ(gather(kToday), 3);
    {
        // The fault lives as long as this block, so the gathering after it writes normally again.
        FailingWrites fault(conn(), "临时月日", FailingWrites::Insert);
        EXPECT_THROW(gather(kToday), db::DbError);
    }
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(gather(kToday), 3);
}

TEST_F(Reminders, DailySwitchIsStoredAlsoWhenTheRowIsMissing) {
    storeDailySwitch(conn(), true);
    EXPECT_EQ(scalar("select [每日提醒] from [其它设置]").toInt(), 1);
    // With the row gone an update would match nothing, so the second store has to create the row,
    // and just one.
    db::Query::run(conn(), "delete from [其它设置]");
    storeDailySwitch(conn(), true);
    EXPECT_EQ(count("其它设置"), 1);
    EXPECT_EQ(scalar("select [每日提醒] from [其它设置]").toInt(), 1);
}

TEST_F(Reminders, SavingChecksAndStoresEachTypesTimeForm) {
    addMember(conn(), "001");
    // A null stored marks a case that must be refused; otherwise it is the exact text expected in
    // 提醒时间.
    struct Case { int type; const char* month; const char* day; const char* time; QString refusal; const char* stored; };
    // Two refusals are kept apart: kDateBad for a number out of range, such as month 13 or day 32,
    // and kNoSuchDay for a day its month lacks, such as 04-31. 02-29 is accepted although 2026 has
    // none, because a yearly reminder can fall due in a leap year.
    const Case cases[] = {
        {0, "", "", "09:30:00", {}, "2026-12-24 09:30:00"},
        {1, "", "", "09:30:00", {}, "09:30:00"},
        {2, "", "31", "09:30:00", {}, "31 09:30:00"},
        {3, "03", "08", "09:30:00", {}, "03-08 09:30:00"},
        // A day or month typed with one digit is the same day, stored in two.
        {2, "", "5", "09:30:00", {}, "05 09:30:00"},
        {3, "3", "8", "09:30:00", {}, "03-08 09:30:00"},
        {2, "", "0", "09:30:00", evt::kDateBad, nullptr},
        {3, "02", "29", "10:00:00", {}, "02-29 10:00:00"},
        {3, "02", "30", "10:00:00", evt::kNoSuchDay, nullptr},
        {3, "04", "31", "10:00:00", evt::kNoSuchDay, nullptr},
        {3, "13", "01", "10:00:00", evt::kDateBad, nullptr},
        {2, "", "32", "10:00:00", evt::kDateBad, nullptr},
        {1, "", "", "25:00:00", evt::kTimeBad, nullptr},
        {1, "", "", "  :  :  ", evt::kTimeBad, nullptr},
    };
    for (const Case& c : cases) {
        EventInput in = input(c.type);
        in.month = QString::fromUtf8(c.month);
        in.day = QString::fromUtf8(c.day);
        in.time = QString::fromUtf8(c.time);
        // Counted anew for each case, because the rows of accepted cases stay in the table.
        const int before = count("事件提醒");
        const auto o = saveEvent(conn(), in, false, kToday);
        if (c.stored) {
            // Has to stop the test on a refusal, since the next line reads the id through *o.
            ASSERT_TRUE(o) << c.type << c.month << c.day;
            EXPECT_EQ(scalar("select [提醒时间] from [事件提醒] where [编号]=:b", {{"b", *o}}).toString(),
                      QString::fromUtf8(c.stored));
        } else {
            EXPECT_EQ(o.refusal.text, c.refusal) << c.type << c.month << c.day << c.time;
            EXPECT_EQ(o.refusal.icon, Icon::Error);
            EXPECT_EQ(count("事件提醒"), before);
        }
    }
    // Content made up of spaces counts as empty, and the refusal names the field at fault.
    const auto blank = saveEvent(conn(), input(1, "   "), false, kToday);
    EXPECT_EQ(blank.refusal.text, evt::kContentEmpty);
    EXPECT_EQ(blank.refusal.field, EventField::Content);
}

TEST_F(Reminders, EditingChangesTypeAndRebuildsTheMemberList) {
    addMember(conn(), "001");
    // Each write tells the member panel, at its commit, that the member's reminders changed.
    QStringList heard;
    QObject::connect(dm.get(), &data::TqelvoDMForm::memberChanged, [&](const QString& card) { heard << card; });
    // Saved without rebuilding the member's list, yet the change must still be announced.
    auto id = saveEvent(conn(), input(Monthly, "  月度回访 "), false, kToday);
    ASSERT_TRUE(id);
    EXPECT_EQ(heard, QStringList{"001"});
    // The same row goes from monthly to daily: the count stays 1 and the stored time loses its
    // day, from 08 09:30:00 to 09:30:00.
    EventInput in = input(Daily, "每日回访");
    in.adding = false;
    in.id = *id;
    ASSERT_TRUE(saveEvent(conn(), in, true, kToday));
    EXPECT_EQ(count("事件提醒"), 1);
    EXPECT_EQ(scalar("select [提醒时间] from [事件提醒]").toString(), "09:30:00");
    EXPECT_EQ(scalar("select [提醒内容] from [会员提醒]").toString(), "每日回访");

    heard.clear();
    deleteEvent(conn(), *id);
    EXPECT_EQ(heard, QStringList{"001"});
    heard.clear();
    // The event was deleted while its input was still held. Saving must refuse, not insert it
    // again, and must announce nothing.
    EXPECT_EQ(saveEvent(conn(), in, true, kToday).refusal.text, evt::kEventGone);
    EXPECT_TRUE(heard.isEmpty());
}

TEST_F(Reminders, DeletingFromTheMemberTab) {
    leads(7, 7, 0);
    addMember(conn(), "001", {{"会员生日", "12-20"}, {"到期日期", "2026-12-22"}});
    addEvent("001", 1, "07:00:00", "每天");
    addEvent("001", 1, "07:00:00", "每天");   // the same twice: both go
    addEvent("001", 1, "08:00:00", "每天");
    addEvent("002", 1, "07:00:00", "每天");   // another member's stays
    // Member 001 gets 5 rows: the birthday, the membership and three daily events. The event of
    // 002 is not among them.
    rebuildMemberReminders(conn(), "001", kToday);
    ASSERT_EQ(count("会员提醒"), 5);

    // A membership row is worked out from the expiry date and has no event behind it, so it cannot
    // be deleted here.
    auto o = deleteMemberReminder(conn(), "001", {"会员到期提醒", "2026-12-22", "会员到期提醒"});
    EXPECT_EQ(o.refusal.text, evt::kCannotDelete);
    EXPECT_EQ(o.refusal.icon, Icon::Warning);
    EXPECT_EQ(count("会员提醒"), 5);

    // The reminder is named by kind, time and content, not by id, so identical events cannot be
    // told apart: events go from 4 to 2 and the list from 5 to 3.
    ASSERT_TRUE(deleteMemberReminder(conn(), "001", {"每天提醒", "07:00:00", "每天"}));
    EXPECT_EQ(count("事件提醒"), 2);
    EXPECT_EQ(count("会员提醒"), 3);
    // A birthday row leaves the list until the next rebuild; nothing stored changes.
    ASSERT_TRUE(deleteMemberReminder(conn(), "001", {"生日提醒", "12-20", "会员生日提醒"}));
    EXPECT_EQ(count("事件提醒"), 2);
    EXPECT_EQ(count("会员提醒"), 2);

    {
        // The list's delete fails, so the event of 08:00:00 must still be there afterwards;
        // otherwise the two tables would disagree.
        FailingWrites fault(conn(), "会员提醒", FailingWrites::Delete);
        EXPECT_THROW(deleteMemberReminder(conn(), "001", {"每天提醒", "08:00:00", "每天"}), db::DbError);
    }
    EXPECT_EQ(count("事件提醒"), 2);
    EXPECT_EQ(count("会员提醒"), 2);
}

TEST_F(Reminders, SavingWithTheMemberListIsAllOrNothing) {
    addMember(conn(), "001");
    // Each pass breaks one of the two inserts. When the member's list fails, the event saved along
    // with it has to be taken back as well.
    for (const char* table : {"事件提醒", "会员提醒"}) {
        FailingWrites fault(conn(), QString::fromUtf8(table), FailingWrites::Insert);
        EXPECT_THROW(saveEvent(conn(), input(Daily), true, kToday), db::DbError) << table;
        EXPECT_EQ(count("事件提醒"), 0) << table;
    }
}

TEST_F(Reminders, QueryPageKindsAndLimits) {
    leads(1, 1, 1);
    addMember(conn(), "001", {{"会员生日", "12-22"}, {"到期日期", "2026-12-25"}});
    addMember(conn(), "002", {{"会员生日", "12-20"}, {"到期日期", "2027-01-30"}});
    addLocker("A1", "001", "2026-12-21");
    addEvent("001", 0, "2026-12-20 00:00:00", "一次甲");
    addEvent("001", 0, "2026-12-22 23:59:59", "一次乙");
    addEvent("001", 1, "07:00:00", "每天甲");
    addEvent("001", 1, "19:00:00", "每天乙");
    addEvent("001", 2, "01 09:00:00", "每月一号");
    addEvent("001", 2, "15 09:00:00", "每月十五");
    addEvent("001", 3, "12-25 08:00:00", "圣诞");
    addEvent("001", 3, "01-05 08:00:00", "新年");

    struct Case { QueryKind kind; QueryLimits limits; int rows; };
    QueryLimits l;
    // Starts from default limits and changes the named fields, so a case shows just the limits it
    // depends on.
    auto with = [](auto f) { QueryLimits x; f(x); return x; };
    // Limits include both ends: days 01 to 15 find both monthly events, 02 to 14 neither. A range
    // whose start lies after its end finds nothing, so 12-01 to 01-31 does not wrap over the new
    // year.
    const Case cases[] = {
        {QueryKind::Birthday, with([](QueryLimits& x) { x.birthdayDays = 2; }), 2},
        {QueryKind::Birthday, with([](QueryLimits& x) { x.birthdayDays = 0; }), 1},
        {QueryKind::Member, with([](QueryLimits& x) { x.memberDays = 5; }), 1},
        {QueryKind::Locker, with([](QueryLimits& x) { x.lockerDays = 0; }), 0},
        {QueryKind::Locker, with([](QueryLimits& x) { x.lockerDays = 1; }), 1},
        {QueryKind::Once, with([](QueryLimits& x) { x.from = QDate(2026, 12, 20); x.to = QDate(2026, 12, 22); }), 2},
        {QueryKind::Once, with([](QueryLimits& x) { x.from = QDate(2026, 12, 21); x.to = QDate(2026, 12, 20); }), 0},
        {QueryKind::Daily, with([](QueryLimits& x) { x.timeFrom = "07:00:00"; x.timeTo = "12:00:00"; }), 1},
        {QueryKind::Monthly, with([](QueryLimits& x) { x.dayFrom = "01"; x.dayTo = "15"; }), 2},
        {QueryKind::Monthly, with([](QueryLimits& x) { x.dayFrom = "02"; x.dayTo = "14"; }), 0},
        {QueryKind::Yearly, with([](QueryLimits& x) { x.monthDayFrom = "12-01"; x.monthDayTo = "12-31"; }), 1},
        {QueryKind::Yearly, with([](QueryLimits& x) { x.monthDayFrom = "12-01"; x.monthDayTo = "01-31"; }), 0},
        // Lead days of 其它设置 (1 each) and every stored reminder.
        {QueryKind::All, l, 1 + 0 + 1 + 8},
    };
    // One dataset serves all cases, so each query has to replace the rows before it. The checks
    // after the loop read what the last case left, so QueryKind::All must stay last.
    db::Dataset list(conn());
    for (const Case& c : cases) {
        EXPECT_EQ(runReminderQuery(conn(), list, c.kind, c.limits, kToday), c.rows)
            << queryKindText(c.kind).toStdString();
        EXPECT_EQ(list.fieldNames(), QStringList({"会员卡号", "会员姓名", "会员类型", "提醒类型", "提醒时间", "提醒内容"}));
    }
    // Within a kind, events keep the order they were entered in: 12-25 comes before 01-05.
    EXPECT_EQ(found(list), QStringList({"002|生日提醒|12-20", "001|衣柜到期提醒|2026-12-21",
                                        "001|一次性提醒|2026-12-20 00:00:00", "001|一次性提醒|2026-12-22 23:59:59",
                                        "001|每天提醒|07:00:00", "001|每天提醒|19:00:00", "001|每月提醒|01 09:00:00",
                                        "001|每月提醒|15 09:00:00", "001|每年提醒|12-25 08:00:00",
                                        "001|每年提醒|01-05 08:00:00"}));
    EXPECT_EQ(list.text(1, "会员类型"), "月卡");
}

// "所有提醒" is four lists one after the other, each in its own order (cards,
// cards, lockers as set up, events by kind then as entered), whatever order
// the rows were stored in.
TEST_F(Reminders, AllRemindersKeepEachKindsOwnOrder) {
    // Thirty days reach 2027-01-19, so each birthday and expiry below is due and the order alone
    // is under test.
    leads(30, 30, 30);
    addMember(conn(), "009", {{"会员生日", "12-21"}, {"到期日期", "2026-12-01"}});
    addMember(conn(), "003", {{"会员生日", "12-22"}, {"到期日期", "2026-12-30"}});
    addMember(conn(), "005", {{"会员生日", "00-00"}, {"到期日期", "2026-12-20"}});
    // B2 is set up before A1 and must stay first, though both its number and its expiry sort
    // later.
    addLocker("B2", "009", "2026-12-24");
    addLocker("A1", "003", "2026-12-21");
    // Entered with the kinds mixed: the list has to put once before daily before yearly, and keep
    // 005 ahead of 003 among the yearly ones.
    addEvent("005", 3, "12-25 08:00:00", "年");
    addEvent("009", 1, "08:00:00", "天");
    addEvent("003", 3, "12-20 08:00:00", "年二");
    addEvent("003", 0, "2026-12-20 08:00:00", "一次");
    db::Dataset list(conn());
    // 2 birthdays, 3 memberships, 2 lockers and 4 events make 11; 00-00 adds no birthday.
    ASSERT_EQ(runReminderQuery(conn(), list, QueryKind::All, {}, kToday), 11);
    EXPECT_EQ(found(list), QStringList({"003|生日提醒|12-22", "009|生日提醒|12-21", "003|会员到期提醒|2026-12-30",
                                        "005|会员到期提醒|2026-12-20", "009|会员到期提醒|2026-12-01",
                                        "009|衣柜到期提醒|2026-12-24", "003|衣柜到期提醒|2026-12-21",
                                        "003|一次性提醒|2026-12-20 08:00:00", "009|每天提醒|08:00:00",
                                        "005|每年提醒|12-25 08:00:00", "003|每年提醒|12-20 08:00:00"}));
}

} // namespace
