/*
 * Makes P-256 keys and signatures by running openssl, and takes apart or builds the DER bytes
 * around them. A key stays in its PEM file, which signing passes back to openssl, while the public
 * point is kept in memory. The DER helpers let a test turn a signature into raw r and s and encode
 * altered numbers again.
 */
#include "support/p256_test_keys.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QUuid>

namespace vantrel_test {
namespace {

bool run_openssl(const QStringList& args, QByteArray* out = nullptr, const QByteArray& input = {}) {
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("openssl")), args);
    if (!p.waitForStarted(10000)) return false;
    p.write(input);
    // Closing the input marks the end of the message; without it openssl dgst would wait for more
    // until the timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return false;
    if (out) *out = p.readAllStandardOutput();
    return true;
}

// Reads a DER length byte form used by openssl's ECDSA output (short or 0x81).
bool read_length(const QByteArray& der, int& pos, int& len) {
    if (pos >= der.size()) return false;
    const int b = static_cast<unsigned char>(der[pos++]);
    if (b < 0x80) {
        len = b;
        return true;
    }
    if (b != 0x81 || pos >= der.size()) return false;
    // Lengths from 128 to 255 take this form: the bytes 81 8A mean 138. pos ends up on the first
    // content byte.
    len = static_cast<unsigned char>(der[pos++]);
    return true;
}

}  // namespace

bool make_p256_key(const QString& dir, P256Key* key) {
    // The random name lets several keys share one folder without overwriting each other.
    const QString pem = dir + QStringLiteral("/p256-") +
                        QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".pem");
    if (!run_openssl({QStringLiteral("ecparam"), QStringLiteral("-name"), QStringLiteral("prime256v1"),
                      QStringLiteral("-genkey"), QStringLiteral("-noout"), QStringLiteral("-out"), pem}))
        return false;
    QByteArray spki;
    if (!run_openssl({QStringLiteral("ec"), QStringLiteral("-in"), pem, QStringLiteral("-pubout"),
                      QStringLiteral("-outform"), QStringLiteral("DER")},
                     &spki))
        return false;
    // The uncompressed point 04||X||Y ends the SubjectPublicKeyInfo.
    if (spki.size() < 65 || spki[spki.size() - 65] != '\x04') return false;
    key->private_pem = pem;
    // The last 65 bytes are the marker 04 and the point, so the last 64 are X and Y.
    key->public_xy = spki.right(64);
    return true;
}

QByteArray sign_p256(const P256Key& key, const QByteArray& message) {
    QByteArray der;
    if (!run_openssl({QStringLiteral("dgst"), QStringLiteral("-sha256"), QStringLiteral("-sign"),
                      key.private_pem},
                     &der, message))
        return {};
    return der;
}

QByteArray der_integer(const QByteArray& value) {
    // The length is a single byte, so `value` must be shorter than 128 bytes.
    return QByteArray(1, '\x02') + QByteArray(1, static_cast<char>(value.size())) + value;
}

bool split_der(const QByteArray& der, QByteArray* r, QByteArray* s) {
    int pos = 0;
    int len = 0;
    if (der.isEmpty() || der[pos++] != '\x30' || !read_length(der, pos, len)) return false;
    QByteArray* parts[] = {r, s};
    for (QByteArray* part : parts) {
        if (pos >= der.size() || der[pos++] != '\x02' || !read_length(der, pos, len)) return false;
        // Checked before mid(), which would otherwise quietly return fewer bytes than the length
        // promises.
        if (pos + len > der.size()) return false;
        QByteArray v = der.mid(pos, len);
        pos += len;
        while (v.size() > 32 && v[0] == '\0') v.remove(0, 1);
        // A 33-byte integer 00 8F... has lost its sign byte by now and fits; a number that is
        // still longer cannot be a P-256 value. Shorter ones are padded on the left to 32.
        if (v.size() > 32) return false;
        *part = QByteArray(32 - v.size(), '\0') + v;
    }
    // Bytes left over after s make the signature invalid.
    return pos == der.size();
}

QByteArray minimal_integer(const QByteArray& raw32) {
    QByteArray v = raw32;
    while (v.size() > 1 && v[0] == '\0') v.remove(0, 1);
    // DER integers are signed, so a leading 85 would read as negative and becomes 00 85. A leading
    // 7F stays as it is.
    if (static_cast<unsigned char>(v[0]) & 0x80) v.prepend('\0');
    return v;
}

}  // namespace vantrel_test
