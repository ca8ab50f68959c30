/*
 * Runs the member operations straight against a test database, with no window open: card change,
 * deletion, cancelling, correction and the advanced query's filter. RegisterLogic gives members A1
 * and B2 one row in each history table and a rented locker each, so a test sees both what happened
 * to A1 and that B2 was left alone. Refused calls come back as a result that tests false and
 * carries a refusal, while a failing statement throws db::DbError. In both cases a text snapshot
 * taken before and after must be equal. AdvancedQuery has three members of its own and compares
 * the cards a filter leaves.
 */
#include "classes/booking.h"
#include "classes/timetable.h"
#include "data/schema.h"
#include "members/advquery.h"
#include "members/register.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "support/faults.h"
#include "support/fixtures.h"

#include <set>

namespace velmo::test {
namespace {

using members::cardHistoryTables;

class RegisterLogic : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        addCardType(conn(), "月卡");
        // The correction tests quote these values: 2027-01-01, 10 points and 5 visits appear in
        // their expected texts and in the boxes that count as unchanged.
        addMember(conn(), "A1", {{"会员姓名", "张三"}, {"会员类型", "月卡"}, {"开卡日期", "2026-01-01"},
                                 {"到期日期", "2027-01-01"}, {"会员积分", 10}, {"有效次数", 5}});
        // B2 is given no card type or dates, and CorrectionRefusals relies on it being refused as
        // a member whose card is not opened yet. Its referrer is A1, so a card change of A1 can be
        // seen to leave that column alone.
        addMember(conn(), "B2", {{"会员姓名", "李四"}, {"介绍人卡号", "A1"}});
        // One row of each history table for A1 and for B2.
        for (const QString& card : {QStringLiteral("A1"), QStringLiteral("B2")}) {
            // Exactly one row per card and table: the later tests expect counts of 1 and 0.
            for (const QString& t : cardHistoryTables()) insertRow(conn(), t, {{"会员卡号", card}});
        }
        // The temporary flag 1 and rental number 7 are non-zero on purpose, so that the deletion
        // test can tell a reset to 0 from a field never touched.
        insertRow(conn(), "衣柜设置", {{"衣柜编号", "G1"}, {"状态", "已租"}, {"会员卡号", "A1"}, {"会员姓名", "张三"},
                                       {"会员类型", "月卡"}, {"到期日期", "2027-01-01"}, {"临时出租", 1}, {"出租编号", 7}});
        // B2's locker is the control: it has to stay rented when A1 is deleted.
        insertRow(conn(), "衣柜设置", {{"衣柜编号", "G2"}, {"状态", "已租"}, {"会员卡号", "B2"}, {"出租编号", 8}});
    }
    int rowsOf(const QString& table, const QString& card) {
        // A table name cannot be a bound parameter, so it is joined into the text; the card number
        // is bound as :k.
        return scalar("select count(*) from [" + table + "] where [会员卡号]=:k", {{"k", card}}).toInt();
    }
    // Every row of every table a maintenance operation touches, as text.
    QStringList snapshot() {
        QStringList out;
        QStringList tables = cardHistoryTables();
        tables << "衣柜设置" << "会员信息";
        for (const QString& t : tables) {
            // Sorting by card number gives the rows a fixed order, so two snapshots can be
            // compared as plain lists.
            db::Query q(conn(), "select * from [" + t + "] order by [会员卡号]");
            while (q.next()) {
                QStringList cells;
                for (int i = 0; i < q.columns().size(); ++i) cells << q.value(i).toString();
                // The table name in front keeps equal rows of different tables apart and shows in
                // a failure which table changed.
                out << t + ":" + cells.join('|');
            }
        }
        return out;
    }
};

// Every stored table that keeps a card number is carried by the operations.
TEST_F(RegisterLogic, EveryStoredTableWithACardNumberIsCovered) {
    std::set<QString> covered(cardHistoryTables().begin(), cardHistoryTables().end());
    // These two tables are not treated as history: a deletion frees the locker row instead of
    // removing it, and the member row is the record itself. They are added by hand here and in
    // snapshot().
    covered.insert("衣柜设置");
    covered.insert("会员信息");
    for (const auto& t : data::tables()) {
        // Tables marked as work are exempt, so a card number column in one of them need not be
        // carried.
        if (t.work) continue;
        for (const auto& col : t.columns)
            if (col.name == "会员卡号") {
                // A new stored table with a 会员卡号 column fails here under its own name until
                // cardHistoryTables() lists it.
                EXPECT_TRUE(covered.count(t.name)) << t.name.toStdString();
            }
    }
}

