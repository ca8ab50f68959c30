/*
 * Tests the check-in rules below the windows: whether a member may enter, what a recorded visit
 * writes, how it is deleted again, and the notice shown beforehand. check() reads and refuses;
 * record() checks again, then writes the visit row, the member's counters and dates, and rebuilds
 * the temporary visit list as one unit. Tests compare a snapshot of these tables before and after,
 * so a refusal or a failed statement must leave them unchanged. Unless fixNow sets another moment,
 * the fixture's day is 2026-12-20, and many expected dates follow from it.
 */
#include "frontdesk/checkin.h"
#include "frontdesk/lookup.h"
#include "platform/db/error.h"
#include "support/faults.h"
#include "support/fixtures.h"

#include <algorithm>

using namespace velmo;
using namespace velmo::test;
using namespace velmo::frontdesk;
namespace txt = velmo::frontdesk::checkin_text;

// Readable Chinese in failure messages.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Adds to the database fixture a CheckIn for an ordinary operator and readers for the rows it
// changes.
class CheckInTest : public DbTest {
protected:
    // Each call builds a new CheckIn, so nothing is carried over in the object between two steps
    // of a test; what the second step sees comes from the database. 小王 is not the super user,
    // which matters for deleting visits.
    CheckIn logic() { return CheckIn(*dm, QStringLiteral("小王")); }
    QVariant member(const QString& card, const QString& column) {
        return scalar("select [" + column + "] from [会员信息] where [会员卡号]=:k", {{"k", card}});
    }
    // A stable picture of every row the check-in may touch.
    QString snapshot() { return test::snapshot(conn(), {"select * from [会员信息] order by [会员卡号]", "select * from [会员登记] order by [编号]", "select * from [临时会员登记] order by [序号]"}); }
    // Turns the optional refusal into text, with an empty string meaning that the check-in is
    // accepted. That lets the table below state both outcomes in one field.
    QString refusalOf(const QString& card) {
        const auto r = logic().check(card);
        return r ? r->text : QString();
    }
};

// Each case: card type, member, leave rows and the moment of the check-in.
struct CheckCase {
    const char* name;
    QVariantMap type;      // empty: the member's type does not exist
    QVariantMap member;
    // Pairs of first and last day, inserted as text in this order; one case stores them with a
    // time.
    std::vector<std::pair<const char*, const char*>> leave;
    const char* now;
    QString expected;      // empty: accepted
};
// Puts the case's name into Google Test's output in place of the raw bytes of the struct.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class BlockingChecks : public CheckInTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(BlockingChecks, FirstFailingCheckDecides) {
    const CheckCase& c = GetParam();
    // An empty map creates no type. The member added next still names 月卡 by default, so the type
    // is then one that no longer exists.
    if (!c.type.isEmpty()) addCardType(conn(), "月卡", c.type);
    addMember(conn(), "001", c.member);
    for (const auto& [from, to] : c.leave)
        insertRow(conn(), "会员请假", {{"会员卡号", "001"}, {"开始日期", from}, {"结束日期", to}});
    // The clock is set after the rows are in place and just before the check, which is the step
    // that depends on it.
    fixNow(c.now);
    EXPECT_EQ(refusalOf("001"), c.expected) << c.name;
}

// On a card type, 有效次数 decides whether visits are counted at all: 0 means no limit, as here, and
// the 10 of kCount makes it a count card. The visits a member has left are a separate field of the
// member.
const QVariantMap kPlain{{"有效次数", 0}};
const QVariantMap kCount{{"有效次数", 10}};
// Type 1 is a daily window from 时间1 to 时间2, which applies only while 是否有时间段 is true.
const QVariantMap kDaily{{"是否有时间段", true}, {"时间段类型", 1}, {"时间1", "08:00"}, {"时间2", "20:00"}};
// Type 2 holds one digit per weekday, Monday first: 1111100 admits Monday to Friday and refuses
// Saturday and Sunday.
const QVariantMap kWeekdays{{"是否有时间段", true}, {"时间段类型", 2}, {"时间3", "1111100"}};
const QVariantMap kActive{{"开卡日期", "2026-12-01"}, {"到期日期", "2026-12-31"}};

