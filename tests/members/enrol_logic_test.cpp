/*
 * Checks enrolling and editing members below the dialogs, by passing a form of box texts to
 * enrolMember or editMember and reading the tables afterwards. A call gives either a result record
 * or a refusal with its text, icon and the field concerned; a database error passes through as an
 * exception. Refusals and errors must leave the tables as they were, which the tests check by row
 * counts or by a footprint taken before the call. SetUp seeds two card types, a referrer R1 and a
 * referral rate of 100 yuan a point, and the expected numbers build on these. Successful
 * enrolments stay in the tables for the rest of a test, so each further one there needs its own
 * card number.
 */
#include "members/enrolment.h"
#include "platform/db/error.h"
#include "platform/password.h"
#include "support/fixtures.h"

namespace velmo::test {
namespace {

using members::MemberField;
using members::MemberForm;
using members::MemberMode;
namespace txt = members::enrol_text;


class EnrolLogic : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // The two types are opposites: 月卡 is limited by days and has 0 visits, 次卡 is limited by
        // visits and has 0 days. Only 月卡 gives points, 5 of them. Prices are in cents.
        addCardType(conn(), "月卡", {{"有效次数", 0}, {"有效天数", 30}, {"售价", 30000}, {"办卡积分", 5}});
        addCardType(conn(), "次卡", {{"有效次数", 10}, {"有效天数", 0}, {"售价", 50000}, {"办卡积分", 0}});
        // R1 is itself a member, so counts of 会员信息 start at 1 and its points at 10.
        addMember(conn(), "R1", {{"会员姓名", "李四"}, {"会员积分", 10}});
        setReferralRate(Money::fromYuan(100));
    }
    void setReferralRate(Money m) {
        // This is an update only, so the settings row must already exist. The rate is the amount
        // of money that earns the referrer one point.
        db::Query::run(conn(), "update [其它设置] set [介绍积分]=:r", {{"r", QVariant::fromValue(m)}});
    }
    // A complete, valid form for "月卡".
    static MemberForm baseForm() {
        MemberForm f;
        f.card = "A100";
        f.name = "张三";
        f.type = "月卡";
        f.mobile = "13912345678";
        // The join date lies five days before the test clock's 2026-12-20, so a mix-up of the two
        // dates shows in the results.
        f.joined = QDate(2026, 12, 15);
        f.visits = "0";
        f.days = "30";
        f.amount = "300.00";
        f.month = "3";
        f.day = "8";
        f.points = "0";
        f.payment = "微信";
        f.documentKind = "身份证";
        f.gender = "女";
        return f;
    }
    members::MemberOutcome<members::Enrolment> enrol(const MemberForm& f, bool smsLoginMissing = false) {
        return members::enrolMember(*dm, f, "前台甲", smsLoginMissing);
    }
    QVariant member(const QString& card, const QString& column) {
        // A column name cannot be bound as a parameter, so it is joined into the statement; the
        // card number is bound.
        return scalar("select [" + column + "] from [会员信息] where [会员卡号]=:k", {{"k", card}});
    }
    // Row counts of every table an enrolment may write.
    std::vector<int> footprint() {
        // Besides row counts this holds the number of rented lockers and R1's points. Both are
        // changed by updates, which leave the row counts the same.
        return {count("会员信息"), count("会员充值"), count("衣柜出租"),
                scalar("select count(*) from [衣柜设置] where [状态]='已租'").toInt(),
                member("R1", "会员积分").toInt(), count("临时衣柜出租")};
    }
};

