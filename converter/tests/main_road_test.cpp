// The main road: real sessions become projects that pass the strict project checker, with
// every item where the sample sessions' oracle puts it, every FILE line resolving to media that
// holds the item, and the same text on a second run in one process.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/api_result.h"
#include "model/options.h"
#include "cli/convert_session.h"
#include "support/console_capture.h"
#include "support/media_online.h"
#include "support/project_checker.h"
#include "support/test_paths.h"

using testsupport::corpus_file;
using testsupport::OnlineSession;
using testsupport::ProjectItem;
using testsupport::ProjectView;
using testsupport::TempDir;

namespace {

using testsupport::read_text;

struct Conversion {
    int rc = -1;
    std::string console;
    std::string project;
};

Conversion convert(const ConvertOptions& options) {
    testsupport::ConsoleCapture quiet;
    ApiResult result;
    Conversion c;
    c.rc = convert_session(options, &result, nullptr);
    c.console = result.console_text;
    if (!options.output_path.empty()) c.project = read_text(options.output_path);
    return c;
}

ConvertOptions options_for(const std::string& session, const std::string& output) {
    ConvertOptions o;
    o.session_path = session;
    o.output_path = output;
    return o;
}

// One expected item: track, clip name, position, length and source offset in samples.
struct Expected {
    std::string track;
    std::string name;
    double position, length, offset;
};

// Seconds of a tick position through TempoTimeKeySig's tempo map as the oracle lists it
// (position in ticks, quarter notes a minute), a stepped tempo throughout.
double tempo_time_key_sig_seconds(double ticks) {
    std::vector<std::pair<double, double>> map = {{0, 50}};
    const double steps[] = {51, 52, 53, 54, 55, 56, 57, 60, 61, 62, 63, 64, 65, 66, 67};
    for (int k = 0; k < 15; ++k) map.push_back({240000.0 * (k + 1), steps[k]});
    map.insert(map.end(), {{3840000, 99.9998}, {5760000, 110}, {8640000, 101}, {11520000, 80},
                           {14400000, 90}, {7361280000, 100}, {7701600000, 200}});
    double seconds = 0;
    for (size_t k = 0; k < map.size(); ++k) {
        const double from = map[k].first;
        const double to = k + 1 < map.size() ? std::min(map[k + 1].first, ticks) : ticks;
        if (to <= from) break;
        seconds += (to - from) / 960000.0 * 60.0 / map[k].second;
    }
    return seconds;
}

// Converts an online copy of `name` and checks the project: checker, FILE lines, items inside
// their files. Returns the parsed view.
ProjectView convert_online(const std::string& name, const TempDir& dir, OnlineSession& online) {
    EXPECT_TRUE(testsupport::put_session_online(corpus_file(name), dir.path(), online));
    const std::string output = dir.file("project.rpp");
    const Conversion c = convert(options_for(online.path, output));
    EXPECT_EQ(c.rc, 0) << c.console;
    EXPECT_NE(c.console.find("\n  Wrote: " + output + "\n"), std::string::npos) << c.console;
    EXPECT_EQ(c.console.find("WARNING"), std::string::npos) << c.console;

    const auto problems = testsupport::check_project(c.project);
    EXPECT_TRUE(problems.empty()) << name << "\n" << testsupport::join_problems(problems);
    const ProjectView view = testsupport::parse_project(c.project);
    EXPECT_EQ(view.sample_rate, static_cast<double>(online.rate));

    // Every FILE resolves from the project's folder, and every item lies within its file.
    const std::filesystem::path project_folder = std::filesystem::path(output).parent_path();
    for (const auto& track : view.tracks) {
        for (const auto& item : track.items) {
            if (item.file.empty()) continue;  // a MIDI item has no audio source
            SCOPED_TRACE(name + ": " + track.name + " / " + item.name);
            const std::filesystem::path file = project_folder / item.file;
            EXPECT_TRUE(std::filesystem::is_regular_file(file)) << item.file;
            const auto listed = online.files.find(file.filename().string());
            if (listed == online.files.end()) {
                ADD_FAILURE() << "not in the session's audio-file list: " << item.file;
                continue;
            }
            const double file_seconds = static_cast<double>(listed->second) / online.rate;
            EXPECT_GE(item.source_offset, 0.0);
            EXPECT_GT(item.length, 0.0);
            EXPECT_LE(item.source_offset + item.length, file_seconds + 1e-9);
        }
    }
    return view;
}

void expect_items(const ProjectView& view, const std::vector<Expected>& expected, double rate,
                  double tolerance = 1e-9) {
    std::vector<std::pair<std::string, ProjectItem>> items;  // the audio items
    for (const auto& track : view.tracks)
        for (const auto& item : track.items)
            if (!item.file.empty()) items.push_back({track.name, item});
    ASSERT_EQ(items.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(std::to_string(k) + " " + expected[k].track + " / " + expected[k].name);
        EXPECT_EQ(items[k].first, expected[k].track);
        EXPECT_EQ(items[k].second.name, expected[k].name);
        EXPECT_NEAR(items[k].second.position, expected[k].position / rate, tolerance);
        EXPECT_NEAR(items[k].second.length, expected[k].length / rate, 1e-9);
        EXPECT_NEAR(items[k].second.source_offset, expected[k].offset / rate, 1e-9);
    }
}

}  // namespace

