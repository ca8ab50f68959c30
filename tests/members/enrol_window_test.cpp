/*
 * Exercises the member enrolment dialog from opening to stored row, then the receipt layout and
 * the placement of the photo window. EnrolWindow builds the dialog, a presenter and a member panel
 * on the front desk fixture. Its tests register a dialog handler first and open the dialog
 * afterwards, as the handler fills boxes and clicks buttons while addMember or an edit call is
 * still running. Results are then read from the database, the recorded messages, the panel and the
 * open previews. EnrolEntries starts the whole program instead and goes through the main window's
 * entries, while the receipt test fills the report directly, without a dialog.
 */
#include "app/mainform.h"
#include "app/program.h"
#include "data/settings.h"
#include "frontdesk/memberpanel.h"
#include "frontdesk/memberpresenter.h"
#include "frontdesk/xzjsr.h"
#include "members/hyczdjreport.h"
#include "members/hyxxlr.h"
#include "members/photo.h"
#include "platform/db/error.h"
#include "platform/net/gbk.h"
#include "platform/password.h"
#include "platform/report/mypreview.h"
#include "platform/report/render.h"
#include "reminders/smsservice.h"
#include "support/frontdesk.h"
#include "support/fixtures.h"
#include "support/previews.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTableView>
#include <QTest>

namespace velmo::test {
namespace {

using members::ThyxxlrForm;
using Caller = members::ThyxxlrForm::Caller;
namespace txt = members::enrol_text;


// The scripted gateway body that stands for an accepted text message.
const QString kOk = QStringLiteral("操作成功");


// Fixture with two card types, one active coach, one active consultant and one consultant who
// left. The types differ in visits, days and price, so a test can tell from the boxes which type
// preset them.
class EnrolWindow : public FrontDeskTest {
protected:
    void SetUp() override {
        FrontDeskTest::SetUp();
        // Prices are in cents: 30000 is shown as 300.00 and 45050 as 450.50. The creation order
        // matters too, since the dialog preselects the oldest type.
        addCardType(conn(), "月卡", {{"有效次数", 0}, {"有效天数", 30}, {"售价", 30000}, {"办卡积分", 5}});
        addCardType(conn(), "次卡", {{"有效次数", 10}, {"有效天数", 60}, {"售价", 45050}});
        addStaff(conn(), "王教练", "教练");
        addStaff(conn(), "赵顾问", "会籍顾问");
        addStaff(conn(), "离职顾问", "会籍顾问", "离职");
        // The club's name, address and phone are printed on the receipt, which the enrolment test
        // compares line by line.
        db::Query::run(conn(), "update [用户信息] set [用户名称]='阳光健身',[联系地址]='人民路1号',[联系电话]='0571-88886666'");
        form = std::make_unique<ThyxxlrForm>(*session, *sms, panel.get());
        presenter = std::make_unique<frontdesk::MemberPresenter>(*dm, *panel);
    }
    void TearDown() override {
        // The chooser is static and outlives the form, and a test's chooser may capture its locals
        // by reference. Clearing it here keeps a later test from calling into a dead stack frame.
        ThyxxlrForm::setPhotoChooser({});
        // The presenter and the form were built on the session, data module, SMS service and panel
        // of the base fixture, so both go before the base tears those down.
        presenter.reset();
        form.reset();
        FrontDeskTest::TearDown();
    }
    // The dialog's next opening runs `body` (which may click "保存").
    void onDialog(std::function<void(ThyxxlrForm&)> body) {
        // The handler answers with the dialog's own result, so whatever the body clicked decides
        // what addMember or the edit call returns. The body is copied into the handler because it
        // runs only later, when the dialog opens.
        modal->on("ThyxxlrForm", [body](QDialog& d) {
            body(static_cast<ThyxxlrForm&>(d));
            return d.result();
        });
    }
    // Fills card, name and mobile number only. The type and price keep their presets, so an
    // enrolment with nothing else changed costs 300.00 and counts as paid.
    static void fillRequired(ThyxxlrForm& f) {
        f.Edit1->setText("A100");
        f.Edit2->setText("张三");
        f.Edit3->setText("13912345678");
    }
    // Logs in and turns on the second switch, the one that texts members on a paid enrolment. The
    // messages are cleared last so that tests can compare the whole list. A failed ASSERT in here
    // ends this helper, not the calling test.
    void loginSms() {
        logInSms();
        ASSERT_TRUE(sms->saveSwitches({false, true, false}).ok());
        msgs->clear();
    }
    QString sentText() { return lastSmsContent(); }
    // Reads one column of one member. The column name is joined into the SQL because identifiers
    // cannot be bound, while the card number is bound as a parameter.
    QVariant member(const QString& card, const QString& column) {
        return scalar("select [" + column + "] from [会员信息] where [会员卡号]=:k", {{"k", card}});
    }
    QString writePicture(const QString& name, const char* format, QSize size) {
        QImage img(size, QImage::Format_RGB32);
        img.fill(QColor(30, 120, 200));
        const QString path = home->file(name);
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so do
        // not compile in a function that returns a QString.
        EXPECT_TRUE(img.save(path, format));
        return path;
    }