// The cases fix the order of the checks: cancelled, expired, on leave, no visits left, outside the
// window. Pairs such as "leave wins over used up" fail two checks and expect the earlier one.
// Expiry is exclusive: a card expiring on the 20th is refused on the 20th from its first second,
// while leave includes both its first and last day. The daily window compares whole minutes, so
// 20:00:59 still passes with an end of 20:00 and 20:01:00 does not. Tests are named by index
// because Google Test names cannot hold blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(
    CheckIn, BlockingChecks,
    ::testing::Values(
        CheckCase{"usable, active", kPlain, kActive, {}, "2026-12-20 10:00:00", {}},
        CheckCase{"never activated: no expiry applies", kPlain, {}, {}, "2026-12-20 10:00:00", {}},
        CheckCase{"cancelled", kPlain, {{"会员状态", "禁用"}}, {}, "2026-12-20 10:00:00", txt::kDisabled},
        CheckCase{"cancelled wins over expired", kPlain, {{"会员状态", "禁用"}, {"到期日期", "2026-12-01"}}, {},
                  "2026-12-20 10:00:00", txt::kDisabled},
        CheckCase{"expiry day itself", kPlain, {{"开卡日期", "2026-11-20"}, {"到期日期", "2026-12-20"}}, {},
                  "2026-12-20 00:00:01", txt::kExpired},
        CheckCase{"day before expiry", kPlain, {{"开卡日期", "2026-11-20"}, {"到期日期", "2026-12-21"}}, {},
                  "2026-12-20 23:59:59", {}},
        CheckCase{"expired wins over leave", kPlain, {{"到期日期", "2026-12-20"}}, {{"2026-12-19", "2026-12-22"}},
                  "2026-12-20 10:00:00", txt::kExpired},
        CheckCase{"leave ending today", kPlain, kActive, {{"2026-12-15", "2026-12-20"}}, "2026-12-20 23:00:00",
                  txt::kOnLeave},
        CheckCase{"leave starting today, stored with a time", kPlain, kActive,
                  {{"2026-12-20 00:00:00", "2026-12-25 00:00:00"}}, "2026-12-20 10:00:00", txt::kOnLeave},
        CheckCase{"only a later leave row covers today", kPlain, kActive,
                  {{"2026-11-01", "2026-11-05"}, {"2026-12-19", "2026-12-21"}}, "2026-12-20 10:00:00", txt::kOnLeave},
        CheckCase{"leave ended yesterday", kPlain, kActive, {{"2026-12-10", "2026-12-19"}}, "2026-12-20 10:00:00", {}},
        CheckCase{"count card, one visit left", kCount, {{"有效次数", 1}}, {}, "2026-12-20 10:00:00", {}},
        CheckCase{"count card used up", kCount, {{"有效次数", 0}}, {}, "2026-12-20 10:00:00", txt::kNoVisitsLeft},
        CheckCase{"leave wins over used up", kCount, {{"有效次数", 0}}, {{"2026-12-20", "2026-12-20"}},
                  "2026-12-20 10:00:00", txt::kOnLeave},
        CheckCase{"plain card ignores its visit count", kPlain, {{"有效次数", 0}}, {}, "2026-12-20 10:00:00", {}},
        CheckCase{"used up wins over the window", QVariantMap{{"有效次数", 5}, {"是否有时间段", true},
                  {"时间段类型", 1}, {"时间1", "08:00"}, {"时间2", "09:00"}}, {{"有效次数", 0}}, {},
                  "2026-12-20 10:00:00", txt::kNoVisitsLeft},
        CheckCase{"daily window at its end 20:00", kDaily, kActive, {}, "2026-12-20 20:00:59", {}},
        CheckCase{"daily window at 20:01", kDaily, kActive, {}, "2026-12-20 20:01:00", txt::kOutsideWindow},
        CheckCase{"daily window at 07:59", kDaily, kActive, {}, "2026-12-20 07:59:59", txt::kOutsideWindow},
        CheckCase{"daily window at its start 08:00", kDaily, kActive, {}, "2026-12-20 08:00:00", {}},
        CheckCase{"window stored without the leading zero", QVariantMap{{"是否有时间段", true}, {"时间段类型", 1},
                  {"时间1", "8:00"}, {"时间2", "20:00"}}, kActive, {}, "2026-12-20 10:00:00", {}},
        CheckCase{"window switched off", QVariantMap{{"是否有时间段", false}, {"时间段类型", 1}, {"时间1", "08:00"},
                  {"时间2", "09:00"}}, kActive, {}, "2026-12-20 22:00:00", {}},
        CheckCase{"window flag with type 0", QVariantMap{{"是否有时间段", true}, {"时间段类型", 0}, {"时间1", "08:00"},
                  {"时间2", "09:00"}}, kActive, {}, "2026-12-20 22:00:00", {}},
        CheckCase{"weekdays only, Saturday", kWeekdays, kActive, {}, "2026-12-19 10:00:00", txt::kOutsideWindow},
        CheckCase{"weekdays only, Sunday", kWeekdays, kActive, {}, "2026-12-20 10:00:00", txt::kOutsideWindow},
        CheckCase{"weekdays only, Monday", kWeekdays, kActive, {}, "2026-12-21 10:00:00", {}},
        CheckCase{"weekdays only, Friday", kWeekdays, kActive, {}, "2026-12-25 10:00:00", {}},
        CheckCase{"vanished card type skips visits and window", {}, {{"有效次数", 0}}, {}, "2026-12-20 23:59:00", {}}),
    [](const ::testing::TestParamInfo<CheckCase>& i) { return "case" + std::to_string(i.index); });

