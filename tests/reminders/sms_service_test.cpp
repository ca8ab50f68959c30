// The SMS state and its actions against a fresh database and the local fake gateway.
#include "data/settings.h"
#include "platform/net/gbk.h"
#include "reminders/smsservice.h"
#include "support/fakegateway.h"
#include "support/fixtures.h"

#include <QFile>
#include <QSettings>
#include <QSignalSpy>

using namespace std::chrono_literals;
using velmo::Money;
using velmo::reminders::SmsEvent;
using velmo::reminders::SmsFeedback;
using velmo::reminders::SmsOutcome;
using velmo::reminders::SmsService;
using velmo::reminders::SmsSwitches;
using velmo::test::FakeGateway;
using velmo::test::ScriptedReply;
using velmo::ui::Icon;
using K = SmsOutcome::Kind;

namespace {

// The message that makes a reply a success. Other texts come back as a gateway error with "！"
// added.
const QString kOk = QStringLiteral("操作成功");

// A function rather than a constant so that the case tables can store it as their reply factory.
ScriptedReply notXml() {
    ScriptedReply r;
    r.body = "error";
    return r;
}

// Needs a short time limit on the gateway, or the test waits for the default one.
ScriptedReply silent() {
    ScriptedReply r;
    r.neverAnswer = true;
    return r;
}

// The fields of a form body, decoded (GBK) in order; the body ends in "&" CR LF.
QList<QPair<QString, QString>> fields(QByteArray body) {
    EXPECT_TRUE(body.endsWith("&\r\n"));
    // Removes the closing "&" and CR LF, so the split yields no empty last field.
    body.chop(3);
    QList<QPair<QString, QString>> out;
    // Splitting comes before decoding: an encoded %26 stays inside its value, while a bare "&" in
    // a value would show up as an extra pair.
    for (const QByteArray& f : body.split('&')) {
        // The first "=" ends the name; the rest belongs to the value.
        const qsizetype eq = f.indexOf('=');
        out.append({QString::fromLatin1(f.left(eq)),
                    velmo::net::fromGbk(QByteArray::fromPercentEncoding(f.mid(eq + 1)))});
    }
    return out;
}

// Gives each test its own database, fake gateway and SMS service. The request count starts at
// zero, so a test that logs in through logIn has already used one request.
class SmsTest : public velmo::test::DbTest {
protected:
    // The gateway address must be in the ini file before the service is built. sync() writes it to
    // disk at once instead of leaving it in the QSettings cache.
    void SetUp() override {
        DbTest::SetUp();
        fake = std::make_unique<FakeGateway>();
        QSettings ini(velmo::data::AppPaths::iniFile(), QSettings::IniFormat);
        ini.setValue("qelvo/url", fake->url());
        ini.sync();
        sms = std::make_unique<SmsService>(*dm, velmo::ui::showMessage);
    }
    // The service goes first, while the fake and dm that it works with still exist.
    void TearDown() override {
        sms.reset();
        fake.reset();
        DbTest::TearDown();
    }
    // Uses up one scripted reply and one request. The "&" in the password makes later requests
    // show whether the stored password is encoded. A failed ASSERT leaves only this helper; the
    // calling test runs on.
    void logIn(const QString& overage = QStringLiteral("100")) {
        fake->push(ScriptedReply::xml(kOk, overage));
        ASSERT_TRUE(sms->login(QStringLiteral("club01"), QStringLiteral("pw&1")).ok());
    }
    // The count is text, and logged out means "0", not an empty string.
    void expectState(bool loggedIn, const QString& account, const QString& left) {
        EXPECT_EQ(sms->loggedIn(), loggedIn);
        EXPECT_EQ(sms->loginState(), loggedIn ? QStringLiteral("已登录") : QStringLiteral("未登录"));
        EXPECT_EQ(sms->account(), account);
        EXPECT_EQ(sms->messagesLeft(), left);
    }

    std::unique_ptr<FakeGateway> fake;
    std::unique_ptr<SmsService> sms;
};

} // namespace

