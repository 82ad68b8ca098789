// File-system layer: long-path rule, REAPER settings, folder creation, copies
// with progress and abort, moves, safe writes and bounded listings.
#include "platform.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace vadodo;

namespace {

struct TempDir : vadodo_test::TempDir {
    TempDir() : vadodo_test::TempDir("vadodo-platform") {}
};

void put(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary);
    f << bytes;
}

std::string get(const std::string& path) {
    std::string out;
    EXPECT_TRUE(read_text_file(path, out)) << path;
    return out;
}

// A path of exactly n bytes: the prefix, then 'a's.
std::string padded(const std::string& prefix, std::size_t n) {
    return prefix + std::string(n - prefix.size(), 'a');
}

std::string backslashed(std::string s) {
    std::replace(s.begin(), s.end(), '/', '\\');
    return s;
}

// Deterministic bytes of a given length, so a wrong chunk shows up.
std::string pattern(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + i / 4096) & 0xff);
    return s;
}

struct RecordingSink : CopySink {
    std::vector<std::pair<long long, long long>> calls;
    std::size_t abort_after = 0;  // 0: never
    void copied(long long done, long long total) override { calls.emplace_back(done, total); }
    bool aborted() const override { return abort_after != 0 && calls.size() >= abort_after; }
};

constexpr long long MiB = 1048576;

}  // namespace

// ---- Long paths -----------------------------------------------------------

TEST(WinLongPath, Table) {
    const std::string c239 = padded("C:/music/", 239);
    const std::string c240 = padded("C:/music/", 240);
    const std::string unc240 = padded("//server/share/", 240);
    const std::string rel300 = padded("music/", 300);
    const std::string prefixed = padded("\\\\?\\C:\\music\\", 260);
    const std::string dotdot = padded("C:/music/../", 240);
    const std::string dot = padded("C:/music/./", 240);
    const std::string back240 = padded("D:\\music\\", 240);
    const std::string drive_rel = padded("C:music/", 240);  // drive-relative, not absolute

    struct Case {
        std::string in, want;
    } cases[] = {
        {"", ""},
        {c239, c239},
        {c240, "\\\\?\\" + backslashed(c240)},
        {unc240, "\\\\?\\UNC" + backslashed(unc240).substr(1)},
        {rel300, rel300},
        {prefixed, prefixed},
        {dotdot, dotdot},
        {dot, dot},
        {back240, "\\\\?\\" + back240},
        {drive_rel, drive_rel},
    };
    for (const auto& c : cases) EXPECT_EQ(win_long_path(c.in), c.want) << c.in;

    EXPECT_EQ(win_long_path(unc240).substr(0, 21), "\\\\?\\UNC\\server\\share\\");
}

TEST(WinLongPath, TooLongThreshold) {
    EXPECT_FALSE(path_too_long_for_windows(std::string(239, 'x')));
    EXPECT_TRUE(path_too_long_for_windows(std::string(240, 'x')));
    EXPECT_FALSE(path_too_long_for_windows(""));
}

// ---- REAPER's settings ----------------------------------------------------

TEST(ReaperIni, Candidates) {
    EXPECT_TRUE(reaper_ini_candidates("", "").empty());
    EXPECT_EQ(reaper_ini_candidates("C:/AppData", ""),
              std::vector<std::string>{"C:/AppData/REAPER/reaper.ini"});
    EXPECT_EQ(reaper_ini_candidates("", "/home/u"),
              (std::vector<std::string>{"/home/u/Library/Application Support/REAPER/reaper.ini",
                                        "/home/u/.config/REAPER/reaper.ini",
                                        "/home/u/REAPER/reaper.ini"}));
    EXPECT_EQ(reaper_ini_candidates("A", "H").size(), 4u);
    EXPECT_EQ(reaper_ini_candidates("A", "H").front(), "A/REAPER/reaper.ini");
}

