// Group classes against a real database: planning, booking with places and
// a waiting list, cancellation, no-shows and the check-in into a class.
#include "classes/booking.h"
#include "classes/classnotify.h"
#include "data/settings.h"
#include "platform/net/gbk.h"
#include "reminders/smsservice.h"
#include "support/fakegateway.h"
#include "classes/classstats.h"
#include "classes/timetable.h"
#include "data/schema.h"
#include "data/settingrows.h"
#include "frontdesk/checkin.h"
#include "support/fixtures.h"

#include <QSettings>
#include <QUrl>

namespace velmo::test {
namespace {

using namespace classes;
using test::FakeGateway;
using test::ScriptedReply;

// The tests start from two kinds of class and four members with monthly cards. The clock stands at
// 2026-12-20 10:00 until a test moves it with fixNow, and the deadlines and lead times below are
// reckoned from there.
class ClassesLogic : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        addCardType(conn(), "月卡", {{"有效次数", 0}, {"有效天数", 30}});
        addCardType(conn(), "次卡", {{"有效次数", 10}, {"有效天数", 0}});
        addStaff(conn(), "王教练", "教练");
        addStaff(conn(), "李教练", "教练");
        ClassItem spin;
        spin.name = "动感单车";
        spin.minutes = 60;
        // Two places make a full class cheap to reach, and two visits per class make its draw
        // differ from the single visit of a plain check-in.
        spin.places = 2;
        spin.draw = 2;
        spinItem = *saveItem(conn(), spin);
        ClassItem yoga;
        yoga.name = "瑜伽";
        yoga.minutes = 90;
        yoga.places = 10;
        yogaItem = *saveItem(conn(), yoga);
        for (const char* card : {"001", "002", "003", "004"}) addMember(conn(), card, {{"会员类型", "月卡"}});
    }
    // Asks the clock at each call, so it follows a fixNow made in the middle of a test.
    QDateTime now() const { return Clock::now(); }
    // A class of `item` on 2026-12-21 (Monday) at `start`.
    qint64 plan(qint64 item, const QString& start, const QString& coach = "王教练", const QString& room = "A厅",
                int capacity = 0, QDate day = QDate(2026, 12, 21)) {
        SessionInput in;
        // A capacity of 0 takes the places of the item: 2 for spin, 10 for yoga.
        in.itemId = item;
        in.date = day;
        in.start = start;
        in.coach = coach;
        in.room = room;
        in.capacity = capacity;
        const auto o = planSessions(conn(), in, now());
        EXPECT_TRUE(o) << o.refusal.text.toStdString();
        // The highest number is the class just planned, which holds because this helper plans one
        // class at a time and never a series.
        return scalar("select max([编号]) from [团课排期]").toLongLong();
    }
    // Reads the stored row, so a test sees what was written and not what a call reported.
    QString state(qint64 booking) {
        return scalar("select [状态] from [团课预约] where [编号]=:b", {{"b", booking}}).toString();
    }
    qint64 spinItem = 0, yogaItem = 0;
};

