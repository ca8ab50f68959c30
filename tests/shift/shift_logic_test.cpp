#include "access/operators.h"
#include "data/schema.h"
#include "lockers/rental.h"
#include "reports/business.h"
#include "shift/shifts.h"
#include "shift/takings.h"
#include "support/fixtures.h"

using namespace velmo;
using namespace velmo::test;
using namespace velmo::shift;

namespace {

Money yuan(qint64 y) { return Money::fromYuan(y); }
// Takes whole yuan, like yuan(), and wraps the Money for insertRow; the stored column then reads
// back in cents, so 11 becomes 1100.
QVariant cents(qint64 y) { return QVariant::fromValue(Money::fromYuan(y)); }

class ShiftTest : public DbTest {
protected:
    const QString op = QStringLiteral("小王");
    const QString desk = QStringLiteral("前台1");

    // The description decides the kind of takings: 续费等级 counts as Opening, 交费等级 and 自定义续费 as
    // Renewal, 会员交费 as StoredTopUp. The money received is the credited amount less the bonus, so
    // 500 with a bonus of 50 is 450.
    void topUp(const QString& at, const QString& description, qint64 credited, qint64 bonus, const QString& method,
               const QString& who) {
        insertRow(conn(), "会员充值",
                  {{"充值日期", at}, {"会员卡号", "1001"}, {"会员姓名", "张三"}, {"充值金额", cents(credited)},
                   {"优惠金额", cents(bonus)}, {"实际存入金额", cents(credited - bonus)}, {"充值说明", description},
                   {"结帐方式", method}, {"操作员", who}});
    }
    // One ledger row of a sale or a return: stored value, cash, card, WeChat, Alipay.
    void ledger(const QString& at, std::array<qint64, 5> a, const QString& who) {
        // The array order is fixed by the columns below. A negative amount makes the row a return:
        // −15 in cash lands in Returns and does not reduce Sales.
        insertRow(conn(), "金额记录",
                  {{"会员卡号", "1001"}, {"会员姓名", "张三"}, {"储值卡", cents(a[0])}, {"现金", cents(a[1])},
                   {"信用卡", cents(a[2])}, {"微信", cents(a[3])}, {"支付宝", cents(a[4])}, {"日期", at},
                   {"操作员", who}});
    }
    // Packages are stored with their day only.
    void package(const QString& day, const QString& state, qint64 received, const QString& method,
                 const QString& who) {
        // With no time of day in the row, its date cannot tell whether it was sold before or after
        // a shift ended on that day. Tests must therefore write it at the right point between the
        // begin and end calls.
        insertRow(conn(), "购买私教",
                  {{"购买日期", day}, {"会员卡号", "1001"}, {"会员姓名", "张三"}, {"状态", state}, {"数量", 10},
                   {"实收金额", cents(received)}, {"付款方式", method}, {"操作员", who}});
    }
    // The row names no operator, unlike those of the other helpers. Rent and deposit are counted
    // as separate kinds, and a negative deposit goes to DepositsBack.
    void locker(const QString& at, const QString& state, qint64 rent, qint64 deposit) {
        insertRow(conn(), "衣柜出租",
                  {{"会员卡号", "1001"}, {"衣柜编号", "A01"}, {"登记日期", at}, {"出租状态", state},
                   {"租金", cents(rent)}, {"押金", cents(deposit)}});
    }
    // The amount is stored positive, while the Expenses line shows it negative: 30 here becomes
    // −30 there. Like a package, it has only a day.
    void expense(const QString& day, qint64 amount, const QString& who) {
        insertRow(conn(), "费用支出", {{"日期", day}, {"项目名称", "水费"}, {"金额", cents(amount)}, {"操作员", who}});
    }