TEST_F(CheckInTest, UnknownCardIsRefusedAsGone) {
    const auto r = logic().check(QStringLiteral("404"));
    // Stops here when there is no refusal, as r is dereferenced next.
    ASSERT_TRUE(r);
    EXPECT_EQ(r->text, txt::kUnknownCard);
    // memberGone lets a caller tell a member that no longer exists from one that is merely
    // refused.
    EXPECT_TRUE(r->memberGone);
}

TEST_F(CheckInTest, RecordWritesTheVisitRowAndCounters) {
    addCardType(conn(), "月卡", {{"有效次数", 0}});
    // A member whose card is already open, with 4 earlier visits and 7 left. The type has no
    // limit, so the visit raises 4 to 5 and leaves the 7 alone.
    addMember(conn(), "001", {{"会员姓名", "张三"}, {"健身教练", "李教练"}, {"刷卡次数", 4}, {"有效次数", 7},
                              {"开卡日期", "2026-12-01"}, {"到期日期", "2026-12-31"}});
    fixNow("2026-12-20 09:05:07");
    const auto v = logic().record("001");
    ASSERT_TRUE(v) << v.refusal.text.toStdString();
    EXPECT_EQ(v->visits, 5);
    EXPECT_EQ(v->remaining, 7);
    EXPECT_FALSE(v->countLimited);
    // The card had an opening date before this visit, so nothing is activated and both dates stay
    // as they were.
    EXPECT_FALSE(v->activated);
    EXPECT_EQ(v->expires, QDate(2026, 12, 31));
    EXPECT_EQ(member("001", "刷卡次数").toInt(), 5);
    EXPECT_EQ(member("001", "有效次数").toInt(), 7);
    EXPECT_EQ(member("001", "开卡日期").toString(), "2026-12-01");

    db::Query q(conn(), "select * from [会员登记]");
    ASSERT_TRUE(q.next());
    // The id in the result is the key of the new row, the one deleteVisit later takes.
    EXPECT_EQ(q.integer("编号"), v->id);
    EXPECT_EQ(q.text("会员卡号"), "001");
    // Name, type and coach are copied into the visit row, which can therefore be read without the
    // member's row.
    EXPECT_EQ(q.text("会员姓名"), "张三");
    EXPECT_EQ(q.text("会员类型"), "月卡");
    EXPECT_EQ(q.text("教练姓名"), "李教练");
    EXPECT_EQ(q.integer("上课次数"), 1);
    EXPECT_EQ(q.text("登记时间"), "2026-12-20 09:05:07");
    EXPECT_EQ(q.text("操作员"), "小王");
    // Exactly one row is written per check-in.
    EXPECT_FALSE(q.next());
}