TEST_F(ClassesLogic, PlacesAreNeverExceededAndTheWaitingListMovesUpInOrder) {
    const qint64 s = plan(spinItem, "19:00");   // 2 places
    // The last argument says whether the member accepts the waiting list. With false a full class
    // is refused, as for 003 below; with true the same member gets place 1 in the line.
    const auto a = book(conn(), s, "001", "前台", now(), false);
    const auto b = book(conn(), s, "002", "前台", now(), false);
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    EXPECT_EQ(a->state, words::kBooked);
    const auto full = book(conn(), s, "003", "前台", now(), false);
    ASSERT_FALSE(full);
    EXPECT_EQ(full.refusal.text, booking_text::kFull);
    const auto w1 = book(conn(), s, "003", "前台", now(), true);
    const auto w2 = book(conn(), s, "004", "前台", now(), true);
    ASSERT_TRUE(w1);
    ASSERT_TRUE(w2);
    EXPECT_EQ(w1->state, words::kWaiting);
    EXPECT_EQ(w1->waitNo, 1);
    EXPECT_EQ(w2->waitNo, 2);
    EXPECT_EQ(placesTaken(conn(), s), 2);

    // A cancellation gives the place to the first waiting member, in the same transaction.
    const auto cancelled = cancelBooking(conn(), a->id, now(), false);
    ASSERT_TRUE(cancelled) << cancelled.refusal.text.toStdString();
    // The result lists who moved up, with the number to reach them on, so that the caller can tell
    // them. One free place moves one member.
    ASSERT_EQ(cancelled->size(), 1u);
    EXPECT_EQ(cancelled->front().card, "003");
    EXPECT_EQ(cancelled->front().mobile, "13800000000");
    EXPECT_EQ(state(w1->id), words::kBooked);
    EXPECT_EQ(state(w2->id), words::kWaiting);
    // Still 2: the place passed from 001 to 003.
    EXPECT_EQ(placesTaken(conn(), s), 2);

    // Places in the line are counted afresh: 004 is now first and a newcomer
    // second; the lists show that place, and nothing beside a booked place.
    addMember(conn(), "105", {{"会员类型", "月卡"}});
    const auto w3 = book(conn(), s, "105", "前台", now(), true);
    ASSERT_TRUE(w3);
    EXPECT_EQ(w3->waitNo, 2);
    db::Dataset roster(conn(), rosterSql());
    roster.setParam("bh", s);
    roster.open();
    QStringList line;
    for (int i = 0; i < roster.recordCount(); ++i)
        line << roster.text(i, "会员卡号") + ":" + roster.text(i, "候补序号");
    // The cancelled 001 is missing from the roster, and the two booked members have an empty
    // number after the colon.
    EXPECT_EQ(line.join(' ').toStdString(), "002: 003: 004:1 105:2");
    db::Dataset own(conn(), memberBookingsSql());
    own.setParam("hykh", "105");
    own.setParam("rq", "2026-12-21");
    own.open();
    ASSERT_EQ(own.recordCount(), 1);
    EXPECT_EQ(own.integer(0, "候补序号"), 2);

    // Raising the places moves the next one in.
    SessionInput in;
    // The edit takes the whole class, so the other fields repeat what plan() stored and the
    // capacity is the one change.
    in.itemId = spinItem;
    in.date = QDate(2026, 12, 21);
    in.start = "19:00";
    in.coach = "王教练";
    in.room = "A厅";
    in.capacity = 3;
    const auto raised = editSession(conn(), s, in, now());
    ASSERT_TRUE(raised) << raised.refusal.text.toStdString();
    // Three places with 002 and 003 booked leave room for 004; 105 goes on waiting.
    ASSERT_EQ(raised->size(), 1u);
    EXPECT_EQ(raised->front().card, "004");
    EXPECT_EQ(state(w2->id), words::kBooked);
    // It cannot go below the places taken.
    in.capacity = 2;
    const auto lowered = editSession(conn(), s, in, now());
    // Three places are taken now, so 2 is refused and the message names the 3.
    ASSERT_FALSE(lowered);
    EXPECT_EQ(lowered.refusal.text, timetable_text::kBelowBooked.arg(3));
}