    // A day of every kind of takings, all by `op` between 08:00 and 20:00.
    void fillDay() {
        topUp("2026-12-20 08:30:00", "续费等级:金卡", 300, 0, "现金", op);
        topUp("2026-12-20 09:00:00", "交费等级:金卡", 200, 0, "微信", op);
        topUp("2026-12-20 09:30:00", "自定义续费30天", 100, 0, "银行卡", op);
        topUp("2026-12-20 10:00:00", "会员交费", 500, 50, "支付宝", op);
        // A change without money must not raise any count, just as the free package below adds
        // nothing to the two coaching sales.
        topUp("2026-12-20 10:30:00", "自定义修改", 0, 0, "", op);
        ledger("2026-12-20 11:00:00", {80, 0, 0, 0, 0}, op);
        ledger("2026-12-20 11:30:00", {0, 30, 20, 0, 0}, op);
        ledger("2026-12-20 12:00:00", {0, -15, 0, 0, 0}, op);
        ledger("2026-12-20 12:30:00", {0, 0, 0, 12, 8}, op);
        package("2026-12-20", "购买", 600, "现金", op);
        package("2026-12-20", "购买", 400, "银行卡", op);
        package("2026-12-20", "赠送", 0, "", op);
        locker("2026-12-20 13:00:00", "租用", 100, 50);
        locker("2026-12-20 14:00:00", "退柜", 0, -50);
        expense("2026-12-20", 30, op);
    }

