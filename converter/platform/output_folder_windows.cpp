// Holding the output folder (Windows): there is no openat, so each level is opened by its path
// with a handle that does not follow a reparse point (FILE_FLAG_OPEN_REPARSE_POINT), judged
// through that handle, and held open without FILE_SHARE_DELETE. While the handles live no level
// can be renamed, removed or replaced by a link, and no folder above them can be renamed either
// (a folder with an open handle below it is not renamed): the path the run's files are named by
// leads through the very folders checked. Who owns a folder is a matter of its access list
// here; only reparse points and non-folders are refused.
#ifdef _WIN32
#include "platform/output_folder.h"

#include <cerrno>
#include <windows.h>

namespace {

struct Held {
    std::vector<HANDLE> handles;  // the chosen folder and every level below it, outermost first
    std::string chosen;
    std::vector<std::string> levels;
    std::string text;  // the held folder's path as the run's files name it
    DWORD volume = 0;
    DWORD index_high = 0;
    DWORD index_low = 0;
};

Held held;

std::wstring widen(const std::string& text) {
    if (text.empty()) return std::wstring();
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (n <= 0) return std::wstring();
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

// Absolute paths of 240 bytes or more need the long-path prefix.
std::wstring long_path(const std::string& path) {
    std::wstring w = widen(path);
    const bool absolute = path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
    if (absolute && path.size() >= 240) {
        for (auto& c : w)
            if (c == L'/') c = L'\\';
        return L"\\\\?\\" + w;
    }
    return w;
}

bool plain_name(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string::npos;
}

std::string joined(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder.back() == '/' || folder.back() == '\\') return folder + name;
    return folder + "\\" + name;
}

int error_number(DWORD code) {
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION: return EACCES;
    case ERROR_INVALID_NAME: return EINVAL;
    default: return EIO;
    }
}

HANDLE open_level(const std::string& path, bool follow) {
    DWORD flags = FILE_FLAG_BACKUP_SEMANTICS;
    if (!follow) flags |= FILE_FLAG_OPEN_REPARSE_POINT;
    return CreateFileW(long_path(path).c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, flags, nullptr);
}

void close_all(std::vector<HANDLE>& handles) {
    for (HANDLE h : handles) CloseHandle(h);
    handles.clear();
}

FolderHold refused(std::vector<HANDLE>& handles, FolderRefusal why, const std::string& at, int error = 0) {
    close_all(handles);
    FolderHold h;
    h.refusal = why;
    h.at = at;
    h.error = error;
    return h;
}

// Opens `chosen`/`levels`; on success `handles` holds them all and `info` is the innermost's.
FolderHold walk(const std::string& chosen, const std::vector<std::string>& levels, std::vector<HANDLE>& handles,
                BY_HANDLE_FILE_INFORMATION& info) {
    HANDLE h = open_level(chosen.empty() ? std::string(".") : chosen, true);
    if (h == INVALID_HANDLE_VALUE) return refused(handles, FolderRefusal::unopened, chosen, error_number(GetLastError()));
    handles.push_back(h);
    if (!GetFileInformationByHandle(h, &info))
        return refused(handles, FolderRefusal::unopened, chosen, error_number(GetLastError()));
    if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return refused(handles, FolderRefusal::not_folder, chosen);
    std::string path = chosen;
    for (const std::string& name : levels) {
        path = joined(path, name);
        if (!plain_name(name)) return refused(handles, FolderRefusal::unopened, path, EINVAL);
        h = open_level(path, false);
        if (h == INVALID_HANDLE_VALUE)
            return refused(handles, FolderRefusal::unopened, path, error_number(GetLastError()));
        handles.push_back(h);
        if (!GetFileInformationByHandle(h, &info))
            return refused(handles, FolderRefusal::unopened, path, error_number(GetLastError()));
        if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return refused(handles, FolderRefusal::link, path);
        // The name is looked at once more while its handle is held (so it cannot be renamed):
        // Wine opens a Unix link to a folder as the folder it names, whatever the flag, and only
        // the name's own attributes show the link.
        const DWORD seen = GetFileAttributesW(long_path(path).c_str());
        if (seen != INVALID_FILE_ATTRIBUTES && (seen & FILE_ATTRIBUTE_REPARSE_POINT))
            return refused(handles, FolderRefusal::link, path);
        if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return refused(handles, FolderRefusal::not_folder, path);
    }
    return FolderHold{};
}

}  // namespace

std::string folder_text(const std::string& path) {
    const size_t sep = path.find_last_of("/\\");
    if (sep == std::string::npos) return std::string();
    // A root keeps its separator: "\\", "C:\\".
    if (sep == 0 || (sep == 2 && path[1] == ':')) return path.substr(0, sep + 1);
    return path.substr(0, sep);
}

FolderHold hold_output_folder(const std::string& chosen, const std::vector<std::string>& levels) {
    release_output_folder();
    std::vector<HANDLE> handles;
    BY_HANDLE_FILE_INFORMATION info{};
    FolderHold h = walk(chosen, levels, handles, info);
    if (!h.ok()) return h;
    held.handles = std::move(handles);
    held.chosen = chosen;
    held.levels = levels;
    held.text = chosen;
    for (const std::string& name : levels) held.text = joined(held.text, name);
    held.volume = info.dwVolumeSerialNumber;
    held.index_high = info.nFileIndexHigh;
    held.index_low = info.nFileIndexLow;
    return h;
}

FolderHold check_output_folder() {
    if (held.handles.empty()) return FolderHold{};
    std::vector<HANDLE> handles;
    BY_HANDLE_FILE_INFORMATION info{};
    FolderHold h = walk(held.chosen, held.levels, handles, info);
    if (!h.ok()) {
        if (h.refusal == FolderRefusal::unopened && h.error == ENOENT) h.refusal = FolderRefusal::moved;
        return h;
    }
    close_all(handles);
    if (info.dwVolumeSerialNumber != held.volume || info.nFileIndexHigh != held.index_high ||
        info.nFileIndexLow != held.index_low) {
        h.refusal = FolderRefusal::moved;
        h.at = held.chosen;
        for (const std::string& name : held.levels) h.at = joined(h.at, name);
    }
    return h;
}

bool output_folder_held() { return !held.handles.empty(); }

bool in_output_folder(const std::string& path) {
    if (held.handles.empty()) return false;
    // Either separator, as the system reads them.
    std::string folder = folder_text(path);
    std::string text = held.text;
    for (std::string* s : {&folder, &text})
        for (char& c : *s)
            if (c == '/') c = '\\';
    return folder == text;
}

void release_output_folder() {
    close_all(held.handles);
    held = Held{};
}

void set_output_folder_user_for_test(unsigned) {}
#endif
