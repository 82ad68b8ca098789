// Problem reports and feedback: sent to the vendor's report service, or written to the
// Desktop (a problem report as a folder with the sessions and a mail to support); the mail
// addresses and mail links. It posts through the service's network access and requests; what
// it reads of the conversions, the run, the settings and the desktop it asks its host.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>

#include <functional>

#include "common/conversion.h"

class Service;

namespace vadodo {
class Config;
}

class ProblemReports : public QObject {
    Q_OBJECT
public:
    class Host {
    public:
        // The conversions: the record a problem id names (nullptr for none), a row's record,
        // the marked rows in the list's order and the selected row (-1 for none).
        virtual const Conversion* recordByProblemId(const QString& id) const = 0;
        virtual const Conversion* recordAt(int row) const = 0;
        virtual QList<int> markedRecordRows() const = 0;
        virtual int selectedRecord() const = 0;
        // The ids of a run's problems no report was made for yet.
        virtual QStringList unsentProblemIds(int runId) const = 0;
        // Notes on the records that a report of their problems was made on `date`: "yyyy-MM-dd"
        // when it was sent, "saved yyyy-MM-dd" when it was only saved for the user to send.
        virtual void markProblemsSent(const QStringList& ids, const QString& date) = 0;
        // The text a record's report shows.
        virtual QString reportTextFor(const Conversion* record) const = 0;
        // The number of the last run and the converter program a run would start.
        virtual int runId() const = 0;
        virtual QString converterPath() const = 0;
        // The settings as they stand.
        virtual const vadodo::Config& config() const = 0;
        // Shows a file in the file manager.
        virtual void revealPath(const QString& path) = 0;
        // Hands a URL (a mail to write) to the desktop; false when nothing took it.
        virtual bool openUrl(const QUrl& url) = 0;

    protected:
        ~Host() = default;
    };

    ProblemReports(Service& service, Host* host, QObject* parent = nullptr);

    using PostDone = std::function<void(bool ok, const QJsonObject& reply, const QString& error)>;
    // POSTs `body` as compact JSON to the report service's base + `path`, with a transfer
    // time-out of `timeoutMs`; `done` is called once, on the GUI thread, when the reply has
    // finished (never when this object is gone first).
    void postJson(const QString& path, const QJsonObject& body, int timeoutMs, PostDone done);

    // ---- problem reports ----
    // The settings as a report carries them (the anonymous usage id left out).
    QString reportSettingsText() const;
    QStringList runProblemIds() const;
    QVariantList problemInfo(const QStringList& ids) const;
    QString problemReportText(const QStringList& ids, const QString& comment, bool includeSession) const;
    // Sends the report; problemReportSent tells how it went.
    void sendProblemReportOnline(const QStringList& ids, const QString& comment, bool includeSession,
                                 const QString& replyTo);
    // Writes the report and the sessions to a new folder on the Desktop, opens a mail to
    // support and shows the report; the folder, or "" when nothing could be written. The
    // records are noted as saved, not sent: nothing has gone yet. Whether a mail program took
    // the mail is lastMailOpened; the session files that could not be copied into the folder
    // (the report there says so) are lastFilesNotCopied.
    QString sendProblemReport(const QStringList& ids, const QString& comment, bool includeSession);
    bool lastMailOpened() const { return lastMailOpened_; }
    const QStringList& lastFilesNotCopied() const { return lastNotCopied_; }

    // ---- feedback ----
    QString bugReportText(const QString& description, bool includeDetails, bool feedback, bool attachConversion) const;
    // Sends the message; messageSent tells how it went.
    void sendMessageOnline(const QString& description, bool includeDetails, bool feedback, bool attachConversion,
                           const QString& replyTo);
    // The message as a file on the Desktop; its path, or "" when it could not be written.
    QString writeReportFile(const QString& description, bool includeDetails, bool feedback,
                            bool attachConversion) const;

    // ---- mail ----
    static QString supportEmail();
    static QString contactEmail();
    // Whether the desktop took the mail (a mail program opened with it).
    bool openMailTo(const QString& to, const QString& subject, const QString& body);
    bool openMail(const QString& subject, const QString& body);
    static QString devMailtoText(const QString& subject, const QString& body);

    // Test hook: the transfer time-out of problem reports and feedback (30000 ms).
    void setTestReportTimeout(int ms) { reportTimeoutMs_ = ms; }

signals:
    void problemReportSent(bool ok, const QString& id, const QStringList& omitted, const QString& message);
    void messageSent(bool ok, const QString& id, const QString& message);

private:
    // The report text; the sessions of the ids at the positions in `notCopied` are named as
    // not attached, their copy having failed.
    QString reportText(const QStringList& ids, const QString& comment, bool includeSession,
                       const QSet<int>& notCopied) const;

    Service& service_;
    Host* host_;
    int reportTimeoutMs_ = 30000;
    bool lastMailOpened_ = false;
    QStringList lastNotCopied_;
};
