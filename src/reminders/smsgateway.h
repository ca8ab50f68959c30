#pragma once
#include "platform/net/http.h"

#include <QString>
#include <chrono>

namespace velmo::reminders {

// What one gateway request came to.
struct GatewayResult {
    enum class Kind {
        Ok,        // the reply's message is "操作成功"
        Refused,   // the gateway answered with another message (wrong password, no credit, ...)
        Failed,    // no readable answer: connection, time limit, HTTP error, not XML
    };
    Kind kind = Kind::Failed;
    // Ok / Refused: the gateway's own message. Failed: a clear text for the error box.
    QString message;
    QString overage;          // the <overage> element, trimmed; empty when absent
    bool hasOverage = false;

    bool ok() const { return kind == Kind::Ok; }
};

// The client of the SMS gateway: the balance query and the send request, each
// one form POST in GBK on a new connection, and the reading of the XML reply.
// The password goes into the request body only; it is never logged and never
// part of a result text.
class SmsGateway {
public:
    static inline const QString kSuccess = QStringLiteral("操作成功");

    explicit SmsGateway(QString url = QString()) : url_(std::move(url)) {}

    const QString& url() const { return url_; }
    void setUrl(const QString& url) { url_ = url; }
    // Connect limit and whole-request limit (10 s and 30 s unless set).
    void setTimeLimits(std::chrono::milliseconds connect, std::chrono::milliseconds total) {
        limits_.connect = connect;
        limits_.total = total;
    }
    const net::HttpLimits& timeLimits() const { return limits_; }

    // Messages left on the account; also the login check.
    GatewayResult queryBalance(const QString& account, const QString& password) const;
    // One text to one or more numbers separated by CR LF.
    GatewayResult send(const QString& account, const QString& password, const QString& numbers,
                       const QString& text) const;

    // The request bodies, GBK, each value form-encoded, ending in CR LF.
    static QByteArray balanceBody(const QString& account, const QString& password);
    static QByteArray sendBody(const QString& account, const QString& password, const QString& numbers,
                               const QString& text);
    // Turns a transfer outcome into a result (also for tests of odd replies).
    GatewayResult readReply(const net::HttpReply& reply) const;

private:
    // The request as it goes out: address, headers in their order, body.
    net::HttpRequest request(const QByteArray& body) const;
    GatewayResult exchange(const QByteArray& body) const;
    QString place() const;   // the address without user or password, for error texts

    QString url_;
    net::HttpLimits limits_;
};

} // namespace velmo::reminders
