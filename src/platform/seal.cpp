/*
 * Turns a secret into a key and computes a keyed hex seal over a sequence of fields. deriveKey
 * runs a deliberately slow password hash, so its results are kept in a cache shared by all threads
 * under a mutex. A Mac is built from such a key, fed through add in a fixed order, and finished by
 * one call to hex.
 */
#include "platform/seal.h"

#include <QHash>
#include <QMutex>
#include <sodium.h>
#include <stdexcept>

namespace velmo::seal {

namespace {
struct Cache {
    QMutex mutex;
    QHash<QByteArray, QByteArray> keys;   // by a hash of the secret, never the secret itself
};
Cache& cache() {
    static Cache c;
    return c;
}
} // namespace

QByteArray deriveKey(const QByteArray& secret) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium failed to start");
    QByteArray id(crypto_generichash_BYTES, '\0');
    crypto_generichash(reinterpret_cast<unsigned char*>(id.data()), id.size(),
                       reinterpret_cast<const unsigned char*>(secret.constData()), secret.size(), nullptr, 0);
    Cache& c = cache();
    {
        QMutexLocker lock(&c.mutex);
        const auto it = c.keys.constFind(id);
        if (it != c.keys.constEnd()) return *it;
    }
    // The salt names the purpose: the same password gives this key and no other.
    unsigned char salt[crypto_pwhash_SALTBYTES];
    static const char purpose[] = "velmo operation log seal v1";
    // The salt is fixed by this text without its closing NUL; changing the text or the limits
    // below changes every derived key, and seals made before no longer match.
    crypto_generichash(salt, sizeof salt, reinterpret_cast<const unsigned char*>(purpose), sizeof purpose - 1,
                       nullptr, 0);
    QByteArray key(crypto_auth_KEYBYTES, '\0');
    if (crypto_pwhash(reinterpret_cast<unsigned char*>(key.data()), key.size(), secret.constData(),
                      secret.size(), salt, crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                      crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("key derivation ran out of memory");
    // The slow hash ran unlocked, so two threads may derive the same secret at once; both get the
    // same key, and the second insert changes nothing.
    QMutexLocker lock(&c.mutex);
    c.keys.insert(id, key);
    return key;
}

struct Mac::State {
    crypto_auth_hmacsha512256_state st;
};

Mac::Mac(const QByteArray& key) : s_(new State) {
    if (key.size() != crypto_auth_KEYBYTES) throw std::invalid_argument("seal key of the wrong size");
    // Checking a long chain seals row after row with one key: the keyed state
    // is made once and copied, instead of hashing the key into it every time.
    thread_local QByteArray lastKey;
    thread_local State keyed;
    // lastKey starts empty and the size check rules out an empty key, so a thread's first Mac
    // always fills keyed.
    if (lastKey != key) {
        crypto_auth_hmacsha512256_init(&keyed.st, reinterpret_cast<const unsigned char*>(key.constData()), key.size());
        lastKey = key;
    }
    s_->st = keyed.st;
}

Mac::~Mac() {
    sodium_memzero(s_, sizeof *s_);
    delete s_;
}

Mac& Mac::add(const char* data, qsizetype size) {
    unsigned char len[8];
    // The length goes first, lowest byte first (258 gives 02 01 and six zeros), so "ab", "c" and
    // "a", "bc" seal differently and an empty field still counts.
    for (int i = 0; i < 8; ++i) len[i] = static_cast<unsigned char>((quint64(size) >> (8 * i)) & 0xff);
    crypto_auth_hmacsha512256_update(&s_->st, len, sizeof len);
    if (size > 0) crypto_auth_hmacsha512256_update(&s_->st, reinterpret_cast<const unsigned char*>(data), size);
    return *this;
}

Mac& Mac::add(qint64 number) {
    const QByteArray t = QByteArray::number(number);
    return add(t.constData(), t.size());
}

QByteArray Mac::hex() {
    unsigned char out[crypto_auth_hmacsha512256_BYTES];
    crypto_auth_hmacsha512256_final(&s_->st, out);
    QByteArray h(sizeof out * 2, '\0');
    // The extra byte is for the closing NUL, which lands on QByteArray's own terminator.
    sodium_bin2hex(h.data(), h.size() + 1, out, sizeof out);
    return h;
}

} // namespace velmo::seal
