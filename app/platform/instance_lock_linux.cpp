#include "platform/instance_lock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace instance_lock {

namespace {

// The descriptor of the lock this process holds, or -1.
int g_held = -1;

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

// Why what is at the name is not a lock file of this user's alone; empty when it is one.
QString oddness(const struct stat& st) {
    if (S_ISLNK(st.st_mode)) return QStringLiteral("it is a symbolic link");
    if (S_ISDIR(st.st_mode)) return QStringLiteral("it is a folder");
    if (!S_ISREG(st.st_mode)) return QStringLiteral("it is not a plain file");
    if (st.st_uid != ::geteuid()) return QStringLiteral("it belongs to another user");
    if (st.st_nlink != 1) return QStringLiteral("it has a second name (a hard link)");
    return {};
}

// Whether another process holds the lock on the plain file at `path` (one of another user's
// too: it is then that window's lock, not a stray file); `holder` is given the name it wrote.
bool held_by_another(const QByteArray& path, QString* holder) {
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool held = false;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        held = true;
        if (holder) *holder = read_name(fd);
    }
    ::close(fd);
    return held;
}

}  // namespace

Outcome take(const QString& folder, const QString& socket, QString* holder, QString* problem) {
    const QString path = folder + QStringLiteral("/vantrel.lock");
    const QByteArray native = QFile::encodeName(path);
    // Something at the name that is not a lock file of this user's alone (a link, a FIFO, a
    // device, a folder, another user's file, a file with a second name) is never opened
    // through: it is set aside, as a data file that cannot be read is, and a new lock made.
    struct stat st {};
    QString odd;
    if (::lstat(native.constData(), &st) == 0) odd = oddness(st);
    QString asideNotice;
    if (!odd.isEmpty()) {
        if (S_ISREG(st.st_mode) && held_by_another(native, holder)) return Outcome::held;
        const QString aside = QStringLiteral("vantrel.lock.unreadable-") +
                              QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        if (::rename(native.constData(), QFile::encodeName(folder + QLatin1Char('/') + aside).constData()) != 0) {
            if (problem)
                *problem = QStringLiteral("vantrel cannot use its lock file %1 (%2), and could not set it aside. "
                                          "Remove it and start vantrel again.")
                               .arg(QDir::toNativeSeparators(path), odd);
            return Outcome::unsafe;
        }
        asideNotice = QStringLiteral("vantrel could not use vantrel.lock (%1). The file was set aside as %2 in %3, "
                                     "and vantrel made a new one.")
                          .arg(odd, aside, QDir::toNativeSeparators(folder));
    }
    // Open for reading and writing, made when missing (only made, after a file was set aside),
    // never through a link and without waiting on anything that is not a plain file; not handed
    // on to the programs this one starts, so a converter left running never holds the lock.
    const int fd = ::open(native.constData(),
                          O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC |
                              (asideNotice.isEmpty() ? 0 : O_EXCL),
                          0600);
    if (fd < 0) {
        const int error = errno;
        // Something took the name between the look and the open: refused, never opened through.
        if (error == ELOOP || error == EEXIST || error == ENXIO || error == EISDIR) {
            if (problem)
                *problem = QStringLiteral("vantrel cannot use its lock file %1 (something that is not a plain file "
                                          "appeared there). Remove it and start vantrel again.")
                               .arg(QDir::toNativeSeparators(path));
            return Outcome::unsafe;
        }
        if (problem)
            *problem = QStringLiteral("The lock file %1 cannot be opened (%2); vantrel started without it.").arg(path, system_text(error));
        return Outcome::unavailable;
    }
    if (::fstat(fd, &st) != 0 || !oddness(st).isEmpty()) {
        ::close(fd);
        if (problem)
            *problem = QStringLiteral("The lock file %1 is not a plain file of this user's; remove it and start "
                                      "vantrel again.").arg(QDir::toNativeSeparators(path));
        return Outcome::unsafe;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK) {
            if (holder) *holder = read_name(fd);
            ::close(fd);
            return Outcome::held;
        }
        ::close(fd);
        if (problem) *problem = QStringLiteral("The lock file %1 cannot be locked (%2); vantrel started without it.").arg(path, system_text(error));
        return Outcome::unavailable;
    }
    // Held from here until release() or the process's end.
    write_name(fd, socket);
    g_held = fd;
    if (problem) *problem = asideNotice;
    return Outcome::taken;
}

void release() {
    if (g_held < 0) return;
    ::flock(g_held, LOCK_UN);
    ::close(g_held);
    g_held = -1;
}

}  // namespace instance_lock
