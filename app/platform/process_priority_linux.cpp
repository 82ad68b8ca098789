#include "platform/process_priority.h"

#include <QProcess>

#include <sys/resource.h>
#include <unistd.h>

#include "platform/child_exit_linux.h"

namespace process_priority {

void start_below_normal(QProcess& process) {
    // Runs in the child between fork and exec: only system calls, nothing that allocates.
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        ::setpriority(PRIO_PROCESS, 0, 10);
        child_exit::end_with_parent(parent);
    });
}

}  // namespace process_priority
