/*
 * Runs a small HTTP server on the loopback address, so that client code can be tested over real
 * sockets. A background thread takes one connection at a time, reads one request, records it and
 * sends the next scripted reply. The script and the recorded requests are shared with the test's
 * thread and guarded by one mutex; an atomic flag, looked at between short polls, ends the thread.
 * A reply has to be queued before its request arrives, since a request that finds the queue empty
 * is answered with 500.
 */
#include "support/fakegateway.h"

#include "platform/net/gbk.h"

#include <arpa/inet.h>
#include <cctype>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace velmo::test {

namespace {

// The CRC-32 that gzip uses, worked out bytewise from a table built on first use. Entry 0 is zero
// even in a filled table, so entry 1 tells whether it has been built. The bytes of "123456789"
// give 0xCBF43926.
quint32 crc32(const QByteArray& data) {
    static quint32 table[256] = {0};
    if (!table[1]) {
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
    }
    quint32 c = 0xFFFFFFFFu;
    for (char ch : data) c = table[(c ^ static_cast<quint8>(ch)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Lowest byte first, as gzip wants its trailer: 0x11223344 goes out as 44 33 22 11.
void appendLe32(QByteArray& out, quint32 v) {
    for (int i = 0; i < 4; ++i) out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

QString xmlText(const QString& message, const QString& overage, const QString& encoding) {
    QString s = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\r\n<returnsms>\r\n"
                               "  <returnstatus>Status</returnstatus>\r\n  <message>%2</message>\r\n")
                    .arg(encoding, message.toHtmlEscaped());
    // A null overage leaves the element out; an empty but non-null one writes an empty element.
    if (!overage.isNull()) s += QStringLiteral("  <overage>%1</overage>\r\n").arg(overage);
    return s + QStringLiteral("</returnsms>\r\n");
}

bool sendAll(int fd, const QByteArray& data) {
    qsizetype done = 0;
    while (done < data.size()) {
        // send may take just part of the data, so the loop goes on from where it stopped.
        // MSG_NOSIGNAL turns a client that has left into an error return; otherwise SIGPIPE could
        // end the whole test process.
        const ssize_t n = ::send(fd, data.constData() + done, static_cast<size_t>(data.size() - done), MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

} // namespace

// Gives the first match, ignoring case. A missing header gives a null array, which isNull() tells
// apart from a header sent with an empty value.
QByteArray ReceivedRequest::header(const QByteArray& name) const {
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
    return QByteArray();
}

QByteArrayList ReceivedRequest::headerNames() const {
    QByteArrayList names;
    for (const auto& h : headers) names << h.first;
    return names;
}

ScriptedReply ScriptedReply::xml(const QString& message, const QString& overage) {
    ScriptedReply r;
    r.headers = {{"Content-Type", "text/xml; charset=utf-8"}};
    r.body = xmlText(message, overage, QStringLiteral("utf-8")).toUtf8();
    return r;
}

ScriptedReply ScriptedReply::xmlGbk(const QString& message, const QString& overage) {
    ScriptedReply r;
    // No charset is given here, so the encoding is stated just in the XML declaration.
    r.headers = {{"Content-Type", "text/xml"}};
    r.body = net::toGbk(xmlText(message, overage, QStringLiteral("gb2312")));
    return r;
}

// gzip framing around the raw deflate stream that qCompress makes inside its
// zlib framing (4-byte length, 2-byte header ... 4-byte Adler-32).
QByteArray FakeGateway::gzip(const QByteArray& data) {
    const QByteArray z = qCompress(data, 9);
    // The length is passed explicitly because the header contains zero bytes, at which a plain
    // string constructor would stop.
    QByteArray out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\xff", 10);
    // Keeps what lies between the first 6 and the last 4 bytes: of 30 bytes, the 20 from offset 6
    // on.
    out += z.mid(6, z.size() - 6 - 4);
    // The trailer covers the uncompressed data, checksum first and then length.
    appendLe32(out, crc32(data));
    appendLe32(out, static_cast<quint32>(data.size()));
    return out;
}

FakeGateway::FakeGateway() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listenFd_ < 0) throw std::runtime_error("fake gateway: no socket");
    const int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, so tests running side by side do not collide;
    // getsockname then reads back which one it was.
    addr.sin_port = 0;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listenFd_, 8) != 0)
        throw std::runtime_error("fake gateway: cannot listen");
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, when the socket already listens and the port is known. A client may connect at
    // once and waits in the backlog until the thread accepts it.
    thread_ = std::thread([this] { run(); });
}

FakeGateway::~FakeGateway() { stop(); }

// The order matters: the thread polls the listening socket, so it is told to stop and joined
// before the socket is closed. A second call, as from the destructor after an explicit stop, finds
// nothing left to do.
void FakeGateway::stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        listenFd_ = -1;
    }
}

