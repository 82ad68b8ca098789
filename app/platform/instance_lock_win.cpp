#include "platform/instance_lock.h"

#include <QDir>

#include <windows.h>

namespace instance_lock {

namespace {

QString system_text(DWORD error) {
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString out = text ? QString::fromWCharArray(text).trimmed() : QStringLiteral("error %1").arg(error);
    if (text) LocalFree(text);
    return out;
}

// The lock covers one byte far past the file's text: Windows locks keep others from reading
// the bytes they cover, and the holder's name must stay readable.
OVERLAPPED lock_range() {
    OVERLAPPED at{};
    at.Offset = 0;
    at.OffsetHigh = 1;
    return at;
}

QString read_name(HANDLE h) {
    char buf[1024];
    DWORD got = 0;
    OVERLAPPED from{};
    if (!ReadFile(h, buf, sizeof buf, &got, &from) || got == 0) return {};
    const QByteArray bytes(buf, int(got));
    const qsizetype nl = bytes.indexOf('\n');
    return nl < 0 ? QString() : QString::fromUtf8(bytes.left(nl));
}

void write_name(HANDLE h, const QString& socket) {
    const QByteArray line = socket.toUtf8() + '\n';
    LARGE_INTEGER zero{};
    if (!SetFilePointerEx(h, zero, nullptr, FILE_BEGIN) || !SetEndOfFile(h)) return;
    DWORD put = 0;
    WriteFile(h, line.constData(), DWORD(line.size()), &put, nullptr);
}

}  // namespace

Outcome take(const QString& folder, const QString& socket, QString* holder, QString* problem) {
    const QString path = QDir::toNativeSeparators(folder + QStringLiteral("/vantrel.lock"));
    // The link itself is opened, never what it points to; the handle is not inherited by the
    // programs this one starts.
    HANDLE h = CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (problem) *problem = QStringLiteral("The lock file %1 cannot be opened (%2).").arg(path, system_text(error));
        return Outcome::unavailable;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(h, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || info.nNumberOfLinks != 1 ||
        GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        if (problem)
            *problem = QStringLiteral("The lock file %1 is not a plain file of this user's; remove it and start "
                                      "vantrel again.").arg(path);
        return Outcome::unsafe;
    }
    OVERLAPPED range = lock_range();
    if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &range)) {
        const DWORD error = GetLastError();
        if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) {
            if (holder) *holder = read_name(h);
            CloseHandle(h);
            return Outcome::held;
        }
        CloseHandle(h);
        if (problem) *problem = QStringLiteral("The lock file %1 cannot be locked (%2).").arg(path, system_text(error));
        return Outcome::unavailable;
    }
    // Held from here to the process's end: the handle is never closed.
    write_name(h, socket);
    return Outcome::taken;
}

}  // namespace instance_lock
