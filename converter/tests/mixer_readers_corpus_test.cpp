// The mixer, lane and session-value readers on real sessions, checked against what their
// tracks show in Pro Tools, and on truncated and bit-flipped copies of every sample session
// (run under the sanitizers: no read may pass the buffer).
#include <gtest/gtest.h>

#include <random>

#include "loader/ptf_format.h"
#include "model/run.h"
#include "readers/automation_lanes.h"
#include "readers/bus_names.h"
#include "readers/channel_records.h"
#include "readers/mixer_strips.h"
#include "readers/session_values.h"
#include "readers/strip_records.h"
#include "readers/track_lists.h"
#include "support/session_builder.h"
#include "support/test_paths.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes decrypted(const std::string& name) {
    PTFFormat f;
    if (f.unxor(testsupport::corpus_file(name)) != 0 || !f.bytes()) return {};
    return Bytes(f.bytes(), f.bytes() + f.length());
}

std::vector<std::string> track_names(const std::vector<StripListEntry>& rows) {
    std::vector<std::string> names;
    for (const StripListEntry& r : rows) names.push_back(r.list_name.empty() ? r.name : r.list_name);
    return names;
}

// Everything the readers here give for one session.
struct Mixer {
    std::vector<StripListEntry> rows;
    std::vector<std::string> buses;
    std::vector<MixerStripRecord> strips;
    std::map<std::string, MixerValues> midi;
    std::vector<ChannelRecord> channels;
    std::vector<ViewState> views;
    std::vector<RealtimeProps> realtime;
};

Mixer read_mixer(const Bytes& s) {
    Mixer m;
    decode_track_lists(s.data(), s.size(), nullptr, m.rows);
    read_bus_names(s.data(), s.size(), m.buses);
    read_mixer_strips(s.data(), s.size(), nullptr, track_names(m.rows), m.buses, m.strips);
    read_automation_lanes(s.data(), s.size(), nullptr, m.strips);
    read_mixer_values(s.data(), s.size(), nullptr, m.midi);
    read_plugin_inserts(s.data(), s.size(), nullptr, m.channels);
    read_track_routing(s.data(), s.size(), nullptr, m.rows, m.views);
    read_records_2502(s.data(), s.size(), nullptr, m.rows, m.realtime);
    return m;
}

// Every reader of this group on one buffer, which must be exactly `length` bytes long so the
// sanitizers see any read past its end. Returns how many records the lists hold that a cut copy
// can only lose (strip rows, buses, channels, names, colours, links and px records).
size_t run_every_reader(const uint8_t* b, uint64_t n) {
    std::vector<StripListEntry> rows;
    decode_track_lists(b, n, nullptr, rows);
    std::vector<std::string> buses;
    read_bus_names(b, n, buses);
    buses.push_back("Bus 1-2");
    std::vector<MixerStripRecord> strips;
    read_mixer_strips(b, n, nullptr, track_names(rows), buses, strips);
    read_automation_lanes(b, n, nullptr, strips);
    std::map<std::string, MixerValues> midi;
    read_mixer_values(b, n, nullptr, midi);
    std::vector<ChannelRecord> channels;
    read_plugin_inserts(b, n, nullptr, channels);
    InsertNameTable table;
    build_insert_name_table(b, n, nullptr, channels, {}, table);
    for (const ChannelRecord& c : channels) lookup_name(table, c.output_bus);
    std::vector<ViewState> views;
    read_track_routing(b, n, nullptr, rows, views);
    std::vector<RealtimeProps> rt;
    read_records_2502(b, n, nullptr, rows, rt);
    std::set<std::string> off;
    read_records_261c(b, n, nullptr, rows, off);
    std::map<int, uint32_t> vca;
    read_records_2514(b, n, nullptr, rows, vca);
    uint8_t f = 0;
    read_value_2055(b, n, nullptr);
    read_value_1028(b, n, nullptr, f);
    read_flag_1028(b, n, nullptr);
    read_flag_1028_b(b, n);
    read_flag_20a2(b, n, nullptr);
    read_flag_20a2_b(b, n, nullptr);
    read_flag_small(b, n, nullptr);
    std::map<std::string, std::string> ids;
    read_value_block(b, n, nullptr, ids);
    std::vector<std::pair<std::string, int32_t>> colours;
    read_records_2104(b, n, nullptr, colours);
    std::vector<std::string> inactive;
    read_values_block(b, n, nullptr, inactive);
    std::map<std::string, int32_t> links;
    read_reading_list(b, n, nullptr, strips, links);
    std::vector<uint32_t> positions;
    read_writing_indexes(b, n, nullptr, rows, positions);
    std::vector<InsertLink> insert_links;
    read_writing_lists(b, n, nullptr, channels, insert_links);
    std::vector<PxRecord> px;
    read_px_records(b, n, px);
    double x, y, z;
    for (uint64_t p = 0; p + 5 <= n && p < 64; ++p) read_packed_triple(b, p, n, x, y, z);
    return rows.size() + buses.size() + channels.size() + ids.size() + colours.size() +
           inactive.size() + insert_links.size() + px.size();
}

