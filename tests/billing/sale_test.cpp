/*
 * Tests the sale from the stored basket to the printed bill. SaleTest calls SaleBasket,
 * checkSplit() and checkout() directly and reads the tables back; SaleWindowTest runs the same
 * sale through the password, sale, cash and split dialogs, with handlers registered by dialog name
 * playing the operator. The basket is a database table that checkout() reads, so the window and
 * the direct calls share it and it outlives both. Rollback is tested by comparing snapshots of the
 * tables around injected faults. A handler must be registered before the click that opens its
 * dialog.
 */
#include "billing/hyxf.h"
#include "billing/jzdreport.h"
#include "billing/lhjz.h"
#include "billing/xjjz.h"
#include "billing/sale.h"
#include "frontdesk/memberpanel.h"
#include "frontdesk/memberpresenter.h"
#include "platform/db/error.h"
#include "platform/db/transaction.h"
#include "platform/password.h"
#include "platform/quantity.h"
#include "reminders/smsservice.h"
#include "support/faults.h"
#include "support/fixtures.h"
#include "support/previews.h"

#include <QApplication>
#include <QTest>

using namespace velmo;
using namespace velmo::test;
using namespace velmo::billing;
namespace txt = velmo::billing::sale_text;

namespace {

// The parse result is dereferenced unchecked, so a literal that is no quantity must not be passed.
Quantity q(const char* t) { return *Quantity::parse(QString::fromUtf8(t)); }

class SaleTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // The rate of 0.85 reaches the sale window through the card type. Tests that use
        // SaleBasket directly pass a rate of their own with each line.
        addCardType(conn(), "金卡", {{"折扣率", 0.85}});
        // Starting values for the sums below: 100.00 on the card, 5 points and 10.00 spent so far.
        addMember(conn(), "001", {{"会员类型", "金卡"}, {"卡内余额", QVariant::fromValue(Money::fromYuan(100))},
                                  {"会员积分", 5}, {"消费总额", QVariant::fromValue(Money::fromYuan(10))}});
        product("D1", "饮料", Money::fromYuan(12), true, 10.0);
        product("S1", "按摩", Money::fromYuan(50), false, 0.0, true);
    }
    // The tracked flag decides whether a sale moves stock, and the service flag whether the window
    // asks for an employee. The sold count starts at zero.
    void product(const QString& code, const QString& name, Money price, bool tracked, double stock,
                 bool service = false) {
        insertRow(conn(), "商品信息", {{"商品编号", code}, {"商品名称", name}, {"单位", "个"},
                                     {"是否计库存", tracked}, {"预售单价", QVariant::fromValue(price)},
                                     {"数量", stock}, {"销售总数", 0.0}, {"人工服务", service}});
    }
    QVariant member(const QString& column) {
        return scalar("select [" + column + "] from [会员信息] where [会员卡号]='001'");
    }
    // Holds the five tables a checkout writes and the basket, so equal snapshots mean that nothing
    // was booked and no basket line was lost.
    QString snapshot() { return test::snapshot(conn(), {"会员信息", "金额记录", "会员消费", "商品信息", "商品进退单", "临时会员消费"}); }
    // Checks out the stored basket for card 001 with one payment method. Split payments and other
    // cards need a request built by hand, as some tests below do.
    SaleOutcome pay(PayMethod m) {
        SaleRequest r;
        r.card = "001";
        r.payment.method = m;
        r.remark = "备注";
        return checkout(conn(), r, "超级用户", Clock::now());
    }
};

TEST_F(SaleTest, BasketLinesCarryTheExactAmountAndRenumberAfterARemoval) {
    SaleBasket b(conn());
    const auto l = b.add("D1", "3", "0.85");
    ASSERT_TRUE(l);
    // 3 x 12.00 x 0.85 = 30.60.
    EXPECT_EQ(l->amount, Money::fromCents(3060));
    ASSERT_TRUE(b.add("S1", "1", "0.85"));
    // A negative quantity is a valid line and lowers the total: 30.60 + 42.50 - 12.00 = 61.10.
    ASSERT_TRUE(b.add("D1", "-1", "1"));
    EXPECT_EQ(b.total(), Money::fromCents(3060 + 4250 - 1200));
    b.remove(2);
    const auto lines = b.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].no, 2);
    EXPECT_EQ(lines[1].quantity, q("-1"));
    // Bad numbers and overflowing products are refused and add nothing.
    for (const char* bad : {"-", "1-2", "1.2.3", ".", "0.0000001"})
        EXPECT_EQ(b.add("D1", QString::fromUtf8(bad), "1").refusal.text, txt::kQuantityBad) << bad;
    EXPECT_EQ(b.add("D1", "1", "1..").refusal.text, txt::kRateBad);
    // Both numbers are valid by themselves; only their product with the price of 12.00, about
    // 1.08e19 yuan, is too large.
    EXPECT_EQ(b.add("D1", "900000000000", "1000000").refusal.text, txt::kAmountTooLarge);
    // Still the two lines left after the removal, so none of the refused calls stored anything.
    EXPECT_EQ(b.lineCount(), 2);
    // Changing a line works its amount out again from the new price, quantity and rate, 10.00 x
    // 2.5 x 0.9 = 22.50, and trims the blanks around the employee's name.
    const auto c = b.change(1, Money::fromYuan(10), "2.5", "0.9", " 张三 ");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->amount, Money::fromCents(2250));
    EXPECT_EQ(c->staff, "张三");
}

