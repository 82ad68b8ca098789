// Portable part of the file-system layer: path rules, the algorithms of the
// file operations and REAPER's settings. The system calls sit behind
// platform_os.h.
#include "platform.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <memory>
#include <utility>

#include "platform_os.h"
#include "text_lines.h"

namespace vadodo {

namespace {

// Counted in bytes. UTF-8 takes at least as many bytes as UTF-16 takes units, so a non-ASCII path
// reaches this length early rather than late. It lies below the 260-character limit of the classic
// Windows calls; a path of 239 bytes is short, one of 240 is long.
constexpr std::size_t kLongPathBytes = 240;
// Also the step at which copy_file_progress reports to its sink and asks whether to stop.
constexpr std::size_t kCopyChunk = 1048576;

bool is_sep(char c) { return c == '/' || c == '\\'; }

// Absolute in the Windows sense: a drive letter, a colon and a separator, or two leading
// separators. "C:take.wav" and "/usr" both count as relative here.
bool is_absolute(const std::string& p) {
    if (p.size() >= 3 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':' &&
        is_sep(p[2]))
        return true;
    return p.size() >= 2 && is_sep(p[0]) && is_sep(p[1]);
}

}  // namespace

// ---- System ---------------------------------------------------------------

void widen_heap_growth() { os::widen_heap_growth(); }
void narrow_heap_growth() { os::narrow_heap_growth(); }

bool running_on_windows() {
#ifdef _WIN32
    return true;
#else
    return false;
#endif
}

bool running_on_macos() {
#ifdef __APPLE__
    return true;
#else
    return false;
#endif
}

// ---- Long paths -----------------------------------------------------------

bool path_too_long_for_windows(const std::string& path) { return path.size() >= kLongPathBytes; }

std::string win_long_path(const std::string& path) {
    if (path.empty()) return std::string();
    if (path.size() < kLongPathBytes) return path;
    // The prefixed form needs a full path, so a relative one goes back unchanged however long it
    // is.
    if (!is_absolute(path)) return path;
    if (path.compare(0, 4, "\\\\?\\") == 0) return path;
    std::string copy = path;
    // Behind the prefix Windows no longer turns forward slashes into backslashes, so it is done
    // here, before the searches below that look for backslashes.
    for (char& c : copy)
        if (c == '/') c = '\\';
    // The prefix switches off the system's handling of "." and ".."; such a
    // path is left as it came.
    if (copy.find("\\.\\") != std::string::npos || copy.find("\\..\\") != std::string::npos)
        return path;
    // A network path swaps its first backslash for the UNC form: \\server\share\a becomes
    // \\?\UNC\server\share\a, with substr(1) supplying the backslash after UNC.
    if (copy.compare(0, 2, "\\\\") == 0) return "\\\\?\\UNC" + copy.substr(1);
    return "\\\\?\\" + copy;
}

// ---- Single files ---------------------------------------------------------

bool file_stat(const std::string& path, long long& size, long long& mtime) {
    // Both results are set before the look, so a caller that ignores the return value reads -1 and
    // not an older number.
    size = -1;
    mtime = -1;
    long long s = -1, t = -1;
    bool folder = false;
    if (!os::stat_path(path, s, t, folder)) return false;
    size = s;
    mtime = t;
    return true;
}

// The folder flag is dropped, so a folder counts as existing too; is_regular_file is the narrower
// question.
bool file_exists(const std::string& path) {
    long long s, t;
    bool folder;
    return os::stat_path(path, s, t, folder);
}

bool read_text_file(const std::string& path, std::string& out) {
    return read_file_capped(path, out, READ_TEXT_MAX_BYTES).ok();
}

// Writes straight into the file at path: "wb" empties what was there before the first byte goes
// out, so a failure part way loses the old text. write_text_file_atomic keeps the old file until
// the new one is complete.
bool write_text_file(const std::string& path, const std::string& text) {
    std::FILE* f = os::open_file(path, "wb");
    if (!f) return false;
    bool ok = text.empty() || std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // Buffered bytes may reach the disk only at the close, so a full disk can show up here after
    // fwrite has reported success.
    if (std::fclose(f) != 0) ok = false;
    return ok;
}

// ---- Safe writes ----------------------------------------------------------

namespace {

// Limits one name within a folder, not the whole path.
constexpr std::size_t kNameMaxBytes = 255;

// The length of the longest start of `name` of at most `limit` bytes that does not end
// inside a UTF-8 sequence.
std::size_t utf8_cut(const std::string& name, std::size_t limit) {
    if (name.size() <= limit) return name.size();
    // Bytes of the form 10xxxxxx continue a character, so the cut moves back until it stands on a
    // first byte. For "aé" (3 bytes) and a limit of 2, byte 2 is a continuation and byte 1 starts
    // the é, so the cut is 1 and "a" remains. The early return above keeps name[cut] inside the
    // string.
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return cut;
}

// Null means the system's random token. Atomic, because one thread may set it while another is
// writing a file.
std::atomic<TokenSource> token_source{nullptr};

WriteResult write_end(WriteStatus status, std::string reason) {
    WriteResult r;
    r.status = status;
    r.reason = std::move(reason);
    return r;
}

// Why a write that is not to replace anything stops at what is at its name: true, with the
// result, for a link, a folder, another entry or a file; false when the name is free.
bool refusal_for(os::NameKind kind, WriteResult& out) {
    switch (kind) {
    case os::NameKind::Link: out = write_end(WriteStatus::not_a_file, "it is a symbolic link"); return true;
    case os::NameKind::Folder: out = write_end(WriteStatus::not_a_file, "it is a folder"); return true;
    case os::NameKind::Other: out = write_end(WriteStatus::not_a_file, "it is not a plain file"); return true;
    case os::NameKind::File:
        out = write_end(WriteStatus::exists, "a file of that name is already there");
        return true;
    // An entry whose kind could not be told passes like a free name; the write or rename that
    // follows then gives the verdict.
    case os::NameKind::Missing:
    case os::NameKind::Unknown:
        break;
    }
    return false;
}

}  // namespace

// The temporary file sits in the target's own folder, so the final rename stays on one volume.
// With the token "x1", /a/take.txt gives /a/.take.txt.x1.tmp.
std::string safe_write_temporary_name(const std::string& path, const std::string& token) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string tail = "." + token + ".tmp";
    // What is left for the original name after the leading dot and the tail. A token of 16
    // characters makes a tail of 21, leaving 255 - 1 - 21 = 233 bytes. The subtraction is
    // unsigned, so the token must stay below 250 characters.
    const std::size_t room = kNameMaxBytes - 1 - tail.size();
    return folder + "." + name.substr(0, utf8_cut(name, room)) + tail;
}

