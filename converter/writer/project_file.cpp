/*
 * Turns the -o option or the session's path into the project's name, opens the stream the project
 * text goes to, and settles on closing what stands under that name. open_project_file fills a
 * ProjectFile; give_project_buffer may follow before the first write; close_project_file ends it.
 * Without overwrite the name is held by an empty file while the text grows in a temporary beside
 * it, and `reserved` records that, so that cleaning up removes the run's own empty file and not an
 * earlier project. Under a check the stream is the null device and no file is made, renamed or
 * removed.
 */
#include "writer/project_file.h"

#include <cerrno>
#include <cstdio>
#include <new>
#include <utility>

#include "util/console.h"
#include "model/run.h"
#include "platform/output_folder.h"
#include "platform/platform.h"
#include "util/error_text.h"
#include "util/safe_replace.h"

namespace {

// Bounds the search for a free name both when a path is only predicted and when it is really
// created, so the two give up at the same number.
constexpr int kMaxNumberedNames = 9999;

// For refusals whose reason has just been printed on a line of its own, so no system cause is
// added.
void say_could_not_write(const std::string& path) { say("\nCould not write %s\n", path.c_str()); }

const char* kept_text(bool earlier_kept) {
    return earlier_kept ? "the earlier file is kept unchanged" : "no file was left under that name";
}

// The failure line with the system's cause and what became of the name.
void say_could_not_write(const std::string& path, int error, bool earlier_kept) {
    say("\nCould not write %s (%s; %s)\n", path.c_str(), file_error_text(error).c_str(),
        kept_text(earlier_kept));
}

// True when `path` is an empty file with this converter's temporary beside it: the name a run
// reserved and was stopped before it could put the project there.
bool is_stale_reservation(const std::string& path) {
    // An empty file alone could be anyone's, so the temporary must stand beside it as well before
    // the name counts as left over.
    if (!is_regular_file(path) || !is_regular_file(name_beside(path, ".tmp"))) return false;
    std::FILE* f = open_for_reading(path);
    if (!f) return false;
    const bool empty = open_file_size(f) == 0;
    std::fclose(f);
    return empty;
}

// A name found taken that a stopped run had reserved is taken over as this run's own, whether
// it is the project's own name or a numbered one: the stale temporary goes with the new one.
void take_over_stale_reservation(const std::string& path, std::FILE*& stream, CreateResult& result) {
    if (result != CreateResult::exists || !is_stale_reservation(path)) return;
    // Opened for reading because nothing is written through this stream: the caller needs it
    // non-null as a sign of success and closes it at once. Either new result also ends the
    // caller's search, which goes on only while the result is `exists`.
    stream = open_for_reading(path);
    result = stream ? CreateResult::created : CreateResult::failed;
}

}  // namespace

void split_extension(const std::string& path, std::string& stem, std::string& extension) {
    const size_t dot = path.rfind('.');
    const size_t sep = path.find_last_of("/\\");
    // A dot before the last separator belongs to a folder: "/a.b/song" has its dot at 2 and its
    // separator at 4, so the whole path is the stem.
    if (dot == std::string::npos || (sep != std::string::npos && sep > dot)) {
        stem = path;
        extension.clear();
        return;
    }
    // The extension keeps its dot, so stem + extension gives the path back; "take.1.ptx" splits
    // into "take.1" and ".ptx".
    stem = path.substr(0, dot);
    extension = path.substr(dot);
}

std::string default_project_path(const std::string& session_path) {
    std::string stem, extension;
    split_extension(session_path, stem, extension);
    return stem + ".rpp";
}

std::string numbered_path(const std::string& path, int n) {
    std::string stem, extension;
    split_extension(path, stem, extension);
    char suffix[32];
    // "Song.rpp" with n = 2 becomes "Song (2).rpp". The 32 bytes hold any int with the space and
    // the parentheses.
    std::snprintf(suffix, sizeof suffix, " (%d)", n);
    return stem + suffix + extension;
}

std::string path_a_conversion_would_take(const std::string& path, bool overwrite) {
    if (overwrite || path_kind(path) == PathKind::none) return path;
    for (int n = 1; n <= kMaxNumberedNames; ++n) {
        const std::string numbered = numbered_path(path, n);
        if (path_kind(numbered) == PathKind::none) return numbered;
    }
    // The result alone does not tell this case from a free `path`; a caller that must know has to
    // look at the path again.
    return path;
}

std::string unwritable_project_name(const std::string& path) {
    std::string stem, extension;
    split_extension(path, stem, extension);
    // Lowers A to Z by hand, so the comparison below does not depend on the locale.
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (extension == ".ptx" || extension == ".ptf" || extension == ".pts")
        return "has a Pro Tools session's extension; the project is not written under it "
               "(name it .rpp)";
    switch (path_kind(path)) {
    case PathKind::folder: return "is a folder, not a file; give -o the project file's name";
    case PathKind::other:
        return "is a device or a pipe, not a file; the project is written only to a file";
    default: return std::string();
    }
}

// Closes without cleaning up: the temporary and an empty reserved file stay on disk, which is the
// pair is_stale_reservation looks for.
ProjectFile::~ProjectFile() {
    if (stream) std::fclose(stream);
}