TEST_F(RegisterLogic, CardChangeCarriesEveryRecordAndTheLocker) {
    // The new number is passed with blanks around it and looked up as plain N9 below, so
    // changeCard() has to trim it before writing.
    ASSERT_TRUE(members::changeCard(conn(), "A1", "  N9 "));
    for (const QString& t : cardHistoryTables()) {
        EXPECT_EQ(rowsOf(t, "N9"), 1) << t.toStdString();
        EXPECT_EQ(rowsOf(t, "A1"), 0) << t.toStdString();
        // B2's row guards against an update that reaches more than the one card.
        EXPECT_EQ(rowsOf(t, "B2"), 1) << t.toStdString();
    }
    EXPECT_EQ(scalar("select [衣柜编号] from [衣柜设置] where [会员卡号]='N9'").toString(), "G1");
    EXPECT_EQ(scalar("select [会员姓名] from [会员信息] where [会员卡号]='N9'").toString(), "张三");
    // Still two members: the row was renumbered, not copied.
    EXPECT_EQ(count("会员信息"), 2);
    // Another member's referral stays as written.
    EXPECT_EQ(scalar("select [介绍人卡号] from [会员信息] where [会员卡号]='B2'").toString(), "A1");
}

TEST_F(RegisterLogic, CardChangeRefusals) {
    const QStringList before = snapshot();
    struct Case { const char* from; const char* to; const char* text; bool gone; };
    // In order: a number that is blank after trimming, one held by another member, the member's
    // own number, which counts as taken too, and a card that does not exist. Only the last sets
    // memberGone, which tells a missing member from a bad entry.
    for (const Case& c : {Case{"A1", "  ", "会员卡号不能为空，请重新输入！", false},
                          Case{"A1", "B2", "该会员卡号已存在，请输入其它卡号！", false},
                          Case{"A1", "A1", "该会员卡号已存在，请输入其它卡号！", false},
                          Case{"ZZ", "N9", "会员卡号不存在！", true}}) {
        const auto r = members::changeCard(conn(), c.from, c.to);
        ASSERT_FALSE(r) << c.to;
        EXPECT_EQ(r.refusal.text, QString::fromUtf8(c.text));
        EXPECT_EQ(r.refusal.memberGone, c.gone);
    }
    // One comparison after all four refusals is enough, since a write by any of them would show
    // here.
    EXPECT_EQ(snapshot(), before);
}

TEST_F(RegisterLogic, CardChangeFailingAtAnyStatementLeavesEverythingAsBefore) {
    const QStringList before = snapshot();
    QStringList tables = cardHistoryTables();
    tables << "衣柜设置" << "会员信息";
    for (const QString& t : tables) {
        // A fresh fault for each pass makes every table in turn the one whose update fails, so the
        // changes made before that point must be undone whichever table it is. The fault concerns
        // updates only, so the snapshot can be read while it is in force.
        FailingWrites fail(conn(), t, FailingWrites::Update);
        EXPECT_THROW(members::changeCard(conn(), "A1", "N9"), db::DbError) << t.toStdString();
        EXPECT_EQ(snapshot(), before) << t.toStdString();
    }
}