// Writes all bytes to a new temporary file beside the target, then renames it into place. Until
// that rename the file at path is untouched, so a failed write costs nothing but the temporary
// file.
WriteResult write_file_safely(const std::string& path, const std::string& bytes,
                              WriteOptions options) {
    if (path.empty()) return write_end(WriteStatus::failed, "no path");
    const os::NameFacts there = os::name_facts(path);
    // A plain file may pass only when replacing is allowed. Links, folders and other entries are
    // refused in both modes, and a free name goes through in both.
    if (there.kind != os::NameKind::File || !options.replace) {
        WriteResult refused;
        if (refusal_for(there.kind, refused)) return refused;
    }
    // A file being replaced hands its mode on to the new one, ahead of private_file. 0600 lets the
    // owner alone read and write.
    const unsigned mode = there.kind == os::NameKind::File ? there.mode
                          : options.private_file        ? 0600u
                                                        : os::default_file_mode();
    std::string tmp;
    std::string reason;
    // Starts as Exists so that the loop runs at least once; any other outcome, good or bad, ends
    // it.
    os::NewFileEnd made = os::NewFileEnd::Exists;
    // A name that is taken (planted, or a leftover) is never opened: another is drawn.
    for (int attempt = 0; attempt < 16 && made == os::NewFileEnd::Exists; ++attempt) {
        // Loaded into a local once per attempt, so the pointer that is tested is the pointer that
        // is called even if another thread changes the source in between.
        const TokenSource source = token_source.load();
        tmp = safe_write_temporary_name(path, source ? source() : os::random_token());
        made = os::write_new_file(tmp, bytes, mode, reason);
    }
    // Also reached when all 16 names were taken; the reason may then be empty, hence the fallback
    // text.
    if (made != os::NewFileEnd::Written)
        return write_end(WriteStatus::failed, reason.empty() ? std::string("write failed") : reason);
    if (options.replace) {
        if (os::replace_file(tmp, path)) return write_end(WriteStatus::ok, std::string());
        // Read before the temporary file is deleted, since that call can replace the system's last
        // error.
        reason = os::last_error_text();
        os::delete_file(tmp);
        // Something that is not a plain file took the name meanwhile (a rename onto a
        // folder fails); it is told as such.
        const os::NameKind now = os::name_facts(path).kind;
        if (now == os::NameKind::Folder) return write_end(WriteStatus::not_a_file, "it is a folder");
        return write_end(WriteStatus::failed, reason);
    }
    // Without replace, the rename itself has to report a name taken since name_facts looked; the
    // earlier check alone would leave a gap in which a new file could be overwritten.
    switch (os::rename_no_replace(tmp, path)) {
    case os::RenameEnd::Renamed:
        return write_end(WriteStatus::ok, std::string());
    case os::RenameEnd::Exists: {
        os::delete_file(tmp);
        // Something took the name since it was looked at: it is told as what it is.
        WriteResult refused;
        if (refusal_for(os::name_facts(path).kind, refused)) return refused;
        // Reached when the entry that blocked the rename has gone again or cannot be told. The
        // write did not happen, so it still ends as exists.
        return write_end(WriteStatus::exists, "a file of that name is already there");
    }
    case os::RenameEnd::Failed:
        break;
    }
    reason = os::last_error_text();
    os::delete_file(tmp);
    return write_end(WriteStatus::failed, reason);
}