TEST_F(SaleTest, EachMethodFillsItsOwnLedgerColumnAndMovesStockOfTrackedGoodsOnly) {
    struct Case { PayMethod m; const char* column; const char* caption; };
    const Case cases[] = {{PayMethod::StoredValue, "储值卡", "储值卡"}, {PayMethod::Cash, "现金", "现金"},
                          {PayMethod::CreditCard, "信用卡", "信用卡"}, {PayMethod::WeChat, "微信", "微信"},
                          {PayMethod::Alipay, "支付宝", "支付宝"}};
    qint64 balance = 10000;
    double stock = 10;
    for (const Case& c : cases) {
        SaleBasket b(conn());
        // A checkout leaves its lines in the basket table, so without this the second round would
        // be charged for four lines.
        b.clear();
        ASSERT_TRUE(b.add("D1", "1.5", "0.85"));   // 15.30
        ASSERT_TRUE(b.add("S1", "1", "1"));        // 50.00
        const auto done = pay(c.m);
        ASSERT_TRUE(done) << c.caption << done.refusal.text.toStdString();
        EXPECT_EQ(done->total, Money::fromCents(6530));
        db::Query l(conn(), "select * from [金额记录] order by [日期]");
        QStringList filled;
        Money sum;
        // Collects the columns that are not zero. The ledger holds only this round's row, because
        // the previous one was deleted at the end of its round.
        while (l.next())
            for (const char* col : {"储值卡", "现金", "信用卡", "微信", "支付宝"})
                if (l.integer(QString::fromUtf8(col)) != 0) filled << QString::fromUtf8(col);
        EXPECT_EQ(filled.last(), QString::fromUtf8(c.column));
        // Only the stored value method draws on the card: the balance falls once, from 100.00 to
        // 34.70, and must then stay there for the other four.
        if (c.m == PayMethod::StoredValue) balance -= 6530;
        EXPECT_EQ(member("卡内余额").toLongLong(), balance) << c.caption;
        // The stock falls by 1.5 whichever way the sale is paid.
        stock -= 1.5;
        EXPECT_EQ(Quantity::fromStored(scalar("select [数量] from [商品信息] where [商品编号]='D1'")),
                  Quantity::fromStored(stock));
        // The sales rows are not deleted between rounds. Each method is stored under its own
        // caption, so the count is the two lines of this round.
        EXPECT_EQ(scalar("select count(*) from [会员消费] where [付款方式]=:f", {{"f", c.caption}}).toInt(), 2);
        db::Query::run(conn(), "delete from [金额记录]");
    }
    // Services write sales rows but no movement, and only tracked goods raise 销售总数.
    EXPECT_EQ(count("商品进退单"), 5);
    EXPECT_EQ(scalar("select count(*) from [商品进退单] where [商品编号]='S1'").toInt(), 0);
    EXPECT_EQ(Quantity::fromStored(scalar("select [销售总数] from [商品信息] where [商品编号]='D1'")), q("7.5"));
    EXPECT_EQ(Quantity::fromStored(scalar("select [销售总数] from [商品信息] where [商品编号]='S1'")), Quantity());
    // Read without an order, which does no harm: the five movements agree in the columns checked
    // below.
    db::Query mv(conn(), "select * from [商品进退单]");
    ASSERT_TRUE(mv.next());
    EXPECT_EQ(mv.text("状态说明"), "商品销售");
    // Holds only while Clock::now() gives this day, because pay() passes it on as the time of the
    // sale.
    EXPECT_EQ(mv.text("日期"), "2026-12-20");
    // Goods going out are negative in the movement table, in quantity and in amount.
    EXPECT_EQ(Quantity::fromStored(mv.value("数量")), q("-1.5"));
    EXPECT_EQ(mv.integer("总金额"), -1530);
    EXPECT_EQ(Quantity::fromStored(mv.value("折扣率")), q("0.85"));
    // Points at the shipped 10 yuan per point: 65.30 → 6 each time.
    EXPECT_EQ(member("会员积分").toLongLong(), 5 + 5 * 6);
    EXPECT_EQ(member("消费总额").toLongLong(), 1000 + 5 * 6530);
    // The ledger still adds up to the stock.
    EXPECT_EQ(Quantity::whole(10) + Quantity::fromStored(scalar("select sum([数量]) from [商品进退单] where [商品编号]='D1'")),
              Quantity::fromStored(scalar("select [数量] from [商品信息] where [商品编号]='D1'")));
}