// One member or class is prepared for each reason, so that a single rule stands in the way each
// time.
TEST_F(ClassesLogic, BookingsAreRefusedWithTheirReason) {
    const qint64 spin = plan(spinItem, "19:00");
    // Yoga runs from 19:30 to 21:00 and spin from 19:00 to 20:00. Another coach and room are
    // needed, or the plan itself would be refused as a clash.
    const qint64 yoga = plan(yogaItem, "19:30", "李教练", "B厅");   // overlaps spin
    const qint64 tomorrowSpin = plan(spinItem, "09:00", "王教练", "A厅", 0, QDate(2026, 12, 22));
    ASSERT_TRUE(book(conn(), spin, "001", "前台", now(), false));
    addMember(conn(), "101", {{"会员状态", "禁用"}});
    // The card's end date is the day of the class, and the booking is refused: that day no longer
    // counts as valid.
    addMember(conn(), "102", {{"到期日期", "2026-12-21"}});
    // One visit is left and spin draws two.
    addMember(conn(), "103", {{"会员类型", "次卡"}, {"有效次数", 1}, {"有效天数", 0}});
    addMember(conn(), "104");
    insertRow(conn(), "会员请假", {{"会员卡号", "104"}, {"开始日期", "2026-12-22"}, {"结束日期", "2026-12-23"},
                               {"请假日期", "2026-12-20"}, {"请假天数", 2}});
    struct Case { const char* what; qint64 session; const char* card; QString text; };
    const Case cases[] = {
        {"same class twice", spin, "001", booking_text::kTwice},
        {"overlapping class", yoga, "001", booking_text::kOverlap.arg("动感单车", "2026-12-21", "19:00", "20:00")},
        {"disabled card", yoga, "101", booking_text::kDisabled},
        {"expired by the class's day", yoga, "102", booking_text::kExpired},
        {"count card short of the class's visits", spin, "103", booking_text::kNoVisits},
        {"on leave that day", tomorrowSpin, "104", booking_text::kOnLeave},
        {"unknown card", yoga, "999", booking_text::kUnknownCard},
    };
    for (const Case& c : cases) {
        // The waiting list is accepted here, so a lack of places cannot be the reason given.
        const auto o = book(conn(), c.session, c.card, "前台", now(), true);
        EXPECT_FALSE(o) << c.what;
        EXPECT_EQ(o.refusal.text, c.text) << c.what;
    }
    EXPECT_TRUE(book(conn(), spin, "104", "前台", now(), true)) << "leave on another day does not block";
    // A cancelled or begun class takes nobody.
    ASSERT_TRUE(cancelSession(conn(), yoga, now()));
    EXPECT_EQ(book(conn(), yoga, "002", "前台", now(), true).refusal.text, booking_text::kCancelledClass);
    fixNow("2026-12-21 19:05:00");
    EXPECT_EQ(book(conn(), spin, "002", "前台", Clock::now(), true).refusal.text, booking_text::kBegun);
    // The bookings of 001 and 104 remain. The refused attempts have left no row behind.
    EXPECT_EQ(scalar("select count(*) from [团课预约] where [状态]<>'已取消'").toInt(), 2);
}

// The morning class ends at 09:30, so at noon its booking is overdue without a check-in. With a
// limit of 1 a single absence is enough to refuse the next booking.
TEST_F(ClassesLogic, NoShowsAreSettledAndStopNewBookingsOverTheLimit) {
    const qint64 morning = plan(yogaItem, "08:00", "李教练", "B厅", 0, QDate(2026, 12, 21));
    const qint64 evening = plan(yogaItem, "19:00", "李教练", "B厅", 0, QDate(2026, 12, 21));
    const auto b = book(conn(), morning, "001", "前台", now(), true);
    ASSERT_TRUE(b);
    // The settings are read, changed and saved as a whole, so the other values stay as they were.
    data::OtherSettings s = data::readOtherSettings(conn());
    s.classNoShowLimit = 1;
    data::saveOtherSettings(conn(), s);
    fixNow("2026-12-21 12:00:00");
    // The next booking settles the ended one first, then counts it.
    const auto refused = book(conn(), evening, "001", "前台", Clock::now(), true);
    EXPECT_EQ(state(b->id), words::kNoShow);
    EXPECT_EQ(scalar("select count(*) from [操作日志] where [类别]='团课' and [对象]='001' and [内容] like '%缺席%'").toInt(), 1)
        << "the settlement is logged, and kept although the booking was refused";
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.refusal.text, booking_text::kNoShows.arg(1));
    // A limit of 0 turns the rule off: the same member with the same absence is accepted.
    s.classNoShowLimit = 0;
    data::saveOtherSettings(conn(), s);
    EXPECT_TRUE(book(conn(), evening, "001", "前台", Clock::now(), true));
}

