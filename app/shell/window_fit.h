// The arithmetic of sizing the main window on its screen.
#pragma once

#include <QMargins>
#include <QRect>
#include <QVariantMap>

// The part of a screen's available area left inside the window's frame margins:
// {"x", "y", "w", "h"}.
QVariantMap fitRectIn(const QRect& available, const QMargins& frame);

// Whether the main window's least size (1280 by 680 units) still fits `fit` (a fitRectIn
// map measured at the process's text scale `current`, in percent) at text scale `scale`. A
// scale of 100 or less, and an unknown area, always fit.
bool textScaleFitsIn(const QVariantMap& fit, int scale, int current);