TEST_F(RegisterLogic, DeletionRemovesEveryRecordAndFreesTheLocker) {
    ASSERT_TRUE(members::deleteMemberWithRecords(conn(), data::kSuperUser, "A1"));
    for (const QString& t : cardHistoryTables()) {
        EXPECT_EQ(rowsOf(t, "A1"), 0) << t.toStdString();
        EXPECT_EQ(rowsOf(t, "B2"), 1) << t.toStdString();
    }
    // Looked up by locker number, because the card number is one of the fields the deletion
    // clears. The row itself must survive: texts become empty, the expiry date null and both
    // numbers 0.
    db::Query q(conn(), "select * from [衣柜设置] where [衣柜编号]='G1'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text("状态"), "可用");
    EXPECT_EQ(q.text("会员卡号"), "");
    EXPECT_EQ(q.text("会员姓名"), "");
    EXPECT_EQ(q.text("会员类型"), "");
    EXPECT_TRUE(q.isNull("到期日期"));
    EXPECT_EQ(q.integer("临时出租"), 0);
    EXPECT_EQ(q.integer("出租编号"), 0);
    EXPECT_EQ(scalar("select [状态] from [衣柜设置] where [衣柜编号]='G2'").toString(), "已租");
    EXPECT_EQ(rowsOf("会员信息", "A1"), 0);
    EXPECT_EQ(rowsOf("会员信息", "B2"), 1);
}

TEST_F(RegisterLogic, DeletionGivesTheMembersClassPlacesToTheWaitingList) {
    addCardType(conn(), "月卡", {{"有效次数", 0}, {"有效天数", 30}});
    addStaff(conn(), "王教练", "教练");
    addMember(conn(), "C3", {{"会员类型", "月卡"}, {"移动电话", "13900000003"}});
    classes::ClassItem item;
    item.name = "动感单车";
    item.minutes = 60;
    // With a single place A1 fills the class, so C3 can only go on the waiting list.
    item.places = 1;
    const qint64 itemId = *classes::saveItem(conn(), item);
    classes::SessionInput in;
    in.itemId = itemId;
    in.date = QDate(2026, 12, 21);
    in.start = "19:00";
    in.coach = "王教练";
    in.room = "A厅";
    ASSERT_TRUE(classes::planSessions(conn(), in, Clock::now()));
    // planSessions() is only asked whether it succeeded, so the new session's number is read back
    // as the highest one.
    const qint64 s = scalar("select max([编号]) from [团课排期]").toLongLong();
    // Both cards now run to 2027-06-30, well past the class on 2026-12-21.
    db::Query::run(conn(), "update [会员信息] set [会员类型]='月卡',[到期日期]='2027-06-30' where [会员卡号] in ('A1','C3')");
    ASSERT_TRUE(classes::book(conn(), s, "A1", "前台", Clock::now(), false));
    // The last argument is true here and false for A1's booking; this is the booking that ends up
    // as 候补.
    const auto waiting = classes::book(conn(), s, "C3", "前台", Clock::now(), true);
    ASSERT_TRUE(waiting);
    ASSERT_EQ(waiting->state, "候补");

    const auto r = members::deleteMemberWithRecords(conn(), data::kSuperUser, "A1");
    ASSERT_TRUE(r);
    // A successful deletion returns the members who moved up from the waiting list, with card and
    // mobile number.
    ASSERT_EQ(r->size(), 1u);
    EXPECT_EQ(r->front().card, "C3");
    EXPECT_EQ(r->front().mobile, "13900000003");
    EXPECT_EQ(scalar("select [状态] from [团课预约] where [会员卡号]='C3'").toString(), "已预约");
    // The count stays at 1: A1's place was freed and taken by C3 within the same call.
    EXPECT_EQ(classes::placesTaken(conn(), s), 1);
    EXPECT_EQ(rowsOf("团课预约", "A1"), 0);
}

TEST_F(RegisterLogic, DeletionIsForTheSuperUserAndFailsWhole) {
    const QStringList before = snapshot();
    // The card exists, so the operator's name alone causes this refusal.
    const auto r = members::deleteMemberWithRecords(conn(), "前台甲", "A1");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.refusal.text, "对不起，只有超级用户可以进行删除会员操作！");
    EXPECT_EQ(r.refusal.icon, Icon::Error);
    EXPECT_TRUE(members::deleteMemberWithRecords(conn(), data::kSuperUser, "ZZ").refusal.memberGone);
    EXPECT_EQ(snapshot(), before);
    // Faults are set by the kind of write each table gets: deletes for the history tables and the
    // member row, an update for the locker. Each must leave the snapshot as it was, whatever had
    // been written before the failure.
    for (const QString& t : cardHistoryTables()) {
        FailingWrites fail(conn(), t, FailingWrites::Delete);
        EXPECT_THROW(members::deleteMemberWithRecords(conn(), data::kSuperUser, "A1"), db::DbError) << t.toStdString();
        EXPECT_EQ(snapshot(), before) << t.toStdString();
    }
    {
        FailingWrites fail(conn(), "衣柜设置", FailingWrites::Update);
        EXPECT_THROW(members::deleteMemberWithRecords(conn(), data::kSuperUser, "A1"), db::DbError);
        EXPECT_EQ(snapshot(), before);
    }
    {
        FailingWrites fail(conn(), "会员信息", FailingWrites::Delete);
        EXPECT_THROW(members::deleteMemberWithRecords(conn(), data::kSuperUser, "A1"), db::DbError);
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(RegisterLogic, CancelAndRestore) {
    // Cancelling only switches 会员状态 between 禁用 and 可用; the row stays and can be restored.
    auto r = members::setMemberCancelled(conn(), "A1", true);
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, "该会员注销成功！");
    EXPECT_EQ(scalar("select [会员状态] from [会员信息] where [会员卡号]='A1'").toString(), "禁用");
    r = members::setMemberCancelled(conn(), "A1", false);
    EXPECT_EQ(*r, "该会员撤销注销成功！");
    EXPECT_EQ(scalar("select [会员状态] from [会员信息] where [会员卡号]='A1'").toString(), "可用");
    EXPECT_TRUE(members::setMemberCancelled(conn(), "ZZ", true).refusal.memberGone);
}

TEST_F(RegisterLogic, CorrectionWritesTheMemberAndTheAuditRow) {
    // The audit row is stored among the payments, in 会员充值, so its count shows whether one was
    // written.
    const int payments = count("会员充值");
    // The clock is fixed because the audit row's time is compared to the second below.
    fixNow("2026-12-20 10:00:00");
    // The boxes are expiry date, points, visits and note. Visits 5 equals the stored 5, so the
    // text leaves it out; the date and the points each give a part ending in a full stop, and the
    // note follows with its blanks trimmed.
    const auto r = members::correctMember(conn(), data::kSuperUser, "A1", {"2027-03-01", "25", "5", " 补录 "});
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, "到期日期:由2027-01-01修改为2027-03-01.会员积分:由10修改为25.补录.");
    EXPECT_EQ(count("会员充值"), payments + 1);
    db::Query q(conn(), "select * from [会员充值] where [充值说明]='自定义修改'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text("会员卡号"), "A1");
    EXPECT_EQ(q.text("充值日期"), "2026-12-20 10:00:00");
    // The audit row is no payment, so its three amounts add up to 0.
    EXPECT_EQ(q.integer("充值金额") + q.integer("优惠金额") + q.integer("实际存入金额"), 0);
    EXPECT_EQ(q.text("操作员"), data::kSuperUser);
    EXPECT_EQ(scalar("select [会员积分] from [会员信息] where [会员卡号]='A1'").toInt(), 25);
    // An emptied date stores null; empty counts are 0.
    ASSERT_TRUE(members::correctMember(conn(), data::kSuperUser, "A1", {"", "", "", ""}));
    EXPECT_TRUE(scalar("select [到期日期] from [会员信息] where [会员卡号]='A1'").isNull());
    EXPECT_EQ(scalar("select [有效次数] from [会员信息] where [会员卡号]='A1'").toInt(), 0);
}

TEST_F(RegisterLogic, CorrectionThatChangesNothingWritesNoAuditRow) {
    const int payments = count("会员充值");
    // Every box repeats the stored value and the note is only blanks, which counts as no note. The
    // call still succeeds, with an empty text in place of a refusal.
    const auto r = members::correctMember(conn(), data::kSuperUser, "A1", {"2027-01-01", "10", "5", "  "});
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->isEmpty());
    EXPECT_EQ(count("会员充值"), payments);
}

