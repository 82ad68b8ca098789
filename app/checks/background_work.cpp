/*
 * Kills the checks' leftover processes on destruction, waiting up to two seconds for each.
 */
#include "checks/background_work.h"

namespace {

void end_process(QProcess*& proc) {
    if (!proc) return;
    QProcess* p = proc;
    proc = nullptr;
    // Disconnected first, so no handler runs during the wait.
    QObject::disconnect(p, nullptr, nullptr, nullptr);
    p->kill();
    p->waitForFinished(2000);
    delete p;
}

}  // namespace

BackgroundWork::~BackgroundWork() {
    end_process(checks.checkProcess);
    end_process(reports.reportProcess);
}
