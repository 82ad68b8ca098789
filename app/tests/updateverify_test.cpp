// The update signature check: real openssl-made signatures, the strict DER forms it takes
// and refuses, the signed text, the build's key and the built-in self-test.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "support/p256_test_keys.h"
#include "updateverify/updateverify.h"

using vantrel::verify_p256;
using vantrel_test::der_integer;
using vantrel_test::minimal_integer;

namespace {

// Puts the tag 0x30 and a single length byte in front of the content. One byte holds the length in
// DER's short form up to 127; the largest content built here is 77 bytes (an integer of 40 bytes
// and one of 33, with two header bytes for each).
QByteArray sequence(const QByteArray& content) {
    return QByteArray(1, '\x30') + QByteArray(1, static_cast<char>(content.size())) + content;
}

class UpdateVerify : public ::testing::Test {
protected:
    // The order matters: the key is made in the directory, the signature with the key, and r and s
    // are cut out of the signature. A failed ASSERT here keeps the test body from running on an
    // empty key or signature.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(vantrel_test::make_p256_key(dir_.path(), &key_));
        sig_ = vantrel_test::sign_p256(key_, message_);
        ASSERT_FALSE(sig_.isEmpty());
        ASSERT_TRUE(vantrel_test::split_der(sig_, &r_, &s_));
    }

    QTemporaryDir dir_;
    vantrel_test::P256Key key_;
    const QByteArray message_ = QByteArrayLiteral("vantrel update v1\nversion 1.0.3\n");
    QByteArray sig_, r_, s_;
};

TEST_F(UpdateVerify, OpensslSignatureVerifiesOnlyForItsMessageAndKey) {
    EXPECT_TRUE(verify_p256(key_.public_xy, message_, sig_));
    QByteArray other = message_;
    // The last byte is the newline, so size - 2 is the final digit: version 1.0.3 becomes 1.0.4
    // and the length stays the same.
    other[other.size() - 2] = '4';
    EXPECT_FALSE(verify_p256(key_.public_xy, other, sig_));

    vantrel_test::P256Key stranger;
    ASSERT_TRUE(vantrel_test::make_p256_key(dir_.path(), &stranger));
    EXPECT_FALSE(verify_p256(stranger.public_xy, message_, sig_));
    // The key has to be exactly 64 bytes, x and then y. One byte less and one byte more are both
    // refused, not padded or cut.
    EXPECT_FALSE(verify_p256(key_.public_xy.left(63), message_, sig_));
    EXPECT_FALSE(verify_p256(key_.public_xy + '\0', message_, sig_));
    // A point that is not on the curve.
    QByteArray off_curve = key_.public_xy;
    // Flips the lowest bit of the last byte of y and leaves x alone. A given x has just two
    // matching y values on the curve, y and p - y, so a neighbouring y misses it.
    off_curve[63] = static_cast<char>(off_curve[63] ^ 1);
    EXPECT_FALSE(verify_p256(off_curve, message_, sig_));
}