TEST(ReaperIni, DefaultProjectDir) {
    struct Case {
        const char* text;
        const char* want;
    } cases[] = {
        {"[REAPER]\r\nDefSavePath = D:\\Projects \r\nother=1\r\n", "D:\\Projects"},
        {"[REAPER]\ndefsavepath=D:\\A\ndefsavepath=\n", "D:\\A"},   // empty keeps it
        {"defsavepath=D:\\A\n[other]\ndefsavepath=E:\\B", "E:\\B"},  // last wins, any section
        {";defsavepath=X:\\commented\n", ""},
        {"[defsavepath=Y]\n", ""},
        {"defsavepath\n", ""},
        {"", ""},
        {"  defsavepath  =  F:/with = sign  \n", "F:/with = sign"},
    };
    for (const auto& c : cases) EXPECT_EQ(reaper_default_project_dir(c.text), c.want) << c.text;
}

// ---- Single files ---------------------------------------------------------

TEST(SingleFiles, StatExistsReadWriteHead) {
    TempDir t;
    long long size = 7, mtime = 7;
    EXPECT_FALSE(file_stat(t.file("missing"), size, mtime));
    EXPECT_EQ(size, -1);
    EXPECT_EQ(mtime, -1);
    EXPECT_TRUE(file_exists(t.path()));
    EXPECT_TRUE(file_stat(t.path(), size, mtime));
    EXPECT_FALSE(file_exists(t.file("missing")));

    std::string out = "old text";
    EXPECT_FALSE(read_text_file(t.file("missing"), out));
    EXPECT_EQ(out, "");

    const std::string bytes = pattern(20000) + "\r\n\0tail";  // more than one read block
    ASSERT_TRUE(write_text_file(t.file("a.bin"), bytes));
    EXPECT_EQ(get(t.file("a.bin")), bytes);
    ASSERT_TRUE(file_stat(t.file("a.bin"), size, mtime));
    EXPECT_EQ(size, static_cast<long long>(bytes.size()));
    EXPECT_GT(mtime, 1000000000LL);

    ASSERT_TRUE(write_text_file(t.file("a.bin"), ""));  // truncates
    EXPECT_EQ(get(t.file("a.bin")), "");
    EXPECT_FALSE(write_text_file(t.file("no/such/folder.txt"), "x"));

    put(t.file("h.bin"), "0123456789");
    unsigned char buf[16] = {};
    EXPECT_EQ(read_head(t.file("h.bin"), buf, 4), 4u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 4), "0123");
    EXPECT_EQ(read_head(t.file("h.bin"), buf, sizeof buf), 10u);
    EXPECT_EQ(read_head(t.file("missing"), buf, sizeof buf), 0u);
}

// A stored path may name anything: only a plain file within the cap is read, and nothing that
// could block (a FIFO without a writer, a device) is waited on.
TEST(SingleFiles, CappedReadRefusesWhatIsNotAPlainFile) {
    TempDir t;
    ASSERT_TRUE(write_text_file(t.file("small.txt"), "12345"));
    ASSERT_EQ(::mkfifo(t.file("fifo").c_str(), 0600), 0);
    struct Case {
        std::string path;
        unsigned long long cap;
        ReadStatus want;
    } cases[] = {
        {t.file("small.txt"), 5, ReadStatus::ok},
        {t.file("small.txt"), 4, ReadStatus::too_big},
        {t.file("missing"), 100, ReadStatus::missing},
        {t.file("missing/below"), 100, ReadStatus::missing},
        {t.path(), 100, ReadStatus::not_a_file},
        {t.file("fifo"), 100, ReadStatus::not_a_file},
        {"/dev/zero", 100, ReadStatus::not_a_file},
    };
    for (const Case& c : cases) {
        std::string out = "old";
        const ReadResult r = read_file_capped(c.path, out, c.cap);
        EXPECT_EQ(int(r.status), int(c.want)) << c.path;
        EXPECT_EQ(out, c.want == ReadStatus::ok ? "12345" : "") << c.path;
        if (c.want != ReadStatus::ok && c.want != ReadStatus::missing) EXPECT_FALSE(r.reason.empty()) << c.path;
    }
    std::string out;
    EXPECT_FALSE(read_text_file("/dev/zero", out));
    EXPECT_FALSE(read_text_file(t.file("fifo"), out));
}

