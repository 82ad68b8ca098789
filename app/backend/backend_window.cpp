// Event filters, native window services and diagnostics.
#include "backend/backend.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

#include <cstdio>

#include "shell/input_watch.h"
#include "common/perf_trace.h"
#include "shell/pointer_point.h"
#include "shell/popup_press_filter.h"
#include "common/safe_file.h"
#include "shell/window_fit.h"
#include "platform/window_platform.h"

namespace {

QWindow* as_window(QObject* o) { return qobject_cast<QWindow*>(o); }

// The window's own screen, else the primary screen; none when there is no screen at all.
QScreen* screen_of(QObject* o) {
    if (QWindow* w = as_window(o))
        if (w->screen()) return w->screen();
    return QGuiApplication::primaryScreen();
}

// windowlog.txt starts again once it has grown past this many bytes.
constexpr qint64 kWindowLogLimit = 262144;

}  // namespace

bool Backend::devTools() const { return devToolsForTest_; }

// Reports presses and releases on the main window, whether a release lands on a control, and
// presses on its title bar or frame. Every event goes on to its receiver.
bool Backend::eventFilter(QObject* watched, QEvent* event) {
    if (!event) return QObject::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type == QEvent::NonClientAreaMouseButtonPress) {
        std::fputs("MENU close: a press on the title bar or frame\n", stderr);
        std::fflush(stderr);
        emit pressedOffTheApp();
    } else if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Another window of the application at that point takes the press as its own.
        QWindow* top = QGuiApplication::topLevelAt(roundedGlobalPoint(*mouse));
        const bool own = !top || (watched && watched->isWindowType() && watched == static_cast<QObject*>(top));
        const Qt::MouseButton button = mouse->button();
        const bool left_or_right = button == Qt::LeftButton || button == Qt::RightButton;
        if (type == QEvent::MouseButtonPress) {
            if (own && left_or_right) {
                const QPointF at = mouse->position();
                emit pointerPressed(at.x(), at.y(), static_cast<int>(button), static_cast<int>(mouse->modifiers()));
            }
        } else {
            if (own && left_or_right && mouse->pointCount() > 0) {
                // The press's grabber: a flickable view is no control.
                QObject* grabber = mouse->exclusiveGrabber(mouse->point(0));
                emit pointerLanded(grabber && !grabber->inherits("QQuickFlickable"));
            }
            emit pointerReleased();
        }
    }
    return QObject::eventFilter(watched, event);
}

void Backend::installPopupPressFilter() {
    PopupPressFilter::install(this, [this](QWindow* w) { emit popupWindowPressedOutside(w); });
}

void Backend::watchUserInput() {
    InputWatch::install(this, [this] { emit userInput(); });
}

void Backend::setNativeWindow(quintptr handle) { nativeWindow_ = handle; }

void Backend::perfMark(const QString& mark, double ms) { perfAddMark(mark, ms); }

void Backend::macTakeZoomButton(QObject*) {}

QVariantMap Backend::screenArea(QObject* window) const {
    QScreen* screen = screen_of(window);
    if (!screen) return {};
    const QRect a = screen->availableGeometry();
    return {{QStringLiteral("w"), a.width()}, {QStringLiteral("h"), a.height()}};
}

QVariantMap Backend::fitRect(QObject* window) const {
    QScreen* screen = screen_of(window);
    if (!screen) return {};
    QWindow* w = as_window(window);
    return fitRectIn(screen->availableGeometry(), w ? w->frameMargins() : QMargins());
}

bool Backend::textScaleFits(QObject* window, int scale) const {
    if (scale <= 100) return true;
    return textScaleFitsIn(fitRect(window), scale, textScaleNow_);
}

void Backend::setWindowBackdrop(QObject* window, const QColor& colour) {
    QWindow* w = as_window(window);
    if (!w) return;
    const QString note = window_platform::set_backdrop(w, colour);
    if (!note.isEmpty()) windowNote(note);
}

// One line appended to windowlog.txt: local time, two spaces, the text as given. The file is
// rewritten whole through a temporary file, and starts again past 256 KiB.
void Backend::windowNote(const QString& line) {
    const QString path = appDataDir() + QStringLiteral("/windowlog.txt");
    QByteArray text;
    std::string old;
    // Never through a link: one at the name is neither read nor written.
    const vadodo::ReadResult read =
        vadodo::read_file_capped(path.toStdString(), old, kWindowLogLimit, vadodo::Links::refuse);
    if (read.ok()) text = QByteArray::fromStdString(old);
    else if (read.status != vadodo::ReadStatus::missing && read.status != vadodo::ReadStatus::too_big) return;
    text += QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8();
    text += "  ";
    text += line.toUtf8();
#ifdef Q_OS_WIN
    text += "\r\n";
#else
    text += '\n';
#endif
    safe_file::write(path, text, true);
}

QString Backend::windowState(QObject* window, QObject* over) const {
    QWindow* w = as_window(window);
    if (!w) return QStringLiteral("no window");
    const QRect g = w->geometry();
    const QString s = QStringLiteral("qt visible=%1 exposed=%2 active=%3 at %4,%5 %6x%7 opacity=%8")
                          .arg(w->isVisible() ? 1 : 0)
                          .arg(w->isExposed() ? 1 : 0)
                          .arg(w->isActive() ? 1 : 0)
                          .arg(g.x())
                          .arg(g.y())
                          .arg(g.width())
                          .arg(g.height())
                          .arg(QString::number(w->opacity(), 'g', QLocale::FloatingPointShortest));
    return s + window_platform::native_state(w, as_window(over));
}

bool Backend::windowShown(QObject* window) const {
    QWindow* w = as_window(window);
    return w && window_platform::native_visible(w);
}

void Backend::windowForceShow(QObject* window) {
    QWindow* w = as_window(window);
    if (!w) return;
    window_platform::show_without_activating(w);
    w->raise();
    w->requestUpdate();
}

void Backend::devGrabFrames(const QString&, int) {}
void Backend::devWheel(double, double, int) {}
void Backend::devMove(double, double) {}
void Backend::devRightClick(double, double) {}
void Backend::devClick(double, double) {}
void Backend::devDrag(double, double, double, double) {}
void Backend::devHideNative(QObject*) {}
void Backend::devPressOn(QObject*) {}
void Backend::devType(const QString&) {}
