// The media check: missing audio files are named (six at most, each cut to 64 bytes), files
// found in the session's sibling folders are counted with the clips that use them, and a
// session whose media is all present prints nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/api_result.h"
#include "model/options.h"
#include "cli/convert_session.h"
#include "support/console_capture.h"
#include "support/session_builder.h"
#include "support/test_paths.h"

using testsupport::TempDir;

namespace {

const char* const kReaperSearches =
    "      REAPER will search for these on load and may look frozen while\n"
    "      it does. Answering \"ignore missing files\" opens the rest fine.\n";

// The console text after the summary's counts line and before the closing notes of the
// finish: what the media check printed.
std::string media_text(const std::string& console) {
    // The media check follows the console summary, which ends with a blank line after its
    // timebase and placement lines (these sessions carry no plug-ins).
    const size_t timebase = console.find(" sample-based\n");
    const size_t end = timebase == std::string::npos ? timebase : console.find("\n\n", timebase);
    std::string text = end == std::string::npos ? console : console.substr(end + 2);
    for (const char* closing : {"  note: ", "  The session records at ", "  Media folder written"}) {
        const size_t at = text.find(closing);
        if (at != std::string::npos) text.erase(at);
    }
    return text;
}

std::string convert(const std::string& session, const std::string& output) {
    testsupport::ConsoleCapture quiet;
    ConvertOptions options;
    options.session_path = session;
    options.output_path = output;
    ApiResult result;
    EXPECT_EQ(convert_session(options, &result, nullptr), 0) << result.console_text;
    return result.console_text;
}

// A session listing `names` as its audio files, none of them on disk.
std::string session_listing(const TempDir& dir, const std::vector<std::string>& names) {
    testsupport::SessionSpec spec;
    for (const auto& name : names) spec.audio_files.push_back({name, 48000});
    const std::string path = dir.file("Listed.ptx");
    EXPECT_TRUE(testsupport::write_file(path, testsupport::session_file_bytes(spec)));
    return path;
}

}  // namespace

TEST(MediaCheck, MissingFilesAreNamedSixAtMost) {
    for (int count : {1, 6, 7, 9}) {
        SCOPED_TRACE(count);
        TempDir dir;
        std::vector<std::string> names;
        for (int k = 0; k < count; ++k) names.push_back("take " + std::to_string(k) + ".aif");
        const std::string console =
            media_text(convert(session_listing(dir, names), dir.file("p.rpp")));
        std::string want = "  WARNING: " + std::to_string(count) +
                           " referenced audio file(s) are not in \"Audio Files\" or beside it:\n";
        for (int k = 0; k < count && k < 6; ++k) want += "      " + names[k] + "\n";
        if (count > 6) want += "      ... and " + std::to_string(count - 6) + " more\n";
        EXPECT_EQ(console, want + kReaperSearches);
    }
}

TEST(MediaCheck, LongNamesAreCutInTheConsoleOnly) {
    TempDir dir;
    const std::string long_name = std::string(70, 'x') + ".aif";
    const std::string console =
        media_text(convert(session_listing(dir, {long_name}), dir.file("p.rpp")));
    EXPECT_EQ(console,
              "  WARNING: 1 referenced audio file(s) are not in \"Audio Files\" or beside it:\n"
              "      " + long_name.substr(0, 64) + "\n" + kReaperSearches);
}

TEST(MediaCheck, PresentMediaPrintsNothingAndSiblingFoldersAreCounted) {
    TempDir dir;
    testsupport::SessionSpec spec;
    spec.audio_files = {{"Demo Tone.wav", 96000}};
    spec.blocks.push_back(testsupport::region_list_block({{"Demo Tone", 0, 0, 96000, 0}}));
    spec.blocks.push_back(testsupport::track_list_block({{"Audio 1", {0}}}));
    spec.blocks.push_back(testsupport::playlist_list_block({{"Audio 1", {{0, 0}, {0, 144000}}}}));

    // All present in "Audio Files": nothing after the counts.
    const std::string session = dir.file("Demo.ptx");
    ASSERT_TRUE(testsupport::write_session(session, spec));
    EXPECT_EQ(media_text(convert(session, dir.file("a.rpp"))), "");

    // Only in "Bounced Files" beside the session: found there, with both clips pointing at it.
    std::filesystem::create_directories(dir.file("Bounced Files"));
    std::filesystem::rename(dir.file("Audio Files/Demo Tone.wav"),
                            dir.file("Bounced Files/Demo Tone.wav"));
    EXPECT_EQ(media_text(convert(session, dir.file("b.rpp"))),
              "  1 audio file(s) the session lists are in its own sibling folder(s)\n"
              "      rather than the media folder: Bounced Files (1)\n"
              "      2 clip(s) use them; their FILE lines point there.\n");
}
