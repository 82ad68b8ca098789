// The FX chain writer on small insert lists: what each insert becomes in the chain, its report
// row, the run's counters, and the Trim polarity and --dump-corpus files beside it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/options.h"
#include "model/run.h"
#include "plugins/catalog.h"
#include "plugins/dump_corpus.h"
#include "plugins/fx_blocks.h"
#include "plugins/fx_chain.h"
#include "plugins/state_kinds.h"
#include "support/fx_block_reader.h"
#include "support/test_paths.h"
#include "util/ids.h"

namespace {

// A text of 14 bytes. Stored at offset 100 it ends at 114, which is the state_end that plug()
// computes.
const std::string kState = "{\n\tindex = 3\n}";
// The state lies 36 bytes into the insert's block, 100 - 64. The corpus index test below expects
// that distance.
constexpr uint64_t kBlockAt = 64;
constexpr uint64_t kStateAt = 100;

// Session bytes with one index-text state at kStateAt.
std::vector<uint8_t> session_bytes() {
    // Filled with a value other than zero, so bytes taken from beside the state would spoil the
    // comparisons.
    std::vector<uint8_t> bytes(256, 0x11);
    for (size_t i = 0; i < kState.size(); ++i) bytes[kStateAt + i] = uint8_t(kState[i]);
    return bytes;
}

// The code must equal the key of plug_row(), since that is how the insert finds its build. A test
// that needs a second insert passes another block offset.
PluginRecord plug(uint64_t block = kBlockAt) {
    PluginRecord r;
    r.code = "Xyzwabcd";
    r.block_offset = block;
    r.state_kind = kStateIndexText;
    r.state_offset = kStateAt;
    r.state_size = static_cast<uint32_t>(kState.size());
    r.state_end = kStateAt + kState.size();
    return r;
}

// An insert with no catalogue row and no stored state, used for Avid and unknown codes alike. The
// block offset also seeds the FXID, as TrimStandIn shows, so inserts in one chain need different
// offsets to get different ids.
PluginRecord avid(const std::string& code, uint64_t block) {
    PluginRecord r;
    r.code = code;
    r.block_offset = block;
    r.state_end = block + 8;
    return r;
}

CatalogRecord plug_row() {
    CatalogRecord row;
    row.key = "Xyzwabcd";
    row.display_name = "Plug";
    // Two groups in parentheses on purpose: the maker has to be taken from the first, because the
    // last one is only an output count.
    row.fx_name = "VST: Plug (Acme) (8 out)";
    row.file_name = "Plug.dll";
    row.ident = "1234";
    row.pins_in = 2;
    row.pins_out = 2;
    return row;
}

const char kHead[] =
    "    <FXCHAIN\n      WNDRECT 0 0 0 0\n      SHOW 0\n      LASTSEL 0\n      DOCKED 0\n";

// What one call of write() produced. The counters are copied from the chain's context, so they
// cover that call alone, while the report rows and totals stay in run.stats.
struct Chain {
    int32_t written = 0;
    std::string text;
    // Keyed by the name shown in the report, such as "Plug", not by the plug-in code.
    CountByKey instances, no_state, unrecognized, defaults;
};

class FxChain : public ::testing::Test {
protected:
    ::Run run;
    ChainContext start;  // what every chain written starts from
    TrackTables tracks;  // the tracks phase's tables the chains read
    SidechainKeys keys;  // the routing pre-pass's keys the chains read
    // The context holds pointers to the fixture's own tables, so a test can change tracks or keys
    // afterwards and the next chain sees it. A test that replaces run with a new Run loses the row
    // added here and must add it again if its insert should be matched.
    void SetUp() override {
        start.tracks = &tracks;
        start.keys = &keys;
        init_plugin_catalog();
        run.plugins.catalog_run_rows.push_back(plug_row());
        bytes_ = session_bytes();
    }

