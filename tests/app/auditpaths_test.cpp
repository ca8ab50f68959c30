// Every write of the club's records leaves exactly one row in the operation
// log, in the same transaction, with the chain still whole afterwards.
#include "access/operators.h"
#include "billing/payment.h"
#include "billing/returns.h"
#include "billing/sale.h"
#include "classes/booking.h"
#include "classes/timetable.h"
#include "data/auditlog.h"
#include "coaching/coachingitems.h"
#include "coaching/packages.h"
#include "expenses/expenses.h"
#include "frontdesk/checkin.h"
#include "goods/catalogue.h"
#include "staff/employees.h"
#include "goods/purchase.h"
#include "leave/leave.h"
#include "lockers/lockersetup.h"
#include "lockers/rental.h"
#include "points/exchange.h"
#include "reminders/eventreminders.h"
#include "data/settingrows.h"
#include "shift/shifts.h"
#include "members/cardtypes.h"
#include "members/enrolment.h"
#include "members/memberimport.h"
#include "members/register.h"
#include "platform/clock.h"
#include "platform/db/query.h"
#include "support/fixtures.h"

#include <functional>
#include <map>
#include <set>

using namespace velmo;
using namespace velmo::test;

namespace {

// Supplies the starting records and the longer preparations that several entries of paths() share.
// c() and d() are public because the lambdas there stand outside the class and cannot reach the
// protected connection and data module. The helpers report failure through their return value, so
// that an entry can stop early and hand false to the test.
class WritePaths : public DbTest {
public:
    db::Connection& c() { return conn(); }
    data::TqelvoDMForm& d() { return *dm; }
    // The newest row of `table` (a write's own row, whatever the log wrote after it).
    qint64 lastId(const QString& table) { return scalar("select max([编号]) from [" + table + "]").toLongLong(); }

protected:
    // The expected texts in paths() are worked out from these values: M1 has a balance of 100.00
    // and runs out on 2027-01-01, 月卡 lasts 30 days, and D1 costs 5.00 with 10 in stock. Changing
    // one of them means changing the texts that show it. The clock is fixed to the same day that
    // the entries pass as their date.
    void SetUp() override {
        DbTest::SetUp();
        fixNow("2026-12-20 10:00:00");
        addCardType(conn(), "月卡", {{"有效天数", 30}, {"售价", QVariant::fromValue(Money::fromYuan(300))}});
        addMember(conn(), "M1", {{"会员姓名", "张三"}, {"会员类型", "月卡"}, {"开卡日期", "2026-12-01"},
                                 {"到期日期", "2027-01-01"}, {"卡内余额", QVariant::fromValue(Money::fromYuan(100))}});
        insertRow(conn(), "商品信息", {{"商品编号", "D1"}, {"商品名称", "饮料"}, {"单位", "瓶"}, {"是否计库存", true},
                                     {"预售单价", QVariant::fromValue(Money::fromYuan(5))}, {"数量", 10.0},
                                     {"销售总数", 0.0}});
    }
    // Looks at the newest row alone, so the write under test has to be the last one that an entry
    // makes.
    QString lastLog(const QString& column) {
        return scalar("select [" + column + "] from [操作日志] order by [编号] desc limit 1").toString();
    }

public:
    // Five lessons at 100.00, paid with 500.00. Entries that go on to use or delete the package
    // find it with lastId("购买私教").
    bool buyPackage() {
        coaching::PurchaseRequest r{"M1", "王教练", "瑜伽", Money::fromYuan(100), 5, false, Money::fromYuan(500),
                                    "现金", QDate(2026, 12, 20), QDate(), "", data::kSuperUser};
        return bool(coaching::buyPackage(conn(), r));
    }
    // Put straight into the table, which adds no log row; the rental entry relies on that, as it
    // expects a single row for the whole of rent().
    qint64 locker() {
        return insertRow(conn(), "衣柜设置", {{"衣柜编号", "G01"}, {"衣柜名称", "G01衣柜"}, {"状态", "可用"},
                                           {"押金", QVariant::fromValue(Money::fromYuan(50))}});
    }
    // Creates the locker it rents, so it can be called once per fresh database. The end date,
    // 2027-03-20, is the old value in the text expected from a renewal.
    bool rent() {
        locker();
        lockers::RentRequest r;
        r.card = "M1";
        r.locker = "G01";
        r.from = QDate(2026, 12, 20);
        r.until = QDate(2027, 3, 20);
        r.rent = Money::fromYuan(90);
        r.operatorName = data::kSuperUser;
        return bool(lockers::rentLocker(conn(), r));
    }
    // Hands back the id, since deleting a leave or ending it early needs it; an empty optional
    // means the registration was refused.
    std::optional<qint64> leave(const QDate& from, const QDate& until) {
        const auto l = leave::registerLeave(conn(), data::kSuperUser, {"M1", from, until, ""});
        return l ? std::optional<qint64>(l->id) : std::nullopt;
    }
    bool exchange() {
        conn();
        // Gives M1 enough points with a direct update that leaves no log row. The line below costs
        // 100 points, so the exchange takes the member from 500 to 400.
        db::Query::run(conn(), "update [会员信息] set [会员积分]=500 where [会员卡号]='M1'");
        points::appendLine(conn(), {0, "D1", "饮料", 1, 100, ""});
        return bool(points::commitExchange(conn(), "M1", data::kSuperUser, QDate(2026, 12, 20)));
    }
    // A class tomorrow at 19:00; its 排期 编号.
    qint64 plan() {
        // Makes two logged writes, the class item and then its session. The test allows for the
        // extra row in madeMore, and for the entries built on this helper as well.
        classes::ClassItem item;
        item.name = QStringLiteral("动感单车");
        const auto id = classes::saveItem(conn(), item);
        // ASSERT_TRUE cannot be used in a function that returns a value, so a failed save is
        // recorded and the code goes on with item id 0.
        EXPECT_TRUE(id);
        classes::SessionInput in;
        in.itemId = id ? *id.value : 0;
        in.date = QDate(2026, 12, 21);
        in.start = QStringLiteral("19:00");
        in.coach = QStringLiteral("王教练");
        EXPECT_TRUE(classes::planSessions(conn(), in, Clock::now()));
        return scalar("select max([编号]) from [团课排期]").toLongLong();
    }
    // Plans a new class on each call, so a booking leaves three log rows: item, session and
    // booking. A refused booking gives 0, which the callers test for.
    qint64 book() {
        const auto b = classes::book(conn(), plan(), "M1", data::kSuperUser, Clock::now(), true);
        return b ? b->id : 0;
    }
    billing::SaleOutcome sell(bool giveBack) {
        // Neither refund() nor checkout() is given the basket; they share just the connection with
        // it, so the line has to be added before the call. Two pieces at 5.00 make 10.00, which
        // takes the balance from 100.00 to 90.00 for a sale or to 110.00 for a return.
        billing::SaleBasket b(conn());
        EXPECT_TRUE(b.add("D1", "2", "1"));
        billing::SaleRequest r;
        r.card = "M1";
        r.payment.method = billing::PayMethod::StoredValue;
        return giveBack ? billing::refund(conn(), r, data::kSuperUser, Clock::now())
                        : billing::checkout(conn(), r, data::kSuperUser, Clock::now());
    }
};

// One logged write with what its newest log row must show. The name appears in failure messages
// and is also the key into madeFirst and madeMore in the test, so renaming an entry there means
// renaming it in both places.
struct Path {
    const char* name;
    // Compared as a whole with 类别, whereas says needs to be just a part of 内容.
    const char* category;
    std::function<bool(WritePaths&)> run;   // true when the write went through
    const char* says = "";                  // a part of the 内容 it must have
};


// Built once and kept. The lambdas capture nothing and get the fixture as an argument, so they
// work on whatever database SetUp() has just made. A new entry that needs a logged preparation
// must also be listed in the test's tables of extra rows.
const std::vector<Path>& paths() {
    static const std::vector<Path> p = {
        {"enrolment", "收费",
         [](WritePaths& t) {
             members::MemberForm f;
             f.card = "N1";
             f.name = "李四";
             f.type = "月卡";
             f.joined = QDate(2026, 12, 20);
             f.visits = "0";
             f.days = "30";
             f.amount = "300.00";
             f.month = "3";
             f.day = "8";
             f.points = "0";
             f.payment = "现金";
             return bool(members::enrolMember(t.d(), f, data::kSuperUser, false));
         },
         "交费 300.00 元"},
        {"member edit", "修改",
         [](WritePaths& t) {
             // The card picks the member to edit, while type and joining date repeat what SetUp()
             // stored; the new name is the change looked for in the log.
             members::MemberForm f;
             f.card = "M1";
             f.name = "张三丰";
             f.type = "月卡";
             f.joined = QDate(2026, 12, 1);
             f.visits = "0";
             f.days = "30";
             f.month = "0";
             f.day = "0";
             f.points = "0";
             return bool(members::editMember(t.d(), f));
         },
         "会员姓名：张三 → 张三丰"},
        {"renewal", "收费",
         [](WritePaths& t) {
             billing::Payments p(t.d(), data::kSuperUser);
             // The 30 days of 月卡 are counted from the old expiry and not from the fixed today:
             // 2027-01-01 plus 30 days is 2027-01-31.
             return bool(p.renew({"M1", "月卡", false, Money::fromYuan(300), "现金", ""}, billing::ExpiryChoice::None));
         },
         "到期日期：2027-01-01 → 2027-01-31"},
        {"custom renewal", "收费",
         [](WritePaths& t) {
             billing::Payments p(t.d(), data::kSuperUser);
             // The expected text shows the third value, 5, arriving in 有效次数, which was 0 for M1.
             return bool(p.customRenew({"M1", "10", "5", Money::fromYuan(50), "微信", ""}, billing::ExpiryChoice::None));
         },
         "有效次数：0 → 5"},
        {"top-up", "收费",
         [](WritePaths& t) {
             billing::Payments p(t.d(), data::kSuperUser);
             // The two amounts differ on purpose for the check: the first, 120.00, is what reaches
             // the balance, 100.00 + 120.00 = 220.00, and the second is not added to it.
             return bool(p.topUp({"M1", Money::fromYuan(120), Money::fromYuan(100), "现金", ""}));
         },
         "卡内余额：100.00 → 220.00"},
        {"check-in", "登记",
         [](WritePaths& t) { return bool(frontdesk::CheckIn(t.d(), data::kSuperUser).record("M1")); },
         "刷卡次数：0 → 1"},
        {"visit deletion", "删除",
         [](WritePaths& t) {
             frontdesk::CheckIn ci(t.d(), data::kSuperUser);
             // The visit has to exist before it can be deleted, and recording it logs a row of its
             // own and raises 刷卡次数 to 1. The deletion then brings it back to 0.
             const auto v = ci.record("M1");
             return v && bool(ci.deleteVisit(v.value->id));
         },
         "刷卡次数：1 → 0"},
        {"sale", "消费", [](WritePaths& t) { return bool(t.sell(false)); }, "卡内余额：100.00 → 90.00"},
        {"member return", "退货", [](WritePaths& t) { return bool(t.sell(true)); }, "卡内余额：100.00 → 110.00"},
        {"cancel card", "修改",
         [](WritePaths& t) { return bool(members::setMemberCancelled(t.c(), "M1", true)); },
         "会员状态：可用 → 禁用"},
        {"card change", "修改",
         [](WritePaths& t) { return bool(members::changeCard(t.c(), "M1", "M9")); }, "会员卡号：M1 → M9"},
        {"member deletion", "删除",
         [](WritePaths& t) { return bool(members::deleteMemberWithRecords(t.c(), data::kSuperUser, "M1")); },
         "删除会员 张三"},
        {"correction", "修改",
         [](WritePaths& t) {
             // Several values are corrected in one call; the expected text checks the new expiry
             // date.
             return bool(members::correctMember(t.c(), data::kSuperUser, "M1", {"2027-02-01", "7", "3", "补"}));
         },
         "到期日期：2027-01-01 → 2027-02-01"},
        {"import", "修改",
         [](WritePaths& t) {
             const auto plan = members::planImport(t.c(), "会员卡号,会员姓名,会员类型\nI1,王五,月卡\nI2,赵六,月卡\n");
             // Both lines must be accepted and both members written, yet the whole import counts
             // as one write: a single log row names I1 and I2.
             return plan.accepted.size() == 2 && members::runImport(t.c(), plan) == 2;
         },
         "导入会员 2 名：I1，I2"},
        {"card type added", "设置",
         [](WritePaths& t) {
             // The type K2 did not exist, so the log shows 空 as the old value of 有效天数.
             members::CardTypeForm f{"K2", "季卡", "0", "90", "800", "1", "0"};
             return bool(members::saveCardType(t.c(), f, members::EditMode::Add));
         },
         "有效天数：空 → 90"},
        {"coaching purchase", "私教", [](WritePaths& t) { return t.buyPackage(); }, "5 节 × 100.00"},
        {"lesson", "私教",
         [](WritePaths& t) {
             if (!t.buyPackage()) return false;
             // Read after the purchase, so the largest 编号 is the package just bought. Taking 2 of
             // its 5 lessons leaves 3.
             const qint64 id = t.lastId("购买私教");
             return bool(coaching::takeLesson(t.c(), {"M1", id, 2, QDate(2026, 12, 20), "", data::kSuperUser}));
         },
         "剩余数量：5 → 3"},
        {"package deletion", "删除",
         [](WritePaths& t) { return t.buyPackage() && coaching::deletePackage(t.c(), t.lastId("购买私教")); },
         "删除购买私教记录"},
        {"coach chosen", "修改",
         [](WritePaths& t) { return bool(coaching::setMemberCoach(t.c(), "M1", "王教练")); }, "健身教练：空 → 王教练"},
        {"coaching item", "设置",
         [](WritePaths& t) { return bool(coaching::addItem(t.c(), "X1", "瑜伽", Money::fromYuan(100))); }, "瑜伽"},
        {"locker rental", "衣柜", [](WritePaths& t) { return t.rent(); }, "衣柜编号：空 → G01"},
        {"locker renewal", "衣柜",
         [](WritePaths& t) {
             // The && keeps the renewal from running on a locker that could not be rented.
             return t.rent() && bool(lockers::renewLocker(t.c(), {"G01", QDate(2027, 6, 20), Money::fromYuan(90), "", data::kSuperUser}));
         },
         "截止日期：2027-03-20 → 2027-06-20"},
        {"locker return", "衣柜",
         [](WritePaths& t) { return t.rent() && bool(lockers::returnLocker(t.c(), "G01", data::kSuperUser)); },
         "状态：已租 → 可用"},
        {"locker set-up", "设置",
         [](WritePaths& t) { return bool(lockers::addSeries(t.c(), 1, 3, "A", Money::fromYuan(20), "")); },
         "增加衣柜 3 个"},
        {"leave", "请假", [](WritePaths& t) { return t.leave(QDate(2026, 12, 22), QDate(2026, 12, 31)).has_value(); },
         "9 天；到期日期：2027-01-01 → 2027-01-10"},
        {"leave deletion", "删除",
         [](WritePaths& t) {
             // The leave from 22 to 31 December counts as 9 days, 31 - 22, and had moved the
             // expiry from 2027-01-01 to 2027-01-10. Deleting it takes those days back.
             const auto id = t.leave(QDate(2026, 12, 22), QDate(2026, 12, 31));
             return id && bool(leave::deleteLeave(t.c(), *id));
         },
         "到期日期：2027-01-10 → 2027-01-01"},
        {"early return", "请假",
         [](WritePaths& t) {
             // This leave starts on the fixed today, unlike the two above, and is cut short on the
             // 25th instead of running to the 31st.
             const auto id = t.leave(QDate(2026, 12, 20), QDate(2026, 12, 31));
             return id && bool(leave::endLeave(t.c(), *id, QDate(2026, 12, 25)));
         },
         "结束日期：2026-12-31 → 2026-12-25"},
        {"points exchange", "积分", [](WritePaths& t) { return t.exchange(); }, "会员积分：500 → 400"},
        {"exchange deletion", "删除",
         [](WritePaths& t) {
             // The exchange lowers the points from 500 to 400 and logs a row; deleting it returns
             // the 100 points and logs the second.
             return t.exchange() &&
                    bool(points::deleteExchange(t.c(), t.lastId("兑换商品"), data::kSuperUser, QDate(2026, 12, 20)));
         },
         "会员积分：400 → 500"},
        {"purchase", "进货",
         [](WritePaths& t) {
             goods::StockBasket b(t.c());
             // Four at 3.00 give the 12.00 in the text. The && makes sure that nothing is
             // confirmed when the line was refused.
             return b.add(goods::StockKind::Purchase, "D1", "饮料", "瓶", Money::fromYuan(3), "4") &&
                    b.confirm(goods::StockKind::Purchase, data::kSuperUser, QDate(2026, 12, 20)) == 1;
         },
         "采购进货 12.00 元"},
        {"purchase return", "进货",
         [](WritePaths& t) {
             goods::StockBasket b(t.c());
             // The same basket type with the other kind: one piece at 3.00 goes back to the
             // supplier.
             return b.add(goods::StockKind::SupplierReturn, "D1", "饮料", "瓶", Money::fromYuan(3), "1") &&
                    b.confirm(goods::StockKind::SupplierReturn, data::kSuperUser, QDate(2026, 12, 20)) == 1;
         },
         "采购退货 3.00 元"},
        {"product edit", "设置",
         [](WritePaths& t) {
             goods::ProductInput in;
             // With adding off, the code D1 must belong to an existing product. Name and sale
             // price both change, 5.00 to 6.00 for the latter, and still a single row is expected.
             in.adding = false;
             in.code = "D1";
             in.name = "矿泉水";
             in.category = "饮品";
             in.unit = "瓶";
             in.stockTracked = true;
             in.salePrice = Money::fromYuan(6);
             in.pointsText = "0";
             return bool(goods::saveProduct(t.c(), in, data::kSuperUser, QDate(2026, 12, 20)));
         },
         "商品名称：饮料 → 矿泉水"},
        {"product deletion", "删除", [](WritePaths& t) { return bool(goods::deleteProduct(t.c(), "D1")); }, "删除商品 饮料"},
        {"goods category", "设置", [](WritePaths& t) { return goods::addCategory(t.c(), "饮品", 0) > 0; }, "增加商品类别 饮品"},
        {"other settings", "设置",
         [](WritePaths& t) {
             // The settings are saved as a whole, so they are read first and one value is changed;
             // starting from an empty object would overwrite the others.
             auto o = data::readOtherSettings(t.c());
             o.lockerLead = 9;
             data::saveOtherSettings(t.c(), o);
             return true;
         },
         "衣柜提醒：7 → 9"},
        {"operator added", "权限",
         [](WritePaths& t) { return access::addOperator(t.c(), "前台甲", "1", "1") == access::AddOperator::Added; },
         "增加操作人员 前台甲"},
        {"operator deleted", "权限",
         [](WritePaths& t) {
             if (access::addOperator(t.c(), "前台甲", "1", "1") != access::AddOperator::Added) return false;
             // Gives no result to test, so the entry returns true once the call has come back; a
             // failure would have to surface as an exception or through the log checks.
             access::deleteOperator(t.c(), "前台甲");
             return true;
         },
         "删除操作人员 前台甲"},
        {"rights", "权限",
         [](WritePaths& t) {
             if (access::addOperator(t.c(), "前台甲", "1", "1") != access::AddOperator::Added) return false;
             // A new operator starts with all functions refused, hence 否 as the old value.
             access::writeRights(t.c(), "前台甲", {{"学员登记", true}});
             return true;
         },
         "学员登记：否 → 是"},
        {"operator password", "权限",
         [](WritePaths& t) {
             return access::changePassword(t.c(), data::kSuperUser, "8888", "9999", "9999") ==
                    access::PasswordChange::Changed;
         },
         "更改操作密码"},
        {"login", "登录",
         [](WritePaths& t) {
             // The fourth argument is left out in the password tests; here it is 登录, the text the
             // log row is expected to contain.
             return access::verifyPassword(t.c(), data::kSuperUser, "8888", "登录") == access::PasswordCheck::Ok;
         },
         "登录"},
        {"failed login", "登录",
         [](WritePaths& t) {
             // A refused login counts as a successful run here, because the point is that the
             // failed attempt is logged as well.
             return access::verifyPassword(t.c(), data::kSuperUser, "1234", "登录") == access::PasswordCheck::Wrong;
         },
         "登录失败：密码不对"},
        {"shift change", "登录",
         [](WritePaths& t) { return shift::beginShift(t.c(), data::kSuperUser, "前台1").id > 0; }, "开始交班记录"},
        {"exit", "登录",
         [](WritePaths& t) {
             // This entry does not begin a shift beforehand, and leaving the program must still
             // produce its log row.
             shift::endOpenShifts(t.c(), "前台1");
             return true;
         },
         "退出系统"},
        {"class item", "团课",
         [](WritePaths& t) {
             classes::ClassItem item;
             item.name = QStringLiteral("瑜伽");
             return bool(classes::saveItem(t.c(), item));
         },
         "项目名称：空 → 瑜伽"},
        {"class planned", "团课", [](WritePaths& t) { return t.plan() > 0; }, "排课 1 节：2026-12-21 19:00"},
        {"class booked", "团课", [](WritePaths& t) { return t.book() > 0; }, "已预约"},
        {"booking cancelled", "团课",
         [](WritePaths& t) {
             // book() has already logged three rows, so the cancellation is the fourth; this is
             // the 3 listed for this entry in madeMore.
             const qint64 id = t.book();
             return id > 0 && bool(classes::cancelBooking(t.c(), id, Clock::now(), true));
         },
         "状态：已预约 → 已取消"},
        {"class cancelled", "团课",
         [](WritePaths& t) { return bool(classes::cancelSession(t.c(), t.plan(), Clock::now())); }, "取消团课"},
        {"class deleted", "团课", [](WritePaths& t) { return bool(classes::deleteSession(t.c(), t.plan())); },
         "删除团课排期"},
        {"expense", "支出",
         [](WritePaths& t) {
             // The amount goes in as text, and the log must show it with both decimals.
             expenses::ExpenseInput in;
             in.item = QStringLiteral("水电");
             in.amountText = QStringLiteral("80.50");
             return bool(expenses::saveExpense(t.c(), in, data::kSuperUser, QDate(2026, 12, 20)));
         },
         "金额：空 → 80.50"},
        {"employee", "设置",
         [](WritePaths& t) {
             // The employee is new, so the old value of 姓名 reads 空.
             staff::Employee e;
             e.name = QStringLiteral("王教练");
             e.position = QStringLiteral("教练");
             e.state = QStringLiteral("正常");
             return bool(staff::saveEmployee(t.c(), e, true));
         },
         "姓名：空 → 王教练"},
        {"position", "设置", [](WritePaths& t) { return bool(staff::addPosition(t.c(), "前台")); }, "增加职务 前台"},
        {"event reminder", "修改",
         [](WritePaths& t) {
             // A new reminder for M1, four days after the fixed today.
             reminders::EventInput in;
             in.card = "M1";
             in.date = QDate(2026, 12, 24);
             in.time = "09:00:00";
             in.content = QStringLiteral("回访");
             return bool(reminders::saveEvent(t.c(), in, false, QDate(2026, 12, 20)));
         },
         "提醒内容：空 → 回访"},
    };
    return p;
}

// Runs all entries in one test. ASSERT_TRUE ends the test at the first entry whose write did not
// go through, while a failed check of the log is recorded and the loop goes on with the next
// entry.
TEST_F(WritePaths, EachWriteLogsExactlyOneRow) {
    for (const Path& p : paths()) {
        SCOPED_TRACE(p.name);
        // Replaces the fixture before each entry, so that none sees the records or log rows of
        // another. The test framework's own SetUp() and TearDown() still pair up, with the first
        // TearDown() here and the last SetUp().
        TearDown();
        SetUp();
        // Counted after SetUp(), so rows that were logged while the fixture was built do not
        // matter.
        const int before = count("操作日志");
        ASSERT_TRUE(p.run(*this));
        // A write that first makes another (a visit to delete) logs that one too.
        static const std::set<std::string> madeFirst = {
            "visit deletion", "lesson", "package deletion", "locker renewal", "locker return",
            "leave deletion", "early return", "exchange deletion", "operator deleted", "rights"};
        // Planning a class first logs its item; booking, the item and the plan.
        static const std::map<std::string, int> madeMore = {{"class planned", 1}, {"class booked", 2},
                                                            {"booking cancelled", 3}, {"class cancelled", 2},
                                                            {"class deleted", 2}};
        // One for entries in madeFirst, the listed number for those in madeMore, otherwise none.
        // For "class cancelled" that is 2, the item and the session, so three new rows are
        // expected in total.
        const int extra = madeFirst.count(p.name) ? 1 : madeMore.count(p.name) ? madeMore.at(p.name) : 0;
        EXPECT_EQ(count("操作日志") - before, 1 + extra);
        EXPECT_EQ(lastLog("类别"), QString::fromUtf8(p.category));
        EXPECT_TRUE(lastLog("内容").contains(QString::fromUtf8(p.says))) << lastLog("内容").toStdString();
        // Holds too for writes that are given no operator name, such as cancelling a card, so the
        // log must get the operator some other way than from the arguments.
        EXPECT_EQ(lastLog("操作员"), data::kSuperUser);
        // Checked after each entry, so a broken chain is reported under the name of the write that
        // caused it.
        const auto check = data::verifyLog(conn());
        EXPECT_TRUE(check.intact) << check.message().toStdString();
    }
}

} // namespace
