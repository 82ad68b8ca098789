// The project's number text must be printf's, character for character: REAPER reads it back
// and the tests compare projects byte for byte with earlier runs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "util/number_text.h"

namespace {

std::string printed(const char* format, int precision, double v) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, precision, v);
    return buffer;
}

std::string fixed(double v, int decimals) {
    std::string s = "x";
    append_fixed(s, v, decimals);
    return s.substr(1);
}

std::string general(double v, int digits) {
    std::string s = "x";
    append_general(s, v, digits);
    return s.substr(1);
}

const int kPrecisions[] = {6, 9, 10};

TEST(NumberText, EdgeValuesAsPrintfWritesThem) {
    const double values[] = {0.0, -0.0, 5e-11, 0.00000000005, 1.00000000005, 2.5, 0.5,
                             1e-7, 123456789012.0, 1e300, -1e300,
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::quiet_NaN(),
                             -std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    for (double v : values)
        for (int p : kPrecisions) {
            EXPECT_EQ(fixed(v, p), printed("%.*f", p, v)) << p;
            EXPECT_EQ(general(v, p), printed("%.*g", p, v)) << p;
        }
    EXPECT_EQ(general(0.25, 6), "0.25");
    EXPECT_EQ(fixed(1.0 / 3.0, 10), "0.3333333333");
}

TEST(NumberText, RandomValuesAsPrintfWritesThem) {
    std::mt19937_64 random(20261227);
    for (int i = 0; i < 200000; ++i) {
        double v;
        if (i % 2) {
            const uint64_t bits = random();
            std::memcpy(&v, &bits, sizeof v);
        } else {
            // Values of the size a project holds: seconds, gains, ratios.
            v = std::ldexp(static_cast<double>(random() >> 11), -static_cast<int>(random() % 80));
        }
        const int p = kPrecisions[i % 3];
        ASSERT_EQ(fixed(v, p), printed("%.*f", p, v));
        ASSERT_EQ(general(v, p), printed("%.*g", p, v));
    }
}

TEST(NumberText, ExactHalvesRoundToEvenAsPrintfDoes) {
    // k / 2^j has j binary decimals: with fewer printed decimals its last digit can be an exact
    // tie, which printf rounds to the even digit.
    std::mt19937_64 random(7);
    for (int i = 0; i < 50000; ++i) {
        const int j = 1 + static_cast<int>(random() % 24);
        const double v = std::ldexp(static_cast<double>(random() % (1u << 24)), -j) *
                         (i % 2 ? -1.0 : 1.0);
        const int p = static_cast<int>(random() % 18);
        ASSERT_EQ(fixed(v, p), printed("%.*f", p, v)) << v << " " << p;
    }
    for (double v : {0.5, 1.5, 2.5, -0.5, -2.5, 0.125, 0.375, 9007199254740991.0,
                     9007199254740992.0, 4503599627370495.5, 1e-320, -1e-320})
        for (int p = 0; p <= 17; ++p) EXPECT_EQ(fixed(v, p), printed("%.*f", p, v)) << v << " " << p;
}

TEST(NumberText, ScaledValuesNearAHalfOrTheDoubleRangeAsPrintfWritesThem) {
    // Values whose scaled fraction lies within a few units of the last place of one half, where
    // rounding the double product could differ from rounding the exact one, and values whose
    // scaled size lies about 2^52 and 2^53, where the way the digits are worked out changes.
    std::mt19937_64 random(44);
    for (int i = 0; i < 100000; ++i) {
        const int p = static_cast<int>(random() % 18);
        const double scale = std::pow(10.0, p);
        const int size = static_cast<int>(random() % 56);  // scaled size 2^0 .. 2^55
        const double whole = std::floor(std::ldexp(1.0 + static_cast<double>(random() % 1024) /
                                                             1024.0, size - 1));
        double v = (whole + 0.5) / scale;
        const int steps = static_cast<int>(random() % 9) - 4;
        for (int k = 0; k < std::abs(steps); ++k) v = std::nextafter(v, steps < 0 ? 0.0 : 1e300);
        if (i % 2) v = -v;
        ASSERT_EQ(fixed(v, p), printed("%.*f", p, v)) << v << " " << p;
    }
    for (int p = 0; p <= 17; ++p)
        for (double t : {0x1p52, 0x1p53}) {
            const double v = t / std::pow(10.0, p);
            for (double w : {std::nextafter(v, 0.0), v, std::nextafter(v, 1e300)})
                EXPECT_EQ(fixed(w, p), printed("%.*f", p, w)) << w << " " << p;
        }
}

TEST(NumberText, WholeNumberShortcutAsPrintfWritesThem) {
    const double values[] = {0.0, -0.0, 1.0, -1.0, 7.0, 999999.0, 1000000.0, -999999.0,
                             9999999999.0, 10000000000.0, 123456789012345.0, 1e15, 1e16,
                             0.5, -2.5, 1e-300, std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    for (double v : values)
        for (int p : {1, 6, 9, 10, 17}) {
            std::string s = "x";
            append_general_whole(s, v, p);
            EXPECT_EQ(s.substr(1), printed("%.*g", p, v)) << v << " " << p;
        }
}

TEST(NumberText, IntegersAsPrintfWritesThem) {
    for (long long v : {0LL, 1LL, -1LL, 9223372036854775807LL, -9223372036854775807LL - 1}) {
        std::string s;
        append_int(s, v);
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%lld", v);
        EXPECT_EQ(s, buffer);
    }
}


TEST(NumberText, PutFormsWritePrintfTextWithinTheirRoom) {
    // Each put_ form writes into a heap block of exactly kNumberRoom characters (the sanitized
    // build catches a write past it) and must give printf's text at every precision it takes.
    const double values[] = {0.0, -0.0, 0.5, -2.5, 1.0 / 3.0, 5e-11, 0.00000000005, 1e-7,
                             0.0208333333333, 3.09375, 86400.0, 123456789012.0,
                             4503599627370495.5, 9007199254740993.0, 1e300, -1e300,
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::max(),
                             -std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    std::vector<char> room(kNumberRoom);
    const auto put_text = [&room](char* end) { return std::string(room.data(), end); };
    for (double v : values)
        for (int p = 0; p <= 17; ++p) {
            EXPECT_EQ(put_text(put_fixed(room.data(), v, p)), printed("%.*f", p, v)) << v << " " << p;
            EXPECT_EQ(put_text(put_general(room.data(), v, p)), printed("%.*g", p, v))
                << v << " " << p;
            EXPECT_EQ(put_text(put_general_whole(room.data(), v, p)), printed("%.*g", p, v))
                << v << " " << p;
        }
    for (long long v : {0LL, 9LL, 10LL, -1LL, -7LL, 9223372036854775807LL, -9223372036854775807LL - 1}) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%lld", v);
        EXPECT_EQ(put_text(put_int(room.data(), v)), buffer);
    }
    // Written one after another, each text starts where the one before ended.
    char* at = room.data();
    at = put_fixed(at, 3.09375, 10);
    *at++ = ' ';
    at = put_fixed(at, -0.0, 6);
    *at++ = ' ';
    at = put_general_whole(at, 2.0);
    EXPECT_EQ(put_text(at), "3.0937500000 -0.000000 2");
}

// The writer calls put_fixed with its decimals written out (10 for positions, lengths and
// offsets, 9 for rates, 6 for pitch and lanes), so each of those is made with its scale known:
// each must give printf's text for every value, as the general call does.
template <int kDecimals>
std::string put_known(double v) {
    char room[kNumberRoom];
    return std::string(room, put_fixed(room, v, kDecimals));
}

TEST(NumberText, KnownDecimalsAsPrintfWritesThem) {
    const double values[] = {
        // exact ties at the tenth place and next to them, and near ties that are not exact
        0.00048828125, -0.00048828125, 0.00146484375, 3.00048828125, 0.00000000005,
        1.00000000005, 0.00000000015, 0.00000000025, 12.34567890125, 2.5e-10, 7.5e-10,
        std::nextafter(0.00048828125, 0.0), std::nextafter(0.00048828125, 1.0),
        // negatives, the zeros, tiny and large values, whole numbers
        -0.0, 0.0, -1e-12, 1e-12, -0.0208333333333, 4.9e-11, 5e-11, 5.1e-11,
        std::numeric_limits<double>::denorm_min(), 1.0, 9.0, 10.0, 99.0, 100.0, 86400.0,
        12345678.0, 450359.9627370495, 450359.9627370497, 1e15, 9007199254740993.0, 1e300,
        -1e300, std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
    for (double v : values) {
        EXPECT_EQ(put_known<10>(v), printed("%.*f", 10, v)) << v;
        EXPECT_EQ(put_known<9>(v), printed("%.*f", 9, v)) << v;
        EXPECT_EQ(put_known<6>(v), printed("%.*f", 6, v)) << v;
    }
    // Values of a project's size, from samples at the common rates and from any bits.
    std::mt19937_64 random(2026);
    const double rates[] = {44100.0, 48000.0, 88200.0, 96000.0, 192000.0};
    for (int i = 0; i < 150000; ++i) {
        double v;
        if (i % 3 == 0) {
            v = static_cast<double>(random() % (uint64_t{1} << 40)) / rates[i % 5];
        } else if (i % 3 == 1) {
            v = std::ldexp(static_cast<double>(random() >> 11), -static_cast<int>(random() % 90));
        } else {
            const uint64_t bits = random();
            std::memcpy(&v, &bits, sizeof v);
        }
        if (i % 2) v = -v;
        ASSERT_EQ(put_known<10>(v), printed("%.*f", 10, v)) << v;
        ASSERT_EQ(put_known<9>(v), printed("%.*f", 9, v)) << v;
        ASSERT_EQ(put_known<6>(v), printed("%.*f", 6, v)) << v;
    }
}

}  // namespace
