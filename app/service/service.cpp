// The running marker, the update check and install, and usage summaries.
#include "service/service.h"
#include "service/service_reply.h"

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

#include "appstate.h"

#include "common/app_version.h"
#include "service/crash_marker.h"
#include "common/safe_file.h"
#include "service/release_notes.h"
#include "service/update_manifest.h"
#include "service/usage_summary.h"
#include "platform/platform_names.h"
#include "platform/private_files.h"
#include "updateverify/updateverify.h"

namespace {

// The running marker is a few bytes; anything past this is not one.
constexpr unsigned long long kMarkerMaxBytes = 1048576ULL;

// The vendor's web site, and the default base of its service.
constexpr char kWebsite[] = "https://vantrel.com";

QString cfg_text(const Service::Host* host, const char* key) {
    return QString::fromStdString(host->setting(key));
}

bool https_url(const QUrl& url) {
    return url.isValid() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

// A service base the program may talk to: https, or plain http to this computer.
bool usable_base(const QString& text) {
    const QUrl url(text);
    // A base typed without its scheme ends here: QUrl reads "localhost:8080" as scheme "localhost"
    // with no host.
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

// The host is borrowed, not owned: its destructor is protected, so it cannot be deleted through
// this pointer, and it must stay valid while the service is in use.
Service::Service(QString dataDir, Host* host, QObject* parent)
    : QObject(parent), dataDir_(std::move(dataDir)), host_(host) {}

// An installer still downloading goes with the program: its part file is not left behind.
Service::~Service() { cancelUpdateDownload(); }

void Service::setTestSslConfiguration(const QSslConfiguration& config) { state_.testSsl = config; }

// ---- the running marker ----

void Service::checkLastRunEnded() {
    // Read as every data file is: a FIFO, a device or a link there is set aside unread (a FIFO
    // opened as a file would wait for a writer for ever), and the start goes on.
    std::string bytes;
    // The file's presence is the whole signal: an orderly quit goes through removeRunningMarker,
    // so a marker found at start means the last run did not get that far. Its content says what
    // that run was doing.
    if (host_->readDataFile("running.json", kMarkerMaxBytes, bytes)) {
        // The marker may pass the size limit and still be long, so no more than its first 4096
        // bytes are parsed.
        const QString word = vantrel::marker_word(QByteArray::fromStdString(bytes.substr(0, 4096)));
        if (usageShare() && !cfg_text(host_, "usage.install").isEmpty()) {
            // The event is put together now but posted three seconds later from the event loop.
            // With `this` as the timer's context, a service destroyed before then posts nothing.
            QJsonObject event = usageEnvelope();
            event.insert(QStringLiteral("event"), QStringLiteral("app-ended-unexpectedly"));
            event.insert(QStringLiteral("during"), word);
            QTimer::singleShot(3000, Qt::PreciseTimer, this, [this, event] { postUsage(event); });
        }
        // Set before the signal is scheduled, so a receiver of lastRunEndedUnexpectedly finds
        // crashDetails() filled in. The details are kept even when the crash offer is off.
        state_.crashDetails = crashDetailsFor(word);
        if (crashOffer()) QTimer::singleShot(1500, Qt::PreciseTimer, this, [this] { emit lastRunEndedUnexpectedly(); });
    }
    // heartbeat() writes nothing while the word is unchanged. Forgetting the word makes the call
    // below write this run's marker over the one just read, so the old marker must be read first.
    state_.markerWord.clear();
    heartbeat();
    heartbeatTimer_.setInterval(2000);
    // The connections are made once per service. A second call would otherwise connect the
    // heartbeat and the quit handlers again, and each would run twice.
    if (!state_.quitHooked) {
        state_.quitHooked = true;
        connect(&heartbeatTimer_, &QTimer::timeout, this, &Service::heartbeat);
        if (auto* app = QCoreApplication::instance())
            connect(app, &QCoreApplication::aboutToQuit, this, &Service::removeRunningMarker);
        // At a logoff the system may end the process before aboutToQuit is emitted, so the marker
        // is also removed when the session asks programs to save. A plain QCoreApplication has no
        // such signal, hence the cast.
        if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            connect(gui, &QGuiApplication::commitDataRequest, this, [this] { removeRunningMarker(); });
    }
    heartbeatTimer_.start();
}

void Service::heartbeat() {
    const QString word = vantrel::activity_word(host_->converting(), host_->scanning());
    // The timer fires every two seconds, but the disk is touched just when the activity changes: a
    // run of an hour in one state writes the marker once.
    if (word == state_.markerWord) return;
    state_.markerWord = word;
    safe_file::write(dataDir_ + QStringLiteral("/running.json"), vantrel::marker_content(word), true);
}

void Service::activityChanged() {
    // The timer runs from checkLastRunEnded until removeRunningMarker, so it doubles as the sign
    // that the marker is in use. Writing earlier would overwrite the last run's marker before it
    // is read; writing later would leave one behind after an orderly quit.
    if (heartbeatTimer_.isActive()) heartbeat();
}

void Service::removeRunningMarker() {
    // The timer stops before the file goes, since a later heartbeat that saw the activity change
    // would create the marker again.
    heartbeatTimer_.stop();
    QFile::remove(dataDir_ + QStringLiteral("/running.json"));
}

bool Service::crashOffer() const { return host_->settingFlag("crash.offer", true); }

void Service::setCrashOffer(bool on) {
    // An unchanged value neither writes the settings nor emits the signal, so a control bound to
    // this property cannot set off a loop of updates.
    if (on == crashOffer()) return;
    host_->setSettingFlag("crash.offer", on);
    host_->saveSettings();
    emit crashOfferChanged();
}

QString Service::crashDetailsFor(const QString& during) {
    // All four values go into one arg() call, which fills the places in a single pass; a "%"
    // sequence inside a system name is therefore not taken for another place.
    return QStringLiteral("vantrel %1 (build %2) | %3 | closed unexpectedly %4")
        .arg(app_version(), QString::number(Service::appBuildNumber()), QSysInfo::prettyProductName(),
             vantrel::crash_phrase(during));
}

// ---- the service: requests, update check and release notes ----

QNetworkAccessManager* Service::network() {
    // Created at first use and shared by every request of the service. As a child of the service
    // it is destroyed with it.
    if (!state_.network) state_.network = new QNetworkAccessManager(this);
    return state_.network;
}

QNetworkRequest Service::serviceRequest(const QUrl& url, int timeoutMs) const {
    QNetworkRequest request(url);
    // Just the first word of the version is sent: "1.0.2 beta" would give "vantrel/1.0.2".
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("vantrel/") + app_version().section(QLatin1Char(' '), 0, 0));
    // Without this header Qt adds one made from the system's locale, which would tell the server
    // the user's language.
    request.setRawHeader("Accept-Language", "*");
    // This limits the time without any data, not the whole transfer: a slow download that keeps
    // moving is not stopped. Qt reports the expiry as OperationCanceledError, which finishDownload
    // relies on.
    request.setTransferTimeout(timeoutMs);
    if (state_.testSsl) request.setSslConfiguration(*state_.testSsl);
    return request;
}

QString Service::serviceBase(const char* key) const {
    // A test base replaces every configured one and is not checked by usable_base.
    if (!state_.testServiceBase.isEmpty()) return state_.testServiceBase;
    // The specific key is tried first and the general one next. A value that usable_base refuses
    // counts as not set, so a mistyped usage base falls back to "service.base" and then to the web
    // site.
    for (const char* k : {key, "service.base"}) {
        QString base = cfg_text(host_, k).trimmed();
        while (base.endsWith(QLatin1Char('/'))) base.chop(1);
        if (usable_base(base)) return base;
    }
    return websiteUrl();
}

QString Service::appBuild() {
    // The time shown is the program file's modification time, so copying or touching the file can
    // change it. The C locale keeps the month name English for every user.
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    const QDateTime when = exe.lastModified();
    if (!when.isValid()) return {};
    return QLocale::c().toString(when.toLocalTime(), QStringLiteral("d MMM HH:mm"));
}

QString Service::websiteUrl() { return QString::fromLatin1(kWebsite); }

bool Service::checkUpdatesOnLaunch() const { return host_->settingFlag("updates.on_launch", true); }

void Service::setCheckUpdatesOnLaunch(bool on) {
    host_->setSettingFlag("updates.on_launch", on);
    host_->saveSettings();
    emit settingsChanged();
}

void Service::checkForUpdates() {
    QNetworkReply* reply =
        network()->get(serviceRequest(QUrl(serviceBase() + QStringLiteral("/latest.json")), 8000));
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            // The status is 0 when no HTTP answer came at all, for instance when the host name is
            // not found; a server's refusal keeps its own code.
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            emit updateCheck(false, {}, {}, {}, vantrel::update_check_failed_text(status));
            return;
        }
        const vantrel::ManifestAnswer answer =
            vantrel::read_update_manifest(reply->readAll(), vantrel::update_platform());
        // A failed or unusable answer leaves the earlier offer in place, so an update already
        // offered can still be downloaded.
        if (!answer.error.isEmpty()) {
            emit updateCheck(false, {}, {}, {}, answer.error);
            return;
        }
        // The offer is stored before either signal goes out, because receivers may read
        // offeredUpdate, updateInstallable or updateNeedsTerms at once.
        state_.offer = answer.offer;
        emit updateStateChanged();
        emit updateCheck(true, answer.latest, answer.url, answer.notes, QString());
    });
}