TEST_F(EnrolLogic, WritesTheMemberThePaymentAndTheReferralPoints) {
    MemberForm f = baseForm();
    // Card, name, phone and password carry blanks that must be trimmed before storing. The two
    // passwords are also compared after trimming, so " 1234 " matches "1234".
    f.card = "  A100 ";
    f.name = " 张三 ";
    f.phone = " 0571-1234 ";
    f.password = " 1234 ";
    f.password2 = "1234";
    f.points = "3";
    f.amount = "1250";
    f.coach = "王教练";
    f.consultant = "赵顾问";
    f.referrer = "李四";
    f.referrerCard = "R1";
    f.remarks = "第一行\n第二行";
    f.photo = "/photos/a.jpg";
    f.source = "朋友";
    f.goal = "减脂";
    f.documentNo = "330100";

    const auto r = enrol(f);
    ASSERT_TRUE(r) << r.refusal.text.toStdString();
    EXPECT_EQ(r->card, "A100");
    // The member's points are the 3 typed plus the type's 5. The referrer's come from the amount
    // paid: 1250 / 100 = 12.5, which gives 12.
    EXPECT_EQ(r->points, 8);
    EXPECT_EQ(r->referralPoints, 12);
    EXPECT_TRUE(r->paid);
    // The two times are equal because the test clock stands still.
    EXPECT_EQ(r->at, Clock::now());

    db::Query q(conn(), "select * from [会员信息] where [会员卡号]='A100'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text("会员姓名"), "张三");
    EXPECT_EQ(q.text("会员类型"), "月卡");
    EXPECT_EQ(q.text("固定电话"), "0571-1234");
    EXPECT_EQ(q.text("加入时间"), "2026-12-15");
    // The form did not ask to open the card on joining, so both dates stay null.
    EXPECT_TRUE(q.isNull("开卡日期"));
    EXPECT_TRUE(q.isNull("到期日期"));
    EXPECT_EQ(q.text("会员状态"), "可用");
    // The password is stored as a hash, so it is tested through check() and not compared as text.
    EXPECT_TRUE(password::isHash(q.text("会员密码")));
    EXPECT_TRUE(password::check(q.text("会员密码"), "1234"));
    EXPECT_EQ(q.text("会员生日"), "03-08");
    EXPECT_EQ(q.text("性别"), "女");
    EXPECT_EQ(q.text("结帐方式"), "微信");
    EXPECT_EQ(q.text("健身教练"), "王教练");
    EXPECT_EQ(q.text("会籍顾问"), "赵顾问");
    EXPECT_EQ(q.text("介绍人"), "李四");
    EXPECT_EQ(q.text("介绍人卡号"), "R1");
    EXPECT_EQ(q.text("备注说明"), "第一行\n第二行");
    EXPECT_EQ(q.text("会员照片"), "/photos/a.jpg");
    EXPECT_EQ(q.integer("会员积分"), 8);   // typed 3 + the type's 5
    EXPECT_EQ(q.integer("卡内余额"), 0);
    EXPECT_EQ(q.integer("消费总额"), 0);
    EXPECT_EQ(q.integer("刷卡次数"), 0);
    EXPECT_EQ(q.integer("有效天数"), 30);
    // The member's price is the amount typed, 1250, not the type's own 300.
    EXPECT_EQ(q.money("售价"), Money::fromYuan(1250));
    // The flag that limits visits is off because the type has 0 visits.
    EXPECT_FALSE(q.boolean("次数有效"));

    db::Query p(conn(), "select * from [会员充值]");
    ASSERT_TRUE(p.next());
    EXPECT_EQ(p.text("充值日期"), "2026-12-20 10:00:00");
    EXPECT_EQ(p.text("会员卡号"), "A100");
    EXPECT_EQ(p.text("会员姓名"), "张三");
    EXPECT_EQ(p.money("充值金额"), Money::fromYuan(1250));
    // No discount is recorded, so the amount stored equals the amount charged.
    EXPECT_EQ(p.money("优惠金额"), Money());
    EXPECT_EQ(p.money("实际存入金额"), Money::fromYuan(1250));
    EXPECT_EQ(p.text("充值说明"), "续费等级：月卡");
    EXPECT_EQ(p.text("结帐方式"), "微信");
    EXPECT_EQ(p.text("操作员"), "前台甲");
    EXPECT_EQ(p.text("备注"), "添加会员时续费");
    EXPECT_FALSE(p.next());

    // 10 points from SetUp plus the 12 earned.
    EXPECT_EQ(member("R1", "会员积分").toInt(), 22);
}

TEST_F(EnrolLogic, AmountZeroWritesNoPaymentAndGivesTheReferrerNothing) {
    MemberForm f = baseForm();
    f.amount = "0.00";
    f.referrer = "李四";
    f.referrerCard = "R1";
    // The SMS login is only needed when money was taken.
    const auto r = enrol(f, /*smsLoginMissing=*/true);
    ASSERT_TRUE(r) << r.refusal.text.toStdString();
    EXPECT_FALSE(r->paid);
    EXPECT_EQ(count("会员充值"), 0);
    // The typed 0 is stored as the price; the type's 300 does not replace it.
    EXPECT_EQ(member("A100", "售价").toLongLong(), 0);
    EXPECT_EQ(member("R1", "会员积分").toInt(), 10);
}

TEST_F(EnrolLogic, APaidEnrolmentWaitsForTheSmsLogin) {
    const auto r = enrol(baseForm(), /*smsLoginMissing=*/true);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.refusal.text, txt::kLoginFirst);
    EXPECT_EQ(r.refusal.icon, ui::Icon::Warning);
    // Only R1 is there: the refusal comes before anything is written.
    EXPECT_EQ(count("会员信息"), 1);
}

