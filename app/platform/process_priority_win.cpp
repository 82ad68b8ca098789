#include "platform/process_priority.h"

#include <QProcess>

#include "platform/job_object_win.h"

namespace process_priority {

void start_below_normal(QProcess& process) {
    process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* args) {
        args->flags |= BELOW_NORMAL_PRIORITY_CLASS;
    });
    // One job for the helpers, apart from the converter runs' own (ending a run ends its job's
    // processes, and must not end a check).
    static const HANDLE helpers = job_object::make_kill_on_close();
    job_object::join_when_started(process, helpers);
}

}  // namespace process_priority
