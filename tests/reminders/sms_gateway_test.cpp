// The gateway client against a real local HTTP server: request bytes, reply
// reading, and every way a reply can fail.
#include "platform/net/gbk.h"
#include "reminders/smsgateway.h"
#include "support/fakegateway.h"

#include <QRegularExpression>
#include <QTimer>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using velmo::reminders::GatewayResult;
using velmo::reminders::SmsGateway;
using velmo::test::FakeGateway;
using velmo::test::ScriptedReply;

// Only the values are encoded: the quotes of the empty userid stay bare. A space becomes %20 and a
// plus sign %2B, so neither can be taken for the other. The emoji is two UTF-16 units but gives a
// single %3F.
TEST(SmsGateway, ValuesAreFormEncodedOverTheirGbkBytes) {
    // Reserved characters cannot end a field; Chinese goes as GBK bytes; a
    // character GBK lacks becomes "?"; the literals and the field order stay.
    EXPECT_EQ(SmsGateway::sendBody(QStringLiteral("club01"), QStringLiteral("p@ss&w=rd"),
                                   QStringLiteral("13800000001\r\n13800000002"),
                                   QStringLiteral("张&三=+% 😀")),
              QByteArray("action=send&userid=\"\"&account=club01&password=p%40ss%26w%3Drd"
                         "&mobile=13800000001%0D%0A13800000002"
                         "&content=%D5%C5%26%C8%FD%3D%2B%25%20%3F&\r\n"));
    // The account is encoded over GBK as well: 会员 is the bytes BB E1 D4 B1.
    EXPECT_EQ(SmsGateway::balanceBody(QStringLiteral("会员"), QStringLiteral("x")),
              QByteArray("action=overage&userid=\"\"&account=%BB%E1%D4%B1&password=x&\r\n"));
    EXPECT_EQ(velmo::net::fromGbk(QByteArray("\xb2\xd9\xd7\xf7\xb3\xc9\xb9\xa6")), QStringLiteral("操作成功"));
}

namespace {

// Takes status, body and headers separately so that they can contradict each other, such as an
// error status over a success message.
ScriptedReply raw(int status, const QByteArray& body, velmo::test::HeaderList headers = {}) {
    ScriptedReply r;
    r.status = status;
    r.reason = status == 200 ? "OK" : "Error";
    r.body = body;
    r.headers = std::move(headers);
    return r;
}

// Asks the fake to compress the body, unlike the case that only claims gzip in a header over plain
// text.
ScriptedReply gzipped(ScriptedReply r) {
    r.gzip = true;
    return r;
}

// A call that meets this reply ends only at its time limit, so tests that use it set a short one.
ScriptedReply silent() {
    ScriptedReply r;
    r.neverAnswer = true;
    return r;
}

// One scripted reply and the result the client must make of it.
struct ReplyCase {
    const char* name;
    ScriptedReply reply;
    GatewayResult::Kind kind;
    QString message;   // Ok/Refused: exact; Failed: a part of the text
    // Compared for Ok and Refused only; a refusal without a count expects empty text.
    QString overage;
};

// Lets GoogleTest name the case in its output instead of dumping the struct's bytes.
void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }

class SmsGatewayReply : public ::testing::TestWithParam<ReplyCase> {};

// The message text decides between Ok and Refused: a well-formed reply with another text, such as
// 余额不足, is a refusal.
const QString kOk = QStringLiteral("操作成功");
using K = GatewayResult::Kind;

// Some cases hold success text that must not count: below a nested element, in XML that breaks
// off, or under HTTP 500. The message is taken from directly below the root, and the count " 5 "
// is trimmed to "5". GBK must be recognised from the XML declaration or from the Content-Type
// alone.
INSTANTIATE_TEST_SUITE_P(
    Sms, SmsGatewayReply,
    ::testing::Values(
        ReplyCase{"success_utf8", ScriptedReply::xml(kOk, "120"), K::Ok, kOk, "120"},
        ReplyCase{"wrong_password", ScriptedReply::xml(QStringLiteral("用户名或密码错误")), K::Refused,
                  QStringLiteral("用户名或密码错误"), ""},
        ReplyCase{"gbk_declared", ScriptedReply::xmlGbk(kOk, "88"), K::Ok, kOk, "88"},
        ReplyCase{"gbk_by_content_type_only",
                  raw(200, velmo::net::toGbk(QStringLiteral("<r><message>余额不足</message></r>")),
                      {{"Content-Type", "text/xml; charset=GBK"}}),
                  K::Refused, QStringLiteral("余额不足"), ""},
        ReplyCase{"gzip", gzipped(ScriptedReply::xml(kOk, "7")), K::Ok, kOk, "7"},
        ReplyCase{"message_below_root_only",
                  raw(200, "<r><x><message>no</message></x><message>操作成功</message><overage> 5 </overage></r>"),
                  K::Ok, kOk, "5"},
        ReplyCase{"not_xml", raw(200, "error"), K::Failed, QStringLiteral("不是有效的XML"), ""},
        ReplyCase{"truncated_xml", raw(200, "<r><message>操作成功</message>"), K::Failed,
                  QStringLiteral("不是有效的XML"), ""},
        ReplyCase{"xml_without_message", raw(200, "<r><overage>3</overage></r>"), K::Failed,
                  QStringLiteral("没有操作结果"), ""},
        ReplyCase{"http_error", raw(500, "<r><message>操作成功</message></r>"), K::Failed,
                  QStringLiteral("HTTP 500"), ""},
        ReplyCase{"gzip_header_on_plain_body",
                  raw(200, "<r><message>操作成功</message></r>", {{"Content-Encoding", "gzip"}}), K::Failed,
                  QStringLiteral("通信失败"), ""},
        ReplyCase{"never_answers", silent(), K::Failed, QStringLiteral("1秒内没有回复"), ""}));

} // namespace