TEST_F(EnrolLogic, OpeningOnTheJoinDateFollowsTheTypesOwnTerms) {
    struct Case {
        const char* type;
        const char* visitsBox;
        const char* daysBox;
        bool open;
        // An empty QVariant means the date column is expected to be unset.
        QVariant opened, expires;
        qint64 visits, days;
        bool countLimited;
    };
    // Opening on 2026-12-15 with the type's 30 days gives 2027-01-14, while the 99 from the box is
    // stored as the member's days. Blank boxes, as in the last case, are stored as 0.
    const Case cases[] = {
        // The edited days box does not move the expiry; the type's 30 days do.
        {"月卡", "4", "99", true, "2026-12-15", "2027-01-14", 4, 99, false},
        // A 0-day type opened at once: opened, no expiry.
        {"次卡", "10", "0", true, "2026-12-15", QVariant(), 10, 0, true},
        // Edited visits are written, the count flag follows the type.
        {"次卡", "3", "7", false, QVariant(), QVariant(), 3, 7, true},
        {"月卡", "", "", false, QVariant(), QVariant(), 0, 0, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        MemberForm f = baseForm();
        f.card = QString("C%1").arg(++n);
        f.type = c.type;
        f.visits = c.visitsBox;
        f.days = c.daysBox;
        f.openOnJoin = c.open;
        const auto r = enrol(f);
        ASSERT_TRUE(r) << r.refusal.text.toStdString();
        EXPECT_EQ(member(f.card, "开卡日期"), c.opened) << n;
        EXPECT_EQ(member(f.card, "到期日期"), c.expires) << n;
        EXPECT_EQ(member(f.card, "有效次数").toLongLong(), c.visits) << n;
        EXPECT_EQ(member(f.card, "有效天数").toLongLong(), c.days) << n;
        EXPECT_EQ(member(f.card, "次数有效").toInt() != 0, c.countLimited) << n;
    }
}

TEST_F(EnrolLogic, AnUnknownTypeCountsNothingAndOpensWithoutExpiry) {
    MemberForm f = baseForm();
    // No type of this name exists, yet the enrolment goes through with nothing taken from a type.
    // The 5 typed visits do not switch on the visit limit, no points are added, and the opened
    // card gets no expiry date.
    f.type = "已删除的卡";
    f.visits = "5";
    f.openOnJoin = true;
    const auto r = enrol(f);
    ASSERT_TRUE(r);
    EXPECT_EQ(member("A100", "次数有效").toInt(), 0);
    EXPECT_EQ(member("A100", "会员积分").toInt(), 0);
    EXPECT_EQ(member("A100", "开卡日期").toString(), "2026-12-15");
    EXPECT_TRUE(member("A100", "到期日期").isNull());
}

TEST_F(EnrolLogic, AnExpiryPastTheLastDateIsRefused) {
    // 3,000,000 days are more than 8,000 years, so counting from 2026 passes the year 9999.
    addCardType(conn(), "万年卡", {{"有效天数", 3000000}});
    MemberForm f = baseForm();
    f.type = "万年卡";
    f.openOnJoin = true;
    const auto r = enrol(f);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.refusal.text, txt::kDateTooLate);
    EXPECT_EQ(count("会员信息"), 1);
}