TEST_F(UpdateVerify, DerFormsAreCheckedByteForByte) {
    const QByteArray r = der_integer(minimal_integer(r_));
    const QByteArray s = der_integer(minimal_integer(s_));
    const QByteArray body = r + s;
    const QByteArray zero_lead_r = der_integer(QByteArray(1, '\0') + r_);         // 33 bytes
    // Eight zero bytes in front leave the number unchanged, so the check has to drop leading zeros
    // before it fits r into 32 bytes. The 0x01 lead byte below makes a larger number that cannot
    // fit.
    const QByteArray wide_r = der_integer(QByteArray(8, '\0') + r_);              // 40 bytes
    const QByteArray one_lead_r = der_integer(QByteArray(1, '\x01') + r_);        // 33 bytes
    // The body is at most 70 bytes, so strict DER would write its length in one byte. The 0x81
    // form is taken all the same, while the 0x82 form, with two length bytes, is refused.
    QByteArray long_form_81 = QByteArrayLiteral("\x30\x81") + QByteArray(1, static_cast<char>(body.size())) + body;
    QByteArray long_form_82 = QByteArrayLiteral("\x30\x82") + QByteArray(1, '\0') +
                              QByteArray(1, static_cast<char>(body.size())) + body;
    QByteArray wrong_r_tag = sequence(body);
    // Index 2 is the tag of r, right after the SEQUENCE's tag and length byte.
    wrong_r_tag[2] = '\x03';
    // The length of s is replaced by 0x7f, which claims 127 bytes where at most 33 follow. The
    // outer length is still right, so the refusal has to come from the bounds check on s itself.
    QByteArray s_past_end = sequence(r + QByteArrayLiteral("\x02\x7f") + s.mid(2));

    struct Case {
        const char* name;
        QByteArray der;
        bool ok;
    };
    // The swapped case is well-formed DER and fails in the signature arithmetic, not in the
    // parser. Eight bytes is the least two one-byte integers can take: 2 for the SEQUENCE header
    // and 3 for each integer.
    const Case cases[] = {
        {"as openssl wrote it", sig_, true},
        {"minimal integers", sequence(body), true},
        {"SEQUENCE length in the 0x81 form", long_form_81, true},
        {"r with a 0x00 lead byte, 33 bytes", sequence(zero_lead_r + s), true},
        {"r padded with zeros to 40 bytes", sequence(wide_r + s), true},
        {"s with a 0x00 lead byte, 33 bytes", sequence(r + der_integer(QByteArray(1, '\0') + s_)), true},
        {"r of 33 bytes with lead byte 0x01", sequence(one_lead_r + s), false},
        {"SEQUENCE length in the 0x82 form", long_form_82, false},
        {"a byte after s inside the SEQUENCE", sequence(body + '\0'), false},
        {"a byte after the SEQUENCE", sequence(body) + '\0', false},
        {"SEQUENCE length one short", sequence(body).left(sequence(body).size() - 1), false},
        {"r without the INTEGER tag", wrong_r_tag, false},
        {"s running past the end", s_past_end, false},
        {"s missing", sequence(r), false},
        {"s of length 0", sequence(r + QByteArrayLiteral("\x02\x00")), false},
        {"not a SEQUENCE", QByteArray(1, '\x31') + sequence(body).mid(1), false},
        {"shorter than 8 bytes", QByteArrayLiteral("\x30\x06\x02\x01\x01\x02\x01\x01").left(7), false},
        {"empty", QByteArray(), false},
        {"r and s swapped", sequence(s + r), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(verify_p256(key_.public_xy, message_, c.der), c.ok) << c.name;
}

TEST(UpdateSignedText, SevenLinesWithAndWithoutAgreement) {
    // Passed in capitals and expected in small letters: the signed text has one spelling of the
    // hash, or the same file would give two different texts to sign.
    const QString hash = QStringLiteral("AB").repeated(32);
    EXPECT_EQ(vantrel::signed_update_text(QStringLiteral("1.0.3"), QStringLiteral("linux-x64"), 123456,
                                          hash, true, QStringLiteral("1.1"), QStringLiteral("cd").repeated(32)),
              QByteArray("vantrel update v1\nversion 1.0.3\nplatform linux-x64\nsize 123456\nsha256 ") +
                  QByteArray("ab").repeated(32) + "\npaid yes\nterms 1.1 " + QByteArray("cd").repeated(32) + "\n");
    // With no agreement the terms line stays, with both of its spaces and nothing after them, so
    // the text has seven lines either way.
    EXPECT_EQ(vantrel::signed_update_text(QStringLiteral("2.0"), QStringLiteral("linux-x64"), 1,
                                          QStringLiteral("0").repeated(64), false, QString(), QString()),
              QByteArray("vantrel update v1\nversion 2.0\nplatform linux-x64\nsize 1\nsha256 ") +
                  QByteArray("0").repeated(64) + "\npaid no\nterms  \n");
}

TEST(UpdateBuildKey, IsAPointThatVerifiesNothingMadeHere) {
    EXPECT_TRUE(vantrel::can_verify_updates());
    const QByteArray key = vantrel::update_public_key();
    ASSERT_EQ(key.size(), 64);
    QTemporaryDir dir;
    vantrel_test::P256Key fresh;
    ASSERT_TRUE(vantrel_test::make_p256_key(dir.path(), &fresh));
    const QByteArray msg("anything");
    const QByteArray sig = vantrel_test::sign_p256(fresh, msg);
    // Shows that the signature is good under its own key, so the refusal on the next line comes
    // from the build's key and not from a bad signature.
    EXPECT_TRUE(verify_p256(fresh.public_xy, msg, sig));
    EXPECT_FALSE(verify_p256(key, msg, sig));
}

TEST(UpdateSelfTest, PassesAndSaysSo) {
    const vantrel::SelfTestResult result = vantrel::run_update_self_test();
    EXPECT_TRUE(result.good);
    EXPECT_FALSE(result.tampered);
    EXPECT_TRUE(result.passed());
    EXPECT_EQ(vantrel::self_test_line(result),
              QByteArray("T522 update signature self-test: good accepted, tampered refused -> PASS\n"));
    // Filled in by hand with both answers wrong, since a passing self-test cannot show the failure
    // wording. The field tampered means that the altered text was accepted, so true is the bad
    // answer there.
    vantrel::SelfTestResult broken;
    broken.good = false;
    broken.tampered = true;
    EXPECT_EQ(vantrel::self_test_line(broken),
              QByteArray("T522 update signature self-test: good REFUSED, tampered ACCEPTED -> FAIL\n"));
}

}  // namespace
