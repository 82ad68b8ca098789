#include "platform/job_object_win.h"

#include <QObject>
#include <QProcess>

#include <memory>
#include <vector>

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

namespace {

// The start-up block of one start with the attribute that makes the process inside the job
// (Windows 10 and later), kept until the start is over.
struct BornInJob {
    STARTUPINFOEXW info{};
    std::vector<char> attributes;
    HANDLE job = nullptr;
    bool listed = false;
    ~BornInJob() {
        if (listed) DeleteProcThreadAttributeList(info.lpAttributeList);
    }
};

// Qt's start-up block with the job attribute added; null where the system has no such attribute.
std::unique_ptr<BornInJob> born_in(HANDLE job, const STARTUPINFOW& base) {
    auto born = std::make_unique<BornInJob>();
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    if (size == 0) return nullptr;
    born->attributes.resize(size);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(born->attributes.data());
    if (!InitializeProcThreadAttributeList(list, 1, 0, &size)) return nullptr;
    born->info.lpAttributeList = list;
    born->listed = true;
    born->job = job;
    if (!UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_JOB_LIST, &born->job, sizeof born->job, nullptr,
                                   nullptr))
        return nullptr;
    born->info.StartupInfo = base;
    born->info.StartupInfo.cb = sizeof born->info;
    return born;
}

struct Start {
    LPPROCESS_INFORMATION made = nullptr;
    std::unique_ptr<BornInJob> born;
};

}  // namespace

void join_when_started(QProcess& process, HANDLE job) {
    if (!job) return;
    // The process is made inside the job where the system can (its start-up attribute), and
    // in any case suspended, joining the job before it runs: joined only once it runs, a kill
    // of this program between the start and the join would leave it outside, and made
    // suspended outside, it would be left waiting for ever.
    auto start = std::make_shared<Start>();
    const QProcess::CreateProcessArgumentModifier before = process.createProcessArgumentsModifier();
    process.setCreateProcessArgumentsModifier([before, start, job](QProcess::CreateProcessArguments* args) {
        if (before) before(args);
        args->flags |= CREATE_SUSPENDED;
        start->made = args->processInformation;
        start->born = args->startupInfo ? born_in(job, *args->startupInfo) : nullptr;
        if (start->born) {
            args->startupInfo = &start->born->info.StartupInfo;
            args->flags |= EXTENDED_STARTUPINFO_PRESENT;
        }
    });
    QObject::connect(&process, &QProcess::started, &process, [start, job] {
        start->born.reset();
        const LPPROCESS_INFORMATION info = start->made;
        if (!info) return;
        AssignProcessToJobObject(job, info->hProcess);  // already in it when made there
        ResumeThread(info->hThread);
    });
}

}  // namespace job_object
