// Problem reports (online, or as a folder on the Desktop with a mail), feedback, the mail
// addresses and the Desktop feedback file.
#include "service/problem_reports.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QSysInfo>

#include <memory>

#include "common/app_version.h"
#include "common/safe_file.h"
#include "platform.h"
#include "service/mailto.h"
#include "service/report_text.h"
#include "service/service.h"
#include "service/service_reply.h"

namespace {

const QString kReportPath = QStringLiteral("/v1/report");

// The user's Desktop, made when missing; "" when the system names none or it cannot be made.
QString desktop_folder() {
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (desktop.isEmpty() || !QDir().mkpath(desktop)) return {};
    return desktop;
}

bool session_present(const Conversion& c) {
    return !c.source.isEmpty() && QFileInfo(c.source).isFile();
}

QString file_name_of(const QString& path) { return QFileInfo(QDir::fromNativeSeparators(path)).fileName(); }

// The report's content when it is on disk and not empty; "" otherwise.
QString report_content(const Conversion& c) {
    if (!c.reportExists || c.report.isEmpty()) return {};
    // A recorded path: a plain file within the cap, never a device or FIFO.
    std::string text;
    if (!vadodo::read_text_file(c.report.toStdString(), text)) return {};
    return QString::fromStdString(text);
}

// Writes `text` as UTF-8 in text mode (CR LF on Windows) through the safe writer.
bool write_text(const QString& path, const QString& text) {
    QByteArray bytes = text.toUtf8();
#ifdef Q_OS_WIN
    bytes.replace("\n", "\r\n");
#endif
    return safe_file::write(path, bytes).ok();
}

// A session file larger than this is not copied into a report folder; it is named as not copied.
constexpr unsigned long long kCopyLimit = vadodo::READ_TEXT_MAX_BYTES;

// A recorded session file copied into a report folder through the safe writer, never over
// anything already at the target; false when it could not be read or written whole.
bool copy_session(const QString& source, const QString& target) {
    // A recorded path: only a plain file is read, never a device or FIFO.
    std::string bytes;
    if (!vadodo::read_file_capped(source.toStdString(), bytes, kCopyLimit).ok()) return false;
    vadodo::WriteOptions options;
    options.replace = false;
    return vadodo::write_file_safely(QDir::fromNativeSeparators(target).toStdString(), bytes, options).ok();
}

QString json_text(const QJsonValue& v) { return v.toVariant().toString(); }

// The session name of the first id that names a record; empty when none does.
QString first_record_name(const ProblemReports::Host& host, const QStringList& ids) {
    for (const QString& id : ids)
        if (const Conversion* c = host.recordByProblemId(id)) return c->name;
    return {};
}

}  // namespace

ProblemReports::ProblemReports(Service& service, Host* host, QObject* parent)
    : QObject(parent), service_(service), host_(host) {}

// ---- posting ----------------------------------------------------------------------------------

void ProblemReports::postJson(const QString& path, const QJsonObject& body, int timeoutMs, PostDone done) {
    const QUrl url(service_.serviceBase("service.report_base") + path, QUrl::TolerantMode);
    QNetworkRequest request = service_.serviceRequest(url, timeoutMs);
    // Content-Type goes first, then the common headers as serviceRequest set them.
    const QByteArray agent = request.rawHeader("User-Agent");
    const QByteArray language = request.rawHeader("Accept-Language");
    request.setRawHeader("User-Agent", QByteArray());
    request.setRawHeader("Accept-Language", QByteArray());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("User-Agent", agent);
    request.setRawHeader("Accept-Language", language);

    QNetworkReply* reply = service_.network()->post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    auto callback = std::make_shared<PostDone>(std::move(done));
    const QString host = QUrl(Service::websiteUrl()).host();
    connect(reply, &QNetworkReply::finished, this, [reply, callback, host] {
        reply->deleteLater();
        const vantrel::ServiceReply answer = vantrel::read_service_reply(reply->isOpen() ? reply->readAll() : QByteArray(), host);
        if (*callback) (*callback)(answer.ok, answer.object, answer.error);
    }, Qt::SingleShotConnection);
}

// ---- problem reports --------------------------------------------------------------------------

QString ProblemReports::reportSettingsText() const { return vantrel::settings_text(host_->config()); }

QStringList ProblemReports::runProblemIds() const {
    return host_->unsentProblemIds(host_->runId());
}

QVariantList ProblemReports::problemInfo(const QStringList& ids) const {
    QVariantList list;
    for (const QString& id : ids) {
        const Conversion* c = host_->recordByProblemId(id);
        if (!c) continue;
        list << QVariantMap{{QStringLiteral("id"), c->problemId},
                            {QStringLiteral("name"), c->name},
                            {QStringLiteral("detail"), vantrel::problem_detail(c->problem)},
                            {QStringLiteral("converted"), c->ok},
                            {QStringLiteral("hasSession"), session_present(*c)}};
    }
    return list;
}

