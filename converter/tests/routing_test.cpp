// Routing: receives as AUXRECV lines (mute, mode, level, envelopes), the routing pre-pass on
// built records (send pans, routed outputs, the multi-mono note, key inputs named after a
// leg, unresolvable keys counted), and the routing rows of a track block (NCHAN from key
// inputs, MAINSEND_NCH, the side-chain receives).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "phases/routing_prepass.h"
#include "model/run.h"
#include "model/session_model.h"
#include "model/track_record.h"
#include "model/plugin_record.h"
#include "support/console_capture.h"
#include "support/test_paths.h"
#include "writer/receives.h"
#include "writer/writer_context.h"

namespace {

// What `write` prints into a temporary stream.
template <class Write>
std::string printed(Write write) {
    // tmpfile hands the writers a real FILE* and the system removes it once it is closed, so a
    // test leaves nothing behind on disk.
    std::FILE* f = std::tmpfile();
    write(f);
    return testsupport::file_text(f);
}

// With no points the lane is only its initial value, a switch or level that never moves; a point
// is a position followed by the value reached there, as in {48000, -60}.
AutomationLane lane(double initial, std::vector<LanePoint> points = {}) {
    AutomationLane l;
    l.initial = initial;
    l.points = std::move(points);
    return l;
}

TEST(AuxReceive, LevelModeAndMute) {
    ::Run run;
    // On a mute lane 1 means muted and 0 means sounding, so "off" is the send switched off.
    // Neither lane has points, which is what lets the value go into the receive line itself.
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
         "    AUXRECV 2 0 1.0000000000 0 0 0 0 0 0 -1:U 4177951 -1 ''\n", 0},
        {"pre-fader at -6 dB panned", -6.0, 0, nullptr, -0.3,
         "    AUXRECV 2 3 0.5011872336 -0.3 0 0 0 0 0 -1:U 4177951 -1 ''\n", 0},
        {"switched off without mute automation", 0.0, 1, &off, 0.0,
         "    AUXRECV 2 0 1.0000000000 0 1 0 0 0 0 -1:U 4177951 -1 ''\n", 1},
    };
    // The level is written as a gain, 10^(dB / 20): -6 dB gives 10^-0.3 = 0.5011872336. A
    // post-fader send becomes mode 0 and a pre-fader one mode 3. A null mute lane counts as
    // sounding.
    for (const auto& c : cases) {
        ::Run run;
        EnvelopeScratch scratch;
        int points = -1;
        // The lambda captures points by reference because printed returns only the text, while the
        // writer's own return value is the number of automation points. The argument 2 before the
        // level comes back as the source track, the first number of the AUXRECV line.
        const std::string text = printed([&](std::FILE* f) {
            points = write_aux_receive(run, scratch, f, 1, 0, 2, c.db, c.post, nullptr, c.mute,
                                       c.pan);
        });
        EXPECT_EQ(text, c.line) << c.what;
        EXPECT_EQ(points, 0) << c.what;
        EXPECT_EQ(run.stats.sends_written_muted, c.muted_count) << c.what;
    }
}

TEST(AuxReceive, AutomationBecomesEnvelopesUnderTheReceive) {
    ::Run run;
    EnvelopeScratch scratch;
    // Both lanes carry points here, so each becomes an envelope. The mute lane starts at 1, yet
    // the receive must have 0 in its mute field: a receive muted for good would stay silent after
    // the lane opens at 24000.
    const AutomationLane volume = lane(0, {{0, 0}, {48000, -60}});
    const AutomationLane mute = lane(1, {{24000, 0}});  // automated: not written muted
    int points = 0;
    const std::string text = printed([&](std::FILE* f) {
        points = write_aux_receive(run, scratch, f, 1, 0, 4, 0.0, 1, &volume, &mute, 0.0);
    });
    // rfind with position 0 can match only at the very start, so this demands that the receive
    // line comes first, ahead of the envelopes that belong to it.
    EXPECT_EQ(text.rfind("    AUXRECV 4 0 1.0000000000 0 0 0 0 0 0 -1:U 4177951 -1 ''\n", 0), 0u);
    EXPECT_NE(text.find("    <AUXVOLENV 4\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    <AUXMUTEENV 4\n"), std::string::npos) << text;
    // Two volume points and one mute point; the initial values of the lanes are not counted.
    EXPECT_EQ(points, 3);
    EXPECT_EQ(run.stats.sends_written_muted, 0);
}

