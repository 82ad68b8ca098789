// Runs: forwards to the runs' owner and passes its signals on; what the runs hand off to the
// queue, the history and the rest is the hand-offs' (compose/hosts.h).
#include "backend/backend.h"
#include "runs/runs.h"
#include "common/report_cache.h"
#include "common/run_lock.h"
#include "common/undo_history.h"
#include "settings/settings.h"
#include "queue/session_queue.h"

#include <QDir>

// Passes run control and run state on to two owners: runs_ takes the actions and gives the
// progress, texts and converter details, while runLock_ answers whether a run is converting or
// paused and whether the queue or the settings are locked. The ends of the converter process and
// of a copy, and the timeout, come in through the on... methods and go to runs_. wireRuns sends
// the signals of runs_ out through Backend and should run once, since a repeated connect doubles
// each emission.
void Backend::wireRuns() {
    connect(runs_, &Runs::convertChanged, this, &Backend::convertChanged);
    connect(runs_, &Runs::convertNoticeChanged, this, &Backend::convertNoticeChanged);
    connect(runs_, &Runs::converterProbed, this, &Backend::converterProbed);
    connect(runs_, &Runs::conversionsFinished, this, &Backend::conversionsFinished);
    connect(runs_, &Runs::problemsFound, this, &Backend::problemsFound);
    // Backend::queueChanged has a second source, the queue itself in wireQueue, so a listener must
    // bear being called more than once for one action.
    connect(runs_, &Runs::queueChanged, this, &Backend::queueChanged);
    connect(runs_, &Runs::conversionsChanged, this, &Backend::conversionsChanged);
    connect(runs_, &Runs::selectionChanged, this, &Backend::selectionChanged);
}

// ---- the runs' values and actions ----

bool Backend::converting() const { return runLock_->converting(); }
bool Backend::paused() const { return runLock_->paused(); }
// The queue's lock and the settings' lock are separate answers: ask the one that covers what is
// about to change, and don't derive either from converting().
bool Backend::queueLocked() const { return runLock_->queueLocked(); }
bool Backend::settingsLocked() const { return runLock_->settingsLocked(); }
bool Backend::cancelling() const { return runs_->cancelling(); }
bool Backend::copying() const { return runs_->copying(); }
double Backend::progress() const { return runs_->progress(); }
double Backend::copyProgress() const { return runs_->copyProgress(); }
QString Backend::progressText() const { return runs_->progressText(); }
QString Backend::progressSub() const { return runs_->progressSub(); }
QString Backend::revealTarget() const { return runs_->revealTarget(); }
QString Backend::etaText() const { return runs_->etaText(); }
int Backend::lastRunMade() const { return runs_->lastRunMade(); }
QString Backend::converterPath() const { return runs_->converterPath(); }
bool Backend::converterFound() const { return runs_->converterFound(); }
QStringList Backend::missingFlags() const { return runs_->missingFlags(); }

void Backend::convert() { runs_->convert(); }
QString Backend::convertNotice() const { return runs_->convertNotice(); }
void Backend::dismissConvertNotice() { runs_->dismissConvertNotice(); }
void Backend::togglePause() { runs_->togglePause(); }
// prepareQuit calls this when a run is converting, then goes straight on to save and to remove the
// running marker, without asking cancelling().
void Backend::cancel() { runs_->cancel(); }
void Backend::startNext() { runs_->startNext(); }
void Backend::resyncRun() { runs_->resyncRun(); }
// Both values are needed: QProcess gives a meaningful exit code only with NormalExit, so after a
// crash the code alone says nothing.
void Backend::onProcFinished(int exitCode, QProcess::ExitStatus status) { runs_->onProcFinished(exitCode, status); }
void Backend::onCopyDone(bool ok, const QString& error, int bytesWritten) { runs_->onCopyDone(ok, error, bytesWritten); }
void Backend::onProcTimeout() { runs_->onProcTimeout(); }

// ---- test hooks ----

