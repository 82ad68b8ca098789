// Event filters, native window services and diagnostics, cursors and the image hooks.
#include "backend/backend.h"

bool Backend::dragScrolling() const { return false; }
void Backend::setDragScrolling(bool) {}
bool Backend::devTools() const { return false; }
double Backend::lockupAspect() const { return 0.0; }
double Backend::lockupTagRatio() const { return 0.0; }
bool Backend::eventFilter(QObject* watched, QEvent* event) { return QObject::eventFilter(watched, event); }
void Backend::installPopupPressFilter() {}
void Backend::setNativeWindow(quintptr handle) { nativeWindow_ = handle; }
void Backend::perfMark(const QString&, double) {}
void Backend::macTakeZoomButton(QObject*) {}
QVariantMap Backend::fitRect(QObject*) const { return {}; }
QVariantMap Backend::screenArea(QObject*) const { return {}; }
void Backend::setWindowBackdrop(QObject*, const QColor&) {}
void Backend::windowNote(const QString&) {}
QString Backend::windowState(QObject*, QObject*) const { return {}; }
bool Backend::windowShown(QObject*) const { return false; }
void Backend::windowForceShow(QObject*) {}
bool Backend::textScaleFits(QObject*, int) const { return false; }
QPointF Backend::cursorPos() const { return {}; }
void Backend::setPanCursor(int, int) {}
void Backend::setGrabCursor(bool) {}
void Backend::setScrollDragCursor(bool) {}
bool Backend::dumpPanCursors(const QString&) { return false; }
void Backend::devGrabFrames(const QString&, int) {}
void Backend::devWheel(double, double, int) {}
void Backend::devMove(double, double) {}
void Backend::devRightClick(double, double) {}
void Backend::devClick(double, double) {}
void Backend::devDrag(double, double, double, double) {}
void Backend::devHideNative(QObject*) {}
void Backend::devPressOn(QObject*) {}
void Backend::devType(const QString&) {}
void Backend::devSetLogoIcon(const QVariant&) {}
