/*
 * Checks P-256 signatures over update descriptions and builds the exact text such a signature
 * covers. A DER signature is parsed strictly into two 32-byte numbers, the message is hashed with
 * SHA-256, and the platform layer does the curve arithmetic on those raw values. The public key is
 * fixed at build time and comes out empty when malformed, which the verifier refuses by its
 * length. The self-test sends a fixed key, text and signature down the same path, so it needs no
 * build key.
 */
#include "updateverify/updateverify.h"

#include "platform/platform_names.h"
#include "platform/signature_platform.h"

#include <QCryptographicHash>

#include <array>

#ifndef VANTREL_UPDATE_PUBLIC_KEY
#define VANTREL_UPDATE_PUBLIC_KEY ""
#endif

namespace vantrel {
namespace {

using Raw32 = std::array<unsigned char, 32>;

// One DER INTEGER at `pos`: tag 0x02, a length byte 1..127, the value within `sig`. A value
// over 32 bytes is taken only when every byte before its last 32 is zero; a shorter one is
// right-aligned in 32 bytes. `pos` moves past the value.
bool read_integer(const QByteArray& sig, qsizetype& pos, Raw32& out) {
    // `pos` is written only on success, so a failed read leaves it where it was, though `out` may
    // already be overwritten.
    const qsizetype n = sig.size();
    if (pos + 2 > n) return false;
    if (static_cast<unsigned char>(sig[pos]) != 0x02) return false;
    const int len = static_cast<unsigned char>(sig[pos + 1]);
    if (len < 1 || len > 127) return false;
    const qsizetype start = pos + 2;
    if (start + len > n) return false;
    out.fill(0);
    if (len > 32) {
        // With a length of 33, this checks just the byte at `start`, and the copy below begins at
        // `start + 1`.
        for (qsizetype i = start; i < start + len - 32; ++i)
            if (sig[i] != 0) return false;
        for (int i = 0; i < 32; ++i)
            out[i] = static_cast<unsigned char>(sig[start + len - 32 + i]);
    } else {
        // A 31-byte value fills out[1] to out[31]; out[0] keeps the zero from the fill above.
        for (int i = 0; i < len; ++i)
            out[32 - len + i] = static_cast<unsigned char>(sig[start + i]);
    }
    pos = start + len;
    return true;
}

// The signature's r and s, or false when its DER form is not the strict one.
bool parse_signature(const QByteArray& sig, Raw32& r, Raw32& s) {
    const qsizetype n = sig.size();
    // Eight bytes is the smallest form: a two-byte header and two integers of three bytes each.
    // The check also makes reading sig[2] below valid.
    if (n < 8 || static_cast<unsigned char>(sig[0]) != 0x30) return false;
    const int b1 = static_cast<unsigned char>(sig[1]);
    qsizetype header = 0;
    qsizetype length = 0;
    if (b1 < 0x80) {
        header = 2;
        length = b1;
    } else if (b1 == 0x81) {
        header = 3;
        length = static_cast<unsigned char>(sig[2]);
    } else {
        return false;
    }
    // The declared length must match the input exactly: two 33-byte integers take 35 bytes each,
    // so the header says 70 and the whole is 72 bytes.
    if (n != header + length) return false;
    qsizetype pos = header;
    if (!read_integer(sig, pos, r)) return false;
    if (!read_integer(sig, pos, s)) return false;
    // Bytes left after s, even if counted in the declared length, make the signature invalid.
    return pos == n;
}

// Needed before QByteArray::fromHex, which skips invalid characters instead of failing. Empty text
// passes, so the caller checks the length too.
bool is_hex(const QByteArray& text) {
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

// The self-test's key pair was made once with openssl; its private key was not kept.
constexpr char kSelfTestKey[] =
    "ab35287a03ca0a5ec569b89a309fe31059d40305a58c29c2b13dcb72a8832097"
    "1988a655bbd7dbc931b9cecf878105222da0e088c91de01d6248bddf73c2a765";
constexpr char kSelfTestSignature[] =
    "MEYCIQCXAU1yvhYwL5DsxTrZ7hA0PkIB345wrZO6X98driyObQIhAJ0uSQl8qLA8+kAFlAbUETNNDgE4h+ZLXrTlpbbSKdKl";
// The signature covers these exact bytes, so changing even one character makes the self-test fail.
constexpr char kSelfTestText[] =
    "vantrel update v1\n"
    "version 0.0 selftest\n"
    "platform any\n"
    "size 1\n"
    "sha256 0000000000000000000000000000000000000000000000000000000000000000\n";

}  // namespace

bool verify_p256(const QByteArray& public_key, const QByteArray& message,
                 const QByteArray& der_signature) {
    if (public_key.size() != 64) return false;
    Raw32 r{};
    Raw32 s{};
    if (!parse_signature(der_signature, r, s)) return false;
    const QByteArray digest = QCryptographicHash::hash(message, QCryptographicHash::Sha256);
    return signature_platform::verify_p256_digest(
        public_key, digest, QByteArray(reinterpret_cast<const char*>(r.data()), 32),
        QByteArray(reinterpret_cast<const char*>(s.data()), 32));
}

bool can_verify_updates() { return true; }

QByteArray update_public_key() {
    const QByteArray hex(VANTREL_UPDATE_PUBLIC_KEY);
    // 128 hex digits decode to the 64 bytes that verify_p256 requires.
    if (hex.size() != 128 || !is_hex(hex)) return {};
    return QByteArray::fromHex(hex);
}

QString update_platform() { return platform_names::update_platform(); }

// The result must match the signed text byte for byte, including the field order, single spaces
// and final newline. Both hashes are lowercased so their letter case cannot alter the message;
// version, platform and terms version go in as given.
QByteArray signed_update_text(const QString& version, const QString& platform, qint64 size,
                              const QString& sha256, bool paid, const QString& terms_version,
                              const QString& terms_sha256) {
    QByteArray text("vantrel update v1\nversion ");
    text += version.toUtf8();
    text += "\nplatform ";
    text += platform.toUtf8();
    text += "\nsize ";
    text += QByteArray::number(size);
    text += "\nsha256 ";
    text += sha256.toLower().toUtf8();
    text += "\npaid ";
    text += paid ? "yes" : "no";
    text += "\nterms ";
    text += terms_version.toUtf8();
    text += ' ';
    text += terms_sha256.toLower().toUtf8();
    text += '\n';
    return text;
}

SelfTestResult run_update_self_test() {
    const QByteArray key = QByteArray::fromHex(kSelfTestKey);
    const QByteArray sig = QByteArray::fromBase64(kSelfTestSignature);
    const QByteArray good(kSelfTestText);
    QByteArray tampered = good;
    // The last byte is the newline, so size - 2 is the final hash digit, turned from 0 to 1.
    tampered[tampered.size() - 2] = '1';
    SelfTestResult result;
    result.good = verify_p256(key, good, sig);
    result.tampered = verify_p256(key, tampered, sig);
    return result;
}

QByteArray self_test_line(const SelfTestResult& result) {
    return QByteArray("T522 update signature self-test: good ") +
           (result.good ? "accepted" : "REFUSED") + ", tampered " +
           (result.tampered ? "ACCEPTED" : "refused") + " -> " +
           (result.passed() ? "PASS" : "FAIL") + "\n";
}

}  // namespace vantrel