TEST_F(EnrolLogic, DaysPastTheLastDateAreRefusedForACardOpenedLater) {
    // Not opened on joining: the first visit, today at the earliest, starts the days.
    const qint64 fits = QDate(2026, 12, 20).daysTo(QDate(9999, 12, 31));
    // The limit is counted from the clock's day, 12-20, and not from the join date of 12-15.
    const auto before = footprint();
    // One day over the limit is the smallest refused number. The second value is the largest
    // 32-bit integer: it still reads as a number, so it has to be refused for its date.
    for (const QString& days : {QString::number(fits + 1), QStringLiteral("2147483647")}) {
        MemberForm f = baseForm();
        f.days = days;
        const auto r = enrol(f);
        ASSERT_FALSE(r) << days.toStdString();
        EXPECT_EQ(r.refusal.text, txt::kDateTooLate);
        EXPECT_EQ(r.refusal.field, MemberField::Days);
        EXPECT_EQ(footprint(), before);
    }
    MemberForm f = baseForm();
    // Exactly the limit is accepted, as the card could then still end on 9999-12-31.
    f.days = QString::number(fits);
    ASSERT_TRUE(enrol(f));
    EXPECT_EQ(member("A100", "有效天数").toLongLong(), fits);
}

TEST_F(EnrolLogic, BirthdaysAreCheckedInTheirOrder) {
    struct Case {
        const char* month;
        const char* day;
        QString text;          // empty: accepted
        MemberField field;
        bool cleared;
        const char* stored;
    };
    const QString bad = txt::kBadBirthday;
    // Both boxes blank or 0 mean no birthday and are stored as "00-00"; single digits are padded,
    // so 2 and 28 become "02-28". The form has no year, so 29 February is refused outright. When
    // only one half is given, the refusal names the whole birthday. A month above 12 or a day
    // above 31 gets the general text and names its own box, even when the number is too long for
    // an integer.
    const Case cases[] = {
        {"0", "0", {}, MemberField::None, false, "00-00"},
        {"", "", {}, MemberField::None, false, "00-00"},
        {"12", "31", {}, MemberField::None, false, "12-31"},
        {"2", "28", {}, MemberField::None, false, "02-28"},
        {"02", "9", {}, MemberField::None, false, "02-09"},
        {"2", "29", "会员生日“02-29”不合法！", MemberField::Day, false, nullptr},
        {"2", "30", "会员生日“02-30”不合法！", MemberField::Day, false, nullptr},
        {"4", "31", "会员生日“04-31”不合法！", MemberField::Day, false, nullptr},
        {"11", "31", "会员生日“11-31”不合法！", MemberField::Day, false, nullptr},
        {"0", "5", "会员生日“00-05”不合法！", MemberField::Birthday, true, nullptr},
        {"7", "", "会员生日“07-00”不合法！", MemberField::Birthday, true, nullptr},
        {"13", "1", bad, MemberField::Month, false, nullptr},
        {"99999999999", "1", bad, MemberField::Month, false, nullptr},
        {"1", "32", bad, MemberField::Day, false, nullptr},
        // The month is checked before the day.
        {"13", "32", bad, MemberField::Month, false, nullptr},
    };
    int n = 0;
    for (const Case& c : cases) {
        MemberForm f = baseForm();
        f.card = QString("B%1").arg(++n);
        f.month = c.month;
        f.day = c.day;
        const auto r = enrol(f);
        // An empty text marks an accepted case, for which only the stored value is compared.
        if (c.text.isEmpty()) {
            ASSERT_TRUE(r) << c.month << "/" << c.day << ": " << r.refusal.text.toStdString();
            EXPECT_EQ(member(f.card, "会员生日").toString(), c.stored);
            continue;
        }
        ASSERT_FALSE(r) << c.month << "/" << c.day;
        EXPECT_EQ(r.refusal.text, c.text) << c.month << "/" << c.day;
        EXPECT_EQ(r.refusal.icon, ui::Icon::Warning);
        EXPECT_EQ(r.refusal.field, c.field) << c.month << "/" << c.day;
        // The outcome has no flag of its own for this; it follows from the field being Birthday
        // rather than Month or Day.
        EXPECT_EQ(r.refusal.field == MemberField::Birthday, c.cleared) << c.month << "/" << c.day;
    }
    // R1 plus the five accepted cases.
    EXPECT_EQ(count("会员信息"), 1 + 5);
}

