/*
 * Turns signals into one call of quit: the handler writes to a pipe, and a socket notifier owned
 * by the application object drains it from the event loop and calls quit once.
 */
#include "platform/quit_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace quit_signals {

namespace {

// The handler only writes a byte into the pipe (async-signal-safe); the notifier reads it on
// the application's thread.
int g_pipe[2] = {-1, -1};

extern "C" void on_signal(int) {
    // The interrupted code may be about to read errno, which write can change.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t put = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

void install(std::function<void()> quit) {
    // A second call finds the pipe set and does nothing. Non-blocking ends let the read loop stop
    // when empty and keep the handler from hanging when full.
    if (g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    auto done = std::make_shared<bool>(false);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [quit = std::move(quit), done] {
        char bytes[64];
        while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
        }
        if (*done) return;
        *done = true;
        quit();
    });
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &sa, nullptr);
}

}  // namespace quit_signals
