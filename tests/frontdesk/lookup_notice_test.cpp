/*
 * Pins down when a member lookup warns and when it stores a reminder row, two results that follow
 * separate rules. The fixture writes lead times, members, lockers, leaves and events straight into
 * the tables; a test then runs a real lookup and compares the notice text of the returned view or
 * the rows of the reminder work table. The dates only make sense against the fixed day 2026-12-20,
 * which two tests move forward with fixNow.
 */
#include "frontdesk/lookup.h"
#include "support/fixtures.h"

using namespace velmo;
using namespace velmo::test;
using frontdesk::MemberLookup;

namespace {

// Whole sentences with their full stop: the notice joins its parts with nothing between them, so
// expected texts are built by plain concatenation.
const QString kNotOpened = QStringLiteral("该会员还未开卡，首次登记时间为开卡时间。");
const QString kExpiring = QStringLiteral("该会员快要到期，请即时续费。");
const QString kExpired = QStringLiteral("该会员已经到期，请续费。");
const QString kLockerExpired = QStringLiteral("该衣柜已经到期，请续租。");
const QString kLockerExpiring = QStringLiteral("该衣柜快要到期，请即时续租。");

// The notice line and the member-reminder tab of one lookup (today 2026-12-20).
class LookupNotice : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        setLeads(7, 3, 3);
    }
    void setLeads(int member, int locker, int birthday) {
        db::Query::run(conn(), "update [其它设置] set [会员提醒]=:a,[衣柜提醒]=:b,[生日提醒]=:c",
                       {{"a", member}, {"b", locker}, {"c", birthday}});
    }
    // An activated member; `values` override.
    void member(const QString& card, const QVariantMap& values) {
        // An opening date is preset because a member without one gets the not-opened sentence in
        // front of the notice. A test that wants that sentence calls addMember itself.
        QVariantMap v{{"开卡日期", "2026-11-01"}};
        for (auto it = values.begin(); it != values.end(); ++it) v[it.key()] = it.value();
        addMember(conn(), card, v);
    }
    QString notice(const QString& card) { return MemberLookup(*dm).lookup(card).view.Label43; }
    // 会员提醒 rows as "type|time|content", after a lookup.
    QStringList reminders(const QString& card) {
        MemberLookup(*dm).lookup(card);
        QStringList out;
        // Reads the rows from the table again and keeps the dataset's own order, which the
        // expected lists rely on.
        dm->ADODS_hytx.reopen();
        for (int i = 0; i < dm->ADODS_hytx.recordCount(); ++i)
            out << dm->ADODS_hytx.text(i, "提醒类型") + '|' + dm->ADODS_hytx.text(i, "提醒时间") + '|' +
                       dm->ADODS_hytx.text(i, "提醒内容");
        return out;
    }
    void locker(const QString& no, const QString& card, const QString& end, bool temporary = false) {
        insertRow(conn(), "衣柜设置", {{"衣柜编号", no}, {"状态", "已租"}, {"会员卡号", card},
                                    {"到期日期", end}, {"临时出租", temporary}});
    }
    void leave(const QString& card, const QString& from, const QString& to) {
        insertRow(conn(), "会员请假", {{"会员卡号", card}, {"开始日期", from}, {"结束日期", to},
                                    {"请假日期", from}});
    }
    void event(const QString& card, int type, const QString& when, const QString& text) {
        insertRow(conn(), "事件提醒", {{"会员卡号", card}, {"提醒类型", type}, {"提醒时间", when},
                                    {"提醒内容", text}});
    }
};