// The dialog opened on 积分 10, 次数 5, 到期 2027-01-01; while it was open
// another desk checked the member in and renewed the card. Only the box the
// operator changed is written: the visit and the renewal stay.
TEST_F(RegisterLogic, CorrectionKeepsWhatAnotherDeskChangedInTheBoxesLeftAsShown) {
    // These are the values the dialog showed, passed as the last part of the correction. Each box
    // is compared with them and not with the row as it is now: visits 5 matches the shown 5, so
    // the stored 4 stays, while points 30 differs from 10 and is written.
    const members::CorrectionShown shown{"2027-01-01", "10", "5"};
    db::Query::run(conn(), "update [会员信息] set [有效次数]=4,[到期日期]='2027-02-01' where [会员卡号]='A1'");
    const auto r = members::correctMember(conn(), data::kSuperUser, "A1", {"2027-01-01", "30", "5", "", shown});
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, "会员积分:由10修改为30.");
    EXPECT_EQ(scalar("select [有效次数] from [会员信息] where [会员卡号]='A1'").toInt(), 4);
    // Only the date part is compared, whether or not the column holds a time as well.
    EXPECT_EQ(scalar("select [到期日期] from [会员信息] where [会员卡号]='A1'").toString().left(10), "2027-02-01");
    EXPECT_EQ(scalar("select [会员积分] from [会员信息] where [会员卡号]='A1'").toInt(), 30);
    // A box the operator did change is written, whatever the other desk did.
    ASSERT_TRUE(members::correctMember(conn(), data::kSuperUser, "A1", {"", "30", "9", "", shown}));
    // Visits 9 differs from the shown 5 and replaces the 4; the emptied date differs from
    // 2027-01-01 and clears the renewal to 2027-02-01.
    EXPECT_EQ(scalar("select [有效次数] from [会员信息] where [会员卡号]='A1'").toInt(), 9);
    EXPECT_TRUE(scalar("select [到期日期] from [会员信息] where [会员卡号]='A1'").isNull());
}

