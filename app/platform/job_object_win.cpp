#include "platform/job_object_win.h"

#include <QObject>
#include <QProcess>

#include <memory>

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
    // The process is made suspended and joins the job before it runs: joined only once it
    // runs, a kill of this program between the start and the join would leave it outside.
    auto made = std::make_shared<LPPROCESS_INFORMATION>(nullptr);
    const QProcess::CreateProcessArgumentModifier before = process.createProcessArgumentsModifier();
    process.setCreateProcessArgumentsModifier([before, made](QProcess::CreateProcessArguments* args) {
        if (before) before(args);
        args->flags |= CREATE_SUSPENDED;
        *made = args->processInformation;
    });
    QObject::connect(&process, &QProcess::started, &process, [made, job] {
        const LPPROCESS_INFORMATION info = *made;
        if (!info) return;
        AssignProcessToJobObject(job, info->hProcess);
        ResumeThread(info->hThread);
    });
}

}  // namespace job_object
