/*
 * Talks to the SMS gateway: it builds the form bodies, posts them and turns whatever comes back
 * into a GatewayResult. Both public calls go the same way, from a body builder through exchange()
 * and request() to net::post, and then to readReply(). Transfer failures, HTTP errors and unusable
 * XML all end as Failed with a text for the user, while a readable reply becomes Ok or Refused by
 * its message. Apart from the address and the time limits the object keeps no state between
 * requests.
 */
#include "reminders/smsgateway.h"

#include "platform/net/gbk.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>
#include <QXmlStreamReader>
#include <QtDebug>

namespace velmo::reminders {

namespace {

// With format 'g' trailing zeros are dropped: 10000 ms gives "10" and 2500 ms gives "2.5".
QString seconds(std::chrono::milliseconds ms) {
    return QString::number(static_cast<double>(ms.count()) / 1000.0, 'g', 6);
}

// Takes the name by value so it can be trimmed and lowered in place. The related names GB2312 and
// GB18030 count as GBK too, as all of them are decoded with net::fromGbk.
bool isGbkName(QByteArray name) {
    name = name.trimmed().toLower();
    return name == "gbk" || name == "gb2312" || name == "gb18030" || name == "cp936" || name == "x-gbk"
           || name == "windows-936";
}

// The reply as a document the XML reader can take. A reply in GBK that does
// not say so in an XML declaration (only in Content-Type, or nowhere) is
// converted first; a declared encoding is left to the reader.
QByteArray xmlBytes(const QByteArray& body, const QByteArray& contentType) {
    static const QRegularExpression decl(QStringLiteral(R"(^\s*<\?xml[^>]*encoding\s*=\s*["']([^"']+)["'])"));
    // Only the first 200 bytes are searched, as a declaration stands at the very start. Latin-1
    // maps each byte to one character, so the search works before the real encoding is known.
    if (decl.match(QString::fromLatin1(body.left(200))).hasMatch()) return body;
    static const QRegularExpression charset(QStringLiteral(R"(charset\s*=\s*"?([A-Za-z0-9_\-]+))"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto m = charset.match(QString::fromLatin1(contentType));
    // A charset in Content-Type settles the matter: "charset=GB2312" leads to conversion,
    // "charset=utf-8" leaves the body as it is.
    bool gbk = m.hasMatch() && isGbkName(m.captured(1).toLatin1());
    if (!gbk && !m.hasMatch()) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        (void)utf8.decode(body);
        gbk = utf8.hasError();
    }
    // The converted text is UTF-8, which an XML reader assumes when no encoding is declared, so no
    // declaration has to be added.
    return gbk ? net::fromGbk(body).toUtf8() : body;
}

} // namespace

// The value of userid is a literal pair of quotes, and the body ends with an ampersand before CR
// LF. Account and password go through formValue() so that an ampersand or equals sign in them
// cannot split the field.
QByteArray SmsGateway::balanceBody(const QString& account, const QString& password) {
    return "action=overage&userid=\"\"&account=" + net::formValue(account) + "&password="
           + net::formValue(password) + "&\r\n";
}

// The CR LF between several numbers is encoded along with them and so stays inside the one mobile
// field.
QByteArray SmsGateway::sendBody(const QString& account, const QString& password, const QString& numbers,
                                const QString& text) {
    return "action=send&userid=\"\"&account=" + net::formValue(account) + "&password="
           + net::formValue(password) + "&mobile=" + net::formValue(numbers) + "&content="
           + net::formValue(text) + "&\r\n";
}

// Built anew for each call, so a changed address or time limit applies from the next request on.
net::HttpRequest SmsGateway::request(const QByteArray& body) const {
    net::HttpRequest r;
    r.url = url_;
    r.headers = {
        {"Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"},
        {"Accept-Charset", "gb2312,utf-8;q=0.7,*;q=0.7"},
        {"Accept-Encoding", "gzip"},
        {"User-Agent",
         "Mozilla/5.0 (Windows; U; Windows NT 5.1; zh-CN; rv:1.9.0.1) Gecko/2008070208 Firefox/3.0.1"},
        {"Connection", "Connection=keep-alive"},
        {"Content-Type", "application/x-www-form-urlencoded"},
    };
    r.body = body;
    r.limits = limits_;
    return r;
}