bool Service::isNewer(const QString& candidate) {
    return vadodo::compare_versions(candidate.toStdString(), app_version().toStdString()) > 0;
}

int Service::compareVersions(const QString& a, const QString& b) {
    return vadodo::compare_versions(a.toStdString(), b.toStdString());
}

QString Service::skippedVersion() const { return cfg_text(host_, "updates.skipped"); }

// This just records the choice. checkForUpdates reports a skipped version like any other, so the
// comparison with skippedVersion is left to whoever receives updateCheck.
void Service::skipVersion(const QString& v) {
    host_->setSetting("updates.skipped", v.toStdString());
    host_->saveSettings();
}

// Reading the answer uses it up, as the running version is stored on the way. With "1.0.1" stored
// and 1.0.2 running, the first call returns "1.0.1" and the next returns "". A first start or a
// return to an older version gives "" too.
QString Service::takeUpgradedFrom() {
    const QString seen = cfg_text(host_, "whatsnew.seen");
    if (seen != app_version()) {
        host_->setSetting("whatsnew.seen", app_version().toStdString());
        host_->saveSettings();
        if (seen.isEmpty()) return {};
    }
    return compareVersions(app_version(), seen) > 0 ? seen : QString();
}

QVariantList Service::releaseNotes() {
    QFile file(QStringLiteral(":/release-notes.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    return vantrel::parse_release_notes(QString::fromUtf8(file.readAll()));
}

QString Service::licenseFilesDir() {
    const QFileInfo dir(QCoreApplication::applicationDirPath() + QStringLiteral("/LICENSES"));
    return dir.isDir() ? QDir::cleanPath(dir.absoluteFilePath()) : QString();
}

QStringList Service::licenseFiles() {
    const QString dir = licenseFilesDir();
    if (dir.isEmpty()) return {};
    return QDir(dir).entryList(QDir::Files | QDir::Readable, QDir::Name);
}

// ---- the update: agreement, download, check and install ----

QByteArray Service::updatePublicKey() const {
    return state_.testUpdateKey ? *state_.testUpdateKey : vantrel::update_public_key();
}

bool Service::updateInstallable() const {
    const UpdateEntry& o = state_.offer;
    // Everything verifyOpenUpdateFile will need has to be present before a byte is fetched. A
    // SHA-256 is 32 bytes, hence 64 hex characters. An offer lacking its agreement's version,
    // address or hash is refused as well.
    return !o.url.isEmpty() && https_url(QUrl(o.url)) && o.size > 0 && o.sha256.size() == 64 &&
           !o.sig.isEmpty() && !o.termsVersion.isEmpty() && !o.termsUrl.isEmpty() &&
           o.termsSha256.size() == 64 && vantrel::can_verify_updates() &&
           updatePublicKey().size() == 64;
}

// In this user's private folder, so no one else can make the folder first or plant a file in it.
QString Service::updateFolder() {
    const QString root = private_files::private_root();
    return root.isEmpty() ? QString() : root + QStringLiteral("/vantrel-update");
}

bool Service::verifyUpdateFile(const QString& path, QString* error) const {
    QFile file(path);
    // The handle closes when this returns, so the result speaks for the file at that moment. Code
    // that goes on to use the file calls verifyOpenUpdateFile and keeps the handle.
    return verifyOpenUpdateFile(file, error);
}

// Opens `file` when it is not open yet and checks what the handle reads.
bool Service::verifyOpenUpdateFile(QFile& file, QString* error) const {
    const auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (!file.isOpen() && !file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("The download could not be read back."));
    const UpdateEntry& o = state_.offer;
    // The size is compared first because it costs nothing, while the hash reads the whole file. A
    // part file cut short by a failed write is caught here too.
    const qint64 size = file.size();
    if (size != o.size)
        return fail(QStringLiteral("The download is %1 bytes, and the update file says %2.")
                        .arg(QString::number(size), QString::number(o.size)));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The handle may come already open and partly read, so hashing starts again from the first
    // byte.
    file.seek(0);
    if (!hash.addData(&file)) return fail(QStringLiteral("The download could not be read back."));
    // toHex gives lower-case digits and the comparison is exact, so the offer's hash must be in
    // lower case to match.
    const QString sha = QString::fromLatin1(hash.result().toHex());
    if (sha != o.sha256)
        return fail(QStringLiteral("The download does not match the fingerprint in the update file."));
    // The signature covers the version, platform, size, hash, paid value and agreement, not just
    // the file's bytes. Altering any of these in the manifest makes the signature fail; the order
    // and form of the text must agree with what was signed.
    const QByteArray text = vantrel::signed_update_text(o.version, vantrel::update_platform(), o.size,
                                                        sha, o.paid, o.termsVersion, o.termsSha256);
    const QByteArray sig = QByteArray::fromBase64(o.sig.toLatin1());
    if (!vantrel::verify_p256(updatePublicKey(), text, sig))
        return fail(QStringLiteral("The download is not signed by Vantrel Audio."));
    return true;
}

void Service::downloadUpdate() {
    if (!updateInstallable()) {
        emit updateDownloadDone(false, QStringLiteral("This update can only be downloaded from the website."));
        return;
    }
    if (updateNeedsTerms()) {
        emit updateDownloadDone(false, QStringLiteral("This update is downloaded once its new license agreement is accepted."));
        return;
    }
    const UpdateEntry& o = state_.offer;
    // An installer already fetched for this version is used again, but it is checked afresh as it
    // may have changed on disk. If that check fails, the code falls through to a new download.
    if (state_.downloadedVersion == o.version && !state_.downloadedPath.isEmpty() &&
        QFileInfo::exists(state_.downloadedPath)) {
        QString ignored;
        if (verifyUpdateFile(state_.downloadedPath, &ignored)) {
            emit updateDownloadDone(true, QString());
            return;
        }
    }
    // An earlier transfer writes to the same part file, so it must be stopped and its file closed
    // before that name is removed and opened again.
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
    // The installer at this path is deleted next, so it must no longer count as downloaded;
    // installUpdate then refuses until a new one has passed its check.
    if (state_.downloadedPath == target) state_.downloadedPath.clear();
    QFile::remove(target);
    QFile::remove(part);
    auto* file = new QFile(part, this);
    // NewOnly fails if anything still has this name, so the download cannot be written into an
    // existing file or through a link. The removal above is what lets a repeated download succeed.
    if (!file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        delete file;
        cannot_save();
        return;
    }
    file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    state_.downloadFile = file;

    QNetworkRequest request = serviceRequest(QUrl(o.url), state_.downloadTimeoutMs);
    // Redirects are followed, but not from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = network()->get(request);
    state_.download = reply;
    // Progress is counted here, from the bytes as they are written, rather than taken from
    // QNetworkReply::downloadProgress: Qt limits that signal to one every 100 ms and does not
    // send a held-back one until more data comes, so a download that pauses right after a
    // burst would show nothing of what it already has.
    connect(reply, &QIODevice::readyRead, this, [this, reply] {
        // A reply that was cancelled or replaced may still deliver data; its bytes must not end up
        // in the file of the download that followed.
        if (state_.download != reply || !state_.downloadFile) return;
        const QByteArray bytes = reply->readAll();
        if (bytes.isEmpty()) return;
        state_.downloadFile->write(bytes);
        // A reply without a length gives 0 here, and the size from the offer serves as the total:
        // 500 bytes written of an offered 2000 are then reported as 500 of 2000.
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        emit updateDownloadProgress(state_.downloadFile->size(), length > 0 ? length : state_.offer.size);
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finishDownload(reply); });
}

void Service::finishDownload(QNetworkReply* reply) {
    reply->deleteLater();
    if (state_.download != reply) return;  // cancelled or replaced: its file is already gone
    // The download's state is cleared before any signal is emitted, so a receiver of
    // updateDownloadDone may start a new download straight away.
    state_.download = nullptr;
    QFile* file = state_.downloadFile;
    state_.downloadFile = nullptr;
    const QString part = file ? file->fileName() : QString();
    if (file) {
        // Data can arrive between the last readyRead and finished. Without this last read the file
        // could lack its end and fail the size check.
        const QByteArray rest = reply->readAll();
        file->write(rest);
        const qint64 got = file->size();
        file->close();
        delete file;
        // Progress is reported again just when this last read added bytes; otherwise the readyRead
        // handler has already reported this size.
        if (!rest.isEmpty() && reply->error() == QNetworkReply::NoError) {
            const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
            emit updateDownloadProgress(got, length > 0 ? length : state_.offer.size);
        }
    }
    if (reply->error() != QNetworkReply::NoError) {
        remove_file(part);
        // A cancel by the user forgets the reply first, so a cancelled reply that is still the
        // current one was stopped by the stall time-out.
        const QString why = reply->error() == QNetworkReply::OperationCanceledError
                                ? QStringLiteral("no data arrived for %1 seconds.")
                                      .arg(state_.downloadTimeoutMs / 1000.0)
                                : reply->errorString();
        emit updateDownloadDone(false, QStringLiteral("The download stopped: ") + why);
        return;
    }
    QString error;
    QFile check(part);
    // The check uses the offer as it stands now, not as it was when the download began. A file
    // that fails is deleted, so nothing unchecked gets the installer's name.
    if (!verifyOpenUpdateFile(check, &error)) {
        check.close();
        remove_file(part);
        emit updateDownloadDone(false, error);
        return;
    }
    // Takes off the five characters of ".part", so "vantrel-update.part" becomes "vantrel-update".
    // The suffix here and in downloadUpdate must stay in step.
    const QString target = part.chopped(5);
    // QFile::rename does not overwrite an existing file, which is why downloadUpdate removes the
    // old target first.
    if (!check.rename(target)) {
        check.close();
        remove_file(part);
        emit updateDownloadDone(false, QStringLiteral("The download could not be saved in ") +
                                           QDir::toNativeSeparators(updateFolder()) + QStringLiteral("."));
        return;
    }
    check.close();
    // The owner may now read and run the installer but no longer write to it.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    state_.downloadedPath = target;
    // The version is kept with the path so that downloadUpdate can tell whether this file belongs
    // to the release now offered.
    state_.downloadedVersion = state_.offer.version;
    emit updateDownloadDone(true, QString());
}

void Service::cancelUpdateDownload() {
    QNetworkReply* reply = state_.download;
    // Both pointers are cleared before abort(), which emits finished at once. finishDownload then
    // sees a reply that is not the current one and returns, so a cancel neither reports an error
    // nor touches the closed file. With no download running, nothing happens.
    state_.download = nullptr;
    if (QFile* file = state_.downloadFile) {
        state_.downloadFile = nullptr;
        const QString path = file->fileName();
        file->close();
        delete file;
        QFile::remove(path);
    }
    if (reply) reply->abort();
}

bool Service::installUpdate() {
    // These refusals return false without a signal, whereas a failed check below also emits
    // updateDownloadDone with its reason.
    if (host_->converting() || state_.downloadedPath.isEmpty() || !QFileInfo::exists(state_.downloadedPath))
        return false;
    const QString path = state_.downloadedPath;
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
        // A file that fails the check is deleted and forgotten, so the next attempt has to
        // download it again.
        QFile::remove(path);
        state_.downloadedPath.clear();
        emit updateDownloadDone(false, error);
        return false;
    }
    // The installer runs detached, so it goes on after this program closes. The result says
    // whether the process started, not whether the installation succeeded.
    const bool started = QProcess::startDetached(
        path,
        {QStringLiteral("/SILENT"), QStringLiteral("/SUPPRESSMSGBOXES"), QStringLiteral("/NORESTART"),
         QStringLiteral("/RELAUNCH")},
        QString());
    file.close();
    return started;
}

bool Service::updateSelfTest() {
    const vantrel::SelfTestResult result = vantrel::run_update_self_test();
    const QByteArray line = vantrel::self_test_line(result);
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    std::fflush(stderr);
    return result.passed();
}

QString Service::acceptedTermsVersion() const {
    const QString accepted = cfg_text(host_, "terms.accepted");
    // Nothing recorded, or a version below "1.0" such as "0.9", counts as "1.0": agreement 1.0 is
    // never asked for, and an offer naming "1.1" is.
    if (accepted.isEmpty() || vadodo::compare_versions(accepted.toStdString(), "1.0") < 0)
        return QStringLiteral("1.0");
    return accepted;
}

bool Service::updateNeedsTerms() const {
    const QString& v = state_.offer.termsVersion;
    // The test is for a different version, not a newer one, so an offer that names an older
    // agreement than the accepted one asks again too. An offer without an agreement version asks
    // for nothing.
    return !v.isEmpty() && acceptedTermsVersion() != v;
}

void Service::fetchUpdateTerms() {
    const QUrl url(state_.offer.termsUrl);
    if (!https_url(url)) {
        emit updateTermsReady(false, {}, QStringLiteral("The new license agreement could not be fetched safely."));
        return;
    }
    QNetworkReply* reply = network()->get(serviceRequest(url, 15000));
    // The hash and version are copied now because another update check may replace the offer while
    // the text is on its way. The answer is then judged against the agreement it was requested
    // for.
    const QString expected = state_.offer.termsSha256;
    const QString version = state_.offer.termsVersion;
    connect(reply, &QNetworkReply::finished, this, [this, reply, expected, version] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            emit updateTermsReady(false, {},
                                  QStringLiteral("The new license agreement could not be downloaded: ") +
                                      reply->errorString());
            return;
        }
        const QByteArray body = reply->readAll();
        // The hash is taken over the bytes as received, before they are decoded as UTF-8, since
        // decoding can change invalid sequences.
        const QString sha =
            QString::fromLatin1(QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex());
        if (sha != expected) {
            emit updateTermsReady(false, {}, QStringLiteral("The new license agreement does not match the update file."));
            return;
        }
        // This is the version acceptUpdateTerms will record, so it is set just after the text has
        // matched its hash. A later fetch that fails leaves it unchanged.
        state_.termsChecked = version;
        emit updateTermsReady(true, QString::fromUtf8(body), QString());
    });
}