TEST_F(SmsTest, LoginPostsTheBalanceQueryByteForByte) {
    expectState(false, "", "0");
    // Attached before the login so that the signal is caught. Login state, account and count
    // change together but must give one signal, not three.
    QSignalSpy changed(sms.get(), &SmsService::stateChanged);
    fake->push(ScriptedReply::xml(kOk, "120"));
    // Outer blanks are dropped from both values, as the body below shows: club01 and
    // p%40ss%26w%3Drd.
    const SmsOutcome o = sms->login(QStringLiteral("  club01 "), QStringLiteral(" p@ss&w=rd "));
    EXPECT_EQ(o.kind, K::Ok);
    EXPECT_EQ(o.text, QStringLiteral("用户登录成功"));
    expectState(true, "club01", "120");
    EXPECT_EQ(changed.count(), 1);
    // There are four panels, the last one empty; the two leading blanks are part of the text.
    EXPECT_EQ(sms->statusPanels(), QStringList({QStringLiteral("  登录状态：已登录"), QStringLiteral("  用户帐号：club01"),
                                                QStringLiteral("  剩余条数：120条"), QString()}));

    const QByteArray body = "action=overage&userid=\"\"&account=club01&password=p%40ss%26w%3Drd&\r\n";
    // The whole request is compared, so a change in the order, spelling or number of the headers
    // fails here. Only the port and the body length are computed.
    const QByteArray expected =
        "POST /smsgbk.aspx HTTP/1.0\r\n"
        "Host: 127.0.0.1:" + QByteArray::number(fake->port()) + "\r\n"
        "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n"
        "Accept-Charset: gb2312,utf-8;q=0.7,*;q=0.7\r\n"
        "Accept-Encoding: gzip\r\n"
        "User-Agent: Mozilla/5.0 (Windows; U; Windows NT 5.1; zh-CN; rv:1.9.0.1) Gecko/2008070208 Firefox/3.0.1\r\n"
        "Connection: Connection=keep-alive\r\n"
        "Content-Type: application/x-www-form-urlencoded\r\n"
        "Content-Length: " + QByteArray::number(body.size()) + "\r\n"
        "\r\n" + body;
    // Stops the test if no request came, because last() below needs one.
    ASSERT_EQ(fake->requestCount(), 1);
    EXPECT_EQ(fake->last().raw, expected);
}

// A login that does not succeed leaves the earlier login exactly as it was.
struct FailedLogin {
    const char* name;
    QString account, password;
    // A factory, so each run builds its own reply.
    std::function<ScriptedReply()> reply;   // null: no request expected
    K kind;
    QString text;                           // exact, or a part of a Failed text
    Icon icon;
    // The input the user is sent back to. It is None once the gateway has been asked, since no
    // single field is then known to be wrong.
    SmsOutcome::Field focus;
};
void PrintTo(const FailedLogin& c, std::ostream* os) { *os << c.name; }
// SmsTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SmsLoginFails : public SmsTest, public ::testing::WithParamInterface<FailedLogin> {};

// The first two cases are caught before any request. A refusal by the gateway is a warning with
// its own text plus "！"; a reply that is unreadable or never comes is an error.
INSTANTIATE_TEST_SUITE_P(
    Sms, SmsLoginFails,
    ::testing::Values(
        FailedLogin{"empty_account", "  ", "x", nullptr, K::Refused, QStringLiteral("用户账号不能为空！"), Icon::Error,
                    SmsOutcome::Field::Account},
        FailedLogin{"empty_password", "other", " ", nullptr, K::Refused, QStringLiteral("用户密码不能为空！"),
                    Icon::Error, SmsOutcome::Field::Password},
        FailedLogin{"wrong_password", "other", "bad",
                    [] { return ScriptedReply::xml(QStringLiteral("密码错误")); }, K::GatewayError,
                    QStringLiteral("密码错误！"), Icon::Warning, SmsOutcome::Field::None},
        FailedLogin{"not_xml", "other", "bad", notXml, K::Failed, QStringLiteral("不是有效的XML"), Icon::Error,
                    SmsOutcome::Field::None},
        FailedLogin{"gateway_never_answers", "other", "bad", silent, K::Failed, QStringLiteral("1秒内没有回复"),
                    Icon::Error, SmsOutcome::Field::None}));

TEST_P(SmsLoginFails, KeepsTheState) {
    const FailedLogin& c = GetParam();
    logIn("100");
    sms->gateway().setTimeLimits(1000ms, 1000ms);
    if (c.reply) fake->push(c.reply());
    const SmsOutcome o = sms->login(c.account, c.password);
    EXPECT_EQ(o.kind, c.kind);
    if (c.kind == K::Failed) {
        EXPECT_TRUE(o.text.contains(c.text)) << o.text.toStdString();
    } else {
        EXPECT_EQ(o.text, c.text);
    }
    EXPECT_EQ(o.icon, c.icon);
    EXPECT_EQ(o.focus, c.focus);
    EXPECT_EQ(fake->requestCount(), c.reply ? 2 : 1);
    expectState(true, "club01", "100");
    EXPECT_EQ(sms->password(), QStringLiteral("pw&1"));
    EXPECT_FALSE(o.text.contains("bad"));
}

