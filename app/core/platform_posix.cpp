// System calls of the file-system layer on Linux and other POSIX systems.
// Paths are UTF-8 byte strings and go to the system unchanged.
#ifndef _WIN32

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <cstdlib>
#include <memory>
#include <vector>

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

// Copies a regular file's bytes, permission bits and times. With exclusive
// set the target must not exist yet; otherwise an existing one is replaced.
// A failed copy removes what it wrote.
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

bool copy_regular(const std::string& source, const std::string& target, bool exclusive) {
    struct stat st;
    int in = open_regular_fd(source, st);
    if (in < 0) return false;
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (exclusive ? O_EXCL : O_TRUNC);
    int out = ::open(target.c_str(), flags, st.st_mode & 0777);
    if (out < 0) {
        ::close(in);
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

ReadEnd read_regular(const std::string& path, unsigned long long max_bytes, std::string& out,
                     std::string& reason) {
    out.clear();
    if (path.empty()) {
        reason = "no path";
        return ReadEnd::Missing;
    }
    // Without blocking: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int e = errno;
        reason = std::strerror(e);
        if (e == ENOENT || e == ENOTDIR) return ReadEnd::Missing;
        return e == ENXIO || e == EISDIR ? ReadEnd::NotAFile : ReadEnd::Failed;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        reason = std::strerror(errno);
        ::close(fd);
        return ReadEnd::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        reason = S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a plain file";
        ::close(fd);
        return ReadEnd::NotAFile;
    }
    if (static_cast<unsigned long long>(st.st_size) > max_bytes) {
        reason = "it is larger than " + std::to_string(max_bytes / 1048576ULL) + " MB";
        ::close(fd);
        return ReadEnd::TooBig;
    }
    // Back to blocking reads for a plain file; the size may still grow while reading.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            reason = std::strerror(errno);
            ::close(fd);
            out.clear();
            return ReadEnd::Failed;
        }
        if (n == 0) break;
        if (out.size() + static_cast<std::size_t>(n) > max_bytes) {
            reason = "it is larger than " + std::to_string(max_bytes / 1048576ULL) + " MB";
            ::close(fd);
            out.clear();
            return ReadEnd::TooBig;
        }
        out.append(buf, static_cast<std::size_t>(n));
    }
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
        case DT_UNKNOWN: {
            // Some file systems do not report the kind: ask without following.
            std::string child = ends_with_sep ? folder + name : folder + "/" + name;
            struct stat st;
            if (::lstat(child.c_str(), &st) == 0) {
                if (S_ISLNK(st.st_mode)) e.kind = EntryKind::Link;
                else if (S_ISDIR(st.st_mode)) e.kind = EntryKind::Folder;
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
