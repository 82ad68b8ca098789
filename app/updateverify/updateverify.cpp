#include "updateverify/updateverify.h"

#include <QCryptographicHash>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>

#include <array>
#include <memory>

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
    const qsizetype n = sig.size();
    if (pos + 2 > n) return false;
    if (static_cast<unsigned char>(sig[pos]) != 0x02) return false;
    const int len = static_cast<unsigned char>(sig[pos + 1]);
    if (len < 1 || len > 127) return false;
    const qsizetype start = pos + 2;
    if (start + len > n) return false;
    out.fill(0);
    if (len > 32) {
        for (qsizetype i = start; i < start + len - 32; ++i)
            if (sig[i] != 0) return false;
        for (int i = 0; i < 32; ++i)
            out[i] = static_cast<unsigned char>(sig[start + len - 32 + i]);
    } else {
        for (int i = 0; i < len; ++i)
            out[32 - len + i] = static_cast<unsigned char>(sig[start + i]);
    }
    pos = start + len;
    return true;
}

// The signature's r and s, or false when its DER form is not the strict one.
bool parse_signature(const QByteArray& sig, Raw32& r, Raw32& s) {
    const qsizetype n = sig.size();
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
    if (n != header + length) return false;
    qsizetype pos = header;
    if (!read_integer(sig, pos, r)) return false;
    if (!read_integer(sig, pos, s)) return false;
    return pos == n;
}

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
    if (!OSSL_PARAM_BLD_push_octet_string(bld.get(), OSSL_PKEY_PARAM_PUB_KEY, point.constData(),
                                          static_cast<size_t>(point.size())))
        return nullptr;
    std::unique_ptr<OSSL_PARAM, ParamFree> params(OSSL_PARAM_BLD_to_param(bld.get()));
    if (!params) return nullptr;
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
    if (!ctx || EVP_PKEY_fromdata_init(ctx.get()) <= 0) return nullptr;
    EVP_PKEY* key = nullptr;
    if (EVP_PKEY_fromdata(ctx.get(), &key, EVP_PKEY_PUBLIC_KEY, params.get()) <= 0) return nullptr;
    return std::unique_ptr<EVP_PKEY, PkeyFree>(key);
}

// r and s re-encoded as the DER form libcrypto reads.
QByteArray encode_signature(const Raw32& r, const Raw32& s) {
    std::unique_ptr<ECDSA_SIG, SigFree> sig(ECDSA_SIG_new());
    if (!sig) return {};
    BIGNUM* br = BN_bin2bn(r.data(), static_cast<int>(r.size()), nullptr);
    BIGNUM* bs = BN_bin2bn(s.data(), static_cast<int>(s.size()), nullptr);
    if (!br || !bs || !ECDSA_SIG_set0(sig.get(), br, bs)) {
        BN_free(br);
        BN_free(bs);
        return {};
    }
    const int len = i2d_ECDSA_SIG(sig.get(), nullptr);
    if (len <= 0) return {};
    QByteArray der(len, '\0');
    auto* p = reinterpret_cast<unsigned char*>(der.data());
    if (i2d_ECDSA_SIG(sig.get(), &p) != len) return {};
    return der;
}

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
    const auto key = make_key(public_key);
    if (!key) return false;
    const QByteArray der = encode_signature(r, s);
    if (der.isEmpty()) return false;
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
    if (!ctx || EVP_PKEY_verify_init(ctx.get()) <= 0) return false;
    if (EVP_PKEY_CTX_set_signature_md(ctx.get(), EVP_sha256()) <= 0) return false;
    return EVP_PKEY_verify(ctx.get(), reinterpret_cast<const unsigned char*>(der.constData()),
                           static_cast<size_t>(der.size()),
                           reinterpret_cast<const unsigned char*>(digest.constData()),
                           static_cast<size_t>(digest.size())) == 1;
}

bool can_verify_updates() { return true; }

QByteArray update_public_key() {
    const QByteArray hex(VANTREL_UPDATE_PUBLIC_KEY);
    if (hex.size() != 128 || !is_hex(hex)) return {};
    return QByteArray::fromHex(hex);
}

QString update_platform() { return QStringLiteral("linux-x64"); }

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