TEST_F(ClassesLogic, ACancellationAfterTheDeadlineNeedsTheRight) {
    const qint64 s = plan(spinItem, "11:00", "王教练", "A厅", 0, QDate(2026, 12, 20));   // in one hour; deadline 2 hours
    const auto b = book(conn(), s, "001", "前台", now(), false);
    ASSERT_TRUE(b);
    const auto late = cancelBooking(conn(), b->id, now(), false);
    ASSERT_FALSE(late);
    EXPECT_EQ(late.refusal.text, booking_text::kPastDeadline.arg(2));
    EXPECT_EQ(state(b->id), words::kBooked);
    // The same late request with the right granted. The refusal before it must have left the
    // booking untouched for this to work.
    EXPECT_TRUE(cancelBooking(conn(), b->id, now(), true));
    EXPECT_EQ(state(b->id), words::kCancelled);
    // The right lifts the deadline, but a booking that is already cancelled is still refused.
    EXPECT_EQ(cancelBooking(conn(), b->id, now(), true).refusal.text, booking_text::kNotCancellable);
}

TEST_F(ClassesLogic, CheckInIntoABookedClassDrawsItsVisitsOnceAndDeletionGivesThemBack) {
    addMember(conn(), "201", {{"会员类型", "次卡"}, {"有效次数", 5}, {"有效天数", 0}});
    const qint64 s = plan(spinItem, "10:20", "王教练", "A厅", 0, QDate(2026, 12, 20));   // today, in 20 minutes
    const auto b = book(conn(), s, "201", "前台", now(), false);
    ASSERT_TRUE(b);
    // Within 签到提前 (30 minutes) the swipe offers the class; earlier it does not.
    EXPECT_FALSE(offerAt(conn(), "201", now(), 10));
    const auto offer = offerAt(conn(), "201", now(), 30);
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->bookingId, b->id);
    EXPECT_EQ(offer->draw, 2);

    frontdesk::CheckIn desk(*dm, data::kSuperUser);
    const auto v = desk.record("201", offer->bookingId);
    ASSERT_TRUE(v) << v.refusal.text.toStdString();
    // Five visits less the two of the class leave 3. The booking itself had drawn nothing; the
    // visits go at check-in.
    EXPECT_EQ(v->remaining, 3);
    EXPECT_EQ(scalar("select [有效次数] from [会员信息] where [会员卡号]='201'").toInt(), 3);
    EXPECT_EQ(state(b->id), words::kAttended);
    EXPECT_EQ(count("会员登记"), 1);
    // The same booking cannot check in twice.
    EXPECT_EQ(desk.record("201", offer->bookingId).refusal.text, frontdesk::checkin_text::kClassGone);
    EXPECT_EQ(count("会员登记"), 1);

    // Deleting the visit undoes the whole check-in: the two visits return and the booking is open
    // again.
    ASSERT_TRUE(desk.deleteVisit(v->id));
    EXPECT_EQ(scalar("select [有效次数] from [会员信息] where [会员卡号]='201'").toInt(), 5);
    EXPECT_EQ(state(b->id), words::kBooked);

    // Without a booking the member checks in as before: one visit.
    const auto plain = desk.record("201");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->remaining, 4);
}

