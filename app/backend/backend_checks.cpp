// Background checks of queued sessions and their check reports.
#include "backend/backend.h"

void Backend::stopBackgroundCheck() {}
void Backend::restartSweep() {}
void Backend::preflightTick() {}
int Backend::preflightPending() const { return 0; }
int Backend::preflightTotal() const { return 0; }
bool Backend::reportBusy() const { return false; }
int Backend::reportDone() const { return 0; }
int Backend::reportTotal() const { return 0; }
void Backend::previewReport(int) {}
void Backend::saveReports(const QString&) {}
void Backend::checkQueueAgain() {}
bool Backend::saveReportText(const QString&, const QString&) { return false; }
QString Backend::saveReportAs(const QString&, const QString&) { return {}; }
int Backend::reportableCount() const { return 0; }
void Backend::rebuildPreflight() {}
