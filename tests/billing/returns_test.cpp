/*
 * Tests refunds at two levels: ReturnTest calls refund() directly on a test database, and
 * ReturnWindowTest drives the refund window together with the panel and presenter that feed it. A
 * SaleBasket stores its lines in the basket table, back() refunds what stands there for card 001,
 * and the tests read the member, ledger, sales, stock and movement rows back, with money as whole
 * cents. The basket outlives the SaleBasket object and a refund does not empty it, so a test that
 * refunds repeatedly clears it itself. The last test only lays out the printed slip.
 */
#include "billing/hyth.h"
#include "billing/jzdreport.h"
#include "billing/returns.h"
#include "frontdesk/memberpanel.h"
#include "frontdesk/memberpresenter.h"
#include "platform/db/error.h"
#include "platform/quantity.h"
#include "reminders/smsservice.h"
#include "support/faults.h"
#include "support/fixtures.h"

#include <QTest>

using namespace velmo;
using namespace velmo::test;
using namespace velmo::billing;
namespace txt = velmo::billing::sale_text;
namespace rtxt = velmo::billing::return_text;

namespace {

// The parse result is dereferenced unchecked, so pass only literals that are valid quantities.
Quantity q(const char* t) { return *Quantity::parse(QString::fromUtf8(t)); }

class ReturnTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        addCardType(conn(), "金卡", {{"折扣率", 0.9}});
        // The balance starts at zero and the points at 1, so a refund to the card has to work from
        // nothing and the points can be seen to go below zero.
        addMember(conn(), "001", {{"会员类型", "金卡"}, {"卡内余额", QVariant::fromValue(Money())},
                                  {"会员积分", 1}, {"消费总额", QVariant::fromValue(Money::fromYuan(100))}});
        // Stock 5 and sold 8 differ, so a refund that mixed up the two columns would show: 2
        // pieces back must give 7 and 6.
        product("D1", "饮料", Money::fromYuan(10), true, 5.0, 8.0);
        product("S1", "按摩", Money::fromYuan(25), false, 0.0, 0.0, true);
    }
    void product(const QString& code, const QString& name, Money price, bool tracked, double stock, double sold,
                 bool service = false) {
        insertRow(conn(), "商品信息", {{"商品编号", code}, {"商品名称", name}, {"单位", "个"},
                                     {"是否计库存", tracked}, {"预售单价", QVariant::fromValue(price)},
                                     {"数量", stock}, {"销售总数", sold}, {"人工服务", service}});
    }
    // Returns the raw column value; for money columns that is the amount in cents, so 18.00 reads
    // as 1800.
    QVariant member(const QString& column) {
        return scalar("select [" + column + "] from [会员信息] where [会员卡号]='001'");
    }
    // Goes through Quantity::fromStored so that the tests compare quantities with each other and
    // not raw database numbers.
    Quantity productValue(const char* code, const char* column) {
        return Quantity::fromStored(scalar(QStringLiteral("select [%1] from [商品信息] where [商品编号]='%2'")
                                               .arg(QString::fromUtf8(column), QString::fromUtf8(code))));
    }
    // Includes the basket table, so an unchanged snapshot also shows that the basket survived. The
    // call needs its test:: prefix because this method hides the function of the same name.
    QString snapshot() { return test::snapshot(conn(), {"会员信息", "金额记录", "会员消费", "商品信息", "商品进退单", "临时会员消费"}); }
    // Refunds the stored basket. A refusal comes back in the outcome with its text, while a
    // database failure leaves as a DbError, which the rollback test relies on.
    SaleOutcome back(PayMethod m) {
        SaleRequest r;
        r.card = "001";
        r.payment.method = m;
        r.remark = "退";
        return refund(conn(), r, "超级用户", Clock::now());
    }
};

TEST_F(ReturnTest, StoredValueReturnRaisesBalanceAndStockAndWritesNegativeSalesRows) {
    SaleBasket b(conn());
    ASSERT_TRUE(b.add("D1", "2", "0.9"));   // 18.00
    const auto done = back(PayMethod::StoredValue);
    ASSERT_TRUE(done) << done.refusal.text.toStdString();
    // A zero balance is no obstacle to a refund to the card.
    EXPECT_EQ(member("卡内余额").toLongLong(), 1800);
    // The total spent falls by what was refunded, 2 x 10.00 x 0.9 = 18.00.
    EXPECT_EQ(member("消费总额").toLongLong(), 10000 - 1800);
    EXPECT_EQ(member("会员积分").toLongLong(), 1 - 1);   // 18 at 10 yuan a point
    EXPECT_EQ(productValue("D1", "数量"), q("7"));
    EXPECT_EQ(productValue("D1", "销售总数"), q("6"));
    db::Query mv(conn(), "select * from [商品进退单]");
    ASSERT_TRUE(mv.next());
    EXPECT_EQ(mv.text("状态说明"), "商品退货");
    // The movement row carries the returned goods as a positive quantity and amount, while the
    // sales row below carries the same 2 pieces and 18.00 as negatives.
    EXPECT_EQ(Quantity::fromStored(mv.value("数量")), q("2"));
    EXPECT_EQ(mv.integer("总金额"), 1800);
    db::Query s(conn(), "select * from [会员消费]");
    ASSERT_TRUE(s.next());
    EXPECT_EQ(Quantity::fromStored(s.value("数量")), q("-2"));
    EXPECT_EQ(s.integer("总金额"), -1800);
    EXPECT_EQ(s.text("付款方式"), "储值卡");
    EXPECT_EQ(s.text("备注"), "退");
    db::Query l(conn(), "select * from [金额记录]");
    ASSERT_TRUE(l.next());
    EXPECT_EQ(l.integer("储值卡"), -1800);
    EXPECT_EQ(l.integer("现金"), 0);
}

