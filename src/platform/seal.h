#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Keyed seals (libsodium crypto_auth, HMAC-SHA-512-256) over a sequence of
// fields, for records that must show when someone changed them afterwards.
namespace velmo::seal {

// The 32-byte sealing key of `secret` (the database password): Argon2id with
// a salt fixed for this one purpose, so the key is as costly to guess from a
// seal as the password itself and differs from every other key of the
// password. Derived once per secret in a run and kept in memory only.
QByteArray deriveKey(const QByteArray& secret);

// A seal being computed: fields go in one by one, each with its length, so
// no two different field lists give the same input.
class Mac {
public:
    explicit Mac(const QByteArray& key);
    ~Mac();
    Mac(const Mac&) = delete;
    Mac& operator=(const Mac&) = delete;
    Mac& add(const char* data, qsizetype size);
    Mac& add(QByteArrayView bytes) { return add(bytes.data(), bytes.size()); }
    Mac& add(const QByteArray& bytes) { return add(bytes.constData(), bytes.size()); }
    Mac& add(const QString& text) { return add(text.toUtf8()); }
    Mac& add(qint64 number);
    // The seal as 64 lowercase hex digits; the Mac is spent afterwards.
    QByteArray hex();

private:
    struct State;
    State* s_;
};

} // namespace velmo::seal