const char* const kSessions[] = {"RegionTest.ptx", "TestPTX.ptx", "TempoTimeKeySig.ptx",
                                 "MetadataFields.ptx"};

}  // namespace

TEST(MixerCorpus, RegionTestFadersPansAndLanes) {
    const Bytes s = decrypted("RegionTest.ptx");
    ASSERT_FALSE(s.empty());
    const Mixer m = read_mixer(s);
    ASSERT_EQ(m.strips.size(), 4u);
    struct Want {
        const char* name;
        bool stereo;
        int32_t left, right;
    } want[] = {{"Track_Name", false, -100, 0}, {"Audio 1", false, 0, 0},
                {"Audio 2", true, -100, 100}, {"Audio 3", true, -100, 100}};
    for (size_t i = 0; i < 4; ++i) {
        const MixerStripRecord& st = m.strips[i];
        EXPECT_EQ(st.name, want[i].name);
        EXPECT_TRUE(st.fader_found) << st.name;
        EXPECT_DOUBLE_EQ(st.gain_db, 0.0) << st.name;
        EXPECT_EQ(st.muted, 0) << st.name;
        EXPECT_EQ(st.pan_left, want[i].left) << st.name;
        EXPECT_EQ(st.pan_right, want[i].right) << st.name;
        // The two stereo tracks have both pan sides and no trim lane.
        EXPECT_EQ(st.stereo != 0, want[i].stereo) << st.name;
        EXPECT_EQ(st.lane_count, want[i].stereo ? 4 : 3) << st.name;
        EXPECT_TRUE(st.volume_lane.points.empty()) << st.name;
        EXPECT_TRUE(st.pan_lane.points.empty()) << st.name;
        EXPECT_EQ(st.dual_pan, 0) << st.name;
        EXPECT_TRUE(st.sends.empty()) << st.name;
    }
    EXPECT_DOUBLE_EQ(m.strips[2].second_pan_lane.initial, 100.0);
    // Every audio track plays into the session's monitor output.
    ASSERT_EQ(m.channels.size(), 4u);
    for (const ChannelRecord& c : m.channels) {
        EXPECT_EQ(c.output_bus, "Monitors") << c.name;
        EXPECT_EQ(c.no_output, 0);
    }
    EXPECT_TRUE(m.midi.empty());
    for (const ViewState& v : m.views) {
        EXPECT_EQ(v.shown, 1);
        EXPECT_EQ(v.solo, 0);
    }
}

TEST(MixerCorpus, TestPtxAudioStripsMidiTracksAndRealtimeProperties) {
    const Bytes s = decrypted("TestPTX.ptx");
    ASSERT_FALSE(s.empty());
    const Mixer m = read_mixer(s);
    ASSERT_EQ(m.strips.size(), 5u);
    const MixerStripRecord& mono = m.strips[0];
    EXPECT_EQ(mono.name, "monoTone");
    EXPECT_TRUE(mono.fader_found);
    EXPECT_EQ(mono.stereo, 0);
    EXPECT_EQ(mono.lane_count, 4);  // volume, mute, pan, trim
    EXPECT_EQ(mono.pan_left, 0);
    const MixerStripRecord& stereo = m.strips[1];
    EXPECT_EQ(stereo.name, "stereoTone");
    EXPECT_EQ(stereo.stereo, 1);
    EXPECT_EQ(stereo.lane_count, 5);
    EXPECT_EQ(stereo.pan_left, -100);
    EXPECT_EQ(stereo.pan_right, 100);
    EXPECT_EQ(stereo.dual_pan, 0);
    // MIDI tracks have no audio fader; each has its (unmuted, unmoving) mute lane.
    for (size_t i = 2; i < 5; ++i) {
        EXPECT_FALSE(m.strips[i].fader_found) << m.strips[i].name;
        ASSERT_TRUE(m.midi.count(m.strips[i].name)) << m.strips[i].name;
        const MixerValues& v = m.midi.at(m.strips[i].name);
        EXPECT_EQ(v.muted, 0);
        EXPECT_EQ(v.has_mute_lane, 1);
        EXPECT_EQ(v.mute_lane_other_values, 0);
        EXPECT_TRUE(v.mute_lane.points.empty());
    }
    EXPECT_EQ(m.midi.size(), 3u);
    // All three MIDI tracks take a Real-Time Properties record of their own (the session's
    // fourth record, its default for new tracks, stays unused); none is switched on.
    ASSERT_EQ(m.realtime.size(), 5u);
    for (const RealtimeProps& rt : m.realtime) {
        EXPECT_EQ(rt.quantize_on + rt.duration_on + rt.delay_on + rt.velocity_on +
                      rt.transpose_on,
                  0);
        EXPECT_EQ(rt.velocity_scale, 100);
    }
    ASSERT_EQ(m.channels.size(), 2u);  // the audio tracks; MIDI tracks are no channels
    EXPECT_EQ(m.channels[0].name, "monoTone");
    EXPECT_EQ(m.channels[1].name, "stereoTone");
    ASSERT_EQ(m.views.size(), 5u);
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(m.views[i].display_position, i + 1);
}