TEST_F(SaleTest, RefusalsWriteNothingAndNegativeTotalsTakePointsBackTruncated) {
    SaleBasket b(conn());
    EXPECT_EQ(pay(PayMethod::Cash).refusal.text, txt::kEmptyBasket);
    ASSERT_TRUE(b.add("S1", "3", "1"));   // 150 > 100 on the card
    const QString before = snapshot();
    EXPECT_EQ(pay(PayMethod::StoredValue).refusal.text, txt::kBalanceShort);
    // Built by hand because pay() is tied to card 001.
    SaleRequest gone;
    gone.card = "999";
    gone.payment.method = PayMethod::Cash;
    const auto g = checkout(conn(), gone, "超级用户", Clock::now());
    // A missing member has a flag of its own beside the text, so a caller can tell it from
    // refusals such as a short balance.
    EXPECT_TRUE(g.refusal.memberGone);
    EXPECT_EQ(g.refusal.text, txt::kUnknownCard);
    EXPECT_EQ(snapshot(), before);

    // −25 at 10 yuan per point gives −2 (a return of 25 takes back 2), not −3.
    b.clear();
    // This price gives half a point, where truncating and rounding down differ.
    product("R1", "退款", Money::fromYuan(25), false, 0);
    ASSERT_TRUE(b.add("R1", "-1", "1"));
    ASSERT_TRUE(pay(PayMethod::Cash));
    // 5 points less 2. Rounding -2.5 down would leave 2.
    EXPECT_EQ(member("会员积分").toLongLong(), 3);
    // Expects one ledger row, which holds because the refused checkouts above wrote none.
    EXPECT_EQ(scalar("select [现金] from [金额记录]").toLongLong(), -2500);
}

TEST_F(SaleTest, SplitPartsMustShareTheSignOfTheAmountDueAndAddUpExactly) {
    const Money due = Money::fromYuan(50), bal = Money::fromYuan(100);
    // The last argument stands for the tick at the card part. It is switched off only in the case
    // that pays nothing from the card.
    auto split = [](Money czk, Money xj, Money xyk, bool czkTicked = true) {
        Payment p;
        p.method = PayMethod::Split;
        p.storedValue = czk;
        p.cash = xj;
        p.creditCard = xyk;
        p.storedValueTicked = czkTicked;
        return p;
    };
    struct Case { const char* what; Payment p; Money due; QString text; PayField field; };
    // The parts of the three sign cases add up to the amount due (60 - 10 = 50, 80 - 30 = 50, 10 -
    // 20 = -10), so only the sign rule can refuse them. The field names the part to correct; a
    // wrong sum such as 50.00 for 49.99 belongs to no single part and gives None.
    const Case cases[] = {
        {"cash 60, card −10", split(Money::fromYuan(-10), Money::fromYuan(60), Money()), due, txt::kSplitSign, PayField::StoredValue},
        {"card 80, cash −30", split(Money::fromYuan(80), Money::fromYuan(-30), Money()), due, txt::kSplitSign, PayField::Cash},
        {"30 + 20 for 49.99", split(Money::fromYuan(30), Money::fromYuan(20), Money()), Money::fromCents(4999), txt::kSplitMismatch, PayField::None},
        {"card over balance", split(Money::fromYuan(150), Money(), Money()), Money::fromYuan(150), txt::kSplitBalanceShort, PayField::StoredValue},
        {"30 + 20 + 0", split(Money::fromYuan(30), Money::fromYuan(20), Money()), due, QString(), PayField::None},
        {"negative due, positive part", split(Money(), Money::fromYuan(10), Money::fromYuan(-20), false), Money::fromYuan(-10), txt::kSplitSign, PayField::Cash},
    };
    for (const Case& c : cases) {
        const auto r = checkSplit(c.p, c.due, bal);
        EXPECT_EQ(r.text, c.text) << c.what;
        EXPECT_EQ(r.field, c.field) << c.what;
    }
    // The checkout re-checks on the basket as stored, whatever the dialog saw.
    SaleBasket b(conn());
    // At rate 1 the service costs 50.00, the amount both splits below add up to.
    ASSERT_TRUE(b.add("S1", "1", "1"));
    SaleRequest r;
    r.card = "001";
    r.payment = split(Money::fromYuan(-10), Money::fromYuan(60), Money());
    const QString before = snapshot();
    EXPECT_EQ(checkout(conn(), r, "超级用户", Clock::now()).refusal.text, txt::kSplitSign);
    EXPECT_EQ(snapshot(), before);
    r.payment = split(Money::fromYuan(30), Money::fromYuan(20), Money());
    ASSERT_TRUE(checkout(conn(), r, "超级用户", Clock::now()));
    // Only the card part leaves the balance: 100.00 - 30.00 = 70.00.
    EXPECT_EQ(member("卡内余额").toLongLong(), 7000);
    // The sales row carries one caption for the whole split; the parts are found only in the
    // ledger columns.
    EXPECT_EQ(scalar("select [付款方式] from [会员消费]").toString(), "联合结帐");
    EXPECT_EQ(scalar("select [储值卡] from [金额记录]").toLongLong(), 3000);
    EXPECT_EQ(scalar("select [现金] from [金额记录]").toLongLong(), 2000);
}

