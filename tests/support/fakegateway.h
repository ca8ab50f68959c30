#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace velmo::test {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// One request exactly as it arrived.
struct ReceivedRequest {
    QByteArray raw;           // every byte received, up to the end of the body
    QByteArray requestLine;   // "POST /smsgbk.aspx HTTP/1.0", without CR LF
    HeaderList headers;       // in the order sent, names and values as sent
    QByteArray body;          // Content-Length bytes after the blank line

    QByteArray header(const QByteArray& name) const;
    QByteArrayList headerNames() const;
};

// One scripted answer.
struct ScriptedReply {
    int status = 200;
    QByteArray reason = "OK";
    HeaderList headers;        // sent as given; Content-Length is added
    QByteArray body;
    bool gzip = false;         // send the body gzip-compressed with Content-Encoding: gzip
    bool neverAnswer = false;  // read the request, then answer nothing until the client leaves

    // An XML reply with <message> and, when given, <overage>, declared and encoded as UTF-8.
    static ScriptedReply xml(const QString& message, const QString& overage = QString());
    // The same document in GBK, declared encoding="gb2312".
    static ScriptedReply xmlGbk(const QString& message, const QString& overage = QString());
};

// A local SMS gateway for tests: a real HTTP server on 127.0.0.1 on a free
// port, in a background thread, one connection at a time. It records each
// request and answers with the next scripted reply; with none left it answers
// 500 so a missing script shows as a failure.
class FakeGateway {
public:
    FakeGateway();
    ~FakeGateway();
    FakeGateway(const FakeGateway&) = delete;
    FakeGateway& operator=(const FakeGateway&) = delete;

    quint16 port() const { return port_; }
    QString url(const QString& path = QStringLiteral("/smsgbk.aspx")) const;

    void push(const ScriptedReply& reply);
    std::vector<ReceivedRequest> requests() const;
    int requestCount() const;
    ReceivedRequest last() const;
    // Stops listening: later connections are refused.
    void stop();

    static QByteArray gzip(const QByteArray& data);

private:
    void run();
    void serve(int fd);

    int listenFd_ = -1;
    quint16 port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::deque<ScriptedReply> script_;
    std::vector<ReceivedRequest> received_;
    std::thread thread_;
};

} // namespace velmo::test
