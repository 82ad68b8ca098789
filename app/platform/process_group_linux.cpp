#include "platform/process_group.h"

#include <QProcess>

#include <signal.h>
#include <unistd.h>

#include "platform/child_exit_linux.h"

namespace process_group {

void start_in_own_group(QProcess& process) {
    // Runs in the child between fork and exec: only system calls.
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        ::setpgid(0, 0);
        child_exit::end_with_parent(parent);
    });
}

void kill_group(QProcess& process) {
    const qint64 pid = process.processId();
    if (pid > 0) ::kill(-static_cast<pid_t>(pid), SIGKILL);
    process.kill();
}

}  // namespace process_group