TEST_F(CheckInTest, LastVisitOfACountCardThenRefused) {
    addCardType(conn(), "次卡", {{"有效次数", 10}, {"有效天数", 0}});
    // One visit left and no day limit: the visit must be accepted, take the count to 0 and open
    // the card.
    addMember(conn(), "001", {{"会员类型", "次卡"}, {"有效次数", 1}, {"有效天数", 0}});
    const auto v = logic().record("001");
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->countLimited);
    EXPECT_EQ(v->remaining, 0);
    EXPECT_EQ(member("001", "有效次数").toInt(), 0);
    EXPECT_EQ(member("001", "刷卡次数").toInt(), 1);
    // Activated without a day limit: no expiry date.
    EXPECT_EQ(member("001", "开卡日期").toString(), "2026-12-20");
    EXPECT_TRUE(member("001", "到期日期").isNull());

    // Taken after the accepted visit, so the comparison below covers just the refused second
    // attempt.
    const QString before = snapshot();
    const auto again = logic().record("001");
    ASSERT_FALSE(again);
    EXPECT_EQ(again.refusal.text, txt::kNoVisitsLeft);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(CheckInTest, FirstVisitOfA30DayCardOpensItAndFixesExpiry) {
    addCardType(conn(), "月卡", {{"有效天数", 30}});
    addMember(conn(), "001", {{"有效天数", 30}});
    fixNow("2027-03-01 18:30:00");
    // A card not yet opened is no obstacle; the notice just says so, after a line break. Nothing
    // is written by it, so the record below still finds an unopened card.
    EXPECT_EQ(logic().notice(*logic().load("001")), '\n' + txt::kNotActivated);
    const auto v = logic().record("001");
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->activated);
    EXPECT_EQ(v->opened, QDate(2027, 3, 1));
    // The expiry is the opening day plus the valid days: 1 March plus 30 is 31 March. As the
    // expiry day itself is refused, the last day of entry is 30 March.
    EXPECT_EQ(v->expires, QDate(2027, 3, 31));
    EXPECT_EQ(member("001", "开卡日期").toString(), "2027-03-01");
    EXPECT_EQ(member("001", "到期日期").toString(), "2027-03-31");
    // The second visit leaves the dates alone.
    fixNow("2027-03-20 18:30:00");
    // An opened card is not opened again. If it were, the expiry would move to 19 April with each
    // visit on 20 March.
    ASSERT_TRUE(logic().record("001"));
    EXPECT_EQ(member("001", "到期日期").toString(), "2027-03-31");
}

TEST_F(CheckInTest, VanishedCardTypeDoesNotConsumeVisits) {
    // Without the type's row the limit is unknown and treated as none, so the 3 visits stay while
    // the visit counter still rises to 1.
    addMember(conn(), "001", {{"会员类型", "已删除的卡"}, {"有效次数", 3}});
    const auto v = logic().record("001");
    ASSERT_TRUE(v);
    EXPECT_FALSE(v->countLimited);
    EXPECT_EQ(member("001", "有效次数").toInt(), 3);
    EXPECT_EQ(member("001", "刷卡次数").toInt(), 1);
}

TEST_F(CheckInTest, CountLimitIsTheLiveCardTypeNotTheSaleFlag) {
    // Sold as a count card, the type has since lost its visit limit.
    addCardType(conn(), "月卡", {{"有效次数", 0}});
    // 次数有效 was set when the card was sold. If that flag decided, 0 visits left would refuse this
    // member; the type's present limit of 0 lets the visit through, and the count must not fall to
    // -1.
    addMember(conn(), "001", {{"次数有效", true}, {"有效次数", 0}});
    ASSERT_TRUE(logic().record("001"));
    EXPECT_EQ(member("001", "有效次数").toInt(), 0);
}

TEST_F(CheckInTest, RecordRereadsTheMember) {
    addCardType(conn(), "月卡");
    addMember(conn(), "001");
    // No refusal at this point, so the later one can come only from what changes in between.
    ASSERT_FALSE(logic().check("001"));
    // Cancelled between the confirmation window and "确定".
    db::Query::run(conn(), "update [会员信息] set [会员状态]='禁用'");
    // Taken after the cancellation, so the snapshot holds the changed state and shows that
    // record() itself adds nothing.
    const QString before = snapshot();
    // record() must read the member again and repeat the checks; relying on the earlier check()
    // would let the cancelled card in.
    const auto v = logic().record("001");
    ASSERT_FALSE(v);
    EXPECT_EQ(v.refusal.text, txt::kDisabled);
    EXPECT_EQ(snapshot(), before);

    const auto gone = logic().record("002");
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.refusal.text, txt::kUnknownCard);
    EXPECT_TRUE(gone.refusal.memberGone);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(CheckInTest, ExpiryPastTheLastDateIsRefused) {
    addCardType(conn(), "月卡");
    // 3000000 days are more than 8200 years, which carries the expiry from 2026 past 9999-12-31,
    // the last date accepted.
    addMember(conn(), "001", {{"有效天数", 3000000}});
    const QString before = snapshot();
    // The date is found to be too late while the card is being opened, and neither a visit nor an
    // opening date may be left behind.
    const auto v = logic().record("001");
    ASSERT_FALSE(v);
    EXPECT_EQ(v.refusal.text, txt::kDateTooLate);
    EXPECT_EQ(snapshot(), before);

    // The very last day is still a date.
    const int toLast = int(QDate(2026, 12, 20).daysTo(QDate(9999, 12, 31)));
    // Exactly as many days as reach 9999-12-31, so the limit itself is still accepted.
    db::Query::run(conn(), "update [会员信息] set [有效天数]=:d", {{"d", toLast}});
    ASSERT_TRUE(logic().record("001"));
    EXPECT_EQ(member("001", "到期日期").toString(), "9999-12-31");
}

