// Linux (and other POSIX) implementation of the converter's OS layer.
#ifndef _WIN32
#include "platform/platform.h"

#include <algorithm>
#include <cstdlib>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <sched.h>
#include <strings.h>
#include <vector>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/held_entry_linux.h"

namespace {

// The status of `path`, looked up in the held output folder by its descriptor when it lies
// there (following a link at the name, as stat does, unless `nofollow`).
int status_of(const std::string& path, struct stat& st, bool nofollow = false) {
    int dir = -1;
    std::string name;
    if (held_entry(path, dir, name)) return fstatat(dir, name.c_str(), &st, nofollow ? AT_SYMLINK_NOFOLLOW : 0);
    return nofollow ? lstat(path.c_str(), &st) : stat(path.c_str(), &st);
}

// open(2) of `path`, in the held output folder by its descriptor when it lies there.
int open_path(const std::string& path, int flags, mode_t mode = 0) {
    int dir = -1;
    std::string name;
    if (held_entry(path, dir, name)) return openat(dir, name.c_str(), flags, mode);
    return open(path.c_str(), flags, mode);
}

int unlink_path(const std::string& path) {
    int dir = -1;
    std::string name;
    if (held_entry(path, dir, name)) return unlinkat(dir, name.c_str(), 0);
    return unlink(path.c_str());
}

}  // namespace

namespace {
// The free room the heap keeps at its top rather than handing back to the system: the C
// library's own default, or the room ready_large_pages_for_records asked for.
size_t heap_top_kept = 128 * 1024;
}  // namespace

void settle_allocator() {
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kListBytesWithOwnPages));
#endif
}

int usable_processors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // A machine of more processors than the set holds answers EINVAL: it has several.
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 1 ? static_cast<int>(std::min(online, 1L << 20)) : 1;
}

void ready_large_pages_for_lists(size_t small, size_t all, size_t largest) {
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    constexpr size_t kLargePage = size_t{2} << 20;
    // The C library takes no threshold for pages of their own above 32 MiB.
    constexpr size_t kMostRoom = size_t{28} << 20;
    const bool all_fit = all <= kMostRoom && largest <= all;
    const size_t bytes = all_fit ? all : small;
    if (bytes < 2 * kLargePage) return;
    // A block of that size is taken from the top of the heap (not from pages of its own), its
    // whole large pages are asked for, and it goes back to the heap without the heap handing
    // its room back to the system: the lists made next are carved from that room. Only the
    // block's head is written here; its pages are made resident as the lists are written.
    const size_t room = std::min(bytes, kMostRoom) + kLargePage;
    if (mallopt(M_MMAP_THRESHOLD, static_cast<int>(room + kLargePage)) == 0) return;
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(std::max(room + kLargePage, heap_top_kept)));
    if (void* block = std::malloc(room)) {
        advise_large_pages(block, room);
        std::free(block);
    }
    // Where they all fit, lists of up to the largest's size are carved from it as well.
    const size_t own_pages_from = all_fit ? std::max(kListBytesWithOwnPages, largest + 4096)
                                          : kListBytesWithOwnPages;
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(own_pages_from));
#else
    (void)small;
    (void)all;
    (void)largest;
#endif
}

void end_large_pages_for_lists() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kListBytesWithOwnPages));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(heap_top_kept));
#endif
}

void ready_large_pages_for_records(size_t bytes) {
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    constexpr size_t kLargePage = size_t{2} << 20;
    constexpr size_t kMostRoom = size_t{28} << 20;  // as ready_large_pages_for_lists
    if (bytes < 2 * kLargePage) return;
    const size_t room = std::min(bytes, kMostRoom);
    // As ready_large_pages_for_lists does: a block from the top of the heap gets its whole
    // large pages asked for and goes back to the heap, which keeps it; the records made next
    // are carved from it.
    if (mallopt(M_MMAP_THRESHOLD, static_cast<int>(room + kLargePage)) == 0) return;
    heap_top_kept = std::max(heap_top_kept, room + kLargePage);
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(heap_top_kept));
    if (void* block = std::malloc(room)) {
        advise_large_pages(block, room);
        std::free(block);
    }
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kListBytesWithOwnPages));
#else
    (void)bytes;
#endif
}

