// Holding the output folder by descriptor (Linux): each level below the chosen folder is opened
// with openat(O_NOFOLLOW | O_DIRECTORY) on the level above it and judged through the descriptor
// it gave, so a level swapped between the look and the open is caught too.
#ifndef _WIN32
#include "platform/output_folder.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/held_entry_linux.h"

namespace {

unsigned user_for_test = 0;

uid_t this_user() { return user_for_test != 0 ? uid_t(user_for_test) : ::geteuid(); }

struct Held {
    int fd = -1;
    std::string text;                 // the held folder's path as the run's files name it
    std::string chosen;
    std::vector<std::string> levels;
    dev_t device = 0;
    ino_t node = 0;
};

Held held;

// A name that would leave the folder it is looked up in is no level.
bool plain_name(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

std::string joined(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

FolderHold refused(FolderRefusal why, const std::string& at, int error = 0) {
    FolderHold h;
    h.refusal = why;
    h.at = at;
    h.error = error;
    return h;
}

// Walks `chosen`/`levels` by descriptor; on success `fd` is the innermost level's, `st` its
// status and `text` its path.
FolderHold walk(const std::string& chosen, const std::vector<std::string>& levels, int& fd,
                struct stat& st, std::string& text) {
    fd = -1;
    int cur = ::open(chosen.empty() ? "." : chosen.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (cur < 0) {
        const int error = errno;
        return refused(error == ENOTDIR ? FolderRefusal::not_folder : FolderRefusal::unopened, chosen, error);
    }
    struct stat cur_st {};
    if (::fstat(cur, &cur_st) != 0) {
        const int error = errno;
        ::close(cur);
        return refused(FolderRefusal::unopened, chosen, error);
    }
    text = chosen;
    for (const std::string& name : levels) {
        text = joined(text, name);
        const auto fail = [&](FolderRefusal why, int error) {
            ::close(cur);
            return refused(why, text, error);
        };
        if (!plain_name(name)) return fail(FolderRefusal::unopened, EINVAL);
        struct stat look {};
        if (::fstatat(cur, name.c_str(), &look, AT_SYMLINK_NOFOLLOW) != 0) return fail(FolderRefusal::unopened, errno);
        if (S_ISLNK(look.st_mode)) return fail(FolderRefusal::link, 0);
        if (!S_ISDIR(look.st_mode)) return fail(FolderRefusal::not_folder, 0);
        const int next = ::openat(cur, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            const int error = errno;
            return fail(error == ELOOP ? FolderRefusal::link
                        : error == ENOTDIR ? FolderRefusal::not_folder
                                           : FolderRefusal::unopened,
                        error == ELOOP || error == ENOTDIR ? 0 : error);
        }
        struct stat opened {};
        const bool judged = ::fstat(next, &opened) == 0;
        const int error = errno;
        const bool swapped = judged && (opened.st_dev != look.st_dev || opened.st_ino != look.st_ino);
        const bool foreign = judged && opened.st_uid != this_user() && (cur_st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
        ::close(cur);
        cur = next;
        if (!judged) return fail(FolderRefusal::unopened, error);
        // Swapped between the look and the open: what was opened is not what was looked at.
        if (swapped) return fail(FolderRefusal::link, 0);
        if (foreign) return fail(FolderRefusal::foreign, 0);
        cur_st = opened;
    }
    fd = cur;
    st = cur_st;
    return FolderHold{};
}

}  // namespace

std::string folder_text(const std::string& path) {
    const size_t sep = path.rfind('/');
    if (sep == std::string::npos) return std::string();
    return sep == 0 ? std::string("/") : path.substr(0, sep);
}

bool held_entry(const std::string& path, int& dir, std::string& name) {
    if (held.fd < 0) return false;
    const size_t sep = path.rfind('/');
    if (folder_text(path) != held.text) return false;
    name = sep == std::string::npos ? path : path.substr(sep + 1);
    if (!plain_name(name)) return false;
    dir = held.fd;
    return true;
}

FolderHold hold_output_folder(const std::string& chosen, const std::vector<std::string>& levels) {
    release_output_folder();
    int fd = -1;
    struct stat st {};
    std::string text;
    FolderHold h = walk(chosen, levels, fd, st, text);
    if (!h.ok()) return h;
    held.fd = fd;
    held.text = text;
    held.chosen = chosen;
    held.levels = levels;
    held.device = st.st_dev;
    held.node = st.st_ino;
    return h;
}

FolderHold check_output_folder() {
    if (held.fd < 0) return FolderHold{};
    int fd = -1;
    struct stat st {};
    std::string text;
    FolderHold h = walk(held.chosen, held.levels, fd, st, text);
    if (!h.ok()) {
        // A level that is no longer there was moved away: the folder held is elsewhere now.
        if (h.refusal == FolderRefusal::unopened && h.error == ENOENT) h.refusal = FolderRefusal::moved;
        return h;
    }
    ::close(fd);
    if (st.st_dev != held.device || st.st_ino != held.node) return refused(FolderRefusal::moved, held.text);
    return h;
}

bool output_folder_held() { return held.fd >= 0; }

bool in_output_folder(const std::string& path) {
    int dir = -1;
    std::string name;
    return held_entry(path, dir, name);
}

void release_output_folder() {
    if (held.fd >= 0) ::close(held.fd);
    held = Held{};
}

void set_output_folder_user_for_test(unsigned id) { user_for_test = id; }
#endif
