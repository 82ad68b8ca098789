// Windows has no openat: each level is opened by its path with a handle that does not follow a
// reparse point, checked through that handle, and held open without FILE_SHARE_DELETE, so no
// level of the walk can be renamed or replaced while the walk (and whoever holds its result)
// lives. Who owns a folder is a matter of its access list here; only links are refused.
#include "platform/run_folders.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <string>
#include <vector>

namespace run_folders {

namespace {

struct Handles {
    std::vector<HANDLE> all;  // the chosen folder and every level below it, outermost first
    std::string path;         // the path walked to the innermost
    ~Handles() {
        for (HANDLE h : all) CloseHandle(h);
    }
};

std::wstring wide(const std::string& utf8) {
    if (utf8.empty()) return std::wstring();
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring out(std::size_t(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), &out[0], n);
    return out;
}

std::string system_words(DWORD code) {
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string out;
    if (text) {
        const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
        if (n > 1) {
            out.resize(std::size_t(n - 1));
            WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], n, nullptr, nullptr);
        }
        LocalFree(text);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ' || out.back() == '.'))
        out.pop_back();
    return out;
}

std::string joined(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder.back() == '/' || folder.back() == '\\') return folder + name;
    return folder + "\\" + name;
}

bool plain_name(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string::npos;
}

HANDLE open_folder(const std::string& path, bool follow) {
    DWORD flags = FILE_FLAG_BACKUP_SEMANTICS;
    if (!follow) flags |= FILE_FLAG_OPEN_REPARSE_POINT;
    return CreateFileW(wide(path).c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, flags, nullptr);
}

Opened refused(Opened o, Refusal why, const std::string& at, int level, DWORD err = 0) {
    o.refusal = why;
    o.at = at;
    o.level = level;
    if (err != 0) o.error = system_words(err);
    o.held.reset();
    return o;
}

}  // namespace

void set_user_for_test(unsigned) {}

Opened open_below(const std::string& chosen, const std::vector<std::string>& levels, bool make) {
    Opened o;
    auto handles = std::make_shared<Handles>();
    HANDLE h = open_folder(chosen, true);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD err = GetLastError();
        if (!make && (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND)) {
            o.missing = true;
            return o;
        }
        return refused(o, Refusal::unopened, chosen, -1, err);
    }
    handles->all.push_back(h);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(h, &info)) return refused(o, Refusal::unopened, chosen, -1, GetLastError());
    if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return refused(o, Refusal::not_folder, chosen, -1);
    std::string path = chosen;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const std::string& name = levels[i];
        const int level = int(i);
        path = joined(path, name);
        if (!plain_name(name)) return refused(o, Refusal::unopened, path, level, ERROR_INVALID_NAME);
        if (make && CreateDirectoryW(wide(path).c_str(), nullptr)) o.made.push_back(path);
        h = open_folder(path, false);
        if (h == INVALID_HANDLE_VALUE) {
            const DWORD err = GetLastError();
            if (!make && (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND)) {
                o.missing = true;
                return o;
            }
            return refused(o, Refusal::unopened, path, level, err);
        }
        handles->all.push_back(h);
        if (!GetFileInformationByHandle(h, &info)) return refused(o, Refusal::unopened, path, level, GetLastError());
        if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return refused(o, Refusal::link, path, level);
        // The name is looked at once more while its handle is held (so it cannot be renamed):
        // Wine opens a Unix link to a folder as the folder it names, whatever the flag, and only
        // the name's own attributes show the link.
        const DWORD seen = GetFileAttributesW(wide(path).c_str());
        if (seen != INVALID_FILE_ATTRIBUTES && (seen & FILE_ATTRIBUTE_REPARSE_POINT))
            return refused(o, Refusal::link, path, level);
        if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return refused(o, Refusal::not_folder, path, level);
    }
    handles->path = path;
    o.held = handles;
    o.device = info.dwVolumeSerialNumber;
    o.node = (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return o;
}

bool still_there(const Opened& opened, const std::string& chosen, const std::vector<std::string>& levels) {
    if (!opened.ok() || !opened.held) return false;
    const Opened again = open_below(chosen, levels, false);
    return again.ok() && again.held && again.device == opened.device && again.node == opened.node;
}

