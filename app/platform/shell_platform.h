// The application's own system calls: the taskbar identity, the running-instance mark, the
// main window's native handle, raising that window, and its style bits for diagnostics. One
// implementation per system (shell_platform_<system>.cpp).
#pragma once

#include <QtGlobal>

class QWindow;

namespace shell_platform {

// Groups the application's windows under its own identity in the taskbar or dock. Called
// before the application object exists.
void set_taskbar_identity();

// Where the program's messages (Qt's warnings, the QML engine's errors) go when it was started
// from a console or with its standard error redirected: Windows sends them to the debugger
// unless a console window is attached, so there they are written to the standard error when
// it is a file or a pipe. Nothing elsewhere. Called before the application object exists.
void route_messages_to_stderr();

// Makes the standard output and error reach the console the program was started from, for
// an answer printed there (--help, --version): a Windows program with a window of its own
// has none unless it attaches to its parent's. Nothing elsewhere, or when they are already
// a file, a pipe or a console.
void reach_console();

// Starts reading the system's font setup (its configuration files and font caches) on a
// thread of its own, so the first face put in or text laid out finds it read rather than
// reading it then. Nothing where the system keeps it read already. Called once this process
// is the running instance (a launch that ends at once must not end with the reading under way).
void read_font_setup_ahead();

// Marks, for other programs, that an instance runs; held until the process ends.
void mark_running();

// The window's native handle; creates the native window when there is none yet.
quintptr native_handle(QWindow* window);

// Brings the window with that native handle to the front: restores it when minimised, raises
// it and asks for the focus. Nothing for 0 or an unknown handle.
void raise_window(quintptr handle);

struct WindowStyle {
    unsigned long bits = 0;      // the system's style bits of the window
    bool sizing_border = false;  // the user can resize it by its border
};
WindowStyle window_style(QWindow* window);

}  // namespace shell_platform
