// Starting helper processes below normal priority, so background work never competes with
// the interface or a conversion, and never outlives the program. One implementation per system (process_priority_<system>.cpp).
#pragma once

class QProcess;

namespace process_priority {

// Arranges for the process, when it is next started, to run below normal priority (a
// niceness of 10 on Unix, BELOW_NORMAL_PRIORITY_CLASS on Windows) and to end with this
// program, however it ends: on Linux the system sends it SIGKILL when the thread that started
// it ends (start it from the application's thread), on Windows a job of its own that is
// closed with this process ends it.
void start_below_normal(QProcess& process);

}  // namespace process_priority