TEST_P(SmsGatewayReply, IsReadAsTheGatewayMeantIt) {
    const ReplyCase& c = GetParam();
    FakeGateway fake;
    fake.push(c.reply);
    SmsGateway gw(fake.url());
    // The limit of 1000 ms is where the 1秒 in the expected timeout text comes from; change both
    // together.
    gw.setTimeLimits(1000ms, 1000ms);
    const GatewayResult r = gw.queryBalance(QStringLiteral("club01"), QStringLiteral("secret"));
    EXPECT_EQ(r.kind, c.kind) << r.message.toStdString();
    if (c.kind == K::Failed) {
        EXPECT_TRUE(r.message.contains(c.message)) << r.message.toStdString();
        // "secret" is the password passed above; an error text may be shown to the user and must
        // not carry it.
        EXPECT_FALSE(r.message.contains("secret"));
        // A failure gives no count even if the reply had one, as in xml_without_message with its
        // overage of 3.
        EXPECT_FALSE(r.hasOverage);
    } else {
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.overage, c.overage);
    }
    // One call makes one request: a failure is not retried.
    EXPECT_EQ(fake.requestCount(), 1);
}

namespace {

// A listening socket whose accept queue is full: new connections hang in the
// handshake, as with a gateway host that drops packets.
class FullBacklog {
public:
    // The zeroed port lets the system choose a free one, which getsockname reads back. Nothing
    // ever calls accept, so the fillers use up the queue.
    FullBacklog() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 0);
        socklen_t n = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
        port_ = ntohs(a.sin_port);
        // Non-blocking, because a filler that finds the queue full would otherwise hang here
        // itself. The pause afterwards gives the handshakes time to take their places.
        for (int& c : fillers_) {
            c = ::socket(AF_INET, SOCK_STREAM, 0);
            ::fcntl(c, F_SETFL, O_NONBLOCK);
            ::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
        }
        ::usleep(50'000);
    }
    // The fillers stay open until here, since they are what keeps the queue full.
    ~FullBacklog() {
        for (int c : fillers_) ::close(c);
        ::close(fd_);
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/smsgbk.aspx").arg(port_); }

private:
    int fd_ = -1;
    int fillers_[4] = {-1, -1, -1, -1};
    quint16 port_ = 0;
};

} // namespace

TEST(SmsGateway, UnreachableOrUnusableAddressesFailClearly) {
    EXPECT_EQ(SmsGateway().timeLimits().connect, 10s);
    EXPECT_EQ(SmsGateway().timeLimits().total, 30s);
    FakeGateway fake;
    // The address is taken while the fake still runs, then the server stops, which leaves a port
    // that refuses connections.
    const QString url = fake.url();
    fake.stop();   // nothing listens on that port any more
    FullBacklog hanging;
    struct Case {
        QString url;
        // A part of the expected text, enough to tell refused, timed out and invalid addresses
        // apart.
        QString part;
    } cases[] = {
        {url, QStringLiteral("无法连接短信网关（http://127.0.0.1")},
        {hanging.url(), QStringLiteral("连接短信网关超时（0.5秒）")},
        {QStringLiteral("ftp://127.0.0.1/smsgbk.aspx"), QStringLiteral("短信网关地址无效")},
        {QString(), QStringLiteral("短信网关地址无效")},
    };
    for (const Case& c : cases) {
        SmsGateway gw(c.url);
        // The connect limit is far below the total, so it is the one that ends the hanging case;
        // 500 ms is reported as 0.5秒.
        gw.setTimeLimits(500ms, 3000ms);
        const GatewayResult r = gw.send("a", "secret", "13800000000", "x");
        EXPECT_EQ(r.kind, K::Failed) << c.url.toStdString();
        EXPECT_TRUE(r.message.contains(c.part)) << r.message.toStdString();
    }
}

TEST(SmsGateway, HttpsIsSpokenAsGivenAndTimersRunWhileWaiting) {
    // A plain HTTP server behind an "https" address: the handshake fails, no
    // fallback to plain HTTP.
    FakeGateway fake;
    SmsGateway tls(QString(fake.url()).replace("http://", "https://"));
    const GatewayResult r = tls.queryBalance("a", "secret");
    EXPECT_EQ(r.kind, K::Failed);
    EXPECT_TRUE(r.message.contains(QStringLiteral("安全连接失败"))) << r.message.toStdString();
    // The library's English stays in the log.
    EXPECT_FALSE(r.message.contains(QRegularExpression("[A-Za-z]{3,}"))) << r.message.toStdString();

    // While the gateway is silent the calling thread still handles its timers
    // (windows repaint), and the call ends at the time limit.
    fake.push(silent());
    SmsGateway gw(fake.url());
    gw.setTimeLimits(1000ms, 1000ms);
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(50);
    EXPECT_EQ(gw.queryBalance("a", "secret").kind, K::Failed);
    EXPECT_GE(ticks, 5);
}