// Asks the system directly, so a source set with set_safe_write_token_source has no effect here.
std::string fresh_token() { return os::random_token(); }

// Passing null goes back to the system's random tokens.
void set_safe_write_token_source(TokenSource source) { token_source.store(source); }

NameIs what_is_at(const std::string& path) {
    switch (os::name_facts(path).kind) {
    case os::NameKind::Missing: return NameIs::nothing;
    case os::NameKind::File: return NameIs::plain_file;
    case os::NameKind::Link: return NameIs::link;
    case os::NameKind::Folder: return NameIs::folder;
    case os::NameKind::Other: return NameIs::other;
    case os::NameKind::Unknown: break;
    }
    return NameIs::unknown;
}

bool write_text_file_atomic(const std::string& path, const std::string& text) {
    return write_file_safely(path, text).ok();
}

bool write_text_file_atomic(const std::string& path, const std::string& text,
                            std::string& reason) {
    const WriteResult r = write_file_safely(path, text);
    // Overwritten on success as well, with an empty string, so no earlier reason lingers.
    reason = r.reason;
    return r.ok();
}

ReadResult read_file_capped(const std::string& path, std::string& out,
                            unsigned long long max_bytes, Links links) {
    out.clear();
    ReadResult r;
    std::string reason;
    switch (os::read_regular(path, max_bytes, out, reason, links == Links::follow)) {
    case os::ReadEnd::Read: r.status = ReadStatus::ok; break;
    case os::ReadEnd::Missing: r.status = ReadStatus::missing; break;
    case os::ReadEnd::NotAFile: r.status = ReadStatus::not_a_file; break;
    case os::ReadEnd::TooBig: r.status = ReadStatus::too_big; break;
    case os::ReadEnd::Failed: r.status = ReadStatus::failed; break;
    }
    if (!r.ok()) {
        // A read that broke off may have left part of the file in out; a failed result hands back
        // no bytes.
        out.clear();
        r.reason = reason;
    }
    return r;
}

namespace {

ReadResult read_result(os::ReadEnd end, const std::string& reason) {
    ReadResult r;
    switch (end) {
    case os::ReadEnd::Read: r.status = ReadStatus::ok; break;
    case os::ReadEnd::Missing: r.status = ReadStatus::missing; break;
    case os::ReadEnd::NotAFile: r.status = ReadStatus::not_a_file; break;
    case os::ReadEnd::TooBig: r.status = ReadStatus::too_big; break;
    case os::ReadEnd::Failed: r.status = ReadStatus::failed; break;
    }
    if (!r.ok()) r.reason = reason;
    return r;
}

}  // namespace