// The same failure with no earlier login: there is nothing to keep, so the state stays as it was
// at the start.
TEST_F(SmsTest, WrongPasswordOnFirstLoginStaysLoggedOut) {
    fake->push(ScriptedReply::xml(QStringLiteral("密码错误")));
    EXPECT_EQ(sms->login("club01", "bad").text, QStringLiteral("密码错误！"));
    expectState(false, "", "0");
}

TEST_F(SmsTest, LogoutForgetsTheAccountWithoutARequest) {
    logIn("55");
    const SmsOutcome o = sms->logout();
    EXPECT_EQ(o.text, QStringLiteral("用户已注销"));
    // The count drops from 55 to "0" along with the account, as it belongs to the login.
    expectState(false, "", "0");
    EXPECT_TRUE(sms->password().isEmpty());
    EXPECT_EQ(sms->statusPanels(), QStringList({QStringLiteral("  登录状态：未登录"), QStringLiteral("  用户帐号："),
                                                QStringLiteral("  剩余条数：0条"), QString()}));
    // The one request is the login's own; logging out is purely local.
    EXPECT_EQ(fake->requestCount(), 1);
}

TEST_F(SmsTest, SendToThreeNumbersIsOneRequestThenTheBalanceIsReRead) {
    logIn("100");
    // Replies are served in the order pushed: the first answers the send, the second the balance
    // query that follows it.
    fake->push(ScriptedReply::xml(kOk));
    fake->push(ScriptedReply::xml(kOk, "97"));
    // The box joins its lines with "\n"; the gateway gets CR LF.
    const SmsOutcome o = sms->sendText(QStringLiteral("13800000001\n13800000002\n13800000003"),
                                       QStringLiteral("会员活动通知【Velmo软件】"));
    EXPECT_EQ(o.kind, K::Ok);
    EXPECT_EQ(o.text, QStringLiteral("短信发送成功！"));
    EXPECT_TRUE(o.note.isEmpty());
    // This is the gateway's figure from the second reply. A send from the text box asks again,
    // whereas a notification only counts down by one.
    EXPECT_EQ(sms->messagesLeft(), "97");
    const auto reqs = fake->requests();
    // Index 0 is the login, 1 the send and 2 the balance query; the ASSERT guards the indexing
    // below.
    ASSERT_EQ(reqs.size(), 3u);
    EXPECT_EQ(reqs[1].requestLine, "POST /smsgbk.aspx HTTP/1.0");
    EXPECT_EQ(reqs[1].body,
              QByteArray("action=send&userid=\"\"&account=club01&password=pw%261"
                         "&mobile=13800000001%0D%0A13800000002%0D%0A13800000003"
                         "&content=%BB%E1%D4%B1%BB%EE%B6%AF%CD%A8%D6%AA%A1%BEVelmo%C8%ED%BC%FE%A1%BF&\r\n"));
    // The length counts the encoded bytes, not the characters typed.
    EXPECT_EQ(reqs[1].header("Content-Length"), QByteArray::number(reqs[1].body.size()));
    EXPECT_TRUE(reqs[2].body.startsWith("action=overage&"));
}

