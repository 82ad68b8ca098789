// The usage summary: safe names, the saved-by slug, the plug-in entries with their result words,
// order and cap, the flag lists, and the whole file of one built run byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/run.h"
#include "report/usage_summary.h"
#include "support/conversion.h"
#include "support/session_builder.h"
#include "support/test_paths.h"

using testsupport::TempDir;

namespace {

using testsupport::read_text;

// Every row gets the same track name, so rows can differ by plug-in, maker, code or build alone.
// The `inactive` and `not_installed` flags are left for the caller to set.
PluginOutcome outcome(const std::string& plugin, const std::string& maker, uint32_t code,
                      const std::string& build) {
    PluginOutcome o;
    o.track = "Track";
    o.plugin = plugin;
    o.maker = maker;
    o.result = code;
    o.build = build;
    return o;
}

using testsupport::write_kick_session;

}  // namespace

TEST(UsageSummary, SafeNameTable) {
    struct Case {
        std::string in, out;
    };
    // The tab, slash and colon turn into dashes, while `&`, `#` and `!` stay. In the last row 63
    // letters, two spaces and a "b" make 66 characters. The cut at 64 leaves one trailing space,
    // which the trim then removes, so 63 letters remain. The order of cut and trim matters:
    // trimming first would leave that space in the result.
    const Case cases[] = {
        {"Pro-Q 3 (FabFilter)", "Pro-Q 3 (FabFilter)"},
        {"EQ\tSix", "EQ-Six"},
        {"a/b:c", "a-b-c"},
        {"\xC3\xA9t\xC3\xA9", "t"},             // bytes from 0x80 up are dropped
        {"\xC3\xA9\xC3\xA9", "(unnamed)"},       // nothing left
        {"", "(unnamed)"},
        {"   ", "(unnamed)"},
        {"  R&B #1!  ", "R&B #1!"},
        {std::string(70, 'a'), std::string(64, 'a')},
        {std::string(63, 'a') + "  b", std::string(63, 'a')},  // cut at 64, then trimmed
    };
    for (const Case& c : cases) EXPECT_EQ(usage_safe_name(c.in), c.out) << c.in;
}

// Unlike a plug-in name, a version that doesn't fit is not repaired: one bad character turns the
// whole answer into "unstated". Only upper case is adjusted, to lower case.
TEST(UsageSummary, SavedBySlugTable) {
    struct Case {
        std::string in, out;
    };
    // A dot or dash is accepted inside the text but not as its first character. Forty characters
    // are the longest accepted length, and the forty-first gives "unstated" instead of a cut.
    const Case cases[] = {
        {"2023.12", "2023.12"},
        {"12.5.0", "12.5.0"},
        {"HD12.8-RC+1", "hd12.8-rc+1"},
        {"12 5", "unstated"},
        {"12/5", "unstated"},
        {"", "unstated"},
        {".12", "unstated"},
        {"-12", "unstated"},
        {"12\xC3\xA9", "unstated"},
        {std::string(40, '1'), std::string(40, '1')},
        {std::string(41, '1'), "unstated"},
    };
    for (const Case& c : cases) EXPECT_EQ(app_slug(c.in), c.out) << c.in;
}