// Hands the content to each as it is read instead of collecting it. A failure can come after some
// blocks were delivered, so the receiver must not treat them as the whole file until the result is
// ok.
ReadResult read_file_blocks(const std::string& path, unsigned long long max_bytes, const ReadBlock& each,
                            Links links) {
    std::string reason;
    return read_result(os::read_regular_blocks(path, max_bytes, reason, links == Links::follow, each), reason);
}

ReadResult read_file_blocks_retrying(const std::string& path, unsigned long long max_bytes, const ReadBlock& each,
                                     const std::function<void()>& restart, Links links) {
    ReadResult r = read_file_blocks(path, max_bytes, each, links);
    // Only failed is tried again; missing, not_a_file and too_big are returned at once. At most
    // four reads are made, with 300 ms of pauses between them.
    for (int attempt = 0; attempt < 3 && r.status == ReadStatus::failed; ++attempt) {
        os::pause_ms(100);
        // The next read begins at the start of the file, so the receiver has to drop what it
        // gathered; otherwise those blocks would count twice.
        if (restart) restart();
        r = read_file_blocks(path, max_bytes, each, links);
    }
    return r;
}

// Needs no restart callback, unlike the block version, because read_file_capped empties out at the
// start of each try.
ReadResult read_file_capped_retrying(const std::string& path, std::string& out,
                                     unsigned long long max_bytes, Links links) {
    ReadResult r = read_file_capped(path, out, max_bytes, links);
    for (int attempt = 0; attempt < 3 && r.status == ReadStatus::failed; ++attempt) {
        os::pause_ms(100);
        r = read_file_capped(path, out, max_bytes, links);
    }
    return r;
}

// Returns how many bytes landed in buffer, which is less than count for a shorter file. A null
// buffer, a zero count and a file that cannot be opened all give 0, the same as an empty file.
unsigned long long read_head(const std::string& path, unsigned char* buffer,
                             unsigned long long count) {
    if (!buffer || count == 0) return 0;
    // Only a regular file is read: a FIFO or a device named like a session never blocks.
    std::FILE* f = os::open_regular_for_reading(path);
    if (!f) return 0;
    std::size_t n = std::fread(buffer, 1, static_cast<std::size_t>(count), f);
    std::fclose(f);
    return n;
}

// ---- Environment ----------------------------------------------------------

std::string env_appdata() { return os::env_appdata(); }
std::string env_home() { return os::env_home(); }

// ---- REAPER's settings ----------------------------------------------------

std::vector<std::string> reaper_ini_candidates(const std::string& appdata,
                                               const std::string& home) {
    // Only builds paths, without looking whether they exist. An empty appdata or home drops its
    // entries, so the list may be empty.
    std::vector<std::string> out;
    if (!appdata.empty()) out.push_back(appdata + "/REAPER/reaper.ini");
    if (!home.empty()) {
        out.push_back(home + "/Library/Application Support/REAPER/reaper.ini");
        out.push_back(home + "/.config/REAPER/reaper.ini");
        out.push_back(home + "/REAPER/reaper.ini");
    }
    return out;
}

std::string reaper_default_project_dir(const std::string& ini_text) {
    std::string result;
    // Section headings are skipped and not remembered, so the key counts in whatever section it
    // stands. When it occurs more than once, the last value that is not empty wins.
    for_each_line(ini_text, [&](const std::string& raw) {
        const std::string line = trim_ascii(raw);
        if (line.empty() || line[0] == ';' || line[0] == '[') return;
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) return;
        std::string key = trim_ascii(line.substr(0, eq));
        for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Split at the first equals sign, so later ones belong to the value: "defsavepath=D:/a=b"
        // gives "D:/a=b".
        std::string value = trim_ascii(line.substr(eq + 1));
        if (key == "defsavepath" && !value.empty()) result = value;
    });
    return result;
}

// ---- File operations ------------------------------------------------------

bool FileOps::copy_file_progress(const std::string& source, const std::string& target,
                                 CopySink*, long long, long long) {
    // The default ignores the sink, so a FileOps that does not override this gives no progress
    // within a file and cannot be stopped there. place_media still reports after each finished
    // file.
    return copy_file(source, target);
}

namespace {

bool is_folder(const std::string& path) {
    long long s, t;
    bool folder = false;
    return os::stat_path(path, s, t, folder) && folder;
}

}  // namespace

