// The freedesktop.org trash of the user's home: $XDG_DATA_HOME/Trash (by default
// ~/.local/share/Trash) with the items under files/ and one info/<name>.trashinfo each,
// naming the original path and the time of deletion.
#include "platform/trash_platform.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trash_platform {
namespace {

QString trash_root() {
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty() || !QDir::isAbsolutePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(data) + QStringLiteral("/Trash");
}

bool make_private_dir(const QString& dir) {
    const QByteArray d = QFile::encodeName(dir);
    if (::mkdir(d.constData(), 0700) == 0 || errno == EEXIST) {
        struct stat st {};
        return ::stat(d.constData(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    return false;
}

bool exists_no_follow(const QByteArray& path) {
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0;
}

// rename(2) that fails with EEXIST instead of replacing what is at `to`.
int rename_no_replace(const QByteArray& from, const QByteArray& to) {
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the flag: check, then move.
    if (exists_no_follow(to)) return EEXIST;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

bool write_all(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

// The name in the trash for the n-th try: "name", then "name.2", "name.3", ...
QString candidate(const QString& base, int n) {
    return n == 1 ? base : base + u'.' + QString::number(n);
}

}  // namespace

Move move_to_trash(const QString& path) {
    Move result;
    const QByteArray src = QFile::encodeName(path);
    if (!exists_no_follow(src)) {
        result.outcome = Outcome::Missing;
        return result;
    }
    const QString base = QFileInfo(path).fileName();
    const QString root = trash_root();
    const QString filesDir = root + QStringLiteral("/files");
    const QString infoDir = root + QStringLiteral("/info");
    if (base.isEmpty() || !QDir().mkpath(QFileInfo(root).absolutePath()) ||
        !make_private_dir(root) || !make_private_dir(filesDir) || !make_private_dir(infoDir))
        return result;  // refused

    const QByteArray info =
        QByteArrayLiteral("[Trash Info]\nPath=") + QUrl::toPercentEncoding(path, "/") +
        QByteArrayLiteral("\nDeletionDate=") +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toUtf8() +
        '\n';
    // The info file is written under a temporary name and linked to its final name, which
    // reserves that name in the trash (a link never replaces an existing file).
    const QByteArray tmp = QFile::encodeName(
        infoDir + QStringLiteral("/.vantrel-%1.tmp").arg(QCoreApplication::applicationPid()));
    ::unlink(tmp.constData());
    const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return result;
    const bool written = write_all(fd, info) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !written) {
        ::unlink(tmp.constData());
        return result;
    }

    for (int n = 1; n <= 10000; ++n) {
        const QString name = candidate(base, n);
        const QByteArray infoPath = QFile::encodeName(infoDir + u'/' + name + QStringLiteral(".trashinfo"));
        if (::link(tmp.constData(), infoPath.constData()) != 0) {
            if (errno == EEXIST) continue;
            break;  // refused
        }
        const QString target = filesDir + u'/' + name;
        const int err = rename_no_replace(src, QFile::encodeName(target));
        if (err == 0) {
            result.outcome = Outcome::Moved;
            result.trashPath = target;
            break;
        }
        ::unlink(infoPath.constData());
        if (err == EEXIST || err == ENOTEMPTY) continue;  // a stray item under that name
        if (err == ENOENT) result.outcome = Outcome::Missing;  // gone meanwhile
        else if (err == EXDEV) result.outcome = Outcome::Refused;  // another file system
        else result.outcome = Outcome::Locked;
        break;
    }
    ::unlink(tmp.constData());
    return result;
}

bool put_back(const QString& trashPath, const QString& path) {
    const QByteArray from = QFile::encodeName(trashPath);
    if (trashPath.isEmpty() || path.isEmpty() || !exists_no_follow(from)) return false;
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
    if (rename_no_replace(from, QFile::encodeName(path)) != 0) return false;
    // Drop the item's info file when it came from a trash's files/ folder.
    const QFileInfo item(trashPath);
    const QDir filesDir = item.dir();
    if (filesDir.dirName() == QStringLiteral("files")) {
        const QString info = QFileInfo(filesDir.absolutePath()).absolutePath() +
                             QStringLiteral("/info/") + item.fileName() +
                             QStringLiteral(".trashinfo");
        ::unlink(QFile::encodeName(info).constData());
    }
    return true;
}

QString bin_word() { return QStringLiteral("trash"); }

}  // namespace trash_platform
