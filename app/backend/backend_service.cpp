// Crash marker, update check and install, usage summaries, desktop services, problem
// reports and feedback.
#include "backend/backend.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHostAddress>
#include <QJsonDocument>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimer>
#include <QUuid>

#include <cstdio>

#include "service/crash_marker.h"
#include "common/safe_file.h"
#include "service/release_notes.h"
#include "service/update_manifest.h"
#include "service/usage_summary.h"
#include "platform/private_files.h"
#include "updateverify/updateverify.h"

namespace {

// The vendor's web site, and the default base of its service.
constexpr char kWebsite[] = "https://vantrel.com";

QString cfg_text(const vadodo::Config& config, const char* key, const char* def = "") {
    return QString::fromStdString(config.get(key, def));
}

bool https_url(const QUrl& url) {
    return url.isValid() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

// A service base the program may talk to: https, or plain http to this computer.
bool usable_base(const QString& text) {
    const QUrl url(text);
    if (!url.isValid() || url.host().isEmpty()) return false;
    if (https_url(url)) return true;
    if (url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0) return false;
    const QHostAddress host(url.host());
    return host.isLoopback() || url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
}

void remove_file(const QString& path) {
    if (!path.isEmpty()) QFile::remove(path);
}

}  // namespace

// ---- the running marker ----

void Backend::checkLastRunEnded() {
    const QString path = appDataDir() + QStringLiteral("/running.json");
    QFile marker(path);
    if (marker.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = marker.read(4096);
        marker.close();
        const QString word = vantrel::marker_word(bytes);
        if (usageShare() && !cfg_text(config_, "usage.install").isEmpty()) {
            QJsonObject event = usageEnvelope();
            event.insert(QStringLiteral("event"), QStringLiteral("app-ended-unexpectedly"));
            event.insert(QStringLiteral("during"), word);
            QTimer::singleShot(3000, Qt::PreciseTimer, this, [this, event] { postUsage(event); });
        }
        service_.crashDetails = crashDetailsFor(word);
        if (crashOffer()) QTimer::singleShot(1500, Qt::PreciseTimer, this, [this] { emit lastRunEndedUnexpectedly(); });
    }
    service_.markerWord.clear();
    heartbeat();
    heartbeatTimer_.setInterval(2000);
    if (!service_.quitHooked) {
        service_.quitHooked = true;
        connect(&heartbeatTimer_, &QTimer::timeout, this, &Backend::heartbeat);
        if (auto* app = QCoreApplication::instance())
            connect(app, &QCoreApplication::aboutToQuit, this, &Backend::removeRunningMarker);
        if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            connect(gui, &QGuiApplication::commitDataRequest, this, [this] { removeRunningMarker(); });
    }
    heartbeatTimer_.start();
}

void Backend::heartbeat() {
    const QString word = vantrel::activity_word(converting(), scanning());
    if (word == service_.markerWord) return;
    service_.markerWord = word;
    safe_file::write(appDataDir() + QStringLiteral("/running.json"), vantrel::marker_content(word), true);
}

void Backend::removeRunningMarker() {
    heartbeatTimer_.stop();
    QFile::remove(appDataDir() + QStringLiteral("/running.json"));
}

bool Backend::crashOffer() const { return config_.get_bool("crash.offer", true); }

void Backend::setCrashOffer(bool on) {
    if (on == crashOffer()) return;
    config_.set_bool("crash.offer", on);
    saveConfig();
    emit crashOfferChanged();
}

QString Backend::crashDetails() const { return service_.crashDetails; }

QString Backend::crashDetailsFor(const QString& during) const {
    return QStringLiteral("vantrel %1 (build %2) | %3 | closed unexpectedly %4")
        .arg(appVersion(), QString::number(appBuildNumber()), QSysInfo::prettyProductName(),
             vantrel::crash_phrase(during));
}

void Backend::devFactoryRestart() {}

// ---- the service: requests, update check and release notes ----

QNetworkAccessManager* Backend::network() {
    if (!service_.network) service_.network = new QNetworkAccessManager(this);
    return service_.network;
}

QNetworkRequest Backend::serviceRequest(const QUrl& url, int timeoutMs) const {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("vantrel/") + appVersion().section(QLatin1Char(' '), 0, 0));
    request.setRawHeader("Accept-Language", "*");
    request.setTransferTimeout(timeoutMs);
    if (service_.testSsl) request.setSslConfiguration(*service_.testSsl);
    return request;
}

