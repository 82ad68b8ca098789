// The update signature through the system's own curve arithmetic (OpenSSL on Linux, CNG on
// Windows): an update manifest signed with a fresh key by the openssl command verifies, and the
// same text or signature with any one byte changed, or another key, is refused. Linux's openssl
// cannot be started from a Windows program, so on Windows the test script makes the keys and
// the signature before the run and names their folder in VANTREL_TEST_SIGNATURES; on Linux
// they are made here.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "service/update_manifest.h"
#include "support/test_env.h"
#include "updateverify/updateverify.h"

#ifndef _WIN32
#include "support/p256_test_keys.h"
#endif

namespace {

// The release the manifest offers. The test script signs the same text for Windows
// (scripts/windows-app-tests.sh); the text read back from the manifest is checked against it.
const QString kVersion = QStringLiteral("1.0.3");
constexpr qint64 kSize = 4096;
const QString kSha = QStringLiteral("ab").repeated(32);
const QString kTermsVersion = QStringLiteral("1.1");
const QString kTermsSha = QStringLiteral("cd").repeated(32);

struct Signed {
    QByteArray public_xy;    // the signer's point, X then Y
    QByteArray stranger_xy;  // another key's point
    QByteArray text;         // the bytes the signature is over
    QByteArray sig;          // DER, as openssl wrote it
};

QByteArray release_text() {
    return vantrel::signed_update_text(kVersion, vantrel::update_platform(), kSize, kSha, false, kTermsVersion,
                                       kTermsSha);
}

#ifdef _WIN32
// The point that ends a SubjectPublicKeyInfo in DER (04, X, Y); empty when it is not one.
QByteArray point_of(const QByteArray& spki) {
    if (spki.size() < 65 || spki[spki.size() - 65] != '\x04') return {};
    return spki.right(64);
}
#endif

// The keys and the signature; `why` says what is missing.
bool make_signed(const QString& dir, Signed* out, std::string* why) {
#ifdef _WIN32
    (void)dir;
    const QString from = qEnvironmentVariable("VANTREL_TEST_SIGNATURES");
    if (from.isEmpty()) {
        *why = "VANTREL_TEST_SIGNATURES names no folder (scripts/windows-app-tests.sh makes it)";
        return false;
    }
    out->public_xy = point_of(vantrel_test::read_file(from + QStringLiteral("/public.der")));
    out->stranger_xy = point_of(vantrel_test::read_file(from + QStringLiteral("/stranger.der")));
    out->text = vantrel_test::read_file(from + QStringLiteral("/text"));
    out->sig = vantrel_test::read_file(from + QStringLiteral("/text.sig"));
#else
    vantrel_test::P256Key key, stranger;
    if (!vantrel_test::make_p256_key(dir, &key) || !vantrel_test::make_p256_key(dir, &stranger)) {
        *why = "openssl made no key";
        return false;
    }
    out->public_xy = key.public_xy;
    out->stranger_xy = stranger.public_xy;
    out->text = release_text();
    out->sig = vantrel_test::sign_p256(key, out->text);
#endif
    if (out->public_xy.size() != 64 || out->stranger_xy.size() != 64 || out->text.isEmpty() || out->sig.isEmpty()) {
        *why = "a key, the text or the signature is missing";
        return false;
    }
    return true;
}

// The manifest a check would fetch, offering the release for this system with `sig`.
QByteArray manifest(const QByteArray& sig) {
    const QJsonObject entry{{"url", "https://example.invalid/dl/installer"},
                            {"size", double(kSize)},
                            {"sha256", kSha.toUpper()},
                            {"sig", QString::fromLatin1(sig.toBase64())}};
    const QJsonObject m{{"version", kVersion},
                        {"url", "https://example.invalid/release"},
                        {"paid", false},
                        {"downloads", QJsonObject{{vantrel::update_platform(), entry}}},
                        {"terms", QJsonObject{{"version", kTermsVersion},
                                              {"url", "https://example.invalid/terms.txt"},
                                              {"sha256", kTermsSha}}}};
    return QJsonDocument(m).toJson(QJsonDocument::Compact);
}

}  // namespace

TEST(UpdateSignature, ASignedManifestVerifiesAndAnyChangedByteIsRefused) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Signed s;
    std::string why;
    ASSERT_TRUE(make_signed(dir.path(), &s, &why)) << why;

    // The manifest as the update check reads it gives back the text that was signed.
    const vantrel::ManifestAnswer answer = vantrel::read_update_manifest(manifest(s.sig), vantrel::update_platform());
    ASSERT_TRUE(answer.error.isEmpty()) << answer.error.toStdString();
    const vantrel::UpdateOffer& o = answer.offer;
    const QByteArray text = vantrel::signed_update_text(o.version, vantrel::update_platform(), o.size, o.sha256,
                                                        o.paid, o.termsVersion, o.termsSha256);
    ASSERT_EQ(text, release_text());
    ASSERT_EQ(text, s.text) << "the signer was given another text";
    const QByteArray sig = QByteArray::fromBase64(o.sig.toLatin1());
    ASSERT_EQ(sig, s.sig);

    EXPECT_TRUE(vantrel::verify_p256(s.public_xy, text, sig));
    EXPECT_FALSE(vantrel::verify_p256(s.stranger_xy, text, sig));
    for (int i = 0; i < text.size(); ++i) {
        QByteArray changed = text;
        changed[i] = char(changed[i] ^ 0x01);
        EXPECT_FALSE(vantrel::verify_p256(s.public_xy, changed, sig)) << "text byte " << i;
    }
    for (int i = 0; i < sig.size(); ++i) {
        QByteArray changed = sig;
        changed[i] = char(changed[i] ^ 0x01);
        EXPECT_FALSE(vantrel::verify_p256(s.public_xy, text, changed)) << "signature byte " << i;
    }

    // The built-in self-test the update service runs says so in the same words on every system.
    EXPECT_EQ(vantrel::self_test_line(vantrel::run_update_self_test()),
              QByteArray("T522 update signature self-test: good accepted, tampered refused -> PASS\n"));
}
