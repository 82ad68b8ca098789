// Linux: Qt's own window state is the native state; no backdrop is painted before the scene.
#include "platform/window_platform.h"

#include <QWindow>

namespace window_platform {

bool native_visible(QWindow* window) { return window && window->isVisible(); }

void show_without_activating(QWindow* window) {
    if (window) window->show();
}

QString native_state(QWindow*, QWindow*) { return {}; }

void flash_until_front(QWindow* window) {
    if (window) window->alert(0);
}

QString set_backdrop(QWindow*, const QColor&) { return {}; }

}  // namespace window_platform
