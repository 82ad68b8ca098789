// Damaged session files through the whole program, as the desktop application runs it (with
// --progress and --report): a copy cut short is converted and told incomplete or refused with
// the incomplete words, a copy whose structure breaks is told damaged on the console, on the
// progress stream and in the report, and none of them is offered as a problem report. A note
// whose length no session can hold ends at its clip's end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "loader/ptf_format.h"
#include "loader/byte_reader.h"
#include "support/large_session.h"
#include "support/mixer_blocks.h"
#include "support/project_checker.h"
#include "support/session_builder.h"
#include "support/test_paths.h"
#include "support/track_table.h"

using testsupport::Bytes;

namespace {

const char* const kIncompleteWords = "*** THIS SESSION FILE LOOKS INCOMPLETE ***";
const char* const kRecopy = "Re-copy the .ptx from the original and convert it again.";
const char* const kIncompleteLine =
    "warning kind=incomplete THIS SESSION FILE LOOKS INCOMPLETE. Re-copy the .ptx from the "
    "original and convert it again.\n";
const char* const kDamagedLine =
    "warning kind=damaged THIS SESSION FILE IS DAMAGED. Convert a backup instead if you have "
    "one: the newest .ptx in the session's \"Session File Backups\" folder, or a copy from "
    "another drive.\n";
const char* const kNothingLost = "nothing - everything in this session was carried across";

struct Outcome {
    int exit_code = -1;
    std::string console;  // standard output
    std::string stream;   // the progress stream (standard error)
    std::string report;   // empty when no report was written
};

// Converts `bytes`, written as <dir>/<name>.ptx, as the application does.
Outcome convert(const testsupport::TempDir& dir, const std::string& name, const Bytes& bytes) {
    const std::string session = dir.file(name + ".ptx");
    EXPECT_TRUE(testsupport::write_file(session, bytes));
    const std::string project = dir.file(name + ".rpp");
    const std::string report = dir.file(name + "-vantrel-report.txt");
    std::remove(report.c_str());  // a refusal writes none: the last run's must not be read
    const testsupport::RunResult r = testsupport::run_program(
        testsupport::sesquin_exe(),
        {"--no-pause", "--overwrite", "--progress", "--report", "-o", project, session});
    Outcome run;
    run.exit_code = r.exit_code;
    run.console = r.out;
    run.stream = r.err;
    run.report = testsupport::read_text(report);
    return run;
}

bool holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The NEEDS A LOOK section of a report, up to the next heading.
std::string needs_a_look(const std::string& report) {
    const size_t at = report.find("\nNEEDS A LOOK\n");
    if (at == std::string::npos) return {};
    const size_t end = report.find("\n\n", at + 1);
    return report.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
}

// The starts of the top-level blocks of a session, from byte 20 on (the blocks that fit).
std::vector<uint64_t> top_level_blocks(const Bytes& file) {
    PTFFormat p;
    std::vector<uint64_t> out;
    if (p.unxor_bytes(file.data(), file.size()) != 0) return out;
    const uint8_t* b = p.bytes();
    uint64_t pos = 20;
    while (fits(p.length(), pos, 7) && b[pos] == 0x5A) {
        out.push_back(pos);
        pos += 7 + uint64_t{le32(b + pos + 3)};
    }
    return out;
}

// Cut points of a session: inside the file header, around the first blocks' headers, at and
// just after the start of every seventh top-level block, and at fifteen even fractions.
std::vector<uint64_t> cut_points(const Bytes& file) {
    std::set<uint64_t> cuts = {1, 10, 19, 20, 23, 30, 31, 36};
    const std::vector<uint64_t> blocks = top_level_blocks(file);
    for (size_t i = 1; i < blocks.size(); i += 7) {
        cuts.insert(blocks[i]);
        cuts.insert(blocks[i] + 4);
    }
    for (uint64_t k = 1; k < 16; ++k) cuts.insert(file.size() * k / 16);
    cuts.insert(file.size() - 1);
    std::vector<uint64_t> out;
    for (const uint64_t c : cuts)
        if (c > 0 && c < file.size()) out.push_back(c);
    return out;
}

// A built session of a few tracks with many clips (its bytes).
Bytes built_session(const testsupport::TempDir& dir) {
    testsupport::LargeSessionShape shape;
    shape.tracks = 6;
    shape.clips_per_track = 40;
    shape.audio_files = 2;
    const std::string path = dir.file("Built.ptx");
    EXPECT_TRUE(testsupport::write_large_session(path, shape));
    return testsupport::read_file(path);
}

// A sample session by name, or "built".
class CutCopies : public testing::TestWithParam<const char*> {};

TEST_P(CutCopies, AreToldIncompleteOrRefusedWithTheIncompleteWordsNeverAProblem) {
    const testsupport::TempDir dir;
    const std::string name = GetParam();
    const Bytes whole = name == "built" ? built_session(dir)
                                        : testsupport::read_file(testsupport::corpus_file(name));
    ASSERT_GT(whole.size(), 1000u);
    const std::vector<uint64_t> cuts = cut_points(whole);
    ASSERT_GT(cuts.size(), 20u);

    int converted = 0, refused = 0;
    for (const uint64_t n : cuts) {
        SCOPED_TRACE(name + " cut at " + std::to_string(n));
        const Outcome run = convert(dir, "cut", Bytes(whole.begin(), whole.begin() + n));
        EXPECT_FALSE(holds(run.stream, "problem kind=")) << run.stream;
        EXPECT_FALSE(holds(run.console, "problem report")) << run.console;
        EXPECT_FALSE(holds(run.console, "Please send this text")) << run.console;
        EXPECT_TRUE(holds(run.stream, kIncompleteLine)) << run.stream;
        EXPECT_TRUE(holds(run.console, kIncompleteWords)) << run.console;
        EXPECT_TRUE(holds(run.console, kRecopy)) << run.console;
        if (run.exit_code == 0) {
            ++converted;
            EXPECT_TRUE(holds(needs_a_look(run.report), kIncompleteWords)) << run.report;
            EXPECT_FALSE(holds(run.report, kNothingLost)) << run.report;
        } else {
            ++refused;
            EXPECT_EQ(run.exit_code, 1) << run.console;
            // The application's row takes the last line: the refusal with its advice.
            EXPECT_TRUE(holds(run.console, "\n  Not converted: this session file looks incomplete"))
                << run.console;
        }
    }
    // Both endings occur: the early cuts cannot be read at all, the late ones convert.
    EXPECT_GT(refused, 0);
    EXPECT_GT(converted, 0);
}

INSTANTIATE_TEST_SUITE_P(Sessions, CutCopies,
                         testing::Values("RegionTest.ptx", "TestPTX.ptx", "TempoTimeKeySig.ptx",
                                         "MetadataFields.ptx", "built"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             const std::string n = info.param;
                             return n.substr(0, n.find('.'));
                         });

// A session whose chain of blocks breaks: the verdict and its advice on the console, on the
// progress stream and in the report's NEEDS A LOOK, never the line that says nothing was lost,
// and no problem report.
TEST(DamagedCopies, AreToldDamagedInAllThreePlaces) {
    const testsupport::TempDir dir;
    Bytes flipped = testsupport::read_file(testsupport::corpus_file("RegionTest.ptx"));
    ASSERT_GT(flipped.size(), 1461u);
    flipped[1461] ^= 0x01;  // the audio-file list's block marker: its 6 clips are lost
    // The marker of the block before the rate: the session cannot be read at all.
    Bytes unreadable = testsupport::read_file(testsupport::corpus_file("RegionTest.ptx"));
    unreadable[1160] ^= 0x01;

    // A built session whose block header in the middle of the file is destroyed.
    Bytes broken = built_session(dir);
    const std::vector<uint64_t> blocks = top_level_blocks(broken);
    ASSERT_GT(blocks.size(), 8u);
    const uint64_t middle = blocks[blocks.size() / 2];
    for (uint64_t k = middle; k < middle + 7; ++k) broken[k] = 0xEE;

    struct Case {
        const char* what;
        const Bytes& bytes;
        uint64_t at;           // where the structure breaks
        int percent;           // how far into the file, in whole percent
        bool converts;         // false: refused with the damaged words
        const char* counted;   // a line the console must print, or null
    };
    // The built session's break, rounded to the nearest whole percent.
    const int middle_percent =
        static_cast<int>((middle * 200 + broken.size()) / (broken.size() * 2));
    ASSERT_GT(middle_percent, 10);
    const Case cases[] = {
        {"a flipped bit", flipped, 1461, 4, true,
         "  6 clip placement(s) LEFT OUT: the clip they name has no length or\n"},
        {"a destroyed block header", broken, middle, middle_percent, true, nullptr},
        {"a flipped bit before the rate", unreadable, 1160, 3, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome run = convert(dir, "damaged", c.bytes);
        EXPECT_FALSE(holds(run.stream, "problem kind=")) << run.stream;
        EXPECT_FALSE(holds(run.console, "problem report")) << run.console;
        EXPECT_TRUE(holds(run.stream, kDamagedLine)) << run.stream;
        EXPECT_FALSE(holds(run.stream, "warning kind=incomplete")) << run.stream;
        EXPECT_TRUE(holds(run.console, "*** THIS SESSION FILE IS DAMAGED ***")) << run.console;
        const std::string at = std::to_string(c.at) + ", " + std::to_string(c.percent) + "% of the way in";
        EXPECT_TRUE(holds(run.console, "Its structure breaks at byte " + at + ", as a bad\n"))
            << run.console;
        EXPECT_TRUE(holds(run.console, "\"Session File")) << run.console;
        if (c.counted) {
            EXPECT_TRUE(holds(run.console, c.counted)) << run.console;
        }
        if (!c.converts) {
            EXPECT_EQ(run.exit_code, 1);
            EXPECT_TRUE(holds(run.console, "\n  Not converted: this session file is damaged"));
            continue;
        }
        ASSERT_EQ(run.exit_code, 0) << run.console;
        const std::string look = needs_a_look(run.report);
        EXPECT_TRUE(holds(look, "  *** THIS SESSION FILE IS DAMAGED *** Its structure breaks at\n"
                                "    byte " + at + ", as a bad disk or a failed copy\n"))
            << run.report;
        EXPECT_TRUE(holds(look, "the newest .ptx in\n    the session's \"Session File Backups\" "
                                "folder"))
            << run.report;
        EXPECT_FALSE(holds(run.report, kNothingLost)) << run.report;
        // The summary line the application reads counts the group.
        EXPECT_FALSE(holds(run.stream, " needs_look=0")) << run.stream;
    }
}

// The largest delta of the project's MIDI event lines ("E <delta> ...").
long long largest_event_delta(const std::string& project) {
    long long largest = 0;
    for (size_t at = project.find("\n        E "); at != std::string::npos;
         at = project.find("\n        E ", at + 1))
        largest = std::max(largest, std::atoll(project.c_str() + at + 11));
    return largest;
}

// A flipped bit that makes a note 2^42 ticks long: the note ends at its clip's end, the items
// keep the whole session's lengths, and the console and the report count the note held.
TEST(DamagedCopies, ANoteLongerThanAnySessionEndsAtItsClipsEnd) {
    const testsupport::TempDir dir;
    const Bytes whole = testsupport::read_file(testsupport::corpus_file("TestPTX.ptx"));
    ASSERT_GT(whole.size(), 31959u);
    Bytes flipped = whole;
    flipped[31959] ^= 0x04;

    const Outcome intact = convert(dir, "whole", whole);
    ASSERT_EQ(intact.exit_code, 0) << intact.console;
    EXPECT_FALSE(holds(intact.console, "HELD")) << intact.console;
    const Outcome run = convert(dir, "flipped", flipped);
    ASSERT_EQ(run.exit_code, 0) << run.console;
    EXPECT_FALSE(holds(run.stream, "problem kind=")) << run.stream;

    const std::string project = testsupport::read_text(dir.file("flipped.rpp"));
    const std::string intact_project = testsupport::read_text(dir.file("whole.rpp"));
    EXPECT_LE(largest_event_delta(project), largest_event_delta(intact_project));
    const testsupport::ProjectView view = testsupport::parse_project(project);
    const testsupport::ProjectView intact_view = testsupport::parse_project(intact_project);
    ASSERT_EQ(view.tracks.size(), intact_view.tracks.size());
    for (size_t t = 0; t < view.tracks.size(); ++t) {
        ASSERT_EQ(view.tracks[t].items.size(), intact_view.tracks[t].items.size());
        for (size_t i = 0; i < view.tracks[t].items.size(); ++i)
            EXPECT_DOUBLE_EQ(view.tracks[t].items[i].length, intact_view.tracks[t].items[i].length)
                << view.tracks[t].name;
    }
    EXPECT_TRUE(holds(run.console, "  1 note or clip length(s) HELD: longer than any Pro Tools "
                                   "session,\n"))
        << run.console;
    EXPECT_TRUE(holds(needs_a_look(run.report),
                      "  1 note or clip length(s) held: longer than any Pro Tools session,\n"))
        << run.report;
}

}  // namespace

namespace {

// A clip whose length (2^39 samples, more than 100 days) no session can hold: held at the
// whole-file clip of its audio file, and counted on the console and in the report.
TEST(DamagedCopies, AClipLongerThanAnySessionIsHeldAtItsFilesWholeClip) {
    const testsupport::TempDir dir;
    testsupport::SessionSpec spec;
    spec.rate = 48000;
    spec.audio_files = {{"Tone.wav", 96000}};
    spec.blocks.push_back(testsupport::region_list_block(
        {{"Tone", 0, 0, 96000, 0}, {"Tone-01", 0, 0, uint64_t{1} << 39, 0}}));
    spec.blocks.push_back(testsupport::track_list_block({{"Audio 1", {0}}}));
    spec.blocks.push_back(testsupport::track_table_block({{"Audio 1"}}));
    spec.blocks.push_back(testsupport::strip_row_node("Audio 1"));
    spec.blocks.push_back(testsupport::playlist_list_block({{"Audio 1", {{1, 0}, {0, 480000}}}}));
    const std::string session = dir.file("Long.ptx");
    ASSERT_TRUE(testsupport::write_session(session, spec));

    const Outcome run = convert(dir, "Long", testsupport::read_file(session));
    ASSERT_EQ(run.exit_code, 0) << run.console;
    const testsupport::ProjectView view =
        testsupport::parse_project(testsupport::read_text(dir.file("Long.rpp")));
    ASSERT_EQ(view.tracks.size(), 1u);
    ASSERT_EQ(view.tracks[0].items.size(), 2u);
    EXPECT_DOUBLE_EQ(view.tracks[0].items[0].length, 2.0);  // held
    EXPECT_DOUBLE_EQ(view.tracks[0].items[1].length, 2.0);  // as it was
    EXPECT_TRUE(holds(run.console, "  1 note or clip length(s) HELD: longer than any Pro Tools "
                                   "session,\n"))
        << run.console;
    EXPECT_TRUE(holds(needs_a_look(run.report),
                      "  1 note or clip length(s) held: longer than any Pro Tools session,\n"))
        << run.report;
    EXPECT_FALSE(holds(run.stream, "problem kind=")) << run.stream;
}

}  // namespace
