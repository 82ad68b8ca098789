/*
 * Appends to and removes a journal with plain system calls. An append opens or creates the file,
 * checks through the open descriptor that it is the user's own, builds the whole text in memory,
 * tests it against the limit and only then writes, so a refusal up to there leaves existing
 * content untouched. No descriptor or other state outlives a call.
 */
#include "platform/journal_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace journal_file {

namespace {

std::string folder_of(const std::string& path) {
    // "a.log" gives ".", "/a.log" gives "/" and "/x/a.log" gives "/x".
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool sync_folder(const std::string& path) {
    const int dir = ::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return false;
    const bool ok = ::fsync(dir) == 0;
    ::close(dir);
    return ok;
}

bool write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        // EINTR means no byte was written, so the same range is tried again; a short write goes on
        // with the rest.
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

}  // namespace

bool append(const std::string& path, const std::string& header, const std::string& bytes, Sync sync, unsigned long long max_bytes,
            std::string& reason) {
    bool created = false;
    int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0 && errno == ENOENT) {
        // O_EXCL makes this fail if another process creates the name after the first open, so
        // created is true only for a file made here.
        fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        created = fd >= 0;
    }
    if (fd < 0) {
        reason = errno == ELOOP ? "it is a link" : std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        reason = std::strerror(errno);
        ::close(fd);
        return false;
    }
    // Asked of the descriptor, so renaming the path meanwhile cannot swap the file.
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1) {
        reason = !S_ISREG(st.st_mode) ? "it is not a plain file" : "it is not this user's own file";
        ::close(fd);
        return false;
    }
    std::string text;
    if (st.st_size > 0) {
        char last = '\n';
        if (::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n') text = "\n";
    } else {
        text = header;
    }
    text += bytes;
    // The added line feed or header counts too: with 90 bytes held and a limit of 100, 10 more fit
    // and 11 do not.
    if ((unsigned long long)st.st_size + text.size() > max_bytes) {
        reason = "it is full";
        ::close(fd);
        return false;
    }
    // A fresh file is known to the folder before anything in it counts.
    if (created && !sync_folder(path)) {
        reason = std::strerror(errno);
        ::close(fd);
        return false;
    }
    bool ok = write_all(fd, text.data(), text.size());
    if (!ok) reason = std::strerror(errno);
    if (ok && sync == Sync::file && ::fsync(fd) != 0) {
        ok = false;
        reason = std::strerror(errno);
    }
    ::close(fd);
    return ok;
}

bool remove(const std::string& path, std::string& reason) {
    // A name already missing counts as removed, and the folder is still flushed.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        reason = std::strerror(errno);
        return false;
    }
    if (!sync_folder(path)) {
        // The name is gone for every later open; only a power cut could bring it back, and the
        // journal's lines are then already in the files it was folded into.
        reason = std::strerror(errno);
    }
    return true;
}

}  // namespace journal_file