TEST_F(ClassesLogic, PlanningRefusesClashesAndPastClassesAndASeriesFollowsItsWeekdays) {
    plan(spinItem, "19:00");
    SessionInput in;
    in.itemId = yogaItem;
    in.date = QDate(2026, 12, 21);
    in.start = "19:30";
    in.coach = "李教练";
    // Another coach in the same room, so the room is the only clash. The next attempt turns this
    // round: a free room with the coach who is busy until 20:00.
    in.room = "A厅";
    EXPECT_EQ(planSessions(conn(), in, now()).refusal.text,
              timetable_text::kRoomTaken.arg("A厅", "2026-12-21", "19:00", "20:00", "动感单车"));
    in.room = "B厅";
    in.coach = "王教练";
    EXPECT_EQ(planSessions(conn(), in, now()).refusal.text,
              timetable_text::kCoachTaken.arg("王教练", "2026-12-21", "19:00", "20:00", "动感单车"));
    in.coach = "李教练";
    in.date = QDate(2026, 12, 20);
    // An hour before the clock's 10:00 on the same day.
    in.start = "09:00";
    EXPECT_EQ(planSessions(conn(), in, now()).refusal.text, timetable_text::kInPast);
    in.start = "25:00";
    // The refusal also names the field at fault, here the start, because 25:00 is not a time of
    // day.
    EXPECT_EQ(planSessions(conn(), in, now()).refusal.field, SessionField::Start);

    // Every Monday and Wednesday from 2026-12-21 to 2027-01-03: four classes, 90 minutes each.
    in.start = "7:30";
    in.date = QDate(2026, 12, 21);
    in.series = true;
    // Weekdays count from Monday as 1. The dates are the 21st, 23rd, 28th and 30th; the next
    // Monday, 2027-01-04, is past the end.
    in.weekdays = {1, 3};
    in.until = QDate(2027, 1, 3);
    const auto series = planSessions(conn(), in, now());
    ASSERT_TRUE(series) << series.refusal.text.toStdString();
    EXPECT_EQ(*series, 4);
    const auto w = week(conn(), QDate(2026, 12, 21));
    // The series' other two classes fall in the following week. The start typed as 7:30 comes back
    // as 07:30, and the 90 minutes end it at 09:00.
    ASSERT_EQ(w.size(), 3u);   // Monday 07:30 yoga, Monday 19:00 spin, Wednesday 07:30 yoga
    EXPECT_EQ(w[0].start, "07:30");
    EXPECT_EQ(w[0].end, "09:00");
    // No capacity was given, so the class has the 10 places of its item.
    EXPECT_EQ(w[0].capacity, 10);
    EXPECT_EQ(w[1].itemName, "动感单车");
    EXPECT_EQ(w[2].date, QDate(2026, 12, 23));
}

TEST_F(ClassesLogic, ItemsInUseAndClassesWithBookingsAreRetiredOrCancelledNotDeleted) {
    const qint64 booked = plan(spinItem, "19:00");
    const qint64 empty = plan(spinItem, "21:00");
    ASSERT_TRUE(book(conn(), booked, "001", "前台", now(), false));
    // Deletion is for classes nobody has booked. The item in turn cannot go while a class refers
    // to it, and the booked one still does.
    EXPECT_EQ(deleteSession(conn(), booked).refusal.text, timetable_text::kHasBookings);
    EXPECT_TRUE(deleteSession(conn(), empty));
    EXPECT_EQ(deleteItem(conn(), spinItem).refusal.text, timetable_text::kItemInUse);
    ClassItem unused;
    unused.name = "搏击操";
    const qint64 id = *saveItem(conn(), unused);
    EXPECT_TRUE(deleteItem(conn(), id));
    // Number 0 makes this a new item. The blanks are dropped before the name is compared, so it
    // meets the existing 瑜伽.
    EXPECT_EQ(saveItem(conn(), ClassItem{0, " 瑜伽 "}).refusal.text, timetable_text::kNameTaken);

    const auto released = cancelSession(conn(), booked, now());
    ASSERT_TRUE(released);
    // The members who lose their booking are returned so that they can be told. The class and its
    // booking stay stored in a cancelled state.
    ASSERT_EQ(released->size(), 1u);
    EXPECT_EQ(released->front().card, "001");
    EXPECT_EQ(scalar("select [状态] from [团课排期] where [编号]=:b", {{"b", booked}}).toString(), words::kClassCancelled);
    EXPECT_EQ(scalar("select count(*) from [团课预约] where [状态]='已取消'").toInt(), 1);
}