// The checks run in a fixed order: login, then numbers, then content. The gateway is asked only
// when all three pass.
TEST_F(SmsTest, SendTextOutcomes) {
    // Refusals before any request.
    EXPECT_EQ(sms->sendText("13800000001", "x").text, QStringLiteral("请先登录，然后再发送短信！"));
    EXPECT_EQ(sms->sendText("13800000001", "x").focus, SmsOutcome::Field::Account);
    logIn("100");
    // A line break between blanks is still no number.
    EXPECT_EQ(sms->sendText(" \n ", "x").text, QStringLiteral("手机号码不能为空！"));
    EXPECT_EQ(sms->sendText("13800000001", "  ").text, QStringLiteral("短信内容不能为空！"));
    // Still only the login's request, so none of the refusals reached the gateway.
    EXPECT_EQ(fake->requestCount(), 1);

    // The gateway refuses: its message with "！", no balance query.
    fake->push(ScriptedReply::xml(QStringLiteral("余额不足")));
    SmsOutcome o = sms->sendText("13800000001", "x");
    EXPECT_EQ(o.kind, K::GatewayError);
    EXPECT_EQ(o.text, QStringLiteral("余额不足！"));
    // Login plus the refused send; a balance query would have made it 3.
    EXPECT_EQ(fake->requestCount(), 2);

    // Sent, but the balance cannot be re-read: success with a note, count kept.
    fake->push(ScriptedReply::xml(kOk));
    // Answers the balance query, not the send, so the message has already gone out and must not be
    // reported as failed.
    fake->push(notXml());
    o = sms->sendText("13800000001", "x");
    EXPECT_EQ(o.kind, K::Ok);
    EXPECT_TRUE(o.note.contains(QStringLiteral("剩余条数未能更新"))) << o.note.toStdString();
    // The old count is kept although one message was sent; the note tells the user that it was not
    // updated.
    EXPECT_EQ(sms->messagesLeft(), "100");
}

// The text depends only on the arguments, so no database or gateway is needed. Month and day have
// no leading zero but the time does, as in 3月7日 09:05, and amounts carry two decimals: 3550 cents
// give 35.50.
TEST(SmsText, NotificationTexts) {
    const QDateTime at(QDate(2026, 3, 7), QTime(9, 5));
    const QString sig = QStringLiteral("Velmo软件");
    const Money m = Money::fromCents(3550);
    EXPECT_EQ(SmsService::notificationText(SmsEvent::Consumption, "张三", "A001", m, sig, at),
              QStringLiteral("学员：张三(A001)于3月7日 09:05消费￥35.50元【Velmo软件】"));
    EXPECT_EQ(SmsService::notificationText(SmsEvent::Return, "张三", "A001", m, sig, at),
              QStringLiteral("学员：张三(A001)于3月7日 09:05退货￥35.50元【Velmo软件】"));
    EXPECT_EQ(SmsService::notificationText(SmsEvent::TopUp, "张三", "A001", Money::fromYuan(200), sig,
                                           QDateTime(QDate(2026, 12, 20), QTime(23, 59))),
              QStringLiteral("学员：张三(A001)于12月20日 23:59充值￥200.00元【Velmo软件】"));
    // A check-in has no amount; the Money argument is ignored and the text ends in 勿念.
    EXPECT_EQ(SmsService::notificationText(SmsEvent::CheckIn, "张三", "A001", Money(), sig, at),
              QStringLiteral("学员：张三(A001)于3月7日 09:05上课登记，勿念【Velmo软件】"));
}

TEST_F(SmsTest, NotificationWithAmpersandInTheNameKeepsEveryField) {
    // The switches stand in the order consumption, top-up, check-in.
    ASSERT_TRUE(sms->saveSwitches({true, false, false}).ok());
    logIn("10");
    // The reply to the send carries a count of 999, which must be ignored: the count goes from 10
    // to 9.
    fake->push(ScriptedReply::xml(kOk, "999"));
    // Holds "&", "=" and "+". Without encoding, the name would end the content field and add a
    // second mobile field.
    const QString name = QStringLiteral("张&mobile=110&三+");
    const SmsOutcome o = sms->notify(SmsEvent::Consumption, name, "A001", "13800000001", Money::fromCents(1250));
    EXPECT_EQ(o.kind, K::Ok);
    // Lowered by one without asking the gateway again.
    EXPECT_EQ(sms->messagesLeft(), "9");
    ASSERT_EQ(fake->requestCount(), 2);
    // Exactly these six pairs in this order; the comparison would also catch a field too many.
    const auto f = fields(fake->last().body);
    const QList<QPair<QString, QString>> expected{
        {"action", "send"},
        {"userid", "\"\""},
        {"account", "club01"},
        {"password", "pw&1"},
        {"mobile", "13800000001"},
        {"content", QStringLiteral("学员：张&mobile=110&三+(A001)于12月20日 10:00消费￥12.50元【Velmo软件】")}};
    EXPECT_EQ(f, expected);
    ASSERT_EQ(msgs->messages().size(), 1u);
    EXPECT_EQ(msgs->last().text, QStringLiteral("短信发送成功！"));
    EXPECT_EQ(msgs->last().caption, QStringLiteral("提示信息"));
    // Success is shown with the warning icon as well; the error icon is kept for failed calls.
    EXPECT_EQ(msgs->last().icon, Icon::Warning);
}

