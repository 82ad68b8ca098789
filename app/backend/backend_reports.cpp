// Problem reports, feedback and mail: forwards to the problem reports.
#include "backend/backend.h"
#include "compose/owners.h"
#include "service/problem_reports.h"

// Passes problem reports, feedback messages and mail to problemReports_, and brings its two
// signals out through Backend. The two online sends return nothing, so this wiring has to be done
// before them if a caller is to hear problemReportSent or messageSent. The other report calls give
// their result back directly as text. The addresses and the mailto text are static and need no
// object.
void Backend::wireProblemReports() {
    connect(problemReports_, &ProblemReports::problemReportSent, this, &Backend::problemReportSent);
    connect(problemReports_, &ProblemReports::messageSent, this, &Backend::messageSent);
}

QStringList Backend::runProblemIds() const { return problemReports_->runProblemIds(); }
QVariantList Backend::problemInfo(const QStringList& ids) const { return problemReports_->problemInfo(ids); }
// Takes the same ids, comment and session choice as the two sends below, so a preview made with
// the same arguments asks for the same report.
QString Backend::problemReportText(const QStringList& ids, const QString& comment, bool includeSession) const {
    return problemReports_->problemReportText(ids, comment, includeSession);
}
// The reply address exists only in this online form. It is not an argument of problemReportText,
// so a preview from there can't show it.
void Backend::sendProblemReportOnline(const QStringList& ids, const QString& comment, bool includeSession,
                                      const QString& replyTo) {
    problemReports_->sendProblemReportOnline(ids, comment, includeSession, replyTo);
}
QString Backend::sendProblemReport(const QStringList& ids, const QString& comment, bool includeSession) {
    return problemReports_->sendProblemReport(ids, comment, includeSession);
}

// Three bools stand side by side, so a swapped pair still compiles. The order includeDetails,
// feedback, attachConversion is the same in sendMessageOnline and writeReportFile; keep the three
// alike.
QString Backend::bugReportText(const QString& description, bool includeDetails, bool feedback,
                               bool attachConversion) const {
    return problemReports_->bugReportText(description, includeDetails, feedback, attachConversion);
}
void Backend::sendMessageOnline(const QString& description, bool includeDetails, bool feedback,
                                bool attachConversion, const QString& replyTo) {
    problemReports_->sendMessageOnline(description, includeDetails, feedback, attachConversion, replyTo);
}
QString Backend::writeReportFile(const QString& description, bool includeDetails, bool feedback,
                                 bool attachConversion) const {
    return problemReports_->writeReportFile(description, includeDetails, feedback, attachConversion);
}

// Asked of the class and not of problemReports_, so both addresses can be read before that object
// is set.
QString Backend::supportEmail() const { return ProblemReports::supportEmail(); }
QString Backend::contactEmail() const { return ProblemReports::contactEmail(); }
// This and problemFilesNotCopied read state kept in problemReports_, so ask soon after the call
// they concern: a later one may replace it.
bool Backend::problemMailOpened() const { return problemReports_->lastMailOpened(); }
QStringList Backend::problemFilesNotCopied() const { return problemReports_->lastFilesNotCopied(); }
bool Backend::openMailTo(const QString& to, const QString& subject, const QString& body) {
    return problemReports_->openMailTo(to, subject, body);
}
// Takes no recipient and returns nothing, unlike openMailTo, whose bool comes straight back to the
// caller.
void Backend::openMail(const QString& subject, const QString& body) { problemReports_->openMail(subject, body); }
QString Backend::devMailtoText(const QString& subject, const QString& body) const {
    return ProblemReports::devMailtoText(subject, body);
}
