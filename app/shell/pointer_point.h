// The whole-pixel screen position of a pointer event, as the event filters compare it with
// window rectangles.
#pragma once

#include <QPoint>
#include <QSinglePointEvent>

#include <climits>
#include <cmath>

// Half a unit with the coordinate's sign added, then truncated toward zero, clamped to int.
inline int roundedCoordinate(double v) {
    if (std::isnan(v)) return 0;
    const double s = v + (v < 0 ? -0.5 : 0.5);
    if (s > 2147483647.0) return INT_MAX;
    if (s <= -2147483648.0) return INT_MIN;
    return static_cast<int>(s);
}

// The event's first point in global screen coordinates, rounded.
inline QPoint roundedGlobalPoint(const QSinglePointEvent& event) {
    const QPointF g = event.pointCount() > 0 ? event.points().first().globalPosition() : event.globalPosition();
    return {roundedCoordinate(g.x()), roundedCoordinate(g.y())};
}
