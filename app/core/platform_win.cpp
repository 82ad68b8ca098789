// System calls of the file-system layer on Windows (MSVC or MinGW-w64).
// UTF-8 paths become UTF-16 and, from 240 bytes on, take the long-path form.
#ifdef _WIN32

// rand_s, the system's cryptographic random numbers, is declared only with this set first.
#ifndef _CRT_RAND_S
#define _CRT_RAND_S
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "platform.h"
#include "platform_os.h"

namespace vadodo::os {

namespace {

std::wstring widen(const std::string& s) {
    if (s.empty()) return std::wstring();
    int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    if (n <= 0) return std::wstring();
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    if (MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), &w[0], n) != n)
        return std::wstring();
    return w;
}

std::string narrow(const std::wstring& w) {
    if (w.empty()) return std::string();
    int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                nullptr, nullptr);
    if (n <= 0) return std::string();
    std::string s(static_cast<std::size_t>(n), '\0');
    if (WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), &s[0], n, nullptr,
                            nullptr) != n)
        return std::string();
    return s;
}

// Every file call goes through this: the long-path form, then UTF-16. A path
// that cannot be converted gives an empty name, so the call fails.
std::wstring wpath(const std::string& path) { return widen(win_long_path(path)); }

bool file_id(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
    std::wstring w = wpath(path);
    if (w.empty()) return false;
    HANDLE h = CreateFileW(w.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    BOOL ok = GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    return ok != 0;
}

}  // namespace

std::string last_error_text() {
    const DWORD code = GetLastError();
    if (code == 0) {
        const int e = errno;
        char buf[256] = {};
        strerror_s(buf, sizeof buf, e);
        return buf;
    }
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string out = n && text ? narrow(std::wstring(text, n)) : "error " + std::to_string(code);
    if (text) LocalFree(text);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == '.'))
        out.pop_back();
    return out;
}

void pause_ms(int ms) { Sleep(static_cast<DWORD>(ms)); }

// The system heap commits its own room as it grows: nothing to ask.
void widen_heap_growth() {}
void narrow_heap_growth() {}

namespace {

// Opens a regular file for reading under read_regular's rules: pipes, devices and folders
// refused, more than max_bytes refused before anything is read. On Read, `h` is open and `size`
// is the file's size.
ReadEnd open_regular(const std::string& path, unsigned long long max_bytes, std::string& reason,
                     bool follow_links, HANDLE& h, unsigned long long& size) {
    h = INVALID_HANDLE_VALUE;
    std::wstring w = wpath(path);
    if (w.empty()) {
        reason = "no path";
        return ReadEnd::Missing;
    }
    SetLastError(0);
    // Without following, the link itself is opened, and refused below.
    const DWORD flags = FILE_ATTRIBUTE_NORMAL | (follow_links ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    HANDLE f = CreateFileW(w.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, flags, nullptr);
    if (f == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        reason = last_error_text();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return ReadEnd::Missing;
        // A folder is not opened as a file: the open is refused as if access were denied.
        if (code == ERROR_ACCESS_DENIED) {
            const DWORD a = GetFileAttributesW(w.c_str());
            if (a != INVALID_FILE_ATTRIBUTES && !follow_links && (a & FILE_ATTRIBUTE_REPARSE_POINT)) {
                reason = "it is a symbolic link";
                return ReadEnd::NotAFile;
            }
            if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY)) {
                reason = "it is a folder";
                return ReadEnd::NotAFile;
            }
        }
        return ReadEnd::Failed;
    }
    if (!follow_links) {
        BY_HANDLE_FILE_INFORMATION info;
        if (GetFileInformationByHandle(f, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            reason = "it is a symbolic link";
            CloseHandle(f);
            return ReadEnd::NotAFile;
        }
    }
    // Pipes and devices are refused before anything is read.
    LARGE_INTEGER bytes{};
    if (GetFileType(f) != FILE_TYPE_DISK || !GetFileSizeEx(f, &bytes)) {
        reason = "it is not a plain file";
        CloseHandle(f);
        return ReadEnd::NotAFile;
    }
    if (static_cast<unsigned long long>(bytes.QuadPart) > max_bytes) {
        reason = too_big_text(max_bytes);
        CloseHandle(f);
        return ReadEnd::TooBig;
    }
    h = f;
    size = static_cast<unsigned long long>(bytes.QuadPart);
    return ReadEnd::Read;
}

// Reads the open file to its end in blocks handed to `each`, at most max_bytes in all.
ReadEnd read_blocks(HANDLE h, unsigned long long max_bytes, std::string& reason, char* buf, DWORD room,
                    const std::function<void(const char*, std::size_t)>& each) {
    unsigned long long have = 0;
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(h, buf, room, &n, nullptr)) {
            reason = last_error_text();
            CloseHandle(h);
            return ReadEnd::Failed;
        }
        if (n == 0) break;
        have += n;
        // The file grew past the limit while it was read.
        if (have > max_bytes) {
            reason = too_big_text(max_bytes);
            CloseHandle(h);
            return ReadEnd::TooBig;
        }
        each(buf, n);
    }
    CloseHandle(h);
    return ReadEnd::Read;
}

}  // namespace