TEST_F(RegisterLogic, CorrectionRefusals) {
    const QStringList before = snapshot();
    EXPECT_EQ(members::mayCorrect(conn(), "前台甲", "A1").refusal.text, "只有超级用户可以进行此操作！");
    EXPECT_EQ(members::mayCorrect(conn(), data::kSuperUser, "B2").refusal.text, "会员开卡后才可以进行调整！");
    EXPECT_TRUE(members::mayCorrect(conn(), data::kSuperUser, "A1"));
    using F = members::CorrectionField;
    struct Case { members::Correction k; F field; };
    // 9223372036854775808 is one more than a signed 64-bit number can hold, 12a is not a number,
    // counts may not be negative, and February has no 30th. The refusal names the box at fault.
    for (const Case& c : {Case{{"", "9223372036854775808", "0", ""}, F::Points},
                          Case{{"", "0", "12a", ""}, F::Visits},
                          Case{{"", "-1", "0", ""}, F::Points},
                          Case{{"2027-02-30", "0", "0", ""}, F::Expires}}) {
        const auto r = members::correctMember(conn(), data::kSuperUser, "A1", c.k);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.refusal.field, c.field);
    }
    // correctMember() applies the two conditions of mayCorrect() itself, so it does not depend on
    // the caller having asked first.
    EXPECT_FALSE(members::correctMember(conn(), data::kSuperUser, "B2", {"", "1", "1", ""}));
    EXPECT_FALSE(members::correctMember(conn(), "前台甲", "A1", {"", "1", "1", ""}));
    EXPECT_EQ(snapshot(), before);
    // The largest 64-bit count is taken.
    EXPECT_TRUE(members::correctMember(conn(), data::kSuperUser, "A1", {"", "9223372036854775807", "5", ""}));
    {
        FailingWrites fail(conn(), "会员充值", FailingWrites::Insert);
        // A new snapshot is needed, because the accepted correction above has changed the member
        // since `before`. When the audit row cannot be inserted, the change to the member must be
        // undone with it.
        const QStringList mid = snapshot();
        EXPECT_THROW(members::correctMember(conn(), data::kSuperUser, "A1", {"", "1", "5", ""}), db::DbError);
        EXPECT_EQ(snapshot(), mid);
    }
}

// --- advanced query ---

