/*
 * The parsed body alone decides between a usable answer and an error sentence, with
 * unreachable_text as the fallback, while the update check's sentence is chosen from the status
 * number.
 */
#include "service/service_reply.h"

#include <QJsonDocument>
#include <QJsonValue>

namespace vantrel {

QString unreachable_text(const QString& host) {
    return host + QStringLiteral(" could not be reached. Check the connection and try again.");
}

QString update_check_failed_text(int status) {
    // Has to be tested first: 0 is also below 400 and would otherwise get the sentence about a
    // broken-off answer.
    if (status == 0)
        return QStringLiteral("vantrel could not reach its update service. Check that this computer is "
                              "connected to the internet, then try again.");
    if (status < 400)
        return QStringLiteral("The update service's answer broke off before it was complete. Check the "
                              "connection and try again.");
    return QStringLiteral("The update service answered with an error (%1). Try again later.").arg(status);
}

ServiceReply read_service_reply(const QByteArray& body, const QString& host) {
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (doc.isObject()) {
        const QJsonObject object = doc.object();
        const QJsonValue ok = object.value(QStringLiteral("ok"));
        if (ok.isBool() && ok.toBool()) return {true, object, QString()};
        const QString message = object.value(QStringLiteral("message")).toString();
        // A refusal with a message keeps its object, so the caller can still read other fields;
        // the fallback below returns an empty one.
        if (!message.isEmpty()) return {false, object, message};
    }
    return {false, QJsonObject(), unreachable_text(host)};
}

}  // namespace vantrel