// Nine rows become eight entries, because only the first two rows agree in product, maker, result
// and build. Codes 0, 1, 3, 4 and 5 give "settings", "default", "unsupported", "left-out" and
// "left-out". An empty build is written as "none".
TEST(UsageSummary, PluginEntriesGroupSortAndNameTheirResult) {
    ::Run run;
    auto& rows = run.stats.plugin_report_rows;
    // Both flags are set here and the expected result is "inactive", so that word takes precedence
    // over "missing".
    PluginOutcome inactive_missing = outcome("Saturn 2", "FabFilter", 0, "vst3");
    inactive_missing.inactive = true;
    inactive_missing.not_installed = true;
    // Code 0 alone would read "settings"; the flag turns it into "missing", while "as" still names
    // the build.
    PluginOutcome not_installed = outcome("Decapitator", "Soundtoys", 0, "vst3");
    not_installed.not_installed = true;
    rows = {outcome("Pro-Q 3", "FabFilter", 0, "vst3"),
            outcome("Pro-Q 3", "FabFilter", 0, "vst3"),
            outcome("Pro-Q 3", "FabFilter Audio", 0, "vst3"),  // another maker: another entry
            outcome("Pro-Q 3", "FabFilter", 1, "vst3"),
            inactive_missing,
            not_installed,
            outcome("Channel\tStrip", "", 4, ""),
            outcome("Old One", "Avid", 3, ""),
            outcome("Left", "Avid", 5, "")};
    std::string out;
    // Starts as true so that the check below proves the call clears the flag itself.
    bool truncated = true;
    write_usage_json(run.stats, out, truncated);
    EXPECT_FALSE(truncated);
    // The entries are ordered by product, then maker, then result. For "Pro-Q 3" by "FabFilter",
    // "default" (code 1) comes before "settings" (code 0), so the order doesn't follow the numeric
    // codes.
    EXPECT_EQ(out,
              "[{\"product\":\"Channel-Strip\",\"maker\":\"(unnamed)\",\"result\":\"left-out\","
              "\"as\":\"none\",\"count\":1},"
              "{\"product\":\"Decapitator\",\"maker\":\"Soundtoys\",\"result\":\"missing\","
              "\"as\":\"vst3\",\"count\":1},"
              "{\"product\":\"Left\",\"maker\":\"Avid\",\"result\":\"left-out\",\"as\":\"none\","
              "\"count\":1},"
              "{\"product\":\"Old One\",\"maker\":\"Avid\",\"result\":\"unsupported\","
              "\"as\":\"none\",\"count\":1},"
              "{\"product\":\"Pro-Q 3\",\"maker\":\"FabFilter\",\"result\":\"default\","
              "\"as\":\"vst3\",\"count\":1},"
              "{\"product\":\"Pro-Q 3\",\"maker\":\"FabFilter\",\"result\":\"settings\","
              "\"as\":\"vst3\",\"count\":2},"
              "{\"product\":\"Pro-Q 3\",\"maker\":\"FabFilter Audio\",\"result\":\"settings\","
              "\"as\":\"vst3\",\"count\":1},"
              "{\"product\":\"Saturn 2\",\"maker\":\"FabFilter\",\"result\":\"inactive\","
              "\"as\":\"vst3\",\"count\":1}]");
    // The leading `::` is needed because a test body is a member of a class derived from
    // `testing::Test`, whose own `Run` member would otherwise be found first.
    run = ::Run{};
}

TEST(UsageSummary, ArrayStopsAtFourHundredEntriesAndRaisesTheFlag) {
    ::Run run;
    auto& rows = run.stats.plugin_report_rows;
    // The names run from P000 to P400, one more than the cap. The zero padding makes text order
    // equal numeric order, so the dropped entry is surely P400.
    for (int k = 0; k < 401; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "P%03d", k);
        rows.push_back(outcome(name, "M", 0, "vst3"));
    }
    std::string out;
    bool truncated = false;
    write_usage_json(run.stats, out, truncated);
    EXPECT_TRUE(truncated);
    size_t entries = 0;
    // Each search starts one character after the last match, so the same entry isn't counted
    // twice.
    for (size_t at = out.find("{\"product\""); at != std::string::npos;
         at = out.find("{\"product\"", at + 1))
        ++entries;
    EXPECT_EQ(entries, 400u);
    EXPECT_NE(out.find("\"P399\""), std::string::npos);
    EXPECT_EQ(out.find("\"P400\""), std::string::npos);
    // The array must still be closed when it stops at the cap, or the JSON would be broken.
    EXPECT_EQ(out.back(), ']');

    UsageFacts facts;
    // The facts keep their defaults and no plug-in list was loaded, hence "no-plugin-list" stands
    // beside the truncation warning.
    const std::string body = build_usage_body(run, facts);
    EXPECT_NE(body.find(",\"warnings\":[\"no-plugin-list\",\"plugins-truncated\"]"),
              std::string::npos)
        << body.substr(body.size() - 120);
    // Exactly 400 entries fit. `truncated` is still true from the first call, so this also shows
    // that a later call resets it.
    rows.pop_back();
    write_usage_json(run.stats, out, truncated);
    EXPECT_FALSE(truncated);
    run = ::Run{};
}

