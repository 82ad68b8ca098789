// The application-wide pointer shapes: the autoscroll pan cursor (drawn at run time in nine
// directions for three axis sets), the closed hand of grabbing and drag-scrolling, and the plain
// arrow of a dragged scroll-bar thumb. All are Qt override cursors, which live on one stack;
// each shape keeps its own on/off flag so that its pushes and pops stay paired.
#pragma once

#include <QCursor>
#include <QImage>
#include <QPointF>
#include <QString>

#include <array>
#include <optional>

// Pan cursor directions: 0 is the resting cursor, 1 to 8 point up, up-right, right,
// down-right, down, down-left, left and up-left. Axes: 1 vertical, 2 horizontal, 3 both.

// The pan cursor's picture: 32 logical pixels square at `ratio` (truncated to whole device
// pixels), marked with that ratio, hot spot at the centre (16, 16). An axes value outside 1..3
// counts as 1 and a direction outside 0..8 as 0.
QImage panCursorImage(int direction, int axes, qreal ratio);

// The device pixel ratio cursors are drawn at: the application's, or 1 without one.
qreal cursorPixelRatio();

// Writes all 27 pan cursors as "<folder>/pan_ax<axes>_<direction>.png", creating the folder
// with its parents. True when every image was written; a failed one does not stop the others.
bool dumpPanCursors(const QString& folder);

// The start-up hook: when PTX_DUMP_PAN is set, dumps the pan cursors into the folder it names
// and gives the process exit code (0 when all were written, else 1); nullopt when unset.
std::optional<int> panDumpExitCode();

// The override cursors one owner (the Backend) has set. Interface thread only.
class OverrideCursors {
public:
    OverrideCursors() = default;
    // Restores the cursors this object still shows.
    ~OverrideCursors();
    OverrideCursors(const OverrideCursors&) = delete;
    OverrideCursors& operator=(const OverrideCursors&) = delete;

    // direction -1 restores the pan cursor (when it shows); 0..8 shows that pan cursor,
    // pushing it the first time and changing the top cursor after that.
    void setPan(int direction, int axes);
    // Closed hand while a grip is held.
    void setGrab(bool on);
    // Standard arrow while a scroll-bar thumb is dragged.
    void setScrollDrag(bool on);
    // Closed hand while a panel is dragged to scroll. True when the value changed (the owner
    // then emits its change signal); an unchanged value leaves the cursor stack alone.
    bool setDragScrolling(bool on);
    bool dragScrolling() const { return dragScrolling_; }

    bool panShowing() const { return pan_; }

    // The pointer's global position in whole screen pixels.
    static QPointF pos();

private:
    bool pan_ = false;
    bool grab_ = false;
    bool scrollDrag_ = false;
    bool dragScrolling_ = false;
    // One slot per axes (1..3) and direction (0..8), made on first use and kept.
    std::array<std::optional<QCursor>, 27> panCache_;
};