TEST_F(ReturnTest, OtherMethodsFillTheirColumnNegativeAndServicesMoveNoStock) {
    struct Case { PayMethod m; const char* column; };
    const Case cases[] = {{PayMethod::Cash, "现金"}, {PayMethod::CreditCard, "信用卡"}, {PayMethod::WeChat, "微信"},
                          {PayMethod::Alipay, "支付宝"}};
    qint64 points = 1;
    for (const Case& c : cases) {
        SaleBasket b(conn());
        // Empties the lines left by the previous round; otherwise the second refund would cover
        // two services and come to 50.00.
        b.clear();
        ASSERT_TRUE(b.add("S1", "1", "1"));   // 25.00: 2 points back, below zero
        ASSERT_TRUE(back(c.m)) << c.column;
        points -= 2;
        db::Query l(conn(), "select * from [金额记录]");
        ASSERT_TRUE(l.next());
        // Looks at the other four columns too, so an amount booked twice or in the wrong place
        // fails. qstrcmp compares the characters, since equal literals need not share an address.
        for (const char* col : {"储值卡", "现金", "信用卡", "微信", "支付宝"})
            EXPECT_EQ(l.integer(QString::fromUtf8(col)), qstrcmp(col, c.column) == 0 ? -2500 : 0) << c.column << col;
        // Leaves the ledger empty for the next round, which reads only the first row it finds.
        db::Query::run(conn(), "delete from [金额记录]");
    }
    // Four refunds of 25.00 take 2 points each, so the count goes from 1 to -7 and is not held at
    // zero.
    EXPECT_EQ(member("会员积分").toLongLong(), points);
    EXPECT_LT(points, 0);
    EXPECT_EQ(member("卡内余额").toLongLong(), 0);
    EXPECT_EQ(count("商品进退单"), 0);
    // The service is not a tracked product, so its sold count stays at zero and does not go to -4.
    EXPECT_EQ(productValue("S1", "销售总数"), Quantity());
}

TEST_F(ReturnTest, ANetNegativeReturnToTheCardIsRefusedBeyondTheStoredBalance) {
    SaleBasket b(conn());
    ASSERT_TRUE(b.add("D1", "-3", "1"));   // −30.00: the member pays
    // The amount is in cents: 29.99 is one cent short of the 30.00 due, and 3000 further down is
    // the exact limit that must pass.
    db::Query::run(conn(), "update [会员信息] set [卡内余额]=2999");
    // Taken after the balance was set, so the comparison covers only what the two refused refunds
    // might have written.
    const QString before = snapshot();
    EXPECT_EQ(back(PayMethod::StoredValue).refusal.text, txt::kBalanceShort);
    EXPECT_EQ(back(PayMethod::Split).refusal.text, rtxt::kNoSplit);
    EXPECT_EQ(snapshot(), before);
    db::Query::run(conn(), "update [会员信息] set [卡内余额]=3000");
    ASSERT_TRUE(back(PayMethod::StoredValue));
    EXPECT_EQ(member("卡内余额").toLongLong(), 0);
    // Returning -3 pieces takes goods out, so the stock falls from 5 to 2.
    EXPECT_EQ(productValue("D1", "数量"), q("2"));
    b.clear();
    EXPECT_EQ(back(PayMethod::Cash).refusal.text, rtxt::kEmptyBasket);
}

TEST_F(ReturnTest, AFailingWriteOfAnyTableTheReturnTouchesRollsItAllBack) {
    SaleBasket b(conn());
    // A tracked product is needed in the basket: a service alone writes no movement row, and the
    // failure set on that table would never be met.
    ASSERT_TRUE(b.add("D1", "2", "0.9"));
    ASSERT_TRUE(b.add("S1", "1", "1"));
    const QString before = snapshot();
    for (const char* table : {"会员信息", "金额记录", "会员消费", "商品信息", "商品进退单"}) {
        {
            // Lives only in this inner block, so writes to the table work again before the
            // snapshot is compared and the next table is tried.
            FailingWrites fail(conn(), QString::fromUtf8(table));
            QString shown;
            try {
                back(PayMethod::StoredValue);
                // Reached only if the refund got through without an exception. It records the
                // failure and lets the loop go on to the next table.
                ADD_FAILURE() << "no failure for " << table;
            } catch (const db::DbError& e) {
                shown = e.text();
            }
            EXPECT_EQ(shown, fail.text()) << table;
        }
        EXPECT_EQ(snapshot(), before) << table;
    }
    // The same basket now refunds, which shows that the earlier failures came from the injected
    // fault and not from the data.
    ASSERT_TRUE(back(PayMethod::StoredValue));
    EXPECT_NE(snapshot(), before);
}

