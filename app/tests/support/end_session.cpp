// Ends the session for vantrel's main window as Windows does at a logoff: WM_QUERYENDSESSION,
// then WM_ENDSESSION with its answer, each sent and waited for. Prints what the window answered;
// 0 when the window was found and both messages were delivered.
//
//   vantrel_end_session.exe [window title]     (the title is "vantrel" unless given)
#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
    const wchar_t* title = argc > 1 ? argv[1] : L"vantrel";
    HWND window = FindWindowW(nullptr, title);
    if (!window) {
        std::fprintf(stderr, "end_session: no window named as asked\n");
        return 1;
    }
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
