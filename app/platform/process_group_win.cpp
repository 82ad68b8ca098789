#include "platform/process_group.h"

#include <QProcess>

#include "platform/job_object_win.h"

namespace process_group {

namespace {

// One job for every converter of this process: closing a process's job is not possible
// without ending all of them, so each kill ends the tree by the job's process list.
HANDLE converter_job() {
    static const HANDLE job = job_object::make_kill_on_close();
    return job;
}

}  // namespace

void start_in_own_group(QProcess& process) { job_object::join_when_started(process, converter_job()); }

void kill_group(QProcess& process) {
    // Only one converter runs at a time, so ending the job's processes ends this one's tree.
    if (HANDLE job = converter_job()) TerminateJobObject(job, 1);
    process.kill();
}

}  // namespace process_group
