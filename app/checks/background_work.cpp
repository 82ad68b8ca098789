#include "checks/background_work.h"

namespace {

void end_process(QProcess*& proc) {
    if (!proc) return;
    QProcess* p = proc;
    proc = nullptr;
    QObject::disconnect(p, nullptr, nullptr, nullptr);
    p->kill();
    p->waitForFinished(2000);
    delete p;
}

}  // namespace

void BackgroundWork::joinCopy() {
    if (!copy.thread) return;
    if (copy.abort) copy.abort->exchange(true);
    copy.thread->wait();
    // Its own deleteLater may still be queued; deleting it here takes that event with it.
    delete copy.thread.data();
}

BackgroundWork::~BackgroundWork() {
    joinCopy();
    end_process(checks.checkProcess);
    end_process(reports.reportProcess);
}