TEST_F(CheckInTest, CountsBeyond32BitsAreTakenAsStored) {
    // A custom renewal may leave counts no 32-bit number holds; cut short they
    // would turn into a past expiry or a used-up card.
    addCardType(conn(), "次卡", {{"有效次数", 10}});
    // Cut to signed 32 bits, 3000000000 would turn negative and look used up, and 4294967296 would
    // become 0. Read whole, the visit takes the first down by one and the second up by one.
    addMember(conn(), "001", {{"会员类型", "次卡"}, {"有效次数", qint64(3000000000)}, {"刷卡次数", qint64(4294967296)}});
    const auto v = logic().record("001");
    ASSERT_TRUE(v) << v.refusal.text.toStdString();
    EXPECT_EQ(member("001", "有效次数").toLongLong(), 2999999999);
    EXPECT_EQ(member("001", "刷卡次数").toLongLong(), 4294967297);

    addCardType(conn(), "月卡");
    // 4294967295 cut to 32 bits is -1, which would put the expiry on the day before the opening.
    // Taken as stored it lies far past the last date and must be refused for that.
    addMember(conn(), "002", {{"会员类型", "月卡"}, {"有效天数", qint64(4294967295)}});
    const QString before = snapshot();
    const auto w = logic().record("002");
    ASSERT_FALSE(w);
    EXPECT_EQ(w.refusal.text, txt::kDateTooLate);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(CheckInTest, VisitListIsRebuiltOldestFirst) {
    addCardType(conn(), "月卡");
    addMember(conn(), "001");
    addMember(conn(), "002");
    // The three rows get the keys 1, 2 and 3, but their times are out of order and the second
    // belongs to another member. A list sorted by key or not limited to the card would differ from
    // the expected one.
    insertRow(conn(), "会员登记", {{"会员卡号", "001"}, {"登记时间", "2026-12-18 10:00:00"}, {"操作员", "甲"}});
    insertRow(conn(), "会员登记", {{"会员卡号", "002"}, {"登记时间", "2026-12-19 10:00:00"}, {"操作员", "乙"}});
    insertRow(conn(), "会员登记", {{"会员卡号", "001"}, {"登记时间", "2026-12-10 10:00:00"}, {"操作员", "丙"}});
    const auto v = logic().record("001");
    ASSERT_TRUE(v);
    db::Query q(conn(), "select [序号],[登记时间],[操作员],[编号] from [临时会员登记] order by [序号]");
    QStringList rows;
    while (q.next()) rows << QStringLiteral("%1 %2 %3 %4").arg(q.text("序号"), q.text("登记时间"), q.text("操作员"), q.text("编号"));
    // 序号 numbers the list from 1 by time, while the last value is the key of the visit in 会员登记,
    // which ties a list line to its source row. The visit just recorded is the newest and comes
    // last.
    EXPECT_EQ(rows, QStringList({"1 2026-12-10 10:00:00 丙 3", "2 2026-12-18 10:00:00 甲 1",
                                 QStringLiteral("3 2026-12-20 10:00:00 小王 %1").arg(v->id)}));
}

// Long lists are written in batches on the server: every size around a batch
// boundary must give the same numbered rows, and a shorter list after a longer
// one leaves nothing of it behind.
TEST_F(CheckInTest, LongVisitListsAreCopiedWhole) {
    addCardType(conn(), "月卡");
    MemberLookup lookup(*dm);
    // Here the list shrinks from 35 rows to 16 and from 17 to 1, which is where leftovers would
    // show.
    for (const int n : {35, 16, 17, 1}) {
        const QString card = QStringLiteral("L%1").arg(n);
        addMember(conn(), card);
        QStringList want;
        // Days run from 30 down to 1 and then start again an hour earlier: i = 0 gives 30 November
        // 23:00, i = 29 gives 1 November 23:00, and i = 30 gives 30 November 22:00. No two rows
        // share a time, so the order is unambiguous.
        for (int i = 0; i < n; ++i) {
            // Inserted newest first, so the list's order is the time's, not the key's.
            const QString at = QStringLiteral("2026-11-%1 %2:00:00")
                                   .arg(30 - i % 30, 2, 10, QChar('0'))
                                   .arg(23 - i / 30, 2, 10, QChar('0'));
            insertRow(conn(), "会员登记", {{"会员卡号", card}, {"登记时间", at}, {"操作员", QStringLiteral("员%1").arg(i)}});
            want << at + QStringLiteral(" 员%1").arg(i);
        }
        // Each entry begins with a zero-padded date and time, so sorting the text sorts by time.
        std::sort(want.begin(), want.end());
        // Looking the member up fills the temporary list as well. It is used here because record()
        // would add a visit of its own to the n rows.
        ASSERT_TRUE(lookup.lookup(card).shown());
        db::Query q(conn(), "select [序号],[登记时间],[操作员] from [临时会员登记] order by [序号]");
        QStringList rows;
        for (int i = 1; q.next(); ++i) {
            // The numbers must start again at 1 for each member and have no gaps across batches.
            EXPECT_EQ(q.integer("序号"), i) << n;
            rows << q.text("登记时间") + ' ' + q.text("操作员");
        }
        EXPECT_EQ(rows, want) << n;
    }
}

TEST_F(CheckInTest, FaultAnywhereInRecordLeavesNothingBehind) {
    addCardType(conn(), "次卡", {{"有效次数", 10}});
    addMember(conn(), "001", {{"会员类型", "次卡"}, {"有效次数", 5}});
    insertRow(conn(), "会员登记", {{"会员卡号", "001"}, {"登记时间", "2026-12-01 10:00:00"}});
    // Fills the temporary list before the snapshot. With a row in it, a failure after the list's
    // delete would be seen as a lost row.
    logic().rebuildVisitList("001");
    const QString before = snapshot();
    // Each statement of the write, in turn.
    for (const char* marker : {"set [开卡日期]", "insert into [会员登记]", "set [刷卡次数]",
                               "delete from [临时会员登记]", "insert into [临时会员登记]"}) {
        // Each marker is a piece of SQL that picks one statement of the write. The member has no
        // opening date yet, so the statement that sets it is among those run.
        const QString m = QString::fromUtf8(marker);
        conn().setFaultHook([m](const QString& sql) {
            if (sql.contains(m)) throw db::DbError(QStringLiteral("disk I/O error"));
        });
        // A try block is used in place of EXPECT_THROW because the message is checked too: the
        // original error has to reach the caller.
        try {
            logic().record("001");
            ADD_FAILURE() << "no error at " << marker;
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.text(), "disk I/O error");
        }
        // The hook is removed before the tables are read for the comparison, so the check itself
        // runs without it.
        conn().setFaultHook({});
        EXPECT_EQ(snapshot(), before) << marker;
        EXPECT_FALSE(conn().inTransaction());
    }
    // And the same check-in goes through once the fault is gone.
    ASSERT_TRUE(logic().record("001"));
    // From 5 to 4: the one successful check-in took one visit, and the five failed ones took none.
    EXPECT_EQ(member("001", "有效次数").toInt(), 4);
}

