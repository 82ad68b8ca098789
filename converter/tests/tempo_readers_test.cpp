// Session tempo, tempo map and meter events: the real session TempoTimeKeySig.ptx (a dense map
// whose first tempo counts sixteenths, meter changes far beyond 2^40 ticks) and built blocks
// for the acceptance windows and the list rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "readers/tempo_readers.h"
#include "support/corpus_sessions.h"
#include "support/session_builder.h"
#include "support/test_paths.h"

using testsupport::Bytes;

namespace {

constexpr uint64_t kZero = 1000000000000ULL;  // stored tick 0
constexpr uint64_t kQuarter = 960000;
constexpr uint64_t kMusical = 0x4000000000000000ULL;  // time-base flag in the eighth byte

using testsupport::decrypted_corpus_bytes;

void put_f64(Bytes& out, double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    testsupport::put_u64(out, bits);
}

struct TempoEvent {
    uint64_t stored;  // stored position (10^12 + ticks)
    double bpm;
    uint64_t beat;    // beat length in ticks
};

// A "Tempo" block (0x2028) as Pro Tools stores it: entries of 61 bytes from P+53, each with
// the position at +5 (flag byte 0x40 in its eighth byte), the tempo at +15, the beat at +23.
Bytes tempo_block(const std::vector<TempoEvent>& events) {
    Bytes payload;
    testsupport::put_raw(payload, "Tempo");
    testsupport::put_zeros(payload, 39);  // up to P+53
    for (const TempoEvent& e : events) {
        testsupport::put_zeros(payload, 5);
        testsupport::put_u64(payload, e.stored | kMusical);
        testsupport::put_zeros(payload, 2);
        put_f64(payload, e.bpm);
        testsupport::put_u64(payload, e.beat);
        testsupport::put_zeros(payload, 61 - 31);
    }
    return testsupport::encode_block(testsupport::block(0x2028, payload));
}

// The tempo record of the session's first tempo event: the 24-byte pattern, the tempo and
// its beat length.
Bytes tempo_record(double bpm, uint64_t beat, bool full_pattern = true) {
    Bytes b;
    testsupport::put_u32(b, 20);
    testsupport::put_u8(b, 0);
    testsupport::put_u8(b, 1);
    testsupport::put_zeros(b, 8);
    testsupport::put_u64(b, kZero);  // at +14: the position of tick 0
    testsupport::put_u8(b, 0);
    testsupport::put_u8(b, full_pattern ? 1 : 0);
    put_f64(b, bpm);
    testsupport::put_u64(b, beat);
    testsupport::put_zeros(b, 16);
    return b;
}

struct Meter {
    uint64_t stored;
    uint32_t bar, num, den;
};

// A "Meter" block (0x2029): the count as a u32 at P+20, entries of 36 bytes from P+23 (the
// first entry's byte E+0 is the count's high byte), each with the position at E+1, the bar,
// numerator and denominator at E+9, E+13, E+17 and the extra field at E+23.
Bytes meter_block(const std::vector<Meter>& meters) {
    const size_t c = meters.size();
    Bytes payload(14 + 36 * c + 4, 0);  // from P+9
    std::memcpy(payload.data(), "Meter", 5);
    auto at = [&](size_t p_offset) { return p_offset - 9; };
    testsupport::set_u32(payload, at(20), static_cast<uint32_t>(c));
    for (size_t k = 0; k < c; ++k) {
        const size_t e = 23 + 36 * k;
        for (int i = 0; i < 8; ++i)
            payload[at(e + 1) + i] = static_cast<uint8_t>(meters[k].stored >> (8 * i));
        testsupport::set_u32(payload, at(e + 9), meters[k].bar);
        testsupport::set_u32(payload, at(e + 13), meters[k].num);
        testsupport::set_u32(payload, at(e + 17), meters[k].den);
        payload[at(e + 21)] = 1;
        payload[at(e + 23)] = 3;
    }
    return testsupport::encode_block(testsupport::block(0x2029, payload));
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out(32, 0);  // blocks never start at 0 in a session
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    out.resize(out.size() + 16, 0);
    return out;
}

}  // namespace

