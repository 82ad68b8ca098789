/*
 * Checks a P-256 signature over a finished digest through OpenSSL's EVP interface. The raw point
 * becomes an EVP_PKEY and the raw r and s become a DER signature, since EVP_PKEY_verify takes
 * those forms; a failure in either step makes the answer false. No state is kept between calls,
 * and each OpenSSL object belongs to a unique_ptr, so the early returns release what was made so
 * far.
 */
#include "platform/signature_platform.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>

#include <memory>

namespace signature_platform {
namespace {

struct PkeyFree {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
struct PkeyCtxFree {
    void operator()(EVP_PKEY_CTX* p) const { EVP_PKEY_CTX_free(p); }
};
struct ParamBldFree {
    void operator()(OSSL_PARAM_BLD* p) const { OSSL_PARAM_BLD_free(p); }
};
struct ParamFree {
    void operator()(OSSL_PARAM* p) const { OSSL_PARAM_free(p); }
};
struct SigFree {
    void operator()(ECDSA_SIG* p) const { ECDSA_SIG_free(p); }
};

// The P-256 public key for the point 04 || X || Y.
std::unique_ptr<EVP_PKEY, PkeyFree> make_key(const QByteArray& xy) {
    QByteArray point(1, '\x04');
    point += xy;
    std::unique_ptr<OSSL_PARAM_BLD, ParamBldFree> bld(OSSL_PARAM_BLD_new());
    if (!bld) return nullptr;
    if (!OSSL_PARAM_BLD_push_utf8_string(bld.get(), OSSL_PKEY_PARAM_GROUP_NAME, "prime256v1", 0))
        return nullptr;
    // The builder keeps a pointer to these bytes, not a copy, so `point` must live until
    // OSSL_PARAM_BLD_to_param has run.
    if (!OSSL_PARAM_BLD_push_octet_string(bld.get(), OSSL_PKEY_PARAM_PUB_KEY, point.constData(),
                                          static_cast<size_t>(point.size())))
        return nullptr;
    std::unique_ptr<OSSL_PARAM, ParamFree> params(OSSL_PARAM_BLD_to_param(bld.get()));
    if (!params) return nullptr;
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
    if (!ctx || EVP_PKEY_fromdata_init(ctx.get()) <= 0) return nullptr;
    EVP_PKEY* key = nullptr;
    // Coordinates that do not lie on the curve are refused here, so the caller gets a null key.
    if (EVP_PKEY_fromdata(ctx.get(), &key, EVP_PKEY_PUBLIC_KEY, params.get()) <= 0) return nullptr;
    return std::unique_ptr<EVP_PKEY, PkeyFree>(key);
}

// r and s encoded as the DER form libcrypto reads.
QByteArray encode_signature(const QByteArray& r, const QByteArray& s) {
    std::unique_ptr<ECDSA_SIG, SigFree> sig(ECDSA_SIG_new());
    if (!sig) return {};
    BIGNUM* br = BN_bin2bn(reinterpret_cast<const unsigned char*>(r.constData()),
                           static_cast<int>(r.size()), nullptr);
    BIGNUM* bs = BN_bin2bn(reinterpret_cast<const unsigned char*>(s.constData()),
                           static_cast<int>(s.size()), nullptr);
    // On success the signature owns both numbers and frees them itself; they are freed by hand
    // only when that handover did not happen. BN_free accepts null.
    if (!br || !bs || !ECDSA_SIG_set0(sig.get(), br, bs)) {
        BN_free(br);
        BN_free(bs);
        return {};
    }
    // The first call only measures, as the DER length varies: an integer with its top bit set
    // gains a zero byte, so two such 32-byte values give 2 + 2 * (2 + 33) = 72 bytes.
    const int len = i2d_ECDSA_SIG(sig.get(), nullptr);
    if (len <= 0) return {};
    QByteArray der(len, '\0');
    // i2d_ECDSA_SIG moves the pointer it is given past the output, hence a separate variable.
    auto* p = reinterpret_cast<unsigned char*>(der.data());
    if (i2d_ECDSA_SIG(sig.get(), &p) != len) return {};
    return der;
}

}  // namespace

bool verify_p256_digest(const QByteArray& xy, const QByteArray& digest, const QByteArray& r,
                        const QByteArray& s) {
    if (xy.size() != 64 || digest.size() != 32 || r.size() != 32 || s.size() != 32) return false;
    const auto key = make_key(xy);
    if (!key) return false;
    const QByteArray der = encode_signature(r, s);
    if (der.isEmpty()) return false;
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
    if (!ctx || EVP_PKEY_verify_init(ctx.get()) <= 0) return false;
    // This names the hash that made the digest; nothing is hashed again.
    if (EVP_PKEY_CTX_set_signature_md(ctx.get(), EVP_sha256()) <= 0) return false;
    // A mismatch gives 0 and an error can give a negative value, so only 1 counts as valid.
    return EVP_PKEY_verify(ctx.get(), reinterpret_cast<const unsigned char*>(der.constData()),
                           static_cast<size_t>(der.size()),
                           reinterpret_cast<const unsigned char*>(digest.constData()),
                           static_cast<size_t>(digest.size())) == 1;
}

}  // namespace signature_platform
