/*
 * Reduces two activity flags to one word, stores that word in a small JSON object, reads it back
 * and words it for display. The same literals recur in three functions and must stay in step: a
 * word missing from the list in marker_word or crash_phrase ends in that function's fallback.
 */
#include "service/crash_marker.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace vantrel {

QString activity_word(bool converting, bool scanning) {
    if (converting) return QStringLiteral("converting");
    if (scanning) return QStringLiteral("scanning");
    return QStringLiteral("idle");
}

QByteArray marker_content(const QString& word) {
    return QJsonDocument(QJsonObject{{QStringLiteral("during"), word}}).toJson(QJsonDocument::Compact);
}

QString marker_word(const QByteArray& content) {
    // Failed parsing needs no branch: it gives a null document, whose missing "during" reads as an
    // empty string and so becomes "unknown".
    const QJsonDocument doc = QJsonDocument::fromJson(content);
    const QString word = doc.object().value(QStringLiteral("during")).toString();
    if (word == QLatin1String("converting") || word == QLatin1String("scanning") ||
        word == QLatin1String("idle"))
        return word;
    return QStringLiteral("unknown");
}

QString crash_phrase(const QString& word) {
    if (word == QLatin1String("converting")) return QStringLiteral("while converting");
    if (word == QLatin1String("scanning")) return QStringLiteral("while scanning the library");
    if (word == QLatin1String("idle")) return QStringLiteral("with nothing running");
    return QStringLiteral("doing something not recorded");
}

}  // namespace vantrel
