/*
 * Reaches folders by walking down from one open descriptor to the next, then does file work
 * relative to the innermost one, so a renamed or swapped parent path can't redirect a later call.
 * open_below does the walk and leaves the last descriptor in Opened::held. The functions taking an
 * Opened check that it holds a folder and that each name is a single component before they touch
 * the disk. Moves try a rename first, then a hard link, then a full copy. Failures come back as
 * return values with the text of errno.
 */
#include "platform/run_folders.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace run_folders {

namespace {

// Zero means no override, so a test can't pose as user id 0 through it.
unsigned user_for_test = 0;

// Sole owner of a descriptor. Copying is deleted because two owners would close the same number
// twice, the second time perhaps hitting an unrelated file opened since.
struct Fd {
    explicit Fd(int f) : fd(f) {}
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int fd;
};

uid_t this_user() { return user_for_test != 0 ? uid_t(user_for_test) : ::geteuid(); }

// Adds a slash only where one is needed: "/tmp" and "a" give "/tmp/a", "/" and "a" give "/a".
std::string joined(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// A name that would leave the folder it is looked up in is no level.
bool plain_name(const std::string& name) {
    // An embedded NUL is refused because c_str() would end there, and the system would look up a
    // shorter name than the one checked.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Works on its own copy of the result, so the folders already listed in `made` still reach the
// caller, while the held descriptor is let go.
Opened refused(Opened o, Refusal why, const std::string& at, int level, int err = 0) {
    o.refusal = why;
    o.at = at;
    o.level = level;
    if (err != 0) o.error = std::strerror(err);
    o.held.reset();
    return o;
}

// What the entry `name` in the folder `dir` (whose status is `dir_st`) is, looked at without
// following it: none when it may be entered.
Refusal judge(int dir, const struct stat& dir_st, const std::string& name, struct stat& st) {
    // On this failure errno is left as fstatat set it; open_below reads it to tell a missing level
    // from other errors.
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return Refusal::unopened;
    if (S_ISLNK(st.st_mode)) return Refusal::link;
    if (!S_ISDIR(st.st_mode)) return Refusal::not_folder;
    // Another owner matters only if the parent is writable by group or others: in a 1777 parent
    // the mask 022 leaves 022, so the folder is foreign; in a 0755 parent it leaves 0 and the
    // folder is accepted.
    if (st.st_uid != this_user() && (dir_st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return Refusal::foreign;
    return Refusal::none;
}

// Call only after usable() has passed: a null `held` would be dereferenced here.
int fd_of(const Opened& opened) { return static_cast<const Fd*>(opened.held.get())->fd; }

// Both tests are needed: a walk that ended with `missing` set has no refusal, so ok() is true, yet
// it holds nothing.
bool usable(const Opened& opened) { return opened.ok() && opened.held != nullptr; }

// Copies the plain file `name` in `from` new as `new_name` in `to` (never through a link, never
// over anything there), flushed to the disk; the copy goes again when any step fails.
bool copy_across(int from, const std::string& name, int to, const std::string& new_name, const struct stat& st,
                 bool& taken, std::string& error) {
    Fd in(::openat(from, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat opened {};
    if (in.fd < 0 || ::fstat(in.fd, &opened) != 0) {
        error = std::strerror(errno);
        return false;
    }
    // The name may have come to mean another file since the caller's look, so device and inode
    // must match what was seen then.
    if (!S_ISREG(opened.st_mode) || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino) {
        error = std::strerror(EINVAL);
        return false;
    }
    Fd out(::openat(to, new_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, opened.st_mode & 0777));
    if (out.fd < 0) {
        taken = errno == EEXIST;
        error = std::strerror(errno);
        return false;
    }
    constexpr std::size_t kChunk = 1 << 20;
    std::unique_ptr<char[]> buf(new char[kChunk]);
    int err = 0;
    for (;;) {
        const ssize_t n = ::read(in.fd, buf.get(), kChunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) err = errno;
        if (n <= 0) break;
        // A write may take less than asked: with 1000 bytes read and 600 written, `off` becomes
        // 600 and the next pass writes the remaining 400.
        for (ssize_t off = 0; off < n && err == 0;) {
            const ssize_t w = ::write(out.fd, buf.get() + off, std::size_t(n - off));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) err = errno;
            else off += w;
        }
        if (err != 0) break;
    }
    if (err == 0 && ::fsync(out.fd) != 0) err = errno;
    if (err == 0 && ::close(out.fd) != 0) err = errno;
    out.fd = -1;
    if (err != 0) {
        ::unlinkat(to, new_name.c_str(), 0);
        error = std::strerror(err);
        return false;
    }
    // If the source can't be removed, the new copy is deleted again, so a failed move leaves the
    // file at its old name only. A source that has already gone counts as moved.
    if (::unlinkat(from, name.c_str(), 0) != 0 && errno != ENOENT) {
        error = std::strerror(errno);
        ::unlinkat(to, new_name.c_str(), 0);
        return false;
    }
    return true;
}

}  // namespace

void set_user_for_test(unsigned id) { user_for_test = id; }

Opened open_below(const std::string& chosen, const std::vector<std::string>& levels, bool make) {
    Opened o;
    // No O_NOFOLLOW here, unlike for the levels below: the user's own choice may be a link.
    auto cur = std::make_shared<Fd>(::open(chosen.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (cur->fd < 0 && errno == ENOENT && !make) {
        o.missing = true;
        return o;
    }
    if (cur->fd < 0) return refused(o, errno == ENOTDIR ? Refusal::not_folder : Refusal::unopened, chosen, -1, errno);
    struct stat cur_st {};
    if (::fstat(cur->fd, &cur_st) != 0) return refused(o, Refusal::unopened, chosen, -1, errno);
    std::string path = chosen;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const std::string& name = levels[i];
        const int level = int(i);
        path = joined(path, name);
        if (!plain_name(name)) return refused(o, Refusal::unopened, path, level, EINVAL);
        // mkdirat also fails when the level exists, which is no error here: judge() looks at
        // whatever is there, and `made` gets only folders this call created.
        if (make && ::mkdirat(cur->fd, name.c_str(), 0777) == 0) o.made.push_back(path);
        struct stat st {};
        Refusal why = judge(cur->fd, cur_st, name, st);
        if (why == Refusal::unopened && errno == ENOENT && !make) {
            o.missing = true;
            return o;
        }
        if (why != Refusal::none) return refused(o, why, path, level, why == Refusal::unopened ? errno : 0);
        auto next = std::make_shared<Fd>(
            ::openat(cur->fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (next->fd < 0)
            return refused(o, errno == ELOOP ? Refusal::link : errno == ENOTDIR ? Refusal::not_folder : Refusal::unopened,
                           path, level, errno);
        struct stat opened {};
        // The entry may have been swapped between the look and the open: what was opened is
        // judged again, by its handle.
        if (::fstat(next->fd, &opened) != 0) return refused(o, Refusal::unopened, path, level, errno);
        if (opened.st_dev != st.st_dev || opened.st_ino != st.st_ino) return refused(o, Refusal::link, path, level);
        if (opened.st_uid != this_user() && (cur_st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
            return refused(o, Refusal::foreign, path, level);
        // Dropping the previous Fd closes the parent, so one level stays open at a time. Its
        // status moves along too, since the next level's owner check needs the mode of its parent.
        cur = next;
        cur_st = opened;
    }
    // The shared_ptr<void> keeps the deleter for Fd, so the descriptor closes when the last copy
    // of the result goes.
    o.held = cur;
    o.device = std::uint64_t(cur_st.st_dev);
    o.node = std::uint64_t(cur_st.st_ino);
    return o;
}

bool still_there(const Opened& opened, const std::string& chosen, const std::vector<std::string>& levels) {
    if (!opened.ok() || !opened.held) return false;
    const Opened again = open_below(chosen, levels, false);
    // Comparing numbers is enough because `opened` keeps its folder open, and an inode in use
    // isn't given to a new folder.
    return again.ok() && again.held && again.device == opened.device && again.node == opened.node;
}

std::FILE* create_in(const Opened& opened, const std::string& name, unsigned mode, bool& exists, std::string& error) {
    exists = false;
    error.clear();
    if (!opened.ok() || !opened.held || !plain_name(name)) {
        error = std::strerror(EINVAL);
        return nullptr;
    }
    const int dir = static_cast<const Fd*>(opened.held.get())->fd;
    const int fd = ::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        exists = errno == EEXIST;
        error = std::strerror(errno);
        return nullptr;
    }
    // The umask cuts the mode given to openat but not fchmod's, so 0666 stays 0666 even under
    // umask 022. After fdopen succeeds, the stream owns the descriptor and fclose closes it.
    std::FILE* f = ::fchmod(fd, mode_t(mode & 0777)) == 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!f) {
        error = std::strerror(errno);
        ::close(fd);
        ::unlinkat(dir, name.c_str(), 0);
    }
    return f;
}

bool remove_in(const Opened& opened, const std::string& name) {
    if (!opened.ok() || !opened.held || !plain_name(name)) return false;
    const int dir = static_cast<const Fd*>(opened.held.get())->fd;
    struct stat st {};
    // A name that isn't there counts as removed.
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
    if (!S_ISREG(st.st_mode)) return false;
    return ::unlinkat(dir, name.c_str(), 0) == 0 || errno == ENOENT;
}

bool move_between(const Opened& from, const std::string& name, const Opened& to, const std::string& new_name,
                  bool& taken, std::string& error) {
    taken = false;
    error.clear();
    if (!usable(from) || !usable(to) || !plain_name(name) || !plain_name(new_name)) {
        error = std::strerror(EINVAL);
        return false;
    }
    const int src = fd_of(from);
    const int dst = fd_of(to);
    struct stat st {};
    if (::fstatat(src, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        error = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "not a plain file";
        return false;
    }
    int err = 0;
#ifdef RENAME_NOREPLACE
    // The kernel checks the new name and renames in one step, so nothing can appear there in
    // between.
    if (::renameat2(src, name.c_str(), dst, new_name.c_str(), RENAME_NOREPLACE) == 0) return true;
    err = errno;
#else
    err = EINVAL;
#endif
    // A file system (or kernel) without the no-replace rename: a hard link made at the new name
    // (which fails when anything is there) and the old name removed.
    if (err == EINVAL || err == ENOSYS || err == ENOTSUP) {
        if (::linkat(src, name.c_str(), dst, new_name.c_str(), 0) == 0) {
            if (::unlinkat(src, name.c_str(), 0) == 0 || errno == ENOENT) return true;
            // The old name couldn't be removed, so the new link is taken back rather than leaving
            // the file under both names.
            err = errno;
            ::unlinkat(dst, new_name.c_str(), 0);
        } else {
            err = errno;
        }
    }
    // Either the rename or the link attempt can report EXDEV; `st` goes along so the copy can
    // confirm it opens the same file.
    if (err == EXDEV) return copy_across(src, name, dst, new_name, st, taken, error);
    taken = err == EEXIST;
    error = std::strerror(err);
    return false;
}

bool replace_in(const Opened& opened, const std::string& name, const std::string& new_name, std::string& error) {
    error.clear();
    if (!usable(opened) || !plain_name(name) || !plain_name(new_name)) {
        error = std::strerror(EINVAL);
        return false;
    }
    const int dir = fd_of(opened);
    struct stat st {};
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        error = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "not a plain file";
        return false;
    }
    // rename swaps the directory entry in one step, so a reader of the new name finds either the
    // old file or the new one.
    if (::renameat(dir, name.c_str(), dir, new_name.c_str()) == 0) return true;
    error = std::strerror(errno);
    return false;
}

bool there_in(const Opened& opened, const std::string& name) {
    if (!usable(opened) || !plain_name(name)) return false;
    struct stat st {};
    // Not following links means a link whose target is gone still counts as there.
    return ::fstatat(fd_of(opened), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace run_folders
