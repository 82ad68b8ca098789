// Timecode text, the timecode rate and start, nudge and grid, the saved-by text with the theme
// it implies, and the video frame rate.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "readers/saved_by.h"
#include "readers/timecode.h"
#include "support/corpus_sessions.h"
#include "support/session_builder.h"
#include "support/test_paths.h"

using testsupport::Bytes;

namespace {

using testsupport::decrypted_corpus_bytes;

// The zeros keep the block away from both ends of the buffer, so a reader has to search for it and
// is not stopped by the end of the data.
Bytes with_padding(const Bytes& block, size_t before = 24, size_t after = 16) {
    Bytes out(before, 0);
    out.insert(out.end(), block.begin(), block.end());
    out.resize(out.size() + after, 0);
    return out;
}

// A 0x204d timecode block: the rate code at P+9, the start frames at P+18, the timecode text
// at P+34, then the code and frames again.
Bytes timecode_block(uint8_t code, uint32_t start, const std::string& text = "24:00:00:00") {
    // The block header and content type take nine bytes, so payload offset 0 is P+9. One code byte
    // and eight zeros put the start at P+18, and its four bytes plus twelve zeros put the text at
    // P+34. Changing any filler length moves the fields away from where the readers look.
    Bytes payload;
    testsupport::put_u8(payload, code);
    testsupport::put_zeros(payload, 8);
    testsupport::put_u32(payload, start);
    testsupport::put_zeros(payload, 12);
    testsupport::put_text(payload, text);
    testsupport::put_u32(payload, code);
    testsupport::put_u32(payload, start);
    return testsupport::encode_block(testsupport::block(0x204D, payload, {}, {}, 5));
}

// Builds a 0x2066 block with the given texts back to back after 26 zero bytes, which puts the
// first one at P+35.
Bytes grid_block(const std::vector<std::string>& texts) {
    Bytes payload;
    testsupport::put_zeros(payload, 26);
    for (const std::string& t : texts) testsupport::put_text(payload, t);
    testsupport::put_zeros(payload, 12);
    return testsupport::encode_block(testsupport::block(0x2066, payload, {}, {}, 2));
}

// Builds a 0x2519 block whose rate is the raw 64-bit pattern of the double at P+11, after a 16-bit
// 1. Copying the bits lets the tests store values that are no usable rate, such as NaN or a
// subnormal.
Bytes video_block(double rate) {
    Bytes payload;
    testsupport::put_u16(payload, 1);
    uint64_t bits;
    std::memcpy(&bits, &rate, sizeof bits);
    testsupport::put_u64(payload, bits);
    testsupport::put_zeros(payload, 6);
    return testsupport::encode_block(testsupport::block(0x2519, payload, {}, {}, 7));
}

}  // namespace

