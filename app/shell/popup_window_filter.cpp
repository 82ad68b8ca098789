#include "shell/popup_window_filter.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWindow>

#include "shell/pointer_point.h"

namespace {

PopupWindowFilter* g_popup_filter = nullptr;

// Qt's class of a popup shown as a window of its own.
bool is_popup_window(const QObject* o) { return o->inherits("QQuickPopupWindow"); }

// A dialog shown as a window of its own: a modal popup window.
bool is_dialog_window(const QWindow* w) { return w->modality() != Qt::NonModal && is_popup_window(w); }

bool app_in_front() { return QGuiApplication::applicationState() == Qt::ApplicationActive; }

}  // namespace

void PopupWindowFilter::install(QObject* owner, std::function<void(QWindow*)> pressedOutside,
                                std::function<bool()> inFront) {
    QCoreApplication* app = QCoreApplication::instance();
    if (g_popup_filter || !app || !owner || !pressedOutside) return;
    if (!inFront) inFront = app_in_front;
    g_popup_filter = new PopupWindowFilter(owner, std::move(pressedOutside), std::move(inFront));
    app->installEventFilter(g_popup_filter);
}

PopupWindowFilter* PopupWindowFilter::instance() { return g_popup_filter; }

PopupWindowFilter::PopupWindowFilter(QObject* owner, std::function<void(QWindow*)> pressedOutside,
                                     std::function<bool()> inFront)
    : QObject(owner), pressedOutside_(std::move(pressedOutside)), inFront_(std::move(inFront)) {}

PopupWindowFilter::~PopupWindowFilter() {
    if (g_popup_filter == this) g_popup_filter = nullptr;
}

bool PopupWindowFilter::eventFilter(QObject* watched, QEvent* event) {
    if (!watched || !event) return false;
    const QEvent::Type type = event->type();
    if (type == QEvent::Close) {
        // As the application leaves the front, Qt closes its popup windows, one close at a time
        // for as long as one is left (at most 1024 tries). A dialog refuses each of them and
        // stays open with what the user has typed; our own code closes a dialog by hiding it,
        // through its popup, which hides the window.
        auto* window = qobject_cast<QWindow*>(watched);
        if (window && window->isVisible() && is_dialog_window(window) && !inFront_()) {
            event->ignore();
            return true;
        }
        return false;
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::Wheel)
        return false;
    auto* window = qobject_cast<QWindow*>(watched);
    if (!window) return false;
    if (!is_popup_window(window)) {
        for (QWindow* w : QGuiApplication::topLevelWindows())
            if (w->isVisible() && is_dialog_window(w)) return true;
        return false;
    }
    if (type == QEvent::MouseButtonPress) {
        const QPoint at = roundedGlobalPoint(*static_cast<QSinglePointEvent*>(event));
        if (!window->geometry().contains(at)) pressedOutside_(window);
    }
    return false;
}
