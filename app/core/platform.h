// File-system and environment layer of the core library.
//
// Every path inside the library is a UTF-8 std::string; this layer is the only
// place where such a path becomes an operating-system path. Nothing here throws
// on a failed file operation: results are false, an empty string, 0 or -1.
// No operation keeps a file or find handle open after it returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vadodo {

// ---- System of this build -------------------------------------------------

bool running_on_windows();
bool running_on_macos();

// ---- Long paths (pure text functions, the same on every system) ------------

// True when the path has 240 bytes or more.
bool path_too_long_for_windows(const std::string& path);

// The path as it must be handed to a Windows file call: absolute paths of 240
// bytes or more get the long-path prefix ("\\?\" or "\\?\UNC") with every
// forward slash turned into a backslash; short, relative and already
// prefixed paths, and paths holding a "." or ".." component, are returned
// unchanged.
std::string win_long_path(const std::string& path);

// ---- Single files ---------------------------------------------------------

// Size in bytes and modification time (seconds since 1970 UTC). Both are set
// to -1 first and stay so on failure. Succeeds on a folder too.
bool file_stat(const std::string& path, long long& size, long long& mtime);

// True for an existing file or folder.
bool file_exists(const std::string& path);

// The most read_text_file reads.
inline constexpr unsigned long long READ_TEXT_MAX_BYTES = 256ULL * 1048576ULL;

// Reads the whole file into out (emptied first), bytes untouched. False when
// nothing can be read: no file, not a plain file (a folder, FIFO or device is
// refused without waiting on it), larger than READ_TEXT_MAX_BYTES, or a read
// error.
bool read_text_file(const std::string& path, std::string& out);

// How reading a file whole ended.
enum class ReadStatus {
    ok,          // out holds the whole file
    missing,     // nothing at the path
    not_a_file,  // a folder, a FIFO, a device or another non-regular entry
    too_big,     // larger than the cap given
    failed,      // it exists but could not be read (permission, lock, I/O error)
};

struct ReadResult {
    ReadStatus status = ReadStatus::failed;
    std::string reason;  // for not_a_file, too_big and failed: what the system said
    bool ok() const { return status == ReadStatus::ok; }
};

// Whether a read follows a symbolic link at the name itself. The program's own
// files are never read through one: a link there is refused as not_a_file.
enum class Links { follow, refuse };

// Reads a regular file whole, at most max_bytes, without blocking: FIFOs,
// devices and folders are refused before a byte is read. Everything the
// application reads from a path it stored or was handed goes through this.
ReadResult read_file_capped(const std::string& path, std::string& out,
                            unsigned long long max_bytes, Links links = Links::follow);

// The same, but a file that exists and is refused or fails is retried a few
// times (a brief lock by a scanner or a backup program passes).
ReadResult read_file_capped_retrying(const std::string& path, std::string& out,
                                     unsigned long long max_bytes, Links links = Links::follow);

// Called with each block of a file as it is read.
using ReadBlock = std::function<void(const char* bytes, std::size_t n)>;

// Reads a regular file under the rules of read_file_capped, but hands it to `each` in blocks
// (of 1 MiB at most) as it is read rather than holding it whole. Anything but ok says that
// what `each` was given is not the file: an error or the file's growing past max_bytes can come
// after some blocks.
ReadResult read_file_blocks(const std::string& path, unsigned long long max_bytes, const ReadBlock& each,
                            Links links = Links::follow);

// The same, retried as read_file_capped_retrying retries; `restart` is called before each
// retry, as the blocks read so far were not the whole file.
ReadResult read_file_blocks_retrying(const std::string& path, unsigned long long max_bytes, const ReadBlock& each,
                                     const std::function<void()>& restart, Links links = Links::follow);

// Creates or truncates the file and writes the text; true only when every
// byte was written and the file closed cleanly.
bool write_text_file(const std::string& path, const std::string& text);

// ---- Safe writes ----------------------------------------------------------

