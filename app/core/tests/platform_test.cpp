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
        // In blocks the same rules hold, and nothing is handed on from what is refused.
        std::string blocks;
        const ReadResult b =
            read_file_blocks(c.path, c.cap, [&](const char* bytes, std::size_t n) { blocks.append(bytes, n); });
        EXPECT_EQ(int(b.status), int(c.want)) << c.path;
        EXPECT_EQ(blocks, c.want == ReadStatus::ok ? "12345" : "") << c.path;
        EXPECT_EQ(b.reason, r.reason) << c.path;
    }
    std::string out;
    EXPECT_FALSE(read_text_file("/dev/zero", out));
    EXPECT_FALSE(read_text_file(t.file("fifo"), out));
}

// A large file is read in parts at once: whatever its size against the parts, it comes whole
// and in order, the cap still counts every byte, and a file read twice into one string leaves
// nothing of the first read behind.
TEST(SingleFiles, CappedReadOfALargeFileComesWhole) {
    TempDir t;
    const std::size_t mib = 1048576;
    for (const std::size_t size : {4 * mib - 1, 4 * mib, 4 * mib + 1, 16 * mib + 7, 23 * mib + 12345}) {
        const std::string bytes = pattern(size - 4) + std::string("\0end", 4);
        ASSERT_TRUE(write_text_file(t.file("big.bin"), bytes));
        std::string out = "old";
        ASSERT_TRUE(read_file_capped(t.file("big.bin"), out, size).ok()) << size;
        EXPECT_TRUE(out == bytes) << size;
        const ReadResult over = read_file_capped(t.file("big.bin"), out, size - 1);
        EXPECT_EQ(int(over.status), int(ReadStatus::too_big)) << size;
        EXPECT_EQ(out, "") << size;
    }
    const std::string small = pattern(1000);
    ASSERT_TRUE(write_text_file(t.file("big.bin"), small));
    std::string out = pattern(5 * mib);
    ASSERT_TRUE(read_file_capped(t.file("big.bin"), out, mib).ok());
    EXPECT_TRUE(out == small);
}

// A file read in blocks comes whole and in order, no block larger than 1 MiB, and a link at the
// name is refused when asked.
TEST(SingleFiles, BlockReadHandsTheFileOnInPieces) {
    TempDir t;
    const std::string bytes = pattern(3 * 1048576 + 17) + std::string("\0end", 4);
    ASSERT_TRUE(write_text_file(t.file("big.bin"), bytes));
    std::filesystem::create_symlink(t.file("big.bin"), t.file("link.bin"));
    std::string got;
    std::size_t largest = 0;
    int calls = 0;
    const auto each = [&](const char* b, std::size_t n) {
        got.append(b, n);
        largest = std::max(largest, n);
        ++calls;
    };
    ASSERT_TRUE(read_file_blocks(t.file("big.bin"), bytes.size(), each).ok());
    EXPECT_EQ(got, bytes);
    EXPECT_LE(largest, std::size_t(1048576));
    EXPECT_GE(calls, 4);
    got.clear();
    EXPECT_TRUE(read_file_blocks(t.file("link.bin"), bytes.size(), each).ok());
    EXPECT_EQ(got, bytes);
    got.clear();
    const ReadResult refused = read_file_blocks(t.file("link.bin"), bytes.size(), each, Links::refuse);
    EXPECT_EQ(int(refused.status), int(ReadStatus::not_a_file));
    EXPECT_EQ(refused.reason, "it is a symbolic link");
    EXPECT_EQ(got, "");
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

    // A name beside it that is taken stops nothing: the temporary file's name is fresh.
    ASSERT_EQ(::mkdir((cfg + ".tmp").c_str(), 0700), 0);
    EXPECT_TRUE(write_text_file_atomic(cfg, "newer\n"));
    EXPECT_EQ(get(cfg), "newer\n");
    EXPECT_TRUE(fs::is_directory(cfg + ".tmp"));
    // A write that cannot happen leaves the old file as it was.
    ASSERT_EQ(::mkdir(t.file("queue.tsv").c_str(), 0700), 0);
    EXPECT_FALSE(write_text_file_atomic(t.file("queue.tsv"), "lost?\n"));
    EXPECT_EQ(get(cfg), "newer\n");
    EXPECT_FALSE(write_text_file_atomic(t.file("missing/vantrel.cfg"), "x"));
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(t.path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"queue.tsv", "vantrel.cfg", "vantrel.cfg.tmp"}));
}

