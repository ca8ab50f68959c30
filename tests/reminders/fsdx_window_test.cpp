// The SMS window over the run's SMS state, against a fresh database and the local fake gateway.
#include "access/login.h"
#include "app/mainform.h"
#include "app/program.h"
#include "data/schema.h"
#include "data/settings.h"
#include "platform/ime/ime.h"
#include "platform/net/gbk.h"
#include "reminders/fsdx.h"
#include "support/frontdesk.h"
#include "support/fixtures.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>

namespace velmo::test {
namespace {

using reminders::SmsService;
using reminders::TfsdxForm;
using ui::Icon;

// The message text the tests script for an accepted login or send; a reply with another text, such
// as 密码错误 or 余额不足, is handled as a refusal.
const QString kOk = QStringLiteral("操作成功");
// The "&" is there on purpose: it separates form fields, so the request is only right when it goes
// out as s3cret%26pw.
const QString kPassword = QStringLiteral("s3cret&pw");

// One form lives for the whole test and can be opened several times, so a test can check what a
// second opening brings back and what closing left behind.
class SmsWindow : public FrontDeskTest {
protected:
    void SetUp() override {
        smsSignature.clear();  // no signature in the settings file
        FrontDeskTest::SetUp();
        // Built after the base set-up, because it needs the session and the SMS state to exist.
        form = std::make_unique<TfsdxForm>(*session, *sms);
    }
    void TearDown() override {
        // The form was built on the session and the SMS state, so it goes before the base takes
        // its own parts down.
        form.reset();
        FrontDeskTest::TearDown();
    }
    // Opens the window from the tool panel and runs `body` while it shows.
    void withWindow(const std::function<void(TfsdxForm&)>& body) {
        // The handler must be registered before run(), as it does the user's work while the dialog
        // is open. The cast holds because the name fsdxForm belongs to this form class. An ASSERT
        // that fails in `body` leaves only `body`; the test goes on after withWindow.
        modal->on("fsdxForm", [body](QDialog& d) {
            body(static_cast<TfsdxForm&>(d));
            return int(QDialog::Rejected);
        });
        form->run();
    }
    // Queues its own reply before the click, so a call costs exactly one request. The spaces
    // around the account check that it is trimmed, since later checks expect a bare club01. The
    // ASSERT ends only this helper, not the calling test.
    void logInThroughWindow(TfsdxForm& f, const QString& overage = QStringLiteral("100")) {
        fake->push(ScriptedReply::xml(kOk, overage));
        f.Edit1->setText(QStringLiteral(" club01 "));
        f.Edit2->setText(kPassword);
        f.BitBtn19->click();
        ASSERT_EQ(f.Label18->text(), QStringLiteral("用户登录成功"));
    }
    static QStringList status(const TfsdxForm& f) {
        QStringList s;
        for (QLabel* l : f.StatusPanels) s << l->text();
        return s;
    }
    // Card numbers in the order of the list, read through the dataset, so a filter set on it shows
    // in the result.
    static QStringList cards(const TfsdxForm& f) {
        QStringList c;
        for (int r = 0; r < f.ADODS_hyxx.recordCount(); ++r) c << f.ADODS_hyxx.text(r, "会员卡号");
        return c;
    }
    // Every text the window shows, to make sure a secret is in none of them.
    static QStringList shownTexts(const TfsdxForm& f) {
        QStringList t;
        for (QLabel* l : f.findChildren<QLabel*>()) t << l->text();
        // Masked boxes are left out, since the password box rightly holds the password and its
        // text() returns it in the clear.
        for (QLineEdit* e : f.findChildren<QLineEdit*>())
            if (e->echoMode() == QLineEdit::Normal) t << e->text();
        for (QPlainTextEdit* e : f.findChildren<QPlainTextEdit*>()) t << e->toPlainText();
        return t;
    }

