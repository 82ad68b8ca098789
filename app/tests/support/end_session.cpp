// Ends the session for a program's main window as Windows does at a logoff: WM_QUERYENDSESSION
// (ENDSESSION_LOGOFF), then WM_ENDSESSION with its answer, each sent and waited for.
//
// The window is found by its process, not by its title: the program's running process (by the
// file name of its image, "vantrel.exe" unless given), and of that process's windows the
// visible top-level one owned by no other window. Exactly one such window must be there.
// Prints the process id, the window and what it answered; 0 when both messages were delivered.
//
//   vantrel_end_session.exe [image name]
#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <vector>

namespace {

// The ids of the running processes whose image file is named `image` (compared without case).
std::vector<DWORD> processes_named(const wchar_t* image) {
    std::vector<DWORD> ids;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return ids;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        if (lstrcmpiW(entry.szExeFile, image) == 0) ids.push_back(entry.th32ProcessID);
    CloseHandle(snapshot);
    return ids;
}

struct Search {
    std::vector<DWORD> ids;
    std::vector<HWND> found;
    std::vector<DWORD> owners;  // the process of each window found
};

// A main window: top-level (EnumWindows lists only those), visible, owned by none, and made
// by one of the processes searched for.
BOOL CALLBACK collect_main_window(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    for (DWORD id : search->ids) {
        if (id != process) continue;
        if (IsWindowVisible(window) && GetWindow(window, GW_OWNER) == nullptr) {
            search->found.push_back(window);
            search->owners.push_back(process);
        }
        break;
    }
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const wchar_t* image = argc > 1 ? argv[1] : L"vantrel.exe";
    Search search;
    search.ids = processes_named(image);
    if (search.ids.empty()) {
        std::fprintf(stderr, "end_session: no running process of %ls\n", image);
        return 1;
    }
    EnumWindows(collect_main_window, reinterpret_cast<LPARAM>(&search));
    if (search.found.size() != 1) {
        std::fprintf(stderr, "end_session: %zu processes of %ls, %zu visible unowned top-level windows (one wanted)\n",
                     search.ids.size(), image, search.found.size());
        return 1;
    }
    HWND window = search.found[0];
    std::printf("process %lu, window %p\n", search.owners[0], static_cast<void*>(window));
    DWORD_PTR may_end = 0;
    if (!SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, 30000, &may_end)) {
        std::fprintf(stderr, "end_session: WM_QUERYENDSESSION not answered (%lu)\n", GetLastError());
        return 1;
    }
    std::printf("WM_QUERYENDSESSION answered %s\n", may_end ? "TRUE" : "FALSE");
    DWORD_PTR ignored = 0;
    if (!SendMessageTimeoutW(window, WM_ENDSESSION, may_end ? TRUE : FALSE, ENDSESSION_LOGOFF, SMTO_NORMAL, 30000,
                             &ignored)) {
        // The window may be gone before it answers: the program ended as asked.
        if (!IsWindow(window)) {
            std::printf("WM_ENDSESSION: the window ended before answering\n");
            return 0;
        }
        std::fprintf(stderr, "end_session: WM_ENDSESSION not answered (%lu)\n", GetLastError());
        return 1;
    }
    std::printf("WM_ENDSESSION delivered\n");
    return 0;
}
