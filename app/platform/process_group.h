// The converter and everything it starts end together: it runs in a process group (a job on
// Windows) of its own, and ending it ends the whole group. It also ends when this program ends,
// however it ends (a kill included): on Linux the system sends it SIGKILL when the thread that
// started it ends, on Windows the job is closed with this process and ends what it holds. One
// implementation per system (process_group_<system>.cpp).
#pragma once

class QProcess;

namespace process_group {

// Arranges for the process, when it is next started, to lead a group of its own and to end
// with this program. On Linux the thread that starts it must live as long as it may run.
void start_in_own_group(QProcess& process);

// Ends the process and every process of its group at once.
void kill_group(QProcess& process);

}  // namespace process_group