// User info and query are cut from the address because it appears in messages on screen. An
// address that is invalid or lacks a host is shown as not set.
QString SmsGateway::place() const {
    const QUrl u(url_);
    return u.isValid() && !u.host().isEmpty() ? u.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)
                                              : QStringLiteral("（未设置）");
}

GatewayResult SmsGateway::readReply(const net::HttpReply& reply) const {
    using F = net::HttpReply::Failure;
    GatewayResult r;
    // Failed is set first, so each early return below only has to supply its text.
    r.kind = GatewayResult::Kind::Failed;
    switch (reply.failure) {
    case F::None:
        break;
    case F::BadAddress:
        r.message = QStringLiteral("短信网关地址无效：") + place() + QStringLiteral("，请检查设置文件中的网关地址。");
        return r;
    case F::Connect:
        r.message = QStringLiteral("无法连接短信网关（") + place() + QStringLiteral("），请检查网络后重试。");
        return r;
    case F::ConnectTimeout:
        r.message = QStringLiteral("连接短信网关超时（%1秒），请检查网络后重试。").arg(seconds(limits_.connect));
        return r;
    case F::Timeout:
        r.message = QStringLiteral("短信网关在%1秒内没有回复，操作已中止，请稍后重试。").arg(seconds(limits_.total));
        return r;
    case F::Tls:
        // The transfer library's own words go to the log, not into the sentence.
        qWarning().noquote() << "sms gateway:" << reply.detail;
        r.message = QStringLiteral("与短信网关的安全连接失败（证书或加密握手未通过），请检查网关地址或联系短信服务商。");
        return r;
    case F::TooLarge:
        r.message = QStringLiteral("短信网关的回复过长，无法识别。");
        return r;
    case F::Protocol:
        qWarning().noquote() << "sms gateway:" << reply.detail;
        r.message = QStringLiteral("与短信网关通信失败，请稍后重试。");
        return r;
    }
    // An HTTP error ends here with its status number; the body is not looked at.
    if (!reply.success()) {
        r.message = QStringLiteral("短信网关返回错误（HTTP %1），操作未完成。").arg(reply.status);
        return r;
    }

    QXmlStreamReader xml(xmlBytes(reply.body, reply.header("Content-Type")));
    bool haveMessage = false;
    QString message, overage;
    // The root element has depth 1 and its direct children depth 2. Only those children are taken,
    // so an element of the same name nested deeper is ignored.
    int depth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            if (depth == 2 && (xml.name() == u"message" || xml.name() == u"overage")) {
                const bool isMessage = xml.name() == u"message";
                // Child elements contribute their text; without this option they would raise a
                // reader error and make the whole reply fail.
                const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                --depth;   // readElementText consumed the end element
                // The first element of each name counts and later ones are skipped, though still
                // consumed.
                if (isMessage && !haveMessage) {
                    message = text.trimmed();
                    haveMessage = true;
                } else if (!isMessage && !r.hasOverage) {
                    overage = text.trimmed();
                    r.hasOverage = true;
                }
            }
        } else if (xml.isEndElement()) {
            --depth;
        }
    }
    // Checked before the values are used: a reply cut off after its message element is still
    // Failed, and a count already read is withdrawn.
    if (xml.hasError()) {
        r.hasOverage = false;
        r.message = QStringLiteral("短信网关的回复不是有效的XML文档，操作未完成。");
        return r;
    }
    if (!haveMessage) {
        r.hasOverage = false;
        r.message = QStringLiteral("短信网关的回复中没有操作结果，操作未完成。");
        return r;
    }
    // The trimmed message must equal kSuccess exactly. Any other text, an empty one included, is a
    // refusal.
    r.kind = message == kSuccess ? GatewayResult::Kind::Ok : GatewayResult::Kind::Refused;
    r.message = message;
    r.overage = overage;
    return r;
}

GatewayResult SmsGateway::exchange(const QByteArray& body) const { return readReply(net::post(request(body))); }

GatewayResult SmsGateway::queryBalance(const QString& account, const QString& password) const {
    return exchange(balanceBody(account, password));
}

GatewayResult SmsGateway::send(const QString& account, const QString& password, const QString& numbers,
                               const QString& text) const {
    return exchange(sendBody(account, password, numbers, text));
}

} // namespace velmo::reminders