QString Backend::serviceBase(const char* key) const {
    if (!service_.testServiceBase.isEmpty()) return service_.testServiceBase;
    for (const char* k : {key, "service.base"}) {
        QString base = cfg_text(config_, k).trimmed();
        while (base.endsWith(QLatin1Char('/'))) base.chop(1);
        if (usable_base(base)) return base;
    }
    return websiteUrl();
}

int Backend::appBuildNumber() const { return 308; }
bool Backend::usageFeature() const { return true; }

QString Backend::appBuild() const {
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    const QDateTime when = exe.lastModified();
    if (!when.isValid()) return {};
    return QLocale::c().toString(when.toLocalTime(), QStringLiteral("d MMM HH:mm"));
}

QString Backend::websiteUrl() const { return QString::fromLatin1(kWebsite); }

bool Backend::checkUpdatesOnLaunch() const { return config_.get_bool("updates.on_launch", true); }

void Backend::setCheckUpdatesOnLaunch(bool on) {
    config_.set_bool("updates.on_launch", on);
    saveConfig();
    emit settingsChanged();
}

void Backend::checkForUpdates() {
    QNetworkReply* reply =
        network()->get(serviceRequest(QUrl(serviceBase() + QStringLiteral("/latest.json")), 8000));
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            emit updateCheck(false, {}, {}, {}, reply->errorString());
            return;
        }
        const vantrel::ManifestAnswer answer =
            vantrel::read_update_manifest(reply->readAll(), vantrel::update_platform());
        if (!answer.error.isEmpty()) {
            emit updateCheck(false, {}, {}, {}, answer.error);
            return;
        }
        service_.offer = answer.offer;
        emit updateStateChanged();
        emit updateCheck(true, answer.latest, answer.url, answer.notes, QString());
    });
}

bool Backend::isNewer(const QString& candidate) const {
    return vadodo::compare_versions(candidate.toStdString(), appVersion().toStdString()) > 0;
}

int Backend::compareVersions(const QString& a, const QString& b) const {
    return vadodo::compare_versions(a.toStdString(), b.toStdString());
}

QString Backend::skippedVersion() const { return cfg_text(config_, "updates.skipped"); }

void Backend::skipVersion(const QString& v) {
    config_.set("updates.skipped", v.toStdString());
    saveConfig();
}

QString Backend::takeUpgradedFrom() {
    const QString seen = cfg_text(config_, "whatsnew.seen");
    if (seen != appVersion()) {
        config_.set("whatsnew.seen", appVersion().toStdString());
        saveConfig();
        if (seen.isEmpty()) return {};
    }
    return compareVersions(appVersion(), seen) > 0 ? seen : QString();
}

