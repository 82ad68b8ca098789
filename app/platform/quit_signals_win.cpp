#include "platform/quit_signals.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>
#include <memory>

#include <windows.h>

namespace quit_signals {

namespace {

std::function<void()> g_quit;
std::atomic<bool> g_asked{false};

// On the application's thread: the quit, once.
void quit_once() {
    if (g_asked.exchange(true)) return;
    if (g_quit) g_quit();
}

// Runs on a thread the system makes for it. Ctrl+C and Ctrl+Break only ask; for a closed
// console, a logoff or a shutdown the process ends when this returns, so it waits for the quit
// to have run on the application's thread.
BOOL WINAPI on_console_event(DWORD event) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return FALSE;
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        QMetaObject::invokeMethod(app, [] { quit_once(); }, Qt::QueuedConnection);
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        QMetaObject::invokeMethod(app, [] { quit_once(); }, Qt::BlockingQueuedConnection);
        return TRUE;
    default:
        return FALSE;
    }
}

// The session ends: after WM_ENDSESSION the system may end the process at any moment, so the
// quit runs before the message is answered.
class EndSessionFilter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "windows_generic_MSG") return false;
        const MSG* msg = static_cast<const MSG*>(message);
        if (msg->message == WM_ENDSESSION && msg->wParam) quit_once();
        return false;
    }
};

}  // namespace

void install(std::function<void()> quit) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || g_quit) return;
    g_quit = std::move(quit);
    static EndSessionFilter filter;
    app->installNativeEventFilter(&filter);
    SetConsoleCtrlHandler(on_console_event, TRUE);
}

bool console_event(unsigned long event) { return on_console_event(event) != FALSE; }

}  // namespace quit_signals