TEST(MainRoad, RegionTestPlaysWhatProToolsPlays) {
    TempDir dir;
    OnlineSession online;
    const ProjectView view = convert_online("RegionTest.ptx", dir, online);
    const std::string r1 = "region_name_region-01", r3 = "region_name_region-03";
    // The stereo tracks arrive as one track each, with the items of both sides.
    expect_items(view,
                 {{"Track_Name", r1, 0, 2650000, 0},
                  {"Audio 1", r1, 0, 2650000, 0},
                  {"Audio 2", r1, 0, 2650000, 0},
                  {"Audio 2", r1, 0, 2650000, 0},
                  {"Audio 3", r3, 950000, 1290000, 950000},
                  {"Audio 3", r3, 950000, 1290000, 950000}},
                 44100);
    // The placements inside fade groups are not played: nothing reaches past 2650000.
    for (const auto& track : view.tracks)
        for (const auto& item : track.items)
            EXPECT_LE(item.position + item.length, 2650000.0 / 44100 + 1e-9);
    for (const auto& file : view.files)
        EXPECT_EQ(std::filesystem::path(file).filename().string(), "region_name_WAV.wav");
}

TEST(MainRoad, TestPtxAudioTracks) {
    TempDir dir;
    OnlineSession online;
    const ProjectView view = convert_online("TestPTX.ptx", dir, online);
    expect_items(view,
                 {{"monoTone", "monoTone", 0, 480000, 0},
                  {"stereoTone", "stereoTone.L", 0, 480000, 0},
                  {"stereoTone", "stereoTone.R", 0, 480000, 0}},
                 48000);
    std::vector<std::string> names;
    for (const auto& file : view.files) names.push_back(std::filesystem::path(file).filename());
    EXPECT_EQ(names,
              (std::vector<std::string>{"monoTone.1.aif", "stereoTone.L.aif", "stereoTone.R.aif"}));
}

TEST(MainRoad, TempoTimeKeySigSampleAndTickTracks) {
    TempDir dir;
    OnlineSession online;
    const ProjectView view = convert_online("TempoTimeKeySig.ptx", dir, online);
    ASSERT_EQ(view.tracks.size(), 2u);
    EXPECT_EQ(view.tracks[0].name, "Audio 1");
    EXPECT_EQ(view.tracks[1].name, "Audio 2");

    const double samples[] = {0, 327278, 507498, 573648, 845598, 225358698, 234572658};
    ASSERT_EQ(view.tracks[0].items.size(), 7u);
    for (size_t k = 0; k < 7; ++k)
        EXPECT_NEAR(view.tracks[0].items[k].position, samples[k] / 44100, 1e-9) << k;

    // The tick-based track: positions beyond 2^32 ticks, through the tempo map.
    const double ticks[] = {3120000, 7200000, 13920000, 7342800000, 7695600000, 7718400000,
                            7752720000};
    ASSERT_EQ(view.tracks[1].items.size(), 7u);
    for (size_t k = 0; k < 7; ++k)
        EXPECT_NEAR(view.tracks[1].items[k].position, tempo_time_key_sig_seconds(ticks[k]), 1e-4)
            << k;
}

TEST(MainRoad, MetadataFieldsHasNoTracks) {
    TempDir dir;
    OnlineSession online;
    const ProjectView view = convert_online("MetadataFields.ptx", dir, online);
    EXPECT_TRUE(view.tracks.empty());
    EXPECT_EQ(view.tempo, 120);
}

TEST(MainRoad, SecondRunInOneProcessWritesTheSameText) {
    TempDir dir;
    for (const char* name : {"RegionTest.ptx", "TempoTimeKeySig.ptx", "TestPTX.ptx"}) {
        SCOPED_TRACE(name);
        const Conversion first = convert(options_for(corpus_file(name), dir.file("first.rpp")));
        // Another session in between must leave nothing behind for the next run.
        convert(options_for(corpus_file("MetadataFields.ptx"), dir.file("other.rpp")));
        const Conversion second = convert(options_for(corpus_file(name), dir.file("second.rpp")));
        ASSERT_EQ(first.rc, 0);
        ASSERT_EQ(second.rc, 0);
        EXPECT_FALSE(first.project.empty());
        EXPECT_EQ(first.project, second.project);
        std::filesystem::remove(dir.file("first.rpp"));
        std::filesystem::remove(dir.file("second.rpp"));
        std::filesystem::remove(dir.file("other.rpp"));
    }
}

TEST(MainRoad, MissingMediaIsNamedAndItemsStillWritten) {
    // The corpus session where it lies: its "Audio Files" folder does not exist.
    TempDir dir;
    const Conversion c = convert(options_for(corpus_file("TestPTX.ptx"), dir.file("p.rpp")));
    ASSERT_EQ(c.rc, 0);
    const std::string warning =
        "  WARNING: 4 referenced audio file(s) are not in \"Audio Files\" or beside it:\n"
        "      monoTone.wav\n      monoTone.1.aif\n      stereoTone.L.aif\n      stereoTone.R.aif\n"
        "      REAPER will search for these on load and may look frozen while\n"
        "      it does. Answering \"ignore missing files\" opens the rest fine.\n";
    // The warning is the media check's last text; the finish's closing notes follow it.
    const size_t at = c.console.find(warning);
    ASSERT_NE(at, std::string::npos) << c.console;
    const std::string after = c.console.substr(at + warning.size());
    EXPECT_TRUE(after.rfind("  The session records at ", 0) == 0 ||
                after.rfind("  Media folder written into ", 0) == 0)
        << after;
    const ProjectView view = testsupport::parse_project(c.project);
    ASSERT_EQ(view.files.size(), 3u);
    const std::string folder =
        std::filesystem::path(corpus_file("TestPTX.ptx")).parent_path().string();
    EXPECT_EQ(view.files[0], folder + "/Audio Files/monoTone.1.aif");
}
