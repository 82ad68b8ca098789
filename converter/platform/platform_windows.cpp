// Windows implementation of the converter's OS layer. The process code page is UTF-8 (set by
// the application manifest), so narrow paths carry UTF-8 wherever Windows honours it; wide
// calls are used where the narrow ones would not.
#ifdef _WIN32
#include "platform/platform.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <string>
#include <vector>
#include <windows.h>
#include <cstring>

namespace {

std::wstring widen(const std::string& text) {
    if (text.empty()) return std::wstring();
    int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (n <= 0) return std::wstring();
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

std::string narrow(const wchar_t* text, size_t length) {
    if (length == 0) return std::string();
    int n = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr,
                                nullptr);
    if (n <= 0) return std::string();
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), out.data(), n, nullptr,
                        nullptr);
    return out;
}

// Absolute paths of 240 bytes or more need the long-path prefix for the wide calls.
std::wstring long_path(const std::string& path) {
    std::wstring w = widen(path);
    bool absolute = path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
    if (absolute && path.size() >= 240) {
        for (auto& c : w)
            if (c == L'/') c = L'\\';
        return L"\\\\?\\" + w;
    }
    return w;
}

}  // namespace

const char* null_device_path() { return "NUL"; }

std::string program_folder(const std::string& argv0) {
    size_t sep = argv0.find_last_of("/\\");
    if (sep != std::string::npos) return argv0.substr(0, sep);
    std::vector<wchar_t> buf(32768);
    DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n > 0 && n < buf.size()) {
        std::string exe = narrow(buf.data(), n);
        size_t s = exe.find_last_of("/\\");
        if (s != std::string::npos) return exe.substr(0, s);
    }
    return ".";
}