// ---- The routing pre-pass on built records ----------------------------------------------------

TrackRecord track(const std::string& name) {
    // Name and strip name start out equal. A test that needs to tell the two lookups apart changes
    // name afterwards, as the channel count test does.
    TrackRecord t;
    t.name = name;
    t.strip_name = name;
    return t;
}

// The tests pick a fader position inside the start and end of the channel with the same name, such
// as 110 within 100 to 200. Keep that pairing when adding strips and channels.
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

// Pans are in hundredths, -100 for far left and 100 for far right, and width is the channel count
// of the destination. The send is post-fader unless the caller changes it.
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

// Owns the records a pre-pass reads, except the plug-ins: inserts holds pointers to PluginRecord
// objects that live in the test body and must outlast every use of the facts, since the side-chain
// tables are keyed by those same addresses.
struct Session {
    std::vector<ChannelRecord> channels;
    std::vector<MixerStripRecord> strips;
    InsertNameTable names;
    std::vector<IndexListEntry> lists;
    IdNames key_names;
    InsertsByStrip inserts;
    std::vector<TrackRecord> tracks;

    // The inputs are only pointers into this object and are put together anew on each call, so one
    // Session can be run twice with different flags on the same records.
    RoutingFacts prepass(::Run& run, bool no_sidechain = false) {
        RoutingInputs in;
        in.channels = &channels;
        in.strips = &strips;
        in.names = &names;
        in.index_lists = &lists;
        in.key_names = &key_names;
        in.inserts = &inserts;
        in.tracks = &tracks;
        in.no_sidechain = no_sidechain;
        return run_routing_prepass(run, in);
    }
};

TEST(RoutingPrepass, SendPansByTheSourceAndTheDestinationWidth) {
    ::Run run;
    const struct {
        const char* what;
        bool stereo_source;
        SendRecord send;
        // The value expected in the receive, from -1 to 1, beside the number of sends counted as
        // panned.
        double pan;
        int panned;
        // Whether the source track is listed among those whose stereo send pans were moved. One
        // pan value cannot hold two knobs, so that case is written centred and the track is named
        // instead.
        bool named;
    } cases[] = {
        {"mono 30 % left into a stereo aux", false, send_to("Bus 1-2", -30, 0, 2), -0.3, 1, false},
        {"mono far left past the scale", false, send_to("Bus 1-2", -150, 0, 2), -1.0, 1, false},
        {"stereo at its defaults", true, send_to("Bus 1-2", -100, 100, 2), 0.0, 0, false},
        {"stereo knobs moved", true, send_to("Bus 1-2", -50, 50, 2), 0.0, 0, true},
        {"into a mono aux", false, send_to("Bus 1-2", -30, 0, 1), 0.0, 0, false},
    };
    // A mono source keeps its left knob: -30 / 100 = -0.3, and -150 is held at -1.0. A stereo
    // source at -100/100 is at its defaults and goes unnoted, while -50/50 is noted. Into a mono
    // destination the pan is dropped and not counted.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ::Run run;
        Session s;
        s.strips = {strip("Gtr", 110, c.stereo_source), strip("Verb", 210)};
        s.channels = {channel("Gtr", 100, 200), channel("Verb", 200, 300)};
        s.channels[0].sends.push_back(c.send);
        // This entry says that Verb takes the bus. The receives are therefore filed under the
        // track's name, not under "Bus 1-2".
        s.names.direct_name_by_key["Bus 1-2"] = "Verb";
        s.tracks = {track("Gtr"), track("Verb")};
        const RoutingFacts facts = s.prepass(run);
        ASSERT_EQ(facts.receives.count("Verb"), 1u);
        const ReceiveEntry& entry = facts.receives.at("Verb").at(0);
        EXPECT_EQ(entry.source, 0);
        EXPECT_DOUBLE_EQ(entry.pan, c.pan);
        EXPECT_EQ(run.stats.sends_panned, c.panned);
        EXPECT_EQ(run.stats.stereo_send_pan_tracks.count("Gtr"), c.named ? 1u : 0u);
        // Verb is in the track list already, so no extra track has to be numbered for the bus.
        EXPECT_TRUE(facts.receive_only_numbers.empty());
    }
}