ReadEnd read_regular_blocks(const std::string& path, unsigned long long max_bytes, std::string& reason,
                            bool follow_links, const std::function<void(const char*, std::size_t)>& each) {
    HANDLE h = INVALID_HANDLE_VALUE;
    unsigned long long size = 0;
    const ReadEnd opened = open_regular(path, max_bytes, reason, follow_links, h, size);
    if (opened != ReadEnd::Read) return opened;
    std::vector<char> block(kReadBlockBytes);
    return read_blocks(h, max_bytes, reason, block.data(), static_cast<DWORD>(block.size()), each);
}

ReadEnd read_regular(const std::string& path, unsigned long long max_bytes, std::string& out,
                     std::string& reason, bool follow_links) {
    out.clear();
    HANDLE h = INVALID_HANDLE_VALUE;
    unsigned long long size = 0;
    const ReadEnd opened = open_regular(path, max_bytes, reason, follow_links, h, size);
    if (opened != ReadEnd::Read) return opened;
    // Room for the whole file made once: a string doubling as it grows would hold the text
    // twice while it moves.
    out.reserve(static_cast<std::size_t>(size));
    char buf[65536];
    const ReadEnd end = read_blocks(h, max_bytes, reason, buf, sizeof buf,
                                    [&](const char* bytes, std::size_t n) { out.append(bytes, n); });
    if (end != ReadEnd::Read) out.clear();
    return end;
}

std::FILE* open_regular_for_reading(const std::string& path) {
    std::FILE* f = open_file(path, "rb");
    if (!f) return nullptr;
    const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f)));
    if (h == INVALID_HANDLE_VALUE || GetFileType(h) != FILE_TYPE_DISK) {
        std::fclose(f);
        return nullptr;
    }
    return f;
}

bool regular_file(const std::string& path) {
    std::wstring w = wpath(path);
    if (w.empty()) return false;
    struct _stat64 st;
    return _wstat64(w.c_str(), &st) == 0 && (st.st_mode & _S_IFREG) != 0;
}

std::FILE* open_file(const std::string& path, const char* mode) {
    std::wstring w = wpath(path);
    std::wstring m = widen(mode ? std::string(mode) : std::string());
    if (w.empty() || m.empty()) return nullptr;
    return _wfopen(w.c_str(), m.c_str());
}

bool stat_path(const std::string& path, long long& size, long long& mtime, bool& is_folder) {
    std::wstring w = wpath(path);
    if (w.empty()) return false;
    struct _stat64 st;
    if (_wstat64(w.c_str(), &st) != 0) return false;
    size = static_cast<long long>(st.st_size);
    mtime = static_cast<long long>(st.st_mtime);
    is_folder = (st.st_mode & _S_IFDIR) != 0;
    return true;
}

