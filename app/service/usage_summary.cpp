/*
 * Supplies the JSON object that describes a run, either parsed from a usage file's bytes or built
 * from a version line and an end reason.
 */
#include "service/usage_summary.h"

#include <QJsonDocument>
#include <QRegularExpression>

namespace vantrel {

bool read_usage_file(const QByteArray& bytes, QJsonObject* summary) {
    // 65536 bytes still pass, 65537 do not. Whenever the result is false, *summary is left
    // untouched.
    if (bytes.size() > kUsageFileLimit) return false;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return false;
    *summary = doc.object();
    return true;
}

QJsonObject minimal_usage_summary(const QString& version_output, const QString& end_reason) {
    static const QRegularExpression re(QStringLiteral("^sesquin (\\S+) \\(build (\\d+)\\)"));
    const QRegularExpressionMatch m = re.match(version_output.trimmed());
    QString converter = QStringLiteral("unknown");
    int build = 0;
    if (m.hasMatch()) {
        converter = m.captured(1);
        bool ok = false;
        const int n = m.captured(2).toInt(&ok);
        // "sesquin 1.4 (build 212)" gives "1.4" and 212. Digits too large for an int give build 0,
        // as does a line that does not match.
        build = ok ? n : 0;
    }
    return QJsonObject{{QStringLiteral("schema"), QStringLiteral("vantrel-usage 1")},
                       {QStringLiteral("converter"), converter},
                       {QStringLiteral("build"), build},
                       {QStringLiteral("result"), end_reason}};
}

}  // namespace vantrel
