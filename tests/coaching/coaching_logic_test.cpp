/*
 * Runs the coaching operations straight against a test database, with no windows: items on sale,
 * purchases of lesson packages, lessons drawn from them, a member's coach and the statements
 * behind the management lists. A test usually takes a request from the fixture's helpers, changes
 * what it is about, calls the operation, then reads the tables back, so that the returned outcome
 * and the stored rows are both checked. Refusals are compared by text and often by the field they
 * point at. Expiry depends on the clock, which one test moves forward by a day.
 */
#include "coaching/coachingitems.h"
#include "coaching/packages.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "support/faults.h"
#include "support/fixtures.h"

using namespace velmo;
using namespace velmo::test;
using namespace velmo::coaching;
namespace ct = velmo::coaching::coaching_text;
namespace it = velmo::coaching::item_text;

// googletest finds this through QString's own namespace, the global one, so it has to stay outside
// the anonymous namespace below. Without it a failed comparison would print the text as a
// container of characters.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The request helpers give values that are accepted as long as the card and package exist, so a
// refusal test only has to spoil the part it is about.
class CoachingLogic : public DbTest {
protected:
    // Every row of the tables these operations touch, as text.
    QString snapshot() { return test::snapshot(conn(), {"购买私教", "私教消费", "会员信息", "私教项目"}); }
    // The snapshot goes in as a function, so the helper can take it when it needs to. It covers
    // four tables, so a change left in a table other than the failing one is noticed too.
    void expectAtomic(const std::vector<FailingWrite>& writes, const std::function<void()>& op) {
        test::expectAtomic(conn(), [this] { return snapshot(); }, writes, op);
    }
    // Item and remark are padded with blanks; PurchaseWritesOnePackage expects them stored
    // without. No end date is set here, buy() adds one when given.
    PurchaseRequest purchase(const QString& card, qint64 quantity, Money price) {
        PurchaseRequest r;
        r.card = card;
        r.coach = "李教练";
        r.item = " 增肌 ";
        r.price = price;
        r.quantity = quantity;
        // Worked out once from the arguments, 30 yuan times 10 being 30000 cents. A test that
        // changes price or quantity afterwards keeps the old product here.
        r.received = Money::fromCents(price.cents() * quantity);
        r.method = "微信";
        r.date = QDate(2026, 12, 20);
        r.remark = " 首次 ";
        r.operatorName = "超级用户";
        return r;
    }
    qint64 buy(const QString& card, qint64 quantity, Money price, const QDate& until = {}) {
        auto r = purchase(card, quantity, price);
        r.validUntil = until;
        const auto p = buyPackage(conn(), r);
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        // After a refusal the test goes on with id 0, the id that LessonRefusals uses for no
        // package.
        EXPECT_TRUE(p) << p.refusal.text.toStdString();
        return p ? p->id : 0;
    }
    LessonRequest lesson(const QString& card, qint64 package, qint64 quantity) {
        LessonRequest r;
        r.card = card;
        r.packageId = package;
        r.quantity = quantity;
        r.date = QDate(2026, 12, 20);
        r.remark = " 练腿 ";
        r.operatorName = "前台A";
        return r;
    }
    // The column name is pasted into the statement because a placeholder can only stand for a
    // value; the id is bound.
    QVariant package(qint64 id, const QString& column) {
        return scalar("select [" + column + "] from [购买私教] where [编号]=:bh", {{"bh", id}});
    }
};

// --- items ---

