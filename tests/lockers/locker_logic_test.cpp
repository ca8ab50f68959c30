/*
 * Runs locker set-up, rental, enrolment staging, renewal and return against the fixture's database
 * and reads the resulting rows back. Tests seed lockers and members directly, call an operation,
 * then check the locker row, the rental ledger and the member row, which have to agree with one
 * another. Refusals are judged by their text and, in many tests, by comparing a snapshot of four
 * tables before and after. Where no test sets the clock, dates counted from today rely on the
 * fixture's clock standing at 2026-12-20.
 */
#include "lockers/lockersetup.h"
#include "lockers/rental.h"
#include "platform/db/error.h"
#include "support/faults.h"
#include "support/fixtures.h"

using namespace velmo;
using namespace velmo::test;
using namespace velmo::lockers;
namespace st = velmo::lockers::setup_text;
namespace rt = velmo::lockers::rent_text;

// GoogleTest finds PrintTo by argument-dependent lookup, so this overload has to stay at global
// scope with QString. Inside the unnamed namespace below it would not be found, and failed
// comparisons would lose the readable text.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Fixture for the locker tests: helpers that seed a locker, read one column back and compare the
// whole stored state. Members come from the shared addMember.
class LockerLogic : public DbTest {
protected:
    // Starts from a free locker with a 50 yuan deposit and no renter, then lets the entries of `v`
    // replace defaults or add columns. 到期日期 has no default here, so it is written only when a test
    // passes it. Returns the key of the new row.
    qint64 addLocker(const QString& number, const QVariantMap& v = {}) {
        QVariantMap row{{"衣柜编号", number}, {"衣柜名称", number + "衣柜"},
                        {"押金", QVariant::fromValue(Money::fromYuan(50))}, {"状态", "可用"},
                        {"会员卡号", ""}, {"会员姓名", ""}, {"会员类型", ""}, {"备注", ""},
                        {"临时出租", false}, {"出租编号", 0}};
        for (auto it = v.begin(); it != v.end(); ++it) row[it.key()] = it.value();
        return insertRow(conn(), "衣柜设置", row);
    }
    // Looks the locker up by its number, not its key, so after an edit the new number must be
    // given. The column name is joined into the statement and must be a plain literal; only the
    // number is bound.
    QVariant locker(const QString& number, const QString& column) {
        return scalar("select [" + column + "] from [衣柜设置] where [衣柜编号]=:k", {{"k", number}});
    }
    QVariant member(const QString& card, const QString& column) {
        return scalar("select [" + column + "] from [会员信息] where [会员卡号]=:k", {{"k", card}});
    }
    // The order of the statements matters: ReturnTouchesOnlyWhatBelongsToTheLocker cuts the member
    // part out by its position, third of four. Rows are sorted by key so that two snapshots of the
    // same data compare equal; the staging table has no order because it is expected to hold at
    // most one row.
    QString snapshot() { return test::snapshot(conn(), {"select * from [衣柜设置] order by [编号]", "select * from [衣柜出租] order by [编号]", "select * from [会员信息] order by [会员卡号]", "select * from [临时衣柜出租]"}); }
    // Supplies this fixture's snapshot to the shared helper, so a failed write is judged on all
    // four tables and not just on the table that refused it.
    void expectAtomic(const std::vector<FailingWrite>& writes, const std::function<void()>& op) {
        test::expectAtomic(conn(), [this] { return snapshot(); }, writes, op);
    }
    // A valid request for 30 days at 100 yuan, which tests then bend in one respect. The spaces
    // around the remark are deliberate: the ledger must hold it trimmed.
    RentRequest longTerm(const QString& card, const QString& number) {
        RentRequest r;
        r.card = card;
        r.locker = number;
        r.from = QDate(2026, 12, 20);
        r.until = QDate(2027, 1, 19);
        r.rent = Money::fromYuan(100);
        r.remark = "  一个月 ";
        return r;
    }
};

// --- set-up ---

struct SeriesCase {
    // One run of addSeries. The first and last number are both included, and an empty `numbers`
    // list marks a case that must be refused.
    const char* name;
    qint64 first, last;
    const char* prefix;
    QStringList numbers;   // empty: refused with `refusal`
    QString refusal;
};
// Kept in the same namespace as SeriesCase so that lookup by argument type finds it; a failing
// case is then shown by its description.
void PrintTo(const SeriesCase& c, std::ostream* os) { *os << c.name; }
class Series : public LockerLogic, public ::testing::WithParamInterface<SeriesCase> {};

