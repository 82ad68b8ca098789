// P-256 key pairs for signature tests, made with the openssl command line at test time.
#pragma once

#include <QByteArray>
#include <QString>

namespace vantrel_test {

struct P256Key {
    QString private_pem;   // path of the private key file
    QByteArray public_xy;  // the public point: X then Y, 64 bytes
};

// A fresh key pair whose private key is written into `dir`; false when openssl fails.
bool make_p256_key(const QString& dir, P256Key* key);

// The DER signature of SHA-256(message) under `key`, as openssl writes it; empty on failure.
QByteArray sign_p256(const P256Key& key, const QByteArray& message);

// A DER INTEGER holding `value` as given (no bytes added or removed).
QByteArray der_integer(const QByteArray& value);
// r and s of a DER signature as 32 bytes each, big-endian; false when it does not parse.
bool split_der(const QByteArray& der, QByteArray* r, QByteArray* s);
// The shortest INTEGER content for a 32-byte number (leading zeros dropped, one 0x00 added
// when the top bit is set).
QByteArray minimal_integer(const QByteArray& raw32);

}  // namespace vantrel_test