TEST_F(SaleTest, AFaultAtAnyStatementLeavesEveryTableAsBefore) {
    SaleBasket b(conn());
    ASSERT_TRUE(b.add("D1", "2", "0.85"));
    ASSERT_TRUE(b.add("S1", "1", "1"));
    ASSERT_TRUE(b.add("D1", "1", "1"));
    const QString before = snapshot();
    // Count the statements a successful checkout runs, on a copy of the state.
    int statements = 0;
    {
        // The checkout succeeds inside this outer transaction, which is never committed, so
        // leaving the block undoes it and the basket can be sold again below.
        db::Transaction probe(conn());
        conn().setFaultHook([&](const QString&) { ++statements; });
        ASSERT_TRUE(pay(PayMethod::StoredValue));
        // The hook is taken off before the snapshot, whose own queries would otherwise be counted
        // as well.
        conn().setFaultHook({});
    }   // rolled back
    ASSERT_EQ(snapshot(), before);
    // Guards the loop below: if the hook saw no statements, the loop would run zero times and the
    // test would pass without trying anything.
    ASSERT_GT(statements, 10);
    // Repeats the same checkout and fails it one statement later each time. This works only
    // because each failed round leaves the data as it was, hence the ASSERT on the snapshot, which
    // stops at the first difference.
    for (int failAt = 1; failAt <= statements; ++failAt) {
        int n = 0;
        conn().setFaultHook([&](const QString& sql) {
            // The count goes up for the spared statements too, as ++n is evaluated first. ROLLBACK
            // and RELEASE are let through so that the cleanup after the fault can do its work.
            if (++n == failAt && !sql.startsWith("ROLLBACK", Qt::CaseInsensitive) &&
                !sql.startsWith("RELEASE", Qt::CaseInsensitive))
                throw db::DbError("injected");
        });
        // Only the state of the tables matters here, so the injected error is swallowed.
        try {
            pay(PayMethod::StoredValue);
        } catch (const db::DbError&) {
        }
        // The hook refers to n, which ends with this round, and it would also act on the queries
        // of the snapshot.
        conn().setFaultHook({});
        ASSERT_EQ(snapshot(), before) << "fault at statement " << failAt;
    }
    ASSERT_TRUE(pay(PayMethod::StoredValue));
    EXPECT_NE(snapshot(), before);
}

// Complements the test above: the fault belongs to one table and not to one statement, and the
// text of the error must reach the caller unchanged.
TEST_F(SaleTest, AFailingWriteOfAnyTableTheCheckoutTouchesRollsItAllBack) {
    SaleBasket b(conn());
    // The drink is there for the stock and movement tables, which a service alone would leave
    // unwritten.
    ASSERT_TRUE(b.add("D1", "2", "0.85"));
    ASSERT_TRUE(b.add("S1", "1", "1"));
    const QString before = snapshot();
    for (const char* table : {"会员信息", "金额记录", "会员消费", "商品信息", "商品进退单"}) {
        QString shown;
        {
            // Ends with its block, so the table can be written again when the snapshot is taken.
            FailingWrites fail(conn(), QString::fromUtf8(table));
            try {
                pay(PayMethod::StoredValue);
                ADD_FAILURE() << "no failure for " << table;
            } catch (const db::DbError& e) {
                shown = e.text();
            }
            EXPECT_EQ(shown, fail.text()) << table;
        }
        EXPECT_EQ(snapshot(), before) << table;
    }
    ASSERT_TRUE(pay(PayMethod::StoredValue));
}