void give_project_buffer(ProjectFile& file) {
    constexpr size_t kBufferBytes = size_t{256} << 10;
    // A second call must not replace the buffer, since that would free memory the stream still
    // writes from.
    if (!file.stream || file.buffer) return;
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kBufferBytes]);
    if (!buffer) return;
    // The stream uses the memory only when setvbuf succeeds, and only then does the file take
    // ownership; otherwise the local pointer frees it on return.
    if (std::setvbuf(file.stream, buffer.get(), _IOFBF, kBufferBytes) == 0)
        file.buffer = std::move(buffer);
}

bool open_project_file(const std::string& output_option, const std::string& session_path,
                       bool overwrite, bool check, ProjectFile& out) {
    // Closing comes before buffer.reset() below, because fclose flushes text out of that buffer.
    if (out.stream) std::fclose(out.stream);
    out.stream = nullptr;
    out.path.clear();
    out.null_device = false;
    out.temp_path.clear();
    out.reserved = false;
    out.buffer.reset();
    const std::string path =
        output_option.empty() ? default_project_path(session_path) : output_option;

    if (!output_option.empty()) {
        const std::string why = unwritable_project_name(output_option);
        if (!why.empty()) {
            say("\n  %s %s.\n", output_option.c_str(), why.c_str());
            say_could_not_write(output_option);
            return false;
        }
    }

    // Leaves before any name is reserved; `null_device` later tells close_project_file that there
    // is nothing to move into place.
    if (check) {
        out.path = null_device_path();
        out.null_device = true;
        errno = 0;
        out.stream = std::fopen(out.path.c_str(), "wb");
        if (!out.stream) {
            say_could_not_write(out.path, errno, false);
            return false;
        }
        return true;
    }

    // The folder held for the run must still be the one its path names: one replaced by a link
    // since it was opened is refused before anything is made in either.
    const FolderHold folder = check_output_folder();
    if (!folder.ok()) {
        say("%s", folder_refusal_text(folder, path, "nothing was written").c_str());
        return false;
    }

    std::string chosen = path;
    if (overwrite) {
        // Writing over the session would destroy what is being converted.
        if (same_file(path, session_path)) {
            say("\n  %s is the session file itself; it is not written over.\n", path.c_str());
            say_could_not_write(path);
            return false;
        }
    } else {
        CreateResult result = CreateResult::failed;
        errno = 0;
        std::FILE* stream = create_new_file(path, result);
        // Saved at once, as the calls made while looking for a stale reservation can change errno.
        int error = errno;
        take_over_stale_reservation(path, stream, result);
        // Only a taken name leads to the next number; any other failure ends the search and is
        // reported. With "Song.rpp" and "Song (1).rpp" taken, the project gets "Song (2).rpp".
        for (int n = 1; result == CreateResult::exists && n <= kMaxNumberedNames; ++n) {
            chosen = numbered_path(path, n);
            errno = 0;
            stream = create_new_file(chosen, result);
            error = errno;
            take_over_stale_reservation(chosen, stream, result);
        }
        if (result == CreateResult::exists) {
            say("\n  %s already exists, and so do all its numbered names up to (%d)\n"
                "  (--overwrite to replace it)\n",
                path.c_str(), kMaxNumberedNames);
            say_could_not_write(path);
            return false;
        }
        if (!stream) {
            say_could_not_write(chosen, error, false);
            return false;
        }
        // The empty file holds the name until the complete project replaces it.
        std::fclose(stream);
        out.reserved = true;
        if (chosen != path)
            say("\n  %s already exists - writing %s instead\n  (--overwrite to replace it)\n",
                path.c_str(), chosen.c_str());
    }
    out.path = chosen;
    out.stream = create_temp_beside(chosen, out.temp_path);
    if (!out.stream) {
        // Read before remove_file, which may set errno itself. The reserved name is then given
        // back so that no empty project stays behind.
        const int error = errno;
        if (out.reserved) remove_file(chosen.c_str());
        say_could_not_write(chosen, error, !out.reserved && is_regular_file(chosen));
        return false;
    }
    return true;
}

bool close_project_file(RunStats& stats, ProjectFile& file) {
    // A failed open leaves the stream null and has already printed its message, so this adds none.
    if (!file.stream) return false;
    int error = 0;
    bool ok = close_checked(file.stream, error);
    file.stream = nullptr;
    // Text can be lost before it reaches this stream, in which case the close succeeds and `error`
    // stays 0; the project still must not take its name.
    if (stats.project_text_lost) ok = false;
    if (file.null_device) {
        if (!ok) say_could_not_write(file.path, error, false);
        return ok;
    }
    if (ok) {
        errno = 0;
        // Until this call succeeds the project's name holds either the earlier file or the empty
        // reservation.
        if (replace_file(file.temp_path, file.path)) return true;
        error = errno;
    }
    remove_file(file.temp_path.c_str());
    // Without a reservation this path may hold the earlier project, which has to stay.
    if (file.reserved && is_regular_file(file.path)) remove_file(file.path.c_str());
    // With no system error to quote, the message names the lost part instead; if the close failed
    // too, its cause is printed.
    if (stats.project_text_lost && error == 0)
        say("\nCould not write %s (part of the project could not be written; %s)\n",
            file.path.c_str(), kept_text(!file.reserved && is_regular_file(file.path)));
    else
        say_could_not_write(file.path, error, !file.reserved && is_regular_file(file.path));
    return false;
}
