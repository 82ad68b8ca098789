/*
 * Sorts mouse presses, double-clicks and wheel turns by the window they reach. One for a popup
 * window passes on, with a callback first if a press lies outside the popup; one for another
 * window is swallowed while a visible modal popup exists.
 */
#include "shell/popup_press_filter.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWindow>

#include "shell/pointer_point.h"

namespace {

PopupPressFilter* g_popup_filter = nullptr;

// Qt's class of a popup shown as a window of its own.
bool is_popup_window(const QObject* o) { return o->inherits("QQuickPopupWindow"); }

}  // namespace

void PopupPressFilter::install(QObject* owner, std::function<void(QWindow*)> pressedOutside) {
    QCoreApplication* app = QCoreApplication::instance();
    if (g_popup_filter || !app || !owner || !pressedOutside) return;
    g_popup_filter = new PopupPressFilter(owner, std::move(pressedOutside));
    app->installEventFilter(g_popup_filter);
}

PopupPressFilter* PopupPressFilter::instance() { return g_popup_filter; }

PopupPressFilter::PopupPressFilter(QObject* owner, std::function<void(QWindow*)> pressedOutside)
    : QObject(owner), pressedOutside_(std::move(pressedOutside)) {}

PopupPressFilter::~PopupPressFilter() {
    // Left set, the pointer would dangle in instance() and make install refuse a new filter.
    if (g_popup_filter == this) g_popup_filter = nullptr;
}

bool PopupPressFilter::eventFilter(QObject* watched, QEvent* event) {
    if (!watched || !event) return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::Wheel)
        return false;
    auto* window = qobject_cast<QWindow*>(watched);
    if (!window) return false;
    if (!is_popup_window(window)) {
        for (QWindow* w : QGuiApplication::topLevelWindows())
            if (w->isVisible() && w->modality() != Qt::NonModal && is_popup_window(w)) return true;
        return false;
    }
    // A double-click outside reports once: its second press arrives as MouseButtonDblClick.
    if (type == QEvent::MouseButtonPress) {
        const QPoint at = roundedGlobalPoint(*static_cast<QSinglePointEvent*>(event));
        // With a popup at x 100 and 200 wide, columns 100 to 299 are inside; a press at 299.6
        // rounds to 300 and is reported.
        if (!window->geometry().contains(at)) pressedOutside_(window);
    }
    return false;
}