TEST_F(CoachingLogic, ItemEditorRulesInTheirOrder) {
    struct Case { const char* number; const char* name; qint64 cents; QString text; ItemField field; };
    ASSERT_TRUE(addItem(conn(), "01", "增肌", Money::fromYuan(150)));
    // Only the second row breaks two rules at once: a blank name with a zero price is reported as
    // the name, so the name is checked before the price.
    const Case cases[] = {
        {"  ", "x", 100, it::kNumberEmpty, ItemField::Number},
        {"02", "  ", 0, it::kNameEmpty, ItemField::Name},
        {"02", "减脂", 0, it::kPriceZero, ItemField::Price},
        {" 01 ", "减脂", 100, it::kDuplicate, ItemField::Number},
    };
    for (const Case& c : cases) {
        const auto r = addItem(conn(), c.number, c.name, Money::fromCents(c.cents));
        EXPECT_FALSE(r) << c.number;
        EXPECT_EQ(r.refusal.text, c.text) << c.number;
        EXPECT_EQ(r.refusal.field, c.field) << c.number;
        EXPECT_EQ(r.refusal.icon, Icon::Error);
    }
    // Just the 01 added at the start; none of the refused calls left a row.
    EXPECT_EQ(count("私教项目"), 1);
    // Two items may share a name; blanks around number and name are not stored.
    ASSERT_TRUE(addItem(conn(), " 02 ", " 增肌 ", Money::fromCents(-500)));
    // Found as 02 although it was added with blanks around it. Its price of -500 cents got through
    // because the price rule refuses zero, not negative amounts.
    const auto two = itemByNumber(conn(), "02");
    ASSERT_TRUE(two);
    EXPECT_EQ(two->name, "增肌");
    EXPECT_EQ(two->price.cents(), -500);
    // 01 at 15000 cents and 02 at -500 now share one name. The name list shows it once, and the
    // price looked up by that name is 01's.
    EXPECT_EQ(itemNames(conn()), QStringList{"增肌"});
    EXPECT_EQ(priceOfItem(conn(), "增肌")->cents(), 15000);
    // An unknown name gives no value at all, which differs from a price of zero.
    EXPECT_FALSE(priceOfItem(conn(), "没有"));
}

TEST_F(CoachingLogic, EditKeepsTheNumberAndDeletingLeavesPurchases) {
    addMember(conn(), "001");
    ASSERT_TRUE(addItem(conn(), "01", "增肌", Money::fromYuan(150)));
    ASSERT_TRUE(editItem(conn(), "01", " 塑形 ", Money::fromYuan(180)));
    EXPECT_EQ(itemByNumber(conn(), "01")->name, "塑形");
    EXPECT_EQ(editItem(conn(), "01", "塑形", Money()).refusal.text, it::kPriceZero);
    // buy() sells 增肌, a name no item has since the rename above. A purchase carries the item's
    // name as text and does not need a matching item, which is why renaming or deleting one leaves
    // packages as they were.
    const qint64 id = buy("001", 10, Money::fromYuan(180));
    EXPECT_TRUE(deleteItem(conn(), "01"));
    EXPECT_FALSE(deleteItem(conn(), "01"));
    EXPECT_EQ(editItem(conn(), "01", "塑形", Money::fromYuan(1)).refusal.text, it::kGone);
    EXPECT_EQ(package(id, "项目名称").toString(), "增肌");
}

// --- purchase ---

TEST_F(CoachingLogic, PurchaseWritesOnePackage) {
    addMember(conn(), "001", {{"会员姓名", "张三"}});
    // The request has no member name, so the 张三 expected below has to come from the member's own
    // row. The padded card must still find that row.
    auto r = purchase(" 001 ", 10, Money::fromYuan(30));
    r.validUntil = QDate(2027, 6, 30);
    const auto p = buyPackage(conn(), r);
    ASSERT_TRUE(p) << p.refusal.text.toStdString();
    db::Query q(conn(), "select * from [购买私教]");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer("编号"), p->id);
    EXPECT_EQ(q.text("购买日期"), "2026-12-20");
    EXPECT_EQ(q.text("会员卡号"), "001");
    EXPECT_EQ(q.text("会员姓名"), "张三");
    EXPECT_EQ(q.text("教练姓名"), "李教练");
    EXPECT_EQ(q.text("项目名称"), "增肌");
    // Money is stored in whole cents: 30 yuan is 3000, and ten lessons make 30000.
    EXPECT_EQ(q.integer("单价"), 3000);
    EXPECT_EQ(q.integer("数量"), 10);
    EXPECT_EQ(q.integer("剩余数量"), 10);
    EXPECT_EQ(q.integer("总金额"), 30000);
    EXPECT_EQ(q.text("有效日期"), "2027-06-30");
    EXPECT_EQ(q.text("状态"), ct::kBought);
    EXPECT_EQ(q.text("备注"), "首次");
    EXPECT_EQ(q.text("操作员"), "超级用户");
    EXPECT_EQ(q.integer("实收金额"), 30000);
    EXPECT_EQ(q.text("付款方式"), "微信");
    EXPECT_FALSE(q.next());
}

