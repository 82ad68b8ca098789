/*
 * Draws the pan cursors with a painter and shows them, with the other pointer shapes, as Qt
 * override cursors. Pictures are made from a direction and an axes value, both normalised first,
 * and the same drawing serves the screen and the PNG dump. Each setter compares or updates its own
 * flag, so one shape adds at most one stack entry, and the destructor pops as many entries as
 * there are flags still set.
 */
#include "images/cursors.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QPolygonF>

#include "common/safe_file.h"

namespace {

int normalAxes(int axes) { return axes >= 1 && axes <= 3 ? axes : 1; }
int normalDirection(int direction) { return direction >= 0 && direction <= 8 ? direction : 0; }

// Rotation that turns the downward arrow toward each direction (clockwise on screen).
constexpr qreal kDirectionAngle[9] = {0, 180, 225, 270, 315, 0, 45, 90, 135};

QCursor makePanCursor(int direction, int axes) {
    return QCursor(QPixmap::fromImage(panCursorImage(direction, axes, cursorPixelRatio())), 16, 16);
}

}  // namespace

qreal cursorPixelRatio() { return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0; }

QImage panCursorImage(int direction, int axes, qreal ratio) {
    direction = normalDirection(direction);
    axes = normalAxes(axes);
    // Written as a negated test so that NaN also falls back to 1.
    if (!(ratio > 0)) ratio = 1.0;
    const int side = static_cast<int>(32 * ratio);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // From here the painter works in logical units, so the coordinates below hold at any ratio; at
    // 1.25 the image is 40 device pixels wide but still 32 units.
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Puts the origin on the hot spot, so every rotation below turns about the centre.
    p.translate(16, 16);
    const QPen outline(QBrush(Qt::white), 1.25, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    QPen frame = outline;
    frame.setColor(Qt::black);

    if (direction == 0) {
        p.setPen(frame);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(-12.5, -12.5, 25, 25));
        const QPolygonF head{QPointF(0, 9.5), QPointF(-4, 4.5), QPointF(4, 4.5)};
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        // Save and restore keep each angle absolute; without them successive heads would add up
        // their rotations.
        const auto drawHead = [&](qreal angle) {
            p.save();
            p.rotate(angle);
            p.drawPolygon(head);
            p.restore();
        };
        // The axes value is read as bits: 1 draws the up and down heads, 2 the left and right
        // ones, and 3 sets both.
        if (axes & 1) {
            drawHead(180);
            drawHead(0);
        }
        if (axes & 2) {
            drawHead(90);
            drawHead(270);
        }
        p.drawEllipse(QRectF(-1.9, -1.9, 3.8, 3.8));
    } else {
        p.save();
        p.rotate(kDirectionAngle[direction]);
        p.setPen(outline);
        p.setBrush(Qt::black);
        p.drawPolygon(QPolygonF{QPointF(0, 12), QPointF(-5, 5.5), QPointF(5, 5.5)});
        p.restore();
        p.setPen(outline);
        p.setBrush(Qt::black);
        p.drawEllipse(QRectF(-2.6, -2.6, 5.2, 5.2));
    }
    return image;
}

bool dumpPanCursors(const QString& folder) {
    QDir().mkpath(folder);
    const qreal ratio = cursorPixelRatio();
    bool all = true;
    for (int axes = 1; axes <= 3; ++axes) {
        for (int direction = 0; direction <= 8; ++direction) {
            const QString path = folder + QStringLiteral("/pan_ax%1_%2.png").arg(axes).arg(direction);
            if (!safe_file::save_png(panCursorImage(direction, axes, ratio), path)) all = false;
        }
    }
    return all;
}

std::optional<int> panDumpExitCode() {
    if (!qEnvironmentVariableIsSet("PTX_DUMP_PAN")) return std::nullopt;
    return dumpPanCursors(qEnvironmentVariable("PTX_DUMP_PAN")) ? 0 : 1;
}

OverrideCursors::~OverrideCursors() {
    if (!qGuiApp) return;
    // Restoring takes off the top entry without naming it, so a count of the set flags is enough.
    const int mine = int(pan_) + int(grab_) + int(scrollDrag_) + int(dragScrolling_);
    for (int i = 0; i < mine; ++i) QGuiApplication::restoreOverrideCursor();
}

void OverrideCursors::setPan(int direction, int axes) {
    if (direction < 0) {
        if (pan_) {
            QGuiApplication::restoreOverrideCursor();
            pan_ = false;
        }
        return;
    }
    axes = normalAxes(axes);
    // Must follow the negative test above, since normalising would turn -1 into 0 and show the
    // resting cursor instead of restoring.
    direction = normalDirection(direction);
    // Nine directions per axes value: axes 2 with direction 3 gives slot 12, and the largest pair,
    // 3 and 8, gives 26, the last slot.
    std::optional<QCursor>& slot = panCache_[(axes - 1) * 9 + direction];
    if (!slot) slot = makePanCursor(direction, axes);
    if (pan_) {
        // Replaces the entry in place of pushing another, so a single restore still ends the pan
        // cursor.
        QGuiApplication::changeOverrideCursor(*slot);
    } else {
        QGuiApplication::setOverrideCursor(*slot);
        pan_ = true;
    }
}

namespace {

void pushOrPop(bool& flag, bool on, Qt::CursorShape shape) {
    // A repeated value must not touch the stack: a second push would outlive the one pop that
    // follows.
    if (on == flag) return;
    if (on)
        QGuiApplication::setOverrideCursor(QCursor(shape));
    else
        QGuiApplication::restoreOverrideCursor();
    flag = on;
}

}  // namespace

void OverrideCursors::setGrab(bool on) { pushOrPop(grab_, on, Qt::ClosedHandCursor); }

void OverrideCursors::setScrollDrag(bool on) { pushOrPop(scrollDrag_, on, Qt::ArrowCursor); }

bool OverrideCursors::setDragScrolling(bool on) {
    // Tested here as well because pushOrPop does not report whether anything changed.
    if (on == dragScrolling_) return false;
    pushOrPop(dragScrolling_, on, Qt::ClosedHandCursor);
    return true;
}

QPointF OverrideCursors::pos() { return QPointF(QCursor::pos()); }
