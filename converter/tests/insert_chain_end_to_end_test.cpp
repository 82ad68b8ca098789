// A built session whose track carries a chain of inserts of every kind the converter handles,
// converted end to end under the plug-in options: the project passes the strict checker, the
// chain holds one block per kept insert in chain order with its name, and the report and the
// run's plug-in list hold one row per insert with its reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/end_to_end.h"
#include "support/fx_block_reader.h"
#include "support/mix_sessions.h"
#include "support/project_checker.h"
#include "support/project_text.h"
#include "support/test_paths.h"

using namespace testsupport;

namespace {

Converted convert(const TempDir& dir, void (*options)(ConvertOptions&)) {
    ConvertOptions o = end_to_end_options(dir, write_insert_chain_session(dir), "Chain");
    o.vstini_path = write_plugin_caches(dir);
    if (options) options(o);
    return run_conversion(o);
}

// The BYPASS line of every entry and its opening name, one "name|bypass" a line.
std::vector<std::string> entries_of(const std::string& chain) {
    std::vector<std::string> out;
    const std::vector<FxEntry> fx = read_fx_entries(chain);
    size_t at = 0;
    for (const FxEntry& e : fx) {
        at = chain.find("      BYPASS ", at);
        const size_t end = chain.find('\n', at);
        std::string name = e.open.empty() ? "" : e.open[0];
        if (!e.preset.empty() && e.preset.rfind("** Pro Tools only", 0) == 0) name += " [slot]";
        out.push_back(name + "|" + chain.substr(at + 13, end - at - 13));
        at = end;
    }
    return out;
}

// Each option set: the result of every insert's row (in chain order) and the chain's entries
// ("opening name|BYPASS fields"; "[slot]" marks the named AAX-only slot).
struct OptionCase {
    const char* what;
    void (*set)(ConvertOptions&);
    std::vector<uint32_t> results;
    std::vector<std::string> chain;
};

const std::string kPlug = "VST: Plug (Acme)|0 0 0", kPlug3 = "VST3: Plug3 (Acme)|0 0 0",
                  kDiva = "CLAP: Diva (u-he)|1 1 0", kSlot = "VST3: DigiQwer [slot]|1 0 0",
                  kKontakt = "VSTi: Kontakt (Native Instruments)|0 0 0",
                  kBypassed = "VST: Bypassed (Acme)|1 0 0", kOpaque = "VST: Opaque (Acme)|1 1 0",
                  kIdle = "VST: Idle (Acme)|1 1 0";

std::vector<OptionCase> option_cases() {
    return {
        {"defaults", nullptr, {0, 0, 1, 2, 0, 0, 1, 0},
         {kPlug, kPlug3, kDiva, kSlot, kKontakt, kBypassed, kOpaque, kIdle}},
        {"--no-aax-slots", [](ConvertOptions& o) { o.aax_slots = false; },
         {0, 0, 1, 2, 0, 0, 1, 0}, {kPlug, kPlug3, kDiva, kKontakt, kBypassed, kOpaque, kIdle}},
        {"--skip-missing-fx", [](ConvertOptions& o) { o.skip_missing_fx = true; },
         {0, 0, 1, 2, 6, 0, 1, 0}, {kPlug, kPlug3, kDiva, kSlot, kBypassed, kOpaque, kIdle}},
        {"--skip-bypassed-fx", [](ConvertOptions& o) { o.bypassed_fx_mode = 2; },
         {0, 0, 1, 2, 0, 4, 1, 4}, {kPlug, kPlug3, kDiva, kSlot, kKontakt, kOpaque}},
        {"--offline-bypassed-fx", [](ConvertOptions& o) { o.bypassed_fx_mode = 1; },
         {0, 0, 1, 2, 0, 0, 1, 0},
         {kPlug, kPlug3, kDiva, kSlot, kKontakt, "VST: Bypassed (Acme)|1 1 0", kOpaque, kIdle}},
        {"--no-placeholders", [](ConvertOptions& o) { o.placeholders = false; },
         {0, 0, 5, 2, 0, 0, 5, 0}, {kPlug, kPlug3, kSlot, kKontakt, kBypassed, kIdle}},
    };
}

TEST(InsertChainEndToEnd, EveryKindOfInsertUnderEachOption) {
    const std::vector<ChainInsert>& inserts = chain_inserts();
    for (const OptionCase& c : option_cases()) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const Converted r = convert(dir, c.set);
        ASSERT_EQ(r.rc, 0) << r.console;
        const auto problems = check_project(r.project);
        EXPECT_TRUE(problems.empty()) << join_problems(problems);
        const ProjectView view = parse_project(r.project);
        ASSERT_EQ(view.tracks.size(), 2u);
        EXPECT_EQ(view.tracks[0].name, "Chain");
        EXPECT_EQ(view.tracks[1].name, "Dry");
        EXPECT_EQ(chain_of(r.project, "Dry"), "");

        // One row per insert, in chain order, with a reason wherever it did not simply arrive.
        ASSERT_EQ(r.rows.size(), inserts.size());
        std::vector<uint32_t> results;
        for (size_t k = 0; k < r.rows.size(); ++k) {
            const FxSlotText& row = r.rows[k];
            results.push_back(row.result);
            EXPECT_EQ(row.track, "Chain") << inserts[k].what;
            EXPECT_EQ(row.slot, k + 1) << inserts[k].what;
            if (row.result != 0) {
                EXPECT_FALSE(row.reason.empty()) << inserts[k].what;
            }
        }
        EXPECT_EQ(results, c.results);
        EXPECT_EQ(r.rows[4].not_installed, true);
        EXPECT_TRUE(r.rows[7].inactive);

        const std::string chain = chain_of(r.project, "Chain");
        EXPECT_EQ(entries_of(chain), c.chain) << chain;
        const std::vector<FxEntry> fx = read_fx_entries(chain);
        ASSERT_FALSE(fx.empty());
        EXPECT_EQ(fx[0].state, kChainState);  // the VST2's stored state, carried as it was

        // The report lists every insert under its track, numbered in chain order.
        const size_t rows = r.report.find("\n  Chain\n");
        ASSERT_NE(rows, std::string::npos) << r.report;
        for (size_t k = 0; k < inserts.size(); ++k) {
            char number[16];
            std::snprintf(number, sizeof number, "\n    %2d [", static_cast<int>(k + 1));
            EXPECT_NE(r.report.find(number, rows), std::string::npos) << k + 1 << "\n" << r.report;
        }
    }
}

