/*
 * Locks a folder against writing in the constructor, by the first way that works for the current
 * user, and remembers that way so the destructor can undo exactly it. Failure is not thrown: way_
 * stays none and how() tells the reason, so a test should ask locked() before relying on the
 * folder.
 */
#include "support/read_only_folder.h"

#include <QFile>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vantrel_test {

namespace {

// Sets or clears the immutable attribute of `path`; false when the file system or the
// process's rights refuse it.
bool set_immutable(const QByteArray& path, bool on) {
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // The current flags are read first, so that only the immutable bit changes and the folder's
    // other attributes survive.
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

}  // namespace

ReadOnlyFolder::ReadOnlyFolder(const QString& dir) : dir_(dir) {
    const QByteArray path = QFile::encodeName(dir);
    if (::geteuid() != 0) {
        // Read and search rights stay, so files in the folder can still be listed and opened.
        if (::chmod(path.constData(), S_IRUSR | S_IXUSR) == 0) {
            way_ = Way::permissions;
            how_ = QStringLiteral("permissions");
        } else {
            how_ = QStringLiteral("chmod: ") + QString::fromLocal8Bit(std::strerror(errno));
        }
        return;
    }
    // Permissions do not hold the super-user back: the folder is mounted on itself, read-only.
    if (::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) == 0) {
        // Linux ignores the read-only flag when a bind mount is first made, so it takes this
        // second call. If that is refused, the writable bind mount is removed again before the
        // next way is tried.
        if (::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0) {
            way_ = Way::mount;
            how_ = QStringLiteral("bind mount");
            return;
        }
        ::umount2(path.constData(), MNT_DETACH);
    }
    // Saved now because set_immutable() makes system calls that overwrite errno.
    const QString mount_error = QString::fromLocal8Bit(std::strerror(errno));
    if (set_immutable(path, true)) {
        way_ = Way::immutable;
        how_ = QStringLiteral("immutable attribute");
        return;
    }
    how_ = QStringLiteral("mount: ") + mount_error + QStringLiteral("; immutable attribute: ") +
           QString::fromLocal8Bit(std::strerror(errno));
}

ReadOnlyFolder::~ReadOnlyFolder() {
    const QByteArray path = QFile::encodeName(dir_);
    switch (way_) {
    // MNT_DETACH takes the mount away even while something still has a file open in it.
    case Way::mount: ::umount2(path.constData(), MNT_DETACH); break;
    case Way::immutable: set_immutable(path, false); break;
    case Way::permissions: ::chmod(path.constData(), S_IRWXU); break;
    case Way::none: break;
    }
}

bool ReadOnlyFolder::locked() const {
    if (way_ == Way::none) return false;
    // Tries to create a real file instead of trusting way_, since a call that succeeded does not
    // prove that writing is refused. The probe is removed if it could be made.
    const QByteArray probe = QFile::encodeName(dir_ + QStringLiteral("/.write-probe"));
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return true;
    ::close(fd);
    ::unlink(probe.constData());
    return false;
}

}  // namespace vantrel_test