// The stored rows are read before the outcome is looked at, so a refused case also proves that
// nothing was written: the loop finds no row and `stored` stays empty like `numbers`.
TEST_P(Series, NumbersNamesAndRefusals) {
    const SeriesCase& c = GetParam();
    const auto o = addSeries(conn(), c.first, c.last, QString::fromUtf8(c.prefix), Money::fromYuan(50), " 一楼 ");
    QStringList stored;
    db::Query q(conn(), "select * from [衣柜设置] order by [编号]");
    while (q.next()) {
        stored << q.text("衣柜编号");
        EXPECT_EQ(q.text("衣柜名称"), q.text("衣柜编号") + "衣柜");
        // Money is stored in cents: 50 yuan reads back as 5000.
        EXPECT_EQ(q.integer("押金"), 5000);
        EXPECT_EQ(q.text("状态"), "可用");
        EXPECT_EQ(q.text("会员卡号"), "");
        EXPECT_EQ(q.text("会员姓名"), "");
        EXPECT_EQ(q.text("会员类型"), "");
        EXPECT_TRUE(q.isNull("到期日期"));
        EXPECT_EQ(q.text("备注"), "一楼");
        EXPECT_FALSE(q.boolean("临时出租"));
        EXPECT_EQ(q.integer("出租编号"), 0);
    }
    EXPECT_EQ(stored, c.numbers);
    if (c.numbers.isEmpty()) {
        ASSERT_FALSE(o);
        EXPECT_EQ(o.refusal.text, c.refusal);
        EXPECT_EQ(o.refusal.icon, Icon::Error);
        // Both refusals, an end before the start and too long a series, point the user at the last
        // number.
        EXPECT_EQ(o.refusal.field, SetupField::Last);
    } else {
        ASSERT_TRUE(o);
        EXPECT_EQ(*o, c.numbers.size());
    }
}

// 8 to 10 with prefix " A " gives A8, A9, A10: the prefix is trimmed and the numbers are not
// padded. 0 to 0 is a series of one, not an empty one. 1 to 10001 asks for 10001 lockers and is
// over the limit. Test names are built from the index because the descriptions contain spaces and
// commas, which GoogleTest does not accept in names.
INSTANTIATE_TEST_SUITE_P(
    Lockers, Series,
    ::testing::Values(SeriesCase{"1 to 3 without prefix", 1, 3, "", {"1", "2", "3"}, {}},
                      SeriesCase{"both 0", 0, 0, "", {"0"}, {}},
                      SeriesCase{"prefix trimmed, no leading zeros", 8, 10, " A ", {"A8", "A9", "A10"}, {}},
                      SeriesCase{"end before start", 5, 4, "", {}, st::kLastBeforeFirst},
                      SeriesCase{"longer than one batch", 1, 10001, "", {}, st::kTooMany}),
    [](const ::testing::TestParamInfo<SeriesCase>& i) { return "case" + std::to_string(i.index); });

// Only A9 of A8 to A10 is taken, and A8 comes before it, so an unchanged snapshot shows that the
// free numbers of the series are not kept either.
TEST_F(LockerLogic, SeriesRepeatingAnExistingNumberIsRefusedWhole) {
    addLocker("A9");
    const QString before = snapshot();
    const auto o = addSeries(conn(), 8, 10, "A", Money(), "");
    ASSERT_FALSE(o);
    EXPECT_EQ(o.refusal.text, "衣柜编号A9已存在！");
    EXPECT_EQ(snapshot(), before);
    // The same numbers under another prefix are new lockers.
    EXPECT_TRUE(addSeries(conn(), 8, 10, "B", Money(), ""));
}

