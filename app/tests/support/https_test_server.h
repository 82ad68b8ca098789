// A loopback HTTPS server for tests: https_test_server.py run on 127.0.0.1 with a free port
// and a self-signed certificate made by `openssl req` when it starts. Its answers are
// scripted per method and path; every request it receives is captured. The certificate is
// trusted only through the QSslConfiguration it hands out.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace vantrel_test {

// One scripted answer.
struct Route {
    int status = 200;
    QByteArray body;
    QMap<QString, QString> headers;  // extra response headers
    bool no_length = false;          // no Content-Length: the body ends when the server closes
    qint64 stall_after = -1;         // >= 0: send this many body bytes, then go silent
    int stall_ms = 60000;            // how long a stall lasts at most
    bool resume = false;             // after the stall, send the rest instead of closing
    QString stall_until;             // a file whose coming ends the stall before stall_ms
};

// One request the server received. Header names are lower-cased.
struct CapturedRequest {
    QString method;
    QString path;
    QMap<QString, QString> headers;
    QByteArray body;
};

class HttpsTestServer {
public:
    HttpsTestServer();
    ~HttpsTestServer();
    HttpsTestServer(const HttpsTestServer&) = delete;
    HttpsTestServer& operator=(const HttpsTestServer&) = delete;

    // Makes the certificate and starts the server; it ends itself after `lifetime_seconds`
    // and refuses request bodies over `max_body` bytes. False with `error` set on failure.
    bool start(QString* error = nullptr, int lifetime_seconds = 120, qint64 max_body = 1 << 20);
    void stop();

    quint16 port() const { return port_; }
    // "https://127.0.0.1:<port>", without a trailing slash.
    QString base() const;
    QUrl url(const QString& path) const;

    // Sets the answer for `method` and `path` (a path without a query matches any query).
    void set_route(const QString& method, const QString& path, const Route& route);
    void remove_route(const QString& method, const QString& path);

    // Everything received so far, in order; or only what went to `method` and `path`.
    QList<CapturedRequest> requests() const;
    QList<CapturedRequest> requests_to(const QString& method, const QString& path) const;
    // Runs the event loop until `count` requests to `method` and `path` have arrived.
    bool wait_for_requests(const QString& method, const QString& path, int count = 1,
                           int timeout_ms = 10000) const;

    QSslCertificate certificate() const { return certificate_; }
    // The default configuration with this server's certificate as the only trusted one.
    QSslConfiguration ssl_configuration() const;
    // A private folder that lives as long as the server object.
    QString dir() const;

private:
    bool write_routes();

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QProcess> process_;
    QSslCertificate certificate_;
    quint16 port_ = 0;
    QMap<QString, Route> routes_;  // key: "METHOD path"
    int body_files_ = 0;
};

}  // namespace vantrel_test
