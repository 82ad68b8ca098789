// Pointer shapes, the brand lockup's proportions and the window icon.
#include "backend/backend.h"
#include "images/lockup_provider.h"
#include "images/window_icon.h"

// Cursor state lives in cursors_, while the lockup figures and pointer position come from static
// calls.
bool Backend::dragScrolling() const { return cursors_.dragScrolling(); }

void Backend::setDragScrolling(bool on) {
    // The returned bool gates the signal: on false, listeners hear nothing.
    if (cursors_.setDragScrolling(on)) emit dragScrollingChanged();
}

double Backend::lockupAspect() const { return LockupImageProvider::aspect(); }
double Backend::lockupTagRatio() const { return LockupImageProvider::tagRatio(); }

QPointF Backend::cursorPos() const { return OverrideCursors::pos(); }
void Backend::setPanCursor(int dir, int axes) { cursors_.setPan(dir, axes); }
void Backend::setGrabCursor(bool on) { cursors_.setGrab(on); }
void Backend::setScrollDragCursor(bool on) { cursors_.setScrollDrag(on); }

// Without the leading ::, the name would find this member and recurse endlessly.
bool Backend::dumpPanCursors(const QString& folder) { return ::dumpPanCursors(folder); }

void Backend::devSetLogoIcon(const QVariant& image) {
    logoIcon_ = logoFromVariant(image);
    // Uses the member, so the assignment must come first.
    setApplicationIcon(logoIcon_);
}
