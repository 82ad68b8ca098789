/*
 * Checks how a plugin key finds its catalogue row, how that key is built from a plugin record, and
 * how maker codes, stock names and Antares parameter ids are translated. The lookup tests share
 * the process-wide builtin_catalog: the fixture first has the real table built, then saves and
 * blanks it, and restores it after each test. The remaining catalogue tests read the real tables
 * and so rely on that restore. The last tests call plain conversion functions with small inputs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "model/run.h"
#include "plugins/catalog.h"
#include "plugins/state_kinds.h"

namespace {

// A non-empty ident marks a row with a build, and fx_name is set in just that case, the pairing
// the real table keeps too. The record stores the pointers, so the arguments must outlive it; the
// tests pass string literals.
CatalogRecord row(const char* key, const char* name, const char* ident) {
    CatalogRecord r;
    r.key = key;
    r.display_name = name;
    r.ident = ident;
    r.fx_name = *ident ? "VST3: Test" : nullptr;
    return r;
}

// Installs a built-in table of its own for one test and puts the real one back afterwards.
class CatalogLookup : public ::testing::Test {
protected:
    ::Run run;
    void SetUp() override {
        // Must come before the copy: otherwise saved_ could hold an unbuilt table, and TearDown
        // would put that back for the tests that follow.
        init_plugin_catalog();
        std::copy(std::begin(builtin_catalog), std::end(builtin_catalog), saved_);
        for (auto& r : builtin_catalog) r = CatalogRecord{};
        // The leading :: is needed because ::testing::Test has a member called Run, which hides
        // the global type inside the fixture.
        run = ::Run{};
    }
    void TearDown() override {
        std::copy(std::begin(saved_), std::end(saved_), builtin_catalog);
        run = ::Run{};
    }
    // Fills the table from slot 0. The slots behind the rows stay blank from SetUp, and a null key
    // ends the table.
    void set_builtin(std::initializer_list<CatalogRecord> rows) {
        int i = 0;
        for (const CatalogRecord& r : rows) builtin_catalog[i++] = r;
    }
    const char* name_for(const std::string& key) {
        const CatalogRecord* r = find_catalog_record(run, key);
        // Returns null when nothing is found, which EXPECT_STREQ reports as a mismatch instead of
        // crashing.
        return r ? r->display_name : nullptr;
    }
    CatalogRecord saved_[kBuiltinCatalogSlots];
};

TEST_F(CatalogLookup, BuiltinRowWithABuildIsFoundBeforeAnEarlierOneWithout) {
    set_builtin({row("Abcd", "named only", ""), row("Abcd1234", "with build", "1{2}")});
    // "Abcd" is a prefix of this key as well and comes first in the table, but it has no build, so
    // the later row wins.
    EXPECT_STREQ(name_for("Abcd1234"), "with build");
    EXPECT_STREQ(name_for("Abcd9999"), "named only");  // pass 4: any row
}

// Together with the run-time row below, this fixes the order: run-time rows, built-in rows with a
// build, learned rows, built-in rows without one.
TEST_F(CatalogLookup, LearnedRowsSitBetweenBuiltinRowsWithAndWithoutABuild) {
    set_builtin({row("Abcd1234", "built-in, no build", ""), row("Wxyz1234", "built-in build", "7")});
    run.plugins.catalog_learned_rows.push_back(row("Abcd1234", "learned", "5{6}"));
    run.plugins.catalog_learned_rows.push_back(row("Wxyz1234", "learned too", "8"));
    EXPECT_STREQ(name_for("Abcd1234"), "learned");
    EXPECT_STREQ(name_for("Wxyz1234"), "built-in build");
    // A run-time row wins over all of them.
    run.plugins.catalog_run_rows.push_back(row("Wxyz", "run-time", "9"));
    EXPECT_STREQ(name_for("Wxyz1234"), "run-time");
}

// A row serves a key if the row's key is a prefix of it or equal to it, never the other way round.
TEST_F(CatalogLookup, KeyPrefixRules) {
    set_builtin({row("Abcd1234XYZW", "long row", "1"), row("Efgh", "prefix row", "")});
    EXPECT_EQ(find_catalog_record(run, "Abcd1234"), nullptr);  // a longer row key never serves
    EXPECT_STREQ(name_for("Abcd1234XYZW"), "long row");
    EXPECT_STREQ(name_for("Efgh5678"), "prefix row");
    EXPECT_EQ(find_catalog_record(run, "Zzzz0000"), nullptr);
    EXPECT_EQ(find_catalog_record(run, ""), nullptr);
}

TEST_F(CatalogLookup, UnbuiltCatalogueSkipsTheBuiltinPasses) {
    // An empty first slot means the catalogue was never built: only run-wide rows answer.
    run.plugins.catalog_learned_rows.push_back(row("Abcd1234", "learned", "1"));
    EXPECT_STREQ(name_for("Abcd1234"), "learned");
    EXPECT_EQ(find_catalog_record(run, "Efgh1234"), nullptr);
}

TEST(PluginCatalog, BuiltOnceWithTerminatedTables) {
    init_plugin_catalog();
    ASSERT_TRUE(plugin_catalog_built());
    const char* text = catalog_text;
    init_plugin_catalog();
    EXPECT_EQ(catalog_text, text);  // built once per process
    // The last slot of each fixed-size table has to stay empty, since loops such as the one below
    // stop at a null key and not at a count.
    EXPECT_EQ(builtin_catalog[kBuiltinCatalogSlots - 1].key, nullptr);
    EXPECT_EQ(catalog_state_table[kCatalogStateSlots - 1].code, nullptr);
    EXPECT_EQ(catalog_code_table[kCatalogCodeSlots - 1].code, nullptr);
    for (const CatalogRecord* r = builtin_catalog; r->key; ++r) {
        EXPECT_EQ(std::strlen(r->key), 8u);
        ASSERT_NE(r->display_name, nullptr);
        ASSERT_NE(r->ident, nullptr);
        ASSERT_NE(r->file_name, nullptr);
        // A row names a build with both an ident and an FX name, or with neither.
        EXPECT_EQ(*r->ident != '\0', r->fx_name != nullptr) << r->key;
    }
    // Kontakt 6's VST2 build is named by its unique id "Ni$D".
    ::Run run;
    // The ident is the id "Ni$D" read as one big-endian number: bytes 4E 69 24 44, that is
    // 0x4E692444 = 1315513412.
    const CatalogRecord* kontakt = find_catalog_record(run, "NiInNi$D");
    ASSERT_NE(kontakt, nullptr);
    EXPECT_STREQ(kontakt->ident, "1315513412");
}

TEST(PluginCatalog, PluginKeyAddsAFourCharacterWavesSubComponent) {
    PluginRecord r;
    r.code = "WavsABCD";
    r.waves_subcomp = "L2ST";
    EXPECT_EQ(plugin_key(r), "WavsABCD");  // not a Waves preset tree
    r.state_kind = kStateWavesTree;
    EXPECT_EQ(plugin_key(r), "WavsABCDL2ST");
    // Three, five and zero characters: anything but exactly four leaves the key at its eight
    // characters.
    for (const char* sub : {"L2S", "L2STX", ""}) {
        r.waves_subcomp = sub;
        EXPECT_EQ(plugin_key(r), "WavsABCD") << sub;
    }
}

// The first four characters decide, and case counts: "Digi" matches and "digi" does not. "BFD"
// fails because the space is the fourth character of that maker code.
TEST(PluginCatalog, AvidMakerCodes) {
    const struct {
        const char* code;
        bool avid;
    } cases[] = {{"Digi47e3", true}, {"AVIDChSt", true}, {"Avidxxxx", true}, {"BFD 1234", true},
                 {"TrLnabcd", true}, {"Dig", false},     {"digi1234", false}, {"BFD", false},
                 {"FabFFC2p", false}};
    for (const auto& c : cases) {
        PluginRecord r;
        r.code = c.code;
        EXPECT_EQ(is_avid_maker(r), c.avid) << c.code;
    }
}

// The first eight characters are compared, so "Digi47e3X" still matches while the seven of
// "Digi47e" do not. "DigiTrim" shows that a Digi code alone does not bring a stock name.
TEST(PluginCatalog, AvidStockNames) {
    const struct {
        const char* code;
        const char* name;
    } cases[] = {{"Digi47e3", "EQ3 7-Band"},
                 {"Digi1be3", "EQ3 1-Band"},
                 {"Digidn3c", "Dyn3 Compressor/Limiter"},
                 {"Digidn3e", "Dyn3 Expander/Gate"},
                 {"AVIDChSt", "Channel Strip"},
                 {"Digi47e3X", "EQ3 7-Band"},
                 {"Digi47e", nullptr},
                 {"DigiTrim", nullptr}};
    for (const auto& c : cases) {
        PluginRecord r;
        r.code = c.code;
        const char* name = avid_stock_name(r);
        if (c.name)
            EXPECT_STREQ(name, c.name) << c.code;
        else
            EXPECT_EQ(name, nullptr) << c.code;
    }
}

// Passes the length along with the bytes, so a zero byte inside the text does not end it.
std::string antares(const std::string& xml) {
    return convert_antares_param_ids(reinterpret_cast<const unsigned char*>(xml.data()),
                                     static_cast<uint32_t>(xml.size()));
}

TEST(PluginCatalog, AntaresParameterIds) {
    EXPECT_EQ(antares("<P><PARAM id=\"bypa\" value=\"0\"/><PARAM id=\"sld1\" value=\"2\"/></P>"),
              "<P><PARAM id=\"MasterBypass\" value=\"0\"/><PARAM id=\"RetuneSpeed_ID\" value=\"2\"/></P>");
    // "bypass" is another id: the quote must follow "bypa" directly.
    EXPECT_EQ(antares("<PARAM id=\"bypass\"/>"), "<PARAM id=\"bypass\"/>");
    // Each id changes once: the first occurrence only.
    EXPECT_EQ(antares("<PARAM id=\"butC\"/><PARAM id=\"butC\"/>"),
              "<PARAM id=\"CSharpKey_ID\"/><PARAM id=\"butC\"/>");
    // Case matters ("butc" and "butC" are two keys) and bytes after a zero stay.
    const std::string with_zero("<PARAM id=\"butc\"/>\0tail", 23);
    EXPECT_EQ(antares(with_zero), std::string("<PARAM id=\"CKey_ID\"/>\0tail", 26));
    EXPECT_EQ(convert_antares_param_ids(nullptr, 0), "");
}

}  // namespace