void advise_large_pages(void* p, size_t bytes) {
#if defined(MADV_HUGEPAGE)
    constexpr uintptr_t kLargePage = uintptr_t{2} << 20;
    const uintptr_t start = reinterpret_cast<uintptr_t>(p);
    if (!p || bytes < kLargePage || start > UINTPTR_MAX - bytes) return;
    const uintptr_t first = (start + kLargePage - 1) & ~(kLargePage - 1);
    const uintptr_t last = (start + bytes) & ~(kLargePage - 1);
    // Only a hint: where it is refused (large pages turned off), the pages stay small.
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)p;
    (void)bytes;
#endif
}

bool give_back_room(void* p, size_t bytes) {
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t start = reinterpret_cast<uintptr_t>(p);
    if (!p || page == 0 || start > UINTPTR_MAX - bytes) return true;
    const uintptr_t first = (start + page - 1) & ~(page - 1);
    const uintptr_t last = (start + bytes) & ~(page - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
    return true;
}

const char* null_device_path() { return "/dev/null"; }

std::string program_folder(const std::string& argv0) {
    size_t sep = argv0.find_last_of("/\\");
    if (sep != std::string::npos) return argv0.substr(0, sep);
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) {
        std::string exe(buf, static_cast<size_t>(n));
        size_t s = exe.rfind('/');
        if (s != std::string::npos) return s == 0 ? std::string("/") : exe.substr(0, s);
    }
    return ".";
}

bool is_regular_file(const std::string& path) {
    struct stat st;
    return !path.empty() && status_of(path, st) == 0 && S_ISREG(st.st_mode);
}

PathKind path_kind(const std::string& path) {
    struct stat st;
    if (path.empty() || status_of(path, st) != 0) return PathKind::none;
    if (S_ISREG(st.st_mode)) return PathKind::regular;
    if (S_ISDIR(st.st_mode)) return PathKind::folder;
    return PathKind::other;
}

bool pause_on_exit_default() { return false; }

std::string environment_value(const char* name) {
    const char* v = name ? std::getenv(name) : nullptr;
    return v ? std::string(v) : std::string();
}

bool environment_has(const char* name) { return name && std::getenv(name) != nullptr; }