TEST(TempoReaders, RealSessionTempoMapInQuarterNotes) {
    const Bytes b = decrypted_corpus_bytes("TempoTimeKeySig.ptx");
    ASSERT_FALSE(b.empty());
    TempoMap map;
    const double session = read_session_tempo(b.data(), b.size(), nullptr, 0.0, map);
    // 200 BPM counted in sixteenths.
    EXPECT_DOUBLE_EQ(session, 50.0);

    struct Want {
        double tick, bpm;
    };
    const std::vector<Want> want = {
        {0, 50},          {240000, 51},     {480000, 52},      {720000, 53},
        {960000, 54},     {1200000, 55},    {1440000, 56},     {1680000, 57},
        {1920000, 60},    {2160000, 61},    {2400000, 62},     {2640000, 63},
        {2880000, 64},    {3120000, 65},    {3360000, 66},     {3600000, 67},
        {3840000, 99.9998}, {5760000, 110}, {8640000, 101},    {11520000, 80},
        {14400000, 90},   {7361280000, 100}, {7701600000, 200},
    };
    ASSERT_EQ(map.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_DOUBLE_EQ(map[i].tick, want[i].tick) << i;
        EXPECT_NEAR(map[i].bpm, want[i].bpm, 1e-9) << i;
    }
}

TEST(TempoReaders, RealSessionMeterKeepsPositionsBeyond40Bits) {
    const Bytes b = decrypted_corpus_bytes("TempoTimeKeySig.ptx");
    ASSERT_FALSE(b.empty());
    std::vector<MeterEvent> meters;
    read_meter_events(b.data(), b.size(), nullptr, meters);
    struct Want {
        double pos;
        uint32_t bar, num, den;
    };
    const std::vector<Want> want = {
        {0, 1, 4, 4},
        {3840000, 2, 2, 4},
        {5760000, 3, 3, 4},
        {7474080000, 2597, 3, 4},
        {50311200000, 17471, 2, 4},
        {191832480000, 91180, 3, 8},
        {191833920000, 91181, 5, 2},
        {191843520000, 91182, 6, 16},
        {191844960000, 91183, 2, 4},
    };
    ASSERT_EQ(meters.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_DOUBLE_EQ(meters[i].position, want[i].pos) << i;
        EXPECT_EQ(meters[i].bar, want[i].bar) << i;
        EXPECT_EQ(meters[i].numerator, want[i].num) << i;
        EXPECT_EQ(meters[i].denominator, want[i].den) << i;
    }
}

TEST(TempoReaders, SessionsWithoutTempoUse120) {
    for (const char* name : {"RegionTest.ptx", "TestPTX.ptx", "MetadataFields.ptx"}) {
        const Bytes b = decrypted_corpus_bytes(name);
        ASSERT_FALSE(b.empty()) << name;
        TempoMap map;
        EXPECT_DOUBLE_EQ(read_session_tempo(b.data(), b.size(), nullptr, 0.0, map), 120.0) << name;
        EXPECT_TRUE(map.empty()) << name;
    }
}

