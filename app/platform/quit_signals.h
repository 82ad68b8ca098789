// The system's polite requests to end (a logout, `kill`, a service manager, Ctrl+C in the
// terminal, the end of a Windows session) turned into the application's own orderly quit.
// One implementation per system (quit_signals_<system>.cpp).
#pragma once

#include <functional>

namespace quit_signals {

// From now on SIGTERM, SIGINT and SIGHUP (on Windows: the console's Ctrl+C, close, logoff and
// shutdown events, and WM_ENDSESSION) call `quit` on the application's thread, from its event
// loop, the first time only; later requests wait for that quit. Where the system ends the
// process as soon as it is told (a Windows session end), `quit` has run by then. Call once,
// after the application object exists.
void install(std::function<void()> quit);

#ifdef _WIN32
// The console event handler install() registered, called with `event` (CTRL_C_EVENT ...
// CTRL_SHUTDOWN_EVENT) on the calling thread, as the system calls it on a thread of its own;
// true when it took the event. For this layer's tests: no program can make a console's close,
// logoff or shutdown event.
bool console_event(unsigned long event);
#endif

}  // namespace quit_signals
