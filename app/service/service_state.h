// The service's state for the update check and install, usage summaries and the running marker.
#pragma once

#include <QByteArray>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>

#include <optional>

#include "service/update_manifest.h"

class QFile;
class QNetworkAccessManager;
class QNetworkReply;

struct ServiceState {
    // Made at the first request, a child of the service; shared by every request of the program.
    QNetworkAccessManager* network = nullptr;

    // The offered release of the last usable manifest.
    vantrel::UpdateOffer offer;
    // The agreement version whose text was last fetched and passed its check: the one the
    // user could read, and so the only one an acceptance records.
    QString termsChecked;
    // The download in progress and the file it writes, or none.
    QPointer<QNetworkReply> download;
    QFile* downloadFile = nullptr;
    // The last download that passed its check, and the version it was for.
    QString downloadedPath;
    QString downloadedVersion;

    // The running marker: the word last written, the description of an unexpected end found
    // at start, and whether the quit hooks are connected.
    QString markerWord;
    QString crashDetails;
    bool quitHooked = false;

    // The usage file the current conversion writes (set by the run code, taken at its end), and
    // what the run's converter printed for --version, for a run that left no usage file.
    QString usageFile;
    QString converterVersion;
    int usagePending = 0;  // summaries posted that wait for the service's answer
    quint64 usagePosts = 0;  // summaries posted by this process; the last one's answer is kept
    // The last summary posted by this process when usage-last.json could not be written with
    // it; empty when the file holds the last one.
    QByteArray usageNotKept;

    // Test hooks.
    QString testServiceBase;
    std::optional<QSslConfiguration> testSsl;
    std::optional<QByteArray> testUpdateKey;
    int downloadTimeoutMs = 30000;
};