namespace {

// Opens and closes again: the file is there and may be read.
bool readable_regular_file(const std::string& path) {
    if (!is_regular_file(path)) return false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

}  // namespace

std::string find_readable_file(const std::string& path) {
    if (path.empty()) return std::string();
    std::string p = path;
    std::replace(p.begin(), p.end(), '\\', '/');
    if (readable_regular_file(p)) return p;
    const size_t sep = p.rfind('/');
    const std::string folder = sep == std::string::npos ? std::string(".") :
                               sep == 0 ? std::string("/") : p.substr(0, sep);
    const std::string name = sep == std::string::npos ? p : p.substr(sep + 1);
    if (name.empty()) return std::string();
    DIR* dir = opendir(folder.c_str());
    if (!dir) return std::string();
    std::vector<std::string> matches;
    while (dirent* e = readdir(dir))
        if (strcasecmp(e->d_name, name.c_str()) == 0) matches.push_back(e->d_name);
    closedir(dir);
    std::sort(matches.begin(), matches.end());  // the same answer whatever the listing order
    const std::string prefix = sep == std::string::npos ? std::string() : p.substr(0, sep + 1);
    for (const std::string& m : matches)
        if (readable_regular_file(prefix + m)) return prefix + m;
    return std::string();
}

std::FILE* open_for_reading(const std::string& path) {
    if (path.empty()) return nullptr;
    int dir = -1;
    std::string name;
    if (!held_entry(path, dir, name)) return std::fopen(path.c_str(), "rb");
    const int fd = openat(dir, name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    std::FILE* file = fdopen(fd, "rb");
    if (!file) close(fd);
    return file;
}

std::FILE* open_for_writing_in_place(const std::string& path) {
    if (path.empty()) return nullptr;
    int dir = -1;
    std::string name;
    if (!held_entry(path, dir, name)) return std::fopen(path.c_str(), "wb");
    const int fd = openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    std::FILE* file = fdopen(fd, "wb");
    if (!file) close(fd);
    return file;
}

bool seek_file(std::FILE* file, uint64_t offset) {
    if (!file || offset > static_cast<uint64_t>(INT64_MAX)) return false;
    return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
}

int64_t open_file_size(std::FILE* file) {
    if (!file) return -1;
    struct stat st;
    if (fstat(fileno(file), &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
}
namespace {

struct MadeFile {
    std::string path;
    dev_t device;
    ino_t inode;
};

std::mutex made_lock;
std::vector<MadeFile> made_files;

void note_made_file(const std::string& path, int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0) return;
    try {
        std::lock_guard<std::mutex> held(made_lock);
        made_files.push_back({path, st.st_dev, st.st_ino});
    } catch (const std::bad_alloc&) {
    }
}

}  // namespace

void remove_unfinished_files() {
    std::lock_guard<std::mutex> held(made_lock);
    for (const MadeFile& f : made_files) {
        struct stat st;
        if (status_of(f.path, st, true) == 0 && S_ISREG(st.st_mode) && st.st_dev == f.device &&
            st.st_ino == f.inode)
            unlink_path(f.path);
    }
    made_files.clear();
}

bool remove_stale_temporary(const std::string& path, const std::string& head) {
    // Only a regular file is opened at all (a device or a pipe is never touched).
    struct stat first;
    if (status_of(path, first, true) != 0 || !S_ISREG(first.st_mode) || first.st_uid != geteuid())
        return false;
    const int fd = open_path(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool stale = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
                 flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (stale && st.st_size > 0 && !head.empty()) {
        std::string start(head.size(), '\0');
        stale = pread(fd, start.data(), start.size(), 0) == static_cast<ssize_t>(start.size()) &&
                start == head;
    }
    // Still the file just tested under that name, then removed while it is held.
    struct stat now;
    stale = stale && status_of(path, now, true) == 0 && now.st_dev == st.st_dev &&
            now.st_ino == st.st_ino && unlink_path(path) == 0;
    close(fd);
    return stale;
}

void hold_while_writing(std::FILE* file) {
    if (file) flock(fileno(file), LOCK_EX | LOCK_NB);
}

bool file_was_removed(std::FILE* file) {
    struct stat st;
    return file && fstat(fileno(file), &st) == 0 && st.st_nlink == 0;
}

void keep_running_past_closed_pipe() { std::signal(SIGPIPE, SIG_IGN); }

std::FILE* create_new_file(const std::string& path, CreateResult& result, bool read_back) {
    result = CreateResult::failed;
    if (path.empty()) return nullptr;
    const int fd = open_path(path, (read_back ? O_RDWR : O_WRONLY) | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST) result = CreateResult::exists;
        return nullptr;
    }
    std::FILE* file = fdopen(fd, read_back ? "w+b" : "wb");
    if (!file) {
        close(fd);
        unlink_path(path);
        return nullptr;
    }
    result = CreateResult::created;
    note_made_file(path, fd);
    return file;
}

std::string absolute_path(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    std::vector<char> buf(4096);
    while (!getcwd(buf.data(), buf.size())) {
        if (errno != ERANGE || buf.size() > (1u << 20)) return std::string();
        buf.resize(buf.size() * 2);
    }
    std::string joined = std::string(buf.data()) + "/" + path;
    // Resolve "." and ".." parts and repeated separators, without touching the file system.
    std::vector<std::string> parts;
    size_t i = 0;
    while (i <= joined.size()) {
        size_t j = joined.find('/', i);
        if (j == std::string::npos) j = joined.size();
        const std::string part = joined.substr(i, j - i);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = j + 1;
    }
    std::string out;
    for (const auto& part : parts) out += "/" + part;
    return out.empty() ? "/" : out;
}
bool same_file(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    if (a.empty() || b.empty() || status_of(a, sa) != 0 || status_of(b, sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool rename_file(const std::string& from, const std::string& to) {
    int from_dir = -1, to_dir = -1;
    std::string from_name, to_name;
    const bool from_held = held_entry(from, from_dir, from_name);
    const bool to_held = held_entry(to, to_dir, to_name);
    if (from_held && to_held) return renameat(from_dir, from_name.c_str(), to_dir, to_name.c_str()) == 0;
    // Out of the held folder or into it by its path would go round the descriptor.
    if (from_held || to_held) {
        errno = EXDEV;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool replace_file(const std::string& from, const std::string& to) {
    if (rename_file(from, to)) return true;
    struct stat st;
    if (errno == ENOENT && status_of(from, st, true) != 0) errno = EIDRM;  // `from` itself is gone
    return false;
}

bool remove_file(const std::string& path) {
    int dir = -1;
    std::string name;
    if (held_entry(path, dir, name)) return unlinkat(dir, name.c_str(), 0) == 0;
    return std::remove(path.c_str()) == 0;
}

void keep_running_past_file_size_limit() { std::signal(SIGXFSZ, SIG_IGN); }
#endif
