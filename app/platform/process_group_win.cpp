#include "platform/process_group.h"

#include <QProcess>

#include <windows.h>

namespace process_group {

namespace {

// One job for every converter of this process: closing a process's job is not possible
// without ending all of them, so each kill ends the tree by the job's process list.
HANDLE converter_job() {
    static HANDLE job = [] {
        HANDLE j = CreateJobObjectW(nullptr, nullptr);
        if (j) {
            JOBOBJECT_EXTENDED_LIMIT_INFORMATION info{};
            info.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
            SetInformationJobObject(j, JobObjectExtendedLimitInformation, &info, sizeof info);
        }
        return j;
    }();
    return job;
}

}  // namespace

void start_in_own_group(QProcess& process) {
    QObject::connect(&process, &QProcess::started, &process, [&process] {
        if (HANDLE job = converter_job()) {
            HANDLE h = OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, DWORD(process.processId()));
            if (h) {
                AssignProcessToJobObject(job, h);
                CloseHandle(h);
            }
        }
    });
}

void kill_group(QProcess& process) {
    // Only one converter runs at a time, so ending the job's processes ends this one's tree.
    if (HANDLE job = converter_job()) TerminateJobObject(job, 1);
    process.kill();
}

}  // namespace process_group
