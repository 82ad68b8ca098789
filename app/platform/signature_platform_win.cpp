/*
 * Checks a P-256 signature over a finished digest through CNG. The raw point is wrapped in a
 * public key blob and imported, and the signature is passed as plain bytes with no DER step. A
 * failed call at any stage gives false, and the two handle structs release what was opened.
 */
#include "platform/signature_platform.h"

#include <windows.h>
#include <bcrypt.h>

#include <vector>

namespace signature_platform {
namespace {

struct Algorithm {
    BCRYPT_ALG_HANDLE handle = nullptr;
    ~Algorithm() {
        if (handle) BCryptCloseAlgorithmProvider(handle, 0);
    }
};

struct Key {
    BCRYPT_KEY_HANDLE handle = nullptr;
    ~Key() {
        if (handle) BCryptDestroyKey(handle);
    }
};

// Success and informational NTSTATUS codes are zero or above; warnings and errors are negative.
bool ok(NTSTATUS status) { return status >= 0; }

}  // namespace

bool verify_p256_digest(const QByteArray& xy, const QByteArray& digest, const QByteArray& r,
                        const QByteArray& s) {
    if (xy.size() != 64 || digest.size() != 32 || r.size() != 32 || s.size() != 32) return false;
    Algorithm algorithm;
    if (!ok(BCryptOpenAlgorithmProvider(&algorithm.handle, BCRYPT_ECDSA_P256_ALGORITHM, nullptr, 0)))
        return false;
    // The public blob: its header, then X and Y.
    std::vector<unsigned char> blob(sizeof(BCRYPT_ECCKEY_BLOB) + 64);
    auto* header = reinterpret_cast<BCRYPT_ECCKEY_BLOB*>(blob.data());
    header->dwMagic = BCRYPT_ECDSA_PUBLIC_P256_MAGIC;
    // The length of one coordinate, not of the whole 64-byte point.
    header->cbKey = 32;
    memcpy(blob.data() + sizeof(BCRYPT_ECCKEY_BLOB), xy.constData(), 64);
    // Declared after `algorithm`, so the key is destroyed before its provider is closed.
    Key key;
    if (!ok(BCryptImportKeyPair(algorithm.handle, nullptr, BCRYPT_ECCPUBLIC_BLOB, &key.handle,
                                blob.data(), static_cast<ULONG>(blob.size()), 0)))
        return false;
    // CNG takes the signature as r then s, each 32 bytes.
    QByteArray rs = r + s;
    // A copy, because the call takes non-const pointers.
    QByteArray hash = digest;
    return BCryptVerifySignature(key.handle, nullptr, reinterpret_cast<PUCHAR>(hash.data()),
                                 static_cast<ULONG>(hash.size()),
                                 reinterpret_cast<PUCHAR>(rs.data()),
                                 static_cast<ULONG>(rs.size()), 0) == 0;
}

}  // namespace signature_platform
