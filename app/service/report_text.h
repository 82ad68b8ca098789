// The texts of problem reports and feedback, composed from plain values: the report and
// feedback texts, their 2 MB cut, the subjects, the Desktop names and the fallback mail text.
#pragma once

#include <QDateTime>
#include <QString>

#include <vector>

namespace vadodo {
class Config;
}

namespace vantrel {

// Texts longer than this many UTF-16 code units are cut and marked.
constexpr int kReportTextLimit = 2097152;
// Session files up to this many bytes go with an online problem report.
constexpr qint64 kAttachLimit = 3145728;
// The report text carried in a fallback mail.
constexpr int kMailTextLimit = 1200;

// Cut at kReportTextLimit, followed by "\n\n[report truncated at 2 MB]\n".
QString cap_report_text(QString text);
// The user's words trimmed at both ends, or "(not described)" when nothing is left.
QString described(const QString& words);
// The text after the first ": " of a problem, or all of it.
QString problem_detail(const QString& problem);
// "1.0.2 (build 308)".
QString version_text(const QString& version, int build);
// The trimmed reply address; empty when none.
QString reply_address(const QString& replyTo);
// "vantrel problem report: " + the first record's name + " and %1 more" (ids minus one) when
// more than one id was given.
QString problem_subject(const QString& firstName, int idCount);
// The configuration as it goes into reports: the settings file's settings lines (not its
// comments) without the anonymous usage id, which must never be tied to an identified report.
QString settings_text(const vadodo::Config& config);

// "vantrel problem report yyyy-MM-dd HHmm".
QString problem_folder_name(const QDateTime& when);
// "vantrel-feedback-yyyyMMdd-HHmm.txt" or "vantrel-report-yyyyMMdd-HHmm.txt".
QString feedback_file_name(bool feedback, const QDateTime& when);
// The mail that goes with a report folder on the Desktop.
QString fallback_mail_text(const QString& folderName, const QString& reportText);

// What the report text says about one record of a problem.
struct ProblemSession {
    QString name;
    QString problem;
    QString detail;
    bool converted = false;
    QString attachedFile;  // the session's file name when it is attached; empty: not attached
    QString report;        // the report's content; empty: none was written
    // The session's file name when it was to be attached but its copy for the report failed.
    QString notCopiedFile = {};
};

struct ProblemReport {
    QString version;
    int build = 0;
    QDateTime when;
    QString system;
    QString converter;  // the converter's path; empty when not found yet
    QString comment;
    int idCount = 0;    // every id asked for, unknown ones included
    std::vector<ProblemSession> sessions;
    QString settings;
};

// The whole problem-report text, cut at 2 MB.
QString problem_report_text(const ProblemReport& r);

struct AttachedConversion {
    QString name;
    QString report;
};

struct Feedback {
    QString version;
    int build = 0;
    QDateTime when;
    QString system;
    bool feedback = true;  // false: a problem report from Help
    QString description;
    bool includeDetails = false;
    QString settings;
    std::vector<AttachedConversion> attached;
};

// The whole feedback text, cut at 2 MB.
QString feedback_text(const Feedback& f);

}  // namespace vantrel