// Covers which lockers the editor may change and which columns it writes. A refusal must leave all
// four tables as they were, and the field it names tells the window where to put the user.
TEST_F(LockerLogic, EditRules) {
    const qint64 a = addLocker("A1");
    addLocker("A2");
    const qint64 rented = addLocker("A3", {{"状态", "已租"}, {"会员卡号", "001"}, {"会员姓名", "张三"}});
    const qint64 broken = addLocker("A4", {{"状态", "损坏"}, {"会员卡号", "old"}});
    struct Case { qint64 id; const char* number; QString refusal; SetupField field; };
    // " A2 " is refused as a duplicate, so the number is trimmed before it is compared. The rented
    // locker is refused although A9 is free, and key 999 belongs to no row.
    for (const Case& c : {Case{a, "  ", st::kNumberEmpty, SetupField::Number},
                          Case{a, " A2 ", "衣柜编号A2已存在！", SetupField::Number},
                          Case{rented, "A9", st::kRentedNoEdit, SetupField::None},
                          Case{999, "A9", st::kLockerGone, SetupField::None}}) {
        const QString before = snapshot();
        const auto o = editLocker(conn(), c.id, QString::fromUtf8(c.number), "x", Money(), "可用", "");
        ASSERT_FALSE(o) << c.number;
        EXPECT_EQ(o.refusal.text, c.refusal);
        EXPECT_EQ(o.refusal.field, c.field);
        EXPECT_EQ(snapshot(), before);
    }
    // Its own number again, and a broken locker may be edited; the renter columns stay.
    ASSERT_TRUE(editLocker(conn(), a, " A1 ", " 大柜 ", Money::fromCents(3050), " 损坏 ", " 门坏了 "));
    // The name, status and remark are stored trimmed, and 3050 cents are kept exactly, without
    // rounding to whole yuan.
    EXPECT_EQ(locker("A1", "衣柜名称").toString(), "大柜");
    EXPECT_EQ(locker("A1", "押金").toLongLong(), 3050);
    EXPECT_EQ(locker("A1", "状态").toString(), "损坏");
    EXPECT_EQ(locker("A1", "备注").toString(), "门坏了");
    // The editor may set 已租 by hand without a rental behind it. The renter columns are not its
    // business, so the card "old" survives both the new number and the new status.
    ASSERT_TRUE(editLocker(conn(), broken, "B4", "B4衣柜", Money(), "已租", ""));
    EXPECT_EQ(locker("B4", "状态").toString(), "已租");
    EXPECT_EQ(locker("B4", "会员卡号").toString(), "old");
}

// Only 已租 blocks a deletion here; a locker marked 占用 can go.
TEST_F(LockerLogic, DeleteRules) {
    addLocker("A1", {{"状态", "已租"}});
    const qint64 busy = addLocker("A2", {{"状态", "占用"}});
    const auto refused = deleteLocker(conn(), scalar("select [编号] from [衣柜设置] where [衣柜编号]='A1'").toLongLong());
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.refusal.text, st::kRentedNoDelete);
    ASSERT_TRUE(deleteLocker(conn(), busy));
    EXPECT_EQ(count("衣柜设置"), 1);
    // Deleting a row that is already gone fails too, but with an empty text, so a caller must not
    // take an empty text for success.
    const auto gone = deleteLocker(conn(), busy);
    ASSERT_FALSE(gone);
    EXPECT_TRUE(gone.refusal.text.isEmpty());
}

TEST_F(LockerLogic, SetUpWritesAreAtomic) {
    addLocker("A1");
    expectAtomic({{"衣柜设置", FailingWrites::Insert}}, [&] { addSeries(conn(), 1, 3, "B", Money(), ""); });
    // Picks the key without a condition, which works because A1 is the only locker: the failed
    // series above must have left no row behind.
    const qint64 id = scalar("select [编号] from [衣柜设置]").toLongLong();
    expectAtomic({{"衣柜设置", FailingWrites::Update}}, [&] { editLocker(conn(), id, "A9", "", Money(), "可用", ""); });
    expectAtomic({{"衣柜设置", FailingWrites::Delete}}, [&] { deleteLocker(conn(), id); });
}

// --- rental ---