TEST_F(CoachingLogic, AGiftStoresNothingPaidAndNoEndDateStoresNull) {
    addMember(conn(), "001");
    auto r = purchase("001", 5, Money::fromYuan(200));
    r.gift = true;
    r.received = Money::fromYuan(1000);   // whatever the received box held
    const auto p = buyPackage(conn(), r);
    ASSERT_TRUE(p);
    EXPECT_EQ(package(p->id, "单价").toLongLong(), 0);
    EXPECT_EQ(package(p->id, "总金额").toLongLong(), 0);
    EXPECT_EQ(package(p->id, "实收金额").toLongLong(), 0);
    EXPECT_EQ(package(p->id, "状态").toString(), ct::kGiven);
    EXPECT_TRUE(package(p->id, "有效日期").isNull());
    EXPECT_EQ(p->received.cents(), 0);
    // The result still tells what the lessons would have cost, 5 times 200 yuan or 100000 cents,
    // while the row holds zeros.
    EXPECT_EQ(p->listTotal.cents(), 100000);
}

TEST_F(CoachingLogic, PurchaseRefusalsWriteNothing) {
    addMember(conn(), "001");
    struct Case { const char* what; std::function<void(PurchaseRequest&)> change; QString text; PurchaseField field; };
    // In the overflow row the count itself is acceptable, as the last line of this test shows.
    // With a price of INT64_MAX / 1000 cents, any count above 1000 takes the product out of 64
    // bits, and the refusal points at the price.
    const Case cases[] = {
        {"no member", [](PurchaseRequest& r) { r.card = "  "; }, ct::kChooseMember, PurchaseField::Member},
        {"no coach", [](PurchaseRequest& r) { r.coach.clear(); }, ct::kChooseCoach, PurchaseField::Coach},
        {"zero", [](PurchaseRequest& r) { r.quantity = 0; }, ct::kQuantityZero, PurchaseField::Quantity},
        {"beyond 32 bits", [](PurchaseRequest& r) { r.quantity = kMaxLessons + 1; }, ct::kQuantityTooLarge,
         PurchaseField::Quantity},
        {"total overflows", [](PurchaseRequest& r) { r.quantity = kMaxLessons; r.price = Money::fromCents(INT64_MAX / 1000); },
         ct::kTotalTooLarge, PurchaseField::Price},
        {"member gone", [](PurchaseRequest& r) { r.card = "999"; }, ct::kUnknownCard, PurchaseField::None},
    };
    for (const Case& c : cases) {
        auto r = purchase("001", 3, Money::fromYuan(10));
        c.change(r);
        const auto p = buyPackage(conn(), r);
        EXPECT_FALSE(p) << c.what;
        EXPECT_EQ(p.refusal.text, c.text) << c.what;
        EXPECT_EQ(p.refusal.field, c.field) << c.what;
        // Of these cases only the unknown card sets memberGone; a blank card means that no member
        // was chosen yet.
        EXPECT_EQ(p.refusal.memberGone, c.text == ct::kUnknownCard) << c.what;
    }
    EXPECT_EQ(count("购买私教"), 0);
    // The largest count that fits is taken.
    EXPECT_TRUE(buyPackage(conn(), purchase("001", kMaxLessons, Money::fromCents(1))));
}