// Adds the sale window and what it works with to the data of SaleTest. The form is declared last
// and so destroyed first, before the panel and the message service it was given.
class SaleWindowTest : public SaleTest {
protected:
    void SetUp() override {
        SaleTest::SetUp();
        panel = std::make_unique<frontdesk::MemberPanel>(*dm);
        // The panel shows the member as the front desk does and re-reads
        // itself after a checkout through the change signal.
        presenter = std::make_unique<frontdesk::MemberPresenter>(*dm, *panel);
        presenter->showMember("001");
        sms = std::make_unique<reminders::SmsService>(*dm, ui::showMessage);
        form = std::make_unique<ThyxfForm>(*session, *sms, panel.get());
    }
    // Calls the handlers directly, without a click, so an exception from them reaches the test and
    // is not caught by the button's guard.
    void addLine(const QString& search, const QString& qty) {
        form->Edit1->setText(search);
        form->BitBtn1Click();
        form->Edit3->setText(qty);
        form->BitBtn6Click();
    }
    std::unique_ptr<frontdesk::MemberPanel> panel;
    std::unique_ptr<frontdesk::MemberPresenter> presenter;
    std::unique_ptr<reminders::SmsService> sms;
    std::unique_ptr<ThyxfForm> form;
};

TEST_F(SaleWindowTest, PasswordThenBasketThenCashCheckoutUpdatesThePanelAndPrintsTheBill) {
    // Gives the member a card password, which brings up the password dialog before the sale
    // window.
    db::Query::run(conn(), "update [会员信息] set [会员密码]=:p where [会员卡号]='001'", {{"p", password::hash("123")}});
    int tries = 0;
    modal->on("srmmForm", [&](QDialog& d) {
        d.show();
        form->srmmForm->Edit1->setText("999");
        QTest::keyClick(form->srmmForm->Edit1, Qt::Key_Return);   // wrong: one warning, stays open, box emptied
        ++tries;
        EXPECT_TRUE(form->srmmForm->Edit1->text().isEmpty());
        form->srmmForm->Edit1->setText("123");
        form->srmmForm->BitBtn1Click();
        return form->srmmForm->result();
    });
    // The password dialog must have been passed for this window to open. The sums: 3 x 12.00 x
    // 0.85 = 30.60 gives 3 points, and the service adds 42.50, making 73.10.
    modal->on("hyxfForm", [&](QDialog&) {
        EXPECT_EQ(form->Label11->text(), "0.85");
        EXPECT_TRUE(form->RadioButton1->isChecked());
        addLine("饮", "3");
        EXPECT_EQ(form->CurrencyEdit1->text(), "30.60");
        EXPECT_EQ(form->Label19->text(), "本次消费共积3分");
        addLine("按摩", "1");           // a service: the staff chooser opens
        EXPECT_FALSE(form->GroupBox4->isHidden());
        form->SpeedButton2Click();
        form->RadioButton2->setChecked(true);
        // Registered while the sale window is open and before BitBtn4Click(), which opens the cash
        // dialog.
        modal->on("xjjzForm", [&](QDialog&) {
            EXPECT_EQ(form->xjjzForm->CurrencyEdit1->text(), "73.10");
            form->xjjzForm->CurrencyEdit2->setText("50");
            form->xjjzForm->BitBtn1Click();  // short: refused
            form->xjjzForm->CurrencyEdit2->setText("100");
            // The change is 100.00 - 73.10.
            EXPECT_EQ(form->xjjzForm->CurrencyEdit3->text(), "26.90");
            form->xjjzForm->BitBtn1Click();
            return form->xjjzForm->result();
        });
        form->BitBtn4Click();
        return form->result();
    });
    form->runFromMainWindow();
    EXPECT_EQ(tries, 1);
    // The exact list also shows that the accepted password and the sufficient cash raised no
    // message.
    EXPECT_EQ(msgs->texts(), (QStringList{txt::kWrongPassword, txt::kCashShort}));
    ASSERT_TRUE(form->lastSale());
    // The ledger takes the 73.10 due, not the 100.00 handed over.
    EXPECT_EQ(scalar("select [现金] from [金额记录]").toLongLong(), 7310);
    // A cash sale leaves the stored balance alone, while the points beside it have risen by the 7
    // that 73.10 earns.
    EXPECT_EQ(panel->valueText(30), "100.00元");
    EXPECT_EQ(panel->valueText(31), "12分");   // 5 + 7
    // The bill printed with 打印单据 (ticked by default) names the cashier and the kind of slip.
    const auto previews = openPreviews();
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_TRUE(previews[0]->pages().at(0).hasText("收 银 员:" + session->operatorName() + "(收费单)"));
    closePreviews();
    // The bill: three columns, its height 6 mm a line over 68 mm.
    TjzdreportForm::Fill f;
    f.clubName = "健身俱乐部";
    f.memberName = form->lastSale()->name;
    f.card = "001";
    f.balance = "100.00元";
    f.lines = form->lastSale()->lines;
    const auto pages = TjzdreportForm::build(f).layout();
    ASSERT_EQ(pages.size(), 1u);
    // Two lines: 68 + 2 x 6 = 80 mm.
    EXPECT_DOUBLE_EQ(pages[0].size().height(), 80.0);
    EXPECT_DOUBLE_EQ(pages[0].size().width(), 58.0);
    for (const char* t : {"消费项目", "数量", "金额", "饮料", "30.60", "按摩", "小计:", "73.10", "卡内余额:100.00元",
                          "谢谢光临，欢迎再次惠顾！"})
        EXPECT_TRUE(pages[0].hasText(QString::fromUtf8(t))) << t;
}