// What is recorded is the agreement whose text was fetched and checked, whatever the offer
// names by now: an offer answered again while the agreement is read does not change what the
// user accepted. Nothing is recorded while no agreement's text came.
void Service::acceptUpdateTerms() {
    const QString v = state_.termsChecked;
    if (v.isEmpty()) return;
    host_->setSetting("terms.accepted", v.toStdString());
    host_->setSetting("terms.accepted_on",
                QDateTime::currentDateTime().toString(Qt::ISODate).left(19).toStdString());
    host_->saveSettings();
    emit updateStateChanged();
}

QString Service::devMacUpdateTarget(const QString& bundle, const QString& home) {
    const QString user_apps = QDir::cleanPath(home) + QStringLiteral("/Applications/");
    if (bundle.startsWith(user_apps)) return QStringLiteral("CurrentUserHomeDirectory  (as the user)");
    // "/Volumes/" is nine characters, so the search for the next slash starts at the volume's
    // name. "/Volumes/Work/vantrel.app" has it at 13 and gives "/Volumes/Work  (administrator)".
    // An empty name or no further slash falls through to "/".
    if (bundle.startsWith(QLatin1String("/Volumes/"))) {
        const int slash = bundle.indexOf(QLatin1Char('/'), 9);
        if (slash > 9) return bundle.left(slash) + QStringLiteral("  (administrator)");
    }
    return QStringLiteral("/  (administrator)");
}