TEST(MixerCorpus, SessionFormatValues) {
    struct Want {
        const char* session;
        int32_t format;
    } want[] = {{"RegionTest.ptx", 3}, {"TestPTX.ptx", 4}, {"TempoTimeKeySig.ptx", 3},
                {"MetadataFields.ptx", 3}};
    for (const Want& w : want) {
        const Bytes s = decrypted(w.session);
        ASSERT_FALSE(s.empty()) << w.session;
        uint8_t is_float = 9;
        EXPECT_EQ(read_value_1028(s.data(), s.size(), nullptr, is_float), 24) << w.session;
        EXPECT_EQ(is_float, 0) << w.session;
        EXPECT_EQ(read_flag_1028(s.data(), s.size(), nullptr), 2) << w.session;
        EXPECT_EQ(read_flag_1028_b(s.data(), s.size()), w.format) << w.session;
    }
}

TEST(MixerCorpus, TruncatedSessionsGiveShorterListsAndNoFault) {
    for (const char* name : kSessions) {
        const Bytes s = decrypted(name);
        ASSERT_FALSE(s.empty()) << name;
        const size_t whole = run_every_reader(s.data(), s.size());
        EXPECT_GT(whole, 1u) << name;
        const uint64_t step = s.size() / 97 + 1;
        for (uint64_t cut = 0; cut <= s.size(); cut += step) {
            const Bytes part(s.begin(), s.begin() + static_cast<long>(cut));
            EXPECT_LE(run_every_reader(part.empty() ? nullptr : part.data(), part.size()), whole)
                << name << " cut at " << cut;
        }
        // Cuts right inside the mixer strips, where most of these blocks sit.
        std::vector<StripListEntry> rows;
        decode_track_lists(s.data(), s.size(), nullptr, rows);
        for (const StripListEntry& r : rows) {
            for (uint64_t cut = r.start; cut < r.end && cut <= s.size(); cut += 61) {
                const Bytes part(s.begin(), s.begin() + static_cast<long>(cut));
                EXPECT_LE(run_every_reader(part.data(), part.size()), whole)
                    << name << " cut at " << cut;
            }
        }
    }
    ::Run run;
}

TEST(MixerCorpus, BitFlippedSessionsGiveNoFault) {
    std::mt19937 rng(20240611);
    for (const char* name : kSessions) {
        const Bytes s = decrypted(name);
        ASSERT_FALSE(s.empty()) << name;
        const size_t whole = run_every_reader(s.data(), s.size());
        for (int round = 0; round < 40; ++round) {
            Bytes damaged = s;
            std::uniform_int_distribution<size_t> pos(20, damaged.size() - 1);
            const int flips = 1 + round % 8;
            for (int k = 0; k < flips; ++k) {
                const size_t at = pos(rng);
                // Sizes and lengths are where a flip does the most harm: flip their high bytes.
                damaged[at] ^= static_cast<uint8_t>(round % 2 ? 0x80 : 1u << (rng() % 8));
                if (at + 3 < damaged.size() && round % 3 == 0) damaged[at + 3] ^= 0xFF;
            }
            // A flipped copy holds no record the whole session does not.
            EXPECT_LE(run_every_reader(damaged.data(), damaged.size()), whole)
                << name << " round " << round << " (" << flips << " flips)";
        }
    }
    ::Run run;
}
