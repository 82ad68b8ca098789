#include "platform/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <windows.h>

#include <aclapi.h>
#include <io.h>

#include <vector>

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

namespace {

// The SIDs this process's objects are made under: its user, and the token's default owner (the
// Administrators group for an elevated administrator).
bool is_own_sid(PSID sid) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    bool mine = false;
    for (const TOKEN_INFORMATION_CLASS what : {TokenUser, TokenOwner}) {
        DWORD size = 0;
        GetTokenInformation(token, what, nullptr, 0, &size);
        if (size == 0) continue;
        std::vector<unsigned char> buf(size);
        if (!GetTokenInformation(token, what, buf.data(), size, &size)) continue;
        const PSID own = what == TokenUser ? reinterpret_cast<TOKEN_USER*>(buf.data())->User.Sid
                                           : reinterpret_cast<TOKEN_OWNER*>(buf.data())->Owner;
        if (own && EqualSid(own, sid)) mine = true;
    }
    CloseHandle(token);
    return mine;
}

}  // namespace

// Named pipes are seen by every user of the machine, so a pipe of the expected name may be
// someone else's: its owner is asked. The look is a connection the listener sees and closes.
bool own_socket(const QString& name) {
    if (name.isEmpty()) return false;
    const QString path = name.startsWith(QStringLiteral("\\\\.\\pipe\\")) || name.startsWith(QStringLiteral("//./pipe/"))
                             ? QDir::toNativeSeparators(name)
                             : QStringLiteral("\\\\.\\pipe\\") + name;
    const auto* wide = reinterpret_cast<const wchar_t*>(path.utf16());
    HANDLE pipe = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 2 && pipe == INVALID_HANDLE_VALUE; ++attempt) {
        pipe = CreateFileW(wide, READ_CONTROL, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (pipe == INVALID_HANDLE_VALUE && (GetLastError() != ERROR_PIPE_BUSY || !WaitNamedPipeW(wide, 200))) break;
    }
    if (pipe == INVALID_HANDLE_VALUE) return false;
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    const DWORD got = GetSecurityInfo(pipe, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                                      nullptr, &sd);
    CloseHandle(pipe);
    const bool mine = got == ERROR_SUCCESS && owner && is_own_sid(owner);
    if (sd) LocalFree(sd);
    return mine;
}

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
