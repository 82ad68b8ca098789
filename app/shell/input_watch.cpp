/*
 * Passes input events that reach window objects to one stored callback, from a filter on the
 * application object. A file-wide pointer holds the single watch: install sets it, and the
 * destructor clears it when the owner deletes its child, so a later install can succeed.
 */
#include "shell/input_watch.h"

#include <QCoreApplication>
#include <QEvent>


namespace {

InputWatch* g_input_watch = nullptr;

// Releases and moves do not count; a held key counts again at each auto-repeat, which arrives as
// another KeyPress.
bool is_user_input(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        return true;
    default:
        return false;
    }
}

}  // namespace

void InputWatch::install(QObject* owner, std::function<void()> seen) {
    QCoreApplication* app = QCoreApplication::instance();
    if (g_input_watch || !app || !owner || !seen) return;
    g_input_watch = new InputWatch(owner, std::move(seen));
    app->installEventFilter(g_input_watch);
}

InputWatch::InputWatch(QObject* owner, std::function<void()> seen)
    : QObject(owner), seen_(std::move(seen)) {}

InputWatch::~InputWatch() {
    if (g_input_watch == this) g_input_watch = nullptr;
}

// An event is seen once, where it enters a window: the items it is handed on to are not
// windows.
bool InputWatch::eventFilter(QObject* watched, QEvent* event) {
    if (watched && event && watched->isWindowType() && is_user_input(event->type())) seen_();
    return false;
}