    std::unique_ptr<ThyxxlrForm> form;
    std::unique_ptr<frontdesk::MemberPresenter> presenter;
};

TEST_F(EnrolWindow, AddingIsPreparedWithTheFirstTypeAndTheDefaults) {
    onDialog([](ThyxxlrForm& f) {
        EXPECT_EQ(f.windowTitle(), "会员信息录入");
        EXPECT_EQ(f.size(), QSize(620, 500));
        EXPECT_EQ(f.mode(), members::MemberMode::Adding);
        EXPECT_EQ(f.caller(), Caller::MainWindow);
        EXPECT_EQ(f.ComboBox1->count(), 2);
        EXPECT_EQ(f.ComboBox1->currentText(), "月卡");
        // Visits, days and price come from the preselected monthly type: 0, 30 and 30000 cents.
        EXPECT_EQ(f.Edit5->text(), "0");
        EXPECT_EQ(f.Edit6->text(), "30");
        EXPECT_EQ(f.CurrencyEdit1->text(), "300.00");
        EXPECT_EQ(f.Label9->text(), "售价：300.00");
        EXPECT_EQ(f.Edit9->text(), "0");
        EXPECT_EQ(f.Edit10->text(), "0");
        EXPECT_EQ(f.Edit15->text(), "0");
        EXPECT_EQ(f.ComboBox2->currentText(), "男");
        EXPECT_EQ(f.ComboBox6->currentText(), "现金");
        EXPECT_EQ(f.ComboBox7->currentText(), "身份证");
        EXPECT_EQ(f.ComboBox3->currentText(), "");
        EXPECT_EQ(f.ComboBox4->currentText(), "");
        // Only active staff: coaches are every position but the consultants'.
        QStringList coaches, consultants;
        for (int i = 0; i < f.ComboBox3->count(); ++i) coaches << f.ComboBox3->itemText(i);
        for (int i = 0; i < f.ComboBox4->count(); ++i) consultants << f.ComboBox4->itemText(i);
        // Each list starts with an empty entry, so coach and consultant may be left out. The
        // consultant who left is missing from the second list, though an edit still shows such a
        // name when the member has it.
        EXPECT_EQ(coaches, QStringList({"", "王教练"}));
        EXPECT_EQ(consultants, QStringList({"", "赵顾问"}));
        EXPECT_EQ(f.DateEdit1->date(), QDate(2026, 12, 20));
        EXPECT_TRUE(f.Edit1->isEnabled());
        EXPECT_TRUE(f.CurrencyEdit1->isVisibleTo(&f));
        EXPECT_TRUE(f.CheckBox1->isVisibleTo(&f));
        EXPECT_TRUE(f.SpeedButton1->isVisibleTo(&f));
        EXPECT_TRUE(f.SpeedButton2->isVisibleTo(&f));
        // The box is narrower here to leave room for the locker button beside it; in an edit that
        // button is hidden and the width is 120.
        EXPECT_EQ(f.Edit11->width(), 97);
        EXPECT_TRUE(f.Edit11->isReadOnly());
        EXPECT_EQ(f.Edit13->toolTip(), "请点击后面按钮进行查询选择");
        EXPECT_EQ(f.Edit7->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(f.CheckBox2->isChecked());
        EXPECT_FALSE(f.CheckBox1->isChecked());

        // Another type presets its terms and price.
        f.ComboBox1->setCurrentIndex(1);
        // The handler is called directly, so the presets are checked without relying on which
        // signal a programmatic index change sends.
        f.ComboBox1Change();
        EXPECT_EQ(f.Edit5->text(), "10");
        EXPECT_EQ(f.Edit6->text(), "60");
        EXPECT_EQ(f.CurrencyEdit1->text(), "450.50");
        EXPECT_EQ(f.Label9->text(), "售价：450.50");
        // The locker button does nothing until the locker picker is plugged in.
        f.SpeedButton1->click();
        EXPECT_EQ(f.Edit11->text(), "");
        f.BitBtn2->click();
    });
    // The dialog was left through BitBtn2, so the call reports false and no member row exists.
    EXPECT_FALSE(form->addMember(Caller::MainWindow));
    EXPECT_EQ(count("会员信息"), 0);
}

TEST_F(EnrolWindow, TypesAreOfferedInTheOrderTheyWereCreated) {
    // Created last, first by name: the pick lists still start with the oldest type.
    addCardType(conn(), "A卡", {{"有效天数", 7}});
    addCardType(conn(), "B卡", {{"有效天数", 8}});
    // Preparing fills the boxes without opening the dialog, so no handler is registered and the
    // boxes are read straight from the form.
    form->prepareForAdding(Caller::MainWindow);
    QStringList items;
    for (int i = 0; i < form->ComboBox1->count(); ++i) items << form->ComboBox1->itemText(i);
    EXPECT_EQ(items, QStringList({"月卡", "次卡", "A卡", "B卡"}));
    EXPECT_EQ(form->ComboBox1->currentText(), "月卡");
    // 30 days belong to the oldest type; the type that sorts first by name would have given 7.
    EXPECT_EQ(form->Edit6->text(), "30");
}

TEST_F(EnrolWindow, EnrolsWithReferrerReceiptAndKeepsTheTicks) {
    addMember(conn(), "R1", {{"会员姓名", "李四"}, {"会员积分", 10}});
    // The setting is an amount in cents per referral point, here 100.00 for one point.
    db::Query::run(conn(), "update [其它设置] set [介绍积分]=10000");
    presenter->showMember("R1");   // another member on display stays there
    // The picker opens from within the enrolment dialog when SpeedButton2 is clicked, so its
    // handler has to be in place before the outer dialog runs.
    modal->on("TxzjsrForm", [](QDialog& d) {
        auto& picker = static_cast<frontdesk::TxzjsrForm&>(d);
        EXPECT_EQ(picker.mode(), frontdesk::TxzjsrForm::Mode::Referrer);
        picker.Edit1->setText("李四");
        // The search handler is called by hand after the text is set, so that the list holds the
        // match before BitBtn1Click takes it.
        picker.Edit1Change();
        picker.BitBtn1Click();
        return d.result();
    });
    onDialog([](ThyxxlrForm& f) {
        fillRequired(f);
        f.Edit7->setText("666");
        f.Edit8->setText("666");
        // A one-digit month is padded when stored: "2" and "28" become "02-28".
        f.Edit9->setText("2");
        f.Edit10->setText("28");
        // The typed price replaces the preset 300.00 and is what the receipt, the payment and the
        // referral points are based on.
        f.CurrencyEdit1->setText("1250");
        // An emptied visits box counts as zero, and the receipt then says 0 visits.
        f.Edit5->setText("");
        f.ComboBox3->setCurrentText("王教练");
        f.ComboBox4->setCurrentText("赵顾问");
        f.SpeedButton2->click();
        EXPECT_EQ(f.Edit13->text(), "李四");
        EXPECT_EQ(f.referrerCard(), "R1");
        f.CheckBox1->setChecked(true);
        f.BitBtn1->click();
    });
    ASSERT_TRUE(form->addMember(Caller::MainWindow));
    EXPECT_TRUE(msgs->empty()) << msgs->texts().join('|').toStdString();
    EXPECT_EQ(member("A100", "会员生日").toString(), "02-28");
    EXPECT_EQ(member("A100", "健身教练").toString(), "王教练");
    EXPECT_EQ(member("A100", "会籍顾问").toString(), "赵顾问");
    EXPECT_EQ(member("A100", "开卡日期").toString(), "2026-12-20");
    // The opening day plus the 30 days of the type: 2026-12-20 leads to 2027-01-19.
    EXPECT_EQ(member("A100", "到期日期").toString(), "2027-01-19");
    // The password is stored hashed, so it is checked through password::check and not compared as
    // text.
    EXPECT_TRUE(password::check(member("A100", "会员密码").toString(), "666"));
    // 1250.00 is 125000 cents; divided by 10000 that is 12.5, and only the 12 whole points are
    // added to the 10 the referrer had.
    EXPECT_EQ(member("R1", "会员积分").toInt(), 10 + 12);
    EXPECT_EQ(count("会员充值"), 1);
    // The panel still shows the referrer's card, so enrolling someone does not switch the member
    // on display.
    EXPECT_EQ(panel->valueText(25), "R1");

    // The receipt, previewed.
    const auto previews = openPreviews();
    // An ASSERT, because the next lines index the first preview and would read past the end of an
    // empty list.
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0]->reportName(), "会员交费单据");
    EXPECT_EQ(previews[0]->pages()[0].textList(),
              QStringList({"阳光健身", "会员卡号：A100", "会员姓名：张三", "会员类型：月卡", "交费金额：￥1250.00",
                           "有效天数：30天", "有效次数：0次", "交费时间：2026-12-20 10:00", "收 款 人：超级用户",
                           "地址：人民路1号", "电话：0571-88886666"}));
    // Closed here so that the empty check after the second enrolment sees only what that enrolment
    // opened.
    closePreviews();

