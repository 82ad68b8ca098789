// The running marker, updates and usage summaries: forwards to the service, and the service's
// host (its settings and what it asks of the run and the library).
#include "backend/backend.h"
#include "settings/settings.h"

#include <QDir>

#include "common/app_version.h"
#include "platform/private_files.h"
#include "service/service.h"

// Passes the running marker, crash offer, updates and usage summaries to the service, and sends
// its signals out through Backend. State goes through service_; fixed facts and pure helpers, such
// as the build, release notes and version comparison, are static calls on Service and need no
// object. An update is split into separate calls for the check, the terms, the download and the
// install, and no order between them is enforced here. Only setting() and privateTempRoot() get
// their answers elsewhere, from the configuration and the platform's private folder.
void Backend::wireService() {
    connect(service_, &Service::crashOfferChanged, this, &Backend::crashOfferChanged);
    connect(service_, &Service::lastRunEndedUnexpectedly, this, &Backend::lastRunEndedUnexpectedly);
    connect(service_, &Service::updateCheck, this, &Backend::updateCheck);
    connect(service_, &Service::updateStateChanged, this, &Backend::updateStateChanged);
    connect(service_, &Service::updateDownloadProgress, this, &Backend::updateDownloadProgress);
    connect(service_, &Service::updateDownloadDone, this, &Backend::updateDownloadDone);
    connect(service_, &Service::updateTermsReady, this, &Backend::updateTermsReady);
    connect(service_, &Service::usageChanged, this, &Backend::usageChanged);
    // One of three sources of Backend::settingsChanged; the other two are connected in
    // wireEditing.
    connect(service_, &Service::settingsChanged, this, &Backend::settingsChanged);
}

// The empty string is the fallback, so a caller can't tell a key that is absent from one stored
// empty.
std::string Backend::setting(const char* key) const { return settings_->config().get(key, ""); }

// An empty private root means there is none to use, and the system's temporary folder takes its
// place. Without that step an empty root joined to "/x" would give "/x", a path at the top of the
// file system.
QString Backend::privateTempRoot() {
    const QString root = private_files::private_root();
    return root.isEmpty() ? QDir::tempPath() : root;
}

void Backend::checkLastRunEnded() { service_->checkLastRunEnded(); }
// prepareQuit calls this last, after the run is cancelled and the queue saved, so the marker is
// still there if the program ends during those steps.
void Backend::removeRunningMarker() { service_->removeRunningMarker(); }
bool Backend::crashOffer() const { return service_->crashOffer(); }
void Backend::setCrashOffer(bool on) { service_->setCrashOffer(on); }
QString Backend::crashDetails() const { return service_->crashDetails(); }
// Static, unlike crashDetails: it works from the text passed in and needs no service_.
QString Backend::crashDetailsFor(const QString& during) const { return Service::crashDetailsFor(during); }
void Backend::devFactoryRestart() {}

QNetworkAccessManager* Backend::network() { return service_->network(); }
QNetworkRequest Backend::serviceRequest(const QUrl& url, int timeoutMs) const {
    return service_->serviceRequest(url, timeoutMs);
}
QString Backend::serviceBase(const char* key) const { return service_->serviceBase(key); }
int Backend::appBuildNumber() const { return Service::appBuildNumber(); }
bool Backend::usageFeature() const { return Service::usageFeature(); }
QString Backend::appBuild() const { return Service::appBuild(); }
QString Backend::websiteUrl() const { return Service::websiteUrl(); }

bool Backend::checkUpdatesOnLaunch() const { return service_->checkUpdatesOnLaunch(); }
void Backend::setCheckUpdatesOnLaunch(bool on) { service_->setCheckUpdatesOnLaunch(on); }
void Backend::checkForUpdates() { service_->checkForUpdates(); }
bool Backend::isNewer(const QString& candidate) const { return Service::isNewer(candidate); }
int Backend::compareVersions(const QString& a, const QString& b) const { return Service::compareVersions(a, b); }
QString Backend::skippedVersion() const { return service_->skippedVersion(); }
void Backend::skipVersion(const QString& v) { service_->skipVersion(v); }
QString Backend::takeUpgradedFrom() { return service_->takeUpgradedFrom(); }
QVariantList Backend::releaseNotes() const { return Service::releaseNotes(); }
QString Backend::licenseFilesDir() const { return Service::licenseFilesDir(); }
QStringList Backend::licenseFiles() const { return Service::licenseFiles(); }
// A reference and not a copy: a caller who needs the entry to stay the same across a later check
// should copy it.
const Backend::UpdateEntry& Backend::offeredUpdate() const { return service_->offeredUpdate(); }
QByteArray Backend::updatePublicKey() const { return service_->updatePublicKey(); }
bool Backend::updateInstallable() const { return service_->updateInstallable(); }
// The bool is the answer and error is an out parameter. The pointer is passed on as it is, neither
// tested for null nor cleared first.
bool Backend::verifyUpdateFile(const QString& path, QString* error) const {
    return service_->verifyUpdateFile(path, error);
}
// Returns nothing; how the download goes and ends is heard through updateDownloadProgress and
// updateDownloadDone, so wireService must have run.
void Backend::downloadUpdate() { service_->downloadUpdate(); }
void Backend::cancelUpdateDownload() { service_->cancelUpdateDownload(); }
bool Backend::installUpdate() { return service_->installUpdate(); }
bool Backend::updateSelfTest() const { return Service::updateSelfTest(); }
QString Backend::acceptedTermsVersion() const { return service_->acceptedTermsVersion(); }
bool Backend::updateNeedsTerms() const { return service_->updateNeedsTerms(); }
// The terms don't come back from this call; updateTermsReady tells when to go on. updateNeedsTerms
// can be asked before, and acceptUpdateTerms is a separate step.
void Backend::fetchUpdateTerms() { service_->fetchUpdateTerms(); }
void Backend::acceptUpdateTerms() { service_->acceptUpdateTerms(); }
QString Backend::devMacUpdateTarget(const QString& bundle, const QString& home) const {
    return Service::devMacUpdateTarget(bundle, home);
}

bool Backend::usageAsked() const { return service_->usageAsked(); }
bool Backend::usageShare() const { return service_->usageShare(); }
void Backend::setUsageShare(bool on) { service_->setUsageShare(on); }
// The same call as setUsageShare, so answerUsage(false) and setUsageShare(false) do the same
// thing. Whether the question was put at all is a separate answer, usageAsked().
void Backend::answerUsage(bool yes) { service_->setUsageShare(yes); }
QJsonObject Backend::usageEnvelope() const { return service_->usageEnvelope(); }
void Backend::postUsage(const QJsonObject& body) { service_->postUsage(body); }
void Backend::sendUsageSummary(const QString& endReason) { service_->sendUsageSummary(endReason); }
// The last summary and the last one not sent are separate texts; reading one tells nothing about
// the other.
QString Backend::lastUsageSummary() const { return service_->lastUsageSummary(); }
QString Backend::lastUsageNotSent() const { return service_->lastUsageNotSent(); }
void Backend::setRunUsageFile(const QString& path) { service_->setRunUsageFile(path); }
void Backend::setUsageConverterVersion(const QString& version) { service_->setUsageConverterVersion(version); }
