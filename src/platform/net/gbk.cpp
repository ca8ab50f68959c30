/*
 * Converts text to and from GBK bytes through iconv, replacing what cannot be converted instead of
 * failing. Both directions share convert() and differ in the substitute and in how far they skip
 * after a bad character.
 */
#include "platform/net/gbk.h"

#include <cerrno>
#include <iconv.h>

namespace velmo::net {

namespace {

// Converts with iconv; on a character the target cannot hold, writes
// `substitute` and skips one source character of `srcCharBytes(ptr)` bytes.
template <typename SkipFn>
QByteArray convert(const char* to, const char* from, const QByteArray& in, const QByteArray& substitute,
                   SkipFn skip) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return QByteArray();
    QByteArray out;
    out.reserve(in.size() * 2 + 16);
    char buf[4096];
    char* src = const_cast<char*>(in.constData());
    size_t srcLeft = static_cast<size_t>(in.size());
    while (srcLeft > 0) {
        char* dst = buf;
        size_t dstLeft = sizeof buf;
        const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buf, static_cast<qsizetype>(dst - buf));
        if (rc != static_cast<size_t>(-1)) break;
        // The output buffer is full. src and srcLeft already stand past what was converted, so the
        // next round carries on with an empty buffer.
        if (errno == E2BIG) continue;
        // EILSEQ (not representable / invalid) or EINVAL (truncated at the end).
        out.append(substitute);
        const size_t n = std::min(srcLeft, skip(reinterpret_cast<const unsigned char*>(src), srcLeft));
        src += n;
        srcLeft -= n;
    }
    char* dst = buf;
    size_t dstLeft = sizeof buf;
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    out.append(buf, static_cast<qsizetype>(dst - buf));
    iconv_close(cd);
    return out;
}

// A four-byte emoji starts with 0xF0, and 0xF0 >> 3 is 0x1E, so all four bytes are skipped and
// leave one "?" instead of several. The result is at least 1, or convert() would stay on the same
// byte forever.
size_t utf8CharLength(const unsigned char* p, size_t left) {
    const unsigned char c = p[0];
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    return std::max<size_t>(1, std::min(n, left));
}

} // namespace

QByteArray toGbk(const QString& text) {
    if (text.isEmpty()) return QByteArray();
    return convert("GBK", "UTF-8", text.toUtf8(), QByteArrayLiteral("?"), utf8CharLength);
}

QString fromGbk(const QByteArray& bytes) {
    if (bytes.isEmpty()) return QString();
    // Skipping a single byte lets decoding pick up again at the very next one.
    const QByteArray utf8 = convert("UTF-8", "GB18030", bytes, QByteArrayLiteral("\xEF\xBF\xBD"),
                                    [](const unsigned char*, size_t) { return size_t{1}; });
    return QString::fromUtf8(utf8);
}

QByteArray formValue(const QString& text) { return toGbk(text).toPercentEncoding(); }

} // namespace velmo::net
