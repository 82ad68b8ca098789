// Warp maps, clip gain and gain lines, pitch and Clip Effects bound to clip names: on built
// sessions (the sample sessions hold none of them) and on damaged copies of every sample
// session.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "loader/ptf_format.h"
#include "readers/clip_warp_gain.h"
#include "support/clip_effects_session.h"
#include "support/corpus_sessions.h"
#include "support/damaged_copies.h"
#include "support/session_builder.h"
#include "support/test_paths.h"

using namespace testsupport;

namespace {

constexpr uint64_t kZero = 1000000000000ULL;

Bytes u64b(uint64_t v) {
    Bytes b;
    put_u64(b, v);
    return b;
}

BlockNode clip_block(std::string_view name, Bytes tail = {}, std::vector<BlockNode> children = {},
                     Bytes trailer = {}) {
    return block(0x2628, cat({text(name), tail}), std::move(children), std::move(trailer));
}

}  // namespace

// ---- Warp maps -----------------------------------------------------------------------------

namespace {

// A warp map block (0x2636) with `count` stored and the given points: timeline positions as
// stored (a) and source positions (b; the first is not stored).
BlockNode warp_block(uint16_t count, uint64_t origin, const std::vector<std::pair<uint64_t, uint32_t>>& points) {
    Bytes p(26, 0);
    put_u16(p, count);
    put_zeros(p, 6);
    put_u64(p, origin);
    for (size_t k = 0; k < points.size(); ++k) {
        if (k > 0) put_u32(p, points[k].second);
        put_n5(p, points[k].first);
        put_zeros(p, 3);
    }
    return block(0x2636, p);
}

BlockNode warped_clip(std::string_view name, BlockNode map) {
    return clip_block(name, {}, {std::move(map)}, Bytes(64, 0));
}

}  // namespace

TEST(ClipWarpGain, WarpMapsInTicksAndInSamples) {
    Bytes s = session_with_filler({
        warped_clip("Ticks", warp_block(2, 1234, {{kZero, 0}, {kZero + 960000, 48000}})),
        warped_clip("Samples", warp_block(2, 99, {{1000, 0}, {50000, 44100}})),
        warped_clip("One", warp_block(1, 0, {{kZero, 0}, {kZero + 960000, 48000}})),
        warped_clip("TooMany", warp_block(4001, 0, {{kZero, 0}, {kZero + 960000, 48000}})),
        warped_clip("Short", warp_block(3, 0, {{kZero + 10, 0}, {kZero + 20, 30}})),
        // A clip block holding another clip block before its map has no map, and neither has
        // the inner one.
        clip_block("Outer", {}, {clip_block("Inner"), warp_block(2, 0, {{kZero, 0}, {kZero + 1, 1}})},
                   Bytes(64, 0)),
    });
    std::map<std::string, std::vector<WarpPoint>> maps;
    std::map<std::string, double> origins;
    std::set<std::string> in_samples;
    read_warp_maps(s.data(), s.size(), maps, &origins, &in_samples);

    ASSERT_EQ(maps.size(), 3u);
    ASSERT_EQ(maps.count("Ticks"), 1u);
    const auto& t = maps["Ticks"];
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].timeline, 0.0);
    EXPECT_EQ(t[0].source, 0.0);
    EXPECT_EQ(t[1].timeline, 960000.0);
    EXPECT_EQ(t[1].source, 48000.0);
    EXPECT_EQ(origins["Ticks"], 1234.0);

    const auto& sm = maps["Samples"];
    ASSERT_EQ(sm.size(), 2u);
    EXPECT_EQ(sm[0].timeline, 1000.0);  // kept raw: stored in samples
    EXPECT_EQ(sm[1].timeline, 50000.0);
    EXPECT_EQ(sm[1].source, 44100.0);
    EXPECT_EQ(in_samples, std::set<std::string>{"Samples"});

    // Only the points that fit in the map block are read.
    ASSERT_EQ(maps["Short"].size(), 2u);
    EXPECT_EQ(maps["Short"][1].timeline, 20.0);
    EXPECT_EQ(maps.count("Outer") + maps.count("Inner") + maps.count("One") + maps.count("TooMany"), 0u);
}

TEST(ClipWarpGain, SameClipNameLaterBlockWinsInEveryMap) {
    Bytes s = session_with_filler({
        warped_clip("Take", warp_block(2, 0, {{10, 0}, {20, 5}})),
        warped_clip("Take", warp_block(2, 7, {{kZero, 0}, {kZero + 480000, 24000}})),
    });
    std::map<std::string, std::vector<WarpPoint>> maps;
    std::map<std::string, double> origins;
    std::set<std::string> in_samples;
    read_warp_maps(s.data(), s.size(), maps, &origins, &in_samples);
    ASSERT_EQ(maps["Take"].size(), 2u);
    EXPECT_EQ(maps["Take"][1].timeline, 480000.0);
    EXPECT_EQ(origins["Take"], 7.0);
    EXPECT_TRUE(in_samples.empty());
}

// ---- Clip gain -----------------------------------------------------------------------------

