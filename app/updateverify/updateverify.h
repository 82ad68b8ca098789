// The update signature check: an ECDSA P-256 signature (DER) over the SHA-256 of a message,
// verified against a raw public point, and the texts and constants that go with it.
#pragma once

#include <QByteArray>
#include <QString>

namespace vantrel {

// True exactly when `der_signature` is a valid ECDSA P-256 signature of the SHA-256 of
// `message` under `public_key` (64 bytes: X then Y, big-endian). The DER form is checked
// strictly first: a SEQUENCE whose length is in the short form or 0x81, two INTEGERs with
// one-byte lengths, r or s over 32 bytes only with leading 0x00 bytes, nothing after s.
bool verify_p256(const QByteArray& public_key, const QByteArray& message,
                 const QByteArray& der_signature);

// Whether this build can verify update signatures.
bool can_verify_updates();

// The update public key of this build (64 bytes), from the VANTREL_UPDATE_PUBLIC_KEY build
// setting; empty when the setting is not 128 hexadecimal digits.
QByteArray update_public_key();

// This build's platform key in update manifests.
QString update_platform();

// The text an update's signature covers: seven lines, each ending in "\n".
QByteArray signed_update_text(const QString& version, const QString& platform, qint64 size,
                              const QString& sha256, bool paid, const QString& terms_version,
                              const QString& terms_sha256);

// The built-in check of the verifier: a signature made once with a test key, verified
// against its text (must pass) and a text with one digit changed (must fail).
struct SelfTestResult {
    bool good = false;      // the signature verified over the good text
    bool tampered = false;  // the signature verified over the changed text
    bool passed() const { return good && !tampered; }
};
SelfTestResult run_update_self_test();

// The one line the self-test prints, ending in "\n".
QByteArray self_test_line(const SelfTestResult& result);

}  // namespace vantrel
