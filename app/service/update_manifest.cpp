/*
 * Reads the update manifest in two layers: the latest version with its general url and notes, then
 * the offer for the one platform asked about. An unparsable body or a missing version ends the
 * reading with an error. A missing platform entry does not, and leaves the offer empty. Hashes and
 * signature are copied here, not verified.
 */
#include "service/update_manifest.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

namespace vantrel {
namespace {

// A byte count given as a JSON number, truncated to a whole number. A value that does not fit
// a signed 64-bit integer counts as 0, so it can never pass as a size.
qint64 size_from(const QJsonValue& v) {
    const double d = v.toDouble(0.0);
    // The literal rounds up to 2^63 as a double, so >= also refuses the first value whose cast
    // would be undefined. 1048576.9 passes and becomes 1048576.
    if (!std::isfinite(d) || d >= 9223372036854775807.0 || d <= -9223372036854775807.0) return 0;
    return static_cast<qint64>(d);
}

}  // namespace

ManifestAnswer read_update_manifest(const QByteArray& body, const QString& platform) {
    ManifestAnswer answer;
    QJsonParseError parse_error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &parse_error);
    if (parse_error.error != QJsonParseError::NoError || !doc.isObject()) {
        answer.error = QStringLiteral("The update file could not be read.");
        return answer;
    }
    const QJsonObject top = doc.object();
    const QString version = top.value(QStringLiteral("version")).toString().trimmed();
    if (version.isEmpty()) {
        answer.error = QStringLiteral("The update file names no version.");
        return answer;
    }
    answer.latest = version;
    answer.url = top.value(QStringLiteral("url")).toString();
    answer.notes = top.value(QStringLiteral("notes")).toString();

    // A missing key or a value of another type yields an empty object at each step, so the chain
    // needs no tests in between.
    const QJsonObject entry =
        top.value(QStringLiteral("downloads")).toObject().value(platform).toObject();
    if (entry.isEmpty()) return answer;
    UpdateOffer& offer = answer.offer;
    offer.version = version;
    offer.url = entry.value(QStringLiteral("url")).toString();
    offer.size = size_from(entry.value(QStringLiteral("size")));
    // Trimmed and lowered so that it can be compared as text with a lower-case hex digest.
    offer.sha256 = entry.value(QStringLiteral("sha256")).toString().trimmed().toLower();
    offer.sig = entry.value(QStringLiteral("sig")).toString().trimmed();
    offer.paid = top.value(QStringLiteral("paid")).toBool(false);
    const QJsonObject terms = top.value(QStringLiteral("terms")).toObject();
    offer.termsVersion = terms.value(QStringLiteral("version")).toString().trimmed();
    offer.termsUrl = terms.value(QStringLiteral("url")).toString().trimmed();
    offer.termsSha256 = terms.value(QStringLiteral("sha256")).toString().trimmed().toLower();
    return answer;
}

}  // namespace vantrel