bool RealFileOps::mkdir_p(const std::string& path) {
    if (path.empty()) return false;
    // The chain from the path itself up to its topmost parent; a drive such
    // as C: is never created.
    std::vector<std::string> chain{path};
    // Collects the levels from the innermost outwards; the loop below creates them in reverse. For
    // C:/a/b the chain is C:/a/b, C:/a, and the walk stops at C:, so C:/a is made first. An empty
    // parent means the root was reached.
    std::string cur = path;
    for (;;) {
        std::size_t cut = cur.find_last_of("/\\");
        if (cut == std::string::npos) break;
        std::string parent = cur.substr(0, cut);
        if (parent.empty()) break;
        if (parent.size() <= 2 && parent.find(':') != std::string::npos) break;
        chain.push_back(parent);
        cur = parent;
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        // A level that exists counts only when it is a folder: a file of the
        // same name means the folder cannot exist.
        if (is_folder(*it)) continue;
        if (os::make_folder(*it)) continue;
        if (is_folder(*it)) continue;  // made by someone else meanwhile
        return false;
    }
    return true;
}

bool is_regular_file(const std::string& path) { return os::regular_file(path); }

bool RealFileOps::copy_file(const std::string& source, const std::string& target) {
    // Cleared first, so that a refusal without a system error, such as source and target being the
    // same file, leaves no text from an earlier copy.
    last_error_.clear();
    // Copying a file onto itself would truncate it.
    if (os::same_file(source, target)) return false;
    if (os::copy_file(source, target)) return true;
    last_error_ = os::last_error_text();
    return false;
}

bool RealFileOps::copy_file_progress(const std::string& source, const std::string& target,
                                     CopySink* sink, long long done_before, long long total) {
    if (!sink) return copy_file(source, target);
    last_error_.clear();
    // Has to come before the target is cleared below: if both paths name one file, deleting the
    // target would delete the source.
    if (os::same_file(source, target)) return false;
    // Only a regular file, opened without waiting: a FIFO or device is never read.
    std::FILE* in = os::open_regular_for_reading(source);
    if (!in) {
        // Fetched before the two checks on the next line, whose own system calls can change the
        // last error.
        const std::string why = os::last_error_text();
        last_error_ = file_exists(source) && !os::regular_file(source) ? "not a plain file" : why;
        return false;
    }
    // The target is a file this copy makes: a plain file there goes first (never truncated,
    // so another name of it keeps its bytes); a link or anything else there is refused.
    const os::NameKind there = os::name_facts(target).kind;
    // The delete runs for a plain file alone, because the test for File comes first. An unknown
    // kind is let through and open_new_file decides.
    if (there != os::NameKind::Missing && there != os::NameKind::Unknown &&
        (there != os::NameKind::File || !os::delete_file(target))) {
        // If the kind is File, the delete must have failed, so the system's text applies;
        // otherwise the entry was refused without a system call.
        last_error_ = there == os::NameKind::File ? os::last_error_text() : std::string("not a plain file");
        std::fclose(in);
        return false;
    }
    std::FILE* out = os::open_new_file(target, os::default_file_mode());
    if (!out) {
        last_error_ = os::last_error_text();
        std::fclose(in);
        return false;
    }
    std::unique_ptr<unsigned char[]> buf(new unsigned char[kCopyChunk]);
    // Progress counts across the whole plan: with files of 10 MB and 30 MB, the second copy starts
    // at 10 of 40.
    long long done = done_before;
    bool failed = false;
    for (;;) {
        // Zero means either the end of the file or a read error; ferror tells them apart after the
        // loop.
        std::size_t n = std::fread(buf.get(), 1, kCopyChunk, in);
        if (n == 0) break;
        if (std::fwrite(buf.get(), 1, n, out) != n) {
            last_error_ = os::last_error_text();
            failed = true;
            break;
        }
        done += static_cast<long long>(n);
        sink->copied(done, total);
        // Asked once per chunk, after the write. A stop on the last chunk still fails the copy,
        // and last_error_ stays empty, so no system error is blamed.
        if (sink->aborted()) {
            failed = true;
            break;
        }
    }
    // Must be asked while the stream is open, as fclose ends its life.
    const bool read_error = std::ferror(in) != 0;
    if (read_error) last_error_ = os::last_error_text();
    buf.reset();
    std::fclose(in);
    // The close writes out what is still buffered, so the copy is not complete until it succeeds.
    const bool close_failed = std::fclose(out) != 0;
    // An earlier error is the likelier cause and is kept.
    if (close_failed && last_error_.empty()) last_error_ = os::last_error_text();
    if (read_error || failed || close_failed) {
        // Both streams are closed by now, which matters on Windows, where an open file usually
        // cannot be deleted. No partial copy is meant to stay at the target.
        os::delete_file(target);
        return false;
    }
    return true;
}

