#include "util/safe_replace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "util/console.h"
#include "platform/platform.h"
#include "util/project_text.h"

namespace {

bool c_rename(const std::string& from, const std::string& to) { return rename_file(from, to); }

bool c_remove(const std::string& path) { return remove_file(path); }

// True when the file at `path` holds exactly `text`.
bool file_holds(const std::string& path, const std::string& text) {
    std::FILE* in = open_for_reading(path);
    if (!in) return false;
    std::string back;
    char chunk[65536];
    size_t got = 0;
    bool same = true;
    while (same && (got = std::fread(chunk, 1, sizeof chunk, in)) > 0) {
        if (back.size() + got > text.size() ||
            std::memcmp(text.data() + back.size(), chunk, got) != 0)
            same = false;
        back.append(chunk, got);
    }
    const bool read_error = std::ferror(in) != 0;
    std::fclose(in);
    return same && !read_error && back.size() == text.size();
}

}  // namespace

std::string name_beside(const std::string& path, const std::string& suffix) {
    constexpr size_t kMaxFileName = 255;
    const size_t sep = path.find_last_of("/\\");
    const size_t start = sep == std::string::npos ? 0 : sep + 1;
    const size_t name = path.size() - start;
    if (name + suffix.size() <= kMaxFileName) return path + suffix;
    const size_t keep = suffix.size() < kMaxFileName ? kMaxFileName - suffix.size() : 0;
    const std::string_view file = std::string_view(path).substr(start);
    return path.substr(0, start) + std::string(utf8_prefix(file, keep)) + suffix;
}

namespace {

// "Song (2).rpp" -> "Song.rpp": the name a numbered project was numbered from; empty for a name
// without a number.
std::string unnumbered_path(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    const size_t name_start = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot < name_start) dot = path.size();
    if (dot < 4 || path[dot - 1] != ')') return std::string();
    size_t open = dot - 2;
    while (open > name_start && path[open] >= '0' && path[open] <= '9') --open;
    if (open == dot - 2 || path[open] != '(' || open < name_start + 2 || path[open - 1] != ' ')
        return std::string();
    return path.substr(0, open - 1) + path.substr(dot);
}

// What a stale temporary of `path` must begin with to be taken for this converter's: a
// project's first bytes beside a project; any bytes beside another file.
std::string project_head(const std::string& path) {
    const size_t n = path.size();
    const bool project = n >= 4 && path[n - 4] == '.' && (path[n - 3] | 0x20) == 'r' &&
                         (path[n - 2] | 0x20) == 'p' && (path[n - 1] | 0x20) == 'p';
    return project ? "<REAPER_PROJECT" : "";
}

}  // namespace

std::FILE* create_temp_beside(const std::string& path, std::string& temp_path) {
    // A run stopped while it wrote a project under the unnumbered name left its temporary
    // there; this run, writing beside it under a numbered name, clears it away.
    const std::string unnumbered = unnumbered_path(path);
    const std::string head = project_head(path);
    if (!unnumbered.empty()) remove_stale_temporary(name_beside(unnumbered, ".tmp"), head);
    constexpr int kMoreNames = 99;
    for (int n = 0; n <= kMoreNames; ++n) {
        temp_path = name_beside(path, ".tmp" + (n == 0 ? std::string() : std::to_string(n)));
        CreateResult result = CreateResult::failed;
        errno = 0;
        std::FILE* file = create_new_file(temp_path, result);
        if (!file && result == CreateResult::exists && remove_stale_temporary(temp_path, head)) {
            errno = 0;
            file = create_new_file(temp_path, result);
        }
        if (file) {
            hold_while_writing(file);
            return file;
        }
        if (result != CreateResult::exists) return nullptr;
    }
    errno = EEXIST;
    return nullptr;
}

bool close_checked(std::FILE* file, int& error) {
    error = 0;
    if (!file) return false;
    errno = 0;
    bool ok = std::fflush(file) == 0;
    if (!ok) error = errno;
    if (ok && file_was_removed(file)) {
        ok = false;
        error = EIDRM;  // the file itself was removed while it was written
    }
    if (std::ferror(file)) {
        // An earlier write failed and its error number is long gone: one more byte, written
        // through at once, meets the same condition again (a full drive, the size limit).
        if (ok) {
            std::clearerr(file);
            errno = 0;
            if (std::fputc('\n', file) == EOF || std::fflush(file) != 0) error = errno;
        }
        ok = false;
    }
    errno = 0;
    if (std::fclose(file) != 0) {
        if (ok) error = errno;
        ok = false;
    }
    return ok;
}

const ReplaceFileOps& default_replace_ops() {
    static const ReplaceFileOps ops{c_rename, c_remove};
    return ops;
}

bool replace_file_safely(const std::string& path, const std::string& text,
                         const char* temp_suffix, const char* old_suffix,
                         const ReplaceFileOps& ops) {
    const std::string temp = name_beside(path, temp_suffix);
    const std::string old = name_beside(path, old_suffix);

    // The temporary file is created only when its name is free (a file or folder of that name
    // is someone else's and stays untouched).
    CreateResult created = CreateResult::failed;
    std::FILE* out = create_new_file(temp, created);
    if (!out) return false;
    const size_t written = std::fwrite(text.data(), 1, text.size(), out);
    const bool flushed = std::fflush(out) == 0;
    const bool closed = std::fclose(out) == 0;
    if (written != text.size() || !flushed || !closed || !file_holds(temp, text)) {
        ops.remove_file(temp);
        return false;
    }

    // The backup name must be free too: reserve it, then free it for the move.
    CreateResult reserved = CreateResult::failed;
    std::FILE* probe = create_new_file(old, reserved);
    if (!probe) {
        ops.remove_file(temp);
        return false;
    }
    std::fclose(probe);
    if (!ops.remove_file(old) || !ops.rename_file(path, old)) {
        ops.remove_file(old);  // the empty reservation, when the project did not move there
        ops.remove_file(temp);
        return false;
    }
    if (!ops.rename_file(temp, path)) {
        if (!ops.rename_file(old, path)) {
            say("  WARNING: the rewritten project could not replace the one written, and the\n"
                "      written project could not be moved back: it is kept as \"%s\"\n",
                old.c_str());
            ops.remove_file(temp);
            return false;
        }
        ops.remove_file(temp);
        return false;
    }
    ops.remove_file(old);
    return true;
}