    std::unique_ptr<TfsdxForm> form;
};

TEST_F(SmsWindow, OpeningLoginWithItsRefusalsAndLogout) {
    withWindow([&](TfsdxForm& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("发送短信"));
        EXPECT_EQ(f.PageControl1->currentWidget(), f.TabSheet3);
        EXPECT_TRUE(f.Edit1->text().isEmpty());
        EXPECT_EQ(f.Edit2->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(f.Label18->text().isEmpty());
        EXPECT_EQ(f.Edit3->text(), QStringLiteral("Velmo软件"));
        EXPECT_EQ(f.Memo2->toPlainText(), QStringLiteral("【Velmo软件】"));
        EXPECT_EQ(status(f), QStringList({QStringLiteral("  登录状态：未登录"), QStringLiteral("  用户帐号："),
                                          QStringLiteral("  剩余条数：0条"), QString()}));
        const int widths[4] = {130, 200, 130, 50};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(f.StatusPanels[i]->width(), widths[i]);

        // Refusals before any request, the box they are about focused.
        f.Edit1->setText("  ");
        f.BitBtn19->click();
        EXPECT_EQ(msgs->last().text, QStringLiteral("用户账号不能为空！"));
        EXPECT_EQ(msgs->last().icon, Icon::Error);
        EXPECT_EQ(f.focusWidget(), f.Edit1);
        f.Edit1->setText("club01");
        f.Edit2->setText(" ");
        f.BitBtn19->click();
        EXPECT_EQ(msgs->last().text, QStringLiteral("用户密码不能为空！"));
        EXPECT_EQ(f.focusWidget(), f.Edit2);
        // Still zero after two clicks: both refusals were decided in the window.
        EXPECT_EQ(fake->requestCount(), 0);

        // The gateway's refusal goes to the label, not to a box.
        msgs->clear();
        // The window adds the "！" itself; the reply carries the text without it.
        fake->push(ScriptedReply::xml(QStringLiteral("密码错误")));
        f.Edit2->setText("bad");
        f.BitBtn19->click();
        EXPECT_EQ(f.Label18->text(), QStringLiteral("密码错误！"));
        EXPECT_TRUE(msgs->empty());
        EXPECT_FALSE(sms->loggedIn());
        EXPECT_EQ(status(f)[0], QStringLiteral("  登录状态：未登录"));

        logInThroughWindow(f, "120");
        EXPECT_TRUE(sms->loggedIn());
        EXPECT_EQ(status(f), QStringList({QStringLiteral("  登录状态：已登录"), QStringLiteral("  用户帐号：club01"),
                                          QStringLiteral("  剩余条数：120条"), QString()}));
        // The userid field is sent as two literal quote characters, and the password's "&" is
        // escaped so that it can't start a new field.
        EXPECT_TRUE(fake->last().body.startsWith("action=overage&userid=\"\"&account=club01&password=s3cret%26pw&"));
        for (const QString& t : shownTexts(f)) EXPECT_FALSE(t.contains(kPassword)) << t.toStdString();
    });

    // The next opening brings the account back; the password only into the masked box.
    withWindow([&](TfsdxForm& f) {
        // The box was typed as " club01 " before, so the bare text shows that the trimmed account
        // is the one in use.
        EXPECT_EQ(f.Edit1->text(), QStringLiteral("club01"));
        EXPECT_EQ(f.Edit2->text(), kPassword);
        EXPECT_EQ(f.Edit2->echoMode(), QLineEdit::Password);
        EXPECT_EQ(status(f)[2], QStringLiteral("  剩余条数：120条"));

        // Logging out empties both boxes, the stored password and the status line, and puts the
        // balance back to 0.
        f.BitBtn20->click();
        EXPECT_EQ(f.Label18->text(), QStringLiteral("用户已注销"));
        EXPECT_TRUE(f.Edit1->text().isEmpty());
        EXPECT_TRUE(f.Edit2->text().isEmpty());
        EXPECT_FALSE(sms->loggedIn());
        EXPECT_TRUE(sms->password().isEmpty());
        EXPECT_EQ(status(f), QStringList({QStringLiteral("  登录状态：未登录"), QStringLiteral("  用户帐号："),
                                          QStringLiteral("  剩余条数：0条"), QString()}));
    });
    // The two are the login refused with 密码错误 and the accepted one; the empty boxes and the second
    // opening added none.
    EXPECT_EQ(fake->requestCount(), 2);   // logout asks nobody
    // Read after both windows have closed, so anything closing writes to the settings file is
    // covered too.
    QFile ini(data::AppPaths::iniFile());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_FALSE(QString::fromUtf8(ini.readAll()).contains(kPassword));
    for (const auto& m : msgs->messages()) EXPECT_FALSE(m.text.contains(kPassword));
}

TEST_F(SmsWindow, SendToThreeNumbersThenTheBalanceIsReRead) {
    withWindow([&](TfsdxForm& f) {
        // Starts on the send page, so the later check for the account page proves that the click
        // changed it.
        f.PageControl1->setCurrentWidget(f.TabSheet2);
        f.Memo1->setPlainText("13800000001\n13800000002\n13800000003");
        f.Memo2->setPlainText(QStringLiteral("会员活动通知【Velmo软件】"));

        // Logged out: nothing goes out, the account page comes forward.
        f.BitBtn2->click();
        EXPECT_EQ(msgs->last().text, QStringLiteral("请先登录，然后再发送短信！"));
        EXPECT_EQ(msgs->last().icon, Icon::Warning);
        EXPECT_EQ(f.PageControl1->currentWidget(), f.TabSheet3);
        EXPECT_EQ(f.focusWidget(), f.Edit1);
        EXPECT_EQ(fake->requestCount(), 0);

        logInThroughWindow(f, "100");
        // Cleared after the login, so that texts() below holds only what the send itself shows.
        msgs->clear();
        // Replies are used up in the order they are pushed: the first answers the send, the second
        // the balance query that follows it. With the two swapped, the 97 would go to the send.
        fake->push(ScriptedReply::xml(kOk));
        fake->push(ScriptedReply::xml(kOk, "97"));
        f.BitBtn2->click();
        EXPECT_EQ(msgs->texts(), QStringList({QStringLiteral("短信发送成功！")}));
        EXPECT_EQ(msgs->last().icon, Icon::Warning);
        EXPECT_EQ(status(f)[2], QStringLiteral("  剩余条数：97条"));
        const auto reqs = fake->requests();
        // An ASSERT, because the lines below index into the list and would read past its end if a
        // request were lacking.
        ASSERT_EQ(reqs.size(), 3u);   // login, one send for all three, balance
        // The box separates numbers with a bare line feed, but the request must carry CR LF, seen
        // here as %0D%0A, and no separator after the last number.
        EXPECT_TRUE(reqs[1].body.startsWith("action=send&userid=\"\"&account=club01&password=s3cret%26pw"
                                            "&mobile=13800000001%0D%0A13800000002%0D%0A13800000003&content="));
        // The expected value comes from the program's own encoder, so this checks that the content
        // is passed through it whole, not how it encodes.
        EXPECT_TRUE(reqs[1].body.contains(net::formValue(QStringLiteral("会员活动通知【Velmo软件】"))));
        EXPECT_TRUE(reqs[2].body.startsWith("action=overage&"));

        // The gateway's refusal: its message with "！", no balance query.
        fake->push(ScriptedReply::xml(QStringLiteral("余额不足")));
        f.BitBtn2->click();
        EXPECT_EQ(msgs->lastText(), QStringLiteral("余额不足！"));
        EXPECT_EQ(fake->requestCount(), 4);
        EXPECT_EQ(status(f)[2], QStringLiteral("  剩余条数：97条"));

        // Empty boxes are refused with the focus on them.
        f.Memo2->setPlainText("  ");
        f.BitBtn2->click();
        EXPECT_EQ(msgs->lastText(), QStringLiteral("短信内容不能为空！"));
        EXPECT_EQ(f.focusWidget(), f.Memo2);
        f.Memo1->clear();
        f.BitBtn2->click();
        EXPECT_EQ(msgs->lastText(), QStringLiteral("手机号码不能为空！"));
        EXPECT_EQ(f.focusWidget(), f.Memo1);
        EXPECT_EQ(fake->requestCount(), 4);
    });
}

// Covers both actions that need the network, send and login. After each failure the state from the
// last success must stand: account club01 and balance 50.
TEST_F(SmsWindow, AFailingGatewayGivesAClearErrorAndChangesNothing) {
    withWindow([&](TfsdxForm& f) {
        logInThroughWindow(f, "50");
        // The content box isn't filled here because opening the window already puts 【Velmo软件】 into
        // it, so the click gets as far as the connection.
        f.Memo1->setPlainText("13800000001");
        fake->stop();   // connections refused from now on
        msgs->clear();
        f.BitBtn2->click();
        // Exactly one box: a failed send must not go on to a balance query that would report a
        // second error.
        ASSERT_EQ(msgs->messages().size(), 1u);
        EXPECT_EQ(msgs->last().icon, Icon::Error);
        // The wording of a network error isn't fixed, so the test only asks that there is some
        // text, that it isn't the success message and that it doesn't give the password away.
        EXPECT_FALSE(msgs->lastText().isEmpty());
        EXPECT_NE(msgs->lastText(), QStringLiteral("短信发送成功！"));
        EXPECT_FALSE(msgs->lastText().contains(kPassword));
        EXPECT_EQ(status(f)[2], QStringLiteral("  剩余条数：50条"));

        // A second login that cannot reach the gateway keeps the first one.
        f.Edit1->setText("club02");
        f.BitBtn19->click();
        EXPECT_EQ(msgs->last().icon, Icon::Error);
        EXPECT_EQ(f.Label18->text(), QStringLiteral("用户登录成功"));
        EXPECT_EQ(sms->account(), QStringLiteral("club01"));
        EXPECT_EQ(status(f)[1], QStringLiteral("  用户帐号：club01"));
        // Qt stacks override cursors, so null means that each one set was restored, on the failing
        // paths as well.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);   // the wait cursor is gone
    });
}

// The number check: which line is refused, and what is selected in the box.
struct NumberCase {
    const char* name;
    QString text;
    QString message;
    Icon icon;
    int selStart, selEnd;   // -1: nothing selected
};
// GoogleTest finds this by argument lookup, so it has to stay in the namespace of NumberCase.
// Without it a failing case is printed as raw bytes instead of its name.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }
class SmsWindowNumbers : public SmsWindow, public ::testing::WithParamInterface<NumberCase> {};

const QString kAllRight = QStringLiteral("检查完成，手机号码全部正确！");
// The line is quoted exactly as typed, with its inner space or letter, so the user can recognise
// it.
QString wrong(const QString& line) {
    return QStringLiteral("有不正确的手机号[") + line + QStringLiteral("]，请修改后再发送短信！");
}

// The selection takes in the line break after the wrong line if there is one. In ten_digits the
// first line and its break fill 0 to 11, so the wrong line starts at 12, has 10 digits and ends at
// 23 with its break. In text_seen_earlier the wrong line is the last one, so it ends at 22; a
// plain search for its text would have hit offset 1 inside the first line.
INSTANTIATE_TEST_SUITE_P(
    Sms, SmsWindowNumbers,
    ::testing::Values(
        NumberCase{"all_eleven_digits", "13800000001\n13900000002", kAllRight, Icon::Warning, -1, -1},
        NumberCase{"ten_digits", "13800000001\n1390000000\n13700000003", wrong("1390000000"), Icon::Warning, 12, 23},
        NumberCase{"twelve_digits", "138000000012\n13900000002", wrong("138000000012"), Icon::Warning, 0, 13},
        NumberCase{"letter", "13800000001\n1380000000a", wrong("1380000000a"), Icon::Warning, 12, 23},
        NumberCase{"space", "1380000 0001", wrong("1380000 0001"), Icon::Warning, 0, 12},
        // The wrong line's text also stands inside the line before it: the wrong line is selected.
        NumberCase{"text_seen_earlier", "13800000001\n3800000001", wrong("3800000001"), Icon::Warning, 12, 22},
        NumberCase{"empty", " \n ", QStringLiteral("手机号码不能为空！"), Icon::Error, -1, -1}));

TEST_P(SmsWindowNumbers, CheckShowsTheFirstWrongLine) {
    const NumberCase& c = GetParam();
    withWindow([&](TfsdxForm& f) {
        f.PageControl1->setCurrentWidget(f.TabSheet2);
        f.Memo1->setPlainText(c.text);
        // The check hangs on a label, which has no click() as the buttons do, so a real mouse
        // event is sent.
        QTest::mouseClick(f.Label2, Qt::LeftButton);
        ASSERT_EQ(msgs->messages().size(), 1u);
        EXPECT_EQ(msgs->last().text, c.message);
        EXPECT_EQ(msgs->last().icon, c.icon);
        EXPECT_EQ(msgs->last().caption, QStringLiteral("提示信息"));
        const QTextCursor cur = f.Memo1->textCursor();
        if (c.selStart >= 0) {
            EXPECT_EQ(cur.selectionStart(), c.selStart);
            EXPECT_EQ(cur.selectionEnd(), c.selEnd);
            EXPECT_EQ(f.focusWidget(), f.Memo1);
        } else {
            EXPECT_FALSE(cur.hasSelection());
        }
        // The check only reports and selects; it must leave the typed numbers as they were.
        EXPECT_EQ(f.Memo1->toPlainText(), c.text);
    });
    // The check works without a login, as none was made here, and without asking the gateway.
    EXPECT_EQ(fake->requestCount(), 0);
}

TEST_F(SmsWindow, SwitchesSavedAndReadBack) {
    // Puts the values of all rows into one list, so comparing it with three values also proves
    // that the table holds exactly one row.
    auto row = [&] {
        db::Query q(conn(), "select [消费短信],[充值短信],[登记短信] from [短信设置]");
        QList<bool> v;
        while (q.next()) v << q.boolean("消费短信") << q.boolean("充值短信") << q.boolean("登记短信");
        return v;
    };
    withWindow([&](TfsdxForm& f) {
        EXPECT_FALSE(f.CheckBox1->isChecked() || f.CheckBox2->isChecked() || f.CheckBox3->isChecked());
        // The boxes stand for 消费短信, 充值短信 and 登记短信 in that order. Ticking the first and third but
        // not the second would expose two switches swapped on the way to the table.
        f.CheckBox1->click();
        f.CheckBox3->click();
        f.BitBtn1->click();
        EXPECT_EQ(msgs->last().text, QStringLiteral("短信设置保存成功！"));
        EXPECT_EQ(msgs->last().icon, Icon::Warning);
    });
    EXPECT_EQ(row(), QList<bool>({true, false, true}));
    EXPECT_EQ(sms->switches(), (reminders::SmsSwitches{true, false, true}));   // at once, for the notifications

    // A new run reads them back into the boxes.
    SmsService next(*dm, ui::showMessage);
    TfsdxForm again(*session, next);
    // Registered by hand because withWindow opens the fixture's own form, not this one.
    modal->on("fsdxForm", [&](QDialog&) -> int {
        EXPECT_TRUE(again.CheckBox1->isChecked());
        EXPECT_FALSE(again.CheckBox2->isChecked());
        EXPECT_TRUE(again.CheckBox3->isChecked());

        // With the row gone, saving writes it again.
        db::Query::run(conn(), "delete from [短信设置]");
        again.CheckBox2->click();
        again.BitBtn1->click();
        EXPECT_EQ(msgs->lastText(), QStringLiteral("短信设置保存成功！"));
        EXPECT_EQ(row(), QList<bool>({true, true, true}));

        // A write that fails is an error, never the success message.
        msgs->clear();
        // Dropping the table is what makes the next save fail.
        db::Query::run(conn(), "drop table [短信设置]");
        again.CheckBox1->click();
        again.BitBtn1->click();
        EXPECT_EQ(msgs->messages().size(), 1u);
        EXPECT_EQ(msgs->last().icon, Icon::Error);
        EXPECT_NE(msgs->lastText(), QStringLiteral("短信设置保存成功！"));
        // The first box was just unticked, yet the switches in memory stay all on: they may change
        // only once the write has succeeded, or the notifications would differ from what is
        // stored.
        EXPECT_EQ(next.switches(), (reminders::SmsSwitches{true, true, true}));
        return int(QDialog::Rejected);
    });
    again.run();
}

TEST_F(SmsWindow, ChoosingMembersFillsTheRecipients) {
    // Each member is there for one rule: A2 is disabled, A3 has no mobile, A4 has a quote and both
    // LIKE wildcards in the name and a birthday tomorrow, and B5 has a card number without an "A".
    addMember(conn(), "A1", {{"会员姓名", "张三"}, {"移动电话", "13800000001"}, {"会员生日", "12-20"}});
    addMember(conn(), "A2", {{"会员姓名", "李四"}, {"移动电话", "13800000002"}, {"会员状态", "禁用"}});
    addMember(conn(), "A3", {{"会员姓名", "王五"}, {"移动电话", ""}, {"会员生日", "12-20"}});
    addMember(conn(), "A4", {{"会员姓名", "O'Neil_%"}, {"移动电话", "13800000004"}, {"会员生日", "12-21"}});
    addMember(conn(), "B5", {{"会员姓名", "赵六"}, {"移动电话", "13800000005"}});
    db::Dataset* queried = nullptr;
    // Stands in for the advanced query dialog: it filters the list it is given and keeps its
    // address, so the test can tell that it got the window's own dataset and not a copy.
    form->setAdvancedQuery([&](db::Dataset& list) {
        queried = &list;
        list.setEqualsFilter("会员卡号", "A2");
    });

    withWindow([&](TfsdxForm& f) {
        EXPECT_EQ(cards(f), QStringList({"A1", "A3", "A4", "B5"}));   // active members only
        EXPECT_FALSE(f.CheckBox4->isChecked());
        const auto& ds = f.ADODS_hyxx;
        EXPECT_EQ(ds.fieldNames().size(), 32);
        const std::vector<std::pair<const char*, int>> widths = {
            {"会员卡号", 70}, {"移动电话", 50}, {"证件名称", 90}, {"证件号码", 80},
            {"备注说明", 120}, {"会员积分", 100}, {"有效天数", 150}, {"卡内余额", 70}};
        for (const auto& [c, w] : widths) EXPECT_EQ(f.DBGrid1->columnWidth(ds.fieldIndex(c)), w) << c;
        // The member's password is among the fields read, so its column has to stay hidden along
        // with the others.
        for (const char* c : {"衣柜编号", "健身需求", "有效次数", "售价", "次数有效", "会员密码"})
            EXPECT_TRUE(f.DBGrid1->isColumnHidden(ds.fieldIndex(c))) << c;
        EXPECT_FALSE(f.DBGrid1->isColumnHidden(ds.fieldIndex("会员姓名")));

        f.CheckBox4->click();
        EXPECT_EQ(cards(f), QStringList({"A1", "A2", "A3", "A4", "B5"}));
        f.CheckBox4->click();
        EXPECT_EQ(cards(f).size(), 4);

        // Taken as wildcards, "_%" would match any text that isn't empty and list everyone; taken
        // literally it is found only in the name O'Neil_%.
        f.Edit4->setText(" _% ");   // literal, trimmed
        f.BitBtn3->click();
        EXPECT_EQ(cards(f), QStringList({"A4"}));
        // Case doesn't matter, and A2 is found although the box for disabled members is unticked:
        // a search covers all members.
        f.Edit4->setText("a");      // card number or name
        f.BitBtn3->click();
        EXPECT_EQ(cards(f), QStringList({"A1", "A2", "A3", "A4"}));
        f.Edit4->clear();           // every member, whatever the box says
        f.BitBtn3->click();
        EXPECT_EQ(cards(f).size(), 5);

        // Lists those with a mobile, disabled ones included, so A3 drops out and A2 stays.
        f.N1->trigger();
        EXPECT_EQ(cards(f), QStringList({"A1", "A2", "A4", "B5"}));
        f.N2->trigger();            // today is 2026-12-20
        EXPECT_EQ(cards(f), QStringList({"A1", "A3"}));
        EXPECT_TRUE(f.N3->isEnabled());
        f.N3->trigger();
        EXPECT_EQ(queried, &f.ADODS_hyxx);
        // A2 wasn't in the birthday list shown just before, so the advanced query must start from
        // all members rather than narrow the current list.
        EXPECT_EQ(cards(f), QStringList({"A2"}));

        // "发送短信": the listed mobiles after what the box holds, one a line.
        f.PageControl1->setCurrentWidget(f.TabSheet3);
        f.Memo1->setPlainText("13900000000");
        f.N2->trigger();
        f.BitBtn5->click();
        EXPECT_EQ(f.PageControl1->currentWidget(), f.TabSheet2);
        EXPECT_EQ(f.Memo1->toPlainText(), "13900000000\n13800000001");   // A3 has no mobile
        // Numbers are added without removing repeats: 13800000001 is in the box already and
        // appears a second time.
        f.N1->trigger();
        f.BitBtn5->click();
        EXPECT_EQ(f.Memo1->toPlainText(),
                  "13900000000\n13800000001\n13800000001\n13800000002\n13800000004\n13800000005");
    });
    // The same form is opened again later, so closing must release the list and drop its filter,
    // or the next opening would start from an old selection.
    EXPECT_FALSE(form->ADODS_hyxx.isOpen());
    EXPECT_FALSE(form->ADODS_hyxx.filtered());

    TfsdxForm plain(*session, *sms);
    EXPECT_FALSE(plain.N3->isEnabled());   // no advanced query plugged in
}

TEST_F(SmsWindow, ClosingKeepsTheSignatureAndTheReminderOpensTheSendPage) {
    // Nothing is clicked: closing the window is what trims the signature and stores it, both in
    // the SMS state and in the settings.
    withWindow([&](TfsdxForm& f) { f.Edit3->setText(QStringLiteral("  星光健身 ")); });
    EXPECT_EQ(sms->signature(), QStringLiteral("星光健身"));
    EXPECT_EQ(data::AppSettings::smsSignature(), QStringLiteral("星光健身"));

    // The window is opened through runToNumbers this time, so the handler is registered here
    // instead of through withWindow.
    modal->on("fsdxForm", [&](QDialog&) {
        EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet2);
        EXPECT_EQ(form->Memo1->toPlainText(), "13800000001\n13800000003");
        EXPECT_EQ(form->Memo2->toPlainText(), QStringLiteral("【星光健身】"));
        EXPECT_EQ(form->Edit3->text(), QStringLiteral("星光健身"));
        EXPECT_EQ(form->ADODS_hyxx.isOpen(), true);
        return int(QDialog::Rejected);
    });
    // The empty entry stands for a member without a mobile; it must not leave a blank line in the
    // box.
    form->runToNumbers({"13800000001", "", "13800000003"});
    // A notification uses the signature kept at closing.
    EXPECT_TRUE(SmsService::notificationText(reminders::SmsEvent::CheckIn, "张三", "A1", Money(), sms->signature(),
                                             Clock::now())
                    .endsWith(QStringLiteral("【星光健身】")));
}

// The tool panel's "短信群发" of the program's main window opens this window.
TEST(SmsWindowProgram, ToolButtonOpensTheWindow) {
    // There is no fixture here, as the whole program is started, so the temporary home, the
    // message recorder and the dialog driver are set up by hand before it.
    TempHome home;
    ui::MsgRecorder msgs;
    ui::ModalDriver modal;
    Clock::fix(QDateTime(QDate(2026, 12, 20), QTime(10, 0, 0)));
    data::AppSettings::setBackupDir(home.file("qvbak"));
    {
        // The inner block destroys the program while the recorder and the driver still exist, and
        // before the clock is released.
        app::Program p;
        ASSERT_TRUE(p.start());
        p.login()->Edit1->setText(data::kInitialSuperPassword);
        p.login()->BitBtn1->click();
        // Stays false if the handler never runs, so the check after the click can't pass by
        // accident.
        bool sameState = false;
        modal.on("fsdxForm", [&](QDialog& d) {
            auto& f = static_cast<TfsdxForm&>(d);
            // A mark typed into the window and looked up afterwards in the main window's own SMS
            // state; it arrives there only if both share one object.
            f.Edit3->setText("x");
            sameState = f.StatusPanels[0]->text() == QStringLiteral("  登录状态：未登录");
            return int(QDialog::Rejected);
        });
        p.mainForm()->SpeedButton6->click();
        EXPECT_EQ(modal.opened(), std::vector<QString>({"fsdxForm"}));
        EXPECT_TRUE(sameState);
        EXPECT_EQ(p.mainForm()->sms().signature(), "x");   // the main window's SMS state
        p.mainForm()->hide();
    }
    ime::apply(QString());
    // The fixed time is global and no fixture undoes it here; left in place it would reach later
    // tests in the same process.
    Clock::release();
}

} // namespace
} // namespace velmo::test
