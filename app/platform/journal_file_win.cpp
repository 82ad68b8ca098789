/*
 * Appends to and removes a journal through Win32 handles. An append opens or creates the file,
 * inspects it through the handle, builds the line feed or header and the bytes into one text,
 * tests that against the limit and then writes it. Each failing step turns the system's error code
 * into text before the handle is closed, since CloseHandle could change that code.
 */
#include "platform/journal_file.h"

#include <QDir>
#include <QString>

#include <windows.h>

namespace journal_file {

namespace {

std::wstring wide(const std::string& utf8) {
    return QDir::toNativeSeparators(QString::fromStdString(utf8)).toStdWString();
}

std::string error_text(DWORD code) {
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address through the cast
    // pointer, so LocalFree must release it.
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // System messages end in a line break, hence trimmed; code 5 without a message reads "error
    // 5".
    QString s = n && text ? QString::fromWCharArray(text, int(n)).trimmed() : QStringLiteral("error %1").arg(code);
    if (text) LocalFree(text);
    return s.toStdString();
}

bool write_all(HANDLE h, const char* data, std::size_t size) {
    while (size > 0) {
        // WriteFile takes a 32-bit count, so large data goes in pieces of at most 256 MiB: 600 MiB
        // is written as 256, 256 and 88.
        const DWORD chunk = size > 0x10000000 ? 0x10000000 : DWORD(size);
        DWORD wrote = 0;
        if (!WriteFile(h, data, chunk, &wrote, nullptr)) return false;
        data += wrote;
        size -= wrote;
    }
    return true;
}

}  // namespace

bool append(const std::string& path, const std::string& header, const std::string& bytes, Sync sync,
            unsigned long long max_bytes, std::string& reason) {
    const std::wstring name = wide(path);
    // Opened as the name itself, a reparse point included, so a link is seen and not followed.
    HANDLE h = CreateFileW(name.c_str(), FILE_APPEND_DATA | FILE_READ_DATA | FILE_READ_ATTRIBUTES, FILE_SHARE_READ,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    bool created = false;
    if (h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_NOT_FOUND) {
        // CREATE_NEW fails if another process has made the file since the first open, so a
        // stranger's file is not taken for a new one.
        h = CreateFileW(name.c_str(), FILE_APPEND_DATA | FILE_READ_DATA | FILE_READ_ATTRIBUTES, FILE_SHARE_READ,
                        nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        created = h != INVALID_HANDLE_VALUE;
    }
    if (h == INVALID_HANDLE_VALUE) {
        reason = error_text(GetLastError());
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(h, &info)) {
        reason = error_text(GetLastError());
        CloseHandle(h);
        return false;
    }
    if ((info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0 ||
        GetFileType(h) != FILE_TYPE_DISK || info.nNumberOfLinks != 1) {
        reason = "it is not a plain file";
        CloseHandle(h);
        return false;
    }
    // The cast comes before the shift, which would otherwise overflow 32 bits: high 1 and low 5
    // give 4294967301.
    const unsigned long long size = (unsigned long long)info.nFileSizeHigh << 32 | info.nFileSizeLow;
    std::string text;
    if (size > 0) {
        char last = '\n';
        DWORD got = 0;
        // On a handle opened without FILE_FLAG_OVERLAPPED this only sets the read position. The
        // last byte's offset is split in two: size 0x100000001 gives OffsetHigh 1 and Offset 0.
        OVERLAPPED at{};
        at.Offset = DWORD((size - 1) & 0xffffffffULL);
        at.OffsetHigh = DWORD((size - 1) >> 32);
        if (ReadFile(h, &last, 1, &got, &at) && got == 1 && last != '\n') text = "\n";
    } else {
        text = header;
    }
    text += bytes;
    if (size + text.size() > max_bytes) {
        reason = "it is full";
        CloseHandle(h);
        return false;
    }
    (void)created;  // the folder's entry is durable with the file's own flush on NTFS
    // The handle has FILE_APPEND_DATA but not FILE_WRITE_DATA, so the bytes land at the end
    // although the read above moved the file position.
    bool ok = write_all(h, text.data(), text.size());
    if (!ok) reason = error_text(GetLastError());
    if (ok && sync == Sync::file && !FlushFileBuffers(h)) {
        ok = false;
        reason = error_text(GetLastError());
    }
    CloseHandle(h);
    return ok;
}

bool remove(const std::string& path, std::string& reason) {
    if (DeleteFileW(wide(path).c_str())) return true;
    const DWORD code = GetLastError();
    // A missing file or a missing folder both mean nothing is left under the name.
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return true;
    reason = error_text(code);
    return false;
}

}  // namespace journal_file