    Shift shiftOfTheDay() {
        fixNow("2026-12-20 08:00:00");
        beginShift(conn(), op, desk);
        fillDay();
        fixNow("2026-12-20 20:00:00");
        endOpenShifts(conn(), desk);
        return *findShift(conn(), 1);
    }
};

TEST_F(ShiftTest, ShiftFiguresMatchTheBusinessReportOfTheSameRows) {
    const Shift s = shiftOfTheDay();
    const Takings t = shiftTakings(conn(), s);
    const reports::BusinessFigures f = reports::businessFigures(conn(), DayRange::day(QDate(2026, 12, 20)));

    const Line sold = [&] {
        Line l;
        for (Kind k : {Kind::Sales, Kind::Returns})
            for (int c = 0; c < kChannels; ++c) l.channels[c] += t[k].channels[c];
        return l;
    }();
    EXPECT_EQ(t[Kind::Opening].amount, f.opening);
    EXPECT_EQ(t[Kind::Renewal].amount, f.renewal);
    EXPECT_EQ(t[Kind::StoredTopUp].amount, f.storedTopUp);
    EXPECT_EQ(t.bonus, f.bonus);
    EXPECT_EQ(sold[Channel::StoredValue], f.cardSpent);
    EXPECT_EQ(sold[Channel::Cash], f.cashSpent);
    EXPECT_EQ(sold[Channel::Card], f.creditSpent);
    EXPECT_EQ(sold[Channel::WeChat], f.wechatSpent);
    EXPECT_EQ(sold[Channel::Alipay], f.alipaySpent);
    EXPECT_EQ(t[Kind::Coaching].amount, f.coachingTotal);
    EXPECT_EQ(t[Kind::Coaching][Channel::Card], f.coachingCredit);
    EXPECT_EQ(t[Kind::LockerRent].amount, f.rent);
    EXPECT_EQ(t[Kind::Deposits].amount + t[Kind::DepositsBack].amount, f.deposit);
    EXPECT_EQ(t.income(), f.income());
    EXPECT_EQ(t.channelTotal(Channel::Card), f.creditTotal());

    // The counts and methods the business report does not split, by hand.
    struct Want { Kind kind; qint64 count; qint64 amount; };
    const Want want[] = {
        {Kind::Opening, 1, 300}, {Kind::Renewal, 2, 300},   {Kind::StoredTopUp, 1, 450}, {Kind::Sales, 3, 150},
        {Kind::Returns, 1, -15}, {Kind::Coaching, 2, 1000}, {Kind::LockerRent, 1, 100},  {Kind::Deposits, 1, 50},
        {Kind::DepositsBack, 1, -50}, {Kind::Expenses, 1, -30},
    };
    for (const Want& w : want) {
        EXPECT_EQ(t[w.kind].count, w.count) << kindCaption(w.kind).toStdString();
        EXPECT_EQ(t[w.kind].amount, yuan(w.amount)) << kindCaption(w.kind).toStdString();
    }
    EXPECT_EQ(t[Kind::StoredTopUp][Channel::Alipay], yuan(450));
    EXPECT_EQ(t[Kind::Renewal][Channel::WeChat], yuan(200));
    EXPECT_EQ(t[Kind::Renewal][Channel::Card], yuan(100));
    // Cash: 300 fee + 30 − 15 sales + 600 coaching + 100 rent + 50 − 50 deposits − 30 expense.
    EXPECT_EQ(t.drawerCash(), yuan(985));
    EXPECT_EQ(t.channelTotal(Channel::StoredValue), yuan(80));

    // The end wrote what the statement shows.
    EXPECT_EQ(scalar("select [应有现金] from [交班记录] where [编号]=1").toLongLong(), yuan(985).cents());
    EXPECT_EQ(scalar("select [交班收入] from [交班记录] where [编号]=1").toLongLong(), f.income().cents());
    EXPECT_EQ(scalar("select [交班支出] from [交班记录] where [编号]=1").toLongLong(), yuan(30).cents());
}

TEST_F(ShiftTest, TheBusinessReportsCardTotalIsTheSumOfTheDaysShiftStatementsCardLines) {
    // Two shifts of one day; card money of every kind in each.
    fixNow("2026-12-20 08:00:00");
    beginShift(conn(), op, desk);
    topUp("2026-12-20 08:30:00", "续费等级:金卡", 300, 0, "银行卡", op);
    topUp("2026-12-20 09:00:00", "会员交费", 500, 50, "信用卡", op);
    ledger("2026-12-20 09:30:00", {0, 10, 20, 0, 0}, op);
    package("2026-12-20", "购买", 400, "银行卡", op);
    fixNow("2026-12-20 14:00:00");
    beginShift(conn(), "小李", desk);
    topUp("2026-12-20 15:00:00", "交费等级:金卡", 200, 0, "银行卡", "小李");
    topUp("2026-12-20 15:30:00", "自定义续费30天", 100, 0, "现金", "小李");
    topUp("2026-12-20 15:40:00", "更换卡号", 0, 0, "银行卡", "小李");   // no money taken
    ledger("2026-12-20 16:00:00", {0, 0, -5, 0, 0}, "小李");          // a return to the card
    package("2026-12-20", "购买", 250, "信用卡", "小李");
    package("2026-12-20", "赠送", 0, "银行卡", "小李");
    locker("2026-12-20 17:00:00", "租用", 100, 50);
    fixNow("2026-12-20 20:00:00");
    endOpenShifts(conn(), desk);

    Money shifts;
    for (const Shift& s : recentShifts(conn())) shifts += shiftTakings(conn(), s).channelTotal(Channel::Card);
    const reports::BusinessFigures f = reports::businessFigures(conn(), DayRange::day(QDate(2026, 12, 20)));
    // 300 + 450 + 20 + 400 + 200 − 5 + 250.
    EXPECT_EQ(shifts, yuan(1615));
    EXPECT_EQ(f.creditTotal(), shifts);
    EXPECT_EQ(f.coachingCredit, yuan(400));   // "信用卡交费：" stays the packages paid by 银行卡
}

TEST_F(ShiftTest, RowsOfOthersAndOutsideTheShiftAreLeftOut) {
    const Shift s = shiftOfTheDay();
    // The figures are taken once before the stray rows are added, so any difference later comes
    // from those rows alone.
    const Takings before = shiftTakings(conn(), s);
    // Another operator inside the hours; the same operator before the start
    // and at the end (the next shift's first second).
    topUp("2026-12-20 12:00:00", "会员交费", 100, 0, "现金", "小李");
    ledger("2026-12-20 12:00:00", {0, 40, 0, 0, 0}, "小李");
    topUp("2026-12-20 07:59:59", "会员交费", 100, 0, "现金", op);
    // The end is exclusive: a row stamped 20:00:00 does not belong to the shift that ended at
    // 20:00:00.
    ledger("2026-12-20 20:00:00", {0, 40, 0, 0, 0}, op);
    package("2026-12-20", "购买", 500, "现金", "小李");
    // Written by the same operator after the shift ended, though on the same day.
    package("2026-12-20", "购买", 500, "现金", op);
    expense("2026-12-20", 99, op);

    const Takings after = shiftTakings(conn(), s);
    // Counts are compared as well as amounts, since rows wrongly let in could cancel each other
    // out in the money.
    for (int k = 0; k < kKinds; ++k) {
        EXPECT_EQ(after.lines[k].count, before.lines[k].count) << kindCaption(Kind(k)).toStdString();
        EXPECT_EQ(after.lines[k].amount, before.lines[k].amount) << kindCaption(Kind(k)).toStdString();
    }
    EXPECT_EQ(after.drawerCash(), before.drawerCash());
}

TEST_F(ShiftTest, OpenShiftRunsUpToNowAndTheNextLoginEndsIt) {
    fixNow("2026-12-20 08:00:00");
    beginShift(conn(), op, desk);
    ledger("2026-12-20 09:00:00", {0, 10, 0, 0, 0}, op);
    fixNow("2026-12-20 10:00:00");
    auto s = currentShift(conn(), desk);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->isOpen());
    EXPECT_EQ(s->lengthSeconds(Clock::now()), 2 * 3600);
    EXPECT_EQ(shiftTakings(conn(), *s).drawerCash(), yuan(10));
    expense("2026-12-20", 4, op);
    ledger("2026-12-20 10:00:00", {0, 5, 0, 0, 0}, op);
    EXPECT_EQ(shiftTakings(conn(), *s).drawerCash(), yuan(11));

