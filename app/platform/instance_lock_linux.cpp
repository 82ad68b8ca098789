#include "platform/instance_lock.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace instance_lock {

namespace {

QString system_text(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// What the holder wrote: one line, a few hundred bytes at most.
QString read_name(int fd) {
    char buf[1024];
    const ssize_t n = ::pread(fd, buf, sizeof buf, 0);
    if (n <= 0) return {};
    QByteArray bytes(buf, int(n));
    const qsizetype nl = bytes.indexOf('\n');
    if (nl < 0) return {};
    return QFile::decodeName(bytes.left(nl));
}

bool write_name(int fd, const QString& socket) {
    const QByteArray line = QFile::encodeName(socket) + '\n';
    if (::ftruncate(fd, 0) != 0) return false;
    return ::pwrite(fd, line.constData(), size_t(line.size()), 0) == ssize_t(line.size());
}

}  // namespace

Outcome take(const QString& folder, const QString& socket, QString* holder, QString* problem) {
    const QString path = folder + QStringLiteral("/vantrel.lock");
    // Open for reading and writing, made when missing, never through a link; not handed on to
    // the programs this one starts, so a converter left running never holds the lock.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int error = errno;
        if (problem)
            *problem = QStringLiteral("The lock file %1 cannot be opened (%2).").arg(path, system_text(error));
        // O_NOFOLLOW refuses a link with ELOOP.
        return error == ELOOP ? Outcome::unsafe : Outcome::unavailable;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1) {
        ::close(fd);
        if (problem)
            *problem = QStringLiteral("The lock file %1 is not a plain file of this user's; remove it and start "
                                      "vantrel again.").arg(path);
        return Outcome::unsafe;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK) {
            if (holder) *holder = read_name(fd);
            ::close(fd);
            return Outcome::held;
        }
        ::close(fd);
        if (problem) *problem = QStringLiteral("The lock file %1 cannot be locked (%2).").arg(path, system_text(error));
        return Outcome::unavailable;
    }
    // Held from here to the process's end: the descriptor is never closed.
    write_name(fd, socket);
    return Outcome::taken;
}

}  // namespace instance_lock
