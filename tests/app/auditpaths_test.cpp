// Every write of the club's records leaves exactly one row in the operation
// log, in the same transaction, with the chain still whole afterwards.
#include "billing/payment.h"
#include "billing/returns.h"
#include "billing/sale.h"
#include "data/auditlog.h"
#include "frontdesk/checkin.h"
#include "members/cardtypes.h"
#include "members/enrolment.h"
#include "members/memberimport.h"
#include "members/register.h"
#include "platform/clock.h"
#include "platform/db/query.h"
#include "support/fixtures.h"

#include <functional>

using namespace velmo;
using namespace velmo::test;

namespace {

class WritePaths : public DbTest {
public:
    db::Connection& c() { return conn(); }
    data::TqelvoDMForm& d() { return *dm; }

protected:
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
    QString lastLog(const QString& column) {
        return scalar("select [" + column + "] from [操作日志] order by [编号] desc limit 1").toString();
    }

public:
    billing::SaleOutcome sell(bool giveBack) {
        billing::SaleBasket b(conn());
        EXPECT_TRUE(b.add("D1", "2", "1"));
        billing::SaleRequest r;
        r.card = "M1";
        r.payment.method = billing::PayMethod::StoredValue;
        return giveBack ? billing::refund(conn(), r, data::kSuperUser, Clock::now())
                        : billing::checkout(conn(), r, data::kSuperUser, Clock::now());
    }
};

struct Path {
    const char* name;
    const char* category;
    std::function<bool(WritePaths&)> run;   // true when the write went through
    const char* says = "";                  // a part of the 内容 it must have
};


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
             return bool(p.renew({"M1", "月卡", false, Money::fromYuan(300), "现金", ""}, billing::ExpiryChoice::None));
         },
         "到期日期：2027-01-01 → 2027-01-31"},
        {"custom renewal", "收费",
         [](WritePaths& t) {
             billing::Payments p(t.d(), data::kSuperUser);
             return bool(p.customRenew({"M1", "10", "5", Money::fromYuan(50), "微信", ""}, billing::ExpiryChoice::None));
         },
         "有效次数：0 → 5"},
        {"top-up", "收费",
         [](WritePaths& t) {
             billing::Payments p(t.d(), data::kSuperUser);
             return bool(p.topUp({"M1", Money::fromYuan(120), Money::fromYuan(100), "现金", ""}));
         },
         "卡内余额：100.00 → 220.00"},
        {"check-in", "登记",
         [](WritePaths& t) { return bool(frontdesk::CheckIn(t.d(), data::kSuperUser).record("M1")); },
         "刷卡次数：0 → 1"},
        {"visit deletion", "删除",
         [](WritePaths& t) {
             frontdesk::CheckIn ci(t.d(), data::kSuperUser);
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
             return bool(members::correctMember(t.c(), data::kSuperUser, "M1", {"2027-02-01", "7", "3", "补"}));
         },
         "到期日期：2027-01-01 → 2027-02-01"},
        {"import", "修改",
         [](WritePaths& t) {
             const auto plan = members::planImport(t.c(), "会员卡号,会员姓名,会员类型\nI1,王五,月卡\nI2,赵六,月卡\n");
             return plan.accepted.size() == 2 && members::runImport(t.c(), plan) == 2;
         },
         "导入会员 2 名：I1，I2"},
        {"card type added", "设置",
         [](WritePaths& t) {
             members::CardTypeForm f{"K2", "季卡", "0", "90", "800", "1", "0"};
             return bool(members::saveCardType(t.c(), f, members::EditMode::Add));
         },
         "有效天数：空 → 90"},
    };
    return p;
}

TEST_F(WritePaths, EachWriteLogsExactlyOneRow) {
    for (const Path& p : paths()) {
        SCOPED_TRACE(p.name);
        TearDown();
        SetUp();
        const int before = count("操作日志");
        ASSERT_TRUE(p.run(*this));
        // A write that first makes another (a visit to delete) logs that one too.
        const int extra = std::string(p.name) == "visit deletion" ? 1 : 0;
        EXPECT_EQ(count("操作日志") - before, 1 + extra);
        EXPECT_EQ(lastLog("类别"), QString::fromUtf8(p.category));
        EXPECT_TRUE(lastLog("内容").contains(QString::fromUtf8(p.says))) << lastLog("内容").toStdString();
        EXPECT_EQ(lastLog("操作员"), data::kSuperUser);
        const auto check = data::verifyLog(conn());
        EXPECT_TRUE(check.intact) << check.message().toStdString();
    }
}

} // namespace