// ---- Safe writes: planted links and hard links ------------------------------

namespace {

// What a folder holds, name by name, without following links: a link shows its target, a
// file its bytes and its inode.
std::vector<std::string> listing(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string path = e.path().string();
        const std::string name = e.path().filename().string();
        struct stat st;
        ::lstat(path.c_str(), &st);
        if (S_ISLNK(st.st_mode)) out.push_back(name + " -> " + fs::read_symlink(path).string());
        else if (S_ISREG(st.st_mode)) out.push_back(name + " file");
        else if (S_ISDIR(st.st_mode)) out.push_back(name + " folder");
        else out.push_back(name + " other");
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string bytes_of(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

unsigned mode_of(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
}

ino_t inode_of(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

}  // namespace

TEST(SafeWrite, PlantedLinksAreNeverWrittenThrough) {
    // The victim is another file of the user's (or, in a shared folder, of another user); the
    // planted entry sits at the target or at a name the temporary file once had.
    enum class Plant { symlink_at_target, dangling_symlink_at_target, hard_link_at_target,
                       symlink_at_old_temporary, hard_link_at_old_temporary, fifo_at_target,
                       folder_at_target };
    struct Case {
        const char* what;
        Plant plant;
        const char* planted_name;  // relative to the folder written into
        WriteStatus want;
    };
    const Case cases[] = {
        {"symlink at the target", Plant::symlink_at_target, "queue.tsv", WriteStatus::not_a_file},
        {"symlink to nothing at the target", Plant::dangling_symlink_at_target, "queue.tsv",
         WriteStatus::not_a_file},
        {"hard link at the target", Plant::hard_link_at_target, "queue.tsv", WriteStatus::ok},
        {"symlink at queue.tsv.tmp", Plant::symlink_at_old_temporary, "queue.tsv.tmp", WriteStatus::ok},
        {"hard link at queue.tsv.tmp", Plant::hard_link_at_old_temporary, "queue.tsv.tmp", WriteStatus::ok},
        {"symlink at .Song.report-part0.tmp", Plant::symlink_at_old_temporary, ".Song.report-part0.tmp",
         WriteStatus::ok},
        {"FIFO at the target", Plant::fifo_at_target, "queue.tsv", WriteStatus::not_a_file},
        {"folder at the target", Plant::folder_at_target, "queue.tsv", WriteStatus::not_a_file},
    };
    // A private data folder and a folder shared by a group (set-group-ID, group-writable).
    const unsigned folder_modes[] = {0700, 02775};
    const char* const victim_bytes = "private: never to be changed\n";
    for (const unsigned folder_mode : folder_modes) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (folder_mode == 0700 ? ", private folder" : ", shared folder"));
            TempDir t;
            const std::string victim = t.file("victim.txt");
            put(victim, victim_bytes);
            ASSERT_EQ(::chmod(victim.c_str(), 0600), 0);
            const std::string dir = t.file("shared");
            ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
            ASSERT_EQ(::chmod(dir.c_str(), folder_mode), 0);
            // The name the write goes to: a data file, or a saved report beside its old
            // temporary names.
            const std::string target = dir + (std::string(c.planted_name).find("report") != std::string::npos
                                                   ? "/.Song.report-part0"
                                                   : "/queue.tsv");
            const std::string planted = dir + "/" + c.planted_name;
            switch (c.plant) {
            case Plant::symlink_at_target:
            case Plant::symlink_at_old_temporary:
                ASSERT_EQ(::symlink(victim.c_str(), planted.c_str()), 0);
                break;
            case Plant::dangling_symlink_at_target:
                ASSERT_EQ(::symlink(t.file("made-through-the-link").c_str(), planted.c_str()), 0);
                break;
            case Plant::hard_link_at_target:
            case Plant::hard_link_at_old_temporary:
                ASSERT_EQ(::link(victim.c_str(), planted.c_str()), 0);
                break;
            case Plant::fifo_at_target:
                ASSERT_EQ(::mkfifo(planted.c_str(), 0600), 0);
                break;
            case Plant::folder_at_target:
                ASSERT_EQ(::mkdir(planted.c_str(), 0700), 0);
                break;
            }
            const std::vector<std::string> before = listing(dir);
            const ino_t victim_inode = inode_of(victim);

            const WriteResult r = write_file_safely(target, "rows\n", WriteOptions{true, true});
            EXPECT_EQ(int(r.status), int(c.want)) << r.reason;

            EXPECT_EQ(bytes_of(victim), victim_bytes);
            EXPECT_EQ(mode_of(victim), 0600u);
            EXPECT_EQ(inode_of(victim), victim_inode);
            EXPECT_FALSE(fs::exists(fs::symlink_status(t.file("made-through-the-link"))));
            std::vector<std::string> after = listing(dir);
            if (c.want == WriteStatus::ok) {
                // The target is a new file of its own; the planted entry at an old temporary
                // name stays as it was; nothing else is left.
                EXPECT_EQ(bytes_of(target), "rows\n");
                EXPECT_NE(inode_of(target), victim_inode);
                std::vector<std::string> want = before;
                const std::string made = target.substr(dir.size() + 1) + " file";
                if (std::find(want.begin(), want.end(), made) == want.end()) want.push_back(made);
                std::sort(want.begin(), want.end());
                EXPECT_EQ(after, want);
            } else {
                EXPECT_FALSE(r.reason.empty());
                EXPECT_EQ(after, before);
            }
        }
    }
}

