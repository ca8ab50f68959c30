/*
 * Checks the rules that decide which birthdays, expiries, lockers and events are due on a given
 * day. The first tests are tables of cases over plain functions that take the day as an argument
 * and need no database. The later ones store lead days, lockers and events in a fresh database,
 * ask for one member's rows and compare the whole list, order included. Those rows depend on the
 * clock and on the lead days read at the moment of the call, so a test sets both before it asks.
 * The last test covers storing the rows in their work table.
 */
#include "reminders/birthday.h"
#include "reminders/eventdue.h"
#include "support/fixtures.h"

using namespace velmo;
using namespace velmo::test;
using reminders::ReminderRow;

namespace {
const QDate kToday(2026, 12, 20);  // the fixture's day; 2026 is a common year
}

TEST(MonthDay, FormsThisYearsDateOrNothing) {
    // An invalid QDate as `want` means that no date may come back. Outer spaces are trimmed, but
    // what is left must be two digits, a dash and two digits, so 3-08 and 03-081 are refused
    // rather than read loosely.
    struct Case { const char* text; int year; QDate want; };
    const Case cases[] = {
        {"03-08", 2026, QDate(2026, 3, 8)},
        {" 12-31 ", 2026, QDate(2026, 12, 31)},
        {"02-29", 2028, QDate(2028, 2, 29)},
        {"02-29", 2026, QDate()},  // common year: skipped, not moved to 02-28
        {"04-31", 2026, QDate()},
        {"00-00", 2026, QDate()},
        {"13-01", 2026, QDate()},
        {"3-08", 2026, QDate()},
        {"03/08", 2026, QDate()},
        {"ab-cd", 2026, QDate()},
        {"", 2026, QDate()},
        {"03-081", 2026, QDate()},
    };
    for (const Case& c : cases) {
        const auto d = reminders::monthDayInYear(QString::fromUtf8(c.text), c.year);
        EXPECT_EQ(d.value_or(QDate()), c.want) << c.text << " " << c.year;
    }
}

TEST(Birthday, DueFromTodayToTheLeadDaysAheadInThisYearOnly) {
    struct Case { const char* birthday; int lead; int want; };  // want -1 = not due
    // Both ends of the window count: with lead 3 on 12-20, 12-23 is due at 3 days and 12-24 is
    // not. 01-02 is only 13 days off, within the lead of 30, but it is formed as 2026-01-02, which
    // has passed. The lead of 400 rules out distance as the reason for refusing the last three.
    const Case cases[] = {
        {"12-20", 0, 0}, {"12-20", 3, 0}, {"12-23", 3, 3}, {"12-24", 3, -1},
        {"12-21", 0, -1}, {"12-19", 3, -1},
        {"01-02", 30, -1},  // next year's birthday is not looked at
        {"00-00", 400, -1}, {"02-29", 400, -1}, {"x", 400, -1},
    };
    for (const Case& c : cases) {
        const auto d = reminders::birthdayDaysAhead(QString::fromUtf8(c.birthday), kToday, c.lead);
        EXPECT_EQ(d.value_or(-1), c.want) << c.birthday << " lead " << c.lead;
        // The yes-or-no form must agree with the day count in every case, 0 days ahead included.
        EXPECT_EQ(reminders::birthdayDue(QString::fromUtf8(c.birthday), kToday, c.lead), c.want >= 0);
    }
    // In a leap year the 29th of February is a birthday like any other.
    EXPECT_EQ(reminders::birthdayDaysAhead("02-29", QDate(2028, 2, 27), 3).value_or(-1), 2);
}