TEST_F(CoachingLogic, PurchaseIsAtomic) {
    addMember(conn(), "001");
    expectAtomic({{"购买私教", FailingWrites::Insert}}, [&] { buyPackage(conn(), purchase("001", 3, Money::fromYuan(10))); });
    FailingWrites fail(conn(), "购买私教", FailingWrites::Insert);
    // A failed write reaches the caller as DbError and is not turned into a refusal, so callers
    // have both outcomes to handle.
    EXPECT_THROW(buyPackage(conn(), purchase("001", 3, Money::fromYuan(10))), db::DbError);
    EXPECT_EQ(count("购买私教"), 0);
}

TEST_F(CoachingLogic, LessonsLeftCountsEveryPackage) {
    addMember(conn(), "001");
    addMember(conn(), "002");
    EXPECT_EQ(lessonsLeft(conn(), "001"), 0);
    buy("001", 10, Money::fromYuan(30), QDate(2026, 1, 1));   // expired
    buy("001", 5, Money::fromYuan(30));
    buy("002", 7, Money::fromYuan(30));
    // 10 + 5, with card 002's 7 left out. The expired package counts as well, so this number can
    // be higher than the lessons that can still be taken.
    EXPECT_EQ(lessonsLeft(conn(), "001"), 15);
}

// --- lessons ---

TEST_F(CoachingLogic, LessonDrawsFromTheChosenPackage) {
    addMember(conn(), "001", {{"会员姓名", "张三"}});
    const qint64 first = buy("001", 10, Money::fromYuan(30));
    const qint64 second = buy("001", 2, Money::fromYuan(50));
    // The later package is named and emptied, and the earlier one must keep its 10: lessons are
    // not taken from the oldest package first.
    const auto l = takeLesson(conn(), lesson("001", second, 2));
    ASSERT_TRUE(l) << l.refusal.text.toStdString();
    EXPECT_EQ(package(second, "剩余数量").toLongLong(), 0);
    EXPECT_EQ(package(first, "剩余数量").toLongLong(), 10);
    db::Query q(conn(), "select * from [私教消费]");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text("消费日期"), "2026-12-20");
    EXPECT_EQ(q.text("会员卡号"), "001");
    EXPECT_EQ(q.text("会员姓名"), "张三");
    EXPECT_EQ(q.integer("消费数量"), 2);
    // The price is that of the package drawn from, so two lessons cost 2 × 5000 = 10000 cents. The
    // first package's price would have made it 6000.
    EXPECT_EQ(q.integer("购买单价"), 5000);
    EXPECT_EQ(q.integer("总金额"), 10000);
    EXPECT_EQ(q.text("教练"), "李教练");
    EXPECT_EQ(q.text("项目名称"), "增肌");
    EXPECT_EQ(q.text("备注"), "练腿");
    EXPECT_EQ(q.text("操作员"), "前台A");
    // Used up: the next lesson from it finds no package.
    const auto again = takeLesson(conn(), lesson("001", second, 1));
    // The row of the emptied package still exists, yet it is refused like a missing one and not
    // with kMoreThanLeft.
    EXPECT_EQ(again.refusal.text, ct::kNoPackage);
    EXPECT_EQ(again.refusal.field, LessonField::Package);
}