// Typing into a box as the operator does: the focus arrives, the old text is
// replaced key by key.
void retype(QLineEdit* e, const QString& text) {
    // Focus comes first and the selection second, so that the first key replaces the old text
    // whatever the box does on receiving the focus. The window must already be active, see
    // showActive().
    e->setFocus(Qt::TabFocusReason);
    e->selectAll();
    QTest::keyClicks(e, text);
}

// A handler gets its dialog before it is shown. Focus counts only in an active window, so tests
// that ask for the focus widget or type key by key wait here first.
void showActive(QDialog& d) {
    d.show();
    d.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
}

// A scanner types the product code and Enter as soon as the window is up:
// the product box has the focus at every opening, not only the first.
TEST_F(SaleWindowTest, EveryOpeningStartsInTheProductBox) {
    QStringList focused;
    modal->on("hyxfForm", [&](QDialog& d) {
        showActive(d);
        QWidget* f = QApplication::focusWidget();
        // With no focus at all an empty name is recorded, so the comparison at the end fails and
        // the test does not crash on a null pointer.
        focused << (f ? f->objectName() : QString());
        // Left by its own button, as the operator closes it after a sale.
        form->BitBtn4->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form->BitBtn5, Qt::Key_Space);
        return d.result();
    }, true);
    form->runFromMainWindow();
    form->runFromMainWindow();
    EXPECT_EQ(focused, (QStringList{"Edit1", "Edit1"}));
}

// The staff chooser of a service line takes the keys: the employee is chosen
// without the mouse, and the product box is where the next item is typed.
TEST_F(SaleWindowTest, AServiceLineIsGivenItsEmployeeFromTheKeyboard) {
    // The employee has to exist before the chooser opens, as it is picked there from the list
    // without typing a name.
    insertRow(conn(), "员工设置", {{"姓名", "小李"}, {"职务", "按摩师"}, {"状态", "正常"}});
    modal->on("hyxfForm", [&](QDialog& d) {
        showActive(d);
        QTest::keyClicks(form->Edit1, "S1");
        QTest::keyClick(form->Edit1, Qt::Key_Return);
        QTest::keyClick(form->DBGrid2, Qt::Key_Tab);
        // No quantity is typed: Enter accepts what the box already holds.
        QTest::keyClick(form->Edit3, Qt::Key_Return);
        EXPECT_TRUE(form->GroupBox4->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), form->DBGrid3);
        QTest::keyClick(form->DBGrid3, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), form->SpeedButton1);
        QTest::keyClick(form->SpeedButton1, Qt::Key_Space);
        EXPECT_FALSE(form->GroupBox4->isVisible());
        // The focus is back in the product box, ready for the next code.
        EXPECT_EQ(QApplication::focusWidget(), form->Edit1);
        return int(QDialog::Rejected);
    });
    form->runFromMainWindow();
    // The window was left with Rejected and the line is still there: basket lines are stored as
    // they are entered, not when the sale is paid.
    EXPECT_EQ(scalar("select [服务员工] from [临时会员消费]").toString(), "小李");
}

