// The system's ECDSA P-256 verification, under the update signature check: OpenSSL's
// libcrypto on Linux, Windows' CNG on Windows (signature_platform_<system>.cpp). The caller
// has parsed and checked the signature's form; this only does the curve arithmetic.
#pragma once

#include <QByteArray>

namespace signature_platform {

// True exactly when (r, s) is a valid ECDSA P-256 signature of `digest` (the 32-byte SHA-256
// of the message) under the public point `xy` (64 bytes: X then Y, big-endian). `r` and `s`
// are 32 bytes each, big-endian. Any other size is refused.
bool verify_p256_digest(const QByteArray& xy, const QByteArray& digest, const QByteArray& r,
                        const QByteArray& s);

}  // namespace signature_platform