TEST_F(CheckInTest, DeleteVisitGivesBackAVisitOnlyOnACountCard) {
    addCardType(conn(), "次卡", {{"有效次数", 10}});
    addCardType(conn(), "月卡", {{"有效次数", 0}});
    addMember(conn(), "001", {{"会员类型", "次卡"}, {"有效次数", 3}});
    addMember(conn(), "002", {{"会员类型", "月卡"}, {"有效次数", 3}});
    // Deleting needs the super user as operator, while the visits themselves are recorded by 小王.
    CheckIn super(*dm, data::kSuperUser);
    struct Kind { const char* card; int remainingAfterVisit; bool countLimited; };
    // Both members start with 3 visits left. The count card goes to 2 and back to 3; the other
    // stays at 3 throughout, and adding a visit there would leave 4.
    for (const Kind& k : {Kind{"001", 2, true}, Kind{"002", 3, false}}) {
        const auto v = logic().record(k.card);
        ASSERT_TRUE(v);
        EXPECT_EQ(member(k.card, "有效次数").toInt(), k.remainingAfterVisit);
        const auto d = super.deleteVisit(v->id);
        ASSERT_TRUE(d) << k.card;
        EXPECT_EQ(d->card, k.card);
        EXPECT_EQ(d->countLimited, k.countLimited);
        EXPECT_EQ(d->visits, 0);
        EXPECT_EQ(d->remaining, 3);
        EXPECT_EQ(member(k.card, "有效次数").toInt(), 3) << k.card;
        EXPECT_EQ(member(k.card, "刷卡次数").toInt(), 0);
        EXPECT_EQ(scalar("select count(*) from [会员登记] where [编号]=:b", {{"b", v->id}}).toInt(), 0);
        // The deleted visit was the member's only one, so the rebuilt list is empty.
        EXPECT_EQ(count("临时会员登记"), 0);
        // Activation is not undone.
        EXPECT_EQ(member(k.card, "开卡日期").toString(), "2026-12-20");
        // Opened on 20 December with the 30 valid days a test member has by default, the card
        // expires on 19 January. Deleting the visit leaves that date running.
        EXPECT_EQ(member(k.card, "到期日期").toString(), "2027-01-19");
    }
}

