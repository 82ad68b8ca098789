// The taskbar flash on a real window (Windows; under Wine inside an X server): the request asks
// for the taskbar button to flash until the window is in front, with no count and at the
// system's own rate, and the system takes it for the window and refuses it for a window that
// is gone. Prints a line per check; 0 when all hold.
//
//   vantrel_window_flash_check.exe
#include <windows.h>

#include <cstdio>

#include "platform/window_flash_win.h"

namespace {

int failed = 0;

void check(bool holds, const char* what) {
    std::printf("  %s  %s\n", holds ? "ok  " : "FAIL", what);
    if (!holds) ++failed;
}

HWND make_window(const wchar_t* title) {
    return ::CreateWindowExW(0, L"VantrelFlashCheck", title, WS_OVERLAPPEDWINDOW, 10, 10, 240, 120, nullptr,
                             nullptr, ::GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

int wmain() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VantrelFlashCheck";
    ::RegisterClassW(&wc);
    HWND window = make_window(L"flash check");
    HWND gone = make_window(L"flash check, closed");
    if (!window || !gone) {
        std::printf("  FAIL  no window could be made (error %lu): the check needs a display\n", ::GetLastError());
        return 1;
    }
    ::ShowWindow(window, SW_SHOWNOACTIVATE);
    ::DestroyWindow(gone);

    const FLASHWINFO info = window_flash::until_front(window);
    check(info.cbSize == sizeof(FLASHWINFO) && info.hwnd == window, "the request is for this window, sized as the system reads it");
    check(info.dwFlags == (FLASHW_TRAY | FLASHW_TIMERNOFG), "it flashes the taskbar button until the window is in front");
    check(info.uCount == 0 && info.dwTimeout == 0, "with no count, at the system's rate");
    check(window_flash::flash_until_front(window), "FlashWindowEx takes it for the window");
    check(!window_flash::flash_until_front(gone), "and refuses it for a window that is gone");

    ::DestroyWindow(window);
    return failed == 0 ? 0 : 1;
}