TEST_F(LockerLogic, LongTermRentalWritesLedgerLockerAndMember) {
    // One rental writes three places: a ledger row, the renter columns of the locker, and the
    // locker number on the member. The name and type are copied from the member, the deposit from
    // the locker.
    addMember(conn(), "001", {{"会员姓名", "张三"}, {"会员类型", "年卡"}});
    addLocker("A1");
    fixNow("2026-12-20 09:30:00");
    const auto r = rentLocker(conn(), longTerm("001", "A1"));
    ASSERT_TRUE(r) << r.refusal.text.toStdString();
    db::Query q(conn(), "select * from [衣柜出租]");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer("编号"), r->rentalId);
    EXPECT_EQ(q.text("会员卡号"), "001");
    EXPECT_EQ(q.text("会员姓名"), "张三");
    EXPECT_EQ(q.text("会员类型"), "年卡");
    EXPECT_EQ(q.text("衣柜编号"), "A1");
    EXPECT_EQ(q.text("登记日期"), "2026-12-20 09:30:00");
    EXPECT_EQ(q.text("出租状态"), "租用");
    EXPECT_EQ(q.text("起始日期"), "2026-12-20");
    EXPECT_EQ(q.text("截止日期"), "2027-01-19");
    EXPECT_EQ(q.integer("租金"), 10000);
    EXPECT_EQ(q.integer("押金"), 5000);
    EXPECT_EQ(q.text("备注"), "一个月");
    // A second ledger row would count the rent and the deposit twice.
    EXPECT_FALSE(q.next());
    EXPECT_EQ(locker("A1", "状态").toString(), "已租");
    EXPECT_EQ(locker("A1", "会员卡号").toString(), "001");
    EXPECT_EQ(locker("A1", "会员姓名").toString(), "张三");
    EXPECT_EQ(locker("A1", "会员类型").toString(), "年卡");
    EXPECT_EQ(locker("A1", "到期日期").toString(), "2027-01-19");
    EXPECT_EQ(locker("A1", "临时出租").toInt(), 0);
    // The locker keeps the key of its ledger row; renewal depends on this link to find the row it
    // must extend.
    EXPECT_EQ(locker("A1", "出租编号").toLongLong(), r->rentalId);
    EXPECT_EQ(member("001", "衣柜编号").toString(), "A1");
}

TEST_F(LockerLogic, TemporaryRentalIsForToday) {
    addMember(conn(), "001");
    addLocker("A1");
    // The request still carries 2027-01-19 as its end and 100 yuan of rent. For a temporary rental
    // neither is used: the rental ends on the day it starts and the rent is 0.
    RentRequest req = longTerm("001", "A1");
    req.temporary = true;
    req.keepType = false;
    req.remark = " 临时 ";
    const auto r = rentLocker(conn(), req);
    ASSERT_TRUE(r);
    EXPECT_EQ(scalar("select [起始日期] from [衣柜出租]").toString(), "2026-12-20");
    EXPECT_EQ(scalar("select [截止日期] from [衣柜出租]").toString(), "2026-12-20");
    EXPECT_EQ(scalar("select [租金] from [衣柜出租]").toLongLong(), 0);
    EXPECT_EQ(scalar("select [备注] from [衣柜出租]").toString(), "临时");
    EXPECT_EQ(locker("A1", "到期日期").toString(), "2026-12-20");
    EXPECT_EQ(locker("A1", "临时出租").toInt(), 1);
    // The management window's rent leaves the card type off the locker.
    EXPECT_EQ(locker("A1", "会员类型").toString(), "");
}

// Each case breaks one condition of an otherwise valid rental. Card 002 is refused because the row
// of A3 carries its card; the number on a member row does not count, so 001 can rent A1 although
// its row names A9.
TEST_F(LockerLogic, RentalRefusalsWriteNothing) {
    addMember(conn(), "001");
    addMember(conn(), "002");
    addLocker("A1");
    addLocker("A2", {{"状态", "损坏"}});
    addLocker("A3", {{"状态", "已租"}, {"会员卡号", "002"}});
    // 002's own number is stale; the lockers tell who rents.
    db::Query::run(conn(), "update [会员信息] set [衣柜编号]='A9' where [会员卡号]='001'");
    struct Case { const char* card; const char* locker; QString text; bool gone; RentField field; };
    const QString before = snapshot();
    for (const Case& c : {Case{" ", "A1", rt::kNoMember, false, RentField::Member},
                          Case{"001", "", rt::kNoLocker, false, RentField::Locker},
                          Case{"404", "A1", rt::kUnknownCard, true, RentField::None},
                          Case{"001", "A7", rt::kLockerGone, false, RentField::Locker},
                          Case{"001", "A2", rt::kNotFree, false, RentField::Locker},
                          Case{"001", "A3", rt::kNotFree, false, RentField::Locker},
                          Case{"002", "A1", "该会员已经租用衣柜A3！", false, RentField::Member}}) {
        const auto r = rentLocker(conn(), longTerm(QString::fromUtf8(c.card), QString::fromUtf8(c.locker)));
        ASSERT_FALSE(r) << c.card << " " << c.locker;
        EXPECT_EQ(r.refusal.text, c.text);
        EXPECT_EQ(r.refusal.memberGone, c.gone);
        EXPECT_EQ(r.refusal.field, c.field);
        EXPECT_EQ(snapshot(), before);
    }
    // An end one day before the start is enough to be refused.
    RentRequest backwards = longTerm("001", "A1");
    backwards.until = QDate(2026, 12, 19);
    EXPECT_EQ(rentLocker(conn(), backwards).refusal.text, rt::kEndBeforeStart);
    // The stale number does not block 001.
    ASSERT_TRUE(rentLocker(conn(), longTerm("001", "A1")));
    EXPECT_EQ(member("001", "衣柜编号").toString(), "A1");
}