TEST(EventDue, EachTypeByItsOwnRule) {
    // The type decides which part of `when` counts: 0 the full date, 1 nothing at all, 2 the day
    // of the month, 3 month and day. The time of day never matters, and other types are never due.
    struct Case { int type; const char* when; QDate today; bool due; };
    const QDate leapDay(2028, 2, 29);
    // The type 1 row with an empty time is due because its text isn't looked at. An event on 02-29
    // is due only on a real 29 February; in 2026 it moves neither to 02-28 nor to 03-01.
    const Case cases[] = {
        {0, "2026-12-20 00:00:00", kToday, true},
        {0, "2026-12-20 23:59:59", kToday, true},
        {0, "2026-12-20", kToday, true},           // a bare date is on its day too
        {0, "2026-12-19 23:59:59", kToday, false},
        {0, "2026-12-21 00:00:00", kToday, false},
        {0, "", kToday, false},
        {1, "08:30:00", kToday, true},
        {1, "", QDate(2027, 6, 1), true},
        {2, "20 09:00:00", kToday, true},
        {2, "05 09:00:00", kToday, false},
        {2, "05 09:00:00", QDate(2027, 1, 5), true},
        {2, "xx 09:00:00", kToday, false},
        {3, "12-20 08:00:00", kToday, true},
        {3, "12-20 08:00:00", QDate(2030, 12, 20), true},
        {3, "12-21 08:00:00", kToday, false},
        {3, "02-29 10:00:00", leapDay, true},
        {3, "02-29 10:00:00", QDate(2026, 2, 28), false},
        {3, "02-29 10:00:00", QDate(2026, 3, 1), false},
        {3, "1-2 10:00:00", kToday, false},
        {4, "2026-12-20 10:00:00", kToday, false},
        {-1, "08:00:00", kToday, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reminders::eventDueToday(c.type, QString::fromUtf8(c.when), c.today), c.due)
            << c.type << " '" << c.when << "' on " << c.today.toString("yyyy-MM-dd").toStdString();
}

TEST(EventDue, LabelsAndExpiryLead) {
    EXPECT_EQ(reminders::eventTypeLabel(0), "一次性提醒");
    EXPECT_EQ(reminders::eventTypeLabel(1), "每天提醒");
    EXPECT_EQ(reminders::eventTypeLabel(2), "每月提醒");
    EXPECT_EQ(reminders::eventTypeLabel(3), "每年提醒");
    // An unknown type gives an empty label instead of an error.
    EXPECT_EQ(reminders::eventTypeLabel(7), "");

    // Arguments are the end date, today and the lead: due when the end is no later than today plus
    // the lead. There is no lower limit, and a missing date is never due, however long the lead.
    EXPECT_TRUE(reminders::expiryDue(kToday, kToday, 0));
    EXPECT_FALSE(reminders::expiryDue(kToday.addDays(1), kToday, 0));
    EXPECT_TRUE(reminders::expiryDue(kToday.addDays(1), kToday, 1));
    EXPECT_TRUE(reminders::expiryDue(kToday.addDays(-400), kToday, 0));  // overdue stays listed
    EXPECT_FALSE(reminders::expiryDue(QDate(), kToday, 1000));
}

class MemberReminders : public DbTest {
protected:
    // Has no where clause and inserts nothing, so it relies on the settings row that the fresh
    // database already has.
    void setLeads(int member, int locker, int birthday) {
        db::Query::run(conn(), "update [其它设置] set [会员提醒]=:a,[衣柜提醒]=:b,[生日提醒]=:c",
                       {{"a", member}, {"b", locker}, {"c", birthday}});
    }
    void addLocker(const QString& no, const QString& card, const QString& end, bool temporary,
                   const QString& state = QStringLiteral("已租")) {
        insertRow(conn(), "衣柜设置", {{"衣柜编号", no}, {"状态", state}, {"会员卡号", card},
                                    {"到期日期", end}, {"临时出租", temporary}});
    }
    // The time is stored as text whose shape depends on the type, for example "20 09:00:00" for a
    // monthly event and "12-20 08:00:00" for a yearly one.
    void addEvent(const QString& card, int type, const QString& when, const QString& text) {
        insertRow(conn(), "事件提醒", {{"会员卡号", card}, {"提醒类型", type}, {"提醒时间", when},
                                    {"提醒内容", text}});
    }
    // Reads the day and the lead days anew on each call, so a change made by setLeads or fixNow
    // shows in the next result.
    std::vector<ReminderRow> rows(const reminders::MemberFacts& m) {
        return reminders::memberReminderRows(conn(), m, Clock::today(), reminders::readReminderLeads(conn()));
    }
};

TEST_F(MemberReminders, LeadsAreReadFromTheSettingsRow) {
    setLeads(5, 6, 4);
    const auto l = reminders::readReminderLeads(conn());
    // Three different values, so two columns mixed up would show.
    EXPECT_EQ(l.member, 5);
    EXPECT_EQ(l.locker, 6);
    EXPECT_EQ(l.birthday, 4);
    // With no settings row the lead falls back to 0, which still reminds on the day itself.
    db::Query::run(conn(), "delete from [其它设置]");
    EXPECT_EQ(reminders::readReminderLeads(conn()).member, 0);
}

TEST_F(MemberReminders, RowsInTabOrderWithDueEventsSortedByType) {
    setLeads(7, 7, 3);
    addLocker("G9", "A1", "2026-12-30", true);   // temporary: ignored
    addLocker("G1", "A1", "2026-12-23", false);
    // Events go in as types 3, 1, 0 and must come out as 0, 1, 3, after the birthday, expiry and
    // locker rows. Tomorrow's event, the monthly one for the 19th and the one of card B2 must be
    // missing.
    addEvent("A1", 3, "12-20 08:00:00", "周年");
    addEvent("A1", 1, "09:00:00", "每天喝水");
    addEvent("A1", 0, "2026-12-20 15:00:00", "回访");
    addEvent("A1", 0, "2026-12-21 15:00:00", "明天的");
    addEvent("A1", 2, "19 09:00:00", "昨天的日子");
    addEvent("B2", 1, "09:00:00", "别人的");
    const std::vector<ReminderRow> want = {
        {"生日提醒", "12-22", "会员生日提醒"},
        {"会员到期提醒", "2026-12-25", "会员到期提醒"},
        {"衣柜到期提醒", "2026-12-23", "衣柜到期提醒"},
        {"一次性提醒", "2026-12-20 15:00:00", "回访"},
        {"每天提醒", "09:00:00", "每天喝水"},
        {"每年提醒", "12-20 08:00:00", "周年"},
    };
    EXPECT_EQ(rows({"A1", "12-22", "2026-12-25", "可用"}), want);
}

TEST_F(MemberReminders, CancelledMembersGetNoExpiryRowAndOnlyDueLockersCount) {
    setLeads(7, 2, 3);
    addLocker("G1", "A1", "2026-12-23", false);  // 3 days ahead, lead 2
    addLocker("G2", "B2", "2026-12-01", true);   // temporary and overdue
    // The expiry is one day off and well inside the lead of 7, so only the status 禁用 can keep it
    // out; the locker is 3 days off with a lead of 2.
    EXPECT_TRUE(rows({"A1", "00-00", "2026-12-21", "禁用"}).empty());
    // The locker is overdue, so only its being temporary keeps it out, and an empty end date gives
    // no expiry row.
    EXPECT_TRUE(rows({"B2", "00-00", "", "可用"}).empty());
    // An expiry long past still reminds a usable card.
    const std::vector<ReminderRow> overdue = {{"会员到期提醒", "2026-01-02", "会员到期提醒"}};
    EXPECT_EQ(rows({"B2", "00-00", "2026-01-02", "可用"}), overdue);
}

TEST_F(MemberReminders, ImpossibleBirthdaysAreSkippedNotFatal) {
    // A lead of 400 days covers the whole year, so only the birthday text itself can keep a row
    // from appearing.
    setLeads(0, 0, 400);
    for (const char* b : {"02-29", "13-45", "ab-cd", "2-9", ""})
        EXPECT_TRUE(rows({"A1", QString::fromUtf8(b), "", "可用"}).empty()) << b;
    // Moves the clock into a leap year, where the same 02-29 that was skipped above is a real date
    // two days ahead.
    fixNow("2028-02-27 09:00:00");
    const std::vector<ReminderRow> leap = {{"生日提醒", "02-29", "会员生日提醒"}};
    EXPECT_EQ(rows({"A1", "02-29", "", "可用"}), leap);
}

TEST_F(MemberReminders, WritingReplacesTheWorkTable) {
    reminders::writeMemberReminders(conn(), {{"a", "b", "c"}, {"d", "e", "f"}});
    // The second call writes a single row. Finding one row and not three proves that the earlier
    // ones were removed first, and "z" shows that the third field goes to 提醒内容.
    reminders::writeMemberReminders(conn(), {{"x", "y", "z"}});
    EXPECT_EQ(count("会员提醒"), 1);
    EXPECT_EQ(scalar("select [提醒内容] from [会员提醒]").toString(), "z");
}