TEST_F(CheckInTest, DeleteVisitIsForTheSuperUserOnly) {
    addCardType(conn(), "月卡");
    addMember(conn(), "001");
    const auto v = logic().record("001");
    ASSERT_TRUE(v);
    const QString before = snapshot();
    // The operator who recorded the visit is refused as well; having made the entry gives no right
    // to delete it.
    const auto d = logic().deleteVisit(v->id);   // 小王
    ASSERT_FALSE(d);
    EXPECT_EQ(d.refusal.text, txt::kSuperUserOnly);
    EXPECT_EQ(d.refusal.icon, ui::Icon::Error);
    EXPECT_EQ(snapshot(), before);

    CheckIn super(*dm, data::kSuperUser);
    EXPECT_TRUE(super.deleteVisit(v->id));
    // Deleting it twice (a stale list) changes nothing and says nothing.
    const QString after = snapshot();
    const auto twice = super.deleteVisit(v->id);
    ASSERT_FALSE(twice);
    // The refusal carries no text, so a caller must test the result itself and not the message to
    // see that nothing was deleted.
    EXPECT_TRUE(twice.refusal.text.isEmpty());
    EXPECT_EQ(snapshot(), after);
}

TEST_F(CheckInTest, FaultInVisitDeletionLeavesNothingBehind) {
    addCardType(conn(), "次卡", {{"有效次数", 10}});
    addMember(conn(), "001", {{"会员类型", "次卡"}, {"有效次数", 5}});
    // An earlier visit stays, so the list rebuild writes a row too.
    insertRow(conn(), "会员登记", {{"会员卡号", "001"}, {"登记时间", "2026-12-01 10:00:00"}});
    const auto v = logic().record("001");
    ASSERT_TRUE(v);
    CheckIn super(*dm, data::kSuperUser);
    const QString before = snapshot();
    // The three parts of a deletion: the member's counters, the visit row and the rebuilt list. A
    // fault in the last one comes after the other two have run, so they must be undone.
    for (const char* marker : {"set [刷卡次数]", "delete from [会员登记]", "insert into [临时会员登记]"}) {
        const QString m = QString::fromUtf8(marker);
        conn().setFaultHook([m](const QString& sql) {
            if (sql.contains(m)) throw db::DbError(QStringLiteral("database is locked"));
        });
        EXPECT_THROW(super.deleteVisit(v->id), db::DbError) << marker;
        conn().setFaultHook({});
        EXPECT_EQ(snapshot(), before) << marker;
    }
}