// How a safe write ended.
enum class WriteStatus {
    ok,          // the file at the path now holds the bytes, whole
    not_a_file,  // a link, a folder or another entry that is not a plain file is at the path
    exists,      // the write was not to replace anything, and something is at the path
    failed,      // the system refused (permission, space, a missing folder...)
};

struct WriteResult {
    WriteStatus status = WriteStatus::failed;
    std::string reason;  // for every status but ok: what stopped it, in plain words
    bool ok() const { return status == WriteStatus::ok; }
};

struct WriteOptions {
    // Replace a plain file at the path; false leaves any entry there alone (exists).
    bool replace = true;
    // A new file is readable by this user only; false gives the user's usual permissions.
    // A replaced file keeps the permissions it had either way.
    bool private_file = false;
};

// Every file the application writes goes through this. The bytes go to a new file in the
// target's folder under a fresh unpredictable name, made exclusively and never through a
// link, readable by this user only while it is written; it is flushed to the disk, given its
// final permissions and renamed onto the path, so a crash leaves the old or the new file
// whole, never a mixture. A link or anything else that is not a plain file at the path is
// never written through: the write is refused. Another name of the file replaced (a hard
// link) keeps the old bytes. Nothing of the attempt is left behind when it fails.
WriteResult write_file_safely(const std::string& path, const std::string& bytes,
                              WriteOptions options = {});

// The name a safe write of `path` uses for its temporary file: in the same folder, hidden,
// starting with the file's own name (shortened when the whole would pass 255 bytes) and ending
// in ".<token>.tmp".
std::string safe_write_temporary_name(const std::string& path, const std::string& token);

// A fresh unpredictable token for a name: 16 lowercase hexadecimal digits.
std::string fresh_token();

// Where write_file_safely takes the token of its temporary's name: fresh_token while none is
// set (null). Tests set a source of known tokens to plant something at exactly the name a
// write takes, and set null again after.
using TokenSource = std::string (*)();
void set_safe_write_token_source(TokenSource source);

// What is at a path, asked without following a link at the name itself.
enum class NameIs { nothing, plain_file, link, folder, other, unknown };
NameIs what_is_at(const std::string& path);

// write_file_safely with the default options, as a yes or no.
bool write_text_file_atomic(const std::string& path, const std::string& text);
// The same, and on failure `reason` says what stopped it.
bool write_text_file_atomic(const std::string& path, const std::string& text,
                            std::string& reason);

// Reads up to count bytes from the start of the file into buffer and returns
// how many were read; 0 when the file cannot be opened.
unsigned long long read_head(const std::string& path, unsigned char* buffer,
                             unsigned long long count);

// ---- Environment ----------------------------------------------------------

// The base folder for per-user application data. On Windows the value of
// APPDATA ("" when missing or empty). On other systems the user's home folder
// (HOME, else the account's home from the password database), because the data
// folder there lives under home/.config or home/Library.
// On Windows both give the folder with "/" separators, as every path in the
// library is kept.
std::string env_appdata();

// HOME byte for byte when it exists (even empty); else USERPROFILE; else "".
std::string env_home();

// ---- REAPER's settings ----------------------------------------------------

// Where REAPER may keep reaper.ini, in the order to try; nothing is tested on
// disk.
std::vector<std::string> reaper_ini_candidates(const std::string& appdata,
                                               const std::string& home);

// The last non-empty defsavepath value of a reaper.ini text; "" when none.
std::string reaper_default_project_dir(const std::string& ini_text);

// ---- Copy progress --------------------------------------------------------

class CopySink {
public:
    // Called after every copied chunk with the running byte count and the
    // caller's total for the whole group of files.
    virtual void copied(long long done, long long total) = 0;
    // Asked after every chunk; true stops the copy and deletes its target.
    virtual bool aborted() const { return false; }
    virtual ~CopySink() = default;
};

// ---- File operations ------------------------------------------------------

