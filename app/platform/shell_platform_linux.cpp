// Linux: the desktop file names the application, a lock file in the runtime folder marks the
// running instance, and windows are raised through Qt.
#include "platform/shell_platform.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QWindow>

#include <fontconfig/fontconfig.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <thread>

namespace shell_platform {

void set_taskbar_identity() { QGuiApplication::setDesktopFileName(QStringLiteral("vantrel")); }

void route_messages_to_stderr() {}

void reach_console() {}

void read_font_setup_ahead() {
    // Fontconfig's first call reads every configuration file and font cache (some 24 M
    // instructions here); a second thread asking meanwhile reads its own copy and keeps
    // whichever is ready first, so nothing waits on this one.
    std::thread([] { FcInit(); }).detach();
}

void mark_running() {
    const QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty() || !QDir(dir).exists()) return;
    const QByteArray path = QFile::encodeName(dir + QStringLiteral("/vantrel.lock"));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    // The descriptor stays open on purpose: the lock goes when the process ends.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) ::close(fd);
}

quintptr native_handle(QWindow* window) {
    return window ? static_cast<quintptr>(window->winId()) : 0;
}

void raise_window(quintptr handle) {
    if (handle == 0) return;
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
        if (!w->handle() || static_cast<quintptr>(w->winId()) != handle) continue;
        if (w->windowStates() & Qt::WindowMinimized)
            w->setWindowStates(w->windowStates() & ~Qt::WindowMinimized);
        if (!w->isVisible()) w->show();
        w->raise();
        w->requestActivate();
        return;
    }
}

WindowStyle window_style(QWindow* window) {
    WindowStyle s;
    if (!window) return s;
    s.bits = static_cast<unsigned long>(window->flags().toInt());
    s.sizing_border = !window->flags().testFlag(Qt::MSWindowsFixedSizeDialogHint) &&
                      window->minimumSize() != window->maximumSize();
    return s;
}

}  // namespace shell_platform
