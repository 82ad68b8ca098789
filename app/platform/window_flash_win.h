// The taskbar button's flash that asks for the user's attention (Windows only): the request
// FlashWindowEx is given, and the call. Plain user32, no Qt, so a small test program can take
// it on its own.
#pragma once

#include <windows.h>

namespace window_flash {

// The request that flashes the window's taskbar button until the window comes to the
// foreground: the taskbar button only, no count, the system's own rate.
FLASHWINFO until_front(HWND window);

// Flashes the window's taskbar button until the window comes to the foreground. False when the
// system refused the request (no such window).
bool flash_until_front(HWND window);

}  // namespace window_flash