TEST_F(CoachingLogic, LessonRefusals) {
    addMember(conn(), "001");
    addMember(conn(), "002");
    const qint64 small = buy("001", 2, Money::fromYuan(30));
    buy("001", 50, Money::fromYuan(30));
    const qint64 other = buy("002", 9, Money::fromYuan(30));
    const qint64 today = buy("001", 3, Money::fromYuan(30), QDate(2026, 12, 20));
    struct Case { const char* what; QString card; qint64 package; qint64 quantity; QString text; LessonField field; };
    // The last row pairs an unknown card with a package that exists for 001 and gets the text for
    // the card, so the member is checked before the package. A package of another member is
    // reported just like one that does not exist.
    const Case cases[] = {
        {"no member", " ", small, 1, ct::kChooseMember, LessonField::Member},
        {"zero", "001", small, 0, ct::kLessonZero, LessonField::Quantity},
        {"beyond 32 bits", "001", small, kMaxLessons + 1, ct::kLessonTooLarge, LessonField::Quantity},
        {"no package", "001", 0, 1, ct::kNoPackage, LessonField::Package},
        // Other packages holding enough do not help.
        {"more than the package", "001", small, 3, ct::kMoreThanLeft, LessonField::Quantity},
        {"another member's package", "001", other, 1, ct::kNoPackage, LessonField::Package},
        {"member gone", "999", small, 1, ct::kUnknownCard, LessonField::None},
    };
    for (const Case& c : cases) {
        const auto l = takeLesson(conn(), lesson(c.card, c.package, c.quantity));
        EXPECT_FALSE(l) << c.what;
        EXPECT_EQ(l.refusal.text, c.text) << c.what;
        EXPECT_EQ(l.refusal.field, c.field) << c.what;
    }
    EXPECT_EQ(count("私教消费"), 0);
    // Valid until today: good today, expired tomorrow.
    ASSERT_TRUE(takeLesson(conn(), lesson("001", today, 1)));
    // Only the clock moves; the request keeps its date of 2026-12-20. The refusal shows that
    // expiry is judged by the present day and not by the date written on the lesson.
    fixNow("2026-12-21 08:00:00");
    EXPECT_EQ(takeLesson(conn(), lesson("001", today, 1)).refusal.text, ct::kExpired);
    // 3 bought less the 1 taken; the refused lesson drew nothing.
    EXPECT_EQ(package(today, "剩余数量").toLongLong(), 2);
}

TEST_F(CoachingLogic, LessonReReadsThePackage) {
    addMember(conn(), "001");
    const qint64 id = buy("001", 5, Money::fromYuan(30));
    // Another desk drew 4 meanwhile: 1 is left, whatever the window showed.
    db::Query::run(conn(), "update [购买私教] set [剩余数量]=1 where [编号]=:bh", {{"bh", id}});
    EXPECT_EQ(takeLesson(conn(), lesson("001", id, 2)).refusal.text, ct::kMoreThanLeft);
    ASSERT_TRUE(takeLesson(conn(), lesson("001", id, 1)));
    EXPECT_EQ(package(id, "剩余数量").toLongLong(), 0);
    // Deleted meanwhile.
    const qint64 gone = buy("001", 5, Money::fromYuan(30));
    ASSERT_TRUE(deletePackage(conn(), gone));
    EXPECT_EQ(takeLesson(conn(), lesson("001", gone, 1)).refusal.text, ct::kNoPackage);
    // Deleting a package a second time reports false and throws nothing.
    EXPECT_FALSE(deletePackage(conn(), gone));
}

TEST_F(CoachingLogic, LessonAmountsAreWholeCents) {
    addMember(conn(), "001");
    // A typed price is whole cents before it reaches a package (0.125 → 0.12).
    EXPECT_EQ(Money::parse("0.125")->cents(), 12);
    // A half goes to the even cent: 37.5 goes up to 38, while 12.5 above went down to 12.
    EXPECT_EQ(Money::parse("0.375")->cents(), 38);
    struct Case { qint64 priceCents; qint64 quantity; qint64 total; };
    // Totals are multiplied from whole cents: 38 × 3 = 114, where 0.375 yuan kept unrounded would
    // give 112.5. The last case also shows that a package may be sold at a price of zero, which an
    // item may not have.
    for (const Case& c : {Case{12, 1, 12}, Case{38, 3, 114}, Case{0, 4, 0}}) {
        const qint64 id = buy("001", 10, Money::fromCents(c.priceCents));
        const auto l = takeLesson(conn(), lesson("001", id, c.quantity));
        ASSERT_TRUE(l);
        EXPECT_EQ(l->total.cents(), c.total) << c.priceCents;
    }
}

TEST_F(CoachingLogic, LessonIsAtomic) {
    addMember(conn(), "001");
    const qint64 id = buy("001", 5, Money::fromYuan(30));
    // A lesson writes two tables, its own row and the package's remaining count. If only one of
    // the writes held, lessons would vanish without a record or be recorded without being drawn.
    expectAtomic({{"私教消费", FailingWrites::Insert}, {"购买私教", FailingWrites::Update}}, [&] { takeLesson(conn(), lesson("001", id, 2)); });
    {
        FailingWrites fail(conn(), "购买私教", FailingWrites::Update);
        EXPECT_THROW(takeLesson(conn(), lesson("001", id, 2)), db::DbError);
    }
    EXPECT_EQ(count("私教消费"), 0);
    EXPECT_EQ(package(id, "剩余数量").toLongLong(), 5);
}

