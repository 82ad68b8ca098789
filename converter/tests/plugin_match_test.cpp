/*
 * Checks the choice of an installed REAPER build for an eight-character plug-in key and two
 * helpers around that choice. Each test fills the plug-in list inside a fresh run, calls a
 * function under test and compares the returned list index, with -1 for no match. The main table
 * also pins the rule text, so a right index reached by the wrong rule still fails. Entry order in
 * a list matters, because an index is a position and several cases place a tempting entry first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/run.h"
#include "plugins/plugin_match.h"
#include "support/plugin_entries.h"

namespace {

using testsupport::vst2;
using testsupport::vst3;

// Packs four characters with the first one in the top byte, so "FQ3p" gives 0x46513370. The
// uint8_t casts come before the widening because a plain char may be signed, and a byte above 0x7F
// would otherwise fill the higher bits with ones.
uint32_t number(const char* four) {
    return (uint32_t(uint8_t(four[0])) << 24) | (uint32_t(uint8_t(four[1])) << 16) |
           (uint32_t(uint8_t(four[2])) << 8) | uint8_t(four[3]);
}

// Gives every CLAP entry the same file text, so a case that uses it can only differ by name, id or
// a field set afterwards.
ReaperPluginEntry clap(const std::string& name, const std::string& id) {
    return testsupport::clap("[plugin.clap]", name, id);
}

// "VST", the four-character code, then nine filler bytes (a VST3 compatibility id).
std::string compat_bytes(const char* four) { return std::string("VST") + four + "123456789"; }

// The leading :: in ::Run is needed because the gtest base class has a member function called Run,
// which would hide the type inside the fixture.
class PluginMatch : public ::testing::Test {
protected:
    ::Run run;
    void SetUp() override { run = ::Run{}; }
    void TearDown() override { run = ::Run{}; }
    // Replaces the whole list, so nothing from the previous case can shift the indices of the next
    // one.
    void set_list(std::vector<ReaperPluginEntry> list) { run.plugins.reaper_plugin_list = std::move(list); }
    void prefer_vst3(bool on) { run.settings.prefer_vst3 = on; }
};

// One row of the table: the inputs of a single match and the answer expected. A null name and an
// empty name are separate inputs here, and both have a row.
struct Case {
    const char* what;
    std::vector<ReaperPluginEntry> list;
    const char* code;
    const char* name;
    bool prefer_vst3;
    int index;
    const char* rule;  // null: no match
};

// Walks the rules from the code-based ones to the name-based ones. Where two rules could both
// answer, the row lists both candidates, so changing the order of the rules changes an index or a
// rule text.
TEST_F(PluginMatch, RulesInTheirOrder) {
    const uint32_t q3 = number("FQ3p");
    // For the iZotope rows, the product code Zab0 turns into Znab: Z, an inserted n, then the two
    // middle characters, with the final 0 dropped. Zab1 does not end in 0, so it is looked up as
    // it stands and finds index 1. In the partial name rows the key EQ passes over "EQx", which
    // has only three characters, and lands on "SuperEQ" at index 2.
    const std::vector<Case> cases = {
        {"prefer VST3: the compat id beats the VST2 build",
         {vst2("ProQ3.dll", "Pro-Q 3 (FabFilter)", q3), vst3("Pro-Q 3.vst3", "Pro-Q 3 (FabFilter)", compat_bytes("FQ3p"))},
         "FabFFQ3p", nullptr, true, 1, "VST3 compat id (--prefer-vst3)"},
        {"prefer VST2: the VST2 build is found first",
         {vst2("ProQ3.dll", "Pro-Q 3 (FabFilter)", q3), vst3("Pro-Q 3.vst3", "Pro-Q 3 (FabFilter)", compat_bytes("FQ3p"))},
         "FabFFQ3p", nullptr, false, 0, "VST2 id"},
        {"prefer VST2: a VST3 compat id alone",
         {vst2("Other.dll", "Other", 5), vst3("Pro-Q 3.vst3", "Pro-Q 3", compat_bytes("FQ3p"))},
         "FabFFQ3p", nullptr, false, 1, "VST3 compat id"},
        {"prefer VST3: the VST3 build with the VST2 build's file stem",
         {vst2("Foo_Bar.dll", "Foo Bar (Maker)", q3), vst3("Other.vst3", "Other", std::string(16, 'z')),
          vst3("Foo Bar.vst3", "Foo Bar (Maker)", std::string(16, 'y'))},
         "MakrFQ3p", nullptr, true, 2, "VST3 by filename stem (--prefer-vst3)"},
        {"prefer VST2: no stem rule",
         {vst2("Foo_Bar.dll", "Foo Bar (Maker)", q3), vst3("Foo Bar.vst3", "Foo Bar (Maker)", std::string(16, 'y'))},
         "MakrFQ3p", nullptr, false, 0, "VST2 id"},
        {"iZotope: the Zn code in a VST3 compat id comes first",
         {vst2("Ozone.dll", "Ozone", number("Znab")), vst3("Ozone.vst3", "Ozone", compat_bytes("Znab"))},
         "iZtpZab0", nullptr, true, 1, "iZotope code rule"},
        {"iZotope: then the Zn code as a VST2 id, even with prefer VST3",
         {vst3("Other.vst3", "Other", compat_bytes("Zab0")), vst2("Ozone.dll", "Ozone", number("Znab"))},
         "iZtpZab0", nullptr, true, 1, "iZotope code rule (VST2)"},
        {"iZotope: a code not ending in 0 skips the iZotope step",
         {vst2("Ozone.dll", "Ozone", number("Znab")), vst2("Other.dll", "Other", number("Zab1"))},
         "iZtpZab1", nullptr, true, 1, "VST2 id"},
        {"class id that ends in the product code",
         {vst3("A.vst3", "A", std::string("0123456789ABFQ3p"))},
         "FabFFQ3p", nullptr, true, 0, "VST3 class id ends in the AAX code"},
        {"class id ending in the code but not a .vst3 file",
         {[] { auto e = vst3("A.dll", "A", "0123456789ABFQ3p"); e.is_vst3 = false; return e; }()},
         "FabFFQ3p", nullptr, true, -1, nullptr},
        {"class id that holds both codes",
         {vst3("A.vst3", "A", std::string("..FabF..FQ3p....")), vst3("B.vst3", "B", std::string("FabF............"))},
         "FabFFQ3p", nullptr, true, 0, "VST3 class id holds both AAX codes"},
        {"a CLAP entry is never found by a VST2 id",
         {[&] { auto e = clap("Pro-Q 3 (FabFilter)", "com.fabfilter.pro-q.3"); e.unique_id = q3; return e; }()},
         "FabFFQ3p", nullptr, true, -1, nullptr},
        {"a CLAP entry is found by its name",
         {[&] { auto e = clap("Pro-Q 3 (FabFilter)", "com.fabfilter.pro-q.3"); e.unique_id = q3; return e; }()},
         "FabFFQ3p", "Pro-Q 3", true, 0, "name"},
        {"name: the short name or the name without its parenthesised parts",
         {vst2("X.dll", "Other (V)", 1), vst2("Y.dll", "Pro-Q 3 (FabFilter) (x64)", 2)},
         "FabFzzzz", "Pro-Q 3", true, 1, "name"},
        {"name (partial): the first normalised name of more than 3 characters holding the key",
         {vst2("A.dll", "EQx", 1), vst2("B.dll", "Reverb (R)", 2), vst2("C.dll", "SuperEQ (V)", 3)},
         "Abcdzzzz", "EQ", true, 2, "name (partial)"},
        {"name (partial): the key holding a name of more than 3 characters",
         {vst2("A.dll", "Big", 1), vst2("B.dll", "Compressor (V)", 2)},
         "Abcdzzzz", "Big Compressor", true, 1, "name (partial)"},
        {"no name: only the id rules",
         {vst2("A.dll", "Pro-Q 3", 1)},
         "FabFFQ3p", nullptr, true, -1, nullptr},
        {"an empty name: only the id rules",
         {vst2("A.dll", "Pro-Q 3", 1)},
         "FabFFQ3p", "", true, -1, nullptr},
        {"a name without letters or digits names nothing",
         {vst2("A.dll", "---", 1), vst2("B.dll", "Long Name", 2)},
         "FabFFQ3p", "\xE6\x97\xA5\xE6\x9C\xAC", true, -1, nullptr},
        {"empty list", {}, "FabFFQ3p", "Pro-Q 3", true, -1, nullptr},
    };
    for (const Case& c : cases) {
        set_list(c.list);
        prefer_vst3(c.prefer_vst3);
        // A marker rather than null, so that a miss proves the matcher did not write to the rule
        // at all.
        const char* rule = "unchanged";
        const int got = match_installed_plugin(run, c.code, c.name, rule);
        EXPECT_EQ(got, c.index) << c.what;
        EXPECT_STREQ(rule, c.rule ? c.rule : "unchanged") << c.what;
    }
}

// Callers keep using indices into the list after a match, so the matcher must not reorder, drop or
// rename entries. The call also covers the form without a rule argument.
TEST_F(PluginMatch, MatcherLeavesTheListAlone) {
    set_list({vst2("ProQ3.dll", "Pro-Q 3 (FabFilter)", number("FQ3p"))});
    const auto before = run.plugins.reaper_plugin_list.size();
    EXPECT_EQ(match_installed_plugin(run, "FabFFQ3p", "Pro-Q 3"), 0);
    EXPECT_EQ(run.plugins.reaper_plugin_list.size(), before);
    EXPECT_EQ(run.plugins.reaper_plugin_list[0].name, "Pro-Q 3 (FabFilter)");
}

// Starts from a row and a list that do give a VST2 build, then changes one condition at a time.
// Each later -1 is therefore due to that one change.
TEST_F(PluginMatch, Vst2BuildForAVst3Row) {
    prefer_vst3(false);
    CatalogRecord row;
    row.key = "FabFFQ3p";
    row.display_name = "Pro-Q 3";
    row.ident = "1;{56535446513370...}";

    set_list({vst2("ProQ3.dll", "Pro-Q 3 (FabFilter)", number("FQ3p"))});
    EXPECT_EQ(find_vst2_build(run, "FabFFQ3p", row), 0);
    EXPECT_EQ(find_vst2_build(run, "FabFFQ3pWXYZ", row), -1);  // Waves shell sub-components

    CatalogRecord vst2_row = row;
    // An ident of digits alone, without the braced class id of the first row, is enough to get -1
    // although the same VST2 build is still in the list.
    vst2_row.ident = "1179734896";
    EXPECT_EQ(find_vst2_build(run, "FabFFQ3p", vst2_row), -1);
    CatalogRecord prefixed = row;
    // The list still holds the matching build, so the four prefix bytes on the row are what turns
    // the answer into -1.
    static const unsigned char prefix[4] = {1, 2, 3, 4};
    prefixed.state_prefix = prefix;
    prefixed.state_prefix_size = 4;
    EXPECT_EQ(find_vst2_build(run, "FabFFQ3p", prefixed), -1);

    // A 32-bit build is refused even when it is the only VST2 build.
    set_list({vst2("ProQ3 (x86).dll", "Pro-Q 3 (FabFilter) (x86)", number("FQ3p"))});
    EXPECT_EQ(find_vst2_build(run, "FabFFQ3p", row), -1);
    // A match that is a VST3 build is not a VST2 build.
    set_list({vst3("Pro-Q 3.vst3", "Pro-Q 3", compat_bytes("FQ3p"))});
    EXPECT_EQ(find_vst2_build(run, "FabFFQ3p", row), -1);
}

// An underscore in the stem is replaced by the character at the same position in the name. In
// "Pro-Q_3" position 5 holds the underscore and "Pro-Q 3" has a space there. This only works when
// stem and name have equal length: "My_Plug" has 7 characters and "My Plug II" has 10, so the file
// name is returned unchanged.
TEST_F(PluginMatch, RestoreFileName) {
    EXPECT_EQ(restore_file_name("Pro-Q_3.vst3", "Pro-Q 3"), "Pro-Q 3.vst3");
    EXPECT_EQ(restore_file_name("My_Plug.dll", "My Plug II"), "My_Plug.dll");  // lengths differ
    EXPECT_EQ(restore_file_name("A_B.dll", "A1B"), "A_B.dll");                // a digit stays '_'
    EXPECT_EQ(restore_file_name("A_B", "A B"), "A_B");                        // no extension
    EXPECT_EQ(restore_file_name("V_Plug_x.dll", "V-Plug:x"), "V-Plug:x.dll");
}

}  // namespace
