#include "platform/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <windows.h>

#include <io.h>

namespace private_files {

// The user's temporary folder is already private to the user on Windows.
bool make_private_folder(const QString& dir) {
    const QFileInfo info(dir);
    if (info.exists()) return info.isDir() && !info.isSymLink();
    return QDir().mkdir(dir);
}

// The user's temporary folder is the user's own on Windows; the program's folder lives in it.
QString private_root(QString* problem) {
    const QString dir = QDir::cleanPath(QDir::tempPath()) + QStringLiteral("/vantrel");
    if (make_private_folder(dir)) return dir;
    if (problem)
        *problem = QStringLiteral("The folder %1 cannot be made, so vantrel cannot keep its files there.")
                       .arg(QDir::toNativeSeparators(dir));
    return {};
}

// Named pipes carry no owner that a path shows; the pipe's name holds the user's name.
bool own_socket(const QString&) { return true; }

// A file of the user's own profile folder; a second name is the one thing a path shows.
QString not_own_file(const QString& path) {
    HANDLE h = CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()), 0,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {};
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = GetFileInformationByHandle(h, &info) != 0;
    CloseHandle(h);
    if (!ok || (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))) return {};
    if (info.nNumberOfLinks != 1) return QStringLiteral("it has a second name (a hard link)");
    return {};
}

bool same_file(const QFile& handle, const QString& path) {
    const intptr_t os = _get_osfhandle(handle.handle());
    if (os == -1) return false;
    BY_HANDLE_FILE_INFORMATION held{};
    if (!GetFileInformationByHandle(reinterpret_cast<HANDLE>(os), &held)) return false;
    HANDLE named = CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()), 0,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (named == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = GetFileInformationByHandle(named, &info) != 0;
    CloseHandle(named);
    return ok && !(info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
           info.dwVolumeSerialNumber == held.dwVolumeSerialNumber &&
           info.nFileIndexHigh == held.nFileIndexHigh && info.nFileIndexLow == held.nFileIndexLow;
}

}  // namespace private_files