namespace {

Bytes gain_list(const std::vector<std::pair<uint32_t, float>>& points) {
    Bytes b = u32s({0, static_cast<uint32_t>(14 + 8 * points.size())});
    put_zeros(b, 2);
    put_u32(b, static_cast<uint32_t>(points.size()));
    put_zeros(b, 8);
    for (auto [pos, db] : points) b = cat({b, u32s({pos}), f32(db)});
    return b;
}

const Bytes kMark = {0xFF, 0xFF, 0x04, 0x00, 0x04, 0x00};

// A clip block whose list index is its last four bytes.
BlockNode gain_clip(std::string_view name, uint32_t index) { return clip_block(name, u32s({index})); }

// A clip block with the marker: the index sits 27 bytes past it; the last four bytes say 0.
BlockNode marked_gain_clip(std::string_view name, uint32_t index) {
    return clip_block(name, cat({Bytes(8, 0), kMark, Bytes(21, 0), u32s({index, 0, 0})}));
}

// A clip block with the marker and a block 10 bytes past it: the index sits 17 bytes past that
// block's end.
BlockNode nested_gain_clip(std::string_view name, uint32_t index) {
    return clip_block(name, cat({Bytes(8, 0), kMark, Bytes(4, 0), encode_block(block(0x0001, Bytes(10, 0))),
                                 Bytes(17, 0), u32s({index, 0, 0})}));
}

std::vector<BlockNode> gain_session_blocks() {
    return {
        block(0x2637, cat({u32s({3}), gain_list({{0, -6.0f}}), gain_list({{0, -3.0f}, {4800, 0.0f}}),
                           gain_list({{0, 2.5f}, {100, 1.0f}, {200, 0.0f}})})),
        gain_clip("Single", 0),
        gain_clip("Pair", 1),
        marked_gain_clip("Marked", 2),
        nested_gain_clip("Nested", 1),
        gain_clip("Outside", 9),
        gain_clip("Dup", 0),
        gain_clip("Dup", 2),
    };
}

}  // namespace

TEST(ClipWarpGain, ClipGainsAndGainLinesAreBoundThroughTheListIndex) {
    Bytes s = session_with_filler(gain_session_blocks());
    std::map<std::string, double> gains;
    read_clip_gains(s.data(), s.size(), nullptr, gains);
    const std::map<std::string, double> want_gains = {
        {"Single", -6.0}, {"Pair", -3.0}, {"Marked", 2.5}, {"Nested", -3.0}, {"Dup", 2.5}};
    EXPECT_EQ(gains, want_gains);

    std::map<std::string, std::vector<GainPoint>> lines;
    uint32_t mismatch = 0;
    read_clip_gain_lines(s.data(), s.size(), nullptr, lines, &mismatch);
    // A single-point list gives a gain but no line.
    std::set<std::string> names;
    for (const auto& [name, line] : lines) names.insert(name);
    EXPECT_EQ(names, (std::set<std::string>{"Pair", "Marked", "Nested", "Dup"}));
    ASSERT_EQ(lines["Marked"].size(), 3u);
    EXPECT_EQ(lines["Marked"][1].position, 100u);
    EXPECT_EQ(lines["Marked"][1].gain, 1.0);
    EXPECT_EQ(mismatch, 0u);
}

TEST(ClipWarpGain, GainFixtureReadsTheSameThroughTheLoader) {
    TempDir dir;
    SessionSpec spec;
    spec.blocks = gain_session_blocks();
    spec.blocks.push_back(block(0x0001, Bytes(64, 0)));
    ASSERT_TRUE(write_session(dir.file("Gain.ptx"), spec));
    PTFFormat ptf;
    ASSERT_EQ(ptf.load(dir.file("Gain.ptx"), 48000), 0);
    std::map<std::string, double> gains;
    read_clip_gains(ptf.bytes(), ptf.length(), nullptr, gains);
    EXPECT_EQ(gains.size(), 5u);
    EXPECT_EQ(gains["Marked"], 2.5);
}

// ---- Pitch ---------------------------------------------------------------------------------

namespace {

// A clip entry (0x2629) whose name block comes first, with the semitones and cents stored
// after it.
BlockNode pitched_entry(std::string_view name, int32_t semitones, float cents) {
    return block(0x2629, {}, {clip_block(name)},
                 cat({Bytes(14, 0), u32s({static_cast<uint32_t>(semitones)}), f32(cents), Bytes(9, 0)}));
}

}  // namespace

