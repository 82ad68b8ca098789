// The window glue, pointer shapes and desktop services: forwards to the shell.
#include "backend/backend.h"

#include "shell/shell.h"

// Each connection joins a signal to a signal, so whatever the shell emits leaves Backend at once
// with the same arguments and no slot between. The connections are not unique ones: a second call
// would make every signal arrive twice. shell_ must already exist, since it is dereferenced here.
void Backend::wireShell() {
    connect(shell_, &Shell::pointerPressed, this, &Backend::pointerPressed);
    connect(shell_, &Shell::pointerReleased, this, &Backend::pointerReleased);
    connect(shell_, &Shell::pointerLanded, this, &Backend::pointerLanded);
    connect(shell_, &Shell::popupWindowPressedOutside, this, &Backend::popupWindowPressedOutside);
    connect(shell_, &Shell::pressedOffTheApp, this, &Backend::pressedOffTheApp);
    connect(shell_, &Shell::userInput, this, &Backend::userInput);
    connect(shell_, &Shell::uiDarkChanged, this, &Backend::uiDarkChanged);
    connect(shell_, &Shell::dragScrollingChanged, this, &Backend::dragScrollingChanged);
    // This one comes from the colour scheme the shell holds, not from the shell, and changes its
    // name on the way: darkChanged is about the desktop, while uiDarkChanged above is about the
    // interface.
    connect(&shell_->colourScheme(), &ColourScheme::darkChanged, this, &Backend::desktopDarkChanged);
    connect(shell_, &Shell::pickerRefused, this, &Backend::pickerRefused);
    connect(shell_, &Shell::pickerGaveNoFolder, this, &Backend::pickerGaveNoFolder);
    connect(shell_, &Shell::openRefused, this, &Backend::openRefused);
}

void Backend::setNativeWindow(quintptr handle) { shell_->setNativeWindow(handle); }
bool Backend::devTools() const { return shell_->devTools(); }
bool Backend::uiDark() const { return shell_->uiDark(); }
void Backend::setUiDark(bool on) { shell_->setUiDark(on); }
// Read from the colour scheme, apart from uiDark(), so the two can differ; only uiDark has a
// setter here.
bool Backend::desktopDark() const { return shell_->colourScheme().dark(); }
bool Backend::dragScrolling() const { return shell_->dragScrolling(); }
// Nothing is emitted here: listeners hear of a change only when the shell emits
// dragScrollingChanged, which wireShell() passes on.
void Backend::setDragScrolling(bool on) { shell_->setDragScrolling(on); }
// Asked of the class, not of shell_, so the answer cannot depend on the state of this shell
// object; the same holds for the ratio below.
double Backend::lockupAspect() const { return Shell::lockupAspect(); }
double Backend::lockupTagRatio() const { return Shell::lockupTagRatio(); }

// The shell's answer must be returned unchanged: in Qt, true stops the event and false lets it go
// on to the watched object.
bool Backend::eventFilter(QObject* watched, QEvent* event) { return shell_->eventFilter(watched, event); }
void Backend::installPopupWindowFilter() { shell_->installPopupWindowFilter(); }
void Backend::watchUserInput() { shell_->watchUserInput(); }
void Backend::perfMark(const QString& mark, double ms) { shell_->perfMark(mark, ms); }
// Accepts the call and does nothing, so the window passed in is left as it was.
void Backend::macTakeZoomButton(QObject*) {}
QVariantMap Backend::screenArea(QObject* window) const { return shell_->screenArea(window); }
QVariantMap Backend::fitRect(QObject* window) const { return shell_->fitRect(window); }
bool Backend::textScaleFits(QObject* window, int scale) const { return shell_->textScaleFits(window, scale); }
void Backend::setWindowBackdrop(QObject* window, const QColor& colour) { shell_->setWindowBackdrop(window, colour); }
void Backend::windowNote(const QString& line) { shell_->windowNote(line); }
QString Backend::windowState(QObject* window, QObject* over) const { return shell_->windowState(window, over); }
bool Backend::windowShown(QObject* window) const { return shell_->windowShown(window); }
void Backend::windowForceShow(QObject* window) { shell_->windowForceShow(window); }

// The developer tools' hooks do nothing in this build.
void Backend::devGrabFrames(const QString&, int) {}
void Backend::devWheel(double, double, int) {}
void Backend::devMove(double, double) {}
void Backend::devRightClick(double, double) {}
void Backend::devClick(double, double) {}
void Backend::devDrag(double, double, double, double) {}
void Backend::devHideNative(QObject*) {}
void Backend::devPressOn(QObject*) {}
void Backend::devType(const QString&) {}

QPointF Backend::cursorPos() const { return Shell::cursorPos(); }
void Backend::setPanCursor(int dir, int axes) { shell_->setPanCursor(dir, axes); }
void Backend::setGrabCursor(bool on) { shell_->setGrabCursor(on); }
void Backend::setScrollDragCursor(bool on) { shell_->setScrollDragCursor(on); }
bool Backend::dumpPanCursors(const QString& folder) { return Shell::dumpPanCursors(folder); }
// Unlike the empty hooks above, this one does reach the shell, and devTools() is not checked on
// the way.
void Backend::devSetLogoIcon(const QVariant& image) { shell_->setLogoIcon(image); }

void Backend::copyText(const QString& text) { shell_->copyText(text); }
QString Backend::clipboardText() const { return shell_->clipboardText(); }
// No result comes back from this call; openRefused, relayed by wireShell(), is a separate signal
// and not a return value.
void Backend::openUrl(const QString& url) { shell_->openUrl(url); }
void Backend::openPath(const QString& path) { shell_->openPath(path); }
QString Backend::openInReaper(const QString& project) { return shell_->openInReaper(project); }
void Backend::revealPath(const QString& path) { shell_->revealPath(path); }
QString Backend::localPath(const QUrl& url) const { return Shell::localPath(url); }
QString Backend::fileUrl(const QString& path) const { return Shell::fileUrl(path); }
// Not const, unlike the getters above, so neither picker check can be called through a const
// Backend.
bool Backend::pickerReady() { return shell_->pickerReady(); }
bool Backend::filesPickerReady() { return shell_->filesPickerReady(); }
void Backend::reportEmptyPick() { shell_->reportEmptyPick(); }
// Set on the class, so the roles are not tied to the one shell object this Backend points to.
void Backend::setDialogColours(const QVariantMap& roles) { Shell::setDialogColours(roles); }