bool delete_file(const std::string& path) {
    std::wstring w = wpath(path);
    return !w.empty() && _wremove(w.c_str()) == 0;
}

bool make_folder(const std::string& path) {
    std::wstring w = wpath(path);
    return !w.empty() && CreateDirectoryW(w.c_str(), nullptr) != 0;
}

bool same_file(const std::string& a, const std::string& b) {
    BY_HANDLE_FILE_INFORMATION ia, ib;
    if (!file_id(a, ia) || !file_id(b, ib)) return false;
    return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
           ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

bool copy_file(const std::string& source, const std::string& target) {
    std::wstring s = wpath(source), t = wpath(target);
    if (s.empty() || t.empty()) return false;
    // The copy is always a new file: a plain file at the target goes first (so another name
    // of it keeps its bytes); a link or a folder there is refused, never followed.
    const NameKind there = name_facts(target).kind;
    if (there == NameKind::Link || there == NameKind::Folder || there == NameKind::Other) {
        SetLastError(ERROR_FILE_EXISTS);
        return false;
    }
    if (there == NameKind::File && !DeleteFileW(t.c_str())) return false;
    return CopyFileW(s.c_str(), t.c_str(), TRUE) != 0;
}

namespace {

// Whether a move of the name moves the name itself. Windows moves a link as itself, and a
// handle opened on it with FILE_FLAG_OPEN_REPARSE_POINT is the link's. Wine shows a link to a
// folder as a reparse point but opens, and moves, the folder it names; there the handle is
// the folder's.
bool moves_as_itself(const std::wstring& w) {
    const DWORD a = GetFileAttributesW(w.c_str());
    if (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_REPARSE_POINT)) return true;
    HANDLE h = CreateFileW(w.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool itself = GetFileInformationByHandle(h, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
    CloseHandle(h);
    return itself;
}

}  // namespace

bool move_file(const std::string& source, const std::string& target) {
    std::wstring s = wpath(source), t = wpath(target);
    if (s.empty() || t.empty()) return false;
    // A link that would not move as itself is not moved: what it names stays where it is.
    if (!moves_as_itself(s)) {
        SetLastError(ERROR_CANT_ACCESS_FILE);
        return false;
    }
    // Copy-allowed only: another volume copies and deletes; an existing
    // target is never replaced.
    return MoveFileExW(s.c_str(), t.c_str(), MOVEFILE_COPY_ALLOWED) != 0;
}

bool replace_file(const std::string& source, const std::string& target) {
    std::wstring s = wpath(source), t = wpath(target);
    if (s.empty() || t.empty()) return false;
    return MoveFileExW(s.c_str(), t.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) !=
           0;
}

NameFacts name_facts(const std::string& path) {
    NameFacts f;
    std::wstring w = wpath(path);
    if (w.empty()) return f;
    const DWORD a = GetFileAttributesW(w.c_str());
    if (a == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) f.kind = NameKind::Missing;
        return f;
    }
    if (a & FILE_ATTRIBUTE_REPARSE_POINT) f.kind = NameKind::Link;
    else if (a & FILE_ATTRIBUTE_DIRECTORY) f.kind = NameKind::Folder;
    else if (a & FILE_ATTRIBUTE_DEVICE) f.kind = NameKind::Other;
    else f.kind = NameKind::File;
    return f;
}

namespace {

// CREATE_NEW fails on any entry at the name, a link or junction included, so nothing is
// ever opened through one; no other process may open the file while it is written.
HANDLE create_exclusive(const std::string& path) {
    std::wstring w = wpath(path);
    if (w.empty()) {
        SetLastError(ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    return CreateFileW(w.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

bool exists_code(DWORD code) { return code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS; }

}  // namespace

NewFileEnd write_new_file(const std::string& path, const std::string& bytes, unsigned,
                          std::string& reason) {
    HANDLE h = create_exclusive(path);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        reason = last_error_text();
        return exists_code(code) ? NewFileEnd::Exists : NewFileEnd::Failed;
    }
    bool ok = true;
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (ok && left > 0) {
        const DWORD chunk = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
        DWORD written = 0;
        ok = WriteFile(h, p, chunk, &written, nullptr) != 0 && written == chunk;
        p += chunk;
        left -= chunk;
    }
    if (ok) ok = FlushFileBuffers(h) != 0;
    if (!ok) reason = last_error_text();
    if (!CloseHandle(h) && ok) {
        ok = false;
        reason = last_error_text();
    }
    if (!ok) {
        const DWORD code = GetLastError();
        delete_file(path);
        SetLastError(code);
        return NewFileEnd::Failed;
    }
    return NewFileEnd::Written;
}

std::FILE* open_new_file(const std::string& path, unsigned) {
    HANDLE h = create_exclusive(path);
    if (h == INVALID_HANDLE_VALUE) return nullptr;
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(h);
        delete_file(path);
        return nullptr;
    }
    std::FILE* f = _fdopen(fd, "wb");
    if (!f) {
        _close(fd);
        delete_file(path);
    }
    return f;
}

RenameEnd rename_no_replace(const std::string& source, const std::string& target) {
    std::wstring s = wpath(source), t = wpath(target);
    if (s.empty() || t.empty()) return RenameEnd::Failed;
    if (MoveFileExW(s.c_str(), t.c_str(), MOVEFILE_WRITE_THROUGH) != 0) return RenameEnd::Renamed;
    return exists_code(GetLastError()) ? RenameEnd::Exists : RenameEnd::Failed;
}

unsigned default_file_mode() { return 0; }

std::string random_token() {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 2; ++i) {
        unsigned int v = 0;
        if (rand_s(&v) != 0) v = static_cast<unsigned int>(GetTickCount64() ^ (GetCurrentProcessId() << 16) ^ i);
        for (int k = 0; k < 8; ++k) {
            out += digits[v & 15];
            v >>= 4;
        }
    }
    return out;
}

bool flush_to_disk(std::FILE* f) {
    if (std::fflush(f) != 0) return false;
    return _commit(_fileno(f)) == 0;
}

long long free_space(const std::string& path) {
    std::wstring w = wpath(path);
    if (w.empty()) return -1;
    ULARGE_INTEGER avail;
    if (!GetDiskFreeSpaceExW(w.c_str(), &avail, nullptr, nullptr)) return -1;
    return static_cast<long long>(avail.QuadPart);
}

bool list_folder(const std::string& folder, const std::function<bool(const DirEntry&)>& each) {
    std::wstring w = wpath(folder);
    if (w.empty()) return false;
    w += (w.back() == L'\\' || w.back() == L'/') ? L"*" : L"\\*";
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(w.c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return false;
    do {
        if (std::wcscmp(fd.cFileName, L".") == 0 || std::wcscmp(fd.cFileName, L"..") == 0)
            continue;
        DirEntry e{narrow(fd.cFileName), EntryKind::File};
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
            e.kind = EntryKind::Link;
        else if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            e.kind = EntryKind::Folder;
        if (!each(e)) break;
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    return true;
}

namespace {

// A folder the environment names, as the library keeps paths: "/" separators.
std::string env_path(const wchar_t* name) {
    const wchar_t* v = _wgetenv(name);
    if (!v) return std::string();
    std::string out = narrow(v);
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

}  // namespace

std::string env_appdata() { return env_path(L"APPDATA"); }

std::string env_home() {
    if (_wgetenv(L"HOME")) return env_path(L"HOME");
    return env_path(L"USERPROFILE");
}

}  // namespace vadodo::os

#endif  // _WIN32