class AdvancedQuery : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // The apostrophe in the name and the percent sign in the mobile number are there to show
        // that search text is matched literally, neither ending a quoted text nor acting as a
        // wildcard.
        addMember(conn(), "K1", {{"会员姓名", "O'Brien"}, {"会员类型", "次卡"}, {"会员状态", "可用"}, {"会员生日", "03-15"},
                                 {"加入时间", "2026-01-10"}, {"有效次数", 3}, {"次数有效", 1}, {"性别", "男"},
                                 {"移动电话", "139%00"}});
        // K2 has 1 visit left but 次数有效 is 0, so a limit on remaining visits must pass it over. Its
        // birthday 00-00 lies before every real date and must not turn up in a birthday range.
        addMember(conn(), "K2", {{"会员姓名", "王五"}, {"会员类型", "月卡"}, {"会员状态", "禁用"}, {"会员生日", "00-00"},
                                 {"加入时间", "2026-06-01"}, {"有效次数", 1}, {"次数有效", 0}, {"性别", "女"},
                                 {"移动电话", "13900"}});
        // K3 sits on the edges: 4 visits is just over the limit of 3, and 03-31 is the last day of
        // the March range.
        addMember(conn(), "K3", {{"会员姓名", "赵六"}, {"会员类型", "次卡"}, {"会员状态", "可用"}, {"会员生日", "03-31"},
                                 {"加入时间", "2026-12-31"}, {"有效次数", 4}, {"次数有效", 1}, {"性别", "女"}});
        // K2's phone and coach are null and K1 has a coach, which leaves K3 as the one with an
        // empty coach text. The last two cases depend on this difference between null and empty.
        db::Query::run(conn(), "update [会员信息] set [固定电话]=null,[健身教练]=null where [会员卡号]='K2'");
        db::Query::run(conn(), "update [会员信息] set [健身教练]='教练甲' where [会员卡号]='K1'");
        list = std::make_unique<db::Dataset>(conn(), "select * from [会员信息] order by [会员卡号]");
        list->open();
    }
    QStringList shown(const members::AdvancedCriteria& k) {
        // The dataset stays open from case to case, so the filter of the case before is dropped
        // first and each case starts from all three members.
        list->clearFilter();
        list->setFilter(members::advancedFilter(*list, k));
        QStringList out;
        for (int r = 0; r < list->recordCount(); ++r) out << list->text(r, "会员卡号");
        return out;
    }
    std::unique_ptr<db::Dataset> list;
};

TEST_F(AdvancedQuery, CriteriaTable) {
    using K = members::AdvancedCriteria;
    // A criterion never set is ignored, which is why K{} lists everyone; one set to empty text is
    // still applied, as the phone and coach cases show.
    struct Case { const char* what; K k; QStringList expected; };
    std::vector<Case> cases;
    cases.push_back({"nothing ticked lists everyone", K{}, {"K1", "K2", "K3"}});
    { K k; k.name = " O'B "; cases.push_back({"quote matched literally", k, {"K1"}}); }
    { K k; k.mobile = "%"; cases.push_back({"percent is literal", k, {"K1"}}); }
    { K k; k.state = "禁用"; cases.push_back({"state", k, {"K2"}}); }
    { K k; k.type = "次卡"; k.gender = "女"; cases.push_back({"all criteria hold together", k, {"K3"}}); }
    { K k; k.remainingAtMost = 3; cases.push_back({"at most, count cards only", k, {"K1"}}); }
    { K k; k.birthdayOn = true; k.fromMonth = 3; k.fromDay = 1; k.toMonth = 3; k.toDay = 31;
      // Both ends belong to the range: 03-31 is found with an end of 31 March.
      cases.push_back({"birthdays in March", k, {"K1", "K3"}}); }
    { K k; k.birthdayOn = true; k.fromMonth = 4; k.toMonth = 3; k.toDay = 31;
      // A range from April to March does not run on over the new year; it matches nobody.
      cases.push_back({"reversed birthday range", k, {}}); }
    { K k; k.joined = {true, QDate(2026, 6, 1), QDate()}; cases.push_back({"open-ended date range", k, {"K2", "K3"}}); }
    { K k; k.joined = {true, QDate(2026, 12, 31), QDate(2026, 1, 1)}; cases.push_back({"reversed dates", k, {}}); }
    { K k; k.joined = {true, QDate(2026, 1, 10), QDate(2026, 1, 10)}; cases.push_back({"one day", k, {"K1"}}); }
    { K k; k.phone = ""; cases.push_back({"empty contains needs a non-null column", k, {"K1", "K3"}}); }
    { K k; k.coach = ""; cases.push_back({"empty equality matches the empty text", k, {"K3"}}); }
    for (const Case& c : cases) EXPECT_EQ(shown(c.k), c.expected) << c.what;
}

} // namespace
} // namespace velmo::test
