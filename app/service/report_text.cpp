/*
 * Composes the texts of problem reports and feedback, with the subject, folder and file names that
 * go with them. The two report builders work from structs the caller has filled, share the header
 * and date lines, and pass their result through the same length cap. No file is opened here:
 * session reports arrive as text, and paths are only taken apart for their names.
 */
#include "service/report_text.h"

#include <QDir>
#include <QFileInfo>

#include "appstate.h"

namespace vantrel {
namespace {

QString header_line(const QString& version, int build, const char* kind) {
    return QStringLiteral("vantrel ") + version_text(version, build) + QStringLiteral(" -- ") +
           QLatin1String(kind) + u'\n';
}

QString date_line(const QDateTime& when, const QString& system) {
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm")) + QStringLiteral(" -- ") + system + u'\n';
}

}  // namespace

// The limit counts QString's UTF-16 units. The notice is added after the cut, so a shortened text
// ends up longer than the limit by the notice's length.
QString cap_report_text(QString text) {
    if (text.size() <= kReportTextLimit) return text;
    text.truncate(kReportTextLimit);
    text += QStringLiteral("\n\n[report truncated at 2 MB]\n");
    return text;
}

// Text of nothing but white space counts as not described.
QString described(const QString& words) {
    const QString t = words.trimmed();
    return t.isEmpty() ? QStringLiteral("(not described)") : t;
}

// Cuts after the first ": " only, so "a: b: c" gives "b: c"; a text without that separator comes
// back whole.
QString problem_detail(const QString& problem) {
    const int colon = problem.indexOf(QStringLiteral(": "));
    return colon < 0 ? problem : problem.mid(colon + 2);
}

QString version_text(const QString& version, int build) {
    return version + QStringLiteral(" (build %1)").arg(build);
}

QString reply_address(const QString& replyTo) { return replyTo.trimmed(); }

// The first name stands for one id, so three ids give "and 2 more".
QString problem_subject(const QString& firstName, int idCount) {
    QString s = QStringLiteral("vantrel problem report: ") + firstName;
    if (idCount > 1) s += QStringLiteral(" and %1 more").arg(idCount - 1);
    return s;
}

QString settings_text(const vadodo::Config& config) {
    // The entry is erased from a copy, which leaves the caller's configuration as it was.
    vadodo::Config copy = config;
    copy.erase("usage.install");
    // The settings alone: the file's own comment lines speak of the file, not of the settings.
    QString out;
    for (const QString& line : QString::fromUtf8(copy.serialize()).split(QLatin1Char('\n'))) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        out += line + QLatin1Char('\n');
    }
    return out;
}

// The time has no colon because Windows does not allow one in file names. Two calls within a
// minute give the same name; sendProblemReport numbers the later folder.
QString problem_folder_name(const QDateTime& when) {
    return QStringLiteral("vantrel problem report ") + when.toString(QStringLiteral("yyyy-MM-dd HHmm"));
}

QString feedback_file_name(bool feedback, const QDateTime& when) {
    return QStringLiteral("vantrel-%1-%2.txt")
        .arg(feedback ? QStringLiteral("feedback") : QStringLiteral("report"),
             when.toString(QStringLiteral("yyyyMMdd-HHmm")));
}

QString fallback_mail_text(const QString& folderName, const QString& reportText) {
    QString t = QStringLiteral("The report is in the folder \u201C") + folderName +
                QStringLiteral("\u201D on the Desktop. Please attach the files in that folder to this "
                               "email.\n\n");
    // mailto_url sets no length limit, so the report is cut here. The limit covers the report
    // alone, before encoding: the folder sentence and closing note come on top, and each line
    // break later grows to three characters.
    if (reportText.size() <= kMailTextLimit) return t + reportText;
    return t + reportText.left(kMailTextLimit) + QStringLiteral("\n[the full report is in the folder]");
}

// The settings come last, so they are the first to go when the cap shortens a long report.
QString problem_report_text(const ProblemReport& r) {
    QString t = header_line(r.version, r.build, "problem report");
    t += date_line(r.when, r.system);
    // Only the program's file name is written, not the folder it is in.
    t += QStringLiteral("converter: ") +
         (r.converter.isEmpty() ? QStringLiteral("(not found yet)")
                                : QFileInfo(QDir::fromNativeSeparators(r.converter)).fileName()) +
         QStringLiteral("\n\n");
    t += QStringLiteral("WHAT WAS HAPPENING\n") + described(r.comment) + u'\n';
    int k = 0;
    for (const ProblemSession& s : r.sessions) {
        ++k;
        // k counts the sessions present, idCount the ids asked for: if one id of three has no
        // record, the headings read "1 of 3" and "2 of 3".
        t += QStringLiteral("\nSESSION %1 of %2 -- ").arg(k).arg(r.idCount) + s.name + u'\n';
        t += QStringLiteral("problem:      ") + s.problem + u'\n';
        if (!s.detail.isEmpty()) t += QStringLiteral("while:        ") + s.detail + u'\n';
        t += QStringLiteral("converted:    ") + (s.converted ? QStringLiteral("yes") : QStringLiteral("no")) + u'\n';
        // reportText fills at most one of the two names. Both are empty when sessions were not to
        // be included or the file was not there.
        t += QStringLiteral("session file: ") +
             (!s.attachedFile.isEmpty()    ? QStringLiteral("attached (") + s.attachedFile + u')'
              : !s.notCopiedFile.isEmpty() ? QStringLiteral("not attached (") + s.notCopiedFile +
                                                 QStringLiteral(" could not be copied)")
                                           : QStringLiteral("not attached")) +
             u'\n';
        // The placeholder brings its own line end, while a report is added as it stands. The next
        // heading starts with a line break, so it cannot run on from a report's last line.
        t += QStringLiteral("\nREPORT\n") + (s.report.isEmpty() ? QStringLiteral("(no report was written)\n") : s.report);
    }
    t += QStringLiteral("\nSETTINGS\n") + r.settings;
    return cap_report_text(std::move(t));
}

// The feedback flag picks both the title and the first heading. Attached conversions come after
// the settings, so a text over the cap loses them first.
QString feedback_text(const Feedback& f) {
    QString t = header_line(f.version, f.build, f.feedback ? "feedback" : "problem report");
    t += date_line(f.when, f.system) + u'\n';
    t += (f.feedback ? QStringLiteral("THE IDEA\n") : QStringLiteral("WHAT HAPPENED\n")) + described(f.description) + u'\n';
    if (f.includeDetails) t += QStringLiteral("\nSETTINGS\n") + f.settings;
    for (const AttachedConversion& a : f.attached)
        t += QStringLiteral("\nATTACHED CONVERSION -- ") + a.name + u'\n' + a.report + u'\n';
    return cap_report_text(std::move(t));
}

}  // namespace vantrel
