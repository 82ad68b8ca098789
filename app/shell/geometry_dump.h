// The PTX_GEOMETRY hook for the real-window tests: after each frame of the main window, the
// place of every named item and every cut text line go to a file, so a test can check each
// control against the window in the window's own units.
#pragma once

#include <QString>

class QQuickWindow;

namespace geometry_dump {

// Writes `path` (through the safe writer, so a reader never sees half a file) after every
// frame the window draws (at most once per turn of the event loop) and, for a change that draws
// nothing, a few times a second; only a changed picture is written.
void watch(QQuickWindow* window, const QString& path);

}  // namespace geometry_dump
