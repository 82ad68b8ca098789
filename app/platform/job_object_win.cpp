#include "platform/job_object_win.h"

#include <QObject>
#include <QProcess>

namespace job_object {

HANDLE make_kill_on_close() {
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (job) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION info{};
        info.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(job, JobObjectExtendedLimitInformation, &info, sizeof info);
    }
    return job;
}

void join_when_started(QProcess& process, HANDLE job) {
    if (!job) return;
    QObject::connect(&process, &QProcess::started, &process, [&process, job] {
        HANDLE h = OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, DWORD(process.processId()));
        if (h) {
            AssignProcessToJobObject(job, h);
            CloseHandle(h);
        }
    });
}

}  // namespace job_object