TEST_F(ClassesLogic, StatisticsCountHeldClassesPerItemAndCoach) {
    const qint64 a = plan(spinItem, "08:00", "王教练", "A厅", 0, QDate(2026, 12, 21));
    const qint64 b = plan(spinItem, "19:00", "李教练", "A厅", 0, QDate(2026, 12, 21));
    // Cancelled below. If it were counted, 王教练 would show two classes instead of one.
    const qint64 gone = plan(yogaItem, "12:00", "王教练", "B厅", 0, QDate(2026, 12, 21));
    addStaff(conn(), "赵教练", "教练");
    const qint64 c = plan(yogaItem, "15:00", "赵教练", "B厅", 3, QDate(2026, 12, 21));   // 2 of 3: 66.7 %
    ASSERT_TRUE(book(conn(), a, "001", "前台", now(), false));
    ASSERT_TRUE(book(conn(), a, "002", "前台", now(), false));
    ASSERT_TRUE(book(conn(), b, "003", "前台", now(), false));
    ASSERT_TRUE(book(conn(), c, "003", "前台", now(), false));
    ASSERT_TRUE(book(conn(), c, "004", "前台", now(), false));
    ASSERT_TRUE(cancelSession(conn(), gone, now()));
    fixNow("2026-12-22 08:00:00");
    // Without this the ended bookings would still stand as booked. Nobody checked in, so each
    // turns into an absence and the last two counts of a row before the rate are equal.
    settleEnded(conn(), Clock::now());
    db::Query q(conn(), statsSql(StatsBy::Coach));
    DayRange(QDate(2026, 12, 21), QDate(2026, 12, 21)).bind(q);
    std::vector<QStringList> rows;
    while (q.next())
        rows.push_back({q.text("教练"), q.text("课次"), q.text("名额"), q.text("预约"), q.text("缺席"), q.text("上座率")});
    // The fill rate is rounded to a whole percent, not cut.
    const std::vector<QStringList> expected = {
        {"李教练", "1", "2", "1", "1", "50"}, {"王教练", "1", "2", "2", "2", "100"}, {"赵教练", "1", "3", "2", "2", "67"}};
    EXPECT_EQ(rows, expected);
}

// The scripted gateway answers one request per queued reply, and its request count shows whether a
// text was really sent. The login is request 1.
TEST_F(ClassesLogic, AMemberGivenAPlaceOrACancelledClassIsToldByTextUnderItsOwnSwitch) {
    FakeGateway gateway;
    {
        // The inner scope ends the QSettings object, which writes the address to the file before
        // the service is created.
        QSettings ini(data::AppPaths::iniFile(), QSettings::IniFormat);
        ini.setValue("qelvo/url", gateway.url());
    }
    reminders::SmsService sms(*dm, ui::showMessage);
    gateway.push(ScriptedReply::xml("操作成功", "10"));
    ASSERT_TRUE(sms.login("club01", "pw").ok());
    const qint64 s = plan(spinItem, "19:00");   // 2 places
    ASSERT_TRUE(book(conn(), s, "001", "前台", now(), false));
    const auto booked = book(conn(), s, "002", "前台", now(), false);
    ASSERT_TRUE(book(conn(), s, "003", "前台", now(), true));
    // A number of its own for 003, set before the cancellation, so that the request can be told
    // apart from one to a member with the default number.
    db::Query::run(conn(), "update [会员信息] set [移动电话]='13911112222' where [会员卡号]='003'");

    // The switch is off: nothing is sent.
    auto promoted = cancelBooking(conn(), booked->id, now(), true);
    ASSERT_TRUE(promoted);
    EXPECT_EQ(tellPromoted(sms, conn(), *promoted), 0);
    EXPECT_EQ(gateway.requestCount(), 1);

    // On: the promoted member's text, and every member of a cancelled class.
    reminders::SmsSwitches on = sms.switches();
    on.classes = true;
    ASSERT_TRUE(sms.saveSwitches(on).ok());
    EXPECT_TRUE(data::readSmsSwitches(conn()).classes);
    gateway.push(ScriptedReply::xml("操作成功", "9"));
    // The list from the cancellation is used again, now with the switch on, so the switch alone
    // makes the difference between 0 and 1 texts.
    EXPECT_EQ(tellPromoted(sms, conn(), *promoted), 1);
    ASSERT_EQ(gateway.requestCount(), 2);
    const QByteArray body = gateway.requests().back().body;
    EXPECT_TRUE(body.contains("13911112222"));
    // The 8 skips "content=" itself. The text is percent-encoded GBK, so it is unescaped to bytes
    // first and decoded after that.
    const QByteArray text = QByteArray::fromPercentEncoding(body.mid(body.indexOf("content=") + 8));
    EXPECT_TRUE(net::fromGbk(text).contains(promotedText(*sessionById(conn(), s)))) << net::fromGbk(text).toStdString();

    gateway.push(ScriptedReply::xml("操作成功", "8"));
    // One reply for each member still booked, 001 and 003, as 002 cancelled earlier. Two more
    // requests bring the count from 2 to 4.
    gateway.push(ScriptedReply::xml("操作成功", "7"));
    const auto released = cancelSession(conn(), s, now());
    ASSERT_TRUE(released);
    std::vector<QString> mobiles;
    for (const Released& r : *released) mobiles.push_back(r.mobile);
    EXPECT_EQ(tellMembers(sms, mobiles, cancelledText(*sessionById(conn(), s))), 2);
    EXPECT_EQ(gateway.requestCount(), 4);
}