bool is_regular_file(const std::string& path) {
    if (path.empty()) return false;
    DWORD attrs = GetFileAttributesW(long_path(path).c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES) return false;
    return (attrs & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

PathKind path_kind(const std::string& path) {
    if (path.empty()) return PathKind::none;
    DWORD attrs = GetFileAttributesW(long_path(path).c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES) {
        // Devices such as NUL have no attributes on older systems but do open.
        HANDLE h = CreateFileW(long_path(path).c_str(), 0,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) return PathKind::none;
        const DWORD type = GetFileType(h);
        CloseHandle(h);
        return type == FILE_TYPE_DISK ? PathKind::regular : PathKind::other;
    }
    if (attrs & FILE_ATTRIBUTE_DIRECTORY) return PathKind::folder;
    if (attrs & FILE_ATTRIBUTE_DEVICE) return PathKind::other;
    return PathKind::regular;
}

bool pause_on_exit_default() { return true; }

std::string environment_value(const char* name) {
    if (!name) return std::string();
    std::wstring wname = widen(name);
    const wchar_t* v = _wgetenv(wname.c_str());
    if (v) return narrow(v, wcslen(v));
    const char* nv = std::getenv(name);
    return nv ? std::string(nv) : std::string();
}

bool environment_has(const char* name) {
    if (!name) return false;
    std::wstring wname = widen(name);
    return _wgetenv(wname.c_str()) != nullptr || std::getenv(name) != nullptr;
}
std::string find_readable_file(const std::string& path) {
    // The Windows file system finds a name whatever its case and takes both separators.
    if (!is_regular_file(path)) return std::string();
    std::FILE* f = _wfopen(long_path(path).c_str(), L"rb");
    if (!f) return std::string();
    std::fclose(f);
    return path;
}

std::FILE* open_for_reading(const std::string& path) {
    if (path.empty()) return nullptr;
    return _wfopen(long_path(path).c_str(), L"rb");
}

std::FILE* open_for_writing_in_place(const std::string& path) {
    if (path.empty()) return nullptr;
    return _wfopen(long_path(path).c_str(), L"wb");
}

bool seek_file(std::FILE* file, uint64_t offset) {
    if (!file || offset > static_cast<uint64_t>(INT64_MAX)) return false;
    return _fseeki64(file, static_cast<__int64>(offset), SEEK_SET) == 0;
}

int64_t open_file_size(std::FILE* file) {
    if (!file) return -1;
    const __int64 here = _ftelli64(file);
    if (here < 0 || _fseeki64(file, 0, SEEK_END) != 0) return -1;
    const __int64 size = _ftelli64(file);
    if (_fseeki64(file, here, SEEK_SET) != 0) return -1;
    return size;
}
std::FILE* create_new_file(const std::string& path, CreateResult& result, bool read_back) {
    result = CreateResult::failed;
    if (path.empty()) return nullptr;
    const int fd = _wopen(long_path(path).c_str(),
                          (read_back ? _O_RDWR : _O_WRONLY) | _O_CREAT | _O_EXCL | _O_BINARY,
                          _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        if (errno == EEXIST) result = CreateResult::exists;
        return nullptr;
    }
    std::FILE* file = _fdopen(fd, read_back ? "w+b" : "wb");
    if (!file) {
        _close(fd);
        _wremove(long_path(path).c_str());
        return nullptr;
    }
    result = CreateResult::created;
    return file;
}

std::string absolute_path(const std::string& path) {
    const bool drive_absolute =
        path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
    const bool unc = path.size() >= 2 && (path[0] == '\\' || path[0] == '/') &&
                     (path[1] == '\\' || path[1] == '/');
    if (drive_absolute || unc) return path;
    const std::wstring wide = widen(path.empty() ? std::string(".") : path);
    const DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (n == 0) return std::string();
    std::vector<wchar_t> buf(n + 1);
    const DWORD m = GetFullPathNameW(wide.c_str(), n + 1, buf.data(), nullptr);
    if (m == 0 || m > n) return std::string();
    return narrow(buf.data(), m);
}
bool same_file(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return false;
    auto identity = [](const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
        HANDLE h = CreateFileW(long_path(path).c_str(), 0,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        const bool ok = GetFileInformationByHandle(h, &info) != 0;
        CloseHandle(h);
        return ok;
    };
    BY_HANDLE_FILE_INFORMATION ia {}, ib {};
    if (!identity(a, ia) || !identity(b, ib)) return false;
    return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
           ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

bool replace_file(const std::string& from, const std::string& to) {
    if (MoveFileExW(long_path(from).c_str(), long_path(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    switch (GetLastError()) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: errno = ENOSPC; break;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND: errno = ENOENT; break;
    default: {
        // A folder that took the name is told as one, as on the other systems.
        const DWORD there = GetFileAttributesW(long_path(to).c_str());
        errno = there != INVALID_FILE_ATTRIBUTES && (there & FILE_ATTRIBUTE_DIRECTORY) != 0 ? EISDIR : EACCES;
        break;
    }
    }
    return false;
}

// The held output folder's levels cannot be renamed while they are held (output_folder_windows.cpp):
// its paths lead through them, and the C library's calls serve.
bool rename_file(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool remove_file(const std::string& path) { return std::remove(path.c_str()) == 0; }

void keep_running_past_file_size_limit() {}

void keep_running_past_closed_pipe() {}

bool remove_stale_temporary(const std::string& path, const std::string& head) {
    // An open file cannot be removed here, so a temporary that a running converter writes
    // refuses this; only a regular file (no reparse point) is taken.
    const DWORD attributes = GetFileAttributesW(long_path(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
        return false;
    if (std::FILE* f = head.empty() ? nullptr : _wfopen(long_path(path).c_str(), L"rb")) {
        std::string start(head.size(), '\0');
        const size_t got = std::fread(start.data(), 1, start.size(), f);
        std::fclose(f);
        if (got != 0 && (got != start.size() || start != head)) return false;
    }
    return DeleteFileW(long_path(path).c_str()) != 0;
}

void hold_while_writing(std::FILE*) {}

bool file_was_removed(std::FILE*) { return false; }

void remove_unfinished_files() {}

void settle_allocator() {}

void advise_large_pages(void*, size_t) {}

bool give_back_room(void*, size_t) { return false; }

int usable_processors() {
    DWORD_PTR process = 0, system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
        int count = 0;
        for (; process != 0; process &= process - 1) ++count;
        return count;
    }
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors > 1 ? static_cast<int>(info.dwNumberOfProcessors) : 1;
}

void ready_large_pages_for_lists(size_t, size_t, size_t) {}

void end_large_pages_for_lists() {}

void ready_large_pages_for_records(size_t) {}
// Windows writes the project on the converting thread, through a stream buffer of a quarter
// megabyte: the file takes writes of that size however small the texts written to it, and a
// text of the buffer's size or more goes to the file without a copy.
std::FILE* write_in_background(std::FILE* file) {
    if (!file || std::fflush(file) != 0 || std::ferror(file)) return file;
    std::setvbuf(file, nullptr, _IOFBF, size_t{256} << 10);  // kept as it was if refused
    return file;
}

std::string write_handing_over(std::FILE* out, std::string text) {
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), out);
    text.clear();
    return text;
}
#endif
