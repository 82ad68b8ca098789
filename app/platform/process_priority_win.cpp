#include "platform/process_priority.h"

#include <QObject>
#include <QProcess>

#include <windows.h>

namespace process_priority {

namespace {

// One job for the helpers, apart from the converter runs' own (ending a run ends its job's
// processes, and must not end a check): closed with this process, it ends what it holds.
HANDLE helper_job() {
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

void start_below_normal(QProcess& process) {
    process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* args) {
        args->flags |= BELOW_NORMAL_PRIORITY_CLASS;
    });
    QObject::connect(&process, &QProcess::started, &process, [&process] {
        if (HANDLE job = helper_job()) {
            HANDLE h = OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, DWORD(process.processId()));
            if (h) {
                AssignProcessToJobObject(job, h);
                CloseHandle(h);
            }
        }
    });
}

}  // namespace process_priority