// Fails the ledger, locker and member writes of a rental. The rental that succeeds afterwards
// shows that the failed attempts left A1 free and 001 without a locker.
TEST_F(LockerLogic, RentalIsAtomic) {
    addMember(conn(), "001");
    addLocker("A1");
    expectAtomic({{"衣柜出租", FailingWrites::Insert}, {"衣柜设置", FailingWrites::Update}, {"会员信息", FailingWrites::Update}},
                 [&] { rentLocker(conn(), longTerm("001", "A1")); });
    ASSERT_TRUE(rentLocker(conn(), longTerm("001", "A1")));
}

// The staging table holds one choice at a time: staging A2 replaces A1. The locker name and
// deposit are taken from the locker row, the rent of 80 yuan from the caller.
TEST_F(LockerLogic, EnrolmentStagesOneFreeLocker) {
    addLocker("A1");
    addLocker("A2");
    addLocker("A3", {{"状态", "占用"}});
    ASSERT_TRUE(stageForEnrolment(conn(), "A1", QDate(2026, 12, 20), QDate(2027, 1, 19), Money::fromYuan(80), "x"));
    const auto s = stageForEnrolment(conn(), "A2", QDate(2026, 12, 20), QDate(2027, 1, 19), Money::fromYuan(80), " 备 ");
    ASSERT_TRUE(s);
    EXPECT_EQ(count("临时衣柜出租"), 1);
    EXPECT_EQ(scalar("select [衣柜编号] from [临时衣柜出租]").toString(), "A2");
    EXPECT_EQ(scalar("select [衣柜名称] from [临时衣柜出租]").toString(), "A2衣柜");
    EXPECT_EQ(scalar("select [押金] from [临时衣柜出租]").toLongLong(), 5000);
    EXPECT_EQ(scalar("select [租金] from [临时衣柜出租]").toLongLong(), 8000);
    EXPECT_EQ(scalar("select [截止日期] from [临时衣柜出租]").toString(), "2027-01-19");
    EXPECT_EQ(scalar("select [备注] from [临时衣柜出租]").toString(), "备");
    EXPECT_EQ(locker("A2", "状态").toString(), "可用");   // rented only when the member is saved
    EXPECT_EQ(stageForEnrolment(conn(), "A3", QDate(2026, 12, 20), QDate(2027, 1, 19), Money(), "").refusal.text,
              rt::kNotFree);
    // Replacing the choice is a delete followed by an insert. If the insert fails, the delete must
    // be undone as well, or the A2 staged earlier would be lost.
    expectAtomic({{"临时衣柜出租", FailingWrites::Delete}, {"临时衣柜出租", FailingWrites::Insert}},
                 [&] { stageForEnrolment(conn(), "A1", QDate(2026, 12, 20), QDate(2027, 1, 19), Money(), ""); });
}

// --- renewal ---

TEST_F(LockerLogic, RenewalAddsToTheRentAndReplacesTheRemark) {
    // A renewal changes the existing ledger row: 10000 cents plus 5000 give 15000, while the end
    // date and the remark are overwritten. The old end is returned because the row no longer holds
    // it.
    addMember(conn(), "001");
    addLocker("A1");
    RentRequest req = longTerm("001", "A1");
    const auto r = rentLocker(conn(), req);
    ASSERT_TRUE(r);
    const auto n = renewLocker(conn(), {"A1", QDate(2027, 4, 19), Money::fromYuan(50), " 续三个月 "});
    ASSERT_TRUE(n) << n.refusal.text.toStdString();
    EXPECT_FALSE(n->appended);
    EXPECT_EQ(n->rentalId, r->rentalId);
    EXPECT_EQ(n->previousEnd, QDate(2027, 1, 19));
    EXPECT_EQ(count("衣柜出租"), 1);
    EXPECT_EQ(scalar("select [租金] from [衣柜出租]").toLongLong(), 15000);
    EXPECT_EQ(scalar("select [截止日期] from [衣柜出租]").toString(), "2027-04-19");
    EXPECT_EQ(scalar("select [备注] from [衣柜出租]").toString(), "续三个月");
    EXPECT_EQ(locker("A1", "到期日期").toString(), "2027-04-19");
}