QString FakeGateway::url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path);
}

void FakeGateway::push(const ScriptedReply& reply) {
    std::lock_guard lock(mutex_);
    script_.push_back(reply);
}

// Returns a copy made under the lock, so the caller can read it while the thread records more.
std::vector<ReceivedRequest> FakeGateway::requests() const {
    std::lock_guard lock(mutex_);
    return received_;
}

int FakeGateway::requestCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(received_.size());
}

ReceivedRequest FakeGateway::last() const {
    std::lock_guard lock(mutex_);
    // Before the first request this is an empty one, not an error.
    return received_.empty() ? ReceivedRequest() : received_.back();
}

void FakeGateway::run() {
    while (!stop_) {
        pollfd p{listenFd_, POLLIN, 0};
        // The short timeout lets the loop look at the stop flag about every 20 ms.
        if (::poll(&p, 1, 20) <= 0) continue;
        const int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd < 0) continue;
        serve(fd);
        ::close(fd);
    }
}

void FakeGateway::serve(int fd) {
    // Read the header block, then Content-Length bytes of body.
    QByteArray in;
    qsizetype headerEnd = -1;
    qsizetype want = -1;
    char buf[4096];
    int idleMs = 0;
    // The idle time adds up over the whole request and is not reset by arriving data: 250 empty
    // polls of 20 ms end the reading.
    while (!stop_ && idleMs < 5000) {
        if (headerEnd >= 0 && in.size() >= want) break;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) {
            idleMs += 20;
            continue;
        }
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        in.append(buf, n);
        if (!std::isalpha(static_cast<unsigned char>(in[0]))) break;   // not HTTP (a TLS hello): answer at once
        // The search covers everything received so far, so a blank line split over two reads is
        // still found.
        if (headerEnd < 0 && (headerEnd = in.indexOf("\r\n\r\n")) >= 0) {
            qsizetype length = 0;
            for (const QByteArray& line : in.left(headerEnd).split('\n')) {
                const QByteArray l = line.trimmed();
                // The prefix is 15 characters long, and the rest of the line is the number.
                // Without this header the length stays 0 and the request ends at its blank line.
                if (l.toLower().startsWith("content-length:")) length = l.mid(15).trimmed().toLongLong();
            }
            // With the blank line found at offset 100 and a body of 20 bytes, 124 bytes are
            // wanted.
            want = headerEnd + 4 + length;
        }
    }
    ReceivedRequest req;
    // The bytes are kept even when no complete header came, so a test can still see what the
    // client sent.
    req.raw = in;
    if (headerEnd >= 0) {
        const QList<QByteArray> lines = in.left(headerEnd).split('\n');
        req.requestLine = lines.value(0).chopped(lines.value(0).endsWith('\r') ? 1 : 0);
        for (int i = 1; i < lines.size(); ++i) {
            QByteArray l = lines[i];
            if (l.endsWith('\r')) l.chop(1);
            // Splits at the first colon, so a value with colons of its own, such as a host with a
            // port, stays whole.
            const qsizetype colon = l.indexOf(':');
            req.headers.append({l.left(colon), l.mid(colon + 1).trimmed()});
        }
        req.body = in.mid(headerEnd + 4);
    }
    ScriptedReply reply;
    {
        // Recorded before the answer goes out, so a test whose client has its reply already finds
        // the request here. Taking the reply under the same lock pairs the two.
        std::lock_guard lock(mutex_);
        received_.push_back(req);
        if (script_.empty()) {
            reply.status = 500;
            reply.reason = "No Scripted Reply";
        } else {
            reply = script_.front();
            script_.pop_front();
        }
    }
    if (reply.neverAnswer) {
        // Hold the connection, silent, until the client gives up or the test ends.
        while (!stop_) {
            pollfd p{fd, POLLIN, 0};
            // Bytes still arriving are read and dropped; a closed or broken connection ends the
            // wait.
            if (::poll(&p, 1, 20) > 0 && ::recv(fd, buf, sizeof buf, 0) <= 0) break;
        }
        return;
    }
    // Compressed before the headers are written, because Content-Length must give the size
    // actually sent.
    const QByteArray body = reply.gzip ? gzip(reply.body) : reply.body;
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reply.reason + "\r\n";
    for (const auto& h : reply.headers) out += h.first + ": " + h.second + "\r\n";
    if (reply.gzip) out += "Content-Encoding: gzip\r\n";
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    sendAll(fd, out);
    ::shutdown(fd, SHUT_WR);
}

} // namespace velmo::test