TEST_F(EnrolLogic, TheChecksComeInTheirOrderAndWriteNothing) {
    addMember(conn(), "001");
    struct Case {
        std::function<void(MemberForm&)> edit;
        QString text;
        ui::Icon icon;
        MemberField field;
    };
    // The first five cases each break two rules, and the text shows which check runs first: card,
    // name, type, passwords, existing card, then birthday. In the third, for example, password "1"
    // also differs from its empty repeat, yet the missing type is reported. The last three have a
    // single bad number; the 11-digit visits are refused as unreadable rather than cut to fit.
    const std::vector<Case> cases = {
        {[](MemberForm& f) { f.card = "   "; f.name = ""; }, txt::kCardEmpty, ui::Icon::Error, MemberField::Card},
        {[](MemberForm& f) { f.name = "  "; f.type = ""; }, txt::kMemberNameEmpty, ui::Icon::Error, MemberField::Name},
        {[](MemberForm& f) { f.type = ""; f.password = "1"; }, txt::kTypeEmpty, ui::Icon::Error, MemberField::Type},
        {[](MemberForm& f) { f.password = "12"; f.password2 = "13"; f.card = "001"; }, txt::kPasswordsDiffer,
         ui::Icon::Warning, MemberField::Password},
        // Exact after trimming: the blanks do not make it another card.
        {[](MemberForm& f) { f.card = " 001 "; f.month = "13"; }, txt::kCardExists, ui::Icon::Error, MemberField::Card},
        {[](MemberForm& f) { f.amount = "1.2.3"; }, txt::notANumber("1.2.3"), ui::Icon::Error, MemberField::Amount},
        {[](MemberForm& f) { f.visits = "99999999999"; }, txt::notANumber("99999999999"), ui::Icon::Error,
         MemberField::Visits},
        {[](MemberForm& f) { f.points = "x"; }, txt::notANumber("x"), ui::Icon::Error, MemberField::Points},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        MemberForm f = baseForm();
        cases[i].edit(f);
        const auto r = enrol(f);
        ASSERT_FALSE(r) << i;
        EXPECT_EQ(r.refusal.text, cases[i].text) << i;
        EXPECT_EQ(r.refusal.icon, cases[i].icon) << i;
        EXPECT_EQ(r.refusal.field, cases[i].field) << i;
    }
    // The two members are R1 and 001, both added before the cases ran.
    EXPECT_EQ(count("会员信息"), 2);
    EXPECT_EQ(count("会员充值"), 0);
    // Another card number goes through.
    MemberForm f = baseForm();
    // 0011 begins with the existing 001, so the check must compare whole card numbers.
    f.card = "0011";
    EXPECT_TRUE(enrol(f));
}

