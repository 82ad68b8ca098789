// Reading the update manifest ("/latest.json"): the answer to a check and the release it
// offers for this platform.
#pragma once

#include <QByteArray>
#include <QString>

namespace vantrel {

// The release a manifest offers for one platform; empty, 0 or false where it says nothing.
struct UpdateOffer {
    QString version;
    QString url;
    QString sha256;
    QString sig;
    qint64 size = 0;
    bool paid = false;
    QString termsVersion;
    QString termsUrl;
    QString termsSha256;
};

struct ManifestAnswer {
    QString error;  // empty when the manifest was usable
    QString latest;
    QString url;
    QString notes;
    UpdateOffer offer;  // all empty when the manifest has no entry for the platform
};

ManifestAnswer read_update_manifest(const QByteArray& body, const QString& platform);

}  // namespace vantrel
