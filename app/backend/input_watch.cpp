/*
 * A single application-wide event filter turns presses, keys, wheel, touch and tablet input into
 * the backend's userInput signal.
 */
#include "backend/input_watch.h"

#include <QCoreApplication>
#include <QEvent>

#include "backend/backend.h"

namespace {

InputWatch* g_input_watch = nullptr;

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

void InputWatch::install(Backend* backend) {
    QCoreApplication* app = QCoreApplication::instance();
    // A second install, even for another backend, changes nothing while the first watch lives.
    if (g_input_watch || !app || !backend) return;
    g_input_watch = new InputWatch(backend);
    app->installEventFilter(g_input_watch);
}

InputWatch::InputWatch(Backend* backend) : QObject(backend), backend_(backend) {}

InputWatch::~InputWatch() {
    // Clearing the pointer lets a later install() create a new watch after the backend, its
    // parent, has deleted this one.
    if (g_input_watch == this) g_input_watch = nullptr;
}

// An event is seen once, where it enters a window: the items it is handed on to are not
// windows.
bool InputWatch::eventFilter(QObject* watched, QEvent* event) {
    if (watched && event && watched->isWindowType() && is_user_input(event->type())) emit backend_->userInput();
    // Watching only: false lets every event continue.
    return false;
}
