/*
 * Tests the rules for card types below the window: saving in add and modify mode, looking up,
 * deleting, and tidying boxes when they are left. A form of typed texts goes into saveCardType,
 * which answers with the row's id or with a refusal that carries a text, an icon and the box
 * concerned. The stored row is then read back and compared. Refused cases also check the row
 * count, because a refusal must leave the table as it was.
 */
#include "members/cardtypes.h"
#include "support/fixtures.h"

namespace velmo::test {
namespace {

using members::CardTypeField;
using members::CardTypeForm;
using members::EditMode;

// A form that can be saved, with all boxes filled. The times are set but useWindow is not, so by
// default a test also shows that unused times are not stored.
CardTypeForm form(const QString& code, const QString& name) {
    CardTypeForm f;
    f.code = code;
    f.name = name;
    f.visits = "10";
    f.days = "90";
    f.price = "1280.50";
    f.discount = "0.8";
    f.points = "50";
    f.time1 = "08:00";
    f.time2 = "12:30";
    return f;
}

class CardTypeLogic : public DbTest {};

TEST_F(CardTypeLogic, AddingWritesEveryColumn) {
    // The blanks around code and name must be cut off before saving: the lookup below uses the
    // bare name and expects "K01".
    auto f = form(" K01 ", " 季卡 ");
    const auto r = members::saveCardType(conn(), f, EditMode::Add);
    ASSERT_TRUE(r) << r.refusal.text.toStdString();
    const auto t = members::findCardType(conn(), "季卡");
    ASSERT_TRUE(t);
    // The answer of a successful save is the key of the new row.
    EXPECT_EQ(t->id, *r);
    EXPECT_EQ(t->code, "K01");
    EXPECT_EQ(t->visits, 10);
    EXPECT_EQ(t->days, 90);
    EXPECT_EQ(t->price.cents(), 128050);
    EXPECT_DOUBLE_EQ(t->discount, 0.8);
    EXPECT_EQ(t->points, 50);
    // "使用时段" unticked: no window stored whatever mode and times were chosen.
    EXPECT_FALSE(t->hasWindow);
    EXPECT_EQ(t->windowKind, 0);
    EXPECT_EQ(t->time1, "");
    EXPECT_EQ(t->time2, "");
    EXPECT_EQ(t->time3, "");
    // Money is kept as whole cents in an integer column, the rate as a real.
    EXPECT_EQ(scalar("select [售价] from [会员卡类型]").typeId(), QMetaType::LongLong);
    EXPECT_EQ(scalar("select [折扣率] from [会员卡类型]").typeId(), QMetaType::Double);
    // typeof is a function of the embedded database, SQLite, and shows how the value is really
    // stored there. On the server the column type already settles this.
    if (!conn().isServer()) {
        EXPECT_EQ(scalar("select typeof([售价]) from [会员卡类型]").toString(), "integer");
        EXPECT_EQ(scalar("select typeof([折扣率]) from [会员卡类型]").toString(), "real");
    }
}

TEST_F(CardTypeLogic, RefusalsWriteNothing) {
    addCardType(conn(), "月卡", {{"类型编号", "M1"}});
    // business separates the two kinds of refusal: a duplicate shows the warning icon, an empty
    // box the error icon.
    struct Case { QString code, name; QString message; CardTypeField field; bool business; };
    // The pairs with two mistakes fix the order of the checks. Code comes before name: both empty
    // reports the code, and "M1" with "月卡", both taken, reports the code too. " M1 " shows that
    // blanks are cut off before duplicates are looked for.
    const std::vector<Case> cases = {
        {"", "年卡", members::kCodeEmpty, CardTypeField::Code, false},
        {"   ", "年卡", members::kCodeEmpty, CardTypeField::Code, false},
        {"Y1", "  ", members::kNameEmpty, CardTypeField::Name, false},
        {"", "", members::kCodeEmpty, CardTypeField::Code, false},
        {"M1", "年卡", members::kCodeExists, CardTypeField::Code, true},
        {" M1 ", "年卡", members::kCodeExists, CardTypeField::Code, true},
        {"Y1", "月卡", members::kNameExists, CardTypeField::Name, true},
        {"M1", "月卡", members::kCodeExists, CardTypeField::Code, true},
    };
    for (const auto& c : cases) {
        const auto r = members::saveCardType(conn(), form(c.code, c.name), EditMode::Add);
        EXPECT_FALSE(r) << c.code.toStdString() << "/" << c.name.toStdString();
        EXPECT_EQ(r.refusal.text, c.message) << c.code.toStdString() << "/" << c.name.toStdString();
        EXPECT_EQ(r.refusal.field, c.field);
        EXPECT_EQ(r.refusal.icon == Icon::Warning, c.business);
    }
    // The one row is the type added at the start, so none of the refused forms got through.
    EXPECT_EQ(count("会员卡类型"), 1);
    // Exact matches only: another case or a longer name is a different type.
    EXPECT_TRUE(bool(members::saveCardType(conn(), form("m1", "月卡A"), EditMode::Add)));
}

// An empty box is a valid entry. Counts and price become 0, but the discount becomes 1.0, the full
// price, since 0 would make the card free.
TEST_F(CardTypeLogic, EmptyBoxesAndDiscountAboveOne) {
    auto f = form("K", "次卡");
    f.visits = "";
    f.days = "";
    f.points = "";
    f.price = "";
    f.discount = "";
    ASSERT_TRUE(bool(members::saveCardType(conn(), f, EditMode::Add)));
    auto t = members::findCardType(conn(), "次卡");
    EXPECT_EQ(t->visits, 0);
    EXPECT_EQ(t->days, 0);
    EXPECT_EQ(t->points, 0);
    EXPECT_TRUE(t->price.isZero());
    EXPECT_DOUBLE_EQ(t->discount, 1.0);

    f = form("K2", "贵宾卡");
    // A rate above 1 would raise the price, so 1.5 is stored as 1.0 without a refusal.
    f.discount = "1.5";
    ASSERT_TRUE(bool(members::saveCardType(conn(), f, EditMode::Add)));
    EXPECT_DOUBLE_EQ(members::findCardType(conn(), "贵宾卡")->discount, 1.0);
}

TEST_F(CardTypeLogic, UnreadableNumbersStopBeforeWriting) {
    // The member pointer selects which box of the form a case spoils, so one loop can serve all
    // the boxes.
    struct Case { QString CardTypeForm::*box; QString text; CardTypeField field; };
    // Includes texts that a lenient conversion would let pass: "12a" begins with a number, "." has
    // no digit, and 99999999999 is too large for 32 bits.
    const std::vector<Case> cases = {
        {&CardTypeForm::discount, "0.8.5", CardTypeField::Discount},
        {&CardTypeForm::discount, ".", CardTypeField::Discount},
        {&CardTypeForm::price, "1.2.3", CardTypeField::Price},
        {&CardTypeForm::visits, "99999999999", CardTypeField::Visits},
        {&CardTypeForm::days, "12a", CardTypeField::Days},
        {&CardTypeForm::points, "-5", CardTypeField::Points},
    };
    for (const auto& c : cases) {
        auto f = form("K", "卡");
        f.*(c.box) = c.text;
        const auto r = members::saveCardType(conn(), f, EditMode::Add);
        EXPECT_FALSE(r) << c.text.toStdString();
        // The message quotes the text as typed, so the user can recognise the faulty entry.
        EXPECT_EQ(r.refusal.text, members::notANumberText(c.text));
        EXPECT_EQ(r.refusal.field, c.field) << c.text.toStdString();
        EXPECT_EQ(r.refusal.icon, Icon::Error);
    }
    EXPECT_EQ(count("会员卡类型"), 0);
}

TEST_F(CardTypeLogic, TimeWindows) {
    struct Case { bool use, daily; std::array<bool, 7> days; int kind; QString t1, t2, t3; };
    // Kind 1 is a daily window and keeps the two times; kind 2 goes by weekday and keeps a mask
    // instead. In the mask each place is one array element, so true, false, true, false, true,
    // false, false becomes "1010100". Whatever does not belong to the chosen kind is stored empty,
    // and without a window everything is, even with all days ticked.
    const std::vector<Case> cases = {
        {true, true, {}, 1, "08:00", "12:30", ""},
        {true, false, {true, false, true, false, true, false, false}, 2, "", "", "1010100"},
        {true, false, {}, 2, "", "", "0000000"},  // nobody may ever check in
        {true, false, {false, false, false, false, false, true, true}, 2, "", "", "0000011"},
        {false, false, {true, true, true, true, true, true, true}, 0, "", "", ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        // The running number makes code and name new for each case, otherwise the second save
        // would be refused as a duplicate.
        const QString name = QString("卡%1").arg(++n);
        auto f = form(name, name);
        f.useWindow = c.use;
        f.daily = c.daily;
        f.weekdays = c.days;
        ASSERT_TRUE(bool(members::saveCardType(conn(), f, EditMode::Add)));
        const auto t = members::findCardType(conn(), name);
        EXPECT_EQ(t->hasWindow, c.use) << n;
        EXPECT_EQ(t->windowKind, c.kind) << n;
        EXPECT_EQ(t->time1, c.t1) << n;
        EXPECT_EQ(t->time2, c.t2) << n;
        EXPECT_EQ(t->time3, c.t3) << n;
    }
    EXPECT_EQ(members::weekdaysOf("1010100"), (std::array<bool, 7>{true, false, true, false, true, false, false}));
    // An empty mask, as a type without weekdays stores it, reads as no day ticked.
    EXPECT_EQ(members::weekdaysOf(""), (std::array<bool, 7>{}));
}

TEST_F(CardTypeLogic, ModifyingRewritesTheRowWithoutDuplicateChecks) {
    // Starts with a weekday window, so that changing to a daily one shows whether the old mask is
    // removed.
    const qint64 id = addCardType(conn(), "月卡", {{"类型编号", "M1"}, {"是否有时间段", true}, {"时间段类型", 2},
                                                 {"时间3", "1111100"}});
    addCardType(conn(), "年卡", {{"类型编号", "Y1"}});
    // The form repeats the row's own code and name. In add mode both would be refused as
    // duplicates, so modifying must not apply that check to them.
    auto f = form("M1", "月卡");
    f.useWindow = true;
    f.daily = true;
    const auto r = members::saveCardType(conn(), f, EditMode::Modify, id);
    ASSERT_TRUE(r) << r.refusal.text.toStdString();
    EXPECT_EQ(count("会员卡类型"), 2);
    const auto t = members::cardTypeById(conn(), id);
    EXPECT_EQ(t->visits, 10);
    EXPECT_EQ(t->windowKind, 1);
    EXPECT_EQ(t->time1, "08:00");
    EXPECT_EQ(t->time3, "");  // the old weekday mask is cleared
    // The other type keeps its code: the update is limited to the row with the given id.
    EXPECT_EQ(members::findCardType(conn(), "年卡")->code, "Y1");

    // The row went away meanwhile: refused, nothing inserted instead.
    conn().execScript(QString("delete from [会员卡类型] where [编号]=%1").arg(id));
    const auto gone = members::saveCardType(conn(), f, EditMode::Modify, id);
    EXPECT_FALSE(gone);
    EXPECT_EQ(gone.refusal.text, members::kTypeGone);
    // What remains is the second type. An insert in place of the missing row would make it 2.
    EXPECT_EQ(count("会员卡类型"), 1);
}

TEST_F(CardTypeLogic, DeletingATypeAnyMemberNames) {
    const qint64 used = addCardType(conn(), "月卡");
    const qint64 free = addCardType(conn(), "年卡");
    // The member is disabled on purpose: a type counts as used as long as any member row names it,
    // whatever that member's status.
    addMember(conn(), "0001", {{"会员类型", "月卡"}, {"会员状态", "禁用"}});
    EXPECT_TRUE(members::cardTypeInUse(conn(), "月卡"));
    EXPECT_FALSE(members::cardTypeInUse(conn(), "年卡"));

    auto r = members::deleteCardType(conn(), used);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.refusal.text, members::kTypeInUse);
    EXPECT_EQ(r.refusal.icon, Icon::Warning);
    EXPECT_EQ(count("会员卡类型"), 2);

    EXPECT_TRUE(bool(members::deleteCardType(conn(), free)));
    EXPECT_FALSE(members::findCardType(conn(), "年卡"));
    // Deleting the same id a second time finds no row and says so, rather than reporting success.
    EXPECT_EQ(members::deleteCardType(conn(), free).refusal.text, members::kTypeGone);
}

// These functions work on the text of a box alone, so no database is needed.
TEST(CardTypeBoxes, LeaveRules) {
    EXPECT_EQ(members::countBoxLeft(""), "0");
    EXPECT_EQ(members::countBoxLeft("12"), "12");
    // Above 1 the text becomes "1.00", even for 1.0001, while values up to 1 stay exactly as
    // typed: "1" is not turned into "1.00". The unreadable "1.2.3" is left in the box too, so that
    // saving can refuse it with the text the user typed.
    const std::vector<std::pair<QString, QString>> discount = {
        {"", "1"}, {"1.5", "1.00"}, {"2", "1.00"}, {"1", "1"}, {"1.00", "1.00"},
        {"0.85", "0.85"}, {"0", "0"}, {"1.2.3", "1.2.3"}, {"1.0001", "1.00"},
    };
    for (const auto& [in, out] : discount) EXPECT_EQ(members::discountBoxLeft(in), out) << in.toStdString();
}

} // namespace
} // namespace velmo::test