class ReturnWindowTest : public ReturnTest {
protected:
    void SetUp() override {
        ReturnTest::SetUp();
        // The presenter and the form both use the panel, so it is built first. Members are
        // destroyed in reverse order of declaration, so the form goes before the service and the
        // panel it was given.
        panel = std::make_unique<frontdesk::MemberPanel>(*dm);
        presenter = std::make_unique<frontdesk::MemberPresenter>(*dm, *panel);
        // The window is opened without a card number and takes the member from the panel, so one
        // must be shown before runFromMainWindow().
        presenter->showMember("001");
        sms = std::make_unique<reminders::SmsService>(*dm, ui::showMessage);
        form = std::make_unique<ThythForm>(*session, *sms, panel.get());
    }
    // Presses the real buttons in the operator's order: search, choose the product found, enter
    // the quantity, add the line.
    void addLine(const QString& search, const QString& qty) {
        form->Edit1->setText(search);
        form->BitBtn1->click();
        form->Edit3->setText(qty);
        form->BitBtn6->click();
    }
    std::unique_ptr<frontdesk::MemberPanel> panel;
    std::unique_ptr<frontdesk::MemberPresenter> presenter;
    std::unique_ptr<reminders::SmsService> sms;
    std::unique_ptr<ThythForm> form;
};

TEST_F(ReturnWindowTest, ZeroBalanceStillRefundsToTheCardAndThePanelShowsIt) {
    modal->on("hythForm", [&](QDialog&) {
        EXPECT_EQ(form->windowTitle(), "会员退货");
        EXPECT_EQ(form->BitBtn4->text(), "退费确定");
        // With a zero balance the card stays on offer and is preselected here, unlike in the sale
        // window; only the split payment is switched off.
        EXPECT_TRUE(form->RadioButton1->isEnabled());
        EXPECT_TRUE(form->RadioButton1->isChecked());
        EXPECT_FALSE(form->RadioButton4->isEnabled());
        EXPECT_EQ(form->Label19->text(), "本次退货共退0分");
        form->BitBtn4->click();
        EXPECT_EQ(msgs->lastText(), rtxt::kEmptyBasket);
        addLine("饮", "2");
        addLine("按摩", "1");
        form->SpeedButton2->click();
        // Both lines take the card type's rate: 2 x 10.00 x 0.9 = 18.00 and 25.00 x 0.9 = 22.50,
        // together 40.50, which is 4 points at 10 yuan each.
        EXPECT_EQ(form->CurrencyEdit1->text(), "40.50");
        EXPECT_EQ(form->Label19->text(), "本次退货共退4分");
        // The line editor reports the return window as its caller.
        modal->on("xgxfForm", [&](QDialog& d) {
            EXPECT_EQ(form->xgxfForm->caller(), TxgxfForm::Caller::Return);
            d.reject();
            return int(QDialog::Rejected);
        });
        form->BitBtn2->click();
        form->CheckBox1->setChecked(false);
        form->BitBtn4->click();
        return form->result();
    });
    form->runFromMainWindow();
    ASSERT_TRUE(form->lastSale());
    EXPECT_EQ(member("卡内余额").toLongLong(), 4050);
    // The panel was filled with a zero balance before the refund, so this text shows that it has
    // read the member again.
    EXPECT_EQ(panel->valueText(30), "40.50元");
    EXPECT_EQ(count("临时会员消费"), 2);   // the basket is emptied at the next opening
}

TEST_F(ReturnWindowTest, TheBillIsMarkedAsARefund) {
    TjzdreportForm::Fill f;
    f.clubName = "健身俱乐部";
    f.operatorName = "张三";
    f.memberName = "李四";
    f.card = "001";
    // The slip kind is printed directly behind the operator's name, so the test looks for both as
    // one text.
    f.slipKind = "(退费单)";
    SaleLine l;
    l.name = "饮料";
    l.quantity = q("2");
    l.amount = Money::fromYuan(18);
    f.lines = {l};
    const auto pages = TjzdreportForm::build(f).layout();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].hasText("收 银 员:张三(退费单)"));
    EXPECT_FALSE(pages[0].hasText("收 银 员:张三(收费单)"));
    EXPECT_TRUE(pages[0].hasText("18.00"));
}

} // namespace
