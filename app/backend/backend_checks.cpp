// The background checks, report previews and saved reports: forwards to the checks' owner and
// its signals passed on.
#include "backend/backend.h"
#include "checks/checks.h"
#include "editing/queue_editing.h"
#include "queue/session_queue.h"
#include "runs/runs.h"
#include "common/report_cache.h"
#include "common/run_lock.h"
#include "settings/settings.h"

// Backend keeps no check or report state of its own here: calls go straight to checks_, and
// results come back unaltered. News travels the other way, through signal-to-signal connections
// that make Backend emit its own signal whenever checks_ emits the matching one. wireChecks()
// needs checks_ to exist already, and a second run would deliver each signal twice, since the
// connections are not made unique.
void Backend::wireChecks() {
    connect(checks_, &Checks::reportReady, this, &Backend::reportReady);
    connect(checks_, &Checks::reportsFinished, this, &Backend::reportsFinished);
    connect(checks_, &Checks::reportProgress, this, &Backend::reportProgress);
    connect(checks_, &Checks::saveNoticeChanged, this, &Backend::saveNoticeChanged);
}

void Backend::retryFailedRows() { checks_->retryFailedRows(); }
// Some names change on the way down: this one lands in rebuild(), and preflightTotal() in
// sweepTotal().
void Backend::rebuildPreflight() { checks_->rebuild(); }
void Backend::stopBackgroundCheck() { checks_->stopCheck(); }
void Backend::checkQueueAgain() { checks_->checkQueueAgain(); }
int Backend::preflightPending() const { return checks_->pending(); }
int Backend::preflightTotal() const { return checks_->sweepTotal(); }

bool Backend::reportBusy() const { return checks_->reportBusy(); }
int Backend::reportDone() const { return checks_->reportDone(); }
int Backend::reportTotal() const { return checks_->reportTotal(); }
void Backend::previewReport(int row) { checks_->previewReport(row); }
int Backend::reportableCount() const { return checks_->reportableCount(); }
void Backend::saveReports(const QString& folder) { checks_->saveReports(folder); }
QString Backend::saveReportAs(const QString& title, const QString& text) { return checks_->saveReportAs(title, text); }
bool Backend::saveReportText(const QString& file, const QString& text) { return checks_->saveReportText(file, text); }
QString Backend::saveNotice() const { return checks_->saveNotice(); }
// Nothing is emitted here, so saveNoticeChanged has to come from checks_.
void Backend::dismissSaveNotice() { checks_->dismissSaveNotice(); }

