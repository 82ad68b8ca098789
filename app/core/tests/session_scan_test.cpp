/*
 * Checks the way from file paths to a sorted session library: splitting paths, judging a file by
 * its first bytes, spotting backups and hidden entries, and ordering names so that numbers sort by
 * value. Most tests feed plain strings to one function at a time, while one writes a temporary
 * tree and runs it through listing, reading, sniffing and library building. Sniffing and library
 * building are separate steps: the library is built from paths alone, so a .ptx file with foreign
 * contents still gets an entry.
 */
#include "session_scan.h"

#include "platform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace vadodo;

namespace {

// The vector holds exactly these bytes on the heap. A string's own buffer has a terminator after
// the text, which would hide a read one byte too far.
std::vector<unsigned char> bytes_of(const std::string& s) {
    return std::vector<unsigned char>(s.begin(), s.end());
}

// Passes the size along with the pointer, so zero bytes inside the string count as data.
SniffResult sniff(const std::string& s) {
    return sniff_session(reinterpret_cast<const unsigned char*>(s.data()), s.size());
}

}  // namespace

// The last separator of either kind ends the folder, and the last dot ends the stem unless it is
// the first character, so ".ptx" is all stem. A path ending in a separator has an empty file name
// and stem.
TEST(PathHelpers, SplitAtEitherSeparator) {
    struct Case {
        const char* path;
        const char* dir;
        const char* file;
        const char* stem;
    } cases[] = {
        {"D:/P/Song.take2.ptx", "D:/P", "Song.take2.ptx", "Song.take2"},
        {"D:\\P\\Song.ptx", "D:\\P", "Song.ptx", "Song"},
        {"D:/P\\mixed/x.ptx", "D:/P\\mixed", "x.ptx", "x"},
        {"Song.ptx", "", "Song.ptx", "Song"},
        {"/Song.ptx", "", "Song.ptx", "Song"},
        {"D:/P/.ptx", "D:/P", ".ptx", ".ptx"},
        {"D:/P/Song", "D:/P", "Song", "Song"},
        {"D:/P/", "D:/P", "", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(path_dir(c.path), c.dir) << c.path;
        EXPECT_EQ(path_file(c.path), c.file) << c.path;
        EXPECT_EQ(path_stem(c.path), c.stem) << c.path;
    }
}

// A slash is added only after a non-empty folder that does not already end in a separator of
// either kind; an empty folder gives the bare name, not a path from the root.
TEST(PathHelpers, JoinPutsOneSeparatorBetween) {
    struct Case {
        const char* folder;
        const char* joined;
    } cases[] = {
        {"D:/Out", "D:/Out/Song"},
        {"D:/Out/", "D:/Out/Song"},
        {"R:\\", "R:\\Song"},
        {"/", "/Song"},
        {"", "Song"},
    };
    for (const Case& c : cases) EXPECT_EQ(path_join(c.folder, "Song"), c.joined) << c.folder;
}

// A session needs the marker byte and a run of at least eight "0" or "1" characters. Fewer than
// two bytes are too short to judge; from two on, a buffer that matches no complete magic is
// unknown, as with "<REAPER_PROJEC", one letter short.
TEST(SniffSession, SignatureAndKnownMagics) {
    // Written as two pieces because a hex escape takes in the digits that follow it, which would
    // swallow the run.
    const std::string sig8 = std::string("\x03") + "01010101";
    struct Case {
        std::string bytes;
        SniffResult want;
    } cases[] = {
        {sig8, SniffResult::session},                              // 9 bytes: the shortest session
        {sig8 + "rest of the header", SniffResult::session},
        {std::string("\x03") + "0101010", SniffResult::unknown},   // run of seven, buffer ends
        {std::string("\x03") + "0101010X", SniffResult::unknown},  // run of seven, then a letter
        {std::string("\x03") + "01", SniffResult::unknown},
        {"\x03", SniffResult::too_short},
        {"", SniffResult::too_short},
        {"MZ", SniffResult::other_format},
        {"RIF", SniffResult::unknown},  // the RIFF magic needs all four bytes
        {"RIFF\x24\0\0\0WAVE", SniffResult::other_format},
        {"FORM", SniffResult::other_format},
        {"ID3\x04", SniffResult::other_format},
        {"\xFF\xFB\x90", SniffResult::other_format},
        {"\xFF\xD8\xFF\xE0", SniffResult::other_format},
        {"\x89PNG\r\n", SniffResult::other_format},
        {"<REAPER_PROJECT 0.1", SniffResult::other_format},
        {"<REAPER_PROJEC", SniffResult::unknown},
        {"<VST \"x\"", SniffResult::other_format},
        {"MThd\0\0\0\x06", SniffResult::other_format},
        {"\x7F" "ELF", SniffResult::other_format},
        {"PK\x03\x04", SniffResult::other_format},
        {"PK\x05\x06", SniffResult::unknown},
        {"hello world", SniffResult::unknown},
    };
    // The message gives the size rather than the bytes, since many of them are not printable.
    for (const Case& c : cases) {
        EXPECT_EQ(sniff(c.bytes), c.want) << "case of " << c.bytes.size() << " bytes";
    }
    // A null pointer must be caught before the count is believed, or the first read would go
    // through it.
    EXPECT_EQ(sniff_session(nullptr, 100), SniffResult::too_short);
}

TEST(SniffSession, ReadsOnlyTheBytesItIsGiven) {
    // A run of "0"/"1" bytes that continues past the given count must not be
    // read: the heap copy lets the sanitizer catch any read past its end.
    const std::vector<unsigned char> run = bytes_of(std::string("\x03") + "0101");
    EXPECT_EQ(sniff_session(run.data(), run.size()), SniffResult::unknown);
    // The fixed seed gives the same buffers on each run, so a failure can be repeated.
    std::mt19937 gen(7);
    for (int n = 0; n < 2000; ++n) {
        std::vector<unsigned char> buf(gen() % 24);
        // About one byte in four is the marker and the rest are "0" or "1", so many runs start
        // near the end of these 0 to 23 byte buffers and stop only because the data does.
        for (unsigned char& b : buf) b = static_cast<unsigned char>(gen() % 4 == 0 ? 0x03 : '0' + gen() % 2);
        const SniffResult r = sniff_session(buf.data(), buf.size());
        // The verdict itself is barely checked; the loop mainly exercises reads near the end of
        // the buffer.
        EXPECT_LE(static_cast<int>(r), 3);
    }
}

TEST(SessionFiles, ScanATreeOnDisk) {
    // A small library on disk, listed and read through the file-system layer
    // as the application's library scan does: the sessions are sniffed from
    // their first 64 bytes and the library is built from the .ptx paths.
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("vadodo_scan_" + std::to_string(std::random_device{}()));
    fs::create_directories(root / "Song" / "Audio Files");
    fs::create_directories(root / "Song" / "Session File Backups");
    fs::create_directories(root / "Other");
    // Binary mode keeps the bytes as given on Windows too, and the stream closes when the lambda
    // returns, so each file is complete before the listing starts.
    auto write = [](const fs::path& p, const std::string& bytes) {
        std::ofstream f(p, std::ios::binary);
        f << bytes;
    };
    // A stand-in session: the marker byte and the run of "0"/"1" characters,
    // then header bytes.
    const std::string session = std::string("\x03") + "00100111" + std::string(200, '\x5a');
    write(root / "Song" / "Song.ptx", session);
    write(root / "Song" / "Alt Mix.ptx", session);
    write(root / "Song" / "._Song.ptx", "\x00\x05\x16\x07");
    write(root / "Song" / "Session File Backups" / "Song.bak.001.ptx", session);
    // The length is passed because the header contains zero bytes, where a string built from the
    // bare literal would end.
    write(root / "Song" / "Audio Files" / "Kick.wav", std::string("RIFF\x10\0\0\0WAVEfmt ", 16));
    write(root / "Other" / "Take 10.ptx", session);
    write(root / "Other" / "Take 9.ptx", session);
    write(root / "Other" / "renamed.ptx", std::string("RIFF\x10\0\0\0WAVE", 12));
    write(root / "Other" / "notes.ptx", "just some text");
    write(root / "Other" / "empty.ptx", "");

    RealDirLister lister(LIST_MAX_FILES, LIST_DEPTH_LIBRARY);
    std::vector<std::string> found;
    ASSERT_TRUE(lister.list_files(root.generic_string(), found));
    std::vector<std::string> sessions;
    std::map<std::string, SniffResult> verdicts;
    for (const std::string& path : found) {
        // The size test has to come first: for a shorter path the subtraction would wrap round and
        // `compare` would throw.
        if (path.size() < 4 || path.compare(path.size() - 4, 4, ".ptx") != 0) continue;
        unsigned char head[64];
        // A file may hold fewer than 64 bytes, and the rest of `head` is uninitialised, so only
        // the `n` bytes read are sniffed.
        const unsigned long long n = read_head(path, head, sizeof head);
        // Keyed by the bare file name, which works because no two .ptx files in this tree share
        // one.
        verdicts[path_file(path)] = sniff_session(head, n);
        sessions.push_back(path);
    }
    EXPECT_EQ(verdicts["Song.ptx"], SniffResult::session);
    EXPECT_EQ(verdicts["renamed.ptx"], SniffResult::other_format);
    EXPECT_EQ(verdicts["notes.ptx"], SniffResult::unknown);
    EXPECT_EQ(verdicts["empty.ptx"], SniffResult::too_short);

    const std::vector<SessionEntry> lib = build_library(sessions, ScanOptions{});
    std::vector<std::string> names;
    for (const SessionEntry& e : lib) names.push_back(e.folder + "/" + e.stem);
    // Nine .ptx paths go in and seven come out: the backup and the "._" file are dropped. Folders
    // sort first, then a session named like its folder leads, which puts "Song" before "Alt Mix";
    // 9 comes before 10 by value.
    EXPECT_EQ(names, (std::vector<std::string>{"Other/empty", "Other/notes", "Other/renamed", "Other/Take 9",
                                               "Other/Take 10", "Song/Song", "Song/Alt Mix"}));

    // The session's audio folder is found beside it, also from its backup.
    EXPECT_TRUE(fs::is_directory(audio_dir_of((root / "Song" / "Song.ptx").generic_string())));
    EXPECT_TRUE(fs::is_directory(
        audio_dir_of((root / "Song" / "Session File Backups" / "Song.bak.001.ptx").generic_string())));
    fs::remove_all(root);
}

// A file is a backup if its parent folder has exactly the backup name, in any case, or if its own
// name ends in ".bak.", a number and ".ptx". An earlier ".bak." does not spoil the match, but a
// missing number or extension does.
TEST(AutoBackup, NamesAndFolders) {
    struct Case {
        const char* path;
        bool backup;
    } cases[] = {
        {"D:/P/Session File Backups/Song.ptx", true},
        {"D:\\P\\session file backups\\Song.ptx", true},
        {"D:/P/Song.bak.001.ptx", true},
        {"D:/P/Song.BAK.3.ptx", true},
        {"D:/P/Song.bak.final.bak.12.ptx", true},
        {"D:/P/Song.bak.ptx", false},
        {"D:/P/Song.bak.12", false},
        {"D:/P/Song.bak..ptx", false},
        {"D:/Song.bak.1.x/Song.ptx", false},          // only the file name is tested for .bak.
        {"D:/P/Session File Backups old/Song.ptx", false},
        {"D:/P/Song.ptx", false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_auto_backup(c.path), c.backup) << c.path;
}

TEST(ProjectFolders, BackupFolderMapsToTheProject) {
    EXPECT_EQ(project_dir_of("D:/P/Session File Backups"), "D:/P");
    EXPECT_EQ(project_dir_of("D:/P/session FILE backups"), "D:/P");
    // With a trailing separator the last path part is empty, so it does not match the backup name
    // and the path comes back unchanged.
    EXPECT_EQ(project_dir_of("D:/P/Session File Backups/"), "D:/P/Session File Backups/");
    EXPECT_EQ(project_dir_of("D:/P"), "D:/P");
    EXPECT_EQ(audio_dir_of("D:/P/Song.ptx"), "D:/P/Audio Files");
    // The project part keeps its backslashes, while the appended folder is joined with a slash.
    EXPECT_EQ(audio_dir_of("D:\\P\\Session File Backups\\Song.bak.1.ptx"), "D:\\P/Audio Files");
    EXPECT_EQ(audio_dir_of("Song.ptx"), "/Audio Files");
}

TEST(Classify, FillsTheEntry) {
    SessionEntry e = classify("D:/P/Song/song.ptx");
    EXPECT_EQ(e.path, "D:/P/Song/song.ptx");
    EXPECT_EQ(e.stem, "song");
    EXPECT_EQ(e.dir, "D:/P/Song");
    EXPECT_EQ(e.folder, "Song");
    // The comparison ignores case: "song" matches the folder "Song".
    EXPECT_TRUE(e.stem_matches_folder);
    EXPECT_FALSE(e.is_backup);
    EXPECT_FALSE(e.hidden);

    e = classify("Song.ptx");
    EXPECT_EQ(e.dir, "");
    EXPECT_EQ(e.folder, "");
    // A path without a folder does not count as matching one.
    EXPECT_FALSE(e.stem_matches_folder);

    e = classify("D:/P/Session File Backups/P.bak.2.ptx");
    EXPECT_TRUE(e.is_backup);
    EXPECT_FALSE(e.stem_matches_folder);
}

// Matching ignores case and the kind of separator, and an entry covers itself and what lies below
// it. It has to end at a separator, so "Old" does not hide "Older". A trailing separator on an
// entry makes no difference, and an empty entry hides nothing.
TEST(Hidden, FilesAndFolders) {
    const std::vector<std::string> hidden = {"D:\\Sessions\\Old", "E:/One.ptx", "/", "", "F:/Trail/"};
    struct Case {
        const char* path;
        bool hidden;
    } cases[] = {
        {"d:/sessions/old/a.ptx", true},
        {"D:\\Sessions\\Old", true},
        {"D:\\Sessions\\Older\\a.ptx", false},
        {"D:/Sessions/a.ptx", false},
        {"e:/one.PTX", true},
        {"E:/One.ptx.bak", false},
        {"F:/Trail/x/y.ptx", true},
        {"F:/Trail", true},
        {"G:/anything.ptx", false},  // a lone separator hides nothing
    };
    for (const Case& c : cases) EXPECT_EQ(is_hidden(c.path, hidden), c.hidden) << c.path;
    EXPECT_FALSE(is_hidden("D:/x.ptx", {}));
}

// Digit runs compare by value and letters without case. For equal values the run with fewer
// leading zeros comes first, so "Take 7" precedes "Take 007". Runs longer than any integer type
// must work too, so converting them to a number would not do.
TEST(NaturalLess, Table) {
    struct Case {
        const char* a;
        const char* b;
        bool less;
        bool greater;  // natural_less(b, a)
    } cases[] = {
        {"", "", false, false},
        {"", "a", true, false},
        {"Song 2", "Song 10", true, false},
        {"mix", "Mix 2", true, false},
        {"Take 7", "Take 007", true, false},
        {"a1", "a01", true, false},
        {"A", "a", false, false},
        {"Song", "song", false, false},
        {"a007b", "a7c", false, true},  // the shorter run decides before the text after it
        {"x0", "x00", true, false},
        {"x00", "x000", true, false},
        {"file9", "file10", true, false},
        {"12345678901234567890123", "12345678901234567890124", true, false},  // beyond any integer type
        {"99999999999999999999", "100000000000000000000", true, false},
        {"a", "b", true, false},
        {"a-", "a1", true, false},  // '-' (2D) sorts before the digits
        {"a1", "a_", true, false},  // '_' (5F) after them
        {"ab", "abc", true, false},
        {"Abc 10 x", "abc 10 Y", true, false},
        {"2", "10", true, false},
        {"\xC3\xA9", "\xC3\xA8", false, true},  // bytes beyond ASCII compare unsigned
        {"z", "\xC3\xA9", true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(natural_less(c.a, c.b), c.less) << '"' << c.a << "\" < \"" << c.b << '"';
        // Checking both directions tells equivalent names, where both answers are false, from
        // names that are merely in the wrong order.
        EXPECT_EQ(natural_less(c.b, c.a), c.greater) << '"' << c.b << "\" < \"" << c.a << '"';
    }
}

// Standard sorting requires such an order; with a comparison that breaks it, the behaviour is
// undefined.
TEST(NaturalLess, IsAStrictWeakOrder) {
    // Transitivity of the order and of its equivalence over a small alphabet
    // that mixes digit runs, case and separators.
    const std::vector<std::string> words = {"", "a", "A", "a1", "a01", "a001", "a2", "a10", "a 1", "a_1",
                                            "b", "B0", "b00", "1", "01", "10", "x9y", "x09Y", "x10y"};
    // Two names are equivalent when neither sorts first, as with "a" and "A", even though the
    // strings differ.
    auto eq = [](const std::string& x, const std::string& y) {
        return !natural_less(x, y) && !natural_less(y, x);
    };
    // The 19 words give 6859 triples, few enough to try them all.
    for (const auto& x : words) {
        EXPECT_FALSE(natural_less(x, x)) << x;
        for (const auto& y : words) {
            if (natural_less(x, y)) {
                EXPECT_FALSE(natural_less(y, x)) << x << " / " << y;
            }
            for (const auto& z : words) {
                if (natural_less(x, y) && natural_less(y, z)) {
                    EXPECT_TRUE(natural_less(x, z)) << x << " / " << y << " / " << z;
                }
                if (eq(x, y) && eq(y, z)) {
                    EXPECT_TRUE(eq(x, z)) << x << " / " << y << " / " << z;
                }
            }
        }
    }
}

// Of the eleven paths, the "._" file, the exact repeat of "Song 9", the backup and the hidden
// folder's file drop out, which leaves seven. "song 9" stays, because only identical paths count
// as repeats.
TEST(BuildLibrary, FiltersSortsAndDropsDuplicates) {
    const std::vector<std::string> paths = {
        "D:/Lib/P/A.ptx",
        "D:/Lib/P/._P.ptx",
        "D:/Lib/P/P.ptx",
        "D:/Lib/Q/Song 10.ptx",
        "D:/Lib/Q/Song 9.ptx",
        "D:/Lib/Q/Song 9.ptx",
        "D:/Lib/Q/song 9.ptx",
        "D:/Lib/Q/Session File Backups/Q.bak.1.ptx",
        "D:/Lib/Old/x.ptx",
        "D:/Lib/P 10/z.ptx",
        "D:/Lib/P 9/z.ptx",
    };
    ScanOptions opt;
    opt.hidden = {"D:/Lib/Old/"};
    std::vector<SessionEntry> lib = build_library(paths, opt);
    std::vector<std::string> got;
    for (const SessionEntry& e : lib) got.push_back(e.path);
    // Equivalent names ("Song 9" and "song 9") keep no fixed order; compare
    // the rest exactly.
    ASSERT_EQ(got.size(), 7u);
    EXPECT_EQ(got[0], "D:/Lib/P/P.ptx");
    EXPECT_EQ(got[1], "D:/Lib/P/A.ptx");
    EXPECT_EQ(got[2], "D:/Lib/P 9/z.ptx");
    EXPECT_EQ(got[3], "D:/Lib/P 10/z.ptx");
    // These two may come in either order, so they are compared as a set; what is fixed is that
    // they fill positions 4 and 5, ahead of "Song 10".
    EXPECT_EQ(std::set<std::string>(got.begin() + 4, got.begin() + 6),
              (std::set<std::string>{"D:/Lib/Q/Song 9.ptx", "D:/Lib/Q/song 9.ptx"}));
    EXPECT_EQ(got[6], "D:/Lib/Q/Song 10.ptx");

    // The two switches bring back one backup and one hidden entry, making nine. The "._" file and
    // the repeated path stay out whatever the options.
    opt.show_backups = true;
    opt.show_hidden = true;
    lib = build_library(paths, opt);
    ASSERT_EQ(lib.size(), 9u);
    int hidden = 0;
    int backups = 0;
    for (const SessionEntry& e : lib) {
        // Each flag adds 0 or 1, so the sums are counts.
        hidden += e.hidden;
        backups += e.is_backup;
        if (e.path == "D:/Lib/Old/x.ptx") {
            EXPECT_TRUE(e.hidden);
        }
    }
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(backups, 1);
}

TEST(BuildLibrary, RepeatedPathsAmongEquivalentNamesCollapse) {
    // Many spellings of one name that differ only in case are equivalent in
    // the library order; every path given several times must still appear
    // once.
    std::vector<std::string> paths;
    const char* names[] = {"take", "Take", "TAKE", "tAke", "taKe"};
    // Thirty paths with five distinct spellings. Sorting may leave equal paths apart, with other
    // spellings between them, so removing only adjacent repeats would not be enough.
    for (int round = 0; round < 6; ++round) {
        for (const char* n : names) paths.push_back(std::string("D:/S/") + n + ".ptx");
    }
    const std::vector<SessionEntry> lib = build_library(paths, ScanOptions{});
    std::set<std::string> unique;
    for (const SessionEntry& e : lib) unique.insert(e.path);
    // The size shows that no repeat survived, and the set shows that all five spellings did.
    EXPECT_EQ(lib.size(), 5u);
    EXPECT_EQ(unique.size(), 5u);
}