QVariantList Backend::releaseNotes() const {
    QFile file(QStringLiteral(":/release-notes.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    return vantrel::parse_release_notes(QString::fromUtf8(file.readAll()));
}

QString Backend::licenseFilesDir() const {
    const QFileInfo dir(QCoreApplication::applicationDirPath() + QStringLiteral("/LICENSES"));
    return dir.isDir() ? QDir::cleanPath(dir.absoluteFilePath()) : QString();
}

// ---- the update: agreement, download, check and install ----

QByteArray Backend::updatePublicKey() const {
    return service_.testUpdateKey ? *service_.testUpdateKey : vantrel::update_public_key();
}

bool Backend::updateInstallable() const {
    const UpdateEntry& o = service_.offer;
    return !o.url.isEmpty() && https_url(QUrl(o.url)) && o.size > 0 && o.sha256.size() == 64 &&
           !o.sig.isEmpty() && !o.termsVersion.isEmpty() && !o.termsUrl.isEmpty() &&
           o.termsSha256.size() == 64 && vantrel::can_verify_updates() &&
           updatePublicKey().size() == 64;
}

// In this user's private folder, so no one else can make the folder first or plant a file in it.
QString Backend::updateFolder() const {
    const QString root = private_files::private_root();
    return root.isEmpty() ? QString() : root + QStringLiteral("/vantrel-update");
}

QString Backend::privateTempRoot() {
    const QString root = private_files::private_root();
    return root.isEmpty() ? QDir::tempPath() : root;
}

bool Backend::verifyUpdateFile(const QString& path, QString* error) const {
    QFile file(path);
    return verifyOpenUpdateFile(file, error);
}

// Opens `file` when it is not open yet and checks what the handle reads.
bool Backend::verifyOpenUpdateFile(QFile& file, QString* error) const {
    const auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (!file.isOpen() && !file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("The download could not be read back."));
    const UpdateEntry& o = service_.offer;
    const qint64 size = file.size();
    if (size != o.size)
        return fail(QStringLiteral("The download is %1 bytes, and the update file says %2.")
                        .arg(QString::number(size), QString::number(o.size)));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    file.seek(0);
    if (!hash.addData(&file)) return fail(QStringLiteral("The download could not be read back."));
    const QString sha = QString::fromLatin1(hash.result().toHex());
    if (sha != o.sha256)
        return fail(QStringLiteral("The download does not match the fingerprint in the update file."));
    const QByteArray text = vantrel::signed_update_text(o.version, vantrel::update_platform(), o.size,
                                                        sha, o.paid, o.termsVersion, o.termsSha256);
    const QByteArray sig = QByteArray::fromBase64(o.sig.toLatin1());
    if (!vantrel::verify_p256(updatePublicKey(), text, sig))
        return fail(QStringLiteral("The download is not signed by Vantrel Audio."));
    return true;
}

void Backend::downloadUpdate() {
    if (!updateInstallable()) {
        emit updateDownloadDone(false, QStringLiteral("This update can only be downloaded from the website."));
        return;
    }
    const UpdateEntry& o = service_.offer;
    if (service_.downloadedVersion == o.version && !service_.downloadedPath.isEmpty() &&
        QFileInfo::exists(service_.downloadedPath)) {
        QString ignored;
        if (verifyUpdateFile(service_.downloadedPath, &ignored)) {
            emit updateDownloadDone(true, QString());
            return;
        }
    }
    cancelUpdateDownload();

    // The installer goes under a fixed name in a folder of this user only; it is written under
    // a working name and takes the fixed name only once it has passed its check.
    const QString folder = updateFolder();
    const QString target = folder + QStringLiteral("/vantrel-update");
    const QString part = target + QStringLiteral(".part");
    const auto cannot_save = [this, &folder] {
        emit updateDownloadDone(false, QStringLiteral("The download could not be saved in ") +
                                           QDir::toNativeSeparators(folder) + QStringLiteral("."));
    };
    if (!private_files::make_private_folder(folder)) {
        cannot_save();
        return;
    }
    if (service_.downloadedPath == target) service_.downloadedPath.clear();
    QFile::remove(target);
    QFile::remove(part);
    auto* file = new QFile(part, this);
    if (!file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        delete file;
        cannot_save();
        return;
    }
    file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    service_.downloadFile = file;

    QNetworkRequest request = serviceRequest(QUrl(o.url), service_.downloadTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = network()->get(request);
    service_.download = reply;
    // Progress is counted here, from the bytes as they are written, rather than taken from
    // QNetworkReply::downloadProgress: Qt limits that signal to one every 100 ms and does not
    // send a held-back one until more data comes, so a download that pauses right after a
    // burst would show nothing of what it already has.
    connect(reply, &QIODevice::readyRead, this, [this, reply] {
        if (service_.download != reply || !service_.downloadFile) return;
        const QByteArray bytes = reply->readAll();
        if (bytes.isEmpty()) return;
        service_.downloadFile->write(bytes);
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        emit updateDownloadProgress(service_.downloadFile->size(), length > 0 ? length : service_.offer.size);
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finishDownload(reply); });
}

void Backend::finishDownload(QNetworkReply* reply) {
    reply->deleteLater();
    if (service_.download != reply) return;  // cancelled or replaced: its file is already gone
    service_.download = nullptr;
    QFile* file = service_.downloadFile;
    service_.downloadFile = nullptr;
    const QString part = file ? file->fileName() : QString();
    if (file) {
        const QByteArray rest = reply->readAll();
        file->write(rest);
        const qint64 got = file->size();
        file->close();
        delete file;
        if (!rest.isEmpty() && reply->error() == QNetworkReply::NoError) {
            const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
            emit updateDownloadProgress(got, length > 0 ? length : service_.offer.size);
        }
    }
    if (reply->error() != QNetworkReply::NoError) {
        remove_file(part);
        // A cancel by the user forgets the reply first, so a cancelled reply that is still the
        // current one was stopped by the stall time-out.
        const QString why = reply->error() == QNetworkReply::OperationCanceledError
                                ? QStringLiteral("no data arrived for %1 seconds.")
                                      .arg(service_.downloadTimeoutMs / 1000.0)
                                : reply->errorString();
        emit updateDownloadDone(false, QStringLiteral("The download stopped: ") + why);
        return;
    }
    QString error;
    QFile check(part);
    if (!verifyOpenUpdateFile(check, &error)) {
        check.close();
        remove_file(part);
        emit updateDownloadDone(false, error);
        return;
    }
    const QString target = part.chopped(5);
    if (!check.rename(target)) {
        check.close();
        remove_file(part);
        emit updateDownloadDone(false, QStringLiteral("The download could not be saved in ") +
                                           QDir::toNativeSeparators(updateFolder()) + QStringLiteral("."));
        return;
    }
    check.close();
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    service_.downloadedPath = target;
    service_.downloadedVersion = service_.offer.version;
    emit updateDownloadDone(true, QString());
}

void Backend::cancelUpdateDownload() {
    QNetworkReply* reply = service_.download;
    service_.download = nullptr;
    if (QFile* file = service_.downloadFile) {
        service_.downloadFile = nullptr;
        const QString path = file->fileName();
        file->close();
        delete file;
        QFile::remove(path);
    }
    if (reply) reply->abort();
}

bool Backend::installUpdate() {
    if (converting() || service_.downloadedPath.isEmpty() || !QFileInfo::exists(service_.downloadedPath))
        return false;
    const QString path = service_.downloadedPath;
    // Checked from a handle held until the start, and started only when the path still names
    // that same file.
    QFile file(path);
    QString error;
    bool ok = verifyOpenUpdateFile(file, &error);
    if (ok && !private_files::same_file(file, path)) {
        ok = false;
        error = QStringLiteral("The download could not be read back.");
    }
    if (!ok) {
        file.close();
        QFile::remove(path);
        service_.downloadedPath.clear();
        emit updateDownloadDone(false, error);
        return false;
    }
    const bool started = QProcess::startDetached(
        path,
        {QStringLiteral("/SILENT"), QStringLiteral("/SUPPRESSMSGBOXES"), QStringLiteral("/NORESTART"),
         QStringLiteral("/RELAUNCH")},
        QString());
    file.close();
    return started;
}

bool Backend::updateSelfTest() const {
    const vantrel::SelfTestResult result = vantrel::run_update_self_test();
    const QByteArray line = vantrel::self_test_line(result);
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    std::fflush(stderr);
    return result.passed();
}

QString Backend::acceptedTermsVersion() const {
    const QString accepted = cfg_text(config_, "terms.accepted");
    if (accepted.isEmpty() || vadodo::compare_versions(accepted.toStdString(), "1.0") < 0)
        return QStringLiteral("1.0");
    return accepted;
}

bool Backend::updateNeedsTerms() const {
    const QString& v = service_.offer.termsVersion;
    return !v.isEmpty() && acceptedTermsVersion() != v;
}

void Backend::fetchUpdateTerms() {
    const QUrl url(service_.offer.termsUrl);
    if (!https_url(url)) {
        emit updateTermsReady(false, {}, QStringLiteral("The new license agreement could not be fetched safely."));
        return;
    }
    QNetworkReply* reply = network()->get(serviceRequest(url, 15000));
    const QString expected = service_.offer.termsSha256;
    connect(reply, &QNetworkReply::finished, this, [this, reply, expected] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            emit updateTermsReady(false, {},
                                  QStringLiteral("The new license agreement could not be downloaded: ") +
                                      reply->errorString());
            return;
        }
        const QByteArray body = reply->readAll();
        const QString sha =
            QString::fromLatin1(QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex());
        if (sha != expected) {
            emit updateTermsReady(false, {}, QStringLiteral("The new license agreement does not match the update file."));
            return;
        }
        emit updateTermsReady(true, QString::fromUtf8(body), QString());
    });
}

void Backend::acceptUpdateTerms() {
    const QString& v = service_.offer.termsVersion;
    if (v.isEmpty()) return;
    config_.set("terms.accepted", v.toStdString());
    config_.set("terms.accepted_on",
                QDateTime::currentDateTime().toString(Qt::ISODate).left(19).toStdString());
    saveConfig();
    emit updateStateChanged();
}

QString Backend::devMacUpdateTarget(const QString& bundle, const QString& home) const {
    const QString user_apps = QDir::cleanPath(home) + QStringLiteral("/Applications/");
    if (bundle.startsWith(user_apps)) return QStringLiteral("CurrentUserHomeDirectory  (as the user)");
    if (bundle.startsWith(QLatin1String("/Volumes/"))) {
        const int slash = bundle.indexOf(QLatin1Char('/'), 9);
        if (slash > 9) return bundle.left(slash) + QStringLiteral("  (administrator)");
    }
    return QStringLiteral("/  (administrator)");
}

// ---- usage summaries ----

bool Backend::usageAsked() const { return config_.get_bool("usage.asked", false); }
bool Backend::usageShare() const { return config_.get_bool("usage.share", false); }

void Backend::setUsageShare(bool on) {
    config_.set_bool("usage.asked", true);
    if (on) {
        if (cfg_text(config_, "usage.install").isEmpty())
            config_.set("usage.install", QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString());
        config_.set_bool("usage.share", true);
    } else {
        config_.set_bool("usage.share", false);
        config_.set("usage.install", "");
        QFile::remove(appDataDir() + QStringLiteral("/usage-last.json"));
    }
    saveConfig();
    emit usageChanged();
}

void Backend::answerUsage(bool yes) { setUsageShare(yes); }

QJsonObject Backend::usageEnvelope() const {
    return QJsonObject{{QStringLiteral("schema"), QStringLiteral("vantrel-usage 1")},
                       {QStringLiteral("install"), cfg_text(config_, "usage.install")},
                       {QStringLiteral("app"), appVersion()},
                       {QStringLiteral("app_build"), appBuildNumber()},
                       {QStringLiteral("os"), QStringLiteral("linux")},
                       {QStringLiteral("os_version"), QSysInfo::productVersion()}};
}

void Backend::sendUsageSummary(const QString& endReason) {
    const QString path = service_.usageFile;
    service_.usageFile.clear();
    if (path.isEmpty()) return;
    QByteArray bytes;
    {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) bytes = file.read(vantrel::kUsageFileLimit + 1);
    }
    QFile::remove(path);
    if (!usageShare() || cfg_text(config_, "usage.install").isEmpty()) return;
    QJsonObject summary;
    if (!bytes.isEmpty()) {
        if (!vantrel::read_usage_file(bytes, &summary)) return;
    } else {
        if (endReason.isEmpty()) return;
        if (service_.converterProgram.isEmpty()) service_.converterProgram = converterPath();
        QProcess proc;
        proc.setProcessChannelMode(QProcess::MergedChannels);
        proc.start(service_.converterProgram, {QStringLiteral("--version")});
        proc.closeWriteChannel();
        if (!proc.waitForFinished(3000)) {
            proc.kill();
            proc.waitForFinished(500);
        }
        summary = vantrel::minimal_usage_summary(QString::fromLocal8Bit(proc.readAll()), endReason);
    }
    QJsonObject body = usageEnvelope();
    body.insert(QStringLiteral("summary"), summary);
    postUsage(body);
}

void Backend::postUsage(const QJsonObject& body) {
    const QByteArray bytes = QJsonDocument(body).toJson(QJsonDocument::Compact);
    safe_file::write(appDataDir() + QStringLiteral("/usage-last.json"), bytes, true);
    QNetworkRequest request =
        serviceRequest(QUrl(serviceBase("service.usage_base") + QStringLiteral("/v1/usage")), 15000);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply* reply = network()->post(request, bytes);
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    emit usageChanged();
}

QString Backend::lastUsageSummary() const {
    QFile file(appDataDir() + QStringLiteral("/usage-last.json"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError) return {};
    return QString::fromUtf8(doc.toJson(QJsonDocument::Indented));
}