TEST_F(LookupNotice, MembershipExpiryByDaysLeft) {
    // With a lead of 1 day, 0 days left or fewer is expired, 1 day left is expiring and 2 days
    // left is silent.
    setLeads(1, 3, 3);
    member("TODAY", {{"到期日期", "2026-12-20"}});
    member("TOMORROW", {{"到期日期", "2026-12-21"}});
    member("LATER", {{"到期日期", "2026-12-22"}});
    member("PAST", {{"到期日期", "2025-01-01"}});
    member("NONE", {});
    member("BAD", {{"到期日期", "2026-13-45"}});  // not a date: shown as stored, no notice
    EXPECT_EQ(notice("TODAY"), kExpired);
    EXPECT_EQ(notice("TOMORROW"), kExpiring);
    EXPECT_EQ(notice("LATER"), "");
    EXPECT_EQ(notice("PAST"), kExpired);
    EXPECT_EQ(notice("NONE"), "");
    EXPECT_EQ(notice("BAD"), "");
    EXPECT_EQ(MemberLookup(*dm).lookup("BAD").view.Label34, "2026-13-45");
    EXPECT_TRUE(reminders("BAD").isEmpty());
    EXPECT_EQ(reminders("TODAY"), QStringList({"会员到期提醒|2026-12-20|会员到期提醒"}));
    EXPECT_EQ(reminders("TOMORROW"), QStringList({"会员到期提醒|2026-12-21|会员到期提醒"}));
    EXPECT_EQ(reminders("PAST"), QStringList({"会员到期提醒|2025-01-01|会员到期提醒"}));
    EXPECT_TRUE(reminders("LATER").isEmpty());
    // With a lead of 0, the 1 day left until 2026-12-21 is already too far ahead for a warning.
    setLeads(0, 3, 3);
    EXPECT_EQ(notice("TOMORROW"), "");
}

TEST_F(LookupNotice, CancelledMemberNearExpiryIsWarnedButGetsNoReminderRow) {
    // Two days left is within the lead of 7, so the missing row can only come from the member's
    // status.
    member("X1", {{"会员状态", "禁用"}, {"到期日期", "2026-12-22"}});
    EXPECT_EQ(notice("X1"), kExpiring);
    EXPECT_TRUE(reminders("X1").isEmpty());
}

TEST_F(LookupNotice, LeaveCoveringTodayIncludingItsLastDay) {
    member("L1", {});
    leave("L1", "2026-12-01", "2026-12-05");  // over
    leave("L1", "2026-12-10", "2026-12-20");  // ends today
    leave("L1", "2026-12-15", "2026-12-30");  // also covers today: only the first counts
    member("L2", {});
    leave("L2", "2026-12-21", "2026-12-25");  // starts tomorrow
    member("L3", {});
    leave("L3", "2026-12-20 00:00:00", "2026-12-20 00:00:00");  // one day, stored with a time
    EXPECT_EQ(notice("L1"), "该会员今天请假，请假日期为2026-12-10 至 2026-12-20。");
    EXPECT_EQ(notice("L2"), "");
    EXPECT_EQ(notice("L3"), "该会员今天请假，请假日期为2026-12-20 至 2026-12-20。");
}

TEST_F(LookupNotice, LockerValidityAndItsReminder) {
    // Against the lead of 3 days the lockers have 0, 3, 4 and 1 days left: the last day already
    // reads as expired, day 3 is still inside the lead, day 4 is outside.
    member("G1", {{"衣柜编号", "1"}});
    locker("1", "G1", "2026-12-20");
    member("G2", {{"衣柜编号", "2"}});
    locker("2", "G2", "2026-12-23");
    member("G3", {{"衣柜编号", "3"}});
    locker("3", "G3", "2026-12-24");
    member("G4", {{"衣柜编号", "4"}});
    locker("4", "G4", "2026-12-21", true);   // temporary: notice yes, reminder no
    // A locker number with no locker row gives an empty end date and no notice.
    member("G5", {{"衣柜编号", "NOSUCH"}});

    EXPECT_EQ(notice("G1"), kLockerExpired);
    EXPECT_EQ(notice("G2"), kLockerExpiring);
    EXPECT_EQ(notice("G3"), "");
    EXPECT_EQ(notice("G4"), kLockerExpiring);
    EXPECT_EQ(notice("G5"), "");
    EXPECT_EQ(MemberLookup(*dm).lookup("G5").view.Label40, "");
    EXPECT_EQ(reminders("G1"), QStringList({"衣柜到期提醒|2026-12-20|衣柜到期提醒"}));
    EXPECT_EQ(reminders("G2"), QStringList({"衣柜到期提醒|2026-12-23|衣柜到期提醒"}));
    EXPECT_TRUE(reminders("G3").isEmpty());
    EXPECT_TRUE(reminders("G4").isEmpty());
}

