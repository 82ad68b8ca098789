// The system's side of the window services: native visibility, showing a window without
// activating it, the system's part of a window's diagnostic line, the taskbar entry's call for
// attention, and the native backdrop painted before the scene draws. One implementation per
// system (window_platform_<system>.cpp); where the system has nothing to add, the calls do
// nothing.
#pragma once

#include <QColor>
#include <QString>

class QWindow;

namespace window_platform {

// Whether the system reports the window's native window as visible.
bool native_visible(QWindow* window);

// Shows the native window without activating it and puts it above the other windows,
// without moving or sizing it.
void show_without_activating(QWindow* window);

// The system's fields of a window's diagnostic line, each beginning with a space (" | win
// visible=.. layered=.. topmost=.. iconic=..", then, when `over` is given, " above-app=.."
// and " foreground=.."); empty where the system has none.
QString native_state(QWindow* window, QWindow* over);

// Flashes the window's taskbar entry until the window comes to the front (Windows:
// FlashWindowEx on the taskbar button, no count, the system's rate; elsewhere Qt's alert).
void flash_until_front(QWindow* window);

// Gives the window's native background the colour until the scene draws over it, and the
// title bar the same colour. The text of the note to log, or empty when nothing was done.
QString set_backdrop(QWindow* window, const QColor& colour);

}  // namespace window_platform
