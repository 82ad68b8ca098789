// Crash marker, update check and install, usage summaries, desktop services, problem
// reports and feedback.
#include "backend/backend.h"



void Backend::checkLastRunEnded() {}
bool Backend::checkUpdatesOnLaunch() const { return false; }
void Backend::setCheckUpdatesOnLaunch(bool) {}
bool Backend::updateInstallable() const { return false; }
bool Backend::updateNeedsTerms() const { return false; }
bool Backend::usageAsked() const { return false; }
bool Backend::usageShare() const { return false; }
void Backend::setUsageShare(bool) {}
bool Backend::crashOffer() const { return false; }
void Backend::setCrashOffer(bool) {}
int Backend::appBuildNumber() const { return 308; }
bool Backend::usageFeature() const { return true; }
QString Backend::appBuild() const { return {}; }
QString Backend::supportEmail() const { return {}; }
QString Backend::contactEmail() const { return {}; }
QString Backend::websiteUrl() const { return {}; }
QString Backend::crashDetails() const { return {}; }
QString Backend::crashDetailsFor(const QString&) const { return {}; }
void Backend::devFactoryRestart() {}
void Backend::checkForUpdates() {}
bool Backend::isNewer(const QString&) const { return false; }
QString Backend::skippedVersion() const { return {}; }
void Backend::skipVersion(const QString&) {}
QString Backend::licenseFilesDir() const { return {}; }
QVariantList Backend::releaseNotes() const { return {}; }
QString Backend::takeUpgradedFrom() { return {}; }
int Backend::compareVersions(const QString&, const QString&) const { return 0; }
void Backend::downloadUpdate() {}
void Backend::cancelUpdateDownload() {}
bool Backend::installUpdate() { return false; }
bool Backend::updateSelfTest() const { return false; }
void Backend::fetchUpdateTerms() {}
void Backend::acceptUpdateTerms() {}
QString Backend::devMacUpdateTarget(const QString&, const QString&) const { return {}; }
void Backend::answerUsage(bool) {}
QString Backend::lastUsageSummary() const { return {}; }
void Backend::openPath(const QString&) {}
void Backend::revealPath(const QString&) {}
void Backend::copyText(const QString&) {}
void Backend::openUrl(const QString&) {}
QString Backend::clipboardText() const { return {}; }
QString Backend::localPath(const QUrl&) const { return {}; }
QString Backend::fileUrl(const QString&) const { return {}; }
QString Backend::bugReportText(const QString&, bool, bool, bool) const { return {}; }
QString Backend::writeReportFile(const QString&, bool, bool, bool) const { return {}; }
void Backend::openMail(const QString&, const QString&) {}
QString Backend::devMailtoText(const QString&, const QString&) const { return {}; }
QStringList Backend::runProblemIds() const { return {}; }
QVariantList Backend::problemInfo(const QStringList&) const { return {}; }
QString Backend::problemReportText(const QStringList&, const QString&, bool) const { return {}; }
QString Backend::sendProblemReport(const QStringList&, const QString&, bool) { return {}; }
void Backend::openMailTo(const QString&, const QString&, const QString&) {}
void Backend::sendProblemReportOnline(const QStringList&, const QString&, bool, const QString&) {}
void Backend::sendMessageOnline(const QString&, bool, bool, bool, const QString&) {}