std::FILE* create_in(const Opened& opened, const std::string& name, unsigned, bool& exists, std::string& error) {
    exists = false;
    error.clear();
    if (!opened.ok() || !opened.held || !plain_name(name)) {
        error = system_words(ERROR_INVALID_NAME);
        return nullptr;
    }
    // The levels are held and none can be renamed: the path walked still leads through them.
    const auto* handles = static_cast<const Handles*>(opened.held.get());
    const std::wstring file = wide(joined(handles->path, name));
    HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD err = GetLastError();
        exists = err == ERROR_FILE_EXISTS || err == ERROR_ALREADY_EXISTS;
        error = system_words(err);
        return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(h);
        DeleteFileW(file.c_str());
        error = system_words(ERROR_TOO_MANY_OPEN_FILES);
        return nullptr;
    }
    std::FILE* f = _fdopen(fd, "wb");
    if (!f) {
        _close(fd);
        DeleteFileW(file.c_str());
        error = system_words(ERROR_NOT_ENOUGH_MEMORY);
    }
    return f;
}

bool remove_in(const Opened& opened, const std::string& name) {
    if (!opened.ok() || !opened.held || !plain_name(name)) return false;
    // The levels are held and none can be renamed: the path walked still leads through them.
    const auto* handles = static_cast<const Handles*>(opened.held.get());
    const std::string& path = handles->path;
    const std::wstring file = wide(joined(path, name));
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return GetLastError() == ERROR_FILE_NOT_FOUND;
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) return false;
    return DeleteFileW(file.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND;
}

namespace {

// The path of `name` in the folder `opened` holds: the levels are held and none can be renamed,
// so the path walked still leads through them.
std::wstring held_path(const Opened& opened, const std::string& name) {
    return wide(joined(static_cast<const Handles*>(opened.held.get())->path, name));
}

bool usable(const Opened& opened) { return opened.ok() && opened.held != nullptr; }

// What is at `file`, never followed: a plain file (not a folder, not a reparse point) or not.
bool plain_file(const std::wstring& file, std::string& error) {
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        error = system_words(GetLastError());
        return false;
    }
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) {
        error = "not a plain file";
        return false;
    }
    return true;
}

}  // namespace

bool move_between(const Opened& from, const std::string& name, const Opened& to, const std::string& new_name,
                  bool& taken, std::string& error) {
    taken = false;
    error.clear();
    if (!usable(from) || !usable(to) || !plain_name(name) || !plain_name(new_name)) {
        error = system_words(ERROR_INVALID_NAME);
        return false;
    }
    const std::wstring source = held_path(from, name);
    if (!plain_file(source, error)) return false;
    // Without MOVEFILE_REPLACE_EXISTING nothing at the new name is replaced; across volumes the
    // file is copied, written through, and the original deleted.
    if (MoveFileExW(source.c_str(), held_path(to, new_name).c_str(), MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH))
        return true;
    const DWORD err = GetLastError();
    taken = err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS;
    error = system_words(err);
    return false;
}

bool replace_in(const Opened& opened, const std::string& name, const std::string& new_name, std::string& error) {
    error.clear();
    if (!usable(opened) || !plain_name(name) || !plain_name(new_name)) {
        error = system_words(ERROR_INVALID_NAME);
        return false;
    }
    const std::wstring source = held_path(opened, name);
    if (!plain_file(source, error)) return false;
    const std::wstring target = held_path(opened, new_name);
    const DWORD there = GetFileAttributesW(target.c_str());
    if (there != INVALID_FILE_ATTRIBUTES && (there & FILE_ATTRIBUTE_DIRECTORY)) {
        error = system_words(ERROR_ACCESS_DENIED);
        return false;
    }
    if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    error = system_words(GetLastError());
    return false;
}

bool there_in(const Opened& opened, const std::string& name) {
    if (!usable(opened) || !plain_name(name)) return false;
    return GetFileAttributesW(held_path(opened, name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace run_folders