    // The program was left without an exit: the next login ends the shift
    // left open at its own start, then the new one runs.
    fixNow("2026-12-20 14:00:00");
    const Shift next = beginShift(conn(), "小李", desk);
    const auto first = findShift(conn(), s->id);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->end, Clock::now());
    EXPECT_EQ(scalar("select [应有现金] from [交班记录] where [编号]=:b", {{"b", s->id}}).toLongLong(), 1100);
    EXPECT_EQ(currentShift(conn(), desk)->id, next.id);
    EXPECT_EQ(recentShifts(conn()).size(), 2u);
    EXPECT_EQ(recentShifts(conn()).front().id, next.id);
}

TEST_F(ShiftTest, DeletedOperatorSeveralDaysAndAClockSetBack) {
    // Never logged out over two nights: every row of the three days counts.
    ASSERT_EQ(access::addOperator(conn(), op, "1", "1"), access::AddOperator::Added);
    fixNow("2026-12-18 22:00:00");
    beginShift(conn(), op, desk);
    ledger("2026-12-18 23:00:00", {0, 10, 0, 0, 0}, op);
    ledger("2026-12-19 12:00:00", {0, 20, 0, 0, 0}, op);
    expense("2026-12-19", 5, op);
    ledger("2026-12-20 09:00:00", {0, 30, 0, 0, 0}, op);
    fixNow("2026-12-20 10:00:00");
    endOpenShifts(conn(), desk);
    access::deleteOperator(conn(), op);

    const auto s = findShift(conn(), 1);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->operatorName, op);
    EXPECT_EQ(lengthText(s->lengthSeconds(Clock::now())), QStringLiteral("36小时00分"));
    const Takings t = shiftTakings(conn(), *s);
    EXPECT_EQ(t[Kind::Sales].count, 3);
    EXPECT_EQ(t.drawerCash(), yuan(55));

    // The clock is set back an hour during a shift: no negative length, the
    // expense paid meanwhile still counts.
    fixNow("2026-12-20 12:00:00");
    const Shift back = beginShift(conn(), "小李", desk);
    fixNow("2026-12-20 11:00:00");
    expense("2026-12-20", 7, "小李");
    endOpenShifts(conn(), desk);
    const auto b = findShift(conn(), back.id);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->lengthSeconds(Clock::now()), 0);
    EXPECT_EQ(lengthText(b->lengthSeconds(Clock::now())), QStringLiteral("0小时00分"));
    const Takings bt = shiftTakings(conn(), *b);
    EXPECT_EQ(bt.expenses(), yuan(7));
    EXPECT_EQ(bt.drawerCash(), yuan(-7));
}

} // namespace