// Esc over a chooser closes the chooser, not the sale with its basket.
TEST_F(SaleWindowTest, EscapeClosesTheChooserShownAndKeepsTheBasket) {
    insertRow(conn(), "员工设置", {{"姓名", "小李"}, {"职务", "按摩师"}, {"状态", "正常"}});
    bool stillOpen = false;
    modal->on("hyxfForm", [&](QDialog& d) {
        showActive(d);
        addLine("D1", "2");
        // Opens the product chooser again without adding anything, so there is something for Esc
        // to close.
        form->BitBtn1Click();
        EXPECT_TRUE(form->Panel2->isVisible());
        QTest::keyClick(form->DBGrid2, Qt::Key_Escape);
        EXPECT_FALSE(form->Panel2->isVisible());
        addLine("S1", "1");
        EXPECT_TRUE(form->GroupBox4->isVisible());
        QTest::keyClick(form->DBGrid3, Qt::Key_Escape);
        EXPECT_FALSE(form->GroupBox4->isVisible());
        // Noted here because the handler ends by closing the window, after which this could no
        // longer be seen.
        stillOpen = d.isVisible();
        EXPECT_EQ(form->ADODS_tmphyxf.recordCount(), 2);
        // 2 x 12.00 x 0.85 = 20.40 and 50.00 x 0.85 = 42.50.
        EXPECT_EQ(form->CurrencyEdit1->text(), "62.90");
        // 删除 takes the line shown as current, and a line is current after it.
        form->DBGrid1->setCurrentIndex(form->ADODS_tmphyxf.index(1, 1));
        form->BitBtn3->click();
        EXPECT_EQ(form->CurrencyEdit1->text(), "20.40");
        EXPECT_EQ(form->DBGrid1->currentIndex().row(), 0);
        // With no chooser shown, Esc leaves the window.
        QTest::keyClick(form->Edit1, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
        return d.result();
    });
    form->runFromMainWindow();
    EXPECT_TRUE(stillOpen);
}

TEST_F(SaleWindowTest, ANegativeTotalIsPaidInCashOrSplitWithNegativeAmounts) {
    // prepare() sets the window up for a card without running it as a dialog, so the test can call
    // its handlers one after another.
    ASSERT_TRUE(form->prepare("001"));
    // -2.5 x 12.00 x 0.85 = -25.50, so the shop owes the member.
    addLine("D1", "-2.5");
    ASSERT_EQ(form->CurrencyEdit1->text(), "-25.50");
    form->RadioButton2->setChecked(true);
    modal->on("xjjzForm", [&](QDialog& d) {
        showActive(d);
        TxjjzForm& x = *form->xjjzForm;
        EXPECT_EQ(x.CurrencyEdit2->text(), "-25.50");
        EXPECT_EQ(x.CurrencyEdit3->text(), "0.00");
        // The change is the amount entered less the amount due: -30.00 + 25.50 = -4.50 is short,
        // while -20.00 + 25.50 = 5.50 is accepted.
        retype(x.CurrencyEdit2, "-30");  // less than due: refused on Enter
        EXPECT_EQ(x.CurrencyEdit3->text(), "-4.50");
        QTest::keyClick(x.CurrencyEdit2, Qt::Key_Return);
        // A result of 0 means that the dialog has not been accepted.
        EXPECT_EQ(d.result(), 0);
        retype(x.CurrencyEdit2, "-20");
        EXPECT_EQ(x.CurrencyEdit3->text(), "5.50");
        QTest::keyClick(x.CurrencyEdit2, Qt::Key_Return);
        return d.result();
    });
    ASSERT_TRUE(form->BitBtn4Click());
    EXPECT_EQ(msgs->texts(), QStringList{txt::kCashShort});
    // As with a positive sale, the amount due is booked and not the -20.00 entered.
    EXPECT_EQ(scalar("select [现金] from [金额记录]").toLongLong(), -2550);

    msgs->clear();
    // Drops the cash row, so that the query at the end finds the split payment first.
    db::Query::run(conn(), "delete from [金额记录]");
    // Starts the next sale with an empty basket; otherwise the total would be -51.00 and the split
    // amounts below would not match.
    ASSERT_TRUE(form->prepare("001"));
    addLine("D1", "-2.5");
    form->RadioButton4->setChecked(true);
    modal->on("lhjzForm", [&](QDialog& d) {
        showActive(d);
        TlhjzForm& l = *form->lhjzForm;
        QTest::mouseClick(l.CheckBox2, Qt::LeftButton);
        // The first part ticked is offered the whole amount due, the second one what remains, here
        // nothing.
        EXPECT_EQ(l.CurrencyEdit3->text(), "-25.50");
        QTest::mouseClick(l.CheckBox3, Qt::LeftButton);
        EXPECT_EQ(l.CurrencyEdit4->text(), "0.00");
        retype(l.CurrencyEdit4, "10");  // a part of the other sign
        // The parts now add up to -15.50, which is wrong as well, but the sign is reported first
        // and the focus goes to the part at fault.
        QTest::mouseClick(l.BitBtn1, Qt::LeftButton);
        EXPECT_EQ(d.result(), 0);
        EXPECT_EQ(QApplication::focusWidget(), l.CurrencyEdit4);
        // -5.50 and -20.00 make up the -25.50 due.
        retype(l.CurrencyEdit4, "-5.5");
        retype(l.CurrencyEdit3, "-20");
        QTest::mouseClick(l.BitBtn1, Qt::LeftButton);
        return d.result();
    });
    ASSERT_TRUE(form->BitBtn4Click());
    EXPECT_EQ(msgs->texts(), QStringList{txt::kSplitSign});
    EXPECT_EQ(msgs->messages().front().icon, ui::Icon::Warning);
    db::Query last(conn(), "select [现金],[信用卡],[储值卡] from [金额记录]");
    ASSERT_TRUE(last.next());
    EXPECT_EQ(last.integer("现金"), -2000);
    EXPECT_EQ(last.integer("信用卡"), -550);
    EXPECT_EQ(last.integer("储值卡"), 0);
}

TEST_F(SaleWindowTest, ALegacyPlainCardPasswordIsReplacedByItsHashOnceItChecks) {
    // Stores the password as plain text, which the check still accepts.
    db::Query::run(conn(), "update [会员信息] set [会员密码]='abc' where [会员卡号]='001'");
    modal->on("srmmForm", [&](QDialog& d) {
        showActive(d);
        QLineEdit* box = form->srmmForm->Edit1;
        QTest::keyClicks(box, "abd");
        QTest::keyClick(box, Qt::Key_Return);   // wrong: the plain value stays
        EXPECT_EQ(member("会员密码").toString(), "abc");
        // Typed without clearing the box: this relies on the wrong attempt having emptied it, or
        // the text would be "abdabc".
        QTest::keyClicks(box, "abc");
        QTest::keyClick(box, Qt::Key_Return);
        return d.result();
    });
    // The sale window is left at once, as only the password step matters here.
    modal->on("hyxfForm", [](QDialog&) { return int(QDialog::Rejected); });
    form->runFromMainWindow();
    // The sale window opens only after the password dialog, and a wrong attempt does not open a
    // second one.
    EXPECT_EQ(modal->opened(), (std::vector<QString>{"srmmForm", "hyxfForm"}));
    EXPECT_EQ(msgs->texts(), QStringList{txt::kWrongPassword});
    // The hash is stored although no sale was made, so the replacement belongs to the password
    // check and not to the checkout.
    const QString stored = member("会员密码").toString();
    EXPECT_TRUE(password::isHash(stored)) << stored.toStdString();
    EXPECT_TRUE(password::check(stored, "abc"));
}

TEST_F(SaleWindowTest, NoMemberOrNoBalanceAndAFaultKeepTheBasketAndTheWindowOpen) {
    // Takes the member off the panel, which is where the window gets its card from; the refusal
    // comes before any dialog opens.
    presenter->clear();
    form->runFromMainWindow();
    EXPECT_EQ(msgs->lastText(), txt::kNoMember);
    EXPECT_TRUE(modal->opened().empty());

    db::Query::run(conn(), "update [会员信息] set [卡内余额]=0");
    ASSERT_TRUE(form->prepare("001"));
    // Unlike a refund, a sale cannot use an empty card, so that choice is switched off and cash is
    // preselected.
    EXPECT_FALSE(form->RadioButton1->isEnabled());
    EXPECT_TRUE(form->RadioButton2->isChecked());
    msgs->clear();
    form->BitBtn4Click();
    EXPECT_EQ(msgs->lastText(), txt::kEmptyBasket);
    addLine("D1", "1");
    // Chooses the credit card, so the final check can tell a kept choice from the preselected
    // cash.
    form->RadioButton3->setChecked(true);
    {
        FailingWrites fail(conn(), "会员消费");
        // Clicked as the operator does: the error ends in the button's guard.
        form->BitBtn4->click();
        EXPECT_EQ(msgs->lastText(), "操作未能完成，系统提示：" + fail.text());
    }
    // The line is still in the basket and the ledger row was rolled back, so the operator can
    // simply press the button again.
    EXPECT_EQ(form->ADODS_tmphyxf.recordCount(), 1);
    EXPECT_EQ(count("金额记录"), 0);
    EXPECT_TRUE(form->BitBtn4Click());
    // 12.00 x 0.85 = 10.20, booked by the second attempt alone.
    EXPECT_EQ(scalar("select [信用卡] from [金额记录]").toLongLong(), 1020);
}

} // namespace
