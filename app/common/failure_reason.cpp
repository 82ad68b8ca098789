/*
 * A failure line that does not ask for a report is passed on as the reason, trimmed. One that does
 * starts a search of the console for a "Reason: " line, which is tidied into a sentence. The
 * write-protected message is built from a fixed head and tail, and the folder is read back by
 * matching the same two texts.
 */
#include "common/failure_reason.h"

#include <QRegularExpression>
#include <QStringList>

const char* const kReportNote = "vantrel will offer to send this as a problem report.";
const char* const kSessionNotAFile =
    "The session file is not a regular file, so it cannot be read. Choose the session file itself.";

namespace {

// The first prefix is the opening of kReportNote, so the two must change together.
bool asks_for_report(const QString& line) {
    return line.startsWith(QLatin1String("vantrel will offer to send")) ||
           line.startsWith(QLatin1String("Please send this text"));
}

}  // namespace

FailureReason failure_reason(const std::string& console, const std::string& failure_line) {
    FailureReason why;
    const QString failure = QString::fromUtf8(failure_line.data(), qsizetype(failure_line.size())).trimmed();
    if (!asks_for_report(failure)) {
        why.text = failure;
        return why;
    }
    why.asksForReport = true;
    const QStringList lines = QString::fromUtf8(console.data(), qsizetype(console.size()))
                                  .split(QRegularExpression(QStringLiteral("[\\r\\n]+")));
    // Searched from the end, so the last usable reason wins; with none, text stays empty while
    // asksForReport is still true.
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        QString line = it->trimmed();
        if (!line.startsWith(QLatin1String("Reason: "))) continue;
        line = line.mid(8);
        // "Reason: disk full (code -5)" becomes "disk full" here and "Disk full." at the end.
        line.remove(QRegularExpression(QStringLiteral("\\s*\\(code -?\\d+\\)\\s*$")));
        line = line.trimmed();
        if (line.endsWith(QLatin1String("?.")) || line.endsWith(QLatin1String("!."))) line.chop(1);
        // An empty remainder sends the search to an earlier line, and keeps line[0] below valid.
        if (line.isEmpty()) continue;
        line[0] = line[0].toUpper();
        if (!line.endsWith(QLatin1Char('.')) && !line.endsWith(QLatin1Char('?')) && !line.endsWith(QLatin1Char('!')))
            line += QLatin1Char('.');
        why.text = line;
        break;
    }
    return why;
}

namespace {
const char* const kWriteProtectedHead = "The folder ";
const char* const kWriteProtectedTail =
    " is write-protected. Click this row's destination to change the folder, or change "
    "\u201cProjects go\u201d below.";
}  // namespace

QString writeProtectedMessage(const QString& folder) {
    return QString::fromUtf8(kWriteProtectedHead) + folder + QString::fromUtf8(kWriteProtectedTail);
}

QString writeProtectedFolder(const QString& message) {
    const QString head = QString::fromUtf8(kWriteProtectedHead);
    const QString tail = QString::fromUtf8(kWriteProtectedTail);
    // The size test leaves at least one character for the folder's name.
    if (!message.startsWith(head) || !message.endsWith(tail) || message.size() <= head.size() + tail.size())
        return {};
    return message.mid(head.size(), message.size() - head.size() - tail.size());
}