TEST_F(EnrolLogic, ReferralPointsRoundAmountAndRateHalfToEven) {
    struct Case {
        qint64 amountCents, rateCents, points;
    };
    // Amount and rate are each rounded to whole yuan before dividing, and a half goes to the even
    // neighbour. So rates of 1.5 and 2.5 both become 2, and 10 yuan give 5 points either way. A
    // rate that rounds to 0 must be caught before the division.
    const Case cases[] = {
        {125000, 10000, 12},  // 1,250 at 100 a point
        {3000, 1000, 3},
        {9999, 1000, 10},     // 99.99 -> 100
        {250, 100, 2},        // 2.5 -> 2
        {350, 100, 4},        // 3.5 -> 4
        {1000, 150, 5},       // rate 1.5 -> 2
        {1000, 250, 5},       // rate 2.5 -> 2
        {1000, 50, 0},        // rate 0.5 -> 0: no points, no division
        {1000, 49, 0},
        {1000, 0, 0},
        {0, 100, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(members::referralPoints(Money::fromCents(c.amountCents), Money::fromCents(c.rateCents)), c.points)
            << c.amountCents << " / " << c.rateCents;
}

TEST_F(EnrolLogic, ARateThatRoundsToZeroLeavesTheReferrerAlone) {
    // 40 cents round to a rate of 0, so the 300 yuan paid earn nothing.
    setReferralRate(Money::fromCents(40));
    MemberForm f = baseForm();
    f.referrer = "李四";
    f.referrerCard = "R1";
    ASSERT_TRUE(enrol(f));
    EXPECT_EQ(member("R1", "会员积分").toInt(), 10);
    // A referrer who is gone meanwhile gets nothing and stops nothing.
    setReferralRate(Money::fromYuan(10));
    f.card = "A101";
    // No member has this card, so the result reports 0 points although 300 yuan at 10 a point
    // would earn 30. The number is still stored with the new member as typed.
    f.referrerCard = "GONE";
    const auto r = enrol(f);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->referralPoints, 0);
    EXPECT_EQ(member("A101", "介绍人卡号").toString(), "GONE");
}

TEST_F(EnrolLogic, AStagedLockerIsRentedWithTheCard) {
    // Renting with the card takes two steps: the terms wait in 临时衣柜出租, and the enrolment copies
    // them to 衣柜出租, marks the locker as rented and deletes the waiting row.
    const qint64 locker = insertRow(conn(), "衣柜设置", {{"衣柜编号", "G07"}, {"衣柜名称", "男更衣室"},
                                                        {"押金", 5000}, {"状态", "可用"}});
    // With an older rental present, the new row is not the table's first, so the rentalId checks
    // below tell the two apart.
    insertRow(conn(), "衣柜出租", {{"会员卡号", "R1"}, {"衣柜编号", "G01"}, {"出租状态", "租用"}});
    insertRow(conn(), "临时衣柜出租", {{"衣柜编号", "G07"}, {"衣柜名称", "男更衣室"},
                                     {"登记日期", "2026-12-20 09:59:00"}, {"起始日期", "2026-12-20"},
                                     {"截止日期", "2027-03-20"}, {"租金", 12000}, {"押金", 5000},
                                     {"备注", "三个月"}});
    MemberForm f = baseForm();
    f.locker = "G07";
    const auto r = enrol(f);
    ASSERT_TRUE(r) << r.refusal.text.toStdString();
    EXPECT_EQ(member("A100", "衣柜编号").toString(), "G07");

    db::Query rent(conn(), "select * from [衣柜出租] where [会员卡号]='A100'");
    ASSERT_TRUE(rent.next());
    EXPECT_EQ(rent.integer("编号"), r->rentalId);
    EXPECT_EQ(rent.text("会员姓名"), "张三");
    EXPECT_EQ(rent.text("会员类型"), "月卡");
    EXPECT_EQ(rent.text("衣柜编号"), "G07");
    // The rental keeps the time it was staged, 09:59, not the 10:00 of the enrolment.
    EXPECT_EQ(rent.text("登记日期"), "2026-12-20 09:59:00");
    EXPECT_EQ(rent.text("出租状态"), "租用");
    EXPECT_EQ(rent.text("起始日期"), "2026-12-20");
    EXPECT_EQ(rent.text("截止日期"), "2027-03-20");
    EXPECT_EQ(rent.money("租金"), Money::fromYuan(120));
    EXPECT_EQ(rent.money("押金"), Money::fromYuan(50));
    EXPECT_EQ(rent.text("备注"), "三个月");

    db::Query l(conn(), "select * from [衣柜设置] where [编号]=:b");
    l.bind("b", locker);
    ASSERT_TRUE(l.next());
    EXPECT_EQ(l.text("状态"), "已租");
    EXPECT_EQ(l.text("会员卡号"), "A100");
    EXPECT_EQ(l.text("会员姓名"), "张三");
    EXPECT_EQ(l.text("会员类型"), "月卡");
    // The locker's end date comes from the staged terms and is independent of the card, which has
    // no expiry yet.
    EXPECT_EQ(l.text("到期日期"), "2027-03-20");
    EXPECT_FALSE(l.boolean("临时出租"));
    EXPECT_EQ(l.integer("出租编号"), r->rentalId);
    EXPECT_EQ(count("临时衣柜出租"), 0);
    // No payment row for rent or deposit: only the card's.
    EXPECT_EQ(count("会员充值"), 1);
}

TEST_F(EnrolLogic, ALockerTakenMeanwhileStopsTheEnrolment) {
    // The terms are staged, but the locker already belongs to R1. The enrolment must look at the
    // locker's present state and not rely on the staged row alone.
    insertRow(conn(), "衣柜设置", {{"衣柜编号", "G07"}, {"状态", "已租"}, {"会员卡号", "R1"}});
    insertRow(conn(), "临时衣柜出租", {{"衣柜编号", "G07"}, {"截止日期", "2027-03-20"}});
    MemberForm f = baseForm();
    f.locker = "G07";
    const auto before = footprint();
    const auto r = enrol(f);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.refusal.text, txt::kLockerTaken);
    EXPECT_EQ(r.refusal.field, MemberField::Locker);
    // The footprint includes the staged rows, so the refusal must also leave the waiting terms in
    // place.
    EXPECT_EQ(footprint(), before);
}