namespace {
// A second desk on the same club: its own connection and its own desk name.
std::unique_ptr<data::TqelvoDMForm> secondDesk(data::TqelvoDMForm& first) {
    return first.onServer() ? data::TqelvoDMForm::openServer(first.serverParams())
                            : data::TqelvoDMForm::open(first.databasePath(), kTestPassword);
}
} // namespace

// Two desks on one club, each with its operator: a login at one desk ends
// only that desk's shift, and each statement counts its own operator's rows,
// lockers included.
TEST_F(ShiftTest, TwoDesksKeepTheirOwnShiftsAndLockerRowsCountForTheirOperator) {
    auto desk2 = secondDesk(*dm);
    db::Connection& c1 = conn();
    db::Connection& c2 = desk2->mainADOC();
    const QString one = QStringLiteral("前台1"), two = QStringLiteral("前台2");
    addMember(c1, "1001");
    addMember(c1, "1002");
    for (const char* n : {"A01", "A02"})
        insertRow(c1, "衣柜设置", {{"衣柜编号", n}, {"衣柜名称", n}, {"押金", cents(50)}, {"状态", "可用"}});

    fixNow("2026-12-20 08:00:00");
    const Shift boss = beginShift(c1, data::kSuperUser, one);
    fixNow("2026-12-20 09:00:00");
    const Shift li = beginShift(c2, "小李", two);
    // Desk 1 works on in its own shift.
    ASSERT_TRUE(currentShift(c1, one));
    EXPECT_EQ(currentShift(c1, one)->id, boss.id);
    EXPECT_EQ(currentShift(c1, two)->id, li.id);

    fixNow("2026-12-20 10:00:00");
    lockers::RentRequest rent;
    rent.card = "1001";
    rent.locker = "A01";
    rent.from = QDate(2026, 12, 20);
    rent.until = QDate(2027, 1, 19);
    rent.rent = yuan(100);
    rent.operatorName = data::kSuperUser;
    ASSERT_TRUE(lockers::rentLocker(c1, rent));
    rent.card = "1002";
    rent.locker = "A02";
    rent.rent = yuan(60);
    rent.operatorName = "小李";
    ASSERT_TRUE(lockers::rentLocker(c2, rent));
    fixNow("2026-12-20 11:00:00");
    ASSERT_TRUE(lockers::returnLocker(c2, "A02", "小李"));
    topUp("2026-12-20 11:30:00", "会员交费", 200, 0, "现金", data::kSuperUser);
    topUp("2026-12-20 11:30:00", "会员交费", 300, 0, "现金", "小李");
    // A row written before the ledger named its operator counts by its time for both.
    locker("2026-12-20 11:45:00", "租用", 7, 0);

    fixNow("2026-12-20 12:00:00");
    struct Expect { const Shift* s; Money rent, deposits, back, cash; };
    const Expect expected[] = {
        {&boss, yuan(107), yuan(50), Money(), yuan(200 + 107 + 50)},
        {&li, yuan(67), yuan(50), yuan(-50), yuan(300 + 67)},
    };
    for (const Expect& e : expected) {
        const Takings t = shiftTakings(c1, *findShift(c1, e.s->id));
        EXPECT_EQ(t[Kind::LockerRent].amount, e.rent) << e.s->operatorName.toStdString();
        EXPECT_EQ(t[Kind::Deposits].amount, e.deposits) << e.s->operatorName.toStdString();
        EXPECT_EQ(t[Kind::DepositsBack].amount, e.back) << e.s->operatorName.toStdString();
        EXPECT_EQ(t.drawerCash(), e.cash) << e.s->operatorName.toStdString();
    }

    // Desk 2 leaves; desk 1 still has its shift, then hands over to 张三.
    endOpenShifts(c2, two);
    EXPECT_FALSE(currentShift(c2, two));
    ASSERT_TRUE(currentShift(c1, one));
    EXPECT_EQ(currentShift(c1, one)->operatorName, data::kSuperUser);
    fixNow("2026-12-20 13:00:00");
    const Shift zhang = beginShift(c1, "张三", one);
    EXPECT_EQ(findShift(c1, boss.id)->end, Clock::now());
    EXPECT_EQ(findShift(c1, li.id)->end, QDateTime(QDate(2026, 12, 20), QTime(12, 0, 0)));
    EXPECT_EQ(findShift(c1, zhang.id)->desk, one);
    EXPECT_EQ(scalar("select [应有现金] from [交班记录] where [编号]=:b", {{"b", li.id}}).toLongLong(), 36700);
}

