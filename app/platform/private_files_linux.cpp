/*
 * Decides by owner, type and mode whether folders, sockets and files belong to this user alone.
 * Paths are looked at with lstat, so a link is judged as a link and not by its target. The private
 * root is tried in the runtime folder first and in the temporary folder second, each time made and
 * then checked again.
 */
#include "platform/private_files.h"

#include <QDir>
#include <QFile>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace private_files {

bool make_private_folder(const QString& dir) {
    const QByteArray native = QFile::encodeName(dir);
    // An existing name is no failure yet: the checks below decide whether it can be used.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
    // Reached only for a folder this user owns, so one left at 0755 is tightened to 0700 and not
    // refused.
    if ((st.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0) return false;
    return true;
}

namespace {

// A folder of this user's only: a real folder (no link), owned by this user, open to no one else.
bool owned_private(const QString& dir) {
    struct stat st {};
    if (::lstat(QFile::encodeName(dir).constData(), &st) != 0) return false;
    // Any group or other bit refuses the folder: 0750 & 077 is 050, 0700 & 077 is 0.
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

}  // namespace

QString private_root(QString* problem) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // An unset, relative or shared runtime folder is passed over without a message, as is one
    // where the subfolder cannot be made.
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && owned_private(runtime)) {
        const QString dir = QDir::cleanPath(runtime) + QStringLiteral("/vantrel");
        if (make_private_folder(dir) && owned_private(dir)) return dir;
    }
    const QString dir = QDir::cleanPath(QDir::tempPath()) + QStringLiteral("/vantrel-") + QString::number(::geteuid());
    if (make_private_folder(dir) && owned_private(dir)) return dir;
    if (problem)
        *problem = QStringLiteral("The folder %1 belongs to someone else or cannot be made private, so "
                                  "vantrel cannot keep its files there safely. Remove it, or set "
                                  "XDG_RUNTIME_DIR to a folder of your own, and start vantrel again.")
                       .arg(dir);
    return {};
}

bool own_socket(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return false;
    return S_ISSOCK(st.st_mode) && st.st_uid == ::geteuid();
}

QString not_own_file(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    if (st.st_uid != ::geteuid()) return QStringLiteral("it belongs to another user");
    if (st.st_nlink != 1) return QStringLiteral("it has a second name (a hard link)");
    return {};
}

bool same_file(const QFile& handle, const QString& path) {
    struct stat held {};
    struct stat named {};
    // handle() is -1 while the QFile is not open.
    if (handle.handle() < 0 || ::fstat(handle.handle(), &held) != 0) return false;
    if (::lstat(QFile::encodeName(path).constData(), &named) != 0) return false;
    // Device and inode together identify a file, so one renamed over the path differs even with
    // equal content. The open handle keeps its inode from being reused meanwhile.
    return S_ISREG(named.st_mode) && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace private_files