// ---- usage summaries ----

bool Service::usageAsked() const { return host_->settingFlag("usage.asked", false); }
bool Service::usageShare() const { return host_->settingFlag("usage.share", false); }

void Service::setUsageShare(bool on) {
    // Either answer counts as having been asked, including a refusal.
    host_->setSettingFlag("usage.asked", true);
    if (on) {
        // An existing id is kept when sharing is turned on again without having been turned off.
        // Turning it off erases the id, so a later consent starts with a new one that is not
        // linked to the old.
        if (cfg_text(host_, "usage.install").isEmpty())
            host_->setSetting("usage.install", QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString());
        host_->setSettingFlag("usage.share", true);
    } else {
        host_->setSettingFlag("usage.share", false);
        host_->setSetting("usage.install", "");
        QFile::remove(dataDir_ + QStringLiteral("/usage-last.json"));
        state_.usageNotKept.clear();
    }
    host_->saveSettings();
    emit usageChanged();
}

QJsonObject Service::usageEnvelope() const {
    return QJsonObject{{QStringLiteral("schema"), QStringLiteral("vantrel-usage 1")},
                       {QStringLiteral("install"), cfg_text(host_, "usage.install")},
                       {QStringLiteral("app"), app_version()},
                       {QStringLiteral("app_build"), appBuildNumber()},
                       {QStringLiteral("os"), platform_names::usage_os()},
                       {QStringLiteral("os_version"), QSysInfo::productVersion()}};
}

