// Reading the answer of the vendor's web service to a posted JSON document.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace vantrel {

struct ServiceReply {
    bool ok = false;
    QJsonObject object;  // the answer; empty when it was not a usable object
    QString error;       // the sentence for the user; empty on success
};

// "<host> could not be reached. Check the connection and try again."
QString unreachable_text(const QString& host);

// Why an update check got no answer, in plain words: `status` is the HTTP status the service
// answered with, 0 when it could not be reached at all. A status below 400 on a failed reply
// means the answer began and then broke off or stalled, not that the service refused.
QString update_check_failed_text(int status);

// Only the body decides: an object whose "ok" is the JSON literal true is a success; else its
// non-empty "message" is the answer; anything else (no body, not JSON, not an object, no
// message) is the "could not be reached" text for `host`.
ServiceReply read_service_reply(const QByteArray& body, const QString& host);

}  // namespace vantrel