TEST_F(EnrolLogic, AFaultAtAnyStatementLeavesNoPartialRows) {
    insertRow(conn(), "衣柜设置", {{"衣柜编号", "G07"}, {"状态", "可用"}});
    // Each entry is the start of one write an enrolment makes. They are matched by prefix, so
    // rewording a statement in the enrolment code needs the same change here, or reached stays
    // false.
    const QStringList statements = {"insert into [会员信息]", "insert into [会员充值]", "insert into [衣柜出租]",
                                    "update [衣柜设置]", "delete from [临时衣柜出租]",
                                    "update [会员信息] set [会员积分]"};
    for (const QString& target : statements) {
        // Every round begins with one staged row. This delete matches one of the targets, so it
        // has to run before the hook is set.
        db::Query::run(conn(), "delete from [临时衣柜出租]");
        insertRow(conn(), "临时衣柜出租", {{"衣柜编号", "G07"}, {"截止日期", "2027-03-20"}});
        const auto before = footprint();
        bool reached = false;
        conn().setFaultHook([&](const QString& sql) {
            if (sql.startsWith(target)) {
                reached = true;
                throw db::DbError("disk I/O error");
            }
        });
        MemberForm f = baseForm();
        // The locker, the referrer and the paid amount of the base form are all needed; without
        // one of them, some of the six writes would not run.
        f.locker = "G07";
        f.referrer = "李四";
        f.referrerCard = "R1";
        try {
            enrol(f);
            ADD_FAILURE() << "no error at " << target.toStdString();
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.text(), "disk I/O error");
        }
        // The hook refers to reached and target, which end with this round, so it is removed here.
        // Left in place, it would also fail the enrolment after the loop.
        conn().setFaultHook({});
        EXPECT_TRUE(reached) << target.toStdString();
        EXPECT_EQ(footprint(), before) << target.toStdString();
        // An open transaction would carry over into the next round and blur its results.
        EXPECT_FALSE(conn().inTransaction());
    }
    // And with the fault gone the same enrolment goes through.
    MemberForm f = baseForm();
    f.locker = "G07";
    EXPECT_TRUE(enrol(f));
}