TEST_F(ClassesLogic, AnOlderFileGetsTheClassSettingsAndRightsSwitchedOff) {
    if (onServer()) GTEST_SKIP() << "the file's upgrade";
    // The operator is inserted directly and so starts without any rights rows, and the removed
    // functions imitate a file from before group classes.
    db::Query::run(conn(), "insert into [操作人员] ([操作人员],[操作密码]) values('小李','x')");
    db::Query::run(conn(), "delete from [操作权限集合表] where [系统功能类别]='团课管理'");
    data::addMissingFunctions(conn());
    EXPECT_EQ(scalar("select count(*) from [操作权限集合表] where [系统功能类别]='团课管理'").toInt(), 2);
    EXPECT_EQ(scalar("select count(*) from [工作人员操作权限] where [操作人员]='小李' and [系统功能类别]='团课管理' "
                     "and [操作权限]=0").toInt(), 2);
    data::addMissingFunctions(conn());
    // A second run adds nothing. The count covers all of the operator's rights, so it also shows
    // that functions already present gave him none.
    EXPECT_EQ(scalar("select count(*) from [工作人员操作权限] where [操作人员]='小李'").toInt(), 2);
    // A table of an earlier shape gets the columns it lacks, its rows their defaults.
    conn().execScript("DROP TABLE [团课项目];\nCREATE TABLE [团课项目] ([编号] INTEGER PRIMARY KEY AUTOINCREMENT,"
                      " [项目名称] TEXT);\nINSERT INTO [团课项目] ([项目名称]) VALUES ('旧项目');\n");
    data::addMissingColumns(conn());
    const auto old = itemById(conn(), scalar("select [编号] from [团课项目]").toLongLong());
    ASSERT_TRUE(old);
    EXPECT_EQ(old->draw, 1);
    EXPECT_EQ(old->state, words::kItemUsable);
    EXPECT_EQ(old->minutes, 60);
    const data::OtherSettings s = data::readOtherSettings(conn());
    EXPECT_EQ(s.classCancelHours, 2);
    EXPECT_EQ(s.classCheckInLead, 30);
    // 0 leaves the no-show limit off, so an upgraded file does not begin to refuse bookings for
    // absences.
    EXPECT_EQ(s.classNoShowLimit, 0);
}

} // namespace
} // namespace velmo::test
