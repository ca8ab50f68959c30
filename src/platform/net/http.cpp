/*
 * Sends one HTTP POST through libcurl and hands back status, headers and body, or a failure kind
 * with a detail text. On the application's own thread post() moves postBlocking() to a worker and
 * runs a local event loop until it ends; elsewhere it calls it directly. During the transfer
 * libcurl calls onHeader() and onBody(), which fill the reply through the shared Sink, and
 * classify() turns a libcurl error into the reply's own kinds.
 */
#include "platform/net/http.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>
#include <QUrl>
#include <atomic>
#include <curl/curl.h>
#include <mutex>
#include <thread>

namespace velmo::net {

// The first of several headers with the same name wins, and an absent one gives an empty value.
QByteArray HttpReply::header(const QByteArray& name) const {
    for (const auto& h : headers)
        if (h.name.compare(name, Qt::CaseInsensitive) == 0) return h.value;
    return QByteArray();
}

namespace {

void initOnce() {
    static std::once_flag once;
    // Transfers can start on several threads at once; call_once makes the others wait until the
    // global setup has finished.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Sink {
    HttpReply* reply;
    qint64 max;
    bool tooLarge = false;
};

size_t onBody(char* data, size_t size, size_t n, void* user) {
    auto* s = static_cast<Sink*>(user);
    const size_t len = size * n;
    // Checked before appending, so the body never grows past max: with max 1000, 900 bytes held
    // and 200 arriving, the transfer stops at 900. libcurl passes decoded data, so the limit
    // applies to the unpacked size of a gzip reply.
    if (s->reply->body.size() + static_cast<qint64>(len) > s->max) {
        s->tooLarge = true;
        return 0;   // aborts the transfer
    }
    s->reply->body.append(data, static_cast<qsizetype>(len));
    return len;
}

size_t onHeader(char* data, size_t size, size_t n, void* user) {
    auto* s = static_cast<Sink*>(user);
    const size_t len = size * n;
    const QByteArray line = QByteArray(data, static_cast<qsizetype>(len)).trimmed();
    if (line.startsWith("HTTP/")) {
        s->reply->headers.clear();   // a new status line starts a new header block
    } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
        s->reply->headers.push_back({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return len;
}

HttpReply::Failure classify(CURLcode rc, CURL* curl, bool tooLarge) {
    using F = HttpReply::Failure;
    // A transfer stopped by onBody() arrives as a plain write error, which would fall through to
    // Protocol, so the flag is tested first.
    if (tooLarge) return F::TooLarge;
    switch (rc) {
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return F::BadAddress;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        return F::Connect;
    case CURLE_OPERATION_TIMEDOUT: {
        curl_off_t connected = 0;
        curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connected);
        // The connect time stays 0 until the TCP connection stands. A timeout during the TLS
        // handshake or later therefore counts as Timeout.
        return connected == 0 ? F::ConnectTimeout : F::Timeout;
    }
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return F::Tls;
    default:
        return F::Protocol;
    }
}

} // namespace

HttpReply postBlocking(const HttpRequest& request) {
    initOnce();
    HttpReply reply;
    const QUrl url(request.url, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != "http" && scheme != "https")) {
        reply.failure = HttpReply::Failure::BadAddress;
        reply.detail = QStringLiteral("not an http or https address");
        return reply;
    }

    CURL* curl = curl_easy_init();
    if (!curl) {
        reply.failure = HttpReply::Failure::Protocol;
        reply.detail = QStringLiteral("transfer library unavailable");
        return reply;
    }
    char errbuf[CURL_ERROR_SIZE] = {0};
    curl_slist* list = nullptr;
    for (const auto& h : request.headers)
        list = curl_slist_append(list, (h.name + ": " + h.value).constData());
    // Keep the library from adding headers of its own (a 1.1 server's Expect).
    list = curl_slist_append(list, "Expect:");

    Sink sink{&reply, request.maxReplyBytes};
    const QByteArray urlBytes = url.toEncoded();
    curl_easy_setopt(curl, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    // Copies the body at once, using the size set just before. Without that size libcurl would
    // measure the body as a C string and cut it at a zero byte.
    curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, request.body.constData());
    // Decode gzip/deflate replies; the Accept-Encoding the caller listed is what goes out.
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    // A fresh connection each time, straight to the gateway: no proxy taken
    // from the environment, no redirect followed.
    curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps libcurl from using signals for its timeouts, since transfers run on worker threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.limits.connect.count()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.limits.total.count()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);

    const CURLcode rc = curl_easy_perform(curl);
    // Any complete answer lands here, so a 404 or 500 keeps its status and body and sets no
    // failure; the caller has to look at the status.
    if (rc == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        reply.status = static_cast<int>(status);
    } else {
        reply.failure = classify(rc, curl, sink.tooLarge);
        reply.detail = QString::fromUtf8(errbuf[0] ? errbuf : curl_easy_strerror(rc));
        // Drops a partly received body so it cannot pass for a whole reply.
        reply.body.clear();
    }
    curl_slist_free_all(list);
    curl_easy_cleanup(curl);
    return reply;
}

HttpReply post(const HttpRequest& request) {
    // Only the application's own thread has windows to keep painting.
    if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread())
        return postBlocking(request);

    HttpReply reply;
    std::atomic<bool> done{false};
    QEventLoop loop;
    std::thread worker([&] {
        reply = postBlocking(request);
        done = true;
        // Queued, so it is handled inside loop.exec() even when the transfer
        // ends before the loop starts.
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    // Clicks and keys wait, but painting, timers and queued calls go on, so other code of this
    // thread can run inside this call.
    if (!done) loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The worker uses reply, request and loop by reference and may still be posting the quit after
    // done is set, so it must end before they go out of scope.
    worker.join();
    return reply;
}

} // namespace velmo::net
