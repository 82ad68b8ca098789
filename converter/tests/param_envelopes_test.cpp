// Parameter envelopes of an insert: which REAPER parameter number each automated Pro Tools
// parameter gets (its stored number, the build's name table, a fixed offset, or a switched-off
// "ASSIGN" guess), the lane text, and the stand-in test of Avid's stock processors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/run.h"
#include "plugins/param_envelopes.h"
#include "plugins/state_kinds.h"
#include "support/project_checker.h"
#include "util/ids.h"

namespace {

// Builds one automated parameter. The default single point, 0.25 at sample 48000, is enough for a
// lane to be written, so a test that wants none must pass an empty list. The stored number stays
// empty unless given, which leaves the number to the name table, the offset or the guess.
PluginParam param(const std::string& name, uint32_t index, const std::string& text = "",
                  std::vector<std::pair<double, double>> points = {{48000, 0.25}}) {
    PluginParam p;
    p.name = name;
    p.index = index;
    p.text = text;
    p.value = 0.5;
    p.points = std::move(points);
    return p;
}

// The fixed block offset goes into the seed of each lane's EGUID, so LaneTextAtTheSessionRate
// repeats 0x1234 in its own sum and must change along with it.
PluginRecord insert_with(const std::string& code, std::vector<PluginParam> params) {
    PluginRecord r;
    r.code = code;
    r.block_offset = 0x1234;
    r.params = std::move(params);
    return r;
}

// The fx_name does two jobs: it is the key under which the tests file the name table in
// run.plugins.param_names, and it is the text after the slash in a lane's title.
CatalogRecord row_named(const char* fx_name) {
    CatalogRecord row;
    row.key = "Xyzwabcd";
    row.display_name = "Plug";
    row.fx_name = fx_name;
    row.ident = "1234";
    return row;
}

// The "<PARMENV" opening lines of a text.
std::vector<std::string> openings(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    while ((at = text.find("<PARMENV", at)) != std::string::npos) {
        // If the last opening has no newline after it, find gives npos and substr takes the rest
        // of the text.
        out.push_back(text.substr(at, text.find('\n', at) - at));
        // Steps past the eight characters of "<PARMENV", so the next search cannot find the same
        // opening again.
        at += 8;
    }
    return out;
}

// The checker's problems without its complaint about the point that holds the static value at
// time 0: that line is written "PT 0 <value> 0", with a bare 0 as its time.
std::vector<std::string> without_time_zero_points(const std::vector<std::string>& problems) {
    std::vector<std::string> kept;
    for (const std::string& p : problems) {
        const std::string tail = "PT time not written with ten decimals: 0";
        // The size is compared first because the subtraction is unsigned: a problem shorter than
        // the tail would wrap to a huge position and make compare throw.
        if (p.size() >= tail.size() && p.compare(p.size() - tail.size(), tail.size(), tail) == 0)
            continue;
        kept.push_back(p);
    }
    return kept;
}

// The Run carries data both ways: the tests put name tables in, and param_envelopes_text adds its
// lane counts to the stats.
class ParamEnvelopes : public ::testing::Test {
protected:
    ::Run run;
    void SetUp() override { run = ::Run{}; }
    void TearDown() override { run = ::Run{}; }
};

// One parameter per case, so each rule is seen alone. The title shows which kind of lane came out:
// a guess begins with "ASSIGN:", and the slash with the plug-in's name appears only when a catalog
// row is passed.
TEST_F(ParamEnvelopes, NumberSources) {
    const CatalogRecord row = row_named("VST: Plug (A)");
    struct Case {
        const char* what;
        std::string code;
        PluginParam p;
        bool with_row;
        std::string opening;  // empty: no lane
    };
    // For index 13 the stored numbers 12 and 11 are accepted, while 10 is three below and is
    // refused. The refused cases still expect 12:12, because the guess is also the index minus
    // one; only the "ASSIGN:" prefix tells them from an accepted "12". The offset case takes two
    // off instead, 5 giving 3. Index 0 has nothing below it to guess.
    const std::vector<Case> cases = {
        {"stored text index - 1", "Xyzwabcd", param("Drive", 13, "12"), true,
         "<PARMENV 12:12 0 1 0.5 \"Drive / VST: Plug (A)\""},
        {"stored text index - 2", "Xyzwabcd", param("Drive", 13, "11"), true,
         "<PARMENV 11:11 0 1 0.5 \"Drive / VST: Plug (A)\""},
        {"a leading zero does not count", "Xyzwabcd", param("Drive", 13, "012"), false,
         "<PARMENV 12:12 0 1 0.5 \"ASSIGN: Drive\""},
        {"a number too far off does not count", "Xyzwabcd", param("Drive", 13, "10"), false,
         "<PARMENV 12:12 0 1 0.5 \"ASSIGN: Drive\""},
        {"table name right below the index", "Xyzwabcd", param("Mix", 8), true,
         "<PARMENV 7:7 0 1 0.5 \"Mix / VST: Plug (A)\""},
        {"table name anywhere, once", "Xyzwabcd", param("Tone", 30), true,
         "<PARMENV 2:2 0 1 0.5 \"Tone / VST: Plug (A)\""},
        {"table name twice: no number, so a guess", "Xyzwabcd", param("Gain", 12), true,
         "<PARMENV 11:11 0 1 0.5 \"ASSIGN: Gain / VST: Plug (A)\""},
        {"after the colon", "Xyzwabcd", param("Freq", 40), true,
         "<PARMENV 5:5 0 1 0.5 \"Freq / VST: Plug (A)\""},
        {"FabFilter offset", "FabFabcd", param("Cutoff", 5), false,
         "<PARMENV 3:3 0 1 0.5 \"Cutoff\""},
        {"no offset, no table", "Xyzwabcd", param("Width", 7), false,
         "<PARMENV 6:6 0 1 0.5 \"ASSIGN: Width\""},
        {"index 0 guesses nothing", "Xyzwabcd", param("Width", 0), false, ""},
        {"bypass parameters are never lanes", "Xyzwabcd", param("Master Bypass", 3), true, ""},
        {"no points, no lane", "Xyzwabcd", param("Drive", 13, "12", {}), true, ""},
    };
    for (const Case& c : cases) {
        // Clears the table and the counts of the case before, so the table has to be filled again
        // inside the loop.
        run = ::Run{};
        // "Gain" stands at 4 and 9, neither of them right below its index 12, so the name alone
        // cannot choose. "Freq" matches only the part of "Band 1: Freq" after the colon.
        run.plugins.param_names["VST: Plug (A)"] = {
            {2, "Tone"}, {4, "Gain"}, {5, "Band 1: Freq"}, {7, "Mix"}, {9, "Gain"}};
        const PluginRecord r = insert_with(c.code, {c.p});
        const std::string text = param_envelopes_text(run, r, c.with_row ? &row : nullptr);
        const std::vector<std::string> lanes = openings(text);
        if (c.opening.empty()) {
            EXPECT_TRUE(lanes.empty()) << c.what << "\n" << text;
        } else {
            // An ASSERT rather than an EXPECT, since lanes[0] below must not be read from an empty
            // list.
            ASSERT_EQ(lanes.size(), 1u) << c.what;
            EXPECT_EQ(lanes[0], c.opening) << c.what;
        }
    }
}

TEST_F(ParamEnvelopes, CountersOfEachRule) {
    run.plugins.param_names["VST: Plug (A)"] = {{7, "Mix"}};
    const CatalogRecord row = row_named("VST: Plug (A)");
    // Drive brings two points by its stored number and Mix one by the table, which makes the three
    // carried points. The two Width parameters count as guesses, and the bypass parameter counts
    // only as skipped.
    const PluginRecord r = insert_with(
        "Xyzwabcd", {param("Drive", 13, "12", {{0, 0.1}, {48000, 0.2}}), param("Mix", 8),
                     param("Width", 7), param("Width", 0), param("Global Bypass", 1)});
    param_envelopes_text(run, r, &row);
    EXPECT_EQ(run.stats.lanes_by_number, 1);
    EXPECT_EQ(run.stats.lanes_by_table, 1);
    EXPECT_EQ(run.stats.bypass_lanes_skipped, 1);
    EXPECT_EQ(run.stats.assign_lane_counts.at("VST: Plug (A)"), 2);  // index 0 counts too
    EXPECT_EQ(run.stats.lane_points_carried, 3);                     // switched-on lanes only
    EXPECT_EQ(run.stats.wanted_param_builds, std::set<std::string>{"VST: Plug (A)"});
}

TEST_F(ParamEnvelopes, LaneTextAtTheSessionRate) {
    // At 48000 samples a second, sample 24000 is 0.5 s and 96000 is 2 s. The values 1.3 and -0.2
    // lie outside 0 to 1 and are written as 1 and 0.
    const PluginRecord r =
        insert_with("FabFabcd", {param("Cutoff", 5, "", {{24000, 1.3}, {96000, -0.2}})});
    const std::string text = param_envelopes_text(run, r, nullptr);
    // The same sum as the code under test, in wrapping 32-bit arithmetic: 0x12340 xor 0x17156075
    // gives 0x17144335.
    const uint32_t seed = (0x1234u << 4) ^ (5u * 0x9E3779B1u);
    EXPECT_EQ(text, "      <PARMENV 3:3 0 1 0.5 \"Cutoff\"\n"
                    "        EGUID " + guid_from_seed(seed) + "\n"
                    "        ACT 1 -1\n"
                    "        VIS 1 1 1\n"
                    "        LANEHEIGHT 0 0\n"
                    "        ARM 0\n"
                    "        DEFSHAPE 0 -1 -1\n"
                    "        PT 0 0.500000000 0\n"
                    "        PT 0.5000000000 1.000000000 0\n"
                    "        PT 2.0000000000 0.000000000 0\n"
                    "      >\n");
    // A first point at 0 needs no point for the static value.
    const PluginRecord at_zero = insert_with("FabFabcd", {param("Cutoff", 5, "", {{0, 0.5}})});
    // The search text has a bare 0 as its time, so it finds only a static-value line and not the
    // automation point, whose time has ten decimals.
    EXPECT_EQ(param_envelopes_text(run, at_zero, nullptr).find("PT 0 0.5"), std::string::npos);
}

// Automation points are limited in LaneTextAtTheSessionRate; here it is the parameter's own value,
// 1.4 or -0.4, that reaches the line at time 0.
TEST_F(ParamEnvelopes, StaticValueOutsideTheRangeIsHeldToIt) {
    PluginRecord r = insert_with("FabFabcd", {param("Cutoff", 5, "", {{48000, 0.5}})});
    r.params[0].value = 1.4;
    EXPECT_NE(param_envelopes_text(run, r, nullptr).find("        PT 0 1.000000000 0\n"), std::string::npos);
    r.params[0].value = -0.4;
    EXPECT_NE(param_envelopes_text(run, r, nullptr).find("        PT 0 0.000000000 0\n"), std::string::npos);
}

// The copy differs from the first insert only in its block offset, so a changed text can come only
// from the id. Two inserts of one plug-in thus keep separate ids, and a repeated run gives the
// same ones.
TEST_F(ParamEnvelopes, EnvelopeIdsFollowTheInsertAndTheIndex) {
    PluginRecord a = insert_with("FabFabcd", {param("Cutoff", 5)});
    PluginRecord b = a;
    b.block_offset = 0x9999;
    const std::string first = param_envelopes_text(run, a, nullptr);
    EXPECT_EQ(first, param_envelopes_text(run, a, nullptr));
    EXPECT_NE(first, param_envelopes_text(run, b, nullptr));
}

// Quotes stand in both the parameter's and the plug-in's name, so a title written without care for
// them would break the line. One lane has a stored number and the other is a guess, so both forms
// are checked.
TEST_F(ParamEnvelopes, LanesPassTheProjectChecker) {
    const CatalogRecord row = row_named("VST: Plug \"A\"");
    const PluginRecord r = insert_with(
        "Xyzwabcd", {param("Drive \"hot\"", 13, "12"), param("Width", 7, "", {{10, 0.1}, {20, 0.9}})});
    // The lanes are put inside a track's FX chain, as the checker reads a whole project with its
    // blocks opened and closed.
    const std::string project = "<REAPER_PROJECT 0.1\n  <TRACK\n    <FXCHAIN\n" +
                                param_envelopes_text(run, r, &row) + "    >\n  >\n>\n";
    const auto problems = without_time_zero_points(testsupport::check_project(project));
    EXPECT_TRUE(problems.empty()) << testsupport::join_problems(problems);
}

// The code, the state kind and the exact number of values must all agree. Digidn3c fits with 14
// values but Digidn3e needs 15; Digi1be3 fails with one value too many, with another state kind,
// or with a letter added to its code.
TEST_F(ParamEnvelopes, AvidStandinNeedsItsControlValues) {
    struct Case {
        const char* code;
        uint32_t kind;
        size_t values;
        bool fits;
    };
    const Case cases[] = {
        {"Digi47e3", kStateControlValues, 38, true}, {"Digi47e3", kStateControlValues, 37, false},
        {"Digi1be3", kStateControlValues, 8, true},  {"Digi1be3", kStateControlValues, 9, false},
        {"Digi1be3", kStateFabFilter, 8, false},     {"Digidn3c", kStateControlValues, 14, true},
        {"Digidn3e", kStateControlValues, 15, true}, {"Digidn3e", kStateControlValues, 14, false},
        {"Digi1be3x", kStateControlValues, 8, false}, {"AVIDChSt", kStateControlValues, 0, false},
    };
    for (const Case& c : cases) {
        PluginRecord r;
        r.code = c.code;
        r.state_kind = c.kind;
        r.control_values.assign(c.values, 0.5f);
        // No state bytes are passed, so the answer has to come from the record alone.
        EXPECT_EQ(avid_state_fits_standin(r, nullptr, 0), c.fits) << c.code << " " << c.values;
    }
}

}  // namespace
