// The size Qt Widgets' file dialog opens at (the dialog for several files, without a platform
// dialog): Qt's own first size leaves its Size and Date columns cut, so the dialog takes a share
// of the window it opens over instead, within the screen.
#pragma once

#include <QRect>
#include <QSize>

namespace dialog_size {

// The dialog's first size over a window of `window` size on a screen whose free area is
// `screen`: 70 % of the window's width and 75 % of its height, at least Qt's first size
// (624 × 412) and at most 1100 × 760, and never larger than 90 % of the screen.
QSize for_window(const QSize& window, const QRect& screen);

// Sizes each file dialog of the application when it is first shown, over the window that has
// the focus then, and closes a popup it leaves up when it goes. Safe to call more than once;
// does nothing without a QApplication.
void follow_windows();

}  // namespace dialog_size
