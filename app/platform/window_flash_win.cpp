#include "platform/window_flash_win.h"

namespace window_flash {

FLASHWINFO until_front(HWND window) {
    FLASHWINFO info{};
    info.cbSize = sizeof info;
    info.hwnd = window;
    info.dwFlags = FLASHW_TRAY | FLASHW_TIMERNOFG;
    info.uCount = 0;
    info.dwTimeout = 0;
    return info;
}

bool flash_until_front(HWND window) {
    FLASHWINFO info = until_front(window);
    // The answer is whether the window looked active before; a refusal is told by the error.
    ::SetLastError(ERROR_SUCCESS);
    const BOOL was_active = ::FlashWindowEx(&info);
    return was_active || ::GetLastError() == ERROR_SUCCESS;
}

}  // namespace window_flash