QString ProblemReports::problemReportText(const QStringList& ids, const QString& comment, bool includeSession) const {
    return reportText(ids, comment, includeSession, {});
}

QString ProblemReports::reportText(const QStringList& ids, const QString& comment, bool includeSession,
                                   const QSet<int>& notCopied) const {
    vantrel::ProblemReport r;
    r.version = app_version();
    r.build = Service::appBuildNumber();
    r.when = QDateTime::currentDateTime();
    r.system = QSysInfo::prettyProductName();
    r.converter = host_->converterPath();
    r.comment = comment;
    r.idCount = int(ids.size());
    for (int i = 0; i < ids.size(); ++i) {
        const Conversion* c = host_->recordByProblemId(ids[i]);
        if (!c) continue;
        vantrel::ProblemSession s;
        s.name = c->name;
        s.problem = c->problem;
        s.detail = c->detail;
        s.converted = c->ok;
        if (includeSession && session_present(*c))
            (notCopied.contains(i) ? s.notCopiedFile : s.attachedFile) = file_name_of(c->source);
        s.report = report_content(*c);
        r.sessions.push_back(std::move(s));
    }
    r.settings = reportSettingsText();
    return vantrel::problem_report_text(r);
}

void ProblemReports::sendProblemReportOnline(const QStringList& ids, const QString& comment, bool includeSession,
                                      const QString& replyTo) {
    const QString text = problemReportText(ids, comment, includeSession);
    const QString firstName = first_record_name(*host_, ids);
    QJsonArray files;
    QStringList omitted;
    for (const QString& id : ids) {
        const Conversion* c = host_->recordByProblemId(id);
        if (!c) continue;
        if (!includeSession || !session_present(*c)) continue;
        const QString name = file_name_of(c->source);
        // A recorded path: only a plain file within the limit is read, never a device or FIFO.
        std::string bytes;
        bool fits = vadodo::read_file_capped(c->source.toStdString(), bytes, vantrel::kAttachLimit).ok();
        const QByteArray data = fits ? QByteArray::fromStdString(bytes) : QByteArray();
        if (fits)
            files.append(QJsonObject{{QStringLiteral("name"), name},
                                     {QStringLiteral("data"), QString::fromLatin1(data.toBase64())}});
        else
            omitted << name;
    }

    QJsonObject body{{QStringLiteral("subject"), vantrel::problem_subject(firstName, int(ids.size()))},
                     {QStringLiteral("version"), vantrel::version_text(app_version(), Service::appBuildNumber())},
                     {QStringLiteral("text"), text}};
    const QString reply = vantrel::reply_address(replyTo);
    if (!reply.isEmpty()) body.insert(QStringLiteral("replyTo"), reply);
    if (!files.isEmpty()) body.insert(QStringLiteral("files"), files);

    postJson(kReportPath, body, reportTimeoutMs_,
             [this, ids, omitted](bool ok, const QJsonObject& answer, const QString& error) {
                 if (!ok) {
                     emit problemReportSent(false, QString(), QStringList(), error);
                     return;
                 }
                 QStringList all = omitted;
                 for (const QJsonValue& v : answer.value(QStringLiteral("omitted")).toArray())
                     all << json_text(v);
                 const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
                 host_->markProblemsSent(ids, today);
                 emit problemReportSent(true, json_text(answer.value(QStringLiteral("id"))), all, QString());
             });
}

