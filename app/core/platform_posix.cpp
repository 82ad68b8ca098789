// System calls of the file-system layer on Linux and other POSIX systems.
// Paths are UTF-8 byte strings and go to the system unchanged.
#ifndef _WIN32

#include <dirent.h>
#include <fcntl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <pwd.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/random.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <cstdlib>
#include <memory>
#include <vector>

#include "parallel_parts.h"
#include "platform_os.h"

namespace vadodo::os {

namespace {

constexpr std::size_t kCopyChunk = 1048576;

bool write_all(int fd, const unsigned char* p, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// Opens for reading without blocking, keeps the handle only for a regular
// file, and makes its reads blocking again; -1 otherwise.
int open_regular_fd(const std::string& source, struct stat& st) {
    int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (in < 0) return -1;
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        errno = EINVAL;
        return -1;
    }
    const int flags = ::fcntl(in, F_GETFL);
    if (flags >= 0) ::fcntl(in, F_SETFL, flags & ~O_NONBLOCK);
    return in;
}

// Copies a regular file's bytes, permission bits and times. With exclusive
// set the target must not exist yet; otherwise an existing plain file there is
// replaced. The target is always a new file made by the copy: an existing one
// is unlinked first (never truncated, so another name of it keeps its bytes),
// and a link, a folder or anything else at the name is refused, never followed.
// A failed copy removes what it wrote.
bool copy_regular(const std::string& source, const std::string& target, bool exclusive) {
    struct stat st;
    int in = open_regular_fd(source, st);
    if (in < 0) return false;
    if (!exclusive) {
        struct stat there;
        if (::lstat(target.c_str(), &there) == 0) {
            if (!S_ISREG(there.st_mode) || ::unlink(target.c_str()) != 0) {
                const int e = S_ISREG(there.st_mode) ? errno : EEXIST;
                ::close(in);
                errno = e;
                return false;
            }
        }
    }
    int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                     st.st_mode & 0777);
    if (out < 0) {
        const int e = errno;
        ::close(in);
        errno = e;
        return false;
    }
    std::unique_ptr<unsigned char[]> buf(new unsigned char[kCopyChunk]);
    bool ok = true;
    for (;;) {
        ssize_t r = ::read(in, buf.get(), kCopyChunk);
        if (r < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        if (r == 0) break;
        if (!write_all(out, buf.get(), static_cast<std::size_t>(r))) {
            ok = false;
            break;
        }
    }
    ::close(in);
    if (ok) {
        // Keep the modification time, as a system copy does.
        struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::futimens(out, times);
    }
    if (::close(out) != 0) ok = false;
    if (!ok) ::unlink(target.c_str());
    return ok;
}

bool move_across_volumes(const std::string& source, const std::string& target) {
    if (!copy_regular(source, target, true)) return false;
    if (::unlink(source.c_str()) != 0) {
        // Leave things as they were rather than holding the file twice.
        ::unlink(target.c_str());
        return false;
    }
    return true;
}

void sync_parent_folder(const std::string& path) {
    std::size_t cut = path.find_last_of('/');
    std::string dir = cut == std::string::npos ? "." : (cut == 0 ? "/" : path.substr(0, cut));
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::string last_error_text() { return std::strerror(errno); }

std::FILE* open_regular_for_reading(const std::string& path) {
    if (path.empty()) return nullptr;
    struct stat st;
    const int fd = open_regular_fd(path, st);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) ::close(fd);
    return f;
}

bool regular_file(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void pause_ms(int ms) {
    struct timespec t {ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    while (::nanosleep(&t, &t) != 0 && errno == EINTR) {}
}

// The C library makes a thread's heap writable one page at a time as it grows, each step a
// call that holds the process's address space alone (every other thread's first touch of a
// page waits on it). With a pad, each heap is made with 32 MiB of writable room and the first
// thread's grows in steps of that size; as much is kept at a heap's top when memory is given
// back. Room is address space: a page is memory only once it is written. Setting the pad also
// holds the size from which a block is mapped on its own at the library's 128 KiB.
void widen_heap_growth() {
#if defined(__GLIBC__)
    ::mallopt(M_TOP_PAD, 32 << 20);
#endif
}

// The C library's own pad again (128 KiB): from here a heap whose top is free past it gives the
// memory back, as it would have without the wide growth.
void narrow_heap_growth() {
#if defined(__GLIBC__)
    ::mallopt(M_TOP_PAD, 128 << 10);
#endif
}

namespace {

// Opens a regular file for reading under read_regular's rules: without blocking, checked through
// its handle, more than max_bytes refused before anything is read. On Read, `fd` is open (back to
// blocking reads) and `size` is the file's size.
ReadEnd open_regular(const std::string& path, unsigned long long max_bytes, std::string& reason,
                     bool follow_links, int& fd, std::size_t& size) {
    fd = -1;
    if (path.empty()) {
        reason = "no path";
        return ReadEnd::Missing;
    }
    // Without blocking: opening a FIFO for reading would otherwise wait for a writer.
    const int f = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (follow_links ? 0 : O_NOFOLLOW));
    if (f < 0) {
        const int e = errno;
        if (!follow_links && e == ELOOP) {
            reason = "it is a symbolic link";
            return ReadEnd::NotAFile;
        }
        reason = std::strerror(e);
        if (e == ENOENT || e == ENOTDIR) return ReadEnd::Missing;
        return e == ENXIO || e == EISDIR ? ReadEnd::NotAFile : ReadEnd::Failed;
    }
    struct stat st;
    if (::fstat(f, &st) != 0) {
        reason = std::strerror(errno);
        ::close(f);
        return ReadEnd::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        reason = S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a plain file";
        ::close(f);
        return ReadEnd::NotAFile;
    }
    if (static_cast<unsigned long long>(st.st_size) > max_bytes) {
        reason = too_big_text(max_bytes);
        ::close(f);
        return ReadEnd::TooBig;
    }
    // Back to blocking reads for a plain file.
    const int flags = ::fcntl(f, F_GETFL);
    if (flags >= 0) ::fcntl(f, F_SETFL, flags & ~O_NONBLOCK);
    fd = f;
    size = static_cast<std::size_t>(st.st_size);
    return ReadEnd::Read;
}

}  // namespace

ReadEnd read_regular_blocks(const std::string& path, unsigned long long max_bytes, std::string& reason,
                            bool follow_links, const std::function<void(const char*, std::size_t)>& each) {
    int fd = -1;
    std::size_t size = 0;
    const ReadEnd opened = open_regular(path, max_bytes, reason, follow_links, fd, size);
    if (opened != ReadEnd::Read) return opened;
    std::vector<char> block(kReadBlockBytes);
    unsigned long long have = 0;
    for (;;) {
        const ssize_t n = ::read(fd, block.data(), block.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            reason = std::strerror(errno);
            ::close(fd);
            return ReadEnd::Failed;
        }
        if (n == 0) break;
        have += static_cast<unsigned long long>(n);
        // The file grew past the limit while it was read.
        if (have > max_bytes) {
            reason = too_big_text(max_bytes);
            ::close(fd);
            return ReadEnd::TooBig;
        }
        each(block.data(), static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ReadEnd::Read;
}

namespace {

// A large file's bytes from the system's cache come faster in parts read at once (a copy and
// its page faults on each of several threads) than in one pass: [0, size) of the file into
// `into`, each part on a thread of its own. False unless every part came whole (the file
// shrank or a read failed): the caller then reads it in one pass.
constexpr std::size_t kReadPartBytes = std::size_t(2) << 20;

bool read_in_parts(int fd, char* into, std::size_t size) {
    const unsigned parts = parts_for(size, kReadPartBytes);
    if (parts < 2) return false;
    std::vector<char> whole(parts, 0);
    run_in_parts(parts, [&](unsigned p) {
        std::size_t at = size * p / parts;
        const std::size_t to = size * (p + 1) / parts;
        while (at < to) {
            const ssize_t n = ::pread(fd, into + at, to - at, static_cast<off_t>(at));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            at += static_cast<std::size_t>(n);
        }
        whole[p] = 1;
    });
    return std::all_of(whole.begin(), whole.end(), [](char w) { return w != 0; });
}

}  // namespace

ReadEnd read_regular(const std::string& path, unsigned long long max_bytes, std::string& out,
                     std::string& reason, bool follow_links) {
    out.clear();
    int fd = -1;
    std::size_t expected = 0;
    const ReadEnd opened = open_regular(path, max_bytes, reason, follow_links, fd, expected);
    if (opened != ReadEnd::Read) return opened;
    const auto too_big = [&] {
        reason = too_big_text(max_bytes);
        ::close(fd);
        out.clear();
        return ReadEnd::TooBig;
    };
    const auto failed = [&] {
        reason = std::strerror(errno);
        ::close(fd);
        out.clear();
        return ReadEnd::Failed;
    };
    // The bytes go straight into the result. A long file's room (a long queue's is tens of MB)
    // is made resident in parts at once before the string fills it: one thread's faults of
    // every small page of it took some 8 ms at 23 MB, and large pages asked for it took the
    // read to 15-35 ms in one start of three or four (the system is at times slow to hand
    // them out).
    // The size may still grow while reading.
    out.reserve(expected);
    if (const unsigned parts = parts_for(expected, kReadPartBytes); parts > 1)
        touch_pages_in_parts(out.data(), expected, parts);
    out.resize(expected);
    std::size_t have = read_in_parts(fd, out.data(), expected) ? expected : 0;
    for (;;) {
        if (have == out.size()) {
            // Its room is full: one byte more says whether the file grew while it was read, so
            // a file that did not is never moved to larger room (a copy of it all).
            char more = 0;
            const ssize_t probe = ::pread(fd, &more, 1, static_cast<off_t>(have));
            if (probe < 0) {
                if (errno == EINTR) continue;
                return failed();
            }
            if (probe == 0) break;
            // It grew: room for more, up to one byte past the limit.
            constexpr std::size_t kStep = 65536;
            std::size_t next = have + kStep;
            if (max_bytes < next) next = static_cast<std::size_t>(max_bytes) + 1;
            out.resize(next);
            out[have++] = more;
            if (have > max_bytes) return too_big();
            continue;
        }
        const ssize_t n = ::pread(fd, out.data() + have, out.size() - have, static_cast<off_t>(have));
        if (n < 0) {
            if (errno == EINTR) continue;
            return failed();
        }
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
        if (have > max_bytes) return too_big();
    }
    out.resize(have);
    ::close(fd);
    return ReadEnd::Read;
}

std::FILE* open_file(const std::string& path, const char* mode) {
    if (path.empty()) return nullptr;
    return std::fopen(path.c_str(), mode);
}

bool stat_path(const std::string& path, long long& size, long long& mtime, bool& is_folder) {
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
    size = static_cast<long long>(st.st_size);
    mtime = static_cast<long long>(st.st_mtime);
    is_folder = S_ISDIR(st.st_mode);
    return true;
}

bool delete_file(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool make_folder(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0; }

bool same_file(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool copy_file(const std::string& source, const std::string& target) {
    return copy_regular(source, target, false);
}

bool move_file(const std::string& source, const std::string& target) {
#if defined(__linux__) && defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EXDEV) return move_across_volumes(source, target);
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
    // The file system cannot rename without replacing: test, then rename.
#endif
    struct stat st;
    if (::lstat(target.c_str(), &st) == 0 || errno != ENOENT) return false;
    if (::rename(source.c_str(), target.c_str()) == 0) return true;
    if (errno == EXDEV) return move_across_volumes(source, target);
    return false;
}

bool replace_file(const std::string& source, const std::string& target) {
    if (::rename(source.c_str(), target.c_str()) != 0) return false;
    sync_parent_folder(target);
    return true;
}

NameFacts name_facts(const std::string& path) {
    NameFacts f;
    struct stat st;
    if (path.empty()) return f;
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) f.kind = NameKind::Missing;
        return f;
    }
    if (S_ISLNK(st.st_mode)) f.kind = NameKind::Link;
    else if (S_ISREG(st.st_mode)) f.kind = NameKind::File;
    else if (S_ISDIR(st.st_mode)) f.kind = NameKind::Folder;
    else f.kind = NameKind::Other;
    f.mode = static_cast<unsigned>(st.st_mode & 0777);
    return f;
}

namespace {

// Exclusive and without following: a link, a FIFO or a file of anyone else at the name makes
// this fail with EEXIST (or ELOOP) rather than open it.
int create_exclusive(const std::string& path) {
    if (path.empty()) {
        errno = ENOENT;
        return -1;
    }
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

NewFileEnd write_new_file(const std::string& path, const std::string& bytes, unsigned mode,
                          std::string& reason) {
    const int fd = create_exclusive(path);
    if (fd < 0) {
        const int e = errno;
        reason = std::strerror(e);
        return e == EEXIST || e == ELOOP ? NewFileEnd::Exists : NewFileEnd::Failed;
    }
    bool ok = write_all(fd, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    if (ok) ok = ::fsync(fd) == 0;
    if (ok) ok = ::fchmod(fd, static_cast<mode_t>(mode & 0777)) == 0;
    if (!ok) reason = std::strerror(errno);
    if (::close(fd) != 0 && ok) {
        ok = false;
        reason = std::strerror(errno);
    }
    if (!ok) {
        const int e = errno;
        ::unlink(path.c_str());
        errno = e;
        return NewFileEnd::Failed;
    }
    return NewFileEnd::Written;
}

std::FILE* open_new_file(const std::string& path, unsigned mode) {
    const int fd = create_exclusive(path);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fchmod(fd, static_cast<mode_t>(mode & 0777)) == 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!f) {
        const int e = errno;
        ::close(fd);
        ::unlink(path.c_str());
        errno = e;
    }
    return f;
}

RenameEnd rename_no_replace(const std::string& source, const std::string& target) {
#if defined(__linux__) && defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
        sync_parent_folder(target);
        return RenameEnd::Renamed;
    }
    if (errno == EEXIST) return RenameEnd::Exists;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return RenameEnd::Failed;
#endif
    // A hard link never replaces what is at its name; the temporary name then goes.
    if (::link(source.c_str(), target.c_str()) != 0) return errno == EEXIST ? RenameEnd::Exists : RenameEnd::Failed;
    ::unlink(source.c_str());
    sync_parent_folder(target);
    return RenameEnd::Renamed;
}

unsigned default_file_mode() {
    // The umask is read, never set: setting it to learn it would race with other threads.
    unsigned mask = 022;
#if defined(__linux__)
    if (std::FILE* f = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            if (std::strncmp(line, "Umask:", 6) == 0) {
                mask = static_cast<unsigned>(std::strtoul(line + 6, nullptr, 8)) & 0777;
                break;
            }
        }
        std::fclose(f);
    }
#endif
    return 0666u & ~mask;
}

std::string random_token() {
    unsigned char raw[8] = {};
    std::size_t got = 0;
#if defined(__linux__)
    while (got < sizeof raw) {
        const ssize_t n = ::getrandom(raw + got, sizeof raw - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        got += static_cast<std::size_t>(n);
    }
#endif
    if (got < sizeof raw) {
        const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            while (got < sizeof raw) {
                const ssize_t n = ::read(fd, raw + got, sizeof raw - got);
                if (n <= 0) break;
                got += static_cast<std::size_t>(n);
            }
            ::close(fd);
        }
    }
    if (got < sizeof raw) {
        // No source of randomness: the time and the process still make a name nobody can
        // rely on, and the exclusive create refuses a name that is taken.
        struct timespec t {};
        ::clock_gettime(CLOCK_REALTIME, &t);
        unsigned long long v = static_cast<unsigned long long>(t.tv_nsec) ^
                               (static_cast<unsigned long long>(t.tv_sec) << 20) ^
                               (static_cast<unsigned long long>(::getpid()) << 40);
        for (unsigned char& b : raw) {
            b = static_cast<unsigned char>(v);
            v = v * 6364136223846793005ULL + 1442695040888963407ULL;
        }
    }
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : raw) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

bool flush_to_disk(std::FILE* f) {
    if (std::fflush(f) != 0) return false;
    return ::fsync(::fileno(f)) == 0;
}

long long free_space(const std::string& path) {
    struct statvfs vs;
    if (::statvfs(path.c_str(), &vs) != 0) return -1;
    return static_cast<long long>(vs.f_bavail) * static_cast<long long>(vs.f_frsize);
}

bool list_folder(const std::string& folder, const std::function<bool(const DirEntry&)>& each) {
    if (folder.empty()) return false;
    DIR* d = ::opendir(folder.c_str());
    if (!d) return false;
    const bool ends_with_sep = folder.back() == '/';
    while (struct dirent* de = ::readdir(d)) {
        std::string name = de->d_name;
        if (name == "." || name == "..") continue;
        DirEntry e{name, EntryKind::File};
        switch (de->d_type) {
        case DT_LNK: e.kind = EntryKind::Link; break;
        case DT_DIR: e.kind = EntryKind::Folder; break;
        case DT_FIFO:
        case DT_SOCK:
        case DT_CHR:
        case DT_BLK: e.kind = EntryKind::Other; break;
        case DT_UNKNOWN: {
            // Some file systems do not report the kind: ask without following.
            std::string child = ends_with_sep ? folder + name : folder + "/" + name;
            struct stat st;
            if (::lstat(child.c_str(), &st) == 0) {
                if (S_ISLNK(st.st_mode)) e.kind = EntryKind::Link;
                else if (S_ISDIR(st.st_mode)) e.kind = EntryKind::Folder;
                else if (!S_ISREG(st.st_mode)) e.kind = EntryKind::Other;
            }
            break;
        }
        default: break;
        }
        if (!each(e)) break;
    }
    ::closedir(d);
    return true;
}

std::string env_appdata() {
    // The data folder lives under the home folder here (home/.config/...),
    // never under the working folder.
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buf(size > 0 ? static_cast<std::size_t>(size) : 16384);
    struct passwd pw;
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found &&
        found->pw_dir && *found->pw_dir)
        return found->pw_dir;
    return std::string();
}

std::string env_home() {
    if (const char* home = std::getenv("HOME")) return home;
    if (const char* profile = std::getenv("USERPROFILE")) return profile;
    return std::string();
}

}  // namespace vadodo::os

#endif  // !_WIN32