TEST(UsageSummary, BodyCountsAndFlags) {
    ::Run run;
    RunStats& stats = run.stats;
    // Code 2 reads "unsupported" in the entry, just as code 3 does, and this row is the one behind
    // "aax-only-plugins".
    PluginOutcome aax = outcome("Pro Multiband", "Avid", 2, "");
    PluginOutcome gone = outcome("Vintage", "Maker", 0, "vst2");
    gone.not_installed = true;
    stats.plugin_report_rows = {aax, gone};
    run.plugins.reaper_plugin_list.resize(1);  // a plug-in list was loaded: no "no-plugin-list"
    stats.loops_not_written = 1;
    stats.video_missing = 1;
    // A flag is listed once whatever its count: two missing media files still give a single
    // "media-missing".
    stats.missing_media_count = 2;
    stats.tracks_hidden = 1;
    stats.master_faders = 1;
    stats.vca_groups = 2;
    stats.items_written = 7;
    stats.midi_notes_written = 30;
    // One unmatched playlist plus the two on the third track below make the expected
    // "alt_playlists" of 3.
    stats.alt_playlists_unmatched = 1;
    stats.frozen_kept = 1;
    // A noted problem is what puts "needs-a-look" among the warnings.
    run.problem.note("unmatched-tracks", "1 track(s)");

    std::vector<TrackRecord> tracks(3);
    tracks[1].is_midi = true;
    tracks[2].inactive = true;
    tracks[2].playlists.resize(2);
    UsageFacts facts;
    facts.saved_by_version = "2024.6";
    // The rate is rounded to the nearest whole number, so 44099.6 is written as 44100; cutting off
    // the fraction would give 44099.
    facts.sample_rate = 44099.6;
    facts.bit_depth = 32;
    facts.float_audio = true;
    // The facts hold only a pointer, so `tracks` must outlive the call that builds the body.
    facts.tracks = &tracks;
    EXPECT_EQ(build_usage_body(run, facts),
              "\"session\":{\"pt_saved_by\":\"2024.6\",\"sample_rate\":44100,\"bit_depth\":32,"
              "\"float_audio\":true,\"tracks\":3,\"midi_tracks\":1,\"hidden_tracks\":1,"
              "\"inactive_tracks\":1,\"master_faders\":1,\"vcas\":2,\"clips\":7,"
              "\"midi_notes\":30,\"alt_playlists\":3,\"frozen_tracks\":1,"
              "\"plugin_instances\":2},"
              "\"plugins\":[{\"product\":\"Pro Multiband\",\"maker\":\"Avid\","
              "\"result\":\"unsupported\",\"as\":\"none\",\"count\":1},"
              "{\"product\":\"Vintage\",\"maker\":\"Maker\",\"result\":\"missing\","
              "\"as\":\"vst2\",\"count\":1}],"
              "\"not_converted\":[\"aax-only-plugins\",\"loops-not-written\","
              "\"video-not-written\"],"
              "\"warnings\":[\"plugins-not-installed\",\"media-missing\",\"needs-a-look\"]");
    run = ::Run{};
}

// Facts that aren't known are handled in two ways: the saved-by version is written as "unstated",
// while "bit_depth" and "float_audio" are left out altogether. The converter version and build
// number stand literally in the expected text, so changing either in the program means changing it
// here.
TEST(UsageSummary, FileOfOneBuiltRunByteForByte) {
    TempDir dir;
    const std::string session = write_kick_session(dir);
    const std::string usage = dir.file("usage.json");
    const auto r = testsupport::run_program(
        testsupport::sesquin_exe(),
        {"--no-pause", session, "-o", dir.file("p.rpp"), "--usage-json", usage});
    // Stops the test on a failed run, with the program's output as the message, before a file that
    // may not exist is read.
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(read_text(usage),
              "{\"schema\":\"vantrel-usage 1\",\"converter\":\"1.0.2\",\"build\":308,"
              "\"result\":\"converted\",\"session\":{\"pt_saved_by\":\"unstated\","
              "\"sample_rate\":48000,\"tracks\":1,\"midi_tracks\":0,\"hidden_tracks\":0,"
              "\"inactive_tracks\":0,\"master_faders\":0,\"vcas\":0,\"clips\":1,"
              "\"midi_notes\":0,\"alt_playlists\":0,\"frozen_tracks\":0,"
              "\"plugin_instances\":0},\"plugins\":[],\"not_converted\":[],"
              // The built session has no mixer strip rows, so its track matches none and the
              // run records a problem.
              "\"warnings\":[\"needs-a-look\"]}\n");
}

// The folder is fresh, so a usage file found afterwards could only come from this run. The option
// is accepted together with `--check` and the exit code stays 0.
TEST(UsageSummary, CheckRunBuildsNoFile) {
    TempDir dir;
    const std::string usage = dir.file("usage.json");
    const auto r = testsupport::run_program(
        testsupport::sesquin_exe(),
        {"--no-pause", write_kick_session(dir), "--check", "--usage-json", usage});
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_FALSE(std::filesystem::exists(usage));
}

TEST(UsageSummary, FileCutShortIsNotLeftBehind) {
    TempDir dir;
    // /dev/full takes the open and fails the write: the converter says so and goes on.
    ASSERT_TRUE(std::filesystem::exists("/dev/full"));
    const auto r = testsupport::run_program(
        testsupport::sesquin_exe(),
        {"--no-pause", write_kick_session(dir), "-o", dir.file("p.rpp"), "--usage-json",
         "/dev/full"});
    // A usage summary that can't be written doesn't make the conversion fail.
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(r.out.find("  could not write the usage summary file /dev/full (no space left on "
                         "the drive)\n"),
              std::string::npos)
        << r.out;
}