TEST_F(CheckInTest, NoticeListsRemindersThenTheBlockingCheck) {
    // Lead times in days: 3 for birthdays, 7 for a card's expiry and 5 for lockers. The expected
    // lines below depend on them.
    db::Query::run(conn(), "update [其它设置] set [生日提醒]=3,[会员提醒]=7,[衣柜提醒]=5");
    addCardType(conn(), "月卡");
    // On 20 December the birthday is 2 days off and the expiry 5, both within their lead times.
    addMember(conn(), "001", {{"会员生日", "12-22"}, {"开卡日期", "2026-12-01"}, {"到期日期", "2026-12-25"}});
    // A locker due today already counts as expired, so it gets that text and not a number of days.
    insertRow(conn(), "衣柜设置", {{"衣柜编号", "A1"}, {"状态", "已租"}, {"会员卡号", "001"}, {"临时出租", false},
                                   {"到期日期", "2026-12-20"}});
    // The form of the time depends on the reminder type: 1 is daily with a time, 0 is one-off with
    // a full date, 2 is monthly starting with the day, and 3 is yearly with month and day. Those
    // that fall on the 20th are listed; the one for the 21st is not.
    insertRow(conn(), "事件提醒", {{"会员卡号", "001"}, {"提醒类型", 1}, {"提醒时间", "09:00:00"}, {"提醒内容", "体测"}});
    insertRow(conn(), "事件提醒", {{"会员卡号", "001"}, {"提醒类型", 0}, {"提醒时间", "2026-12-21 09:00:00"}, {"提醒内容", "明天"}});
    insertRow(conn(), "事件提醒", {{"会员卡号", "001"}, {"提醒类型", 2}, {"提醒时间", "20 08:00:00"}, {"提醒内容", "月检"}});
    insertRow(conn(), "事件提醒", {{"会员卡号", "001"}, {"提醒类型", 3}, {"提醒时间", "12-20 08:00:00"}, {"提醒内容", "周年"}});
    // Leave blocks the check-in, so its refusal ends the notice, set apart by an empty line after
    // the reminders.
    insertRow(conn(), "会员请假", {{"会员卡号", "001"}, {"开始日期", "2026-12-20"}, {"结束日期", "2026-12-22"}});
    EXPECT_EQ(logic().notice(*logic().load("001")),
              QStringLiteral("该会员的生日 12-22 快到了。\n"
                             "该会员还有5天到期，请及时续费！\n"
                             "该会员的衣柜已经到期，请续费！\n"
                             "该会员 09:00:00 体测！\n"
                             "该会员 20 08:00:00 月检！\n"
                             "该会员 12-20 08:00:00 周年！\n"
                             "\n该会员今天请假，不能登记！"));
}

TEST_F(CheckInTest, NoticeBoundaries) {
    db::Query::run(conn(), "update [其它设置] set [生日提醒]=3,[会员提醒]=7,[衣柜提醒]=5");
    addCardType(conn(), "月卡");
    // Birthday today, expiry beyond the lead, locker due in 5 days, a one-off reminder for today.
    addMember(conn(), "001", {{"会员生日", "12-20"}, {"开卡日期", "2026-12-01"}, {"到期日期", "2026-12-28"}});
    // Due in exactly 5 days, equal to the lead time, so the line still appears. The card's expiry
    // 8 days off exceeds its lead of 7 and gives none.
    insertRow(conn(), "衣柜设置", {{"衣柜编号", "A1"}, {"状态", "已租"}, {"会员卡号", "001"}, {"临时出租", false},
                                   {"到期日期", "2026-12-25"}});
    // A one-off reminder is matched by its day, so one for the last second of today is listed.
    insertRow(conn(), "事件提醒", {{"会员卡号", "001"}, {"提醒类型", 0}, {"提醒时间", "2026-12-20 23:59:59"}, {"提醒内容", "回访"}});
    EXPECT_EQ(logic().notice(*logic().load("001")),
              QStringLiteral("该会员今天过生日。\n该会员的衣柜还有5天到期，请及时续费！\n该会员 2026-12-20 23:59:59 回访！\n"));

    // Nothing due, a temporary locker and a birthday that is past: an empty notice.
    addMember(conn(), "002", {{"会员生日", "12-19"}, {"开卡日期", "2026-12-01"}, {"到期日期", "2026-12-28"}});
    // A temporary rental gives no locker line, even though this one ended yesterday.
    insertRow(conn(), "衣柜设置", {{"衣柜编号", "A2"}, {"状态", "已租"}, {"会员卡号", "002"}, {"临时出租", true},
                                   {"到期日期", "2026-12-19"}});
    EXPECT_EQ(logic().notice(*logic().load("002")), QString());

    // 29 February outside a leap year gives no birthday line and no failure.
    addMember(conn(), "003", {{"会员生日", "02-29"}, {"开卡日期", "2026-12-01"}});
    // 2027 has no 29 February. The clock is set to two days before the end of the month, near
    // enough that a birthday moved to 28 February or 1 March would fall within the lead of 3 days
    // and show up.
    fixNow("2027-02-27 10:00:00");
    EXPECT_EQ(logic().notice(*logic().load("003")), QString());
}

// Needs no database, hence the plain TEST. Month and day lose their leading zeros, the time keeps
// them, and the seconds are dropped: 9:05:30 on 8 March becomes 3月8日 09:05.
TEST(CheckInSms, TextHasMonthDayWithoutLeadingZeros) {
    EXPECT_EQ(checkInSmsText("张三", "001", QDateTime(QDate(2027, 3, 8), QTime(9, 5, 30)), "Velmo软件"),
              "学员：张三(001)于3月8日 09:05上课登记，勿念【Velmo软件】");
}

} // namespace