// The temporary is opened only as a new file: whatever stands at exactly the name a write
// draws (a link to another file, a link to nothing, a second name of another file, a file
// left there) is never opened or written through; the write draws another name and leaves
// the planted entry as it was.
namespace {
const char* const kFirstToken = "00000000000000a1";
const char* const kSecondToken = "00000000000000b2";
int tokens_drawn = 0;
std::string known_token() { return ++tokens_drawn == 1 ? kFirstToken : kSecondToken; }
}  // namespace

TEST(SafeWrite, TheTemporaryIsOpenedOnlyAsANewFile) {
    enum class Plant { symlink, dangling_symlink, hard_link, leftover_file };
    const std::pair<const char*, Plant> cases[] = {
        {"symlink to another file", Plant::symlink},
        {"symlink to nothing", Plant::dangling_symlink},
        {"hard link to another file", Plant::hard_link},
        {"a file left there", Plant::leftover_file},
    };
    for (const auto& [what, plant] : cases) {
        for (const bool replace : {false, true}) {
            SCOPED_TRACE(std::string(what) + (replace ? ", replacing" : ", new file"));
            TempDir t;
            const std::string victim = t.file("victim.txt");
            put(victim, "private: never to be changed\n");
            const std::string target = t.file("queue.tsv");
            if (replace) put(target, "old rows\n");
            const std::string planted = safe_write_temporary_name(target, kFirstToken);
            switch (plant) {
            case Plant::symlink: ASSERT_EQ(::symlink(victim.c_str(), planted.c_str()), 0); break;
            case Plant::dangling_symlink:
                ASSERT_EQ(::symlink(t.file("made-through-the-link").c_str(), planted.c_str()), 0);
                break;
            case Plant::hard_link: ASSERT_EQ(::link(victim.c_str(), planted.c_str()), 0); break;
            case Plant::leftover_file: put(planted, "left there\n"); break;
            }
            const ino_t victim_inode = inode_of(victim);
            tokens_drawn = 0;
            set_safe_write_token_source(known_token);
            const WriteResult r = write_file_safely(target, "rows\n", WriteOptions{replace, true});
            set_safe_write_token_source(nullptr);
            EXPECT_TRUE(r.ok()) << r.reason;
            EXPECT_EQ(tokens_drawn, 2);
            EXPECT_EQ(bytes_of(target), "rows\n");
            EXPECT_EQ(bytes_of(victim), "private: never to be changed\n");
            EXPECT_EQ(inode_of(victim), victim_inode);
            EXPECT_FALSE(fs::exists(fs::symlink_status(t.file("made-through-the-link"))));
            if (plant == Plant::leftover_file) {
                EXPECT_EQ(bytes_of(planted), "left there\n");
            }
            EXPECT_TRUE(fs::exists(fs::symlink_status(planted)));
            EXPECT_FALSE(fs::exists(fs::symlink_status(safe_write_temporary_name(target, kSecondToken))));
        }
    }
}