struct NotifyCase {
    const char* name;
    // The check-in switch alone; the other two stay off.
    bool switchOn;
    bool loggedIn;
    std::function<ScriptedReply()> reply;   // null: no send expected
    SmsFeedback feedback;
    K kind;
    QString shown;                          // empty: no box (a part of the text for Failed)
    QString left;
};
void PrintTo(const NotifyCase& c, std::ostream* os) { *os << c.name; }
class SmsNotify : public SmsTest, public ::testing::WithParamInterface<NotifyCase> {};

// Only a successful send lowers the count. A switch that is off skips everything without a box,
// while being logged out shows its box even with Silent feedback.
INSTANTIATE_TEST_SUITE_P(
    Sms, SmsNotify,
    ::testing::Values(
        NotifyCase{"switch_off", false, true, nullptr, SmsFeedback::Show, K::Skipped, "", "10"},
        NotifyCase{"logged_out", true, false, nullptr, SmsFeedback::Silent, K::NotLoggedIn,
                   QStringLiteral("请先登录再发短信！"), "0"},
        NotifyCase{"gateway_refuses", true, true, [] { return ScriptedReply::xml(QStringLiteral("余额不足")); },
                   SmsFeedback::Show, K::GatewayError, QStringLiteral("余额不足！"), "10"},
        NotifyCase{"silent_success", true, true, [] { return ScriptedReply::xml(kOk); }, SmsFeedback::Silent,
                   K::Ok, "", "9"},
        NotifyCase{"never_answers", true, true, silent, SmsFeedback::Show, K::Failed,
                   QStringLiteral("1秒内没有回复"), "10"}));

TEST_P(SmsNotify, OutcomeBoxAndCount) {
    const NotifyCase& c = GetParam();
    // The third switch is the one that governs CheckIn, the event sent below.
    ASSERT_TRUE(sms->saveSwitches({false, false, c.switchOn}).ok());
    if (c.loggedIn) logIn("10");
    sms->gateway().setTimeLimits(1000ms, 1000ms);
    // A login is asked for only when the event's switch is on and nobody is logged in. TopUp is
    // off here, so it does not ask for one.
    EXPECT_EQ(sms->needsLogin(SmsEvent::CheckIn), c.switchOn && !c.loggedIn);
    EXPECT_FALSE(sms->needsLogin(SmsEvent::TopUp));
    // Taken after the login, so the difference counts the notification's requests alone: one for a
    // send and none for a balance query.
    const int before = fake->requestCount();
    if (c.reply) fake->push(c.reply());
    const SmsOutcome o = sms->notify(SmsEvent::CheckIn, "张三", "A001", "13800000001", Money(), c.feedback);
    EXPECT_EQ(o.kind, c.kind);
    EXPECT_EQ(fake->requestCount() - before, c.reply ? 1 : 0);
    EXPECT_EQ(sms->messagesLeft(), c.left);
    if (c.shown.isEmpty()) {
        EXPECT_TRUE(msgs->empty()) << msgs->lastText().toStdString();
    } else {
        ASSERT_EQ(msgs->messages().size(), 1u);
        EXPECT_TRUE(msgs->lastText().contains(c.shown)) << msgs->lastText().toStdString();
        // A missing reply is an error; a refusal or a missing login is only a warning.
        EXPECT_EQ(msgs->last().icon, c.kind == K::Failed ? Icon::Error : Icon::Warning);
    }
}

TEST_F(SmsTest, SwitchesAreSavedToTheTableAndReadByTheNextRun) {
    const SmsSwitches s{true, false, true};
    const SmsOutcome o = sms->saveSwitches(s);
    EXPECT_EQ(o.text, QStringLiteral("短信设置保存成功！"));
    EXPECT_EQ(sms->switches(), s);
    // Returns have no switch of their own and follow the one for consumption.
    EXPECT_TRUE(sms->switchOn(SmsEvent::Return));
    EXPECT_FALSE(sms->switchOn(SmsEvent::TopUp));
    // Checks three columns with one number: 1*100 + 0*10 + 1 = 101.
    EXPECT_EQ(scalar("select [消费短信]*100+[充值短信]*10+[登记短信] from [短信设置]").toInt(), 101);
    // A second service on the same database stands for the next program start.
    EXPECT_EQ(SmsService(*dm, velmo::ui::showMessage).switches(), s);

    // A missing row is inserted, not silently skipped.
    velmo::db::Query::run(conn(), "delete from [短信设置]");
    ASSERT_TRUE(sms->saveSwitches({false, true, false}).ok());
    EXPECT_EQ(count("短信设置"), 1);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((SmsService(*dm, velmo::ui::showMessage).switches()), (SmsSwitches{false, true, false}));
}

