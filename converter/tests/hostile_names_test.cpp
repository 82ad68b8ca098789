// Names from a session that would break the project or point outside the session's folders:
// bytes that are not UTF-8 and control bytes in names, paths and notes, and a folder name that
// climbs out of the session folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "model/api_result.h"
#include "model/options.h"
#include "cli/convert_session.h"
#include "plugins/fx_blocks.h"
#include "support/console_capture.h"
#include "support/project_checker.h"
#include "support/session_builder.h"
#include "support/test_paths.h"
#include "util/project_text.h"
#include "util/quoting.h"
#include "writer/track_comments.h"

using namespace testsupport;

namespace {

const std::string kFffd = "\xEF\xBF\xBD";

// Converts with the project beside the session; the project's text ("" when none).
std::string convert_to_text(const std::string& session, const std::string& project) {
    ConsoleCapture quiet;
    ConvertOptions options;
    options.session_path = session;
    options.output_path = project;
    ApiResult result;
    EXPECT_EQ(convert_session(options, &result, nullptr), 0) << result.console_text;
    return read_text(project);
}

// Every line of `project` that starts (after its indent) with `word`.
std::vector<std::string> lines_with(const std::string& project, const std::string& word) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < project.size()) {
        size_t end = project.find('\n', at);
        if (end == std::string::npos) end = project.size();
        const std::string line = project.substr(at, end - at);
        const size_t first = line.find_first_not_of(' ');
        if (first != std::string::npos && line.compare(first, word.size(), word) == 0)
            out.push_back(line.substr(first));
        at = end + 1;
    }
    return out;
}

}  // namespace

TEST(ProjectText, InvalidBytesAndControlsAreReplaced) {
    struct Case {
        std::string in, out;
    };
    const std::vector<Case> cases = {
        {"Lead Vox", "Lead Vox"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB8", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB8"},
        {"caf\xE9", "caf" + kFffd},                          // Latin-1, not UTF-8
        {"\x80x\xBF", kFffd + "x" + kFffd},                  // stray continuation bytes
        {"cut \xE2\x82", "cut " + kFffd + kFffd},            // a sequence cut short
        {"\xC0\xAF", kFffd + kFffd},                         // overlong "/"
        {"\xED\xA0\x80", kFffd + kFffd + kFffd},             // a surrogate
        {"\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd}, // past U+10FFFF
        {"bell\x07 esc\x1B del\x7F", "bell  esc  del "},
        {"c1\xC2\x85", "c1 "},                               // NEL, a C1 control
        {std::string("nul\0", 4), "nul "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(to_project_text(c.in), c.out);
        EXPECT_TRUE(is_project_text(to_project_text(c.in)));
        EXPECT_EQ(is_project_text(c.in), c.in == c.out);
        EXPECT_EQ(rpp_quote(c.in), "\"" + c.out + "\"");
    }
    EXPECT_EQ(to_project_text("a\tb\n", "\t"), "a\tb ");
}

// Long texts are tested eight bytes at a time: a byte that does not belong is found at any place
// in a text, next to the printable bytes at both ends of the range, and the texts of many
// sequences pass whole.
TEST(ProjectText, EveryPlaceInALongTextIsTested) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string allowed;
        bool project_text;
    };
    const std::vector<Case> cases = {
        {"space and tilde", " ~", "", true},
        {"nul", std::string(1, '\0'), "", false},
        {"unit separator", "\x1F", "", false},
        {"line feed", "\n", "", false},
        {"line feed allowed", "\n", "\n\t", true},
        {"tab allowed, line feed not", "\t\n", "\t", false},
        {"del", "\x7F", "", false},
        {"stray continuation", "\x80", "", false},
        {"last byte", "\xFF", "", false},
        {"e acute", "\xC3\xA9", "", true},
        {"euro sign", "\xE2\x82\xAC", "", true},
        {"guitar", "\xF0\x9F\x8E\xB8", "", true},
        {"cut-short euro sign", "\xE2\x82", "", false},
        {"NEL", "\xC2\x85", "", false},
    };
    for (const Case& c : cases)
        for (size_t place = 0; place <= 20; ++place) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(place));
            std::string text(20, 'a');
            for (size_t k = 0; k < text.size(); ++k) text[k] = k % 2 ? '~' : ' ';
            text.insert(place, c.bytes);
            EXPECT_EQ(is_project_text(text, c.allowed), c.project_text);
        }
}

