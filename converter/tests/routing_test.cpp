// Routing: receives as AUXRECV lines (mute, mode, level, envelopes), the routing pre-pass on
// built records (send pans, routed outputs, the multi-mono note, key inputs named after a
// leg, unresolvable keys counted), and the routing rows of a track block (NCHAN from key
// inputs, MAINSEND_NCH, the side-chain receives).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "phases/routing_prepass.h"
#include "phases/run_state.h"
#include "phases/track_record.h"
#include "plugins/plugin_record.h"
#include "support/console_capture.h"
#include "writer/receives.h"
#include "writer/writer_context.h"

namespace {

// What `write` prints into a temporary stream.
template <class Write>
std::string printed(Write write) {
    std::FILE* f = std::tmpfile();
    write(f);
    std::fflush(f);
    std::rewind(f);
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
    return text;
}

AutomationLane lane(double initial, std::vector<LanePoint> points = {}) {
    AutomationLane l;
    l.initial = initial;
    l.points = std::move(points);
    return l;
}

TEST(AuxReceive, LevelModeAndMute) {
    const AutomationLane on = lane(0), off = lane(1);
    const struct {
        const char* what;
        double db;
        uint8_t post;
        const AutomationLane* mute;
        double pan;
        std::string line;
        int muted_count;
    } cases[] = {
        {"post-fader at 0 dB", 0.0, 1, &on, 0.0,
         "    AUXRECV 2 0 1.0000000000 0 0 0 0 0 0 31:U 4177951 -1 ''\n", 0},
        {"pre-fader at -6 dB panned", -6.0, 0, nullptr, -0.3,
         "    AUXRECV 2 3 0.5011872336 -0.3 0 0 0 0 0 31:U 4177951 -1 ''\n", 0},
        {"switched off without mute automation", 0.0, 1, &off, 0.0,
         "    AUXRECV 2 0 1.0000000000 0 1 0 0 0 0 31:U 4177951 -1 ''\n", 1},
    };
    for (const auto& c : cases) {
        reset_converter_state();
        int points = -1;
        const std::string text = printed([&](std::FILE* f) {
            points = write_aux_receive(f, 2, c.db, c.post, nullptr, c.mute, c.pan);
        });
        EXPECT_EQ(text, c.line) << c.what;
        EXPECT_EQ(points, 0) << c.what;
        EXPECT_EQ(run_state().stats.sends_written_muted, c.muted_count) << c.what;
    }
}

TEST(AuxReceive, AutomationBecomesEnvelopesUnderTheReceive) {
    reset_converter_state();
    const AutomationLane volume = lane(0, {{0, 0}, {48000, -60}});
    const AutomationLane mute = lane(1, {{24000, 0}});  // automated: not written muted
    int points = 0;
    const std::string text = printed(
        [&](std::FILE* f) { points = write_aux_receive(f, 4, 0.0, 1, &volume, &mute, 0.0); });
    EXPECT_EQ(text.rfind("    AUXRECV 4 0 1.0000000000 0 0 0 0 0 0 31:U 4177951 -1 ''\n", 0), 0u);
    EXPECT_NE(text.find("    <AUXVOLENV 4\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    <AUXMUTEENV 4\n"), std::string::npos) << text;
    EXPECT_EQ(points, 3);
    EXPECT_EQ(run_state().stats.sends_written_muted, 0);
}

// ---- The routing pre-pass on built records ----------------------------------------------------

TrackRecord track(const std::string& name) {
    TrackRecord t;
    t.name = name;
    t.strip_name = name;
    return t;
}

MixerStripRecord strip(const std::string& name, uint64_t fader, bool stereo = false) {
    MixerStripRecord s;
    s.name = name;
    s.fader_found = 1;
    s.fader_position = fader;
    s.stereo = stereo ? 1 : 0;
    return s;
}

ChannelRecord channel(const std::string& name, uint64_t start, uint64_t end) {
    ChannelRecord c;
    c.name = name;
    c.start = start;
    c.end = end;
    return c;
}

SendRecord send_to(const std::string& bus, int32_t left, int32_t right, int32_t width) {
    SendRecord s;
    s.destination = bus;
    s.pan_left = left;
    s.pan_right = right;
    s.pan_channels = width;
    s.post_fader = 1;
    return s;
}

IndexListEntry bus_list(const std::string& name, std::vector<uint32_t> indexes) {
    IndexListEntry e;
    e.kind = 2;
    e.name = name;
    e.indexes = std::move(indexes);
    return e;
}

struct Session {
    std::vector<ChannelRecord> channels;
    std::vector<MixerStripRecord> strips;
    InsertNameTable names;
    std::vector<IndexListEntry> lists;
    IdNames key_names;
    InsertsByStrip inserts;
    std::vector<TrackRecord> tracks;