// --- the fitness coach ---

TEST_F(CoachingLogic, CoachIsSetAndClearedToTheEmptyText) {
    addMember(conn(), "001");
    ASSERT_TRUE(setMemberCoach(conn(), "001", "李教练"));
    EXPECT_EQ(scalar("select [健身教练] from [会员信息] where [会员卡号]='001'").toString(), "李教练");
    ASSERT_TRUE(setMemberCoach(conn(), "001", ""));
    const QVariant v = scalar("select [健身教练] from [会员信息] where [会员卡号]='001'");
    // A NULL read as text also equals the empty string, so the comparison below could not tell the
    // two apart without this check.
    EXPECT_FALSE(v.isNull());
    EXPECT_EQ(v.toString(), "");
    const auto gone = setMemberCoach(conn(), "999", "李教练");
    EXPECT_TRUE(gone.refusal.memberGone);
    EXPECT_EQ(gone.refusal.text, ct::kUnknownCard);
}

// --- the management lists ---

// One member with two coaches and two items is four summary rows in key order.
TEST_F(CoachingLogic, SummaryGroupsInKeyOrderFromItsCoveringIndex) {
    // The rows go in out of key order, and 李教练 with 增肌 comes twice, with 3 and 1. The result
    // therefore shows the sorting as well as the sum of 4.
    const struct {
        const char *coach, *item;
        int left;
    } rows[] = {{"王教练", "减脂", 2}, {"李教练", "增肌", 3}, {"王教练", "增肌", 4}, {"李教练", "增肌", 1},
                {"李教练", "减脂", 5}};
    for (const auto& r : rows)
        insertRow(conn(), "购买私教", {{"购买日期", "2026-12-01"}, {"会员卡号", "001"}, {"会员姓名", "张三"},
                                       {"教练姓名", QString::fromUtf8(r.coach)}, {"项目名称", QString::fromUtf8(r.item)},
                                       {"数量", r.left}, {"剩余数量", r.left}});
    db::Dataset summary(conn(), lists::summarySql());
    summary.open();
    QStringList got;
    for (int r = 0; r < summary.recordCount(); ++r)
        got << summary.text(r, "教练姓名") + summary.text(r, "项目名称") + QString::number(summary.integer(r, "数量"));
    // 李 (U+674E) sorts before 王 (U+738B), 减 (U+51CF) before 增 (U+589E).
    EXPECT_EQ(got, (QStringList{"李教练减脂5", "李教练增肌4", "王教练减脂2", "王教练增肌4"}));

}