QString ProblemReports::sendProblemReport(const QStringList& ids, const QString& comment, bool includeSession) {
    lastNotCopied_.clear();
    if (ids.isEmpty()) return {};
    const QString desktop = desktop_folder();
    if (desktop.isEmpty()) return {};
    // A second report within the same minute gets a folder of its own (" (2)", " (3)", ...):
    // reusing the minute's folder would replace the first report before it was attached.
    const QString minuteName = vantrel::problem_folder_name(QDateTime::currentDateTime());
    QString folderName = minuteName;
    for (int n = 2; QFileInfo::exists(desktop + u'/' + folderName); ++n)
        folderName = minuteName + QStringLiteral(" (%1)").arg(n);
    const QString folder = desktop + u'/' + folderName;
    if (!QDir().mkpath(folder)) return {};

    // The sessions first, so the report names as attached only the copies that are there. A
    // session file that has the report's own name is copied under a numbered name.
    const QString reportName = QStringLiteral("problem-report.txt");
    const QString firstName = first_record_name(*host_, ids);
    QSet<int> notCopied;
    QStringList notCopiedNames;
    QStringList copies;
    for (int i = 0; i < ids.size(); ++i) {
        const Conversion* c = host_->recordByProblemId(ids[i]);
        if (!c) continue;
        if (!includeSession || !session_present(*c)) continue;
        const QString name = file_name_of(c->source);
        QString target = folder + u'/' + name;
        if (name.compare(reportName, Qt::CaseInsensitive) == 0 || QFileInfo::exists(target))
            target = folder + u'/' + QString::number(i + 1) + u' ' + name;
        if (copy_session(c->source, target)) {
            copies << target;
        } else {
            notCopied.insert(i);
            notCopiedNames << name;
        }
    }
    const QString text = reportText(ids, comment, includeSession, notCopied);
    const QString reportFile = folder + u'/' + reportName;
    if (!write_text(reportFile, text)) {
        // Nothing of the report is left: the sessions copied for it go too.
        for (const QString& copy : copies) QFile::remove(copy);
        return {};
    }
    lastNotCopied_ = notCopiedNames;

    // Saved for the user to send: not sent until a mail with it goes.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    host_->markProblemsSent(ids, QStringLiteral("saved ") + today);

    lastMailOpened_ = openMail(vantrel::problem_subject(firstName, int(ids.size())), vantrel::fallback_mail_text(folderName, text));
    host_->revealPath(QDir::toNativeSeparators(reportFile));
    return QDir::toNativeSeparators(folder);
}

// ---- feedback ---------------------------------------------------------------------------------

QString ProblemReports::bugReportText(const QString& description, bool includeDetails, bool feedback,
                               bool attachConversion) const {
    vantrel::Feedback f;
    f.version = app_version();
    f.build = Service::appBuildNumber();
    f.when = QDateTime::currentDateTime();
    f.system = QSysInfo::prettyProductName();
    f.feedback = feedback;
    f.description = description;
    f.includeDetails = includeDetails;
    if (includeDetails) f.settings = reportSettingsText();
    if (attachConversion) {
        QList<int> rows = host_->markedRecordRows();
        if (rows.isEmpty()) rows << host_->selectedRecord();
        for (const int row : rows)
            if (const Conversion* c = host_->recordAt(row)) f.attached.push_back({c->name, host_->reportTextFor(c)});
    }
    return vantrel::feedback_text(f);
}

void ProblemReports::sendMessageOnline(const QString& description, bool includeDetails, bool feedback,
                                bool attachConversion, const QString& replyTo) {
    QJsonObject body{
        {QStringLiteral("subject"),
         feedback ? QStringLiteral("vantrel feedback") : QStringLiteral("vantrel problem report (from Help)")},
        {QStringLiteral("version"), vantrel::version_text(app_version(), Service::appBuildNumber())},
        {QStringLiteral("text"), bugReportText(description, includeDetails, feedback, attachConversion)}};
    const QString reply = vantrel::reply_address(replyTo);
    if (!reply.isEmpty()) body.insert(QStringLiteral("replyTo"), reply);
    postJson(kReportPath, body, reportTimeoutMs_, [this](bool ok, const QJsonObject& answer, const QString& error) {
        if (ok)
            emit messageSent(true, json_text(answer.value(QStringLiteral("id"))), QString());
        else
            emit messageSent(false, QString(), error);
    });
}

QString ProblemReports::writeReportFile(const QString& description, bool includeDetails, bool feedback,
                                 bool attachConversion) const {
    const QString desktop = desktop_folder();
    if (desktop.isEmpty()) return {};
    const QString path = desktop + u'/' + vantrel::feedback_file_name(feedback, QDateTime::currentDateTime());
    if (!write_text(path, bugReportText(description, includeDetails, feedback, attachConversion))) return {};
    return QDir::toNativeSeparators(path);
}

// ---- mail -------------------------------------------------------------------------------------

// The same support address the converter names in its diagnoses.
QString ProblemReports::supportEmail() { return QStringLiteral("support@vantrel.com"); }
QString ProblemReports::contactEmail() { return QStringLiteral("hello@vantrel.com"); }

bool ProblemReports::openMailTo(const QString& to, const QString& subject, const QString& body) {
    const QUrl url = vantrel::mailto_url(to, subject, body);
    return url.isValid() && host_ && host_->openUrl(url);
}

bool ProblemReports::openMail(const QString& subject, const QString& body) {
    return openMailTo(supportEmail(), subject, body);
}

QString ProblemReports::devMailtoText(const QString& subject, const QString& body) {
    return vantrel::mailto_url(supportEmail(), subject, body).toString(QUrl::FullyEncoded);
}