TEST(SingleFiles, AtomicWriteGivesTheSystemsReason) {
    TempDir t;
    std::string reason;
    // The data folder's path taken by a file: the temporary file cannot be made.
    ASSERT_TRUE(write_text_file(t.file("taken"), "x"));
    EXPECT_FALSE(write_text_file_atomic(t.file("taken") + "/queue.tsv", "rows", reason));
    EXPECT_EQ(reason, "Not a directory");
    // A folder in the file's place: the rename fails and no temporary file stays.
    std::filesystem::create_directory(t.file("queue.tsv"));
    std::filesystem::create_directory(t.file("queue.tsv") + "/inside");
    EXPECT_FALSE(write_text_file_atomic(t.file("queue.tsv"), "rows", reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_FALSE(file_exists(t.file("queue.tsv.tmp")));
}

TEST(SingleFiles, AtomicWriteReplacesWholeAndLeavesNoTemp) {
    TempDir t;
    const std::string cfg = t.file("vantrel.cfg");
    put(cfg, "old settings\n");
    ASSERT_TRUE(write_text_file_atomic(cfg, "new settings\n"));
    EXPECT_EQ(get(cfg), "new settings\n");
    EXPECT_FALSE(file_exists(cfg + ".tmp"));

    // A write that cannot happen leaves the old file as it was.
    ASSERT_EQ(::mkdir((cfg + ".tmp").c_str(), 0700), 0);  // the temporary name is taken
    EXPECT_FALSE(write_text_file_atomic(cfg, "lost?\n"));
    EXPECT_EQ(get(cfg), "new settings\n");
    EXPECT_FALSE(write_text_file_atomic(t.file("missing/vantrel.cfg"), "x"));
}

// ---- Environment ----------------------------------------------------------

TEST(Environment, HomeAndDataFolderBase) {
    const char* saved = std::getenv("HOME");
    const std::string old = saved ? saved : "";
    ::setenv("HOME", "/home/tester", 1);
    EXPECT_EQ(env_home(), "/home/tester");
    // The data folder lives under the home folder, never the working folder.
    EXPECT_EQ(env_appdata(), "/home/tester");
    ::setenv("HOME", "", 1);
    EXPECT_EQ(env_home(), "");  // present but empty is kept as it is
    // Falls back to the account's home folder rather than the working folder.
    const struct passwd* pw = ::getpwuid(::getuid());
    EXPECT_EQ(env_appdata(), pw && pw->pw_dir ? std::string(pw->pw_dir) : std::string());
    if (saved)
        ::setenv("HOME", old.c_str(), 1);
    else
        ::unsetenv("HOME");
    EXPECT_FALSE(running_on_windows());
}

// ---- Folder creation ------------------------------------------------------

TEST(MkdirP, CreatesMissingLevels) {
    TempDir t;
    RealFileOps ops;
    EXPECT_FALSE(ops.mkdir_p(""));
    EXPECT_TRUE(ops.mkdir_p(t.path()));  // already there
    ASSERT_TRUE(ops.mkdir_p(t.file("a")));
    EXPECT_TRUE(ops.mkdir_p(t.file("a/b/c")));
    EXPECT_TRUE(fs::is_directory(t.file("a/b/c")));
    EXPECT_TRUE(ops.mkdir_p(t.file("x/y/")));  // trailing separator
    EXPECT_TRUE(fs::is_directory(t.file("x/y")));
}

TEST(MkdirP, FileInTheWayIsAFailure) {
    TempDir t;
    RealFileOps ops;
    put(t.file("taken"), "a file, not a folder");
    EXPECT_FALSE(ops.mkdir_p(t.file("taken")));
    EXPECT_FALSE(ops.mkdir_p(t.file("taken/below")));
    EXPECT_EQ(get(t.file("taken")), "a file, not a folder");
}

// ---- Copies ---------------------------------------------------------------

TEST(CopyProgress, ChunksOfOneMiBWithRunningTotal) {
    TempDir t;
    RealFileOps ops;
    const std::string data = pattern(2 * MiB + 5);
    put(t.file("src.wav"), data);
    put(t.file("dst.wav"), "an older, longer or shorter target");
    RecordingSink sink;
    ASSERT_TRUE(ops.copy_file_progress(t.file("src.wav"), t.file("dst.wav"), &sink, 100, 9999999));
    EXPECT_EQ(get(t.file("dst.wav")), data);
    const std::vector<std::pair<long long, long long>> want = {
        {100 + MiB, 9999999}, {100 + 2 * MiB, 9999999}, {100 + 2 * MiB + 5, 9999999}};
    EXPECT_EQ(sink.calls, want);

    RecordingSink empty_sink;
    put(t.file("zero"), "");
    EXPECT_TRUE(ops.copy_file_progress(t.file("zero"), t.file("zero.copy"), &empty_sink, 0, 0));
    EXPECT_TRUE(empty_sink.calls.empty());
    EXPECT_TRUE(file_exists(t.file("zero.copy")));
}

TEST(CopyProgress, AbortAfterFirstChunkLeavesNoTarget) {
    TempDir t;
    RealFileOps ops;
    put(t.file("src.wav"), pattern(3 * MiB));
    RecordingSink sink;
    sink.abort_after = 1;
    EXPECT_FALSE(ops.copy_file_progress(t.file("src.wav"), t.file("dst.wav"), &sink, 7, 3 * MiB));
    ASSERT_EQ(sink.calls.size(), 1u);
    EXPECT_EQ(sink.calls[0].first, 7 + MiB);
    EXPECT_FALSE(file_exists(t.file("dst.wav")));
    EXPECT_TRUE(file_exists(t.file("src.wav")));
}

TEST(CopyProgress, FailuresAndNullSink) {
    TempDir t;
    RealFileOps ops;
    RecordingSink sink;
    EXPECT_FALSE(ops.copy_file_progress(t.file("missing"), t.file("dst"), &sink, 0, 0));
    EXPECT_FALSE(file_exists(t.file("dst")));
    put(t.file("src"), "abc");
    EXPECT_FALSE(ops.copy_file_progress(t.file("src"), t.file("no/dir/dst"), &sink, 0, 0));

    // Without a sink the copy goes through the copy_file slot.
    struct CountingOps : RealFileOps {
        int copies = 0;
        bool copy_file(const std::string& s, const std::string& d) override {
            ++copies;
            return RealFileOps::copy_file(s, d);
        }
    } counting;
    EXPECT_TRUE(counting.copy_file_progress(t.file("src"), t.file("dst"), nullptr, 0, 0));
    EXPECT_EQ(counting.copies, 1);
    EXPECT_EQ(get(t.file("dst")), "abc");
}

TEST(CopyProgress, BaseInterfaceCopiesWithoutProgress) {
    struct Minimal : FileOps {
        std::vector<std::string> copied;
        bool mkdir_p(const std::string&) override { return true; }
        bool copy_file(const std::string& s, const std::string&) override {
            copied.push_back(s);
            return true;
        }
        bool move_file(const std::string&, const std::string&) override { return false; }
        bool remove_file(const std::string&) override { return false; }
        long long free_space(const std::string&) override { return -1; }
    } ops;
    RecordingSink sink;
    EXPECT_TRUE(ops.copy_file_progress("a", "b", &sink, 5, 10));
    EXPECT_EQ(ops.copied, std::vector<std::string>{"a"});
    EXPECT_TRUE(sink.calls.empty());
}

TEST(Copy, ReplacesTargetButNeverCopiesAFileOntoItself) {
    TempDir t;
    RealFileOps ops;
    put(t.file("a"), "new bytes");
    put(t.file("b"), "old");
    ASSERT_TRUE(ops.copy_file(t.file("a"), t.file("b")));
    EXPECT_EQ(get(t.file("b")), "new bytes");

    // Copying onto itself (directly or through another name) would truncate
    // the only copy of the file.
    RecordingSink sink;
    EXPECT_FALSE(ops.copy_file(t.file("a"), t.file("a")));
    EXPECT_FALSE(ops.copy_file_progress(t.file("a"), t.file("./a"), &sink, 0, 0));
    EXPECT_EQ(get(t.file("a")), "new bytes");
}

// ---- Moves, deletes, free space -------------------------------------------

TEST(Move, NeverReplacesAnExistingTarget) {
    TempDir t;
    RealFileOps ops;
    put(t.file("a"), "A");
    put(t.file("b"), "B");
    EXPECT_FALSE(ops.move_file(t.file("a"), t.file("b")));
    EXPECT_EQ(get(t.file("a")), "A");
    EXPECT_EQ(get(t.file("b")), "B");

    ASSERT_TRUE(ops.move_file(t.file("a"), t.file("c")));
    EXPECT_FALSE(file_exists(t.file("a")));
    EXPECT_EQ(get(t.file("c")), "A");
    EXPECT_FALSE(ops.move_file(t.file("missing"), t.file("d")));
}

TEST(Move, AcrossFileSystemsCopiesAndDeletes) {
    // /dev/shm is a memory file system on Linux; skip where it is the same
    // volume as the temporary folder or missing.
    struct stat a, b;
    TempDir t;
    if (::stat("/dev/shm", &a) != 0 || ::stat(t.path().c_str(), &b) != 0 || a.st_dev == b.st_dev ||
        ::access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "no second file system to move to";
    RealFileOps ops;
    const std::string other = "/dev/shm/vadodo-move-" + std::to_string(::getpid());
    put(t.file("a"), pattern(3000));
    ASSERT_TRUE(ops.move_file(t.file("a"), other));
    EXPECT_FALSE(file_exists(t.file("a")));
    EXPECT_EQ(get(other), pattern(3000));

    put(t.file("b"), "B");
    EXPECT_FALSE(ops.move_file(other, t.file("b")));  // not replaced across volumes either
    EXPECT_EQ(get(t.file("b")), "B");
    EXPECT_TRUE(file_exists(other));
    EXPECT_TRUE(ops.remove_file(other));
}

TEST(RemoveAndFreeSpace, Basics) {
    TempDir t;
    RealFileOps ops;
    put(t.file("a"), "A");
    EXPECT_TRUE(ops.remove_file(t.file("a")));
    EXPECT_FALSE(file_exists(t.file("a")));
    EXPECT_FALSE(ops.remove_file(t.file("a")));
    EXPECT_FALSE(ops.remove_file(t.path()));  // folders are not deleted here
    EXPECT_GT(ops.free_space(t.path()), 0);
    EXPECT_EQ(ops.free_space(t.file("missing/folder")), -1);
}

// ---- Listings -------------------------------------------------------------

namespace {

std::vector<std::string> sorted_listing(RealDirLister& lister, const std::string& folder,
                                        bool* ok = nullptr) {
    std::vector<std::string> out;
    bool r = lister.list_files(folder, out);
    if (ok) *ok = r;
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

TEST(Lister, DepthLimits) {
    TempDir t;
    RealFileOps ops;
    ASSERT_TRUE(ops.mkdir_p(t.file("d1/d2")));
    put(t.file("top.wav"), "x");
    put(t.file("d1/one.wav"), "x");
    put(t.file("d1/d2/two.wav"), "x");

    RealDirLister flat(LIST_MAX_FILES, 0);
    EXPECT_EQ(sorted_listing(flat, t.path()), std::vector<std::string>{t.file("top.wav")});
    RealDirLister one(LIST_MAX_FILES, 1);
    EXPECT_EQ(sorted_listing(one, t.path()),
              (std::vector<std::string>{t.file("d1/one.wav"), t.file("top.wav")}));
    RealDirLister deep;  // the library defaults
    EXPECT_EQ(sorted_listing(deep, t.path() + "/"),
              (std::vector<std::string>{t.file("d1/d2/two.wav"), t.file("d1/one.wav"),
                                        t.file("top.wav")}));
}

// Only the files of the wanted ending count against the cap, so the media beside sessions
// never hide a session; a walk that stops at the cap says so.
TEST(Lister, EndingCapCountsOnlyWantedFiles) {
    TempDir t;
    RealFileOps ops;
    for (int i = 0; i < 5; ++i) {
        const std::string dir = "s" + std::to_string(i);
        ASSERT_TRUE(ops.mkdir_p(t.file(dir + "/Audio Files")));
        put(t.file(dir + "/Song " + std::to_string(i) + (i == 4 ? ".PTX" : ".ptx")), "x");
        for (int a = 0; a < 4; ++a) put(t.file(dir + "/Audio Files/t" + std::to_string(a) + ".wav"), "x");
    }
    const struct {
        std::uint64_t cap;
        std::size_t listed;
        bool capped;
    } cases[] = {{5, 5, false}, {6, 5, false}, {4, 4, true}, {1, 1, true}};
    for (const auto& c : cases) {
        std::vector<std::string> out;
        bool capped = !c.capped;
        EXPECT_TRUE(RealDirLister(c.cap, LIST_DEPTH_LIBRARY).list_files_ending(t.path(), ".ptx", out, capped));
        EXPECT_EQ(out.size(), c.listed) << "cap " << c.cap;
        EXPECT_EQ(capped, c.capped) << "cap " << c.cap;
        for (const std::string& f : out) EXPECT_TRUE(f.size() > 4 && (f.substr(f.size() - 4) == ".ptx" || f.substr(f.size() - 4) == ".PTX")) << f;
    }
}

TEST(Lister, FileCapAndAppending) {
    TempDir t;
    for (int i = 0; i < 5; ++i) put(t.file("f" + std::to_string(i)), "x");
    RealDirLister capped(3, 32);
    std::vector<std::string> out;
    EXPECT_TRUE(capped.list_files(t.path(), out));
    EXPECT_EQ(out.size(), 3u);

    // The cap counts what the output already held.
    std::vector<std::string> prefilled{"earlier"};
    EXPECT_TRUE(capped.list_files(t.path(), prefilled));
    EXPECT_EQ(prefilled.size(), 3u);
    EXPECT_EQ(prefilled.front(), "earlier");

    bool ok = true;
    RealDirLister lister;
    EXPECT_TRUE(sorted_listing(lister, t.file("missing"), &ok).empty());
    EXPECT_FALSE(ok);
}

TEST(Lister, MediaFolderListingSeesEveryFile) {
    // The listing a media copy uses must see the whole folder, not a sample.
    TempDir t;
    RealFileOps ops;
    ASSERT_TRUE(ops.mkdir_p(t.file("Audio Files/sub")));
    for (int i = 0; i < 12; ++i) put(t.file("Audio Files/take" + std::to_string(i) + ".wav"), "x");
    put(t.file("Audio Files/sub/deeper.wav"), "x");
    RealDirLister media(LIST_MAX_FILES, LIST_DEPTH_MEDIA);
    EXPECT_EQ(sorted_listing(media, t.file("Audio Files")).size(), 13u);
    RealDirLister audio(LIST_MAX_FILES, LIST_DEPTH_AUDIO);
    EXPECT_EQ(sorted_listing(audio, t.file("Audio Files")).size(), 13u);
    EXPECT_GE(LIST_MAX_FILES, 100000u);
}

TEST(Lister, SymbolicLinksAreNeitherListedNorFollowed) {
    TempDir t;
    TempDir outside;
    RealFileOps ops;
    ASSERT_TRUE(ops.mkdir_p(t.file("real")));
    put(t.file("real/a.wav"), "x");
    put(outside.file("elsewhere.wav"), "x");
    ASSERT_EQ(::symlink(outside.path().c_str(), t.file("linked_dir").c_str()), 0);
    ASSERT_EQ(::symlink(t.file("real/a.wav").c_str(), t.file("linked_file.wav").c_str()), 0);
    ASSERT_EQ(::symlink(t.path().c_str(), t.file("real/loop").c_str()), 0);  // a cycle
    RealDirLister lister;
    EXPECT_EQ(sorted_listing(lister, t.path()), std::vector<std::string>{t.file("real/a.wav")});
}
