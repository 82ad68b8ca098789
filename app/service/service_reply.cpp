#include "service/service_reply.h"

#include <QJsonDocument>
#include <QJsonValue>

namespace vantrel {

QString unreachable_text(const QString& host) {
    return host + QStringLiteral(" could not be reached. Check the connection and try again.");
}

ServiceReply read_service_reply(const QByteArray& body, const QString& host) {
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (doc.isObject()) {
        const QJsonObject object = doc.object();
        const QJsonValue ok = object.value(QStringLiteral("ok"));
        if (ok.isBool() && ok.toBool()) return {true, object, QString()};
        const QString message = object.value(QStringLiteral("message")).toString();
        if (!message.isEmpty()) return {false, object, message};
    }
    return {false, QJsonObject(), unreachable_text(host)};
}

}  // namespace vantrel