TEST_F(LockerLogic, RenewingATemporaryRentalMakesItLongTerm) {
    addMember(conn(), "001");
    addLocker("A1");
    RentRequest req = longTerm("001", "A1");
    req.temporary = true;
    ASSERT_TRUE(rentLocker(conn(), req));
    // The proposal is three months after the given end: 2026-12-20 gives 2027-03-20. As the
    // temporary rental cost nothing, the rent after renewal is just the 30 yuan paid now.
    EXPECT_EQ(proposedRenewalEnd(QDate(2026, 12, 20)), QDate(2027, 3, 20));
    ASSERT_TRUE(renewLocker(conn(), {"A1", QDate(2027, 3, 20), Money::fromYuan(30), ""}));
    EXPECT_EQ(locker("A1", "临时出租").toInt(), 0);
    EXPECT_EQ(scalar("select [租金] from [衣柜出租]").toLongLong(), 3000);
}

TEST_F(LockerLogic, RenewalWithoutItsLedgerRowRecordsANewOne) {
    addMember(conn(), "001", {{"会员姓名", "张三"}, {"会员类型", "年卡"}});
    // Key 77 names no ledger row, since the ledger is empty. The renewal must then add a row
    // instead of updating one.
    addLocker("A1", {{"状态", "已租"}, {"会员卡号", "001"}, {"会员姓名", "张三"}, {"到期日期", "2027-01-19"},
                     {"出租编号", 77}});
    fixNow("2026-12-20 11:00:00");
    const auto n = renewLocker(conn(), {"A1", QDate(2027, 4, 19), Money::fromYuan(90), "补记"});
    ASSERT_TRUE(n);
    EXPECT_TRUE(n->appended);
    db::Query q(conn(), "select * from [衣柜出租]");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer("编号"), n->rentalId);
    EXPECT_EQ(q.text("出租状态"), "租用");
    EXPECT_EQ(q.text("会员卡号"), "001");
    EXPECT_EQ(q.text("会员姓名"), "张三");
    // The locker was seeded with an empty type, so 年卡 can only come from the member row.
    EXPECT_EQ(q.text("会员类型"), "年卡");
    EXPECT_EQ(q.text("登记日期"), "2026-12-20 11:00:00");
    // The new row covers just the extension: it starts at the locker's old end date, carries only
    // the new rent, and has deposit 0 because no deposit is taken on a renewal.
    EXPECT_EQ(q.text("起始日期"), "2027-01-19");
    EXPECT_EQ(q.text("截止日期"), "2027-04-19");
    EXPECT_EQ(q.integer("租金"), 9000);
    EXPECT_EQ(q.integer("押金"), 0);
    EXPECT_EQ(q.text("备注"), "补记");
    EXPECT_FALSE(q.next());
    // The dead key 77 is replaced, so the locker points at a real ledger row again.
    EXPECT_EQ(locker("A1", "出租编号").toLongLong(), n->rentalId);
}

TEST_F(LockerLogic, RenewalRefusals) {
    addLocker("A1");
    addLocker("A2", {{"状态", "损坏"}});
    // 已租 without a card is not a rental that can be renewed, whereas returnLocker does accept such
    // a locker in order to free it.
    addLocker("A3", {{"状态", "已租"}});   // set so in the editor: nobody rents it
    const QString before = snapshot();
    for (const char* number : {"A1", "A2", "A3"}) {
        const auto n = renewLocker(conn(), {QString::fromUtf8(number), QDate(2027, 4, 19), Money::fromYuan(50), ""});
        ASSERT_FALSE(n) << number;
        EXPECT_EQ(n.refusal.text, rt::kNotRentedRenew);
    }
    EXPECT_EQ(snapshot(), before);
}

// A null end date counts from today. Three months after 9999-12-01 would fall in the year 10000,
// so the result is held at 9999-12-31.
TEST_F(LockerLogic, NoEndDateRenewsFromToday) {
    EXPECT_EQ(proposedRenewalEnd(QDate()), QDate(2027, 3, 20));
    EXPECT_EQ(proposedRenewalEnd(QDate(9999, 12, 1)), QDate(9999, 12, 31));
}

