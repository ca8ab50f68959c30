/*
 * Turns a password into a self-contained libsodium hash string, and checks typed text against
 * either such a string or a plain stored value, told apart by the prefix alone.
 */
#include "platform/password.h"

#include <sodium.h>
#include <stdexcept>

namespace velmo::password {

namespace {
void ensureInit() {
    // The static runs sodium_init once, even with several threads; a failure is remembered, so
    // later calls throw too.
    static const bool ok = sodium_init() >= 0;
    if (!ok) throw std::runtime_error("libsodium init failed");
}
} // namespace

QString hash(const QString& plain) {
    ensureInit();
    const QByteArray p = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, p.constData(), p.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    // The string carries its own random salt and cost settings, so hashing the same text twice
    // gives different results.
    return QString::fromLatin1(out);
}

bool isHash(const QString& stored) { return stored.startsWith(QStringLiteral("$argon2id$")); }

bool check(const QString& stored, const QString& typed) {
    if (!isHash(stored)) return stored == typed;
    ensureInit();
    const QByteArray s = stored.toLatin1();
    const QByteArray t = typed.toUtf8();
    return crypto_pwhash_str_verify(s.constData(), t.constData(), t.size()) == 0;
}

} // namespace velmo::password