    // Opened again: the ticks stay, the boxes are cleared.
    onDialog([](ThyxxlrForm& f) {
        EXPECT_TRUE(f.CheckBox1->isChecked());
        EXPECT_TRUE(f.CheckBox2->isChecked());
        EXPECT_EQ(f.Edit1->text(), "");
        EXPECT_EQ(f.Edit13->text(), "");
        EXPECT_EQ(f.referrerCard(), "");
        f.CheckBox2->setChecked(false);
        fillRequired(f);
        f.Edit1->setText("A101");
        // A price of zero makes the enrolment unpaid: the member is added, but the number of
        // payment rows stays at one.
        f.CurrencyEdit1->setText("0");
        f.BitBtn1->click();
    });
    ASSERT_TRUE(form->addMember(Caller::Register));
    EXPECT_TRUE(openPreviews().empty());
    EXPECT_EQ(count("会员充值"), 1);
}

TEST_F(EnrolWindow, ARefusalKeepsTheDialogOpenWithTheFocusOnItsBox) {
    addMember(conn(), "001");
    onDialog([this](ThyxxlrForm& f) {
        // Shown explicitly because the body later checks isVisible to prove that the refusals left
        // the dialog open.
        f.show();
        fillRequired(f);
        // The card is compared without its surrounding spaces, so " 001 " collides with the stored
        // 001.
        f.Edit1->setText(" 001 ");
        f.BitBtn1->click();
        EXPECT_EQ(msgs->lastText(), txt::kCardExists);
        EXPECT_EQ(msgs->last().icon, ui::Icon::Error);
        EXPECT_EQ(f.focusWidget(), f.Edit1);

        f.Edit1->setText("A100");
        f.Edit9->setText("0");
        f.Edit10->setText("5");
        f.BitBtn1->click();
        // Month 0 is refused as a whole: both birthday boxes are emptied and the focus goes to the
        // month.
        EXPECT_EQ(msgs->lastText(), "会员生日“00-05”不合法！");
        EXPECT_EQ(f.Edit9->text(), "");
        EXPECT_EQ(f.Edit10->text(), "");
        EXPECT_EQ(f.focusWidget(), f.Edit9);

        f.Edit9->setText("4");
        f.Edit10->setText("31");
        f.BitBtn1->click();
        // Here the month is valid and only the day is wrong, as April has 30 days. The month stays
        // in its box and the focus goes to the day.
        EXPECT_EQ(msgs->lastText(), "会员生日“04-31”不合法！");
        EXPECT_EQ(f.Edit9->text(), "4");
        EXPECT_EQ(f.focusWidget(), f.Edit10);
        EXPECT_TRUE(f.isVisible());
        f.BitBtn2->click();
    });
    EXPECT_FALSE(form->addMember(Caller::MainWindow));
    EXPECT_EQ(count("会员信息"), 1);
}

TEST_F(EnrolWindow, EnterMovesOnExceptInTheRemarks) {
    onDialog([](ThyxxlrForm& f) {
        f.show();
        // Key events and focus moves need an active window, so the test waits for the activation
        // before it sends the first key.
        QApplication::setActiveWindow(&f);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        f.Edit1->setFocus();
        QTest::keyClick(f.Edit1, Qt::Key_Return);
        EXPECT_EQ(f.focusWidget(), f.Edit2);
        QTest::keyClick(f.Edit2, Qt::Key_Return);
        EXPECT_EQ(f.focusWidget(), f.ComboBox1);
        // An emptied count box becomes "0" when left.
        f.Edit6->setFocus();
        f.Edit6->clear();
        // Enter leaves the box, and leaving it is what turns the empty text into "0".
        QTest::keyClick(f.Edit6, Qt::Key_Return);
        EXPECT_EQ(f.Edit6->text(), "0");
        f.Memo1->setFocus();
        QTest::keyClicks(f.Memo1, "a");
        // In the remarks Enter has to stay a line break, so the focus remains and the text gets
        // two lines.
        QTest::keyClick(f.Memo1, Qt::Key_Return);
        QTest::keyClicks(f.Memo1, "b");
        EXPECT_EQ(f.focusWidget(), f.Memo1);
        EXPECT_EQ(f.Memo1->toPlainText(), "a\nb");
        f.BitBtn2->click();
    });
    form->addMember(Caller::MainWindow);
}

TEST_F(EnrolWindow, ADatabaseErrorShowsTheEngineTextAndWritesNothing) {
    onDialog([this](ThyxxlrForm& f) {
        fillRequired(f);
        // The hook sees each statement's SQL and throws on the payment insert. The member row
        // belongs to the same enrolment, so it must not survive either, which the final count of
        // zero proves.
        conn().setFaultHook([](const QString& sql) {
            if (sql.startsWith("insert into [会员充值]")) throw db::DbError("database is locked");
        });
        f.BitBtn1->click();
        // Removed before anything else touches the database, so that only the one click runs into
        // the error.
        conn().setFaultHook({});
        // The raw "database is locked" is turned into a message the operator can act on.
        EXPECT_EQ(msgs->texts(), QStringList{"数据库正被另一个程序使用（已锁定），请稍后再试。"});
        EXPECT_EQ(msgs->last().icon, ui::Icon::Error);
        // Zero means the dialog was not accepted: after the error it stays open and can still be
        // cancelled.
        EXPECT_EQ(f.result(), 0);
        f.BitBtn2->click();
    });
    EXPECT_FALSE(form->addMember(Caller::MainWindow));
    EXPECT_EQ(count("会员信息"), 0);
    EXPECT_TRUE(openPreviews().empty());
}

TEST_F(EnrolWindow, TheSmsSwitchWithoutALoginRefusesOnlyPaidEnrolments) {
    // The switch is turned on without a login, so a paid enrolment would owe a text that cannot be
    // sent.
    ASSERT_TRUE(sms->saveSwitches({false, true, false}).ok());
    msgs->clear();
    onDialog([this](ThyxxlrForm& f) {
        fillRequired(f);
        f.CheckBox2->setChecked(false);
        f.BitBtn1->click();
        EXPECT_EQ(msgs->texts(), QStringList{"请先登录再发短信！"});
        EXPECT_EQ(msgs->last().icon, ui::Icon::Warning);
        // With a price of zero no text is due, and the same dialog now saves although nobody
        // logged in.
        f.CurrencyEdit1->setText("0.00");
        f.BitBtn1->click();
    });
    ASSERT_TRUE(form->addMember(Caller::MainWindow));
    // Still the single message of the first click: the second click added none, and the gateway
    // was not asked at all.
    EXPECT_EQ(msgs->texts(), QStringList{"请先登录再发短信！"});
    EXPECT_EQ(count("会员信息"), 1);
    EXPECT_EQ(count("会员充值"), 0);
    EXPECT_EQ(fake->requestCount(), 0);
}

TEST_F(EnrolWindow, APaidEnrolmentTextsTheMemberAfterTheCommit) {
    loginSms();
    fixNow("2026-03-07 09:05:00");
    // The reply is queued before the dialog opens, because the text goes out while addMember is
    // still running.
    fake->push(ScriptedReply::xml(kOk));
    onDialog([](ThyxxlrForm& f) {
        fillRequired(f);
        // The spaces are cut before sending. The trailing "&" in the body check below proves that
        // the number ends after its last digit.
        f.Edit3->setText(" 13912345678 ");
        f.CheckBox2->setChecked(false);
        f.BitBtn1->click();
    });
    ASSERT_TRUE(form->addMember(Caller::MainWindow));
    EXPECT_EQ(msgs->texts(), QStringList{"短信发送成功！"});
    EXPECT_EQ(msgs->last().icon, ui::Icon::Warning);
    // Month and day are written without leading zeros, the time with them: 2026-03-07 09:05
    // becomes 3月7日 09:05.
    EXPECT_EQ(sentText(), "学员：张三(A100)于3月7日 09:05充值￥300.00元【Velmo健身】");
    EXPECT_TRUE(fake->last().body.contains("mobile=13912345678&"));
    EXPECT_EQ(sms->messagesLeft(), "49");

    // A gateway refusal is shown and undoes nothing; no mobile number, no text.
    fake->push(ScriptedReply::xml("余额不足"));
    onDialog([](ThyxxlrForm& f) {
        fillRequired(f);
        f.Edit1->setText("A101");
        f.BitBtn1->click();
    });
    // The handler above has only been registered and runs inside addMember, so clearing here still
    // leaves just this enrolment's messages.
    msgs->clear();
    ASSERT_TRUE(form->addMember(Caller::MainWindow));
    EXPECT_EQ(msgs->texts(), QStringList{"余额不足！"});
    // The text follows the commit, so the refused message leaves both the member and the payment
    // in place.
    EXPECT_EQ(member("A101", "会员姓名").toString(), "张三");
    EXPECT_EQ(scalar("select count(*) from [会员充值] where [会员卡号]='A101'").toInt(), 1);

    onDialog([](ThyxxlrForm& f) {
        fillRequired(f);
        f.Edit1->setText("A102");
        f.Edit3->setText("  ");
        f.BitBtn1->click();
    });
    msgs->clear();
    // Remembers the request count, so the check below shows that a mobile number of spaces leads
    // to no request at all.
    const int sent = fake->requestCount();
    ASSERT_TRUE(form->addMember(Caller::MainWindow));
    EXPECT_TRUE(msgs->empty());
    EXPECT_EQ(fake->requestCount(), sent);
}

TEST_F(EnrolWindow, EditingFromTheMainWindowShowsTheMemberAndRefreshesThePanel) {
    modal->expectNotOpened("ThyxxlrForm");   // no member chosen
    EXPECT_FALSE(form->editFromMainWindow());
    EXPECT_EQ(msgs->texts(), QStringList{"请首先选择会员！"});
    EXPECT_EQ(msgs->last().icon, ui::Icon::Warning);
    // The old driver and its expectNotOpened go before the new one is made. A plain assignment
    // would construct the new driver while the old one still exists.
    modal.reset();
    modal = std::make_unique<ui::ModalDriver>();
    msgs->clear();

    // Visits 4, days 9 and price 420.00 differ on purpose from the 10, 60 and 450.50 of the card
    // type, so the checks show that an edit reads the member's row and not the type's presets.
    addMember(conn(), "E1", {{"会员姓名", "旧名"}, {"会员类型", "次卡"}, {"结帐方式", "支付宝"}, {"衣柜编号", "G01"},
                             {"介绍人", "李四"}, {"介绍人卡号", "R1"}, {"会员积分", 7}, {"有效次数", 4},
                             {"有效天数", 9}, {"售价", 42000}, {"会员生日", "07-09"}, {"会籍顾问", "离职顾问"},
                             {"性别", "女"}, {"证件名称", "护照"}, {"加入时间", "2026-01-05"},
                             {"会员密码", password::hash("old")}});
    presenter->showMember("E1");
    onDialog([](ThyxxlrForm& f) {
        EXPECT_EQ(f.mode(), members::MemberMode::Editing);
        EXPECT_EQ(f.Edit1->text(), "E1");
        // The card number, type, visits, points and payment method cannot be changed in an edit,
        // and the price box is hidden altogether.
        EXPECT_FALSE(f.Edit1->isEnabled());
        EXPECT_FALSE(f.ComboBox1->isEnabled());
        EXPECT_FALSE(f.Edit5->isEnabled());
        EXPECT_FALSE(f.Edit15->isEnabled());
        EXPECT_FALSE(f.ComboBox6->isEnabled());
        EXPECT_FALSE(f.CurrencyEdit1->isVisibleTo(&f));
        EXPECT_FALSE(f.Label10->isVisibleTo(&f));
        EXPECT_FALSE(f.CheckBox1->isVisibleTo(&f));
        EXPECT_FALSE(f.SpeedButton1->isVisibleTo(&f));
        EXPECT_FALSE(f.SpeedButton2->isVisibleTo(&f));
        EXPECT_EQ(f.Edit11->width(), 120);
        EXPECT_EQ(f.ComboBox1->currentText(), "次卡");
        EXPECT_EQ(f.Edit5->text(), "4");
        EXPECT_EQ(f.Edit6->text(), "9");
        EXPECT_EQ(f.Edit9->text(), "07");
        EXPECT_EQ(f.Edit10->text(), "09");
        EXPECT_EQ(f.Edit11->text(), "G01");
        EXPECT_EQ(f.Edit13->text(), "李四");
        EXPECT_EQ(f.Edit15->text(), "7");
        EXPECT_EQ(f.ComboBox6->currentText(), "支付宝");
        EXPECT_EQ(f.ComboBox2->currentText(), "女");
        EXPECT_EQ(f.ComboBox7->currentText(), "护照");
        // A consultant who left is kept unless another is picked.
        EXPECT_EQ(f.ComboBox4->currentText(), "离职顾问");
        EXPECT_EQ(f.Label9->text(), "售价：420.00");
        EXPECT_EQ(f.DateEdit1->date(), QDate(2026, 1, 5));
        // The stored password is not shown. Saving with the box left empty keeps it, as the later
        // check against "old" proves.
        EXPECT_EQ(f.Edit7->text(), "");
        f.Edit2->setText(" 新名 ");
        f.Edit4->setText("0571-1");
        f.ComboBox3->setCurrentText("王教练");
        f.BitBtn1->click();
    });
    ASSERT_TRUE(form->editFromMainWindow());
    EXPECT_TRUE(msgs->empty()) << msgs->texts().join('|').toStdString();
    EXPECT_EQ(member("E1", "会员姓名").toString(), "新名");
    EXPECT_EQ(member("E1", "会籍顾问").toString(), "离职顾问");
    EXPECT_EQ(member("E1", "健身教练").toString(), "王教练");
    EXPECT_EQ(member("E1", "会员生日").toString(), "07-09");
    EXPECT_EQ(member("E1", "证件名称").toString(), "护照");
    // Price, birthday and document type were not touched in the dialog, so saving must write them
    // back unchanged.
    EXPECT_EQ(member("E1", "售价").toLongLong(), 42000);
    EXPECT_TRUE(password::check(member("E1", "会员密码").toString(), "old"));
    EXPECT_EQ(count("会员充值"), 0);
    EXPECT_TRUE(openPreviews().empty());
    // The panel was filled before the edit; the new name, phone and coach in it show that saving
    // refreshed it.
    EXPECT_EQ(panel->valueText(26), "新名");
    EXPECT_EQ(panel->valueText(42), "0571-1");
    EXPECT_EQ(panel->valueText(27), "次卡");
    EXPECT_EQ(panel->valueText(37), "王教练");
    EXPECT_EQ(panel->valueText(38), "离职顾问");
    EXPECT_EQ(panel->valueText(39), "G01");

    // Deleted meanwhile: the panel is cleared and nothing opens.
    db::Query::run(conn(), "delete from [会员信息] where [会员卡号]='E1'");
    msgs->clear();
    // The panel still names the deleted card, so the edit looks the member up again before opening
    // and clears the panel when the row is gone.
    EXPECT_FALSE(form->editFromMainWindow());
    EXPECT_EQ(msgs->texts(), QStringList{"会员卡号不存在！"});
    EXPECT_FALSE(panel->hasMember());
}

// A member without a join date (older or imported data): the date box shows
// today, and an edit of the name leaves the join date empty; a date the
// operator picks is written.
TEST_F(EnrolWindow, EditingKeepsAMissingJoinDateUnlessOneIsPicked) {
    // An empty QVariant stores NULL, which is not the same as an empty text; the check after the
    // first edit asks for NULL again.
    addMember(conn(), "E2", {{"会员姓名", "旧名"}, {"加入时间", QVariant()}});
    onDialog([](ThyxxlrForm& f) {
        EXPECT_EQ(f.DateEdit1->date(), Clock::today());
        f.Edit2->setText("新名");
        f.BitBtn1->click();
    });
    ASSERT_TRUE(form->editMember("E2"));
    EXPECT_EQ(member("E2", "会员姓名").toString(), "新名");
    EXPECT_TRUE(member("E2", "加入时间").isNull());
    onDialog([](ThyxxlrForm& f) {
        f.DateEdit1->setDate(QDate(2025, 6, 1));
        f.BitBtn1->click();
    });
    ASSERT_TRUE(form->editMember("E2"));
    // Only the first ten characters are compared, which hold the date, so a time part would not
    // matter.
    EXPECT_EQ(member("E2", "加入时间").toString().left(10), "2025-06-01");
}

TEST_F(EnrolWindow, PhotoIsChosenEnlargedAndCleared) {
    // The two pictures differ in size and format, so path and size checks can tell which one is
    // loaded.
    const QString jpeg = writePicture("face.jpg", "JPEG", {300, 200});
    const QString png = writePicture("face.png", "PNG", {90, 120});
    QString offered;
    // The chooser takes the place of the file dialog. It records the folder it is offered and
    // answers with a path; an empty path means the choice was cancelled.
    ThyxxlrForm::setPhotoChooser([&](QWidget*, const QString& folder) {
        offered = folder;
        return jpeg;
    });
    QSize enlarged;
    // Records the size of the enlarged window while it is open; it is compared with the picture's
    // 300 by 200 afterwards.
    modal->on("TphotoForm", [&](QDialog& d) {
        enlarged = d.size();
        EXPECT_EQ(d.windowTitle(), "会员照片");
        return 0;
    }, true);
    onDialog([&](ThyxxlrForm& f) {
        // No photo yet: enlarging says so, a double click chooses one.
        f.N2Click();
        EXPECT_EQ(msgs->texts(), QStringList{"该会员照片不存在！"});
        f.Image1DblClick();
        EXPECT_EQ(f.photoPath(), jpeg);
        EXPECT_FALSE(offered.isEmpty());
        ASSERT_TRUE(f.Image1->pixmap().toImage().size() == QSize(300, 200));
        // With a photo a double click enlarges it at its own size.
        f.Image1DblClick();
        EXPECT_EQ(enlarged, QSize(300, 200));
        // A cancelled choice changes nothing; a file that is no picture is refused.
        ThyxxlrForm::setPhotoChooser([](QWidget*, const QString&) { return QString(); });
        f.N1Click();
        EXPECT_EQ(f.photoPath(), jpeg);
        // The name ends in .jpg but the content is plain text, so the refusal has to come from
        // reading the file. The earlier photo stays chosen.
        const QString junk = home->file("notes.jpg");
        QFile j(junk);
        ASSERT_TRUE(j.open(QIODevice::WriteOnly));
        j.write("not a picture");
        j.close();
        ThyxxlrForm::setPhotoChooser([junk](QWidget*, const QString&) { return junk; });
        msgs->clear();
        f.N1Click();
        EXPECT_EQ(msgs->last().icon, ui::Icon::Error);
        EXPECT_EQ(f.photoPath(), jpeg);
        ThyxxlrForm::setPhotoChooser([png](QWidget*, const QString&) { return png; });
        f.N1Click();
        EXPECT_EQ(f.photoPath(), png);
        // Clearing removes the path and the picture together. The next N1Click chooses the PNG
        // again, so that the member is saved with a photo.
        f.N3Click();
        EXPECT_EQ(f.photoPath(), "");
        EXPECT_TRUE(f.Image1->pixmap().isNull());
        f.N1Click();
        fillRequired(f);
        f.CheckBox2->setChecked(false);
        f.BitBtn1->click();
    });
    ASSERT_TRUE(form->addMember(Caller::MainWindow));
    // The member row holds the path of the picture and not its content, which is why removing the
    // file later leaves the box empty.
    EXPECT_EQ(member("A100", "会员照片").toString(), png);

    // Edited: the picture is loaded from the stored path; a missing file shows nothing.
    presenter->showMember("A100");
    onDialog([](ThyxxlrForm& f) {
        EXPECT_FALSE(f.Image1->pixmap().isNull());
        f.BitBtn2->click();
    });
    form->editFromMainWindow();
    // The stored path now leads nowhere. The dialog still opens, and enlarging reports the photo
    // as missing.
    QFile::remove(png);
    onDialog([&](ThyxxlrForm& f) {
        EXPECT_TRUE(f.Image1->pixmap().isNull());
        msgs->clear();
        f.N2Click();
        EXPECT_EQ(msgs->texts(), QStringList{"该会员照片不存在！"});
        f.BitBtn2->click();
    });
    form->editFromMainWindow();
}

// The main window's "添加会员", "修改会员" and photo entries reach this dialog
// after their permission checks.
TEST(EnrolEntries, TheMainWindowOpensTheDialogAfterItsChecks) {
    // The home folder, fixed clock, message recorder and dialog driver are all in place before the
    // program starts, and the inner block destroys the program before any of them goes.
    TempHome home;
    Clock::fix(QDateTime(QDate(2026, 12, 20), QTime(10, 0, 0)));
    ui::MsgRecorder msgs;
    ui::ModalDriver modal;
    {
        app::Program p;
        ASSERT_TRUE(p.start()) << msgs.lastText().toStdString();
        app::TmainForm& m = *p.mainForm();
        addCardType(p.dm()->mainADOC(), "月卡", {{"有效天数", 30}, {"售价", 10000}});
        // This operator lacks both rights: each entry returns false with its own message and no
        // dialog is opened.
        p.session()->setOperator("前台乙");
        EXPECT_FALSE(m.runEntry("BitBtn2"));
        EXPECT_FALSE(m.runEntry("BitBtn3"));
        EXPECT_EQ(msgs.texts(), QStringList({"对不起，您无权进行添加会员操作！", "对不起，您无权进行修改会员操作！"}));
        EXPECT_TRUE(modal.opened().empty());

        p.session()->setOperator(data::kSuperUser);
        msgs.clear();
        modal.on("ThyxxlrForm", [](QDialog& d) {
            auto& f = static_cast<ThyxxlrForm&>(d);
            EXPECT_EQ(f.caller(), Caller::MainWindow);
            f.Edit1->setText("N1");
            f.Edit2->setText("新会员");
            f.CheckBox2->setChecked(false);
            f.BitBtn1->click();
            return d.result();
        });
        EXPECT_TRUE(m.runEntry("BitBtn2"));
        EXPECT_EQ(db::Query::scalar(p.dm()->mainADOC(), "select [会员姓名] from [会员信息] where [会员卡号]='N1'"),
                  QVariant("新会员"));
        // Adding from the main window leaves an empty panel empty, so the edit entry next finds no
        // member.
        EXPECT_FALSE(m.memberPanel->hasMember());

        // True says that the permission check passed, not that a dialog opened: here the entry
        // ends with the message to choose a member first.
        EXPECT_TRUE(m.runEntry("BitBtn3"));
        EXPECT_EQ(msgs.texts(), QStringList{"请首先选择会员！"});
        m.findChild<frontdesk::MemberPresenter*>()->showMember("N1");
        ASSERT_EQ(m.memberPanel->card(), "N1");
        modal.on("ThyxxlrForm", [](QDialog& d) {
            auto& f = static_cast<ThyxxlrForm&>(d);
            EXPECT_EQ(f.mode(), members::MemberMode::Editing);
            EXPECT_EQ(f.Edit2->text(), "新会员");
            f.BitBtn2->click();
            return d.result();
        });
        EXPECT_TRUE(m.runEntry("BitBtn3"));
        msgs.clear();
        EXPECT_TRUE(m.runEntry("Image2"));
        EXPECT_EQ(msgs.texts(), QStringList{"该会员照片不存在！"});
    }
    // The program is already gone here, so it never runs on the released clock.
    Clock::release();
}

TEST(EnrolPhoto, ThePhotoWindowIsCentredOverTheMainWindow) {
    const QRect main(0, 0, 1280, 800);
    // Half of the free space on each axis: (1280 - 300) / 2 = 490 and (800 - 200) / 2 = 300.
    EXPECT_EQ(members::TphotoForm::placement({300, 200}, main), QPoint(490, 300));
    // Larger on an axis: at the edge on that axis.
    EXPECT_EQ(members::TphotoForm::placement({2000, 200}, main), QPoint(0, 300));
    // The main window's own position is added: x is 100 + (1280 - 300) / 2 = 590. A height of 900
    // exceeds 800, so y stays at the top edge, 50.
    EXPECT_EQ(members::TphotoForm::placement({300, 900}, QRect(100, 50, 1280, 800)), QPoint(590, 50));
}

class EnrolReceipt : public DbTest {};

TEST_F(EnrolReceipt, LinesAsTheEngineLaysThemOut) {
    // The long address puts the width limit to the test: it must stay within the margins and must
    // not overlap the phone line below it.
    db::Query::run(conn(), "update [用户信息] set [用户名称]='阳光健身',[联系地址]=:a,[联系电话]='0571-88886666'",
                   {{"a", QString("浙江省杭州市西湖区文三路一百号三楼东侧健身中心大厅")}});
    members::Enrolment e;
    e.card = "A100";
    e.name = "张三";
    e.type = "次卡";
    e.amount = Money::fromCents(45050);
    e.days = 60;
    e.visits = 10;
    // The 42 seconds do not appear on the receipt, which prints the time to the minute.
    e.at = QDateTime(QDate(2026, 3, 7), QTime(9, 5, 42));
    e.operatorName = "前台甲";
    members::ThyczdjreportForm r(*dm);
    r.fill(e);
    EXPECT_EQ(r.QRLabel(5), "交费金额：￥450.50");
    const report::ReportDocument doc = r.document();
    EXPECT_EQ(doc.name(), "会员交费单据");
    // Left, top, right and bottom, in the units of the page size checked below.
    EXPECT_EQ(doc.setup().margins, QMarginsF(5, 5, 8, 5));
    const auto pages = doc.layout();
    ASSERT_EQ(pages.size(), 1u);
    const auto texts = pages[0].texts();
    QStringList lines;
    for (const auto& t : texts) lines << t.text;
    EXPECT_EQ(lines, QStringList({"阳光健身", "会员卡号：A100", "会员姓名：张三", "会员类型：次卡", "交费金额：￥450.50",
                                  "有效天数：60天", "有效次数：10次", "交费时间：2026-03-07 09:05",
                                  "收 款 人：前台甲", "地址：浙江省杭州市西湖区文三路一百号三楼东侧健身中心大厅",
                                  "电话：0571-88886666"}));
    EXPECT_EQ(pages[0].size().width(), 58);
    EXPECT_GE(pages[0].size().height(), 80);
    // Each text starts at or below the end of the one before; 0.01 absorbs rounding in the
    // floating-point layout.
    for (size_t i = 1; i < texts.size(); ++i) EXPECT_GE(texts[i].rect.top(), texts[i - 1].rect.bottom() - 0.01);
    for (const auto& t : texts) {
        EXPECT_GE(t.rect.left(), 5 - 0.01);
        // The page is 58 wide with a right margin of 8, so no text may reach beyond 50.
        EXPECT_LE(t.rect.right(), 58 - 8 + 0.01) << t.text.toStdString();
    }
    // The page has to be tall enough for its text: the last line ends above the bottom margin of
    // 5.
    EXPECT_LE(texts.back().rect.bottom(), pages[0].size().height() - 5 + 0.01);
    // The title: bold 12 point, centred.
    const auto& items = pages[0].items();
    const auto title = std::find_if(items.begin(), items.end(), [](const report::Item& i) { return i.text == "阳光健身"; });
    ASSERT_NE(title, items.end());
    EXPECT_TRUE(title->font.bold);
    EXPECT_EQ(title->font.pointSize, 12);
    EXPECT_TRUE(title->align & Qt::AlignHCenter);

    // The PDF and a picture of it, for a look by eye when VELMO_SHOTS is set.
    const QString pdf = home->file("receipt.pdf");
    QString error;
    ASSERT_TRUE(report::exportPdf(pages, pdf, doc.name(), &error)) << error.toStdString();
    EXPECT_GT(QFile(pdf).size(), 1000);
    // Without the variable nothing is written outside the test's home folder.
    if (const QByteArray dir = qgetenv("VELMO_SHOTS"); !dir.isEmpty()) {
        QFile::copy(pdf, QString::fromLocal8Bit(dir) + "/enrol_receipt.pdf");
        renderPage(pages[0], 8).save(QString::fromLocal8Bit(dir) + "/enrol_receipt.png");
    }
}

} // namespace
} // namespace velmo::test
