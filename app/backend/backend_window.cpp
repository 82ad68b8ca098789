// Event filters, native window services and diagnostics.
#include "backend/backend.h"

bool Backend::devTools() const { return false; }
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
void Backend::devGrabFrames(const QString&, int) {}
void Backend::devWheel(double, double, int) {}
void Backend::devMove(double, double) {}
void Backend::devRightClick(double, double) {}
void Backend::devClick(double, double) {}
void Backend::devDrag(double, double, double, double) {}
void Backend::devHideNative(QObject*) {}
void Backend::devPressOn(QObject*) {}
void Backend::devType(const QString&) {}