// The summary and the report count what the project holds.
TEST(InsertChainEndToEnd, SummaryAndReportCountTheChain) {
    TempDir dir;
    const Converted r = convert(dir, nullptr);
    ASSERT_EQ(r.rc, 0) << r.console;
    EXPECT_NE(r.console.find("  8 plug-in instances found, 5 written with their settings\n"),
              std::string::npos)
        << r.console;
    EXPECT_NE(r.console.find("  1 plug-in(s) carried across bypassed\n"), std::string::npos);
    EXPECT_NE(r.console.find("  1 plug-in(s) were INACTIVE in Pro Tools, written offline\n"),
              std::string::npos);
    EXPECT_NE(r.report.find("  8 instance(s): 5 arrived with Pro Tools settings, 2 inserted at\n"
                            "  the plug-in's own defaults, 1 could not be inserted.\n"),
              std::string::npos)
        << r.report;
    EXPECT_EQ(read_fx_entries(chain_of(r.project, "Chain")).size(), 8u);
    // A mono track's inserts are not multi-mono instances, and the strips bind to the tracks.
    EXPECT_EQ(r.console.find("MULTI-MONO"), std::string::npos) << r.console;
    EXPECT_EQ(r.console.find("should not happen"), std::string::npos) << r.console;
    EXPECT_EQ(r.console.find("neither mono nor stereo"), std::string::npos) << r.console;
    EXPECT_EQ(r.console.find("could not be bound"), std::string::npos) << r.console;
}

}  // namespace