TEST_F(LockerLogic, RenewalIsAtomicOnBothPaths) {
    addMember(conn(), "001");
    addLocker("A1");
    ASSERT_TRUE(rentLocker(conn(), longTerm("001", "A1")));
    const RenewRequest req{"A1", QDate(2027, 4, 19), Money::fromYuan(50), "x"};
    expectAtomic({{"衣柜出租", FailingWrites::Update}, {"衣柜设置", FailingWrites::Update}}, [&] { renewLocker(conn(), req); });
    // Emptying the ledger while the locker stays rented sends the same request down the other
    // path, where the ledger row is inserted instead of updated.
    db::Query::run(conn(), "delete from [衣柜出租]");
    expectAtomic({{"衣柜出租", FailingWrites::Insert}, {"衣柜设置", FailingWrites::Update}}, [&] { renewLocker(conn(), req); });
}

// --- return ---

TEST_F(LockerLogic, ReturnRefundsTheDepositAndFreesEverything) {
    // A return adds a ledger row of its own and leaves the rental row alone. The new row carries
    // the deposit as a negative amount, no rent and no period.
    addMember(conn(), "001", {{"会员姓名", "张三"}, {"会员类型", "年卡"}});
    addLocker("A1");
    ASSERT_TRUE(rentLocker(conn(), longTerm("001", "A1")));
    fixNow("2026-12-20 18:00:00");
    const auto r = returnLocker(conn(), "A1");
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->ledgerRow);
    EXPECT_EQ(r->card, "001");
    db::Query q(conn(), "select * from [衣柜出租] where [出租状态]='退柜'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text("会员卡号"), "001");
    EXPECT_EQ(q.text("会员姓名"), "张三");
    EXPECT_EQ(q.text("会员类型"), "年卡");
    EXPECT_EQ(q.text("衣柜编号"), "A1");
    EXPECT_EQ(q.text("登记日期"), "2026-12-20 18:00:00");
    EXPECT_TRUE(q.isNull("起始日期"));
    EXPECT_TRUE(q.isNull("截止日期"));
    EXPECT_EQ(q.integer("租金"), 0);
    EXPECT_EQ(q.integer("押金"), -5000);
    EXPECT_EQ(q.text("备注"), "");
    // The rental row stays as it was; the day's deposits cancel out.
    EXPECT_EQ(scalar("select [出租状态] from [衣柜出租] where [押金]>0").toString(), "租用");
    // 5000 from the rental and -5000 from the return add up to 0, so a plain sum over the ledger
    // gives the deposits still held.
    EXPECT_EQ(scalar("select sum([押金]) from [衣柜出租]").toLongLong(), 0);
    EXPECT_EQ(locker("A1", "状态").toString(), "可用");
    EXPECT_EQ(locker("A1", "会员卡号").toString(), "");
    EXPECT_EQ(locker("A1", "会员姓名").toString(), "");
    EXPECT_EQ(locker("A1", "会员类型").toString(), "");
    EXPECT_TRUE(locker("A1", "到期日期").isNull());
    EXPECT_EQ(locker("A1", "临时出租").toInt(), 0);
    EXPECT_EQ(locker("A1", "出租编号").toInt(), 0);
    EXPECT_EQ(member("001", "衣柜编号").toString(), "");
    // Rentable again.
    EXPECT_TRUE(rentLocker(conn(), longTerm("001", "A1")));
}

TEST_F(LockerLogic, ReturnTouchesOnlyWhatBelongsToTheLocker) {
    // A locker the editor set to 已租: freed, no refund, no member touched.
    addMember(conn(), "001", {{"衣柜编号", "B1"}});
    addLocker("A1", {{"状态", "已租"}});
    // Takes the member part of the snapshot, counted from 0: lockers, ledger, members, staging.
    const QString members = snapshot().section("--\n", 2, 2);
    const auto r = returnLocker(conn(), "A1");
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->ledgerRow);
    EXPECT_EQ(count("衣柜出租"), 0);
    EXPECT_EQ(locker("A1", "状态").toString(), "可用");
    EXPECT_EQ(snapshot().section("--\n", 2, 2), members);
    // A renter whose own number names another locker keeps it.
    addLocker("A2", {{"状态", "已租"}, {"会员卡号", "001"}, {"会员姓名", "会员001"}});
    // The locker row names 001 as renter, so a ledger row is written, but the member's number is
    // cleared only where it names the returned locker. B1 therefore stays.
    ASSERT_TRUE(returnLocker(conn(), "A2"));
    EXPECT_EQ(member("001", "衣柜编号").toString(), "B1");
    EXPECT_EQ(count("衣柜出租"), 1);
    // A member gone meanwhile: the return row keeps the locker's renter name.
    addLocker("A3", {{"状态", "已租"}, {"会员卡号", "404"}, {"会员姓名", "旧会员"}});
    ASSERT_TRUE(returnLocker(conn(), "A3"));
    EXPECT_EQ(scalar("select [会员姓名] from [衣柜出租] where [衣柜编号]='A3'").toString(), "旧会员");
    EXPECT_EQ(scalar("select [会员类型] from [衣柜出租] where [衣柜编号]='A3'").toString(), "");
}