TEST(ClipWarpGain, PitchIsSemitonesPlusCentsWithinFourOctaves) {
    struct Case {
        const char* name;
        int32_t semitones;
        float cents;
        double want;  // 0: no entry
    };
    const Case cases[] = {
        {"Up2.5", 2, 50.0f, 2.5},    {"Zero", 0, 0.0f, 0},          {"TooHigh", 49, 0.0f, 0},
        {"BadCents", 1, 150.0f, 1.0}, {"Down", -3, -25.0f, -3.25},  {"Max", 48, 0.0f, 48.0},
        {"PastMax", 48, 50.0f, 0},    {"CentsEdge", 0, -100.0f, 0}, {"Low", -48, 0.0f, -48.0},
    };
    std::vector<BlockNode> blocks;
    for (const Case& c : cases) blocks.push_back(pitched_entry(c.name, c.semitones, c.cents));
    Bytes s = session_with_filler(std::move(blocks));
    std::map<std::string, double> pitch;
    read_clip_pitch(s.data(), s.size(), pitch);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.want == 0) {
            EXPECT_EQ(pitch.count(c.name), 0u);
        } else {
            ASSERT_EQ(pitch.count(c.name), 1u);
            EXPECT_DOUBLE_EQ(pitch[c.name], c.want);
        }
    }
}

TEST(ClipWarpGain, AnEntryWithoutAClipBlockTakesNoNameFromTheEntriesAfterIt) {
    // The first entry stores a pitch at its own end but holds no clip block: it names no clip,
    // though the next entry's clip block follows right after it. That entry is not shifted;
    // the one after it is.
    const BlockNode unnamed =
        block(0x2629, cat({Bytes(40, 0), u32s({3}), f32(0.0f), Bytes(1, 0)}));
    Bytes s = session_with_filler(
        {unnamed, pitched_entry("NoShift", 0, 0.0f), pitched_entry("Shifted", -2, 0.0f)});
    std::map<std::string, double> pitch;
    read_clip_pitch(s.data(), s.size(), pitch);
    EXPECT_EQ(pitch, (std::map<std::string, double>{{"Shifted", -2.0}}));
}

// ---- Clip Effects --------------------------------------------------------------------------

namespace {

Bytes fx_entry(uint64_t key, const Bytes& data) {
    return cat({u64b(key), Bytes(4, 0), u32s({static_cast<uint32_t>(data.size())}), data});
}

// A clip entry that refers to its Clip Effects settings by `key`.
BlockNode fx_clip(std::string_view name, uint64_t key) {
    return block(0x2629, {}, {clip_block(name)},
                 cat({u64b(key), encode_block(block(0x4403, Bytes(4, 0))), Bytes(8, 0)}));
}

}  // namespace

TEST(ClipWarpGain, ClipEffectsAreBoundByTheKeyBeforeTheReference) {
    Bytes table = cat({u32s({3}),
                       fx_entry(77, cat({Bytes(3, 0), clip_effect_record("Gain", 0.5),
                                         clip_effect_record("Polarity", 1.0)})),
                       fx_entry(88, Bytes(20, 0x11)),  // no parameter records
                       fx_entry(0x99, clip_effect_record("Mix", 0.25))});
    Bytes s = session_with_filler({fx_clip("Vocal", 77), block(0x4400, table), fx_clip("Bass", 0),
                                   fx_clip("Keys", 88), fx_clip("Drums", 0x12345), fx_clip("Mixed", 0x99)});
    std::map<std::string, std::vector<PxRecord>> effects = {{"stale", {}}};
    read_clip_effects(s.data(), s.size(), nullptr, effects);
    ASSERT_EQ(effects.size(), 2u);
    const auto& vocal = effects["Vocal"];
    ASSERT_EQ(vocal.size(), 2u);
    EXPECT_EQ(vocal[0].name, "Gain");
    double v;
    std::memcpy(&v, &vocal[0].value, 8);
    EXPECT_EQ(v, 0.5);
    EXPECT_EQ(vocal[1].name, "Polarity");
    ASSERT_EQ(effects["Mixed"].size(), 1u);
    EXPECT_EQ(effects["Mixed"][0].name, "Mix");
}

// ---- Damaged sessions ----------------------------------------------------------------------

namespace {

size_t run_clip_readers(const uint8_t* p, uint64_t n) {
    std::map<std::string, std::vector<WarpPoint>> maps;
    std::map<std::string, double> origins, gains, pitch;
    std::set<std::string> in_samples;
    read_warp_maps(p, n, maps, &origins, &in_samples);
    read_clip_gains(p, n, nullptr, gains);
    std::map<std::string, std::vector<GainPoint>> lines;
    uint32_t mismatch = 0;
    read_clip_gain_lines(p, n, nullptr, lines, &mismatch);
    read_clip_pitch(p, n, pitch);
    std::map<std::string, std::vector<PxRecord>> effects;
    read_clip_effects(p, n, nullptr, effects);
    return maps.size() + gains.size() + lines.size() + pitch.size() + effects.size();
}

}  // namespace

TEST(ClipWarpGain, DamagedSessionsAreReadWithinTheirBytes) {
    for (const char* name : {"RegionTest.ptx", "TestPTX.ptx", "TempoTimeKeySig.ptx", "MetadataFields.ptx"}) {
        SCOPED_TRACE(name);
        Bytes s = loaded_corpus_bytes(name);
        ASSERT_FALSE(s.empty());
        expect_damage_never_adds_records(s, 777, run_clip_readers);
    }
    // The built fixtures too: they hold every block these readers take.
    Bytes built = session_with_filler(gain_session_blocks());
    expect_damage_never_adds_records(built, 777, run_clip_readers);
}