TEST(ProjectText, NoteLinesAreValidText) {
    std::vector<std::string> lines;
    split_note_lines("first \xFF line\r\nsecond\x01\x7F\xC2\x9F\n>", lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"first " + kFffd + " line", "second  ", " >"}));
}

TEST(HostileNames, NamesPathsAndFoldersInTheProject) {
    TempDir dir;
    const std::string session = dir.file("session/Song.ptx");
    // A clip and a file name with bytes that are no UTF-8 and control bytes (the track readers
    // themselves take only printable track names).
    const std::string track = "Kick";
    const std::string region = "Hit\x1B\xC3(";
    const std::string file = "K\xE9.wav";
    SessionSpec spec;
    // Snare.wav first: the file-list reader records the folder of every file but the list's last.
    spec.audio_files = {{"Snare.wav", 48000}, {file, 48000}};
    spec.blocks.push_back(region_list_block({{region, 1, 0, 48000, 0}, {"Snare", 0, 0, 48000, 0}}));
    spec.blocks.push_back(track_list_block({{track, {0}}, {"Snare", {1}}}));
    spec.blocks.push_back(playlist_list_block({{track, {{0, 0}}}, {"Snare", {{1, 0}}}}));
    // The session lists its files under a folder that climbs out of the session folder.
    Bytes plain = session_plain_bytes(spec);
    const std::string listed = "Audio Files", hostile = "../outside";
    ASSERT_EQ(listed.size(), hostile.size() + 1);
    const auto at = std::search(plain.begin(), plain.end(), listed.begin(), listed.end());
    ASSERT_NE(at, plain.end());
    std::copy(hostile.begin(), hostile.end(), at);
    *(at + static_cast<std::ptrdiff_t>(hostile.size())) = '1';
    std::filesystem::create_directories(dir.file("session"));
    ASSERT_TRUE(write_file(session, encrypt_session(plain)));
    // Snare.wav is found only in the folder outside.
    std::filesystem::create_directories(dir.file("outside1"));
    ASSERT_TRUE(write_file(dir.file("outside1/Snare.wav"), Bytes(64, 0)));

    const std::string project = convert_to_text(session, dir.file("session/Song.rpp"));
    ASSERT_FALSE(project.empty());
    EXPECT_TRUE(is_project_text(project, "\n")) << project;
    const std::vector<std::string> names = lines_with(project, "NAME ");
    EXPECT_NE(std::find(names.begin(), names.end(), "NAME \"Hit " + kFffd + "(\""), names.end())
        << project;
    const std::vector<std::string> files = lines_with(project, "FILE ");
    EXPECT_EQ(files, (std::vector<std::string>{
                         "FILE \"" + dir.file("session/Audio Files/K" + kFffd + ".wav") + "\"",
                         "FILE \"" + dir.file("session/Audio Files/Snare.wav") + "\""}))
        << project;
}