TEST(TempoReaders, AcceptanceWindowAdmitsEveryStorableTempo) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double bpm;
        uint64_t beat;
        double qpm;  // 0: not a tempo
    };
    const std::vector<Case> cases = {
        {120, kQuarter, 120},       {500, kQuarter, 500},     {999, kQuarter, 999},
        {5, kQuarter, 5},           {0.5, kQuarter, 0.5},     {200, 240000, 50},
        {999, 480000, 499.5},       {1998, 480000, 999},      {100, 1440000, 150},
        {999.01, kQuarter, 0},      {999, 1440000, 0},        {0, kQuarter, 0},
        {-60, kQuarter, 0},         {nan, kQuarter, 0},       {inf, kQuarter, 0},
        {120, 0, 0},                {120, 100, 0},            {120, 1ULL << 40, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(tempo_in_quarter_notes(c.bpm, c.beat), c.qpm)
            << c.bpm << " beat " << c.beat;
}

TEST(TempoReaders, SessionTempoPatternKeepsFastTempos) {
    struct Case {
        double bpm;
        uint64_t beat;
        bool full;
        double want;
    };
    const std::vector<Case> cases = {
        {500, kQuarter, true, 500},  {999, kQuarter, true, 999},
        {200, 240000, true, 50},     {400, kQuarter, true, 400},
        {20, kQuarter, true, 20},    {87.5, kQuarter, false, 87.5},  // the 20-byte search
        {1000, kQuarter, true, 120}, {0, kQuarter, true, 120},
    };
    for (const Case& c : cases) {
        const Bytes b = concat({tempo_record(c.bpm, c.beat, c.full)});
        EXPECT_DOUBLE_EQ(find_session_tempo(b.data(), b.size()), c.want) << c.bpm;
    }
    // The first accepted record wins; one that is not a tempo is passed over.
    const Bytes two = concat({tempo_record(1200, kQuarter), tempo_record(90, kQuarter)});
    EXPECT_DOUBLE_EQ(find_session_tempo(two.data(), two.size()), 90.0);
    // A full-pattern record wins over an earlier one that matches only 20 bytes.
    const Bytes mixed = concat({tempo_record(70, kQuarter, false), tempo_record(90, kQuarter)});
    EXPECT_DOUBLE_EQ(find_session_tempo(mixed.data(), mixed.size()), 90.0);
    const Bytes tiny(31, 0);
    EXPECT_DOUBLE_EQ(find_session_tempo(tiny.data(), tiny.size()), 120.0);
}

TEST(TempoReaders, TempoListEndsAtFirstInvalidEntry) {
    struct Case {
        const char* what;
        std::vector<TempoEvent> events;
        size_t kept;
    };
    const std::vector<Case> cases = {
        {"all valid, fast tempos kept",
         {{kZero, 120, kQuarter}, {kZero + 960000, 500, kQuarter}, {kZero + 1920000, 999, kQuarter}},
         3},
        {"above 999 ends the list",
         {{kZero, 120, kQuarter}, {kZero + 960000, 1000, kQuarter}, {kZero + 1920000, 90, kQuarter}},
         1},
        {"zero tempo ends the list", {{kZero, 120, kQuarter}, {kZero + 10, 0, kQuarter}}, 1},
        {"before tick 0 ends the list", {{kZero, 120, kQuarter}, {kZero - 1, 90, kQuarter}}, 1},
        {"earlier position ends the list",
         {{kZero + 960000, 120, kQuarter}, {kZero + 480000, 90, kQuarter}},
         1},
        {"equal position is kept", {{kZero, 120, kQuarter}, {kZero, 90, kQuarter}}, 2},
        {"beat length not a note ends the list", {{kZero, 120, kQuarter}, {kZero + 5, 90, 0}}, 1},
    };
    for (const Case& c : cases) {
        const Bytes b = concat({tempo_block(c.events)});
        TempoMap map;
        read_tempo_events(b.data(), b.size(), nullptr, map);
        EXPECT_EQ(map.size(), c.kept) << c.what;
    }
}

TEST(TempoReaders, LateTempoEventKeepsItsPosition) {
    // 2^40 ticks after tick 0 lies beyond a five-byte stored position.
    const uint64_t late = 1ULL << 40;
    const Bytes b = concat({tempo_block({{kZero, 120, kQuarter}, {kZero + late, 90, kQuarter}})});
    TempoMap map;
    read_tempo_events(b.data(), b.size(), nullptr, map);
    ASSERT_EQ(map.size(), 2u);
    EXPECT_DOUBLE_EQ(map[1].tick, static_cast<double>(late));
    EXPECT_DOUBLE_EQ(map[1].bpm, 90.0);
}

TEST(TempoReaders, LongestTempoListWinsAndSingleEventMapIsEmptied) {
    const Bytes shorter = tempo_block({{kZero, 120, kQuarter}, {kZero + 960000, 100, kQuarter}});
    const Bytes longer = tempo_block(
        {{kZero, 80, kQuarter}, {kZero + 960000, 90, kQuarter}, {kZero + 1920000, 95, kQuarter}});
    const Bytes b = concat({shorter, longer});
    TempoMap map;
    read_tempo_events(b.data(), b.size(), nullptr, map);
    ASSERT_EQ(map.size(), 3u);
    EXPECT_DOUBLE_EQ(map[0].bpm, 80.0);

    // Equally long lists: the first in byte order stays.
    const Bytes same = concat({shorter, tempo_block({{kZero, 60, kQuarter}, {kZero + 5, 70, kQuarter}})});
    map.clear();
    read_tempo_events(same.data(), same.size(), nullptr, map);
    ASSERT_EQ(map.size(), 2u);
    EXPECT_DOUBLE_EQ(map[0].bpm, 120.0);

    // One event: the session tempo governs the whole session.
    const Bytes one = concat({tempo_record(140, kQuarter), tempo_block({{kZero, 140, kQuarter}})});
    map.assign(3, TempoMapEntry{});
    EXPECT_DOUBLE_EQ(read_session_tempo(one.data(), one.size(), nullptr, 0.0, map), 140.0);
    EXPECT_TRUE(map.empty());
}

TEST(TempoReaders, TempoOptionKeepsTheMap) {
    const Bytes b = concat({tempo_record(100, kQuarter),
                            tempo_block({{kZero, 100, kQuarter},
                                         {kZero + 960000, 110, kQuarter},
                                         {kZero + 1920000, 120, kQuarter}})});
    TempoMap map;
    EXPECT_DOUBLE_EQ(read_session_tempo(b.data(), b.size(), nullptr, 90.0, map), 90.0);
    EXPECT_EQ(map.size(), 3u);
    // 0 or a negative value counts as no tempo given.
    EXPECT_DOUBLE_EQ(read_session_tempo(b.data(), b.size(), nullptr, 0.0, map), 100.0);
    EXPECT_DOUBLE_EQ(read_session_tempo(b.data(), b.size(), nullptr, -5.0, map), 100.0);
}

TEST(TempoReaders, MeterListIsAllOrNothing) {
    const Bytes bad = concat({meter_block({{kZero, 1, 4, 4},
                                           {kZero + 3840000, 2, 3, 4},
                                           {kZero + 6720000, 3, 5, 0}})});
    std::vector<MeterEvent> meters(2);
    read_meter_events(bad.data(), bad.size(), nullptr, meters);
    EXPECT_TRUE(meters.empty());

    const Bytes over = concat({meter_block({{kZero, 1, 100, 4}})});
    read_meter_events(over.data(), over.size(), nullptr, meters);
    EXPECT_TRUE(meters.empty());

    // No meter block: the list is left as it was.
    const Bytes none = concat({tempo_block({{kZero, 120, kQuarter}})});
    meters.assign(1, MeterEvent{});
    read_meter_events(none.data(), none.size(), nullptr, meters);
    EXPECT_EQ(meters.size(), 1u);
}

TEST(TempoReaders, MeterPositionsFullWidthAndBeforeZero) {
    const uint64_t late = 191844960000ULL;  // beyond 2^40 once 10^12 is added
    const Bytes b = concat({meter_block({{kZero - 5, 1, 4, 4},
                                         {kZero + late, 91183, 2, 4},
                                         {(kZero + 960000) | kMusical, 91184, 7, 8}})});
    std::vector<MeterEvent> meters;
    read_meter_events(b.data(), b.size(), nullptr, meters);
    ASSERT_EQ(meters.size(), 3u);
    EXPECT_DOUBLE_EQ(meters[0].position, 0.0);
    EXPECT_DOUBLE_EQ(meters[1].position, static_cast<double>(late));
    EXPECT_DOUBLE_EQ(meters[2].position, 960000.0);
    EXPECT_EQ(meters[1].extra, 3u);
}

TEST(TempoReaders, MeterBlockThatCannotHoldItsCountIsPassedOver) {
    Bytes b = concat({meter_block({{kZero, 1, 4, 4}})});
    // Announce 200 entries in a block that holds one: not a meter block.
    const size_t p = 32;
    testsupport::set_u32(b, p + 20, 200);
    std::vector<MeterEvent> meters(1);
    read_meter_events(b.data(), b.size(), nullptr, meters);
    EXPECT_EQ(meters.size(), 1u);
}
