#include "platform/process_group.h"

#include <QProcess>

#include <signal.h>
#include <unistd.h>

namespace process_group {

void start_in_own_group(QProcess& process) {
    // Runs in the child between fork and exec: only the system call.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
}

void kill_group(QProcess& process) {
    const qint64 pid = process.processId();
    if (pid > 0) ::kill(-static_cast<pid_t>(pid), SIGKILL);
    process.kill();
}

}  // namespace process_group