TEST_F(SmsTest, SignatureIsKeptAndUsedButThePasswordNeverReachesTheFile) {
    ASSERT_TRUE(sms->saveSwitches({false, true, false}).ok());
    EXPECT_EQ(sms->signature(), QStringLiteral("Velmo软件"));
    fake->push(ScriptedReply::xml(kOk, "5"));
    // An unusual password, so finding it in the file could not be a coincidence.
    ASSERT_TRUE(sms->login("club01", "TopSecret42").ok());
    sms->setSignature(QStringLiteral("  星光健身 "));
    EXPECT_EQ(sms->signature(), QStringLiteral("星光健身"));
    // A new service sees the trimmed signature, so it was stored and not just held in memory.
    EXPECT_EQ(SmsService(*dm, velmo::ui::showMessage).signature(), QStringLiteral("星光健身"));

    fake->push(ScriptedReply::xml(kOk));
    sms->notify(SmsEvent::TopUp, "李四", "B2", "13900000000", Money::fromYuan(100));
    // The content is the last field, and it must end in the new signature rather than the default
    // one.
    EXPECT_TRUE(fields(fake->last().body).last().second.endsWith(QStringLiteral("充值￥100.00元【星光健身】")));

    QFile ini(velmo::data::AppPaths::iniFile());
    // Must be an ASSERT: with an unopened file the text would be empty and both checks below would
    // pass for nothing.
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll();
    EXPECT_FALSE(text.contains("TopSecret42"));
    EXPECT_FALSE(text.contains("club01"));
}

// The check works on the text alone and stops at the first wrong line. A line must be exactly 11
// ASCII digits: a trailing blank, a letter or full-width digits are refused, and so is an empty
// line between numbers. One line break at the end is allowed.
TEST(SmsNumbers, CheckFindsTheFirstWrongLine) {
    struct Case {
        QString text;
        bool ok;
        QString message;
        // What the box should select, counted in characters and including the line's own break; -1
        // and 0 mean nothing. In "13800000001\n1380000000\n1" the second line starts at 11 + 1 =
        // 12 and its length is 10 + 1 = 11. After CR LF the start is 13, and a last line without a
        // break counts its characters only.
        int selStart, selLength;
    } cases[] = {
        {"13800000001\n13800000002", true, QStringLiteral("检查完成，手机号码全部正确！"), -1, 0},
        {"13800000001\r\n13800000002\r\n", true, QStringLiteral("检查完成，手机号码全部正确！"), -1, 0},
        {" \n ", false, QStringLiteral("手机号码不能为空！"), -1, 0},
        {"13800000001\n1380000000\n1", false, QStringLiteral("有不正确的手机号[1380000000]，请修改后再发送短信！"), 12, 11},
        {"138000000012", false, QStringLiteral("有不正确的手机号[138000000012]，请修改后再发送短信！"), 0, 12},
        {"13800000001\r\n1380000000a", false, QStringLiteral("有不正确的手机号[1380000000a]，请修改后再发送短信！"), 13, 11},
        {"1380000000 \n13800000001", false, QStringLiteral("有不正确的手机号[1380000000 ]，请修改后再发送短信！"), 0, 12},
        {"13800000001\n\n13800000002", false, QStringLiteral("有不正确的手机号[]，请修改后再发送短信！"), 12, 1},
        {"１３８０００００００１", false, QStringLiteral("有不正确的手机号[１３８０００００００１]，请修改后再发送短信！"), 0, 11},
    };
    for (const Case& c : cases) {
        const auto r = SmsService::checkNumbers(c.text);
        EXPECT_EQ(r.ok, c.ok) << c.text.toStdString();
        EXPECT_EQ(r.text, c.message);
        // Only empty input gives the error icon; a wrong number and a fully correct list both give
        // the warning icon.
        EXPECT_EQ(r.icon, c.message == QStringLiteral("手机号码不能为空！") ? Icon::Error : Icon::Warning);
        EXPECT_EQ(r.selStart, c.selStart) << c.text.toStdString();
        EXPECT_EQ(r.selLength, c.selLength) << c.text.toStdString();
    }
}
