#include "platform/process_priority.h"

#include <QProcess>

#include <sys/resource.h>

namespace process_priority {

void start_below_normal(QProcess& process) {
    // Runs in the child between fork and exec: only the system call, nothing that allocates.
    process.setChildProcessModifier([] { ::setpriority(PRIO_PROCESS, 0, 10); });
}

}  // namespace process_priority