// Another program takes the name after the write has looked at it and before its temporary is
// renamed there (the token source runs in between, so it plants the entry): nothing of the
// other program's is replaced or written through, no temporary is left behind, and the result
// says what is there.
namespace {
enum class Taker { file, folder, symlink };
std::string taken_name;
Taker taker = Taker::file;
std::string take_the_name_then_draw() {
    switch (taker) {
    case Taker::file: put(taken_name, "the other program's\n"); break;
    case Taker::folder: ::mkdir(taken_name.c_str(), 0700); break;
    case Taker::symlink: ::symlink("elsewhere", taken_name.c_str()); break;
    }
    return kFirstToken;
}
}  // namespace

TEST(SafeWrite, ANameTakenBeforeTheRenameLeavesNoTemporary) {
    struct Case {
        const char* what;
        Taker taker;
        bool replace;
        WriteStatus want;
        const char* reason;  // null: any
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {"a file, new file wanted", Taker::file, false, WriteStatus::exists,
         "a file of that name is already there", {"queue.tsv file"}},
        {"a folder, new file wanted", Taker::folder, false, WriteStatus::not_a_file, "it is a folder",
         {"queue.tsv folder"}},
        {"a link, new file wanted", Taker::symlink, false, WriteStatus::not_a_file,
         "it is a symbolic link", {"queue.tsv -> elsewhere"}},
        {"a folder, replacing", Taker::folder, true, WriteStatus::not_a_file, "it is a folder",
         {"queue.tsv folder"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir t;
        taken_name = t.file("queue.tsv");
        taker = c.taker;
        set_safe_write_token_source(take_the_name_then_draw);
        const WriteResult r = write_file_safely(taken_name, "rows\n", WriteOptions{c.replace, true});
        set_safe_write_token_source(nullptr);
        EXPECT_EQ(int(r.status), int(c.want)) << r.reason;
        if (c.reason) EXPECT_EQ(r.reason, c.reason);
        EXPECT_EQ(listing(t.path()), c.left);
        if (c.taker == Taker::file) EXPECT_EQ(bytes_of(taken_name), "the other program's\n");
    }
}

TEST(SafeWrite, PermissionsNamesAndReplacing) {
    TempDir t;
    const mode_t saved_mask = ::umask(027);
    // A new file: the user's usual permissions, or this user's alone for a private one.
    ASSERT_TRUE(write_file_safely(t.file("report.txt"), "a").ok());
    EXPECT_EQ(mode_of(t.file("report.txt")), 0640u);
    ASSERT_TRUE(write_file_safely(t.file("queue.tsv"), "a", WriteOptions{true, true}).ok());
    EXPECT_EQ(mode_of(t.file("queue.tsv")), 0600u);
    // A replaced file keeps the permissions it had.
    ASSERT_EQ(::chmod(t.file("report.txt").c_str(), 0664), 0);
    ASSERT_TRUE(write_file_safely(t.file("report.txt"), "b", WriteOptions{true, true}).ok());
    EXPECT_EQ(mode_of(t.file("report.txt")), 0664u);
    EXPECT_EQ(bytes_of(t.file("report.txt")), "b");
    ::umask(saved_mask);

    // Without replacing, a name that is taken is left as it is.
    const WriteResult taken = write_file_safely(t.file("report.txt"), "c", WriteOptions{false, false});
    EXPECT_EQ(int(taken.status), int(WriteStatus::exists));
    EXPECT_EQ(bytes_of(t.file("report.txt")), "b");
    ASSERT_TRUE(write_file_safely(t.file("new.txt"), "d", WriteOptions{false, false}).ok());
    EXPECT_EQ(bytes_of(t.file("new.txt")), "d");
    EXPECT_EQ(listing(t.path()), (std::vector<std::string>{"new.txt file", "queue.tsv file", "report.txt file"}));

    // Temporary names: hidden, beside the target, never past 255 bytes, cut between characters.
    const std::string token = "0123456789abcdef";
    EXPECT_EQ(safe_write_temporary_name("/d/queue.tsv", token), "/d/.queue.tsv.0123456789abcdef.tmp");
    std::string long_name;
    while (long_name.size() < 250) long_name += "\xc3\xa9";  // é
    const std::string tmp = safe_write_temporary_name("/d/" + long_name, token);
    const std::string tmp_name = tmp.substr(3);
    EXPECT_LE(tmp_name.size(), 255u);
    EXPECT_EQ(tmp_name.substr(tmp_name.size() - 21), ".0123456789abcdef.tmp");
    EXPECT_EQ((tmp_name.size() - 1 - 21) % 2, 0u) << "an é is never cut in half";
    EXPECT_TRUE(write_file_safely(t.file(long_name.substr(0, 254)), "e").ok());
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

TEST(Copy, NeverWritesThroughALinkAtTheTarget) {
    // A media copy into a folder others can write: a planted link is refused, a hard link is
    // replaced by a file of its own, and the victim keeps its bytes either way.
    struct Case {
        const char* what;
        bool hard;     // a hard link rather than a symbolic one
        bool progress; // the chunked copy rather than the whole-file one
    };
    const Case cases[] = {
        {"symlink, whole-file copy", false, false},
        {"symlink, chunked copy", false, true},
        {"hard link, whole-file copy", true, false},
        {"hard link, chunked copy", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir t;
        put(t.file("victim"), "victim bytes");
        put(t.file("take.wav"), pattern(3000));
        const std::string target = t.file("Audio Files/take.wav");
        fs::create_directory(t.file("Audio Files"));
        if (c.hard)
            ASSERT_EQ(::link(t.file("victim").c_str(), target.c_str()), 0);
        else
            ASSERT_EQ(::symlink(t.file("victim").c_str(), target.c_str()), 0);
        RealFileOps ops;
        RecordingSink sink;
        const bool copied = c.progress ? ops.copy_file_progress(t.file("take.wav"), target, &sink, 0, 3000)
                                       : ops.copy_file(t.file("take.wav"), target);
        EXPECT_EQ(copied, c.hard);
        EXPECT_EQ(bytes_of(t.file("victim")), "victim bytes");
        if (c.hard) {
            EXPECT_EQ(bytes_of(target), pattern(3000));
        } else {
            EXPECT_FALSE(ops.last_error().empty());
            EXPECT_TRUE(fs::is_symlink(target));
        }
    }
}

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

TEST(Lister, FifosNamedLikeSessionsAreNotListed) {
    // A library scan lists session files: a FIFO named *.ptx is none.
    TempDir t;
    fs::create_directory(t.file("s"));
    put(t.file("s/Song.ptx"), "x");
    ASSERT_EQ(::mkfifo(t.file("s/Pipe.ptx").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(t.file("Top.ptx").c_str(), 0600), 0);
    RealDirLister lister;
    EXPECT_EQ(sorted_listing(lister, t.path()), std::vector<std::string>{t.file("s/Song.ptx")});
    std::vector<std::string> found;
    bool capped = true;
    ASSERT_TRUE(lister.list_files_ending(t.path(), ".PTX", found, capped));
    EXPECT_FALSE(capped);
    EXPECT_EQ(found, std::vector<std::string>{t.file("s/Song.ptx")});
}