TEST_F(EnrolLogic, EditingChangesOnlyThePersonalDetails) {
    // The stored values differ from what the form below carries, so any field that editing wrongly
    // copies shows up.
    addMember(conn(), "E1", {{"会员姓名", "旧名"}, {"会员类型", "次卡"}, {"结帐方式", "现金"}, {"衣柜编号", "G01"},
                             {"介绍人", "李四"}, {"介绍人卡号", "R1"}, {"会员积分", 7}, {"有效次数", 4},
                             {"有效天数", 9}, {"售价", 50000}, {"会员密码", password::hash("old")},
                             {"开卡日期", "2026-12-02"}, {"次数有效", 1}});
    MemberForm f = baseForm();
    f.card = "E1";
    f.name = " 新名 ";
    f.type = "月卡";          // disabled in the dialog; never written
    f.payment = "银行卡";
    f.locker = "G99";
    f.referrer = "别人";
    f.referrerCard = "X";
    f.points = "100";
    f.visits = "x";           // disabled boxes are not read
    // enrolMember refuses this same text as not a number, so the success below shows that editing
    // skips the box.
    f.amount = "1.2.3";
    f.mobile = "13700000000";
    f.coach = "离职教练";
    f.joined = QDate(2026, 11, 30);
    f.photo = "/p/new.png";
    const auto r = members::editMember(*dm, f);
    ASSERT_TRUE(r) << r.refusal.text.toStdString();
    EXPECT_EQ(r->name, "新名");
    // Type and locker in the result are the stored ones, not the form's 月卡 and G99.
    EXPECT_EQ(r->type, "次卡");
    EXPECT_EQ(r->locker, "G01");

    db::Query q(conn(), "select * from [会员信息] where [会员卡号]='E1'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text("会员姓名"), "新名");
    EXPECT_EQ(q.text("移动电话"), "13700000000");
    EXPECT_EQ(q.text("加入时间"), "2026-11-30");
    EXPECT_EQ(q.text("会员生日"), "03-08");
    EXPECT_EQ(q.text("健身教练"), "离职教练");
    EXPECT_EQ(q.text("会员照片"), "/p/new.png");
    EXPECT_EQ(q.text("会员类型"), "次卡");
    EXPECT_EQ(q.text("结帐方式"), "现金");
    EXPECT_EQ(q.text("衣柜编号"), "G01");
    EXPECT_EQ(q.text("介绍人"), "李四");
    EXPECT_EQ(q.text("介绍人卡号"), "R1");
    // Neither the form's 100 points nor the 5 of 月卡 are added when editing.
    EXPECT_EQ(q.integer("会员积分"), 7);
    EXPECT_EQ(q.integer("有效次数"), 4);
    EXPECT_EQ(q.integer("有效天数"), 9);
    EXPECT_EQ(q.money("售价"), Money::fromYuan(500));
    EXPECT_EQ(q.text("开卡日期"), "2026-12-02");
    // Empty password boxes keep the stored password.
    EXPECT_TRUE(password::check(q.text("会员密码"), "old"));
    EXPECT_EQ(count("会员充值"), 0);

    f.password = "new";
    // The repeat is trimmed before comparing, as in enrolling. The form still holds the other
    // edits, which are simply written again.
    f.password2 = " new ";
    ASSERT_TRUE(members::editMember(*dm, f));
    EXPECT_TRUE(password::check(member("E1", "会员密码").toString(), "new"));
    EXPECT_FALSE(password::check(member("E1", "会员密码").toString(), "old"));
}

TEST_F(EnrolLogic, EditingAMemberThatIsGoneIsRefused) {
    MemberForm f = baseForm();
    f.card = "NOBODY";
    const auto r = members::editMember(*dm, f);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.refusal.text, txt::kUnknownCard);
    // This flag sets a vanished member apart from a refusal the user can put right in the form.
    EXPECT_TRUE(r.refusal.memberGone);
    // The same checks as adding, without the card-number and SMS ones.
    f.card = "R1";
    // R1 exists, so the edit gets past the card lookup and is stopped by the birthday instead.
    f.month = "4";
    f.day = "31";
    const auto b = members::editMember(*dm, f);
    ASSERT_FALSE(b);
    EXPECT_EQ(b.refusal.text, "会员生日“04-31”不合法！");
}

} // namespace
} // namespace velmo::test