TEST(RoutingPrepass, AnOutputTakenByAnAuxInputLeavesTheMasterAndAReceiveOnlyDestinationIsNumbered) {
    ::Run run;
    Session s;
    s.strips = {strip("Kick", 110), strip("Drum Bus", 210)};
    s.channels = {channel("Kick", 100, 200), channel("Drum Bus", 200, 300)};
    s.channels[0].output_bus = "Bus 3-4";
    s.channels[0].sends.push_back(send_to("FX Return", 0, 0, 2));
    // Only the output bus gets a taker. "FX Return" is left without one on purpose, so the same
    // pass shows both outcomes.
    s.names.direct_name_by_key["Bus 3-4"] = "Drum Bus";
    s.tracks = {track("Kick"), track("Drum Bus")};
    const RoutingFacts facts = s.prepass(run);
    EXPECT_EQ(facts.no_main_send.count("Kick"), 1u);
    // Sources are zero-based positions in the track list, so 0 is Kick.
    EXPECT_EQ(facts.routed_outputs.at("Drum Bus"), (std::vector<int32_t>{0}));
    // A send to a bus no track takes: a track of its own after the list.
    EXPECT_EQ(facts.receive_only_numbers.at("FX Return"), 2);

    // The rows of the aux and of the source.
    WriterContext context;
    // The context keeps a pointer to the facts, which must stay alive until the last row is
    // written.
    context.routing = &facts;
    const std::string aux = printed([&](std::FILE* f) { write_routing_rows(run, f, s.tracks[1], 1, context); });
    // A routed output is received post-fader at unity, printed as a plain 1, whereas a send prints
    // its gain with ten decimals. The comparison is on exact text, so the two forms are not
    // interchangeable.
    EXPECT_NE(aux.find("    MAINSEND 1 0\n    AUXRECV 0 0 1 0 0 0 0 0 0 -1:U 4177951 -1 ''\n"),
              std::string::npos)
        << aux;
    const std::string kick = printed([&](std::FILE* f) { write_routing_rows(run, f, s.tracks[0], 0, context); });
    EXPECT_NE(kick.find("    MAINSEND 0 0\n"), std::string::npos) << kick;
    // Read after the pre-pass and both row writers have run: the one output is counted once, not
    // once for the source and again for the aux.
    EXPECT_EQ(run.stats.outputs_into_aux, 1);
}

PluginRecord keyed(const std::string& code, int32_t key) {
    PluginRecord r;
    r.code = code;
    r.key_id = key;
    return r;
}