class FileOps {
public:
    // Creates the folder and every missing parent; true when it is a folder
    // afterwards.
    virtual bool mkdir_p(const std::string& path) = 0;
    // Copies one file, replacing an existing target.
    virtual bool copy_file(const std::string& source, const std::string& target) = 0;
    // Copies with progress. This default copies with copy_file and reports
    // nothing.
    virtual bool copy_file_progress(const std::string& source, const std::string& target,
                                    CopySink* sink, long long done_before,
                                    long long total);
    // Moves a file; never replaces an existing target. Across file systems
    // the file is copied and the source deleted.
    virtual bool move_file(const std::string& source, const std::string& target) = 0;
    // Deletes one file (not a folder).
    virtual bool remove_file(const std::string& path) = 0;
    // Whether anything is at the path (file_exists by default).
    virtual bool exists(const std::string& path) { return file_exists(path); }
    // Bytes available to this user on the volume that holds path; -1 when
    // unknown.
    virtual long long free_space(const std::string& path) = 0;
    // What the system said about the last failed copy; empty when unknown.
    virtual std::string last_error() const { return std::string(); }
    virtual ~FileOps() = default;
};

class RealFileOps : public FileOps {
public:
    bool mkdir_p(const std::string& path) override;
    bool copy_file(const std::string& source, const std::string& target) override;
    // Copies in chunks of 1 MiB, calling the sink after each chunk; a failed
    // or aborted copy deletes its target. Without a sink it calls copy_file.
    bool copy_file_progress(const std::string& source, const std::string& target,
                            CopySink* sink, long long done_before,
                            long long total) override;
    bool move_file(const std::string& source, const std::string& target) override;
    bool remove_file(const std::string& path) override;
    long long free_space(const std::string& path) override;
    std::string last_error() const override { return last_error_; }

private:
    std::string last_error_;
};

// True for a regular file (links followed); false for folders, FIFOs,
// devices and anything missing.
bool is_regular_file(const std::string& path);

// Lets the heaps of the threads that make many small blocks at once (the queue's restore at
// start) grow without a system call per page, where the C library would make one. Called
// first thing in main, before any thread is made.
void widen_heap_growth();
// Ends what widen_heap_growth began, once those threads are done: the room each heap keeps at
// its top is otherwise never given back (a picture decoded and let go stays resident).
void narrow_heap_growth();

// ---- Directory listings ---------------------------------------------------

// Listing limits used by the application. Every listing may hold up to
// LIST_MAX_FILES files; the depth says how many folder levels below the given
// one are read (0: the folder itself only).
inline constexpr std::uint64_t LIST_MAX_FILES = 200000;
inline constexpr std::int32_t LIST_DEPTH_LIBRARY = 32;  // library scans, folders dropped on the queue
inline constexpr std::int32_t LIST_DEPTH_AUDIO = 2;     // a session's audio folder
inline constexpr std::int32_t LIST_DEPTH_MEDIA = 1;     // a media folder a copy goes into

class DirLister {
public:
    // Appends the paths of the files below folder to out; false only when the
    // folder itself cannot be read.
    virtual bool list_files(const std::string& folder, std::vector<std::string>& out) = 0;
    virtual ~DirLister() = default;
};

// Depth-first listing bounded by a file count and a folder depth. Links and
// junctions are neither listed nor followed; only plain files are listed (a
// FIFO, a socket or a device never is), unsorted.
class RealDirLister : public DirLister {
public:
    explicit RealDirLister(std::uint64_t max_files = LIST_MAX_FILES,
                           std::int32_t max_depth = LIST_DEPTH_LIBRARY)
        : max_files(max_files), max_depth(max_depth) {}

    bool list_files(const std::string& folder, std::vector<std::string>& out) override;
    // Like list_files, but only the files whose names end in `suffix` (ASCII case ignored)
    // are listed and counted against max_files; `capped` tells whether the walk stopped there.
    bool list_files_ending(const std::string& folder, const std::string& suffix,
                           std::vector<std::string>& out, bool& capped) const;

    const std::uint64_t max_files;  // the output never grows beyond this many entries
    const std::int32_t max_depth;   // deepest folder level read (the folder given is 0)

private:
    bool walk(const std::string& folder, std::vector<std::string>& out, int level) const;
    bool walk_ending(const std::string& folder, const std::string& suffix, std::vector<std::string>& out,
                     int level, bool& capped) const;
};

}  // namespace vadodo