TEST(ProjectText, LongTextsAreCutOnACharacterBoundary) {
    // 1,023 bytes of ASCII, then two-byte characters: the cut at 1,024 would split one.
    std::string long_name = std::string(1023, 'a');
    while (long_name.size() < 5000) long_name += "\xC3\xA9";
    EXPECT_EQ(utf8_prefix(long_name, 1024), std::string(1023, 'a'));
    EXPECT_EQ(utf8_prefix(long_name, 1025), std::string(1023, 'a') + "\xC3\xA9");
    EXPECT_EQ(utf8_prefix("short", 1024), "short");
    // A run of stray continuation bytes is cut where the limit falls.
    EXPECT_EQ(utf8_prefix(std::string(10, '\x80'), 4).size(), 4u);

    const std::string quoted = rpp_quote(long_name);
    EXPECT_EQ(quoted, "\"" + std::string(1023, 'a') + "\"");
    EXPECT_TRUE(is_project_text(quoted));
    EXPECT_EQ(rpp_quote(long_name, kMaxProjectPath).size(), kMaxProjectPath - 1 + 2);
    EXPECT_EQ(quoted_inner_text(long_name), std::string(1023, 'a'));  // plug-in names
    std::vector<std::string> lines;
    split_note_lines(long_name + "\nsecond", lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_LE(lines[0].size(), 3000u);
    EXPECT_TRUE(is_project_text(lines[0]));
    EXPECT_EQ(lines[1], "second");
}

TEST(HostileNames, LongNamesKeepEveryLineWithinWhatReaperReads) {
    TempDir dir;
    const std::string session = dir.file("Song.ptx");
    std::string clip = "Clip ";
    while (clip.size() < 5000) clip += "\xE2\x82\xAC";  // euro signs, three bytes each
    const std::string track(5000, 'T');
    SessionSpec spec;
    spec.audio_files = {{"Kick.wav", 48000}};
    spec.blocks.push_back(region_list_block({{clip, 0, 0, 48000, 0}}));
    spec.blocks.push_back(track_list_block({{track, {0}}}));
    spec.blocks.push_back(playlist_list_block({{track, {{0, 0}}}}));
    ASSERT_TRUE(write_session(session, spec));

    const std::string project = convert_to_text(session, dir.file("Song.rpp"));
    ASSERT_FALSE(project.empty());
    const std::vector<std::string> problems = check_project(project);
    EXPECT_TRUE(problems.empty()) << join_problems(problems);
    EXPECT_TRUE(is_project_text(project, "\n"));
    const std::vector<std::string> names = lines_with(project, "NAME ");
    std::string clip_line;
    for (const std::string& n : names)
        if (n.compare(0, 11, "NAME \"Clip ") == 0) clip_line = n;
    ASSERT_FALSE(clip_line.empty()) << project.substr(0, 2000);
    EXPECT_LE(clip_line.size(), 5 + kMaxProjectName + 2);
    EXPECT_GT(clip_line.size(), 5 + kMaxProjectName - 3);
    EXPECT_EQ(clip_line.find(kFffd), std::string::npos);
}

TEST(HostileNames, TheConsoleAndTheReportAreCleanedAsTheProjectIs) {
    // An escape sequence, a bell and a byte that is no UTF-8 in the session's own name.
    TempDir dir;
    const std::string session = dir.file("Song\x1B[31m\x07\xFF.ptx");
    SessionSpec spec;
    spec.audio_files = {{"Kick.wav", 48000}};
    spec.blocks.push_back(region_list_block({{"Kick", 0, 0, 48000, 0}}));
    spec.blocks.push_back(track_list_block({{"Kick", {0}}}));
    spec.blocks.push_back(playlist_list_block({{"Kick", {{0, 0}}}}));
    ASSERT_TRUE(write_session(session, spec));

    ConsoleCapture quiet;
    ConvertOptions options;
    options.session_path = session;
    options.write_report = true;
    ApiResult result;
    ASSERT_EQ(convert_session(options, &result, nullptr), 0) << result.console_text;
    EXPECT_NE(result.console_text.find("Song [31m " + kFffd), std::string::npos)
        << result.console_text;
    EXPECT_TRUE(is_project_text(result.console_text, "\n\t")) << result.console_text;
    EXPECT_TRUE(is_project_text(result.report_text, "\n\t")) << result.report_text;
    ASSERT_FALSE(result.report_path.empty());
    EXPECT_TRUE(is_project_text(read_text(result.report_path), "\n\t"));
}
