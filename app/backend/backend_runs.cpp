// Runs: starting and following a conversion, pause, cancel and time-out, finding the
// converter and the media copies.
#include "backend/backend.h"

void Backend::resyncRun() {}
void Backend::publishCopyProgress() {}
bool Backend::converting() const { return false; }
bool Backend::converterFound() const { return false; }
QString Backend::converterPath() const { return {}; }
double Backend::progress() const { return 0.0; }
QString Backend::progressText() const { return {}; }
bool Backend::paused() const { return false; }
QString Backend::progressSub() const { return {}; }
bool Backend::copying() const { return false; }
double Backend::copyProgress() const { return 0.0; }
QString Backend::revealTarget() const { return {}; }
QStringList Backend::missingFlags() const { return {}; }
void Backend::convert() {}
void Backend::cancel() {}
bool Backend::queueLocked() const { return false; }
bool Backend::settingsLocked() const { return false; }
bool Backend::cancelling() const { return false; }
QString Backend::etaText() const { return {}; }
void Backend::startNext() {}
void Backend::onProcFinished(int, QProcess::ExitStatus) {}
void Backend::onCopyDone(bool, const QString&, int) {}
void Backend::onProcTimeout() {}
int Backend::lastRunMade() const { return 0; }
void Backend::togglePause() {}
