#include "platform/private_files.h"

#include <QFile>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace private_files {

bool make_private_folder(const QString& dir) {
    const QByteArray native = QFile::encodeName(dir);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
    if ((st.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0) return false;
    return true;
}

bool same_file(const QFile& handle, const QString& path) {
    struct stat held {};
    struct stat named {};
    if (handle.handle() < 0 || ::fstat(handle.handle(), &held) != 0) return false;
    if (::lstat(QFile::encodeName(path).constData(), &named) != 0) return false;
    return S_ISREG(named.st_mode) && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace private_files
