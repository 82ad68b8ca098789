// The application's window icon as the window is first shown with it.
#pragma once

#include <QIcon>

namespace app_icon {

// The application icon (":/icon-256.png", 256 × 256), read by Qt's own PNG reader: the format is
// named and not guessed, so no image format plugin is loaded for it (a guess asks every plugin
// there is whether it reads the file, loading each). Empty when the resource cannot be read.
QIcon window_icon();

}  // namespace app_icon
