/*
 * Drives the payment dialog as an operator would and checks what follows a save: database rows,
 * the front desk panel, the payment history, the slip preview and the SMS. The modal helper holds
 * a script for each dialog class name, and since running a dialog blocks, scripts and gateway
 * replies have to be set up before the call that needs them. Some tests skip the modal run and
 * call prepare and BitBtn1Click directly, which leaves the form available for a second try. The
 * last test lays out slips and the history print from Payments results without the dialog.
 */
#include "billing/hyczdjreport.h"
#include "billing/hyczjlreport.h"
#include "billing/hyjf.h"
#include "data/settings.h"
#include "data/member.h"
#include "frontdesk/memberpanel.h"
#include "frontdesk/memberpresenter.h"
#include "frontdesk/xzjsr.h"
#include "members/cardtypes.h"
#include "platform/db/error.h"
#include "platform/net/gbk.h"
#include "platform/report/mypreview.h"
#include "platform/report/render.h"
#include "reminders/smsservice.h"
#include "reminders/xfts.h"
#include "support/frontdesk.h"
#include "support/fixtures.h"
#include "support/previews.h"

#include <QApplication>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

using namespace velmo;
using namespace velmo::test;
using namespace velmo::billing;
namespace txt = velmo::billing::payment_text;

// Static, so each test file can have its own copy without a clash at link time.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The gateway's reply for a message it accepted; other text, such as 余额不足, is reported to the
// operator as a refusal.
const QString kOk = QStringLiteral("操作成功");

// Lines 4 to 8 of the slip the last preview shows.
QStringList slipLines() {
    // The newest preview is the last in the list. With none open the result is an empty list, so a
    // test fails on the comparison instead of reading past the end.
    const auto previews = openPreviews();
    if (previews.empty()) return {};
    const QStringList all = previews.back()->pages().at(0).textList();
    return all.mid(3, 5);
}
// Empty unless the variable is set, and then the tests write no images or PDF files.
QString shotDir() { return qEnvironmentVariable("VELMO_SCREENSHOTS"); }

class PaymentWindowTest : public FrontDeskTest {
protected:
    // The base fixture has to run first, because the form and presenter are built on its session,
    // SMS service, panel and data module. Member 001 pays 250 of its own while its type costs
    // 300.60, so a test can tell which price was used; 002 is expired and brings up the prompt.
    void SetUp() override {
        FrontDeskTest::SetUp();
        form = std::make_unique<ThyjfForm>(*session, *sms, panel.get());
        presenter = std::make_unique<frontdesk::MemberPresenter>(*dm, *panel);
        addCardType(conn(), "月卡", {{"有效天数", 30}, {"售价", QVariant::fromValue(Money::fromCents(30060))}, {"办卡积分", 5}});
        addCardType(conn(), "季卡", {{"有效天数", 90}, {"有效次数", 20}, {"售价", QVariant::fromValue(Money::fromYuan(800))},
                                   {"办卡积分", 50}});
        addMember(conn(), "001", {{"会员姓名", "张三"}, {"会员类型", "月卡"}, {"开卡日期", "2026-12-01"},
                                  {"到期日期", "2026-12-31"}, {"有效次数", 4}, {"会员积分", 7},
                                  {"卡内余额", QVariant::fromValue(Money::fromCents(1050))},
                                  {"售价", QVariant::fromValue(Money::fromYuan(250))}, {"移动电话", "13912345678"}});
        addMember(conn(), "002", {{"会员姓名", "李四"}, {"会员类型", "月卡"}, {"开卡日期", "2026-11-01"},
                                  {"到期日期", "2026-12-01"}});   // expired
    }
    // The form and presenter go first, because they were given objects that belong to the base
    // fixture and must not outlive them.
    void TearDown() override {
        presenter.reset();
        form.reset();
        FrontDeskTest::TearDown();
    }
    // The member on display, as the lookup leaves it; a card nobody has is
    // shown as a member deleted while on display.
    void show(const QString& card) {
        // The presenter needs a row to show, so an unknown card takes the other path, which leaves
        // the panel holding a member whose row is gone.
        if (data::memberExists(conn(), card)) presenter->showMember(card);
        else showDeletedMember(conn(), *presenter, card);
    }
    // Of the three switches only the middle one is varied, the one that makes a payment depend on
    // the SMS login.
    void switchSms(bool on) { ASSERT_TRUE(sms->saveSwitches({false, on, false}).ok()); }
    void logIn() { logInSms(); }
    QVariant member(const QString& card, const QString& column) {
        return scalar("select [" + column + "] from [会员信息] where [会员卡号]=:k", {{"k", card}});
    }
    // Runs the dialog from the main window; `fill` sets the boxes, then "保存".
    bool payFromMainWindow(const QString& card, std::function<void(ThyjfForm&)> fill) {
        show(card);
        // Registered before the run below, which does not return until the script has finished.
        // `fill` is copied because the stored script outlives this call, and the cast relies on
        // the class name given here.
        modal->on("ThyjfForm", [fill](QDialog& d) {
            auto& w = static_cast<ThyjfForm&>(d);
            fill(w);
            w.BitBtn1->click();
            // Passes on the result the click left in the dialog, so the caller sees whether the
            // save went through.
            return d.result();
        });
        return form->runFromMainWindow();
    }