TEST_F(LookupNotice, PartsComeInTheirFixedOrder) {
    // addMember is called directly to store a null opening date, which member() would have filled.
    // The membership ended yesterday, a leave starts today and the locker has 2 days left, so four
    // sentences apply at once.
    addMember(conn(), "ALL", {{"开卡日期", QVariant()}, {"到期日期", "2026-12-19"}, {"衣柜编号", "9"}});
    locker("9", "ALL", "2026-12-22");
    leave("ALL", "2026-12-20", "2026-12-21");
    EXPECT_EQ(notice("ALL"), kNotOpened + kExpired + "该会员今天请假，请假日期为2026-12-20 至 2026-12-21。" +
                                 kLockerExpiring);
    addMember(conn(), "NEW", {});
    EXPECT_EQ(notice("NEW"), kNotOpened);
}

TEST_F(LookupNotice, DailyEventIsListedOnEveryLookup) {
    member("E1", {});
    // The type decides when an event is due: 1 every day, 0 on its one date, 2 on its day of the
    // month. On the 20th only the daily one is listed.
    event("E1", 1, "07:00:00", "提醒喝水");
    event("E1", 0, "2026-12-21 09:00:00", "明天回访");
    event("E1", 2, "21 09:00:00", "每月21日");
    const QStringList today = {"每天提醒|07:00:00|提醒喝水"};
    EXPECT_EQ(reminders("E1"), today);
    EXPECT_EQ(reminders("E1"), today);
    // At 08:00 the two 09:00 events are already listed, so the day decides and not the hour. The
    // one-time event comes first although it was inserted second.
    fixNow("2026-12-21 08:00:00");
    EXPECT_EQ(reminders("E1"), QStringList({"一次性提醒|2026-12-21 09:00:00|明天回访", "每天提醒|07:00:00|提醒喝水",
                                            "每月提醒|21 09:00:00|每月21日"}));
}

TEST_F(LookupNotice, BirthdayThatCannotBeThisYearNeverStopsTheLookup) {
    // A birthday lead of 400 days rules out the lead as the reason why B1, B2 and B4 get no row;
    // their texts make no date in 2026.
    setLeads(7, 3, 400);
    member("B1", {{"会员生日", "02-29"}});       // 2026 has no 29 February
    member("B2", {{"会员生日", "2-30x"}});
    member("B3", {{"会员生日", "12-22"}});
    member("B4", {{"会员生日", "00-00"}});
    EXPECT_TRUE(reminders("B1").isEmpty());
    EXPECT_TRUE(reminders("B2").isEmpty());
    EXPECT_EQ(reminders("B3"), QStringList({"生日提醒|12-22|会员生日提醒"}));
    EXPECT_TRUE(reminders("B4").isEmpty());
    EXPECT_TRUE(MemberLookup(*dm).lookup("B2").shown());
    // 2028 is a leap year: the same member is reminded.
    fixNow("2028-02-27 10:00:00");
    EXPECT_EQ(reminders("B1"), QStringList({"生日提醒|02-29|会员生日提醒"}));
}

TEST_F(LookupNotice, ReminderRowsReplaceThePreviousMembersRows) {
    member("R1", {{"会员生日", "12-20"}, {"到期日期", "2026-12-21"}});
    event("R1", 3, "12-20 10:00:00", "入会纪念");
    member("R2", {});
    EXPECT_EQ(reminders("R1"), QStringList({"生日提醒|12-20|会员生日提醒", "会员到期提醒|2026-12-21|会员到期提醒",
                                            "每年提醒|12-20 10:00:00|入会纪念"}));
    // R2 has nothing to be reminded of, so the lookup has no row to write and must still remove
    // the three of R1.
    EXPECT_TRUE(reminders("R2").isEmpty());
}

} // namespace
