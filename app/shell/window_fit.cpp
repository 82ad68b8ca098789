/*
 * Subtracts the window frame from a screen's area, then tests larger text scales against the
 * resulting map.
 */
#include "shell/window_fit.h"

QVariantMap fitRectIn(const QRect& available, const QMargins& frame) {
    return {{QStringLiteral("x"), available.x() + frame.left()},
            {QStringLiteral("y"), available.y() + frame.top()},
            {QStringLiteral("w"), available.width() - frame.left() - frame.right()},
            {QStringLiteral("h"), available.height() - frame.top() - frame.bottom()}};
}

bool textScaleFitsIn(const QVariantMap& fit, int scale, int current) {
    if (scale <= 100) return true;
    // Without this exit a missing width would read as 0 and fail the test.
    if (fit.isEmpty() || !fit.contains(QStringLiteral("w"))) return true;
    const double now = current > 0 ? current : 100;
    const double w = fit.value(QStringLiteral("w")).toDouble();
    // From 125, scale 150 just fits 1536 by 816: 150 * 1280 = 1536 * 125.
    const double h = fit.value(QStringLiteral("h")).toDouble();
    // The available area is brought from the current scale to scale 100.
    return scale * 1280.0 <= w * now + 0.5 && scale * 680.0 <= h * now + 0.5;
}