    RoutingFacts run(bool no_sidechain = false) {
        RoutingInputs in;
        in.channels = &channels;
        in.strips = &strips;
        in.names = &names;
        in.index_lists = &lists;
        in.key_names = &key_names;
        in.inserts = &inserts;
        in.tracks = &tracks;
        in.no_sidechain = no_sidechain;
        return run_routing_prepass(in);
    }
};

TEST(RoutingPrepass, SendPansByTheSourceAndTheDestinationWidth) {
    const struct {
        const char* what;
        bool stereo_source;
        SendRecord send;
        double pan;
        int panned;
        bool named;
    } cases[] = {
        {"mono 30 % left into a stereo aux", false, send_to("Bus 1-2", -30, 0, 2), -0.3, 1, false},
        {"mono far left past the scale", false, send_to("Bus 1-2", -150, 0, 2), -1.0, 1, false},
        {"stereo at its defaults", true, send_to("Bus 1-2", -100, 100, 2), 0.0, 0, false},
        {"stereo knobs moved", true, send_to("Bus 1-2", -50, 50, 2), 0.0, 0, true},
        {"into a mono aux", false, send_to("Bus 1-2", -30, 0, 1), 0.0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reset_converter_state();
        Session s;
        s.strips = {strip("Gtr", 110, c.stereo_source), strip("Verb", 210)};
        s.channels = {channel("Gtr", 100, 200), channel("Verb", 200, 300)};
        s.channels[0].sends.push_back(c.send);
        s.names.direct_name_by_key["Bus 1-2"] = "Verb";
        s.tracks = {track("Gtr"), track("Verb")};
        const RoutingFacts facts = s.run();
        ASSERT_EQ(facts.receives.count("Verb"), 1u);
        const ReceiveEntry& entry = facts.receives.at("Verb").at(0);
        EXPECT_EQ(entry.source, 0);
        EXPECT_DOUBLE_EQ(entry.pan, c.pan);
        EXPECT_EQ(run_state().stats.sends_panned, c.panned);
        EXPECT_EQ(run_state().stats.stereo_send_pan_tracks.count("Gtr"), c.named ? 1u : 0u);
        EXPECT_TRUE(facts.receive_only_numbers.empty());
    }
}

TEST(RoutingPrepass, AnOutputTakenByAnAuxInputLeavesTheMasterAndAReceiveOnlyDestinationIsNumbered) {
    reset_converter_state();
    Session s;
    s.strips = {strip("Kick", 110), strip("Drum Bus", 210)};
    s.channels = {channel("Kick", 100, 200), channel("Drum Bus", 200, 300)};
    s.channels[0].output_bus = "Bus 3-4";
    s.channels[0].sends.push_back(send_to("FX Return", 0, 0, 2));
    s.names.direct_name_by_key["Bus 3-4"] = "Drum Bus";
    s.tracks = {track("Kick"), track("Drum Bus")};
    const RoutingFacts facts = s.run();
    EXPECT_EQ(facts.no_main_send.count("Kick"), 1u);
    EXPECT_EQ(facts.routed_outputs.at("Drum Bus"), (std::vector<int32_t>{0}));
    // A send to a bus no track takes: a track of its own after the list.
    EXPECT_EQ(facts.receive_only_numbers.at("FX Return"), 2);

    // The rows of the aux and of the source.
    WriterContext context;
    context.routing = &facts;
    const std::string aux = printed([&](std::FILE* f) { write_routing_rows(f, s.tracks[1], 1, context); });
    EXPECT_NE(aux.find("    MAINSEND 1 0\n    AUXRECV 0 0 1 0 0 0 0 0 0 31:U 4177951 -1 ''\n"),
              std::string::npos)
        << aux;
    const std::string kick = printed([&](std::FILE* f) { write_routing_rows(f, s.tracks[0], 0, context); });
    EXPECT_NE(kick.find("    MAINSEND 0 0\n"), std::string::npos) << kick;
    EXPECT_EQ(run_state().stats.outputs_into_aux, 1);
}

PluginRecord keyed(const std::string& code, int32_t key) {
    PluginRecord r;
    r.code = code;
    r.key_id = key;
    return r;
}

TEST(RoutingPrepass, TwoNeighboursKeyedOffTheLegsOfOneBusPrintTheMultiMonoNoteOnce) {
    reset_converter_state();
    Session s;
    s.tracks = {track("Vox"), track("Kick")};
    s.lists = {bus_list("Key", {5, 6}), bus_list("Key.L", {5}), bus_list("Key.R", {6})};
    s.key_names = {{1, "Key.L"}, {2, "Key.R"}};
    const PluginRecord left = keyed("FabFProC", 1), right = keyed("FabFProC", 2);
    s.inserts["Vox"] = {&left, &right};
    testsupport::ConsoleCapture console;
    s.run();
    const std::string& text = console.text();
    EXPECT_NE(text.find("  NOTE: 'Vox' carries what looks like ONE unlinked MULTI-MONO\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("keyed off 'Key.L' and 'Key.R'"), std::string::npos) << text;
    EXPECT_EQ(text.find("MULTI-MONO"), text.rfind("MULTI-MONO"));
    // The second one's key is not wired: no track named Key; both keys unresolved.
    EXPECT_EQ(run_state().stats.keys_unresolved, 2);
}

TEST(RoutingPrepass, KeyInputsWireChannelsAndALegNameFindsItsTrack) {
    reset_converter_state();
    Session s;
    s.tracks = {track("Kick"), track("Snare"), track("Bass")};
    s.key_names = {{1, "Kick.L"}, {2, "Snare"}, {3, "Nowhere"}};
    const PluginRecord first = keyed("DigiDyn3", 1), second = keyed("DigiDyn3", 2),
                       lost = keyed("DigiDyn3", 3), unnamed = keyed("DigiDyn3", 9);
    s.inserts["Bass"] = {&first, &second, &lost, &unnamed};
    const RoutingFacts facts = s.run();
    const StripKeys& keys = facts.keys.at("Bass");
    EXPECT_EQ(keys.first_source, 0);  // Kick.L -> Kick
    EXPECT_EQ(keys.further_sources, (std::vector<int32_t>{1}));
    const RunState& run = run_state();
    EXPECT_EQ(run.stats.keys_wired_34, 1);
    EXPECT_EQ(run.stats.keys_wired_56, 1);
    // The two keys no track carries hear the first key instead.
    EXPECT_EQ(run.stats.keys_foreign, 2);
    EXPECT_EQ(run.stats.keys_unresolved, 0);
    EXPECT_EQ(run.key_input_pair.at(&second), 1);
    EXPECT_EQ(run.keyed_inserts.count(&first), 1u);
    EXPECT_EQ(run.keyed_inserts.count(&second), 1u);

    WriterContext context;
    context.routing = &facts;
    const std::string rows = printed([&](std::FILE* f) { write_routing_rows(f, s.tracks[2], 2, context); });
    EXPECT_NE(rows.find("    NCHAN 6\n"), std::string::npos) << rows;
    EXPECT_NE(rows.find("    MAINSEND 1 0\n    MAINSEND_NCH 2\n"
                        "    AUXRECV 0 1 1 0 0 0 0 0 2 31:U 4177951 -1 ''\n"
                        "    AUXRECV 1 1 1 0 0 0 0 0 4 31:U 4177951 -1 ''\n"),
              std::string::npos)
        << rows;

    // --no-sidechain wires nothing.
    reset_converter_state();
    EXPECT_TRUE(s.run(true).keys.empty());
    EXPECT_EQ(run_state().stats.keys_wired_34, 0);
}

}  // namespace
