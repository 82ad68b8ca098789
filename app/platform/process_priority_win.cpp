#include "platform/process_priority.h"

#include <QProcess>

#include <windows.h>

namespace process_priority {

void start_below_normal(QProcess& process) {
    process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* args) {
        args->flags |= BELOW_NORMAL_PRIORITY_CLASS;
    });
}

}  // namespace process_priority