    std::unique_ptr<ThyjfForm> form;
    std::unique_ptr<frontdesk::MemberPresenter> presenter;
};

TEST_F(PaymentWindowTest, TypesAreOfferedInTheOrderTheyWereCreated) {
    // Created last, first by name: the list still starts with the oldest type.
    addCardType(conn(), "A卡", {{"有效天数", 7}});
    // Fills the type list without a member, which is all the order check needs.
    form->prepareEmpty(PaymentCaller::Statistics);
    QStringList items;
    for (int i = 0; i < form->ComboBox1->count(); ++i) items << form->ComboBox1->itemText(i);
    EXPECT_EQ(items, QStringList({"月卡", "季卡", "A卡"}));
}

// Checks the fixed texts, then the values loaded for a member, the help panel, the Enter key and
// finally the reset on reuse. The order matters, since the last part depends on the boxes having
// been changed.
TEST_F(PaymentWindowTest, DialogLayoutAndHelpPanel) {
    ThyjfForm& w = *form;
    EXPECT_EQ(w.windowTitle(), "会员交费");
    EXPECT_EQ(w.size(), QSize(515, 342));
    EXPECT_EQ(w.GroupBox1->title(), "会员信息");
    ASSERT_EQ(w.PageControl1->count(), 3);
    EXPECT_EQ(w.PageControl1->tabText(0), "会籍续费");
    EXPECT_EQ(w.PageControl1->tabText(1), "自定义续费");
    EXPECT_EQ(w.PageControl1->tabText(2), "储值卡充值");
    EXPECT_EQ(w.CheckBox1->text(), "补差价更换等级");
    EXPECT_EQ(w.SpeedButton1->toolTip(), "提示信息");
    EXPECT_EQ(w.SpeedButton2->toolTip(), "请点击按钮查询会员");
    // The card number can't be typed. It comes from the caller or from the member picker.
    EXPECT_FALSE(w.Edit1->isEnabled());
    EXPECT_EQ(w.BitBtn1->text(), "保存");
    EXPECT_EQ(w.BitBtn2->text(), "退出");
    // One payment method box for each tab, all with the same choices.
    for (QComboBox* c : {w.ComboBox2, w.ComboBox3, w.ComboBox4}) {
        QStringList items;
        for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
        EXPECT_EQ(items, (QStringList{"现金", "微信", "支付宝", "银行卡"}));
    }
    EXPECT_EQ(w.Label24->text(), "如果选中该功能，更换会员类型时，只需补交两个等级的差价就");
    EXPECT_EQ(w.Label27->text(), "截止日期会在以前的截止日期上累加，适合续费的会员。");

    ASSERT_TRUE(w.prepare("001", PaymentCaller::MainWindow));
    w.show();
    EXPECT_FALSE(w.Panel1->isVisible());
    // The picker is hidden here because the main window has already settled which member pays. The
    // statistics caller gets it.
    EXPECT_FALSE(w.SpeedButton2->isVisible());
    EXPECT_EQ(w.Edit1->text(), "001");
    EXPECT_EQ(w.Label12->text(), "张三");
    EXPECT_EQ(w.Label13->text(), "月卡");
    // The dialog shows balances with two decimals, unlike the slip, which drops trailing zeros.
    EXPECT_EQ(w.Label14->text(), "10.50元");
    EXPECT_EQ(w.Label15->text(), "4次");
    EXPECT_EQ(w.Label16->text(), "2026-12-31");
    for (QComboBox* c : {w.ComboBox2, w.ComboBox3, w.ComboBox4}) EXPECT_EQ(c->currentText(), "现金");
    EXPECT_EQ(w.Edit4->text(), "0");
    EXPECT_EQ(w.Edit5->text(), "0");
    EXPECT_EQ(w.CurrencyEdit2->text(), "0.00");

    // The button opens the help panel, which can then be closed in three ways: by clicking its
    // text, by clicking the panel, or by pressing the button again.
    w.SpeedButton1->click();
    EXPECT_TRUE(w.Panel1->isVisible());
    if (!shotDir().isEmpty()) w.grab().save(shotDir() + "/hyjf_help.png");
    QTest::mouseClick(w.Label26, Qt::LeftButton);
    EXPECT_FALSE(w.Panel1->isVisible());
    w.SpeedButton1->click();
    // A point near the corner instead of the default centre, so the click is aimed at the panel
    // and not at text placed in the middle of it.
    QTest::mouseClick(w.Panel1, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(w.Panel1->isVisible());
    w.SpeedButton1->click();
    w.SpeedButton1->click();
    EXPECT_FALSE(w.Panel1->isVisible());

    if (!shotDir().isEmpty()) {
        for (int i = 0; i < 3; ++i) {
            w.PageControl1->setCurrentIndex(i);
            // Lets the newly selected tab lay itself out and paint before it is grabbed.
            QApplication::processEvents();
            w.grab().save(shotDir() + QStringLiteral("/hyjf_tab%1.png").arg(i + 1));
        }
    }
    // Enter moves to the next box.
    w.PageControl1->setCurrentIndex(1);
    // A widget has keyboard focus only while its window is active, so without this the focus check
    // below could fail for a reason unrelated to Enter.
    QApplication::setActiveWindow(&w);
    w.Edit4->setFocus();
    QTest::keyClick(w.Edit4, Qt::Key_Return);
    EXPECT_TRUE(w.Edit5->hasFocus());
    w.hide();

    // A reused dialog starts over: amounts, remarks, counts, methods, first tab.
    w.Edit2->setText("x");
    w.ComboBox3->setCurrentIndex(2);
    w.CurrencyEdit2->setText("55");
    w.Edit4->setText("12");
    w.PageControl1->setCurrentIndex(2);
    w.SpeedButton1->click();
    ASSERT_TRUE(w.prepare("001", PaymentCaller::Statistics));
    EXPECT_TRUE(w.Edit2->text().isEmpty());
    EXPECT_EQ(w.ComboBox3->currentText(), "现金");
    EXPECT_EQ(w.CurrencyEdit2->text(), "0.00");
    EXPECT_EQ(w.Edit4->text(), "0");
    EXPECT_EQ(w.PageControl1->currentIndex(), 0);
    // The dialog is hidden now, so isVisible would be false for each child. isVisibleTo asks
    // whether the child would appear if the dialog did.
    EXPECT_FALSE(w.Panel1->isVisibleTo(&w));
    EXPECT_TRUE(w.SpeedButton2->isVisibleTo(&w));
}

// Works through the displays in the order an operator changes them: type, tick, caller, then the
// boxes of the custom tab. Nothing is saved, so the member keeps the same starting values
// throughout.
TEST_F(PaymentWindowTest, RenewalDisplaysFollowTypeAndTick) {
    ThyjfForm& w = *form;
    ASSERT_TRUE(w.prepare("001", PaymentCaller::MainWindow));
    EXPECT_EQ(w.ComboBox1->currentText(), "月卡");
    EXPECT_EQ(w.Label22->text(), "2027-01-30");        // 2026-12-31 + 30
    EXPECT_EQ(w.Label23->text(), "不限次数");
    EXPECT_EQ(w.CurrencyEdit1->text(), "301.00");      // 300.60 made whole
    // The reference is the current type's price rounded to whole yuan, and it stays the base for
    // the difference after another type is chosen.
    EXPECT_EQ(w.reference(), Money::fromYuan(301));

    w.ComboBox1->setCurrentText("季卡");
    EXPECT_EQ(w.Label22->text(), "2027-03-31");
    EXPECT_EQ(w.Label23->text(), "20次");
    EXPECT_EQ(w.CurrencyEdit1->text(), "800.00");
    // The tick changes two displays at once. The expiry is counted from 2026-12-01 instead of the
    // current expiry, and the amount drops to the difference.
    w.CheckBox1->click();
    EXPECT_EQ(w.Label22->text(), "2027-03-01");        // from the opening date
    EXPECT_EQ(w.CurrencyEdit1->text(), "499.00");      // 800 - 301
    w.CheckBox1->click();

    // From the register the base is the member's own price.
    ASSERT_TRUE(w.prepare("001", PaymentCaller::Register));
    EXPECT_EQ(w.CurrencyEdit1->text(), "300.60");
    w.CheckBox1->click();
    EXPECT_EQ(w.CurrencyEdit1->text(), "50.60");       // 300.60 - 250

    // The next opening is not the last member's change of type: the tick is off again.
    ASSERT_TRUE(w.prepare("001", PaymentCaller::Register));
    EXPECT_FALSE(w.CheckBox1->isChecked());
    EXPECT_EQ(w.CurrencyEdit1->text(), "300.60");
    EXPECT_EQ(w.Label22->text(), "2027-01-30");

    // The custom tab: emptied boxes read 0 at once; the displays add up.
    EXPECT_EQ(w.Label36->text(), "2026-12-31");
    EXPECT_EQ(w.Label37->text(), "4次");
    // The handler puts a 0 in the emptied box as the text changes, so the sums next to it have a
    // number to work with at once.
    w.Edit4->setText("");
    EXPECT_EQ(w.Edit4->text(), "0");
    w.Edit4->setText("10");
    EXPECT_EQ(w.Label36->text(), "2027-01-10");
    // The display shows the total after the renewal, 4 + 6 = 10, not the 6 in the box.
    w.Edit5->setText("6");
    EXPECT_EQ(w.Label37->text(), "10次");
    w.Edit5->setText("");
    EXPECT_EQ(w.Edit5->text(), "0");
    EXPECT_EQ(w.Label37->text(), "4次");
}

// Changing down to a cheaper type with "补差价更换等级" refunds the difference:
// the negative amount passes through its box with the keys and is recorded.
TEST_F(PaymentWindowTest, ADowngradeWithTheDifferenceTicksThroughAndRecordsTheRefund) {
    // Cheaper than the current type's whole-yuan price of 301, so the difference comes out
    // negative.
    addCardType(conn(), "体验卡", {{"有效天数", 7}, {"售价", QVariant::fromValue(Money::fromYuan(100))}});
    show("001");
    modal->on("ThyjfForm", [&](QDialog& d) {
        auto& w = static_cast<ThyjfForm&>(d);
        // Key events move the focus only in an active window, so the script waits for activation
        // before it presses Enter.
        d.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        w.ComboBox1->setCurrentText("体验卡");
        w.CheckBox1->click();
        EXPECT_EQ(w.CurrencyEdit1->text(), "-201.00");   // 100 - 301
        w.CurrencyEdit1->setFocus();
        QTest::keyClick(w.CurrencyEdit1, Qt::Key_Return);
        // A negative amount must leave its box without a complaint, as otherwise the refund could
        // not be saved from the keyboard.
        EXPECT_TRUE(msgs->empty()) << msgs->lastText().toStdString();
        EXPECT_EQ(QApplication::focusWidget(), w.ComboBox2);
        w.BitBtn1->click();
        return d.result();
    });
    EXPECT_TRUE(form->runFromMainWindow());
    EXPECT_EQ(scalar("select [充值金额] from [会员充值]").toLongLong(), -20100);
    // Both amount columns carry the minus sign and are equal, so the refund creates no bonus.
    EXPECT_EQ(scalar("select [实际存入金额] from [会员充值]").toLongLong(), -20100);
    EXPECT_EQ(member("001", "会员类型").toString(), "体验卡");
}

// The member is checked twice: before the dialog opens and again on saving, since the row can
// disappear in between.
TEST_F(PaymentWindowTest, MainWindowEntryNeedsAMemberThatExists) {
    // Nobody is on display yet, so the call stops with a warning and no dialog is opened.
    EXPECT_FALSE(form->runFromMainWindow());
    EXPECT_EQ(msgs->lastText(), txt::kNoMember);
    EXPECT_EQ(msgs->last().icon, ui::Icon::Warning);
    EXPECT_TRUE(modal->opened().empty());

    show("gone");
    EXPECT_FALSE(form->runFromMainWindow());
    EXPECT_EQ(msgs->lastText(), txt::kUnknownCard);
    // A member found to be missing is also removed from the panel, so the operator does not go on
    // working with a deleted card.
    EXPECT_FALSE(panel->hasMember());
    EXPECT_TRUE(modal->opened().empty());

    // Deleted while the dialog was open: refused, the panel emptied, nothing written.
    show("001");
    // Prepared without being run, which lets the test delete the row at a moment when the dialog
    // already holds the member's data.
    ASSERT_TRUE(form->prepare("001", PaymentCaller::MainWindow));
    conn().execScript("delete from [会员信息] where [会员卡号]='001'");
    form->PageControl1->setCurrentIndex(2);
    form->CurrencyEdit2->setText("10");
    // Calls the handler directly; it returns whether the payment was saved.
    EXPECT_FALSE(form->BitBtn1Click());
    EXPECT_EQ(msgs->lastText(), txt::kUnknownCard);
    EXPECT_FALSE(panel->hasMember());
    EXPECT_EQ(count("会员充值"), 0);
}

// Follows one save through everything that has to be refreshed afterwards. The test itself reloads
// nothing, so new values in the panel and history must come from the save.
TEST_F(PaymentWindowTest, RenewalFromTheMainWindowUpdatesPanelHistoryAndSlip) {
    // The spy has to be connected before the payment, or it would miss the signal.
    QSignalSpy changed(dm.get(), &data::TqelvoDMForm::memberChanged);
    const bool saved = payFromMainWindow("001", [](ThyjfForm& w) {
        w.ComboBox1->setCurrentText("季卡");
        w.ComboBox2->setCurrentText("银行卡");
        w.Edit2->setText("升级");
    });
    ASSERT_TRUE(saved) << msgs->lastText().toStdString();
    EXPECT_TRUE(msgs->empty()) << msgs->lastText().toStdString();
    EXPECT_EQ(member("001", "会员类型").toString(), "季卡");
    EXPECT_EQ(member("001", "到期日期").toString(), "2027-03-31");
    // Visits are replaced by the type's 20, not added to the 4 left, while the points do add up: 7
    // + 50 = 57.
    EXPECT_EQ(member("001", "有效次数").toInt(), 20);
    EXPECT_EQ(member("001", "会员积分").toInt(), 57);
    EXPECT_EQ(scalar("select [结帐方式] from [会员充值]").toString(), "银行卡");
    EXPECT_EQ(scalar("select [备注] from [会员充值]").toString(), "升级");

    EXPECT_EQ(panel->valueText(27), "季卡");
    EXPECT_EQ(panel->valueText(32), "20次");
    EXPECT_EQ(panel->valueText(34), "2027-03-31");
    EXPECT_EQ(panel->valueText(31), "57分");
    // The shared history query has been reloaded and already holds the new payment.
    EXPECT_EQ(dm->ADOQ_hyczjl.recordCount(), 1);
    EXPECT_EQ(dm->ADOQ_hyczjl.text(0, "充值说明"), "交费等级：季卡");
    // Announced exactly once and with the card number, so a listener refreshes the right member
    // and does so a single time.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), "001");
    EXPECT_EQ(slipLines(), (QStringList{"会员类型：季卡", "交费金额：800", "到期日期：2027-03-31", "累计次数：20次",
                                        "交费时间：26-12-20 10:00"}));
    EXPECT_FALSE(form->isVisible());
}

// One member goes through three saves: cancelled, renewed from today, and extended by the custom
// tab. Each step starts from the row the last one left.
TEST_F(PaymentWindowTest, ExpiredMemberPromptBothOptionsAndCancel) {
    // Cancel: nothing written, the dialog stays for another try.
    QString shown;
    modal->on("TxftsForm", [&](QDialog& d) {
        auto& p = static_cast<reminders::TxftsForm&>(d);
        EXPECT_EQ(p.windowTitle(), "续费提示");
        EXPECT_EQ(p.Label8->text(), "002");
        EXPECT_EQ(p.Label9->text(), "李四");
        EXPECT_EQ(p.Label10->text(), "月卡");
        EXPECT_EQ(p.Label11->text(), "2026-12-01");
        EXPECT_EQ(p.Label12->text(), "季卡");
        EXPECT_EQ(p.Label13->text(), "800.00元");
        EXPECT_EQ(p.Label14->text(), "由以前的月卡更换成季卡");
        // Accumulating is preset, so confirming without a choice counts from the old expiry.
        EXPECT_TRUE(p.RadioButton1->isChecked());
        EXPECT_EQ(p.Label16->text(), "2027-03-01");   // 2026-12-01 + 90
        EXPECT_TRUE(p.Label18->text().isEmpty());
        // Only the chosen option shows its date. Switching clears the other label, so two dates
        // are not offered at once.
        p.RadioButton2->click();
        EXPECT_TRUE(p.Label16->text().isEmpty());
        EXPECT_EQ(p.Label18->text(), "2027-03-20");   // today + 90
        p.RadioButton1->click();
        EXPECT_EQ(p.Label16->text(), "2027-03-01");
        EXPECT_TRUE(p.Label18->text().isEmpty());
        if (!shotDir().isEmpty()) p.grab().save(shotDir() + "/xfts.png");
        p.BitBtn2->click();
        return d.result();
    });
    ASSERT_TRUE(form->prepare("002", PaymentCaller::MainWindow));
    form->ComboBox1->setCurrentText("季卡");
    form->CurrencyEdit1->setText("800");
    // Cancelling the prompt counts as not saved. The type and expiry keep their old values and no
    // slip is opened.
    EXPECT_FALSE(form->BitBtn1Click());
    EXPECT_EQ(count("会员充值"), 0);
    EXPECT_EQ(member("002", "会员类型").toString(), "月卡");
    EXPECT_EQ(member("002", "到期日期").toString(), "2026-12-01");
    EXPECT_TRUE(openPreviews().empty());
    EXPECT_EQ(modal->opened().size(), 1u);

    // The second option: today plus the type's days.
    modal->on("TxftsForm", [](QDialog& d) {
        auto& p = static_cast<reminders::TxftsForm&>(d);
        p.RadioButton2->click();
        p.BitBtn1->click();
        return d.result();
    });
    // No new prepare is needed: the cancelled attempt left the type and amount in the boxes.
    EXPECT_TRUE(form->BitBtn1Click());
    EXPECT_EQ(member("002", "到期日期").toString(), "2027-03-20");
    EXPECT_EQ(slipLines().at(2), "到期日期：2027-03-20");

    // The custom renewal asks too, with the member's own type on both sides.
    closePreviews();
    // The last renewal moved the expiry to 2027-03-20. It is put back into the past because a
    // running card would not bring up the prompt.
    conn().execScript("update [会员信息] set [到期日期]='2026-12-01' where [会员卡号]='002'");
    modal->on("TxftsForm", [](QDialog& d) {
        auto& p = static_cast<reminders::TxftsForm&>(d);
        // The prompt names the member's current type as the new one as well, since a custom
        // renewal does not change it. It is 季卡 because of the renewal just saved.
        EXPECT_EQ(p.Label12->text(), "季卡");
        EXPECT_EQ(p.Label13->text(), "66.00元");
        EXPECT_EQ(p.Label14->text(), "由以前的季卡更换成季卡");
        // 2026-12-01 + 10 is still before today. Accumulating can leave a card expired, and that
        // date is stored as it is.
        EXPECT_EQ(p.Label16->text(), "2026-12-11");
        p.BitBtn1->click();
        return d.result();
    });
    ASSERT_TRUE(form->prepare("002", PaymentCaller::MainWindow));
    form->PageControl1->setCurrentIndex(1);
    form->Edit4->setText("10");
    form->Edit5->setText("2");
    form->CurrencyEdit4->setText("66");
    EXPECT_TRUE(form->BitBtn1Click());
    EXPECT_EQ(member("002", "到期日期").toString(), "2026-12-11");
    EXPECT_EQ(member("002", "有效次数").toInt(), 22);   // 20 + 2
    // A custom slip prints the days and visits bought, 10 and 2, not the totals the card holds
    // afterwards.
    EXPECT_EQ(slipLines(), (QStringList{"会员类型：季卡", "交费金额：66", "可用天数：10天", "可用次数：2次",
                                        "交费时间：26-12-20 10:00"}));
}

TEST_F(PaymentWindowTest, TopUpWithBonusAndItsSms) {
    // With the switch on, saving needs an SMS login, and the reply must be queued before the
    // payment sends its message.
    switchSms(true);
    logIn();
    fake->push(ScriptedReply::xml(kOk));
    const bool saved = payFromMainWindow("001", [](ThyjfForm& w) {
        w.PageControl1->setCurrentIndex(2);
        // The first box is the amount credited and the next the amount paid, so 120 against 100
        // gives a bonus of 20 and a balance of 10.50 + 120 = 130.50.
        w.CurrencyEdit2->setText("120");
        w.CurrencyEdit3->setText("100");
    });
    ASSERT_TRUE(saved);
    EXPECT_EQ(member("001", "卡内余额").toLongLong(), 13050);
    EXPECT_EQ(panel->valueText(30), "130.50元");
    EXPECT_EQ(scalar("select [充值金额] from [会员充值]").toLongLong(), 12000);
    EXPECT_EQ(scalar("select [优惠金额] from [会员充值]").toLongLong(), 2000);
    EXPECT_EQ(scalar("select [实际存入金额] from [会员充值]").toLongLong(), 10000);
    EXPECT_EQ(lastSmsField("mobile"), "13912345678");
    // The message quotes the credited 120, not the 100 paid, and keeps two decimals where the slip
    // prints 120.
    EXPECT_EQ(lastSmsField("content"), "学员：张三(001)于12月20日 10:00充值￥120.00元【Velmo健身】");
    EXPECT_EQ(msgs->lastText(), "短信发送成功！");
    EXPECT_EQ(sms->messagesLeft(), "49");
    EXPECT_EQ(slipLines(), (QStringList{"会员类型：月卡", "充值金额：120", "优惠金额：20", "卡内余额：130.5",
                                        "充值时间：26-12-20 10:00"}));

    // No mobile number: sent all the same; a refusal by the gateway keeps the payment.
    closePreviews();
    conn().execScript("update [会员信息] set [移动电话]='' where [会员卡号]='001'");
    fake->push(ScriptedReply::xml("余额不足"));
    // Counted just before the payment, so the check below shows that a message went out even
    // though the number is empty.
    const int before = fake->requestCount();
    ASSERT_TRUE(payFromMainWindow("001", [](ThyjfForm& w) {
        w.PageControl1->setCurrentIndex(2);
        w.CurrencyEdit2->setText("0.5");
        w.CurrencyEdit3->setText("0.5");
    }));
    EXPECT_EQ(fake->requestCount(), before + 1);
    EXPECT_EQ(lastSmsField("mobile"), "");
    // The gateway's own text is shown to the operator, although the payment itself was saved.
    EXPECT_EQ(msgs->lastText(), "余额不足！");
    // 130.50 + 0.50 = 131.00; the failed message did not undo the top-up.
    EXPECT_EQ(member("001", "卡内余额").toLongLong(), 13100);
    EXPECT_EQ(count("会员充值"), 2);
}

// The login is checked before anything is written, on all three tabs. Otherwise a payment could be
// stored whose message can't be sent.
TEST_F(PaymentWindowTest, SmsSwitchOnAndLoggedOutRefusesEverySave) {
    switchSms(true);
    for (int tab = 0; tab < 3; ++tab) {
        SCOPED_TRACE(tab);
        // Cleared on each pass so that exactly one message, the login warning, can be expected
        // below.
        msgs->clear();
        ASSERT_TRUE(form->prepare("001", PaymentCaller::MainWindow));
        form->PageControl1->setCurrentIndex(tab);
        form->CurrencyEdit1->setText("0");
        EXPECT_FALSE(form->BitBtn1Click());
        ASSERT_EQ(msgs->texts(), QStringList{"请先登录再发短信！"});
        EXPECT_EQ(msgs->last().icon, ui::Icon::Warning);
    }
    EXPECT_EQ(count("会员充值"), 0);
    EXPECT_EQ(member("001", "会员类型").toString(), "月卡");
    EXPECT_EQ(fake->requestCount(), 0);
}

TEST_F(PaymentWindowTest, DatabaseErrorShowsTheEngineTextAndWritesNothing) {
    ASSERT_TRUE(form->prepare("001", PaymentCaller::MainWindow));
    form->ComboBox1->setCurrentText("季卡");
    // Only the payment row fails, so the type and expiry checked below show that changes to the
    // member are undone with it.
    conn().setFaultHook([](const QString& sql) {
        if (sql.contains("insert into [会员充值]")) throw db::DbError("database or disk is full");
    });
    // Clicked: through the application's guard, which says the engine's cause in Chinese.
    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
    conn().setFaultHook({});
    EXPECT_EQ(msgs->lastText(), "磁盘空间不足，请清理磁盘后再试。");
    EXPECT_EQ(msgs->last().icon, ui::Icon::Error);
    EXPECT_EQ(count("会员充值"), 0);
    EXPECT_EQ(member("001", "会员类型").toString(), "月卡");
    EXPECT_EQ(member("001", "到期日期").toString(), "2026-12-31");
    EXPECT_TRUE(openPreviews().empty());

    // An amount that is no number stops before anything.
    form->CurrencyEdit1->setText("1.2.3");
    EXPECT_FALSE(form->BitBtn1Click());
    EXPECT_EQ(msgs->lastText(), members::notANumberText("1.2.3"));
    EXPECT_EQ(count("会员充值"), 0);
}

// Both callers pass a function that runs after a payment, and the counter shows one call for each
// save.
TEST_F(PaymentWindowTest, RegisterAndStatisticsCallers) {
    int reopened = 0;
    modal->on("ThyjfForm", [](QDialog& d) {
        auto& w = static_cast<ThyjfForm&>(d);
        EXPECT_EQ(w.caller(), PaymentCaller::Register);
        EXPECT_FALSE(w.SpeedButton2->isVisible());
        w.PageControl1->setCurrentIndex(2);
        w.CurrencyEdit2->setText("10");
        w.CurrencyEdit3->setText("10");
        w.BitBtn1->click();
        return d.result();
    });
    EXPECT_TRUE(form->runForRegister("001", [&] { ++reopened; }));
    EXPECT_EQ(reopened, 1);
    // Not the main window: the panel is left alone.
    EXPECT_TRUE(panel->valueText(30).isEmpty());

    // The statistics window opens it empty; saving needs a member, picked with the picker.
    modal->on("ThyjfForm", [](QDialog& d) {
        auto& w = static_cast<ThyjfForm&>(d);
        EXPECT_TRUE(w.SpeedButton2->isVisible());
        EXPECT_TRUE(w.Edit1->text().isEmpty());
        // Saving without a member is refused and the dialog stays open, so the same script can go
        // on to pick one.
        w.BitBtn1->click();
        EXPECT_TRUE(d.isVisible());
        // Returns only after the picker's script has finished, so the chosen member can be checked
        // on the next line.
        w.SpeedButton2->click();
        EXPECT_EQ(w.Edit1->text(), "002");
        EXPECT_EQ(w.Label12->text(), "李四");
        EXPECT_TRUE(w.SpeedButton2->isVisible());
        // 002 has no price of its own, so the base is 0 although its type costs 300.60. The
        // statistics caller does not look at the type's price.
        EXPECT_EQ(w.reference(), Money());   // the member's own 售价
        w.PageControl1->setCurrentIndex(2);
        w.CurrencyEdit2->setText("5");
        w.CurrencyEdit3->setText("5");
        w.BitBtn1->click();
        return d.result();
    });
    // Finds the member by name instead of card number; the dialog then fills in the card number
    // itself.
    modal->on("TxzjsrForm", [](QDialog& d) {
        auto& p = static_cast<frontdesk::TxzjsrForm&>(d);
        p.Edit1->setText("李四");
        p.BitBtn1->click();
        return d.result();
    });
    EXPECT_TRUE(form->runFromStatistics([&] { ++reopened; }));
    // The first message comes from the attempt to save without a member.
    EXPECT_EQ(msgs->texts().first(), txt::kChooseMember);
    EXPECT_EQ(reopened, 2);
    EXPECT_EQ(member("002", "卡内余额").toLongLong(), 500);
}

// Runs all three kinds of payment on one member, then checks the slips for content and position.
// The history print has to add the same payments up.
TEST_F(PaymentWindowTest, SlipsAndHistoryAsLaidOut) {
    conn().execScript("update [用户信息] set [用户名称]='星光健身',[联系地址]='人民路1号',[联系电话]='010-1234'");
    Payments logic(*dm, session->operatorName());
    // An amount with a half yuan shows how the slip writes decimals: 800.5, not 800.50.
    const auto renewal = logic.renew({"001", "季卡", false, Money::fromCents(80050), "现金", ""});
    const auto custom = logic.customRenew({"001", "7", "3", Money::fromYuan(70), "现金", "补"});
    const auto topUp = logic.topUp({"001", Money::fromYuan(120), Money::fromYuan(100), "现金", ""});
    ASSERT_TRUE(renewal && custom && topUp);
    const struct {
        const char* name;
        // Refers to the outcomes above instead of copying them, so they must live as long as this
        // table.
        const PaymentDone& done;
    } slips[] = {{"renewal", *renewal.value}, {"custom", *custom.value}, {"topup", *topUp.value}};
    for (const auto& s : slips) {
        SCOPED_TRACE(s.name);
        ThyczdjreportForm slip(*dm);
        slip.fill(s.done);
        const auto pages = slip.document().layout();
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(pages[0].size().width(), 58);
        EXPECT_GE(pages[0].size().height(), 80);
        const QStringList lines = pages[0].textList();
        // One title, two lines for the member, five that depend on the kind of payment, and three
        // for the payee, address and phone. The positions used below and in slipLines rely on this
        // layout.
        ASSERT_EQ(lines.size(), 11);
        EXPECT_EQ(lines[0], slip.QRLabel(1));
        EXPECT_EQ(lines.mid(1, 2), (QStringList{"会员卡号：001", "会员姓名：张三"}));
        EXPECT_EQ(lines.mid(8), (QStringList{"收 款 人：" + data::kSuperUser, "地址：人民路1号", "电话：010-1234"}));
        // Top to bottom, inside the 5 mm left and 8 mm right margins.
        for (int i = 1; i < 11; ++i) EXPECT_GT(pages[0].rectOf(lines[i]).top(), pages[0].rectOf(lines[i - 1]).top());
        // On paper 58 mm wide, the right margin of 8 leaves 50 as the limit. The small tolerance
        // absorbs rounding in the computed positions.
        for (const auto& t : pages[0].texts()) {
            EXPECT_GE(t.rect.left(), 5 - 1e-6);
            EXPECT_LE(t.rect.right(), 50 + 1e-6);
        }
        if (!shotDir().isEmpty())
            report::exportPdf(pages, shotDir() + "/slip_" + QString::fromLatin1(s.name) + ".pdf");
    }
    // The five variable lines are also available on their own, counted from 0, so index 1 is the
    // amount.
    EXPECT_EQ(paymentLines(*renewal.value)[1], "交费金额：800.5");
    EXPECT_EQ(paymentLines(*custom.value)[2], "可用天数：7天");
    EXPECT_EQ(paymentLines(*topUp.value)[3], "卡内余额：130.5");

    // The history print of the member: newest first, count and sums, dashed line.
    fixNow("2026-12-21 08:30:00");
    ASSERT_TRUE(logic.topUp({"001", Money::fromCents(1), Money::fromCents(1), "现金", "一分"}));
    const auto doc = ThyczjlreportForm(*dm).document("001", "张三");
    const auto pages = doc.layout();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].size(), QSizeF(210, 297));
    const QStringList t = pages[0].textList();
    // The page's texts come in order: three heading lines, six column titles, then six cells for
    // each payment, so the newest row starts at 9.
    EXPECT_EQ(t.mid(0, 3), (QStringList{"会员充值记录", "打印时间：2026-12-21 08:30:00", "会员姓名：001  张三"}));
    EXPECT_EQ(t.mid(3, 6), (QStringList{"充值日期", "充值金额", "优惠金额", "充值说明", "操作员", "备        注"}));
    EXPECT_EQ(t.mid(9, 6), (QStringList{"2026-12-21 08:30:00", "0.01", "0.00", "会员交费", data::kSuperUser, "一分"}));
    EXPECT_TRUE(pages[0].hasText("记录数：4"));
    // The sum takes the credited 120 of the top-up, not the 100 paid. The bonus column adds up
    // separately to 20.00.
    EXPECT_TRUE(pages[0].hasText("990.51"));   // 800.50 + 70 + 120 + 0.01
    EXPECT_TRUE(pages[0].hasText("20.00"));
    // One dashed line anywhere on the page is enough; its position is not checked.
    bool dashed = false;
    for (const auto& l : pages[0].lines()) dashed = dashed || l.lineStyle == report::LineStyle::Dashed;
    EXPECT_TRUE(dashed);
    if (!shotDir().isEmpty()) report::exportPdf(pages, shotDir() + "/hyczjl.pdf");
}

} // namespace
