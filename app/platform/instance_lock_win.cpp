#include "platform/instance_lock.h"

#include <QDateTime>
#include <QDir>

#include <windows.h>

#include "platform.h"

namespace instance_lock {

namespace {

// The handle of the lock this process holds, or none.
HANDLE g_held = INVALID_HANDLE_VALUE;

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
    const auto wide = [](const QString& p) { return reinterpret_cast<const wchar_t*>(p.utf16()); };
    // The link itself is opened, never what it points to; the handle is not inherited by the
    // programs this one starts.
    const auto open = [&](DWORD disposition) {
        return CreateFileW(wide(path), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           disposition, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    };
    // Why what is at the name is not a lock file of this user's alone; empty when it is one.
    const auto oddness = [](HANDLE h) -> QString {
        BY_HANDLE_FILE_INFORMATION info{};
        if (!GetFileInformationByHandle(h, &info)) return QStringLiteral("it is not a plain file");
        if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return QStringLiteral("it is a symbolic link");
        if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return QStringLiteral("it is a folder");
        if (GetFileType(h) != FILE_TYPE_DISK) return QStringLiteral("it is not a plain file");
        if (info.nNumberOfLinks != 1) return QStringLiteral("it has a second name (a hard link)");
        return {};
    };
    HANDLE h = open(OPEN_ALWAYS);
    QString odd;
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        const DWORD attributes = GetFileAttributesW(wide(path));
        if (attributes == INVALID_FILE_ATTRIBUTES || error == ERROR_SHARING_VIOLATION) {
            if (problem) *problem = QStringLiteral("The lock file %1 cannot be opened (%2); vantrel started without it.").arg(path, system_text(error));
            return Outcome::unavailable;
        }
        odd = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) ? QStringLiteral("it is a symbolic link")
              : (attributes & FILE_ATTRIBUTE_DIRECTORY)   ? QStringLiteral("it is a folder")
                                                          : QString();
        if (odd.isEmpty()) {
            if (problem) *problem = QStringLiteral("The lock file %1 cannot be opened (%2); vantrel started without it.").arg(path, system_text(error));
            return Outcome::unavailable;
        }
    } else {
        odd = oddness(h);
        if (!odd.isEmpty()) {
            // A plain file that another window holds is that window's lock, not a stray file.
            OVERLAPPED range = lock_range();
            if (GetFileType(h) == FILE_TYPE_DISK &&
                !LockFileEx(h, LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &range) &&
                GetLastError() == ERROR_LOCK_VIOLATION) {
                if (holder) *holder = read_name(h);
                CloseHandle(h);
                return Outcome::held;
            }
            CloseHandle(h);
            h = INVALID_HANDLE_VALUE;
        }
    }
    // Something at the name that is not a lock file of this user's alone is never used: it is
    // set aside, as a data file that cannot be read is, and a new lock made. The move is the
    // data files' own, which moves a link as itself or not at all.
    QString asideNotice;
    if (!odd.isEmpty()) {
        const QString aside = QStringLiteral("vantrel.lock.unreadable-") +
                              QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        const QString asidePath = QDir::toNativeSeparators(folder + QLatin1Char('/') + aside);
        if (!vadodo::RealFileOps().move_file(path.toStdString(), asidePath.toStdString())) {
            if (problem)
                *problem = QStringLiteral("vantrel cannot use its lock file %1 (%2), and could not set it aside. "
                                          "Remove it and start vantrel again.")
                               .arg(path, odd);
            return Outcome::unsafe;
        }
        asideNotice = QStringLiteral("vantrel could not use vantrel.lock (%1). The file was set aside as %2 in %3, "
                                     "and vantrel made a new one.")
                          .arg(odd, aside, QDir::toNativeSeparators(folder));
        h = open(CREATE_NEW);
        if (h == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_EXISTS) {
                // Something took the name between the move and the open: never opened through.
                if (problem)
                    *problem = QStringLiteral("vantrel cannot use its lock file %1 (something else appeared "
                                              "there). Remove it and start vantrel again.").arg(path);
                return Outcome::unsafe;
            }
            if (problem) *problem = QStringLiteral("The lock file %1 cannot be opened (%2); vantrel started without it.").arg(path, system_text(error));
            return Outcome::unavailable;
        }
        if (!oddness(h).isEmpty()) {
            CloseHandle(h);
            if (problem)
                *problem = QStringLiteral("The lock file %1 is not a plain file of this user's; remove it and start "
                                          "vantrel again.").arg(path);
            return Outcome::unsafe;
        }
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
        if (problem) *problem = QStringLiteral("The lock file %1 cannot be locked (%2); vantrel started without it.").arg(path, system_text(error));
        return Outcome::unavailable;
    }
    // Held from here until release() or the process's end.
    write_name(h, socket);
    g_held = h;
    if (problem) *problem = asideNotice;
    return Outcome::taken;
}

void release() {
    if (g_held == INVALID_HANDLE_VALUE) return;
    OVERLAPPED range = lock_range();
    UnlockFileEx(g_held, 0, 1, 0, &range);
    CloseHandle(g_held);
    g_held = INVALID_HANDLE_VALUE;
}

}  // namespace instance_lock
