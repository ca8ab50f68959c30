/*
 * Checks what a member lookup returns and what it leaves behind in the database. Rows are inserted
 * straight into the tables, a MemberLookup runs on the fixture's data module, and the tests read
 * the returned view with its label texts, the list of reopened datasets, and the two work tables
 * for visits and reminders, which hold one member's rows at a time. Because those tables outlive a
 * call, several tests look up two cards in a row to see what the second one replaces or must not
 * touch.
 */
#include "frontdesk/lookup.h"
#include "platform/db/error.h"
#include "support/fixtures.h"

#include <QFile>

using namespace velmo;
using namespace velmo::test;
using frontdesk::LookupResult;
using frontdesk::MemberLookup;

namespace {

class LookupPanel : public DbTest {
protected:
    void addVisit(const QString& card, const QString& at, const QString& op = QStringLiteral("小王")) {
        insertRow(conn(), "会员登记", {{"会员卡号", card}, {"登记时间", at}, {"操作员", op}, {"上课次数", 1}});
    }
    // Reads the work table itself, not the grid's dataset, which sorts the other way. The part
    // after # is the visit's own number, so a row can be traced to the visit it was copied from.
    QStringList visitList() {
        QStringList out;
        db::Query q(conn(), "select [序号],[登记时间],[编号] from [临时会员登记] order by [序号]");
        while (q.next())
            out << QStringLiteral("%1 %2 #%3").arg(q.integer("序号")).arg(q.text("登记时间")).arg(q.integer("编号"));
        return out;
    }
};

TEST_F(LookupPanel, FillsEveryLabelOfTheMember) {
    addCardType(conn(), "时段卡", {{"是否有时间段", true}, {"时间段类型", 1}, {"时间1", "08:00"}, {"时间2", "20:00"}});
    addMember(conn(), "A1", {{"会员姓名", "张三"}, {"会员类型", "时段卡"}, {"刷卡次数", 12},
                             {"卡内余额", QVariant::fromValue(Money::fromCents(12345))}, {"会员积分", 88},
                             {"有效次数", 3}, {"开卡日期", "2026-11-20"}, {"到期日期", "2027-06-30 00:00:00"},
                             {"健身教练", "李教练"}, {"会籍顾问", "王顾问"}, {"衣柜编号", "G07"},
                             {"移动电话", "13900001111"}, {"固定电话", "010-1234"}});
    insertRow(conn(), "衣柜设置", {{"衣柜编号", "G07"}, {"状态", "已租"}, {"会员卡号", "A1"},
                                {"到期日期", "2027-03-01"}});
    // The latest visit is added in the middle, so the last-visit label must go by time and not by
    // insertion: 2026-12-19, not 2026-11-30.
    addVisit("A1", "2026-12-18 09:30:00");
    addVisit("A1", "2026-12-19 18:05:10");
    addVisit("A1", "2026-11-30 07:00:00");

    MemberLookup lookup(*dm);
    const LookupResult r = lookup.lookup("A1");
    ASSERT_TRUE(r.shown());
    // Label25 to Label43 in order. 12345 cents become 123.45元, the end of membership loses its
    // stored 00:00:00, and the last entry is the notice, empty because nothing is due.
    const QStringList want = {"A1", "张三", "时段卡", "可用", "12次", "123.45元", "88分", "3次",
                              "2026-11-20", "2027-06-30", "08:00 至 20:00", "2026-12-19 18:05:10",
                              "李教练", "王顾问", "G07", "2027-03-01", "13900001111", "010-1234", ""};
    EXPECT_EQ(r.view.labels(), want);
    EXPECT_TRUE(r.view.photoPath.isEmpty());
}

TEST_F(LookupPanel, TrimsTheTypedCardAndReportsAnUnknownOne) {
    addMember(conn(), "A1");
    MemberLookup lookup(*dm);
    EXPECT_EQ(lookup.lookup("  A1 \t").view.Label25, "A1");
    EXPECT_EQ(lookup.lookup("   ").outcome, LookupResult::Outcome::Empty);

    const LookupResult r = lookup.lookup("A2");
    EXPECT_EQ(r.outcome, LookupResult::Outcome::NotFound);
    EXPECT_EQ(r.message, "会员卡号不存在！");
    // An unknown card reopens no dataset, so the lists keep the rows they show.
    EXPECT_TRUE(r.reopened.isEmpty());
    // A card number is not a pattern.
    EXPECT_EQ(lookup.lookup("A%").outcome, LookupResult::Outcome::NotFound);
}

TEST_F(LookupPanel, AnUnknownCardLeavesTheMemberOnDisplayAlone) {
    addMember(conn(), "A1");
    addVisit("A1", "2026-12-19 18:05:10");
    MemberLookup lookup(*dm);
    ASSERT_TRUE(lookup.lookup("A1").shown());
    lookup.lookup("NOPE");
    EXPECT_EQ(count("临时会员登记"), 1);
    EXPECT_EQ(dm->ADODS_tmphydj.recordCount(), 1);
}

TEST_F(LookupPanel, TimeWindowByCardType) {
    struct Case { bool has; int type; const char* mask; const char* want; };
    // Kind 1 gives the two times as a span. Kind 2 reads the mask by position, 一 to 七, and shows
    // the character of each 1, so 0000011 gives 六七.
    const Case cases[] = {
        {true, 1, "1111111", "06:30 至 21:00"},
        {true, 2, "1111100", "一二三四五"},
        {true, 2, "0000011", "六七"},
        {true, 2, "101", "一三"},       // a short mask shows what it has
        {true, 0, "1111111", ""},       // a window flag without a window kind
        {false, 1, "1111111", ""},
    };
    int i = 0;
    for (const Case& c : cases) {
        const QString type = QStringLiteral("卡%1").arg(i);
        const QString card = QStringLiteral("C%1").arg(i++);
        addCardType(conn(), type, {{"是否有时间段", c.has}, {"时间段类型", c.type}, {"时间1", "06:30"},
                                   {"时间2", "21:00"}, {"时间3", QString::fromUtf8(c.mask)}});
        addMember(conn(), card, {{"会员类型", type}});
        EXPECT_EQ(MemberLookup(*dm).lookup(card).view.Label35, QString::fromUtf8(c.want)) << c.type << c.mask;
    }
    // A type name nobody sells any more: no window.
    addMember(conn(), "GONE", {{"会员类型", "旧卡"}});
    EXPECT_EQ(MemberLookup(*dm).lookup("GONE").view.Label35, "");
}

TEST_F(LookupPanel, PhotoOnlyWhenTheFileExists) {
    const QString photo = home->file("photo.jpg");
    QFile f(photo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One byte is enough: the lookup goes by the file's existence and returns its path, whether or
    // not it holds an image.
    f.write("x");
    f.close();
    addMember(conn(), "P1", {{"会员照片", photo}});
    addMember(conn(), "P2", {{"会员照片", home->file("missing.jpg")}});
    MemberLookup lookup(*dm);
    EXPECT_EQ(lookup.lookup("P1").view.photoPath, photo);
    EXPECT_EQ(lookup.lookup("P2").view.photoPath, "");
}

TEST_F(LookupPanel, VisitListNumbersVisitsOldestFirstAndIsReplacedByTheNextMember) {
    addMember(conn(), "A1");
    addMember(conn(), "B2");
    // The visits get the numbers #1 to #4 as they are inserted, #2 being B2's. By time A1's come
    // out as #3, #4, #1 and are numbered 1 to 3; #2 must not appear.
    addVisit("A1", "2026-12-19 18:05:10");
    addVisit("B2", "2026-12-10 10:00:00");
    addVisit("A1", "2026-12-01 08:00:00");
    addVisit("A1", "2026-12-10 12:00:00");
    MemberLookup lookup(*dm);
    lookup.lookup("A1");
    EXPECT_EQ(visitList(), QStringList({"1 2026-12-01 08:00:00 #3", "2 2026-12-10 12:00:00 #4",
                                        "3 2026-12-19 18:05:10 #1"}));
    // The grid's dataset shows the newest first.
    ASSERT_EQ(dm->ADODS_tmphydj.recordCount(), 3);
    EXPECT_EQ(dm->ADODS_tmphydj.integer(0, "序号"), 3);
    EXPECT_EQ(dm->ADODS_tmphydj.text(0, "操作员"), "小王");

    // A member without visits: no last visit, and an empty list.
    addMember(conn(), "C3");
    const LookupResult r = lookup.lookup("C3");
    EXPECT_EQ(r.view.Label36, "");
    EXPECT_TRUE(visitList().isEmpty());
    EXPECT_EQ(dm->ADODS_tmphydj.recordCount(), 0);
}

TEST_F(LookupPanel, ReopensEveryMemberDatasetOnTheCardInOrder) {
    addMember(conn(), "A1");
    addMember(conn(), "B2");
    // Both members get a row in each of these tables, so a dataset that ignored the card would
    // count 2 instead of 1. The extra 会员消费 row of A1 below makes 2 the right count for ADOQ_hyxf,
    // where ignoring the card would give 3.
    for (const char* card : {"A1", "B2"}) {
        const QString c = QString::fromUtf8(card);
        insertRow(conn(), "会员充值", {{"会员卡号", c}, {"充值日期", "2026-12-01 10:00:00"}});
        insertRow(conn(), "购买私教", {{"会员卡号", c}, {"剩余数量", 5}});
        insertRow(conn(), "私教消费", {{"会员卡号", c}, {"消费日期", "2026-12-02 10:00:00"}});
        insertRow(conn(), "会员请假", {{"会员卡号", c}, {"请假日期", "2026-11-01"}});
        insertRow(conn(), "会员消费", {{"会员卡号", c}, {"消费日期", "2026-12-03 10:00:00"}});
        insertRow(conn(), "兑换商品", {{"会员卡号", c}, {"兑换日期", "2026-12-04"}});
    }
    insertRow(conn(), "会员消费", {{"会员卡号", "A1"}, {"消费日期", "2026-12-05 10:00:00"}});
    MemberLookup lookup(*dm);
    const LookupResult r = lookup.lookup("A1");
    EXPECT_EQ(r.reopened, QStringList({"ADOQ_hyczjl", "ADOQ_sjhzjl", "ADOQ_xfsjjl", "ADOQ_hyqjhykh",
                                       "ADODS_hytx", "ADODS_tmphydj", "ADOQ_hyxf", "ADOQ_dhsp"}));
    for (db::Dataset* d : {&dm->ADOQ_hyczjl, &dm->ADOQ_sjhzjl, &dm->ADOQ_xfsjjl, &dm->ADOQ_hyqjhykh,
                           &dm->ADOQ_dhsp})
        EXPECT_EQ(d->recordCount(), 1) << d->sql().toStdString();
    EXPECT_EQ(dm->ADOQ_hyxf.recordCount(), 2);

    // Clearing reopens the same eight datasets in another order, with the two work tables last.
    // They end up open and empty, not closed.
    const LookupResult cleared = lookup.clear();
    EXPECT_EQ(cleared.reopened, QStringList({"ADOQ_hyczjl", "ADOQ_sjhzjl", "ADOQ_xfsjjl", "ADOQ_hyqjhykh",
                                             "ADOQ_hyxf", "ADOQ_dhsp", "ADODS_hytx", "ADODS_tmphydj"}));
    EXPECT_TRUE(cleared.view.labels().join("").isEmpty());
    for (db::Dataset* d : {&dm->ADOQ_hyczjl, &dm->ADOQ_sjhzjl, &dm->ADOQ_xfsjjl, &dm->ADOQ_hyqjhykh,
                           &dm->ADOQ_hyxf, &dm->ADOQ_dhsp, &dm->ADODS_hytx, &dm->ADODS_tmphydj}) {
        EXPECT_TRUE(d->isOpen());
        EXPECT_EQ(d->recordCount(), 0) << d->sql().toStdString();
    }
}

TEST_F(LookupPanel, EveryLookupRereadsTheMember) {
    addMember(conn(), "A1", {{"刷卡次数", 1}});
    MemberLookup lookup(*dm);
    EXPECT_EQ(lookup.lookup("A1").view.Label29, "1次");
    // The row changes without the lookup object being told, so a value kept from the first call
    // would still show 1次.
    db::Query::run(conn(), "update [会员信息] set [刷卡次数]=2,[会员姓名]='改名' where [会员卡号]='A1'");
    const LookupResult r = lookup.lookup("A1");
    EXPECT_EQ(r.view.Label29, "2次");
    EXPECT_EQ(r.view.Label26, "改名");
    db::Query::run(conn(), "delete from [会员信息] where [会员卡号]='A1'");
    EXPECT_EQ(lookup.lookup("A1").message, "会员卡号不存在！");
}

TEST_F(LookupPanel, WorkTablesChangeTogetherOrNotAtAll) {
    // The two members differ in what the checks read: one visit against two, and a reminder dated
    // 2026-12-20 against 2026-12-21. The tables therefore tell whose rows remain.
    addMember(conn(), "A1", {{"到期日期", "2026-12-20"}});
    addVisit("A1", "2026-12-19 18:05:10");
    addMember(conn(), "B2", {{"到期日期", "2026-12-21"}});
    addVisit("B2", "2026-12-18 08:00:00");
    addVisit("B2", "2026-12-19 08:00:00");
    MemberLookup lookup(*dm);
    ASSERT_TRUE(lookup.lookup("A1").shown());
    ASSERT_EQ(count("会员提醒"), 1);

    // The failure hits the visit insert, so whatever the lookup of B2 had already changed in
    // either work table has to be rolled back.
    conn().setFaultHook([](const QString& sql) {
        if (sql.contains("insert into [临时会员登记]")) throw db::DbError("disk I/O error");
    });
    EXPECT_THROW(lookup.lookup("B2"), db::DbError);
    conn().setFaultHook({});
    // The failed lookup must also end its transaction, or later writes on this connection would
    // join it.
    EXPECT_FALSE(conn().inTransaction());
    // A1's rows are still there, in both tables.
    EXPECT_EQ(scalar("select [提醒时间] from [会员提醒]").toString(), "2026-12-20");
    EXPECT_EQ(count("临时会员登记"), 1);
    EXPECT_EQ(scalar("select [登记时间] from [临时会员登记]").toString(), "2026-12-19 18:05:10");
}

} // namespace