// A file of an earlier version: its locker rows and shifts name no operator
// or desk. The columns are added by the upgrade; the old rows keep counting by
// time, and an old shift left open is ended by the next login at any desk.
TEST_F(ShiftTest, OlderRowsWithoutOperatorOrDeskAreUpgradedAndStillCount) {
    fixNow("2026-12-20 08:00:00");
    db::Query::run(conn(), "insert into [交班记录] ([操作员],[开始时间],[结束时间],[起始支出编号],[截止支出编号],"
                           "[起始私教编号],[截止私教编号]) values('小王','2026-12-20 08:00:00',null,0,0,0,0)");
    locker("2026-12-20 09:00:00", "租用", 40, 20);
    if (conn().isServer()) {
        conn().execScript("ALTER TABLE [衣柜出租] DROP COLUMN [操作员]; ALTER TABLE [交班记录] DROP COLUMN [前台];");
    } else {
        // The engine cannot drop a column: the tables are made again in their earlier shape.
        for (const auto& [table, dropped] : {std::pair{QStringLiteral("衣柜出租"), QStringLiteral("操作员")},
                                             std::pair{QStringLiteral("交班记录"), QStringLiteral("前台")}}) {
            QStringList cols, defs;
            for (const data::Column& col : data::findTable(table)->columns) {
                if (col.name == dropped) continue;
                cols << '[' + col.name + ']';
                defs << cols.back() + (col.type == data::ColumnType::AutoId ? " INTEGER PRIMARY KEY AUTOINCREMENT"
                                       : col.type == data::ColumnType::Text  ? " TEXT DEFAULT ''"
                                                                             : "");
            }
            conn().execScript(QStringLiteral("CREATE TABLE [old] (%1); INSERT INTO [old] SELECT %2 FROM [%3]; "
                                             "DROP TABLE [%3]; ALTER TABLE [old] RENAME TO [%3];")
                                  .arg(defs.join(','), cols.join(','), table));
        }
    }
    data::addMissingColumns(conn());
    EXPECT_EQ(scalar("select count(*) from [衣柜出租] where [操作员]=''").toInt(), 1);
    const auto old = currentShift(conn(), desk);
    ASSERT_TRUE(old);
    EXPECT_EQ(old->desk, QString());
    EXPECT_EQ(shiftTakings(conn(), *old)[Kind::LockerRent].amount, yuan(40));
    fixNow("2026-12-20 10:00:00");
    const Shift next = beginShift(conn(), "小李", desk);
    EXPECT_EQ(findShift(conn(), old->id)->end, Clock::now());
    EXPECT_EQ(currentShift(conn(), desk)->id, next.id);
}