TEST(Timecode, FormatTable) {
    struct Case {
        uint32_t frames;
        int32_t fps;
        bool drop;
        const char* want;
    };
    // Drop-frame skips numbers, not frames. At 30 fps two numbers go at each minute except each
    // tenth, so ten minutes hold 18000 - 9 * 2 = 17982 frames and an hour holds 107892. Frame 1800
    // is the first of minute one and is shown as 1802, hence ;02. The largest count divided by
    // 107892 gives 39808 whole hours; its renumbered value no longer fits in 32 bits, so the sum
    // has to be made in a wider type.
    const std::vector<Case> cases = {
        {1800, 30, true, "00:01:00;02"},     // two frame numbers skipped at the minute
        {1800, 30, false, "00:01:00:00"},
        {1799, 30, true, "00:00:59;29"},
        {17982, 30, true, "00:10:00;00"},    // no skip at each tenth minute
        {107892, 30, true, "01:00:00;00"},   // one drop-frame hour
        {3600, 60, true, "00:01:00;04"},     // 60 fps drops four numbers
        {100, 120, false, "00:00:00:100"},   // three frame digits from 101 fps
        {2250000, 25, false, "25:00:00:00"}, // hours are not wrapped at 24
        {50, 25, true, "00:00:02;00"},       // drop below 30 fps: the separator only
        {2928, 48, true, "00:01:01;00"},     // not a multiple of 30: no renumbering
        {0, 24, false, "00:00:00:00"},
        {0, 0, false, ""},                   // no rate: no text
        {1800, -30, true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(format_timecode(c.frames, c.fps, c.drop), c.want)
            << c.frames << " @ " << c.fps << (c.drop ? " drop" : "");
    // The largest frame count renumbers without wrapping.
    EXPECT_EQ(format_timecode(std::numeric_limits<uint32_t>::max(), 30, true).substr(0, 6), "39808:");
}

// Reads each session with both readers and expects them to agree. They need different amounts of
// the block: TestPTX.ptx still yields its rate code although the stored pair is not found.
TEST(Timecode, RateAndStartOfRealSessions) {
    struct Case {
        const char* session;
        int32_t rate_code;
        uint32_t start;
        int32_t found_204d;
    };
    const std::vector<Case> cases = {
        {"TempoTimeKeySig.ptx", 7, 108000, 1},
        {"MetadataFields.ptx", 7, 108000, 1},
        {"RegionTest.ptx", 7, 0, 1},
        {"TestPTX.ptx", 9, 0, 0},  // its block is too short for the stored pair
    };
    for (const Case& c : cases) {
        const Bytes b = decrypted_corpus_bytes(c.session);
        ASSERT_FALSE(b.empty()) << c.session;
        int32_t code = 0;
        EXPECT_EQ(read_timecode_rate(b.data(), b.size(), nullptr, &code), c.start) << c.session;
        EXPECT_EQ(code, c.rate_code) << c.session;
        int32_t code2 = 0;
        // Starts at 1 so that the start of 0 in RegionTest.ptx has to be written by the reader,
        // not left over from here.
        uint32_t frames = 1;
        EXPECT_EQ(read_value_204d(b.data(), b.size(), nullptr, &code2, &frames), c.found_204d)
            << c.session;
        if (c.found_204d) {
            EXPECT_EQ(code2, c.rate_code) << c.session;
            EXPECT_EQ(frames, c.start) << c.session;
        }
    }
}

TEST(Timecode, TimecodeBlocksAreReadOnlyInsideTheBuffer) {
    // A block whose header claims a large size but whose fields lie past the end of the
    // buffer: the bytes are cut right after the content type and the rate code.
    const Bytes whole = timecode_block(4, 90000);
    // The cuts fall on field edges. 10 bytes keep just the rate code, 14 and 21 end before the
    // start is complete, 22 is the first length that holds it (P+18 to P+21), 40 ends inside the
    // text, and the last cut loses one byte of the repeated start.
    for (size_t keep : {size_t(10), size_t(14), size_t(21), size_t(22), size_t(40),
                        whole.size() - 1}) {
        Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(keep));
        int32_t code = 0;
        // The rate code and the start need the bytes up to P+21.
        const bool has_start = keep >= 22;
        EXPECT_EQ(read_timecode_rate(cut.data(), cut.size(), nullptr, &code),
                  has_start ? 90000u : 0u)
            << keep;
        // A rate code that is present is still not reported without a complete start: at 10 bytes
        // the code can be read, yet the answer is -1.
        EXPECT_EQ(code, has_start ? 4 : -1) << keep;
        // The code output is optional, and passing null does not change the start returned.
        EXPECT_EQ(read_timecode_rate(cut.data(), cut.size(), nullptr, nullptr),
                  has_start ? 90000u : 0u);
        // The stored pair needs the whole block.
        uint32_t frames = 5;
        // For cuts of 22 bytes and more, code still holds 4 from the call above and frames holds
        // 5, so the checks below show that a failed read resets both outputs to -1 and 0.
        EXPECT_EQ(read_value_204d(cut.data(), cut.size(), nullptr, &code, &frames), 0) << keep;
        EXPECT_EQ(code, -1);
        EXPECT_EQ(frames, 0u);
    }
    int32_t code = 0;
    const Bytes b = with_padding(whole);
    uint32_t frames = 0;
    EXPECT_EQ(read_value_204d(b.data(), b.size(), nullptr, &code, &frames), 1);
    EXPECT_EQ(code, 4);
    EXPECT_EQ(frames, 90000u);
    EXPECT_EQ(read_value_204d(b.data(), b.size(), nullptr, nullptr, nullptr), 1);
    // A timecode text above 64 bytes: the stored pair is not read.
    const Bytes long_text = with_padding(timecode_block(4, 90000, std::string(65, '0')));
    // Code and frames come in holding 4 and 90000 from the successful read, so the -1 below again
    // shows a reset.
    EXPECT_EQ(read_value_204d(long_text.data(), long_text.size(), nullptr, &code, &frames), 0);
    EXPECT_EQ(code, -1);
}

TEST(Timecode, NudgeAndGrid) {
    struct Case {
        const char* what;
        std::vector<std::string> texts;
        uint8_t found;
        BbtValue nudge, grid;
    };
    // Nudge and grid are the first two texts of the form bars|beats|ticks, in block order, with
    // texts of other forms between them passed over. Spaces before the numbers are accepted. A
    // malformed text does not count as one of the two, so the rows with two and four tick digits
    // or an eight-digit bar leave a single value, and nothing is found.
    const std::vector<Case> cases = {
        {"both", {"   0| 1| 000", "  0:00.020", "   1| 1| 000", "     1+00.00"}, 1, {0, 1, 0},
         {1, 1, 0}},
        {"no spaces", {"12|3|480", "0|0|240", "padding..."}, 1, {12, 3, 480}, {0, 0, 240}},
        {"one value", {"   0| 1| 000", "  0:00.020", "00:00:01:00.00"}, 0, {}, {}},
        {"ticks need three digits", {"   0| 1| 00", "   2| 1| 000", "0|0|1000", "padding..."}, 0,
         {}, {}},
        {"eight digits are not a number", {"12345678|1|000", "1|1|000", "padding..."}, 0, {}, {}},
    };
    for (const Case& c : cases) {
        const Bytes b = with_padding(grid_block(c.texts));
        // The nines and the 7 are marks. When fewer than two values are found, found must be set
        // to 0 while nudge keeps what the caller had in it.
        BbtValue nudge{9, 9, 9}, grid{9, 9, 9};
        uint8_t found = 7;
        read_session_start(b.data(), b.size(), nullptr, nudge, grid, found);
        EXPECT_EQ(found, c.found) << c.what;
        if (c.found) {
            EXPECT_EQ(nudge.bars, c.nudge.bars) << c.what;
            EXPECT_EQ(nudge.beats, c.nudge.beats) << c.what;
            EXPECT_EQ(nudge.ticks, c.nudge.ticks) << c.what;
            EXPECT_EQ(grid.bars, c.grid.bars) << c.what;
            EXPECT_EQ(grid.beats, c.grid.beats) << c.what;
            EXPECT_EQ(grid.ticks, c.grid.ticks) << c.what;
        } else {
            EXPECT_EQ(nudge.bars, 9u) << c.what;
        }
    }
    const Bytes real = decrypted_corpus_bytes("TempoTimeKeySig.ptx");
    BbtValue nudge, grid;
    uint8_t found = 0;
    read_session_start(real.data(), real.size(), nullptr, nudge, grid, found);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(nudge.beats, 1u);
    EXPECT_EQ(grid.ticks, 240u);
}

TEST(SavedBy, ProductVersionAndYear) {
    // Lays the texts one after another behind a bare "Pro Tools", which the search has to pass
    // over to reach the longer product name.
    auto session = [](std::vector<std::string> texts) {
        Bytes b(20, 0);
        testsupport::put_text(b, "Pro Tools");  // nine bytes: not the product
        for (const std::string& t : texts) testsupport::put_text(b, t);
        b.resize(b.size() + 20, 0);
        return b;
    };
    struct Case {
        const char* what;
        Bytes bytes;
        const char* product;
        const char* version;
        int32_t year;
        bool dark;
    };
    // 1100 zeros push a valid product and version past the part of the session that is searched.
    Bytes late(1100, 0);
    testsupport::put_text(late, "Pro Tools Studio");
    testsupport::put_text(late, "2023.12");
    // The theme turns dark between 2020.9 and 2020.11, so the part after the dot must be compared
    // as a number; as text "11" would sort before "9". A following text that is not a version
    // discards the product as well, while a product with no text after it is kept with an empty
    // version and year -1.
    const std::vector<Case> cases = {
        {"2023.12", session({"Pro Tools Ultimate", "2023.12"}), "Pro Tools Ultimate", "2023.12",
         2023, true},
        {"2020.11", session({"Pro Tools Studio", "2020.11.0"}), "Pro Tools Studio", "2020.11.0",
         2020, true},
        {"2020.9", session({"Pro Tools Studio", "2020.9"}), "Pro Tools Studio", "2020.9", 2020,
         false},
        {"no dot", session({"Pro Tools Studio", "12"}), "Pro Tools Studio", "12", 12, false},
        {"not digits", session({"Pro Tools Ultimate", "Mac OS"}), "", "", -1, false},
        {"no version", session({"Pro Tools Ultimate"}), "Pro Tools Ultimate", "", -1, false},
        {"nothing", session({}), "", "", -1, false},
        {"beyond the first 1024 bytes", late, "", "", -1, false},
    };
    for (const Case& c : cases) {
        SavedBy s;
        find_pro_tools_version_text(c.bytes.data(), c.bytes.size(), s);
        EXPECT_EQ(s.product, c.product) << c.what;
        EXPECT_EQ(s.version, c.version) << c.what;
        EXPECT_EQ(s.year, c.year) << c.what;
        EXPECT_EQ(saved_by_dark_theme(s), c.dark) << c.what;
    }
}

// When no product is found the year stays -1, and that must select the classic theme.
TEST(SavedBy, RealSessionsStoreNoReleaseAndKeepTheClassicTheme) {
    for (const char* name :
         {"TempoTimeKeySig.ptx", "RegionTest.ptx", "TestPTX.ptx", "MetadataFields.ptx"}) {
        const Bytes b = decrypted_corpus_bytes(name);
        ASSERT_FALSE(b.empty()) << name;
        SavedBy s;
        find_pro_tools_version_text(b.data(), b.size(), s);
        EXPECT_EQ(s.product, "") << name;
        EXPECT_EQ(s.version, "") << name;
        EXPECT_EQ(s.year, -1) << name;
        EXPECT_FALSE(saved_by_dark_theme(s)) << name;
    }
}

TEST(VideoRate, StoredRateWithinHalfAPercentOfAKnownRate) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double stored;
        double want;
    };
    // The stored value is returned as it is, not rounded to the known rate: 24.1 is about 0.42
    // percent from 24 and comes back as 24.1. 29.5 is about 1.6 percent below 29.97 and gives 0,
    // the answer for no usable rate. NaN, zero and the subnormal must end the same way.
    const std::vector<Case> cases = {
        {29.97002997, 29.97002997}, {23.976, 23.976}, {24.1, 24.1}, {59.94, 59.94},
        {29.5, 0},  {1000, 0},  {0, 0}, {nan, 0}, {4.9e-320, 0}, {12, 0},
    };
    for (const Case& c : cases) {
        const Bytes b = with_padding(video_block(c.stored));
        EXPECT_DOUBLE_EQ(read_video_frame_rate(b.data(), b.size(), nullptr), c.want) << c.stored;
    }
    // A block that is not a rate is passed over for a later one.
    Bytes two = video_block(0.0);
    // The first block has the right type but stores 0.0, so a search that stopped at the first
    // match would return 0 here.
    const Bytes second = video_block(25.0);
    two.insert(two.end(), second.begin(), second.end());
    const Bytes b = with_padding(two);
    EXPECT_DOUBLE_EQ(read_video_frame_rate(b.data(), b.size(), nullptr), 25.0);
    // Real sessions without a usable stored rate must give 0, not a value taken from unrelated
    // bytes.
    for (const char* name : {"TempoTimeKeySig.ptx", "TestPTX.ptx"}) {
        const Bytes real = decrypted_corpus_bytes(name);
        EXPECT_DOUBLE_EQ(read_video_frame_rate(real.data(), real.size(), nullptr), 0.0) << name;
    }
}