bool RealFileOps::move_file(const std::string& source, const std::string& target) {
    if (source.empty() || target.empty()) return false;
    return os::move_file(source, target);
}

bool RealFileOps::remove_file(const std::string& path) {
    if (path.empty()) return false;
    return os::delete_file(path);
}

long long RealFileOps::free_space(const std::string& path) {
    // A negative answer means unknown, not full: free_space_for then tries the parent folder.
    if (path.empty()) return -1;
    return os::free_space(path);
}

// ---- Directory listings ---------------------------------------------------

bool RealDirLister::list_files(const std::string& folder, std::vector<std::string>& out) {
    return walk(folder, out, 0);
}

bool RealDirLister::walk(const std::string& folder, std::vector<std::string>& out,
                         int level) const {
    // The starting folder is level 0, so max_depth 0 lists that folder alone.
    if (max_depth < level) return true;
    // Reaching the cap is not a failure. Entries already in out when the caller passes it count
    // towards max_files.
    if (out.size() >= max_files) return true;
    const bool ends_with_sep = !folder.empty() && is_sep(folder.back());
    return os::list_folder(folder, [&](const os::DirEntry& e) {
        // Links are neither listed nor followed; FIFOs, sockets and devices are no files.
        if (e.kind == os::EntryKind::Link || e.kind == os::EntryKind::Other) return true;
        std::string child = ends_with_sep ? folder + e.name : folder + "/" + e.name;
        if (e.kind == os::EntryKind::Folder)
            walk(child, out, level + 1);
        else if (out.size() < max_files)
            out.push_back(std::move(child));
        // The result of the nested walk is ignored above, so a subfolder that cannot be read does
        // not fail the whole listing. False ends this folder once the list is full.
        return out.size() < max_files;
    });
}

bool RealDirLister::list_files_ending(const std::string& folder, const std::string& suffix,
                                      std::vector<std::string>& out, bool& capped) const {
    capped = false;
    return walk_ending(folder, suffix, out, 0, capped);
}

bool RealDirLister::walk_ending(const std::string& folder, const std::string& suffix,
                                std::vector<std::string>& out, int level, bool& capped) const {
    // capped is shared by reference through all levels, so once a deeper folder sets it, the outer
    // ones stop as well.
    if (max_depth < level || capped) return true;
    const bool ends_with_sep = !folder.empty() && is_sep(folder.back());
    const auto ends_with = [&suffix](const std::string& name) {
        // Keeps the index below from wrapping when the name is shorter than the suffix.
        if (name.size() < suffix.size()) return false;
        for (std::size_t i = 0; i < suffix.size(); ++i) {
            // Lines up the end of the name with the suffix: "Take.RPP" and ".rpp" compare from
            // index 8 - 4 = 4, with ASCII letters folded to lower case.
            char a = name[name.size() - suffix.size() + i];
            char b = suffix[i];
            if (a >= 'A' && a <= 'Z') a = char(a - 'A' + 'a');
            if (b >= 'A' && b <= 'Z') b = char(b - 'A' + 'a');
            if (a != b) return false;
        }
        return true;
    };
    return os::list_folder(folder, [&](const os::DirEntry& e) {
        // Links are neither listed nor followed; FIFOs, sockets and devices are no files.
        if (e.kind == os::EntryKind::Link || e.kind == os::EntryKind::Other) return true;
        if (e.kind == os::EntryKind::Folder) {
            walk_ending(ends_with_sep ? folder + e.name : folder + "/" + e.name, suffix, out, level + 1, capped);
        } else if (ends_with(e.name)) {
            // Set only when a further match finds the list full, so exactly max_files matches
            // leave capped false and the list is complete.
            if (out.size() >= max_files) {
                capped = true;
            } else {
                out.push_back(ends_with_sep ? folder + e.name : folder + "/" + e.name);
            }
        }
        return !capped;
    });
}

}  // namespace vadodo