// The management lists of a long period stay fast only while each is read
// from its covering index alone, already in order. A column added to the
// table but not to the index, or a reworded statement, silently brings back
// table reads or a sort.
TEST_F(CoachingLogic, ManagementListsReadOnlyTheirCoveringIndexUnsorted) {
    if (conn().isServer()) GTEST_SKIP() << "reads the embedded engine's query plans";
    const struct {
        QString sql;
        const char* index;
    } cases[] = {{lists::summarySql(), "ix购买私教_汇总"},
                 {lists::periodPackagesSql(), "ix购买私教_期间"},
                 {lists::periodLessonsSql(), "ix私教消费_期间"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        // The statement is planned and not run, so empty tables will do. Each step of the plan is
        // a row, and the details are joined into one text for the two searches below.
        db::Query plan(conn(), "explain query plan " + c.sql);
        // The summary takes no period, so there is nothing to bind for it.
        if (c.sql.contains(":rq1")) plan.bind("rq1", "2026-01-01").bind("rq2", "2027-01-01");
        QString text;
        while (plan.next()) text += plan.text("detail") + " | ";
        // SQLite names an index as covering only when it needs no table row besides; a plain USING
        // INDEX would mean table reads.
        EXPECT_TRUE(text.contains(QStringLiteral("USING COVERING INDEX ") + QString::fromUtf8(c.index)))
            << text.toStdString();
        // This is how SQLite's plan mentions a separate sorting or grouping step.
        EXPECT_FALSE(text.contains("TEMP B-TREE")) << text.toStdString();
    }
}

TEST_F(CoachingLogic, ManagementLists) {
    addMember(conn(), "001");
    addMember(conn(), "A%_1");
    const qint64 a = buy("001", 10, Money::fromYuan(30));
    buy("001", 5, Money::fromYuan(30));
    const qint64 b = buy("A%_1", 4, Money::fromYuan(30));
    ASSERT_TRUE(takeLesson(conn(), lesson("A%_1", b, 4)));
    db::Dataset summary(conn(), lists::summarySql());
    summary.open();
    // A member whose packages have no lessons left is not in the summary.
    ASSERT_EQ(summary.recordCount(), 1);
    EXPECT_EQ(summary.text(0, "会员卡号"), "001");
    EXPECT_EQ(summary.integer(0, "数量"), 15);
    // Deleting a package drops its lessons left; the lessons taken stay.
    ASSERT_TRUE(deletePackage(conn(), a));
    summary.reopen();
    EXPECT_EQ(summary.integer(0, "数量"), 5);
    ASSERT_TRUE(deletePackage(conn(), b));
    // The four lessons were taken in one go and make one row, which outlives its package.
    EXPECT_EQ(count("私教消费"), 1);

    // Period bounds: a row stored with a time on the last day counts; 数量 0 never shows.
    insertRow(conn(), "购买私教", {{"购买日期", "2026-12-31 23:59:59"}, {"会员卡号", "001"}, {"数量", 3},
                                   {"剩余数量", 3}, {"教练姓名", "王教练"}, {"项目名称", "减脂"}});
    insertRow(conn(), "购买私教", {{"购买日期", "2026-12-20"}, {"会员卡号", "001"}, {"数量", 0}, {"剩余数量", 0}});
    insertRow(conn(), "购买私教", {{"购买日期", "2027-01-01"}, {"会员卡号", "001"}, {"数量", 1}, {"剩余数量", 1}});
    db::Dataset period(conn(), lists::periodPackagesSql());
    DayRange(QDate(2026, 12, 20), QDate(2026, 12, 31)).bind(period);
    period.open();
    // The package of 5 bought on the first day and the one stored at 23:59:59 on the last. The one
    // with 数量 0 and the one of 2027-01-01 fall out.
    EXPECT_EQ(period.recordCount(), 2);
    period.close();
    DayRange(QDate(2026, 12, 31), QDate(2026, 12, 20)).bind(period);   // first after last
    period.open();
    // Reversed bounds are not swapped; they simply match nothing.
    EXPECT_EQ(period.recordCount(), 0);

    // Filters: the card text is literal, coach and item are equal-to.
    db::Dataset mine(conn(), "select * from [购买私教]");
    mine.open();
    // The package of A%_1 was deleted above, so no remaining card contains a percent sign. As a
    // wildcard it would match every row.
    lists::narrow(mine, "%", "教练姓名", "", "");
    EXPECT_EQ(mine.recordCount(), 0);
    // The blanks are dropped and 00 is enough to find 001; the coach then leaves the one row
    // inserted for 王教练.
    lists::narrow(mine, " 00 ", "教练姓名", "王教练", "");
    EXPECT_EQ(mine.recordCount(), 1);
    // 李教练 sold only 增肌 and 减脂 belongs to 王教练, so the conditions have to hold together.
    lists::narrow(mine, "", "教练姓名", "李教练", "减脂");
    EXPECT_EQ(mine.recordCount(), 0);
    // Empty filters restrict nothing, and each call replaces the filter before it.
    lists::narrow(mine, "", "教练姓名", "", "");
    EXPECT_EQ(mine.recordCount(), mine.totalCount());
}

} // namespace
