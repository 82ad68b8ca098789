// The vendor's service: the running marker and the crash offer, the update check, download
// and install with its agreement, and usage summaries. Its own state is the offer, the
// download and the marker; the settings it keeps live in the configuration, read and written
// through its host.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariantList>

#include <string>

#include "service/service_state.h"

class QFile;
class QNetworkAccessManager;
class QNetworkReply;
class QSslConfiguration;

class Service : public QObject {
    Q_OBJECT
public:
    // What the service reads and writes outside itself: the configuration's keys (saved at
    // once by saveSettings) and whether a run or a library scan is going on.
    class Host {
    public:
        virtual std::string setting(const char* key) const = 0;
        virtual bool settingFlag(const char* key, bool def) const = 0;
        virtual void setSetting(const char* key, const std::string& value) = 0;
        virtual void setSettingFlag(const char* key, bool on) = 0;
        virtual void saveSettings() = 0;
        // The same, on the disk a moment later, off the window's thread.
        virtual void saveSettingsSoon() { saveSettings(); }
        virtual bool converting() const = 0;
        virtual bool scanning() const = 0;
        // The converter program a run would start.
        virtual QString converterPath() const = 0;
        // Reads a file of the data folder under the data files' rules (only a plain file of
        // this user's, at most `maxBytes`; anything else set aside and told). False when it is
        // missing or was set aside.
        virtual bool readDataFile(const std::string& name, unsigned long long maxBytes, std::string& text) = 0;

    protected:
        ~Host() = default;
    };

    // `dataDir` holds running.json and usage-last.json.
    Service(QString dataDir, Host* host, QObject* parent = nullptr);
    ~Service() override;

    // ---- the running marker and the crash offer ----
    // Reads the marker a run that ended unexpectedly left, then keeps it up to date.
    void checkLastRunEnded();
    void removeRunningMarker();
    bool crashOffer() const;
    void setCrashOffer(bool on);
    QString crashDetails() const { return state_.crashDetails; }
    static QString crashDetailsFor(const QString& during);

    // ---- the program and its vendor ----
    static int appBuildNumber() { return 308; }
    static bool usageFeature() { return true; }
    // A run started, paused or ended: the running marker says so now, not at the next
    // heartbeat, so a program killed in the first seconds of a run is known to have been
    // converting. Nothing before the marker is made at start or once it is removed at quit.
    void activityChanged();
    static QString appBuild();
    static QString websiteUrl();
    static QString licenseFilesDir();
    // The names of the licence texts in that folder (its plain files), in name order.
    static QStringList licenseFiles();
    static QVariantList releaseNotes();
    // The https base of the vendor's service for a cfg key ("service.base",
    // "service.usage_base", "service.report_base"), falling back to "service.base" and then to
    // websiteUrl. Only https is taken, or http to a loopback host.
    QString serviceBase(const char* key = "service.base") const;
    // A request with the program's common headers and a transfer time-out.
    QNetworkRequest serviceRequest(const QUrl& url, int timeoutMs) const;
    QNetworkAccessManager* network();

    // ---- updates ----
    using UpdateEntry = vantrel::UpdateOffer;
    bool checkUpdatesOnLaunch() const;
    void setCheckUpdatesOnLaunch(bool on);
    void checkForUpdates();
    static bool isNewer(const QString& candidate);
    static int compareVersions(const QString& a, const QString& b);
    QString skippedVersion() const;
    void skipVersion(const QString& v);
    // The version this copy ran before, once, after an upgrade; "" otherwise.
    QString takeUpgradedFrom();
    // The offered release of the last usable update manifest.
    const UpdateEntry& offeredUpdate() const { return state_.offer; }
    bool updateInstallable() const;
    bool updateNeedsTerms() const;
    // The agreement version this copy accepted, never below "1.0".
    QString acceptedTermsVersion() const;
    QByteArray updatePublicKey() const;
    // The check of a downloaded installer against the offered release: size, SHA-256, then the
    // signature; false with `error` set to the reason.
    bool verifyUpdateFile(const QString& path, QString* error) const;
    // Refused (updateDownloadDone with false) while the offer is not installable, or while its
    // agreement is not accepted.
    void downloadUpdate();
    void cancelUpdateDownload();
    bool installUpdate();
    static bool updateSelfTest();
    void fetchUpdateTerms();
    // Records the acceptance of the agreement whose text fetchUpdateTerms last fetched and
    // checked; nothing while none was.
    void acceptUpdateTerms();
    static QString devMacUpdateTarget(const QString& bundle, const QString& home);

    // ---- usage summaries ----
    bool usageAsked() const;
    bool usageShare() const;
    void setUsageShare(bool on);
    QJsonObject usageEnvelope() const;
    void postUsage(const QJsonObject& body);
    // Called by the run code when a conversion process ends: "crashed", "timed-out" or "".
    void sendUsageSummary(const QString& endReason);
    // The last summary posted: the one of this run when usage-last.json could not hold it, else
    // the file's; "" when there is none.
    QString lastUsageSummary() const;
    // Why the last summary prepared (lastUsageSummary) was not sent, in plain words; "" when it
    // was sent (or was written by a vantrel that kept no record of it). The outcome of the last
    // post is kept in vantrel.cfg as "usage.last_result", "sent" or "not sent: <why>"; a post
    // the program ended before the answer of stays "not sent".
    QString lastUsageNotSent() const;
    // Set by the run code when a conversion asks the converter for a usage file ("" for none);
    // and the converter program that the run uses.
    void setRunUsageFile(const QString& path) { state_.usageFile = path; }
    const QString& runUsageFile() const { return state_.usageFile; }
    void setUsageConverterVersion(const QString& version) { state_.converterVersion = version; }

    // Test hooks: the service base, the TLS configuration of every request, the update key
    // and the download's stall time-out.
    void setTestServiceBase(const QString& base) { state_.testServiceBase = base; }
    void setTestSslConfiguration(const QSslConfiguration& config);
    void setTestUpdatePublicKey(const QByteArray& key) { state_.testUpdateKey = key; }
    void setTestDownloadTimeout(int ms) { state_.downloadTimeoutMs = ms; }

signals:
    void crashOfferChanged();
    void lastRunEndedUnexpectedly();
    void updateCheck(bool ok, const QString& latest, const QString& url, const QString& notes, const QString& error);
    void updateStateChanged();
    void updateDownloadProgress(qlonglong got, qlonglong total);
    void updateDownloadDone(bool ok, const QString& message);
    void updateTermsReady(bool ok, const QString& text, const QString& message);
    void usageChanged();
    // A setting of the service changed (the update check at launch).
    void settingsChanged();

private:
    void heartbeat();
    void finishDownload(QNetworkReply* reply);
    // Keeps the outcome of the last summary posted as "usage.last_result", saved at once.
    void recordUsageResult(const QString& result);
    bool verifyOpenUpdateFile(QFile& file, QString* error) const;
    static QString updateFolder();

    QString dataDir_;
    Host* host_;
    ServiceState state_;
    QTimer heartbeatTimer_;
};