void Service::sendUsageSummary(const QString& endReason) {
    const QString path = state_.usageFile;
    // The path is taken once, so a second call for the same run posts nothing.
    state_.usageFile.clear();
    if (path.isEmpty()) return;
    QByteArray bytes;
    {
        QFile file(path);
        // One byte more than the limit is read, so that a file over the limit can be told from one
        // exactly at it without loading all of it.
        if (file.open(QIODevice::ReadOnly)) bytes = file.read(vantrel::kUsageFileLimit + 1);
    }
    // The file goes before consent is looked at, so none stays behind when sharing is off or was
    // turned off during the run.
    QFile::remove(path);
    if (!usageShare() || cfg_text(host_, "usage.install").isEmpty()) return;
    QJsonObject summary;
    if (!bytes.isEmpty()) {
        // A file that has content but cannot be read as a summary ends the matter; the minimal
        // summary is for an empty or absent file with an end reason.
        if (!vantrel::read_usage_file(bytes, &summary)) return;
    } else {
        if (endReason.isEmpty()) return;
        // The converter is not run again here: its look-up's --version stands (the window's
        // thread does not wait for a converter that may be the one that just hung).
        summary = vantrel::minimal_usage_summary(state_.converterVersion, endReason);
    }
    QJsonObject body = usageEnvelope();
    body.insert(QStringLiteral("summary"), summary);
    postUsage(body);
}