// A member's 衣柜编号 naming a locker the member does not rent (freed in the
// set-up, given to another member) is stale: the panel offers the picker, and
// renting or returning that locker clears it.
TEST_F(LockerLogic, StaleLockerNumbersOfferThePickerAndGoOnARentalOrAReturn) {
    // A1 starts out free while two members name it, and Z9 does not exist at all. The entry
    // offered is decided by the locker row, with the member's number used only to look it up.
    addLocker("A1");
    addLocker("A2", {{"临时出租", true}});
    addMember(conn(), "001", {{"衣柜编号", "A1"}});   // A1 is free
    addMember(conn(), "002", {{"衣柜编号", "A1"}});
    addMember(conn(), "003", {{"衣柜编号", "Z9"}});   // no such locker
    using E = PanelLockerEntry;
    EXPECT_EQ(panelLockerEntry(conn(), "001", "A1"), E::Picker);
    EXPECT_EQ(panelLockerEntry(conn(), "003", "Z9"), E::Picker);
    EXPECT_EQ(panelLockerEntry(conn(), "003", ""), E::Picker);

    ASSERT_TRUE(rentLocker(conn(), longTerm("001", "A1")));
    EXPECT_EQ(panelLockerEntry(conn(), "001", "A1"), E::Menu);
    EXPECT_EQ(panelLockerEntry(conn(), "002", "A1"), E::Picker);   // A1 is 001's
    EXPECT_EQ(member("002", "衣柜编号").toString(), "");           // and the rental cleared it
    // A temporary request needs no dates. The rental it makes leads to the return entry, while the
    // long-term one above leads to the menu.
    RentRequest day;
    day.card = "003";
    day.locker = "A2";
    day.temporary = true;
    ASSERT_TRUE(rentLocker(conn(), day));
    EXPECT_EQ(panelLockerEntry(conn(), "003", "A2"), E::Return);

    // A stale number kept by another member meanwhile goes with the return.
    db::Query::run(conn(), "update [会员信息] set [衣柜编号]='A1' where [会员卡号]='002'");
    // Clears A1 from every member who names it, the renter 001 and the leftover 002 alike.
    ASSERT_TRUE(returnLocker(conn(), "A1"));
    EXPECT_EQ(member("001", "衣柜编号").toString(), "");
    EXPECT_EQ(member("002", "衣柜编号").toString(), "");
    // Forgetting clears only a number that is stale.
    db::Query::run(conn(), "update [会员信息] set [衣柜编号]='A1' where [会员卡号]='002'");
    // 003 really rents A2, so nothing is forgotten and the result is false. A1 is free by now,
    // which makes 002's number stale and lets the second call clear it.
    EXPECT_FALSE(forgetStaleLocker(conn(), "003", "A2"));
    EXPECT_EQ(member("003", "衣柜编号").toString(), "A2");
    EXPECT_TRUE(forgetStaleLocker(conn(), "002", "A1"));
    EXPECT_EQ(member("002", "衣柜编号").toString(), "");
}

// Only 已租 can be returned; a free, broken or occupied locker gets one and the same refusal.
TEST_F(LockerLogic, ReturnRefusedForAFreeBrokenOrOccupiedLocker) {
    addLocker("A1");
    addLocker("A2", {{"状态", "损坏"}});
    addLocker("A3", {{"状态", "占用"}});
    for (const char* n : {"A1", "A2", "A3"})
        EXPECT_EQ(returnLocker(conn(), QString::fromUtf8(n)).refusal.text, rt::kNotRentedReturn) << n;
}

// A return writes the same three tables as a rental. If one write fails, the others must not
// stand, or a refund could be recorded for a locker that is still rented.
TEST_F(LockerLogic, ReturnIsAtomic) {
    addMember(conn(), "001");
    addLocker("A1");
    ASSERT_TRUE(rentLocker(conn(), longTerm("001", "A1")));
    expectAtomic({{"衣柜设置", FailingWrites::Update}, {"会员信息", FailingWrites::Update}, {"衣柜出租", FailingWrites::Insert}},
                 [&] { returnLocker(conn(), "A1"); });
}

} // namespace
