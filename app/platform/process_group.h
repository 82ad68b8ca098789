// The converter and everything it starts end together: it runs in a process group (a job on
// Windows) of its own, and ending it ends the whole group. One implementation per system
// (process_group_<system>.cpp).
#pragma once

class QProcess;

namespace process_group {

// Arranges for the process, when it is next started, to lead a group of its own.
void start_in_own_group(QProcess& process);

// Ends the process and every process of its group at once.
void kill_group(QProcess& process);

}  // namespace process_group