void Service::postUsage(const QJsonObject& body) {
    const QByteArray bytes = QJsonDocument(body).toJson(QJsonDocument::Compact);
    // The file shows the user what went. When it cannot hold this summary, the one it holds is
    // an older one: it goes, and this one is shown from memory for as long as this run lasts.
    const QString last = dataDir_ + QStringLiteral("/usage-last.json");
    if (safe_file::write(last, bytes, true).ok()) {
        state_.usageNotKept.clear();
    } else {
        state_.usageNotKept = bytes;
        QFile::remove(last);
    }
    // Until the service answers, this summary is not known to have gone: a program that ends
    // first leaves it called not sent, not the answer of an earlier one.
    recordUsageResult(QStringLiteral("not sent: vantrel closed before the usage service answered"));
    QNetworkRequest request =
        serviceRequest(QUrl(serviceBase("service.usage_base") + QStringLiteral("/v1/usage")), 15000);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply* reply = network()->post(request, bytes);
    ++state_.usagePending;
    // Each post takes a number, so its answer can be matched with the newest one. If post 1 is
    // answered after post 2 has started, its result is dropped, though it still lowers the pending
    // count.
    const quint64 post = ++state_.usagePosts;
    const QString host = request.url().host();
    connect(reply, &QNetworkReply::finished, this, [this, reply, host, post] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        QString result = QStringLiteral("sent");
        // Qt also reports an error for answers such as 404, so status 0 is what separates an
        // unreachable service from one that refused. A 503 is recorded as "answered with error
        // 503".
        if (reply->error() != QNetworkReply::NoError && status == 0)
            result = QStringLiteral("not sent: the usage service (%1) could not be reached").arg(host);
        else if (status < 200 || status >= 300)
            result = QStringLiteral("not sent: the usage service answered with error %1").arg(status);
        --state_.usagePending;
        // The answer to an earlier summary says nothing of the one shown as the last.
        if (post == state_.usagePosts) recordUsageResult(result);
        emit usageChanged();
    });
    emit usageChanged();
}