TEST(RoutingPrepass, TwoNeighboursKeyedOffTheLegsOfOneBusPrintTheMultiMonoNoteOnce) {
    ::Run run;
    Session s;
    s.tracks = {track("Vox"), track("Kick")};
    // The legs share their indexes with the pair: 5 and 6 make up Key, 5 alone is Key.L and 6
    // alone is Key.R. That overlap is what marks the two key names as halves of one bus.
    s.lists = {bus_list("Key", {5, 6}), bus_list("Key.L", {5}), bus_list("Key.R", {6})};
    s.key_names = {{1, "Key.L"}, {2, "Key.R"}};
    // The same plug-in code on both, and neighbours in the insert list below: two copies of one
    // plug-in, each keyed from one leg, is the pattern the note describes.
    const PluginRecord left = keyed("FabFProC", 1), right = keyed("FabFProC", 2);
    s.inserts["Vox"] = {&left, &right};
    testsupport::ConsoleCapture console;
    s.prepass(run);
    const std::string& text = console.text();
    EXPECT_NE(text.find("  NOTE: 'Vox' carries what looks like ONE unlinked MULTI-MONO\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("keyed off 'Key.L' and 'Key.R'"), std::string::npos) << text;
    // The first and the last occurrence are the same position, so the text appears once. The check
    // above has already ruled out that both searches came back empty.
    EXPECT_EQ(text.find("MULTI-MONO"), text.rfind("MULTI-MONO"));
    // The second one's key is not wired: no track named Key; both keys unresolved.
    EXPECT_EQ(run.stats.keys_unresolved, 2);
}

TEST(RoutingPrepass, KeyInputsWireChannelsAndALegNameFindsItsTrack) {
    ::Run run;
    Session s;
    s.tracks = {track("Kick"), track("Snare"), track("Bass")};
    s.key_names = {{1, "Kick.L"}, {2, "Snare"}, {3, "Nowhere"}};
    // Four keys of different fates: a leg name that leads to its track, a plain track name, a name
    // no track carries, and the id 9, which has no name at all.
    const PluginRecord first = keyed("DigiDyn3", 1), second = keyed("DigiDyn3", 2),
                       lost = keyed("DigiDyn3", 3), unnamed = keyed("DigiDyn3", 9);
    s.inserts["Bass"] = {&first, &second, &lost, &unnamed};
    const RoutingFacts facts = s.prepass(run);
    const StripKeys& keys = facts.keys.at("Bass");
    EXPECT_EQ(keys.first_source, 0);  // Kick.L -> Kick
    // Index 1 is Snare. Sources after the first are kept apart from it in the order of the
    // inserts.
    EXPECT_EQ(keys.further_sources, (std::vector<int32_t>{1}));
    EXPECT_EQ(run.stats.keys_wired_34, 1);
    EXPECT_EQ(run.stats.keys_wired_56, 1);
    // The two keys no track carries hear the first key instead.
    EXPECT_EQ(run.stats.keys_foreign, 2);
    // The fallback needs a wired first key. Here Kick provides one, so the lost keys count as
    // foreign; in the test above no key finds a track, so both count as unresolved.
    EXPECT_EQ(run.stats.keys_unresolved, 0);
    // The second key sits on pair 1, which is channels 5/6 of the track and matches the offset 4
    // in its receive below.
    EXPECT_EQ(facts.sidechain.key_input_pair.at(&second), 1);
    EXPECT_EQ(facts.sidechain.keyed_inserts.count(&first), 1u);
    EXPECT_EQ(facts.sidechain.keyed_inserts.count(&second), 1u);

    WriterContext context;
    context.routing = &facts;
    const std::string rows = printed([&](std::FILE* f) { write_routing_rows(run, f, s.tracks[2], 2, context); });
    // Two channels for the track's own sound and two for each wired key: 2 + 2 * 2 = 6.
    EXPECT_NE(rows.find("    NCHAN 6\n"), std::string::npos) << rows;
    // The last number before -1:U is the zero-based destination channel, so 2 is channels 3/4 and
    // 4 is channels 5/6. MAINSEND_NCH 2 keeps those key channels out of the main send. Keys use
    // mode 1, unlike the 0 and 3 of ordinary sends.
    EXPECT_NE(rows.find("    MAINSEND 1 0\n    MAINSEND_NCH 2\n"
                        "    AUXRECV 0 1 1 0 0 0 0 0 2 -1:U 4177951 -1 ''\n"
                        "    AUXRECV 1 1 1 0 0 0 0 0 4 -1:U 4177951 -1 ''\n"),
              std::string::npos)
        << rows;

    // --no-sidechain wires nothing.
    run = ::Run{};
    // The counters start from zero again because the first pass left one key wired. The Session is
    // unchanged, so the flag alone makes the difference.
    EXPECT_TRUE(s.prepass(run, true).keys.empty());
    EXPECT_EQ(run.stats.keys_wired_34, 0);
}

}  // namespace

// ---- Built sessions through the converter and the project checker ----------------------------

#include <filesystem>
#include <fstream>
#include <sstream>

#include "model/options.h"
#include "cli/convert_session.h"
#include "support/mixer_blocks.h"
#include "support/project_checker.h"
#include "support/project_text.h"
#include "support/session_builder.h"
#include "support/test_paths.h"

namespace {

using namespace testsupport;

// A strip row with its main output, its sends (bus, level in tenths of a dB, post-fader) and
// an optional input bus.
struct SendSpec {
    std::string bus;
    int32_t level;
    uint8_t post;
};
// The name comes first, then the main output, then the sends in their given order. All outputs use
// the same node type, so the position after the name is what sets the main output apart.
BlockNode strip_node(const std::string& name, const std::vector<SendSpec>& sends,
                     const std::string& input_bus = {}, const std::string& main_out = "Out 1-2") {
    // The payload opens with a complete encoded block of its own, and the single byte follows it;
    // the order is part of the layout.
    Bytes payload = encode_block(raw_node(Bytes(2, 0)));
    payload.push_back(2);
    std::vector<BlockNode> children = {strip_name_node(name), output_node(fader_node(0), &main_out)};
    for (const SendSpec& s : sends)
        children.push_back(output_node(fader_node(s.level, 0, 0, 0, s.post), &s.bus));
    // A strip without an input ends in four zero bytes. With one, 5 and 7 repeat the two halves of
    // 0x0000000700000005, the value convert_routed_session gives the bus list; change them
    // together.
    const Bytes trailer = input_bus.empty() ? Bytes(4, 0) : input_reference(input_bus, 5, 7, 2);
    return block(0x261b, payload, std::move(children), trailer);
}

// A track-record entry (0x251a) with its kind, folder flag and identifier.
BlockNode record_node(const std::string& name, uint16_t type, uint8_t folder, uint64_t id) {
    // After the name the folder flag lies 1 + 5 + 4 + 8 + 35 = 53 bytes further on, and ten bytes
    // follow it. Every filler counts: one byte more or less would shift the identifier or the
    // flag.
    Bytes p;
    put_u16(p, type);
    put_text(p, name);
    put_u8(p, 2);
    put_zeros(p, 5);
    // The length is given because a view built from the bare literal would stop at its first zero
    // byte and write one byte instead of four.
    put_raw(p, std::string_view("*\0\0\0", 4));
    put_u64(p, id);
    put_zeros(p, 35);
    put_u8(p, folder);
    put_zeros(p, 10);
    return block(0x251a, p);
}

// The folder links (0x210c): per folder its children.
BlockNode links_node(const std::vector<std::pair<uint64_t, std::vector<uint64_t>>>& folders) {
    // Each folder is 5 + 4 + 8 bytes and a 32-bit child count, and each child again 5 + 4 + 8
    // bytes. One folder with two children takes 4 + 21 + 2 * 17 = 59 bytes. The identifiers must
    // be those given to record_node.
    Bytes p;
    put_u32(p, static_cast<uint32_t>(folders.size()));
    for (const auto& f : folders) {
        put_zeros(p, 5);
        put_raw(p, std::string_view("*\0\0\0", 4));
        put_u64(p, f.first);
        put_u32(p, static_cast<uint32_t>(f.second.size()));
        for (const uint64_t child : f.second) {
            put_zeros(p, 5);
            put_raw(p, std::string_view("*\0\0\0", 4));
            put_u64(p, child);
        }
    }
    return block(0x210c, p);
}

std::string read_text(const std::string& path) {
    // Binary mode keeps line ends as written, which the whole-line comparisons depend on. A file
    // that cannot be opened yields an empty string, and the test asserts against that before
    // looking further.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every receive names an existing track; the folder depth never falls below 0 and ends at 0.
std::vector<std::string> routing_problems(const std::string& project) {
    std::vector<std::string> problems;
    int tracks = 0, depth = 0;
    // Collected first and judged after the loop, since a receive may name a track that comes later
    // in the project and the number of tracks is known only at the end.
    std::vector<int> sources;
    std::istringstream lines(project);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("  <TRACK", 0) == 0) ++tracks;
        int a = 0, b = 0;
        // The second number is the change in depth: Band's "1 1" opens to 1, Gtr's "0 0" stays,
        // Bass's "2 -1" returns to 0. The first number is read only so that the match counts as
        // complete.
        if (std::sscanf(line.c_str(), "    ISBUS %d %d", &a, &b) == 2) {
            depth += b;
            if (depth < 0) problems.push_back("folder depth below 0 at: " + line);
        }
        int source = -1;
        if (std::sscanf(line.c_str(), "    AUXRECV %d", &source) == 1) sources.push_back(source);
    }
    if (depth != 0) problems.push_back("folder depth ends at " + std::to_string(depth));
    for (const int s : sources)
        if (s < 0 || s >= tracks) problems.push_back("receive from track " + std::to_string(s));
    return problems;
}

// The line breaks on both sides make it a whole-line match, so a longer line starting with the
// same text does not pass. The very first line of a text can never match.
bool has_line(const std::string& text, const std::string& line) {
    return text.find("\n" + line + "\n") != std::string::npos;
}

// Gtr and Bass in the Basic folder Band; Gtr sends pre-fader at -6 dB into the bus that the
// aux Verb takes, and post-fader into a bus no track takes; Bass plays into Verb's bus.
std::string convert_routed_session(const TempDir& dir, ::Run* finished) {
    SessionSpec spec;
    spec.audio_files = {{"Gtr.wav", 48000}, {"Bass.wav", 48000}};
    spec.blocks.push_back(region_list_block({{"Gtr", 0, 0, 48000, 0}, {"Bass", 1, 0, 48000, 0}}));
    spec.blocks.push_back(track_list_block({{"Gtr", {0}}, {"Bass", {1}}}));
    spec.blocks.push_back(index_list_node(2, "Bus 3-4", {3, 4}, 0x0000000700000005ull));
    spec.blocks.push_back(strip_node("Band", {}));
    spec.blocks.push_back(strip_node("Gtr", {{"Bus 3-4", -60, 0}, {"FX Return", 0, 1}}));
    spec.blocks.push_back(strip_node("Bass", {}, {}, "Bus 3-4"));
    spec.blocks.push_back(strip_node("Verb", {}, "Bus 3-4"));
    // This order gives the zero-based track numbers: Band 0, Gtr 1, Bass 2, Verb 3. The receives
    // checked later name Gtr and Bass by 1 and 2.
    spec.blocks.push_back(block(0x2519, Bytes(4, 0),
                                {record_node("Band", 11, 1, 1), record_node("Gtr", 0, 0, 2),
                                 record_node("Bass", 0, 0, 3), record_node("Verb", 0, 0, 4)},
                                Bytes(4, 0)));
    // Identifier 1 is Band, holding 2 and 3, Gtr and Bass. Verb, identifier 4, is left out and so
    // stays outside the folder.
    spec.blocks.push_back(links_node({{1, {2, 3}}}));
    spec.blocks.push_back(playlist_list_block({{"Gtr", {{0, 0}}}, {"Bass", {{1, 0}}}}));
    ConvertOptions o;
    o.session_path = dir.file("Song.ptx");
    // EXPECT and not ASSERT, because a googletest ASSERT returns without a value and cannot be
    // used in a function that returns a string.
    EXPECT_TRUE(write_session(o.session_path, spec));
    o.output_path = dir.file("Song.rpp");
    ConsoleCapture quiet;
    ApiResult result;
    EXPECT_EQ(convert_session(o, &result, nullptr, finished), 0) << result.console_text;
    return read_text(o.output_path);
}

TEST(RoutingRows, ASurroundRouteGivesTheTrackItsSourceWidthAndPannerLanes) {
    ::Run run;
    RoutingFacts facts;
    SurroundRoute route;
    route.width = 6;
    route.stereo = 1;
    // Seven lanes without points: the fact checked below is the number of lanes, not of automation
    // points.
    route.position_lanes.assign(7, AutomationLane{});
    facts.surround_routes["Vox"] = route;
    WriterContext context;
    context.routing = &facts;
    const TrackRoutingFacts vox = track_routing_facts(run.stats, track("Vox"), 0, context);
    EXPECT_TRUE(vox.surround_source);
    EXPECT_TRUE(vox.surround_stereo);
    EXPECT_EQ(vox.surround_position_lanes, 7);
    // A track with no route under its name must get the plain defaults, even though the context
    // holds a route for another track.
    const TrackRoutingFacts plain = track_routing_facts(run.stats, track("Kick"), 1, context);
    EXPECT_FALSE(plain.surround_source);
    EXPECT_FALSE(plain.surround_stereo);
    EXPECT_EQ(plain.surround_position_lanes, 0);
}

TEST(RoutingRows, ChannelCountFromKeysAndWidths) {
    ::Run run;
    struct Case {
        const char* what;
        std::vector<int32_t> keys;  // first key source, then the further ones; track 1 is itself
        int key_width;              // the channel entry under the strip name; 0: none
        int name_width;             // the channel entry under the written name; 0: none
        int aux_width;              // 0: not an aux with a wide input
        int alt_channels;           // 0: no alternate-take channel value
        bool main_send;
        const char* nchan;
        bool mainsend_nch;
    };
    // The count is the larger of the track's own width, 2 if nothing is known, and 2 + 2 per key
    // from another track: three channels and one key give max(3, 4) = 4. MAINSEND_NCH appears only
    // where keys widen a track no wider than stereo that still feeds the master.
    const Case cases[] = {
        {"one key", {0}, 0, 0, 0, 0, true, "4", true},
        {"two keys", {0, 2}, 0, 0, 0, 0, true, "6", true},
        {"keyed by itself", {1}, 0, 0, 0, 0, true, "2", false},
        {"one key, stereo entry", {0}, 2, 0, 0, 0, true, "4", true},
        {"one key, three channels", {0}, 3, 0, 0, 0, true, "4", false},
        {"one key, six channels", {0}, 6, 0, 0, 0, true, "6", false},
        {"one key, off the master", {0}, 0, 0, 0, 0, false, "4", false},
        {"five channels", {}, 5, 0, 0, 0, true, "5", false},
        {"five channels under the written name", {}, 0, 5, 0, 0, true, "5", false},
        {"strip name first", {}, 2, 6, 0, 0, true, "2", false},
        {"aux of three", {0}, 0, 0, 3, 0, true, "4", false},
        {"alternate takes of three", {}, 0, 0, 0, 3, true, "3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::Run run;
        TrackRecord wide = track("Wide");
        // The strip name stays "Wide", so a width filed under "Wide 1" is found only through the
        // written name. The case with 2 and 6 shows that the strip name wins.
        wide.name = "Wide 1";
        RoutingFacts facts;
        // A track without keys gets no entry at all. The guard also protects the access to the
        // first element below.
        if (!c.keys.empty()) {
            StripKeys& keys = facts.keys["Wide"];
            keys.first_source = c.keys[0];
            keys.further_sources.assign(c.keys.begin() + 1, c.keys.end());
        }
        TrackTables tables;
        if (c.key_width) tables.track_channels["Wide"] = c.key_width;
        if (c.name_width) tables.track_channels["Wide 1"] = c.name_width;
        if (c.aux_width) facts.aux_input_widths["Wide"] = c.aux_width;
        if (c.alt_channels) facts.alt_take_channels["Wide"] = c.alt_channels;
        if (!c.main_send) facts.no_main_send.insert("Wide");
        WriterContext context;
        context.routing = &facts;
        context.chain.tracks = &tables;
        int nchan = 0;
        const std::string rows =
            printed([&](std::FILE* f) { nchan = write_routing_rows(run, f, wide, 1, context); });
        EXPECT_NE(rows.find(std::string("    NCHAN ") + c.nchan + "\n"), std::string::npos) << rows;
        EXPECT_EQ(std::to_string(nchan), c.nchan);
        // The count is returned and also left in the context, and the two must agree.
        EXPECT_EQ(context.chain.current_nchan, nchan);
        EXPECT_NE(rows.find(c.main_send ? "    MAINSEND 1 0\n" : "    MAINSEND 0 0\n"),
                  std::string::npos);
        EXPECT_EQ(rows.find("    MAINSEND_NCH 2\n") != std::string::npos, c.mainsend_nch) << rows;
        EXPECT_EQ(run.stats.keyed_tracks_unpassed, c.mainsend_nch ? 1 : 0);
        // The wide aux is counted by its own input width, even in the case where the key takes the
        // track from three channels to four.
        EXPECT_EQ(run.stats.surround_aux_wide, c.aux_width ? 1 : 0);
    }
}

// An output routed into a track is received with every channel its source plays: 0 for a
// stereo pair, (channels / 2) << 10 for a wider one, an odd width taken up to the next pair
// (REAPER receives channels in pairs), a surround route's width where that is wider.
TEST(RoutingRows, AnOutputRoutedIntoATrackIsReceivedWithEveryChannelOfItsSource) {
    const struct {
        const char* what;
        int channels;  // the source's channel entry; 0: none
        int surround;  // the source's surround route width; 0: none
        int code;
    } cases[] = {
        {"no entry", 0, 0, 0},         {"mono", 1, 0, 0},         {"stereo", 2, 0, 0},
        {"four", 4, 0, 2 << 10},       {"five", 5, 0, 3 << 10},   {"six", 6, 0, 3 << 10},
        {"a 7.1 route", 2, 8, 4 << 10}, {"a route of five", 0, 5, 3 << 10},
    };
    // Five channels round up to three pairs, and 3 << 10 = 3072 is written. For the 7.1 route the
    // width 8 beats the entry of 2, giving 4 << 10 = 4096.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ::Run run;
        SessionModel model;
        model.output_tracks = {track("Src"), track("Aux")};
        RoutingFacts facts;
        facts.routed_outputs["Aux"] = {0};
        if (c.surround) {
            SurroundRoute route;
            route.width = c.surround;
            facts.surround_routes["Src"] = route;
        }
        TrackTables tables;
        if (c.channels) tables.track_channels["Src"] = c.channels;
        WriterContext context;
        // The facts name the source only by index; the model's track list is where index 0 becomes
        // "Src", whose width is then looked up.
        context.model = &model;
        context.routing = &facts;
        context.chain.tracks = &tables;
        const std::string rows = printed(
            [&](std::FILE* f) { write_routing_rows(run, f, model.output_tracks[1], 1, context); });
        // The code is the eighth number of the line, the source channels, directly before the
        // destination channel.
        EXPECT_NE(rows.find("    AUXRECV 0 0 1 0 0 0 0 " + std::to_string(c.code) +
                            " 0 -1:U 4177951 -1 ''\n"),
                  std::string::npos)
            << rows;
    }
}

// A track sending pre-fader is marked as such (a mute on it must not silence the send); a
// post-fader send, or a send from another track, does not mark it.
TEST(RoutingRows, OnlyAPreFaderSendMarksItsSource) {
    const struct {
        const char* what;
        int32_t source;
        uint8_t post_fader;
        bool marked;
    } cases[] = {
        {"pre-fader", 0, 0, true},
        {"post-fader", 0, 1, false},
        {"another track's pre-fader send", 1, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ::Run run;
        RoutingFacts facts;
        ReceiveEntry entry;
        entry.source = c.source;
        entry.post_fader = c.post_fader;
        // Receives are filed under the destination, so whether a track sends pre-fader has to be
        // found from the source number inside the entries, here 0 for Gtr.
        facts.receives["Verb"] = {entry};
        WriterContext context;
        context.routing = &facts;
        // No list of sources has been made yet, so this answer has to come from the receives
        // themselves.
        EXPECT_EQ(track_routing_facts(run.stats, track("Gtr"), 0, context).prefader_send_source,
                  c.marked);
        // The same from the list of pre-fader sources the writer makes once for a project.
        index_prefader_send_sources(context);
        EXPECT_EQ(track_routing_facts(run.stats, track("Gtr"), 0, context).prefader_send_source,
                  c.marked);
    }
}

TEST(RoutingEndToEnd, ASendABusAndAFolderPassTheChecker) {
    ::Run run;
    TempDir dir;
    // The finished run is handed back as well, because the counters at the end of the test cannot
    // be read from the project text.
    const std::string project = convert_routed_session(dir, &run);
    ASSERT_FALSE(project.empty());
    EXPECT_TRUE(check_project(project).empty()) << join_problems(check_project(project));
    EXPECT_TRUE(routing_problems(project).empty()) << join_problems(routing_problems(project));

    const std::string band = whole_track_block(project, "Band");
    EXPECT_TRUE(has_line(band, "    ISBUS 1 1")) << band;
    EXPECT_TRUE(has_line(band, "    PANMODE 6")) << band;
    EXPECT_TRUE(has_line(whole_track_block(project, "Gtr"), "    ISBUS 0 0"));
    const std::string bass = whole_track_block(project, "Bass");
    // Bass is the last child, so it carries the -1 that closes Band; Verb then follows at the top
    // level.
    EXPECT_TRUE(has_line(bass, "    ISBUS 2 -1")) << bass;
    EXPECT_TRUE(has_line(bass, "    MAINSEND 0 0")) << bass;  // it plays into Verb instead
    const std::string verb = whole_track_block(project, "Verb");
    // Track 2 is Bass: its main output arrives as a receive at unity, in place of the master send
    // switched off above.
    EXPECT_TRUE(has_line(verb, "    AUXRECV 2 0 1 0 0 0 0 0 0 -1:U 4177951 -1 ''")) << verb;
    // Gtr's send was built with level -60 in tenths of a dB, so -6 dB, and as pre-fader, hence
    // mode 3.
    EXPECT_TRUE(has_line(verb, "    AUXRECV 1 3 0.5011872336 0 0 0 0 0 0 -1:U 4177951 -1 ''"))
        << verb;
    // The bus nobody takes becomes a track of its own after the list, receiving from Gtr.
    const std::string fx = whole_track_block(project, "FX Return");
    EXPECT_TRUE(has_line(fx, "    AUXRECV 1 0 1.0000000000 0 0 0 0 0 0 -1:U 4177951 -1 ''")) << fx;
    EXPECT_LT(project.find("NAME \"Verb\""), project.find("NAME \"FX Return\""));
    EXPECT_EQ(run.stats.return_tracks, 1);
    // Gtr's two sends only. Bass's output also ends as an AUXRECV line but does not count as a
    // send.
    EXPECT_EQ(run.stats.sends_written, 2);
    EXPECT_EQ(run.stats.folders_basic, 1);
}

}  // namespace