    // Writes the inserts as the only strip in the map.
    Chain write(const std::vector<const PluginRecord*>& inserts, bool pin = false,
                const char* block = "FXCHAIN", const std::string& track = "Gtr") {
        InsertsByStrip map;
        map[track] = inserts;
        Chain c;
        std::FILE* f = std::tmpfile();
        // A fresh copy for each call, so counters start as they are in start. run.stats is not
        // reset, and report rows from several calls pile up unless the test clears them.
        ChainContext chain = start;
        c.written = write_fx_chain(run, chain, f, map, track, bytes_.data(), bytes_.size(), block, pin);
        c.instances = chain.plugin_instances;
        c.no_state = chain.plugins_no_state;
        c.unrecognized = chain.plugins_unrecognized;
        c.defaults = chain.plugins_offline_named;
        c.text = testsupport::file_text(f);
        return c;
    }
    // at() throws when the row is missing, so a test that wrote no report row fails instead of
    // reading past the end.
    const FxSlotText& row(size_t i) { return run.stats.plugin_report_rows.at(i); }
    RunStats& stats() { return run.stats; }

    std::vector<uint8_t> bytes_;
};

// "Gtr" has no entry in the track tables, and the expected block is the one for two channels. The
// FXID seed is the insert's block offset.
TEST_F(FxChain, ConvertedInsertGolden) {
    const PluginRecord r = plug();
    const Chain c = write({&r});
    EXPECT_EQ(c.written, 1);
    EXPECT_EQ(c.text, std::string(kHead) + "      BYPASS 0 0 0\n" +
                          vst2_or_clap_block_text(plug_row(), kState, "", 2, 0) +
                          "      FLOATPOS 0 0 0 0\n      FXID " + guid_from_seed(kBlockAt) +
                          "\n      WAK 0 0\n    >\n");
    const FxSlotText& slot = row(0);
    EXPECT_EQ(slot.track, "Gtr");
    // Slots are counted from 1, although the rows themselves are indexed from 0.
    EXPECT_EQ(slot.slot, 1u);
    EXPECT_EQ(slot.plugin, "Plug");
    EXPECT_EQ(slot.result, 0u);
    EXPECT_EQ(slot.build, "vst2");
    EXPECT_EQ(slot.maker, "Acme");  // the "(8 out)" group is not the maker
    EXPECT_EQ(c.instances.at("Plug"), 1);
}

TEST_F(FxChain, BypassLineOfEveryState) {
    struct Case {
        const char* what;
        bool bypassed, inactive, stored;
        int mode;
        const char* line;
        int bypassed_count, inactive_count, offline_count;
    };
    // In the BYPASS line the first number is bypassed and the second offline. Inactive inserts go
    // offline whatever the mode, and bypassed ones only in mode 1. An insert that is both counts
    // once in each total but once as offline. The last case is offline because no settings were
    // found, and it is left out of all three totals even though it is bypassed.
    const Case cases[] = {
        {"active", false, false, true, 0, "BYPASS 0 0 0", 0, 0, 0},
        {"bypassed, kept", true, false, true, 0, "BYPASS 1 0 0", 1, 0, 0},
        {"bypassed, --offline-bypassed-fx", true, false, true, 1, "BYPASS 1 1 0", 1, 0, 1},
        {"inactive", false, true, true, 0, "BYPASS 1 1 0", 0, 1, 1},
        {"bypassed and inactive", true, true, true, 1, "BYPASS 1 1 0", 1, 1, 1},
        {"at its defaults", true, false, false, 0, "BYPASS 1 1 0", 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The totals are compared exactly, so each case needs new stats, and with them the
        // catalogue row again.
        run = ::Run{};
        run.plugins.catalog_run_rows.push_back(plug_row());
        run.settings.bypassed_fx_mode = c.mode;
        PluginRecord r = plug();
        r.bypassed = c.bypassed;
        r.inactive = c.inactive;
        if (!c.stored) r.state_kind = kStateNone;
        const Chain chain = write({&r});
        EXPECT_NE(chain.text.find(std::string("      ") + c.line + "\n"), std::string::npos)
            << c.what << "\n" << chain.text;
        EXPECT_EQ(stats().bypassed_fx_count, c.bypassed_count) << c.what;
        EXPECT_EQ(stats().inactive_fx_count, c.inactive_count) << c.what;
        EXPECT_EQ(stats().offline_fx_count, c.offline_count) << c.what;
    }
}

// Without settings the plug-in is still placed, with an empty state and a preset name that tells
// the user so. It is reported as result 1 and counted under defaults.
TEST_F(FxChain, InsertAtItsDefaults) {
    PluginRecord r = plug();
    r.state_kind = kStateNone;
    const Chain c = write({&r});
    EXPECT_EQ(c.written, 1);
    const auto fx = testsupport::read_fx_entries(c.text);
    ASSERT_EQ(fx.size(), 1u);
    EXPECT_TRUE(fx[0].state.empty());
    EXPECT_EQ(fx[0].preset, "** Pro Tools settings not transferred **");
    EXPECT_EQ(row(0).result, 1u);
    EXPECT_EQ(row(0).reason, "Pro Tools stored no transferable settings for it");
    EXPECT_EQ(c.defaults.at("Plug"), 1);

    // Without placeholders it is left out, and the chain is not written at all.
    run = ::Run{};
    run.plugins.catalog_run_rows.push_back(plug_row());
    // The same insert is now reported as result 5 and counted under no_state. As nothing else is
    // in the chain, not even its opening lines are written.
    run.settings.placeholders = false;
    const Chain none = write({&r});
    EXPECT_EQ(none.written, 0);
    EXPECT_EQ(none.text, "");
    EXPECT_EQ(row(0).result, 5u);
    EXPECT_EQ(none.no_state.at("Plug"), 1);
}

TEST_F(FxChain, ReasonWhyAStateWasNotCarried) {
    struct Case {
        const char* what;
        const char* fx_name;
        uint32_t kind;
        uint32_t elck;
        const char* reason_start;
    };
    // Every case ends as result 1, and only the explanation differs. The two middle cases hold the
    // same kind of state and are told apart by elck_size: 40 means a chunk was stored after the
    // control values, 0 means there was none.
    const Case cases[] = {
        {"CLAP build", "CLAP: Plug (Acme)", kStateHxmc, 0, "tried: its settings ARE in the session, but how the CLAP"},
        {"chunk after elck", "VST: Plug (Acme)", kStateControlValues, 40, "tried: its settings ARE in the session, but how this build"},
        {"control values only", "VST: Plug (Acme)", kStateControlValues, 0, "tried: Pro Tools stored only its control values"},
        {"nothing stored", "VST: Plug (Acme)", kStateNone, 0, "Pro Tools stored no transferable settings for it"},
    };
    for (const Case& c : cases) {
        run = ::Run{};
        CatalogRecord catalogued = plug_row();
        catalogued.fx_name = c.fx_name;
        run.plugins.catalog_run_rows.push_back(catalogued);
        PluginRecord r = plug();
        r.state_kind = c.kind;
        // Size zero leaves nothing to carry over, so every case reaches the code that picks a
        // reason.
        r.state_size = 0;
        r.elck_size = c.elck;
        write({&r});
        // A search backwards from position 0 can match only at the start, so this compares the
        // beginning of the reason and ignores the rest of its wording.
        EXPECT_EQ(row(0).reason.rfind(c.reason_start, 0), 0u) << c.what << ": " << row(0).reason;
        EXPECT_EQ(row(0).result, 1u) << c.what;
    }
}

// The pin flag goes to the last insert that is a real plug-in. Here that is the first slot,
// because the placeholder behind it is passed over. Placeholders still count as written, hence 2.
TEST_F(FxChain, PinFlagSkipsTrailingPlaceholders) {
    const PluginRecord r = plug();
    const PluginRecord aax = avid("DigiQwer", 0x200);
    const Chain c = write({&r, &aax}, true);
    EXPECT_EQ(c.written, 2);
    const size_t pin = c.text.find("      PINFLAGS 1\n");
    ASSERT_NE(pin, std::string::npos);
    EXPECT_LT(pin, c.text.find("** Pro Tools only - no VST exists"));
    // The word found starts at pin + 6, after the indent, so a search from pin + 8 can only find a
    // second one.
    EXPECT_EQ(c.text.find("PINFLAGS", pin + 8), std::string::npos);
    EXPECT_EQ(row(1).result, 2u);
    EXPECT_EQ(row(1).reason, "AAX only - no VST/VST3 version exists");
    EXPECT_EQ(row(1).maker, "Avid");
    EXPECT_EQ(stats().aax_only_counts.at("DigiQwer"), 1);
    EXPECT_EQ(stats().aax_only_descriptions.at("DigiQwer"), "an Avid stock processor");
    EXPECT_EQ(stats().avid_stock_flags.at("DigiQwer"), 1);
    EXPECT_EQ(stats().placeholder_count, 1);

    // Placeholders alone get no pin flag line; with --no-aax-slots they are not written.
    run = ::Run{};
    EXPECT_EQ(write({&aax}, true).text.find("PINFLAGS"), std::string::npos);
    run = ::Run{};
    run.settings.aax_slots = false;
    // Nothing is written, but the insert keeps its report row with result 2, so the user still
    // learns about it.
    EXPECT_EQ(write({&aax}, true).text, "");
    EXPECT_EQ(row(0).result, 2u);
}

TEST_F(FxChain, SkipBypassedLeavesInsertsOut) {
    // Mode 2 leaves bypassed inserts out. Inserts that are inactive go the same way.
    run.settings.bypassed_fx_mode = 2;
    PluginRecord both = plug();
    both.bypassed = true;
    both.inactive = true;
    PluginRecord bypassed = avid("DigiQwer", 0x200);
    bypassed.bypassed = true;
    const Chain c = write({&both, &bypassed});
    EXPECT_EQ(c.written, 0);
    EXPECT_EQ(c.text, "");
    EXPECT_EQ(row(0).result, 4u);
    // This insert is both inactive and bypassed, and inactive is the reason reported.
    EXPECT_EQ(row(0).reason, "was inactive in Pro Tools");
    // An AAX-only insert gets the same reason as a plug-in that could be converted, so being
    // bypassed is weighed before what the insert could become.
    EXPECT_EQ(row(1).reason, "was bypassed in Pro Tools");
    EXPECT_EQ(stats().skipped_fx_count, 2);
    // Inserts that were left out are still counted as instances.
    EXPECT_EQ(c.instances.size(), 2u);
}

// Neither code has a catalogue row, so nothing is written and both get result 3.
TEST_F(FxChain, UnrecognisedInserts) {
    PluginRecord other = avid("Qwerasdf", 0x200);
    PluginRecord waves = avid("WaveABCD", 0x300);
    waves.state_kind = kWavesPresetTreeStateKind;
    // The report and the counter use this name in place of the code, which would tell a user
    // little.
    waves.waves_name = "CLA-2A";
    const Chain c = write({&other, &waves});
    EXPECT_EQ(c.text, "");
    EXPECT_EQ(row(0).result, 3u);
    EXPECT_EQ(row(0).reason, "not recognized - we have not matched this one to a REAPER plug-in yet");
    EXPECT_EQ(row(1).plugin, "Waves CLA-2A");
    EXPECT_EQ(row(1).reason,
              "REAPER has not scanned this Waves plug-in - rescan plug-ins in REAPER and convert again");
    EXPECT_EQ(c.unrecognized.at("Qwerasdf"), 1);
    EXPECT_EQ(c.unrecognized.at("Waves CLA-2A"), 1);
}

// The key matches, but without an fx_name there is nothing REAPER could load, so the insert is
// treated as if it had no row.
TEST_F(FxChain, RowWithoutAnFxNameIsNoBuild) {
    run = ::Run{};
    CatalogRecord nameless = plug_row();
    nameless.fx_name = "";
    run.plugins.catalog_run_rows.push_back(nameless);
    const PluginRecord r = plug();
    const Chain c = write({&r});
    EXPECT_EQ(c.text.find("<VST"), std::string::npos) << c.text;
    EXPECT_EQ(row(0).result, 3u);
    EXPECT_EQ(row(0).build, "none");
}

TEST_F(FxChain, NotInstalledForReaper) {
    ReaperPluginEntry other;
    other.name = "Other";
    other.unique_id = 99;
    // The list is not empty, so it can be compared, and its one entry matches the plug-in neither
    // by name nor by id.
    run.plugins.reaper_plugin_list = {other};
    const PluginRecord r = plug();
    const Chain kept = write({&r});
    EXPECT_EQ(kept.written, 1);
    // The plug-in is still written and counts as converted. The flag and missing_fx_inserted only
    // let the report warn about it.
    EXPECT_TRUE(row(0).not_installed);
    EXPECT_EQ(row(0).result, 0u);
    EXPECT_EQ(stats().missing_fx_inserted.at("Plug"), "VST: Plug (Acme) (8 out)");

    run.settings.skip_missing_fx = true;
    // run is kept here for its plug-in list, so the first call's row has to go or row(0) would
    // show the old result.
    stats().plugin_report_rows.clear();
    const Chain left = write({&r});
    EXPECT_EQ(left.text, "");
    EXPECT_EQ(row(0).result, 6u);
    EXPECT_EQ(row(0).reason, "not installed for REAPER here - left out");
}

TEST_F(FxChain, TrimStandIn) {
    PluginRecord trim = avid("DigiTrim", 0x400);
    trim.bypassed = true;
    trim.trim_gain_read = true;
    // Exactly one doubling of the gain. The slider gets 6.000000 on its own scale, while the
    // preset name shows the real figure, +6.02 dB.
    trim.trim_gain_db = 6.020599913279624;
    run.settings.bypassed_fx_mode = 1;  // a Trim stand-in is never written offline
    const Chain c = write({&trim}, true);
    std::string sliders = "6.000000 150";
    for (int i = 0; i < 62; ++i) sliders += " -";
    EXPECT_EQ(c.text, std::string(kHead) +
                          "      BYPASS 1 0 0\n"
                          "      <JS utility/volume \"Trim (Volume Adjustment)\"\n"
                          "        " + sliders + "\n"
                          "      >\n"
                          "      PRESETNAME \"Avid Trim +6.02 dB\"\n"
                          "      FLOATPOS 0 0 0 0\n"
                          "      FXID " + guid_from_seed(0x400) + "\n"
                          "      PINFLAGS 1\n"
                          "      WAK 0 0\n"
                          "    >\n");
    EXPECT_EQ(row(0).result, 0u);
    EXPECT_EQ(row(0).reason, "gain carried as REAPER's Volume Adjustment (JS), in the same slot");
    EXPECT_EQ(row(0).build, "reaper");
    EXPECT_EQ(stats().trim_standin_count, 1);

    // On a 5.1 track the Trim is carried nowhere and goes on as an Avid insert: AAX only.
    run = ::Run{};
    trim.trim_gain_db = 0.0;
    // Six channels for 5.1. The chain reads this through the pointer in its context.
    tracks.track_channels["Gtr"] = 6;
    write({&trim});
    EXPECT_EQ(stats().trim_wide_track_count, 1);
    EXPECT_EQ(row(0).result, 2u);

    run = ::Run{};
    // Assigned in place, so the pointer in start stays good. The track is stereo again, and only
    // the no_stand_ins setting can now turn the Trim away.
    tracks = TrackTables{};
    run.settings.no_stand_ins = true;
    write({&trim});
    EXPECT_EQ(stats().standins_declined_count, 1);
    EXPECT_EQ(row(0).result, 2u);
}

TEST_F(FxChain, AvidStandInInTheSlot) {
    PluginRecord eq = avid("Digi1be3", 0x500);
    eq.state_kind = kStateControlValues;
    eq.control_values = {0, 3.0f, 1000.0f, 1.0f, 1.0f, 3.0f, 0, 0};  // a 3 dB peak at 1 kHz
    // The set holds addresses, so the record passed to write() must be this very object. A copy of
    // eq would not count as keyed.
    keys.keyed_inserts.insert(&eq);
    const Chain c = write({&eq}, true);
    EXPECT_EQ(c.written, 1);
    EXPECT_EQ(row(0).result, 0u);
    EXPECT_EQ(row(0).reason,
              "stand-in: REAPER's own plug-ins with the same settings, keyed from the key input");
    const auto fx = testsupport::read_fx_entries(c.text);
    ASSERT_EQ(fx.size(), 1u);
    EXPECT_EQ(fx[0].preset, "EQ3 1-Band");
    EXPECT_NE(c.text.find("      PINFLAGS 1\n      WAK 0 0\n    >\n"), std::string::npos);
    EXPECT_EQ(stats().standins, 1);

    // With the wrong number of values the stand-in cannot read it: AAX only.
    run = ::Run{};
    eq.control_values.resize(7);
    write({&eq});
    EXPECT_EQ(row(0).result, 2u);
    EXPECT_EQ(stats().standins, 0);
}

TEST_F(FxChain, MasterChainAndTheTrackExtras) {
    const PluginRecord r = plug();
    const Chain master = write({&r}, false, "MASTERFXLIST", "Master 1");
    EXPECT_EQ(master.text.rfind("    <MASTERFXLIST\n", 0), 0u);

    run = ::Run{};
    run.plugins.catalog_run_rows.push_back(plug_row());
    // The value 2 means the right channel. The polarity block has to come ahead of the inserts,
    // and the extra text goes last, directly before the chain closes.
    start.one_sided_polarity["Gtr"] = 2;
    start.extra_chain_text["Gtr"] = "      EXTRA\n";
    const Chain track = write({&r});
    const size_t polarity = track.text.find("IX/StereoPhaseInvert");
    ASSERT_NE(polarity, std::string::npos);
    EXPECT_LT(polarity, track.text.find("<VST"));
    EXPECT_NE(track.text.find("      EXTRA\n    >\n"), std::string::npos);
    EXPECT_EQ(track.written, 1);  // the polarity block does not count
}

TEST_F(FxChain, MakerFromTheFxName) {
    // The maker is the last group in parentheses that is not a channel count. "(64 out)" and
    // "(8ch)" are passed over, and "(2 in)" leaves nothing. A bare "(2)" has no channel word and
    // is taken as a name.
    const std::pair<const char*, const char*> cases[] = {
        {"VST3: Pro-Q 3 (FabFilter)", "FabFilter"},
        {"VSTi: Kontakt (Native Instruments) (64 out)", "Native Instruments"},
        {"VST: Synth (Acme) (8ch)", "Acme"},
        {"VST: Thing (2)", "2"},
        {"VST: Thing (2 in)", ""},
        {"JS: utility/volume", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(maker_from_fx_name(c.first), c.second) << c.first;
}

// ---- Trim polarity ------------------------------------------------------------------------

TEST_F(FxChain, TrimPolarityBlock) {
    start.one_sided_polarity["Vox"] = 1;
    std::string sliders = "1";
    for (int i = 0; i < 63; ++i) sliders += " -";
    // Made from the track name's first byte and its length: for "Vox" that is 0x560000 ^ 3 ^
    // 0x504F4C00 = 0x50194C03.
    const uint32_t seed = (uint32_t('V') << 16) ^ 3u ^ 0x504F4C00u;
    EXPECT_EQ(trim_polarity_text(run, start, "Vox"),
              "      BYPASS 0 0 0\n"
              "      <JS IX/StereoPhaseInvert \"Trim polarity, left channel (Channel Polarity Control)\"\n"
              "        " + sliders + "\n"
              "      >\n"
              "      FLOATPOS 0 0 0 0\n"
              "      FXID " + guid_from_seed(seed) + "\n"
              "      WAK 0 0\n");
    EXPECT_EQ(stats().trim_polarity_standins, 1);

    // "Vib" also begins with V and has three letters, so it shares the seed of "Vox" while its
    // slider and label say right.
    start.one_sided_polarity["Vib"] = 2;
    const std::string right = trim_polarity_text(run, start, "Vib");
    EXPECT_NE(right.find("right channel"), std::string::npos);
    EXPECT_NE(right.find("        2 -"), std::string::npos);
    // Same first byte and length: the same id.
    const std::string left = trim_polarity_text(run, start, "Vox");
    EXPECT_EQ(right.substr(right.find("FXID")), left.substr(left.find("FXID")));

    EXPECT_EQ(trim_polarity_text(run, start, "Gtr"), "");  // not in the table
    run.settings.no_stand_ins = true;
    const int before = stats().trim_polarity_standins;
    EXPECT_EQ(trim_polarity_text(run, start, "Vox"), "");
    EXPECT_EQ(stats().trim_polarity_standins, before);
}

// ---- --dump-corpus -------------------------------------------------------------------------

using testsupport::read_text;

TEST_F(FxChain, DumpCorpusPathHashesBlockThenChunk) {
    const uint8_t block[] = {'a'};
    // FNV-1a 64 of "a" is af63dc4c8601ec8c; of "ab" it is 089c4407b545986a.
    EXPECT_EQ(dump_corpus_path("/d", "Xyzwabcd", block, 1, nullptr, 0, "block"),
              "/d/Xyzwabcd.af63dc4c8601ec8c.block");
    const uint8_t chunk[] = {'b'};
    // The chunk continues the block's hash, so "a" followed by "b" gives the hash of "ab".
    EXPECT_EQ(dump_corpus_path("/d", "Xyzwabcd", block, 1, chunk, 1, "chunk"),
              "/d/Xyzwabcd.089c4407b545986a.chunk");
    // A code from the session cannot leave the folder.
    EXPECT_EQ(dump_corpus_file_code("../\\:ab"), "_____ab");
    EXPECT_EQ(dump_corpus_path("/d", "../x", block, 1, nullptr, 0, "block").find("/d/__"), 0u);
    // A path that would be too long is cut to the limit, so the result has exactly that length.
    EXPECT_EQ(dump_corpus_path(std::string(2000, 'f'), "x", block, 1, nullptr, 0, "block").size(),
              kDumpCorpusPathMax);
}

// The same insert is written twice. The second time its state is already in the folder, so the
// index gains no second line.
TEST_F(FxChain, DumpCorpusWritesEachStateOnce) {
    testsupport::TempDir dir;
    run.settings.dump_corpus_dir = dir.path();
    run.session_path = "/s/Song.ptx";
    PluginRecord r = plug();
    r.code = "Xy/.abcd";  // stored in the index as it is, named safely on disk
    CatalogRecord row = plug_row();
    row.key = "Xy/.abcd";
    // Replaces the whole list, so the row from SetUp is gone and only the code with the slash can
    // match.
    run.plugins.catalog_run_rows = {row};
    write({&r});
    write({&r});
    const std::string index = read_text(dir.file("index.tsv"));
    std::vector<std::string> lines;
    std::stringstream in(index);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 2u) << index;
    EXPECT_EQ(lines[0], "name\tsig\tproduct\tident\tkind\tblocklen\tdocoff\tdoclen\tchunklen\tsession");
    const std::string block_path = dump_corpus_path(dir.path(), r.code, bytes_.data() + kBlockAt,
                                                    r.state_end - kBlockAt,
                                                    reinterpret_cast<const uint8_t*>(kState.data()),
                                                    kState.size(), "block");
    // Both files of a state share this name up to the last dot, and the index stores that shared
    // part. That is why the five letters of "block" are cut off below and the dot stays.
    const std::string name = std::filesystem::path(block_path).filename().string();
    EXPECT_EQ(name.rfind("Xy_.abcd.", 0), 0u);
    // With the numbers filled in, the block is 114 - 64 = 50 bytes long, the state starts 36 bytes
    // into it, and both document and chunk are 14 bytes. The code appears unchanged in the second
    // column.
    EXPECT_EQ(lines[1], name.substr(0, name.size() - 5) + "\tXy/.abcd\tPlug\t1234\t10\t" +
                            std::to_string(r.state_end - kBlockAt) + "\t36\t" +
                            std::to_string(kState.size()) + "\t" + std::to_string(kState.size()) +
                            "\t/s/Song.ptx");
    EXPECT_EQ(read_text(block_path).size(), r.state_end - kBlockAt);
    std::string chunk_path = block_path;
    chunk_path.replace(chunk_path.size() - 5, 5, "chunk");
    EXPECT_EQ(read_text(chunk_path), kState);
    size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        (void)e;
        ++files;
    }
    // The index, one block and one chunk: the second write added no file.
    EXPECT_EQ(files, 3u);
}

TEST_F(FxChain, DumpCorpusIntoAMissingFolderSaysSoOnce) {
    testsupport::TempDir dir;
    run.settings.dump_corpus_dir = dir.file("missing");
    const PluginRecord a = plug();
    // Another offset gives a block of 44 bytes instead of 50, so the second insert is not merely a
    // repeat of the first state.
    const PluginRecord b = plug(70);
    testing::internal::CaptureStderr();
    const Chain c = write({&a, &b});
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "--dump-corpus: cannot write in " + dir.file("missing") +
                       " (does the directory exist?)\n");
    // A dump that cannot be written must not disturb the conversion, so both inserts still reach
    // the chain.
    EXPECT_EQ(c.written, 2);
}

}  // namespace
