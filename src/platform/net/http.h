#pragma once
#include <QByteArray>
#include <QString>
#include <chrono>
#include <vector>

namespace velmo::net {

struct HttpHeader {
    QByteArray name;
    QByteArray value;
};

struct HttpLimits {
    std::chrono::milliseconds connect{10'000};   // until the connection stands
    std::chrono::milliseconds total{30'000};     // the whole exchange, connect included
};

// One POST on a new connection, HTTP/1.0.
struct HttpRequest {
    QString url;                        // "http://..." or "https://..." (certificates checked)
    // Sent in this order after the Host line; Content-Length follows them.
    // Host and Content-Length come from the address and the body.
    std::vector<HttpHeader> headers;
    QByteArray body;
    HttpLimits limits;
    qint64 maxReplyBytes = 1 << 20;     // a reply beyond this is refused, not kept
};

struct HttpReply {
    enum class Failure {
        None,
        BadAddress,       // not an http/https address
        Connect,          // host unknown, connection refused
        ConnectTimeout,   // no connection within limits.connect
        Timeout,          // no complete reply within limits.total
        Tls,              // handshake or certificate check failed
        TooLarge,         // reply longer than maxReplyBytes
        Protocol,         // anything else the transfer reported (bad gzip data, ...)
    };
    Failure failure = Failure::None;
    QString detail;                      // the transfer library's own words, for the error box
    int status = 0;                      // HTTP status of the final reply
    std::vector<HttpHeader> headers;     // reply headers in the order received
    QByteArray body;                     // decoded when sent with Content-Encoding gzip/deflate

    bool transferred() const { return failure == Failure::None; }
    bool success() const { return transferred() && status >= 200 && status < 300; }
    // Value of the first header of that name (case-insensitive), empty when absent.
    QByteArray header(const QByteArray& name) const;
};

// Sends the request and waits for the whole reply on the calling thread.
HttpReply postBlocking(const HttpRequest& request);

// As postBlocking, but on the application's main thread the transfer runs on
// a worker thread while this thread keeps handling paint, timer and posted
// events, so windows redraw during the wait. User input stays queued until the
// call returns, so nothing can be clicked into a second request meanwhile.
HttpReply post(const HttpRequest& request);

} // namespace velmo::net
