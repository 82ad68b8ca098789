/*
 * Runs learn mode on small chain files built in a temporary folder and checks its exit code, its
 * console text and the exact rows of the plug-in table it appends to. The helpers build from the
 * inside out: a binary plug-in state becomes Base64 lines, those go into a chain text, and the
 * fixture writes that to disk and learns from it. The console capture is cleared before each
 * learn, but the table stays on disk for the length of a test, so loops that expect a single new
 * row remove or overwrite it first. The last tests check the token and integer readers directly
 * and the exit codes of the real program.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/learn_mode.h"
#include "model/run.h"
#include "plugins/catalog.h"
#include "plugins/plugin_tables.h"
#include "support/byte_text.h"
#include "support/console_capture.h"
#include "support/test_paths.h"
#include "util/base64.h"

namespace {

using testsupport::le32;

// A REAPER VST state: 4 bytes, the magic, the input pins and their masks, the output pins and
// theirs (each mask `width` bytes), the chunk size, 1, the tail word, then the plug-in's state.
std::string vst_state(uint32_t magic, uint32_t in, uint32_t out, unsigned width, uint32_t tail,
                      const std::string& plugin_state) {
    // With 2 pins each way and 8-byte masks the part before the plug-in's state is 60 bytes: 12 up
    // to the input count, 16 of masks, 4 for the output count, 16 of masks and 12 for size, 1 and
    // tail. The width must be at least 4, since width - 4 is unsigned and would wrap.
    std::string s = le32(0x12345678) + le32(magic) + le32(in);
    // The remainder keeps the shift below 32, where a 32-bit shift is defined. The limit of 70
    // keeps the state small whatever count is asked for, and still writes every mask for the count
    // of 65 used below.
    for (uint32_t i = 0; i < in && i < 70; ++i) s += le32(1u << (i % 32)) + std::string(width - 4, '\0');
    s += le32(out);
    for (uint32_t i = 0; i < out && i < 70; ++i) s += le32(1u << (i % 32)) + std::string(width - 4, '\0');
    return s + le32(uint32_t(plugin_state.size())) + le32(1) + le32(tail) + plugin_state;
}

// The state as REAPER writes it into a chain: Base64 in lines of 128 characters.
std::string state_lines(const std::string& state, const std::string& indent) {
    // The state is encoded as one piece and then cut. A full line of 128 characters stands for 96
    // bytes, so the 124 bytes of a 60-byte header and a 64-byte state give 168 characters, on
    // lines of 128 and 40.
    const std::string b64 = base64_encode(state);
    std::string lines;
    for (size_t i = 0; i < b64.size(); i += 128) lines += indent + b64.substr(i, 128) + "\n";
    return lines;
}

// After <VST come the display name, the file, a number, an empty token and, fifth, the identifier
// that goes into the table.
const char* const kVstLine =
    "<VST \"VST3: Pro-Q 3 (FabFilter)\" \"Pro-Q 3.vst3\" 0 \"\" 1234{ABCDEF} \"\"";

// The line end is a parameter so that the same chain can be built as a Windows file. The state
// lines are split again and given that line end too, and they are indented with a tab where the
// other lines have spaces.
std::string chain(const std::string& state, const std::string& vst_line = kVstLine,
                  const std::string& eol = "\n") {
    std::string text = "<FXCHAIN" + eol + "  SHOW 0" + eol + "  " + vst_line + eol;
    std::istringstream in(state_lines(state, "\t  "));
    for (std::string line; std::getline(in, line);) text += line + eol;
    return text + "  >" + eol + "  FLOATPOS 0 0 0 0" + eol + ">" + eol;
}

// 64 bytes, the chunk size the console reports. In the tests below, a state with this content and
// readable pins gets the extra "Default Setting" field.
std::string fabfilter_state() { return "FabF" + std::string(60, 'q'); }

class LearnMode : public ::testing::Test {
protected:
    // Every chain goes to the same name and replaces the one before. The temporary stream closes
    // at the end of its statement, so the text is on disk before the path is returned, and binary
    // mode keeps a carriage return as it is.
    std::string write_chain(const std::string& text) {
        const std::string path = dir_.file("one.RfxChain");
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Clearing first means that console_ holds the output of this run alone, which lets tests
    // compare the whole text.
    int learn(const std::string& chain_path, const std::string& sign = "FabFPQ3a") {
        console_.clear();
        return run_learn_mode(chain_path, sign, program_);
    }
    // A missing table and an empty one both read as an empty string here; table_exists tells them
    // apart.
    std::string table() const {
        std::ifstream in(dir_.file("sesquin-plugins.txt"), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool table_exists() const { return std::filesystem::exists(dir_.file("sesquin-plugins.txt")); }

    // Must stay declared before program_, whose initializer calls dir_.file: members are
    // initialized in the order of declaration. No program is needed at that path, since learn mode
    // uses it to place the table in the same folder.
    testsupport::TempDir dir_;
    std::string program_ = dir_.file("sesquin");
    testsupport::ConsoleCapture console_;
};

TEST_F(LearnMode, AppendsTheLineWithPinsAndTheWritableStateSuffix) {
    // The row holds the signature, display name, file, identifier, pins in, pins out and tail
    // word, then the extra field.
    const std::string path = write_chain(chain(vst_state(0xFEED5EEF, 2, 2, 8, 7, fabfilter_state())));
    ASSERT_EQ(learn(path), 0);
    EXPECT_EQ(table(), "FabFPQ3a | VST3: Pro-Q 3 (FabFilter) | Pro-Q 3.vst3 | 1234{ABCDEF} | 2 | 2 | 7"
                       " | Default Setting\n");
    EXPECT_EQ(console_.text(),
              "\n  learned from " + path +
                  "\n    display  VST3: Pro-Q 3 (FabFilter)\n    file     Pro-Q 3.vst3\n"
                  "    ident    1234{ABCDEF}\n"
                  "    pins     2 in, 2 out    tail word 7    chunk 64 bytes\n"
                  "\n  appended to " + dir_.file("sesquin-plugins.txt") +
                  "\n  The IDENTITY is now known: this plug-in will be inserted in the\n"
                  "  right slot, in the right order, with its bypass state.\n"
                  "  Its REAPER state uses a container this build can write, so its\n"
                  "  Pro Tools SETTINGS will transfer too, not just the identity.\n");
    // A second run appends a second line and keeps the first.
    ASSERT_EQ(learn(path, "FabFPQ3b"), 0);
    EXPECT_EQ(table().find("FabFPQ3a | "), 0u);
    EXPECT_NE(table().find("\nFabFPQ3b | VST3: Pro-Q 3 (FabFilter) | "), std::string::npos);
}

TEST_F(LearnMode, FourByteMasksAfterTheEightByteLayoutFails) {
    // Read with 8-byte masks, this state would have its output count at offset 28, which is really
    // the second output mask, 2, and its chunk size at offset 48, which is the text "othe". Only
    // 4-byte masks give 3 outputs and 11 bytes.
    const std::string path = write_chain(chain(vst_state(0xFEED5EEE, 2, 3, 4, 65535, "other state")));
    ASSERT_EQ(learn(path, "Abcd1234"), 0);
    EXPECT_EQ(table(), "Abcd1234 | VST3: Pro-Q 3 (FabFilter) | Pro-Q 3.vst3 | 1234{ABCDEF} | 2 | 3 | 65535\n");
    EXPECT_NE(console_.text().find("    pins     2 in, 3 out    tail word 65535    chunk 11 bytes\n"),
              std::string::npos);
    EXPECT_NE(console_.text().find("does NOT use a container"), std::string::npos);
}

TEST_F(LearnMode, PinCountsOutOfRangeAreWrittenAsStereo) {
    // One value on each side of the accepted range. The tail word 9 is given up along with the
    // pins, so the row ends in 0 and has no eighth field.
    for (uint32_t in : {0u, 65u}) {
        std::filesystem::remove(dir_.file("sesquin-plugins.txt"));
        const std::string state = vst_state(0xFEED5EEF, in, 2, 8, 9, fabfilter_state());
        const std::string path = write_chain(chain(state));
        ASSERT_EQ(learn(path), 0) << in;
        // The pins are not read, so the state is not taken as one this build can write.
        EXPECT_EQ(table(), "FabFPQ3a | VST3: Pro-Q 3 (FabFilter) | Pro-Q 3.vst3 | 1234{ABCDEF} | 2 | 2 | 0\n");
        // The size reported is that of the first Base64 line alone: at most 128 characters, 128 /
        // 4 * 3 = 96 bytes, which is the result for both counts.
        const size_t header_length = std::min<size_t>(base64_encode(state).size(), 128) / 4 * 3;
        char expected[400];
        std::snprintf(expected, sizeof expected,
                      "    pins     could not be read from this header variant (FEED5EEF,\n"
                      "             %u bytes) - written as stereo 2 in / 2 out. If this\n",
                      static_cast<unsigned>(header_length));
        EXPECT_NE(console_.text().find(expected), std::string::npos) << console_.text();
    }
}

TEST_F(LearnMode, WindowsLineEndsAndTabsReadTheSame) {
    // The row must equal the one from a chain with plain line ends; a carriage return left on a
    // token would show up in it.
    const std::string path =
        write_chain(chain(vst_state(0xFEED5EEF, 2, 2, 8, 7, fabfilter_state()), kVstLine, "\r\n"));
    ASSERT_EQ(learn(path), 0);
    EXPECT_EQ(table(), "FabFPQ3a | VST3: Pro-Q 3 (FabFilter) | Pro-Q 3.vst3 | 1234{ABCDEF} | 2 | 2 | 7"
                       " | Default Setting\n");
}

TEST_F(LearnMode, RefusalsPrintOneLineAndLeaveTheTableAlone) {
    const std::string good = vst_state(0xFEED5EEF, 2, 2, 8, 7, fabfilter_state());
    // Each case spoils one thing, and the full output is compared, so a second message would fail
    // the test as well. In the short header, AAAA decodes to three zero bytes, too few for a magic
    // number, which is then shown as 00000000.
    const struct {
        const char* what;
        std::string chain_text;
        std::string sign;
        std::string line;  // the whole output
    } cases[] = {
        {"no fifth token", chain(good, "<VST \"VST3: A\" \"A.vst3\" 0 \"\""), "Abcd1234",
         "  could not read the <VST line\n"},
        {"plug-in line last", "<FXCHAIN\n  " + std::string(kVstLine) + "\n", "Abcd1234",
         "  " + dir_.file("one.RfxChain") + " does not look like an .RfxChain\n"},
        {"wrong magic", chain(vst_state(0x12345678, 2, 2, 8, 7, "x")), "Abcd1234",
         "  header magic is 12345678, expected FEED5EEE/FEED5EEF - is this one plug-in?\n"},
        {"short header", "<VST \"A\" \"a\" 0 \"\" 1\n  AAAA\n>\n", "Abcd1234",
         "  header magic is 00000000, expected FEED5EEE/FEED5EEF - is this one plug-in?\n"},
        {"bar in the display name", chain(good, "<VST \"VST3: A|B\" \"A.vst3\" 0 \"\" 1{2} \"\""),
         "Abcd1234",
         "  the <VST line holds \"|\" or a line break in \"VST3: A|B\", which sesquin-plugins.txt "
         "cannot store\n"},
        {"carriage return in the ident", chain(good, "<VST \"A\" \"A.vst3\" 0 \"\" \"1\r2\" \"\""),
         "Abcd1234",
         // The console holds no control character: the carriage return is shown as a space.
         "  the <VST line holds \"|\" or a line break in \"1 2\", which sesquin-plugins.txt "
         "cannot store\n"},
    };
    for (const auto& c : cases) {
        const std::string path = write_chain(c.chain_text);
        EXPECT_EQ(learn(path, c.sign), 1) << c.what;
        EXPECT_EQ(console_.text(), c.line) << c.what;
        EXPECT_FALSE(table_exists()) << c.what;
    }
    // Seven characters, nine, and then four of the right length that hold a bar, a tab, a leading
    // space and a trailing space. The chain is good each time, so the signature alone causes the
    // refusal. The message repeats the tab as it is.
    const std::vector<std::string> signs = {"Abc1234",  "Abcd12345", "Abc|1234",
                                            "Abc\t1234", " Abc1234",  "Abcd123 "};
    for (const std::string& sign : signs) {
        EXPECT_EQ(learn(write_chain(chain(good)), sign), 1) << sign;
        EXPECT_EQ(console_.text(), "  " + sign +
                                       " is not a plug-in signature: it must be the 8 characters "
                                       "sesquin reports, without \"|\" and without a space at "
                                       "either end\n");
        EXPECT_FALSE(table_exists()) << sign;
    }
    // A signature with a space inside is a real one ("BFD " makers).
    EXPECT_EQ(learn(write_chain(chain(good)), "BFD 1234"), 0);
}

TEST_F(LearnMode, UnreadableChainAndUnwritableTable) {
    EXPECT_EQ(learn(dir_.file("missing.RfxChain")), 1);
    EXPECT_EQ(console_.text(), "  cannot open " + dir_.file("missing.RfxChain") + "\n");
    const std::string path = write_chain(chain(vst_state(0xFEED5EEF, 2, 2, 8, 7, "x")));
    // The table's folder is taken from the program path, so this sends the write to a folder that
    // does not exist.
    program_ = dir_.file("no such folder/sesquin");
    EXPECT_EQ(learn(path), 1);
    EXPECT_NE(console_.text().find("  cannot write " + dir_.file("no such folder/sesquin-plugins.txt") +
                                   " (no such folder)\n"),
              std::string::npos);
}

TEST_F(LearnMode, ATableThatCannotTakeTheLineStaysAsItWas) {
    // The file-size limit stands in for a full drive: the table grows past it part-way.
    const std::string earlier = "Earlier1 | Old | Old.vst3 | 1{2} | 2 | 2 | 0\n";
    std::ofstream(dir_.file("sesquin-plugins.txt"), std::ios::binary) << earlier;
    const std::string path = write_chain(chain(vst_state(0xFEED5EEF, 2, 2, 8, 7, fabfilter_state())));
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write fail with an error that learn mode can report.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // The earlier row is 45 bytes, so writing may go on to byte 55 and stops inside the new row.
    // The chain file was written before this, as the limit holds for every file the process
    // writes.
    small.rlim_cur = earlier.size() + 10;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int rc = learn(path);
    // Limit and signal handler are put back before any check, so that a failed check cannot leave
    // them in force for later tests.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(table(), earlier);
    // The failed attempt must leave no temporary file beside the table.
    EXPECT_FALSE(std::filesystem::exists(dir_.file("sesquin-plugins.txt.tmp")));
    EXPECT_NE(console_.text().find("  cannot write " + dir_.file("sesquin-plugins.txt") +
                                   " (file too large; the earlier file is kept unchanged)\n"),
              std::string::npos)
        << console_.text();
    // With room again the line is added after the earlier ones.
    ASSERT_EQ(learn(path), 0);
    EXPECT_EQ(table().rfind(earlier + "FabFPQ3a | ", 0), 0u);
}

TEST_F(LearnMode, AnEarlierLastLineWithoutALineBreakKeepsItsOwnLine) {
    // A hand-edited table often ends without a line break; the earlier row and the new one both
    // read back as they are.
    for (const std::string eol : {"", "\r"}) {
        SCOPED_TRACE(eol.empty() ? "no line end" : "a bare CR");
        const std::string earlier = "Earlier1 | Old | Old.vst3 | 1{2} | 2 | 2 | 0" + eol;
        // Replaces the table of the pass before. One line feed is expected between the rows in
        // both cases, so the bare carriage return becomes part of a normal Windows line end.
        std::ofstream(dir_.file("sesquin-plugins.txt"), std::ios::binary) << earlier;
        const std::string path =
            write_chain(chain(vst_state(0xFEED5EEF, 2, 2, 8, 7, fabfilter_state())));
        ASSERT_EQ(learn(path), 0);
        EXPECT_EQ(table(), earlier + "\nFabFPQ3a | VST3: Pro-Q 3 (FabFilter) | Pro-Q 3.vst3 | "
                                     "1234{ABCDEF} | 2 | 2 | 7 | Default Setting\n");
    }
}

TEST_F(LearnMode, SaysWhenAnEarlierLineOrABuiltInEntryIsTheOneUsed) {
    const std::string known =
        "  The IDENTITY is now known: this plug-in will be inserted in the\n"
        "  right slot, in the right order, with its bypass state.\n"
        "  Its REAPER state uses a container this build can write, so its\n"
        "  Pro Tools SETTINGS will transfer too, not just the identity.\n";
    // Its identifier 9{OLD} differs from the learned 1234{ABCDEF}, which is how the end of the
    // loop tells which row a conversion uses.
    const std::string old_line = "FabFPQ3a | VST3: Old (FabFilter) | Old.vst3 | 9{OLD} | 2 | 2 | 0";
    const struct {
        const char* what;
        const char* sign;
        std::string earlier;  // the table before; empty: there is none
        std::string said;     // what follows the "appended to" line
        bool new_line_used;
    } cases[] = {
        {"a first learn", "FabFPQ3a", "", known, true},
        // Line numbers count every line: comments, blank ones, and one longer than the
        // table's reading buffer once.
        {"a re-learn, after other lines", "FabFPQ3a",
         "# mine\n\nAbcd1234 | " + std::string(5000, 'x') + " | A.vst3 | 1{2}\n" + old_line + "\n",
         "  Line 4 of the table already holds FabFPQ3a, and conversions use that\n"
         "  line, not this new one. Remove that line and this one is used.\n",
         false},
        {"a re-learn of a line without a line break", "FabFPQ3a", old_line,
         "  Line 1 of the table already holds FabFPQ3a, and conversions use that\n"
         "  line, not this new one. Remove that line and this one is used.\n",
         false},
        {"an earlier line whose first field goes on", "FabFPQ3a",
         "FabFPQ3aXYZ | VST3: Old (FabFilter) | Old.vst3 | 9{OLD}\n",
         "  Line 1 of the table already holds FabFPQ3a, and conversions use that\n"
         "  line, not this new one. Remove that line and this one is used.\n",
         false},
        {"two earlier lines", "FabFPQ3a",
         old_line + "\nAbcd1234 | VST3: A | A.vst3 | 1{2}\n" + old_line + "\n",
         "  Lines 1 and 3 of the table already hold FabFPQ3a, and conversions use the\n"
         "  first of them, not this new one. Remove those lines and this one is\n  used.\n",
         false},
        {"an earlier line for another signature", "FabFPQ3a",
         "FabFPQ3b | VST3: Old (FabFilter) | Old.vst3 | 9{OLD}\n", known, true},
        {"an earlier line commented out", "FabFPQ3a", "#" + old_line + "\n", known, true},
        {"an earlier line of three fields", "FabFPQ3a",
         "FabFPQ3a | VST3: Old (FabFilter) | Old.vst3\n", known, true},
        {"an earlier line with a blank identifier", "FabFPQ3a",
         "FabFPQ3a | VST3: Old (FabFilter) | Old.vst3 |   \n", known, true},
        {"a built-in plug-in", "NiInNi$D", "",
         "  sesquin already knows NiInNi$D as Kontakt: conversions use that built-in\n"
         "  entry, not this new line, which can be removed.\n",
         false},
    };
    const std::string path = write_chain(chain(vst_state(0xFEED5EEF, 2, 2, 8, 7, fabfilter_state())));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dir_.file("sesquin-plugins.txt"));
        if (!c.earlier.empty())
            std::ofstream(dir_.file("sesquin-plugins.txt"), std::ios::binary) << c.earlier;
        ASSERT_EQ(learn(path, c.sign), 0);
        const std::string appended = "\n  appended to " + dir_.file("sesquin-plugins.txt") + "\n";
        const size_t at = console_.text().find(appended);
        ASSERT_NE(at, std::string::npos) << console_.text();
        // Compares everything after the "appended to" line, so the reassuring text and the warning
        // cannot both appear.
        EXPECT_EQ(console_.text().substr(at + appended.size()), c.said);
        // The line is appended either way, after every earlier line.
        std::string before = c.earlier;
        // A table without a final line break gets one before the new row.
        if (!before.empty() && before.back() != '\n') before += '\n';
        EXPECT_EQ(table(), before + c.sign +
                               " | VST3: Pro-Q 3 (FabFilter) | Pro-Q 3.vst3 | 1234{ABCDEF} | 2 | "
                               "2 | 7 | Default Setting\n");
        // What the console says is what the next conversion does.
        ::Run run;
        // Repeats what a conversion does, with a new Run for each case: the built-in catalog is
        // set up, the table is loaded, then the signature is looked up. The identifier found must
        // bear out the message.
        init_plugin_catalog();
        load_learned_plugins(run, program_);
        const CatalogRecord* used = find_catalog_record(run, c.sign);
        ASSERT_NE(used, nullptr);
        EXPECT_EQ(std::strcmp(used->ident, "1234{ABCDEF}") == 0, c.new_line_used);
    }
}

TEST(LearnModeTokens, NextRppToken) {
    // An empty result can mean an empty token or the end of the line, and the position tells
    // which. The pair of quotes sits at 14 and 15, so reading goes on from 16; the unclosed quote
    // takes the position to the line's size, 22.
    const std::string line = "  \"a b\" plain \"\" \"open";
    size_t pos = 0;
    EXPECT_EQ(next_rpp_token(line, pos), "a b");
    EXPECT_EQ(next_rpp_token(line, pos), "plain");
    EXPECT_EQ(next_rpp_token(line, pos), "");
    EXPECT_EQ(pos, 16u);  // after the empty token's closing quote
    EXPECT_EQ(next_rpp_token(line, pos), "");  // unclosed: empty, at the end
    EXPECT_EQ(pos, line.size());
    // Offset 1 leaves exactly four of the five bytes, 02 03 04 05, lowest first. From offset 2
    // just three are left, and the result is 0 rather than a partial number.
    EXPECT_EQ(read_u32le_checked(5, std::string("\x01\x02\x03\x04\x05", 5), 1), 0x05040302u);
    EXPECT_EQ(read_u32le_checked(5, std::string("\x01\x02\x03\x04\x05", 5), 2), 0u);
}

TEST(LearnModeProgram, ExitCodeThroughTheCommandLine) {
    testsupport::TempDir dir;
    const std::string exe = dir.file("sesquin");
    // The program puts its table in its own folder, so a copy is run from the temporary folder to
    // keep the table out of the build folder.
    std::filesystem::copy_file(testsupport::sesquin_exe(), exe);
    const std::string path = dir.file("one.RfxChain");
    std::ofstream(path, std::ios::binary) << chain(vst_state(0xFEED5EEF, 2, 2, 8, 7, "x"));
    auto r = testsupport::run_program(exe, {"--no-pause", "--learn", path, "Abcd1234"});
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_TRUE(std::filesystem::exists(dir.file("sesquin-plugins.txt")));
    r = testsupport::run_program(exe, {"--no-pause", "--learn", dir.file("none"), "Abcd1234"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "  cannot open " + dir.file("none") + "\n");
}

}  // namespace
