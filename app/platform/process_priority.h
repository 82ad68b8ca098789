// Starting helper processes below normal priority, so background work never competes with
// the interface or a conversion. One implementation per system (process_priority_<system>.cpp).
#pragma once

class QProcess;

namespace process_priority {

// Arranges for the process, when it is next started, to run below normal priority: a
// niceness of 10 on Unix, BELOW_NORMAL_PRIORITY_CLASS on Windows.
void start_below_normal(QProcess& process);

}  // namespace process_priority