// Written off the window's thread: with sharing on, every conversion posts a summary, and its
// outcome is kept twice (before the post and at its answer).
void Service::recordUsageResult(const QString& result) {
    // An unchanged outcome causes no save.
    if (cfg_text(host_, "usage.last_result") == result) return;
    host_->setSetting("usage.last_result", result.toStdString());
    host_->saveSettingsSoon();
}

QString Service::lastUsageNotSent() const {
    // This comes first because the stored result already reads "not sent" while an answer is
    // awaited, and its wording about vantrel having closed would be untrue in a running program.
    if (state_.usagePending > 0) return QStringLiteral("vantrel is still waiting for the usage service to answer");
    const QString result = cfg_text(host_, "usage.last_result");
    // "not sent: " is ten characters, so "not sent: the usage service answered with error 503"
    // yields "the usage service answered with error 503". Both "sent" and an empty record yield
    // "".
    return result.startsWith(QStringLiteral("not sent: ")) ? result.mid(10) : QString();
}

QString Service::lastUsageSummary() const {
    // The copy in memory wins because it exists just when the newest summary could not be written
    // to the file.
    QByteArray bytes = state_.usageNotKept;
    if (bytes.isEmpty()) {
        QFile file(dataDir_ + QStringLiteral("/usage-last.json"));
        if (!file.open(QIODevice::ReadOnly)) return {};
        bytes = file.readAll();
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // A file that is not valid JSON is treated as no summary. A valid one was stored compact and
    // is indented here for reading.
    if (error.error != QJsonParseError::NoError) return {};
    return QString::fromUtf8(doc.toJson(QJsonDocument::Indented));
}
