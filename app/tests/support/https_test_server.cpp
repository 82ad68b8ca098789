#include "support/https_test_server.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTest>

namespace vantrel_test {
namespace {

QString script_path() {
    return QStringLiteral(VANTREL_SOURCE_DIR "/app/tests/support/https_test_server.py");
}

bool fail(QString* error, const QString& why) {
    if (error) *error = why;
    return false;
}

}  // namespace

HttpsTestServer::HttpsTestServer() : dir_(std::make_unique<QTemporaryDir>()) {}

// Ends the process while dir_ still exists, so the running server does not lose its files.
HttpsTestServer::~HttpsTestServer() { stop(); }

QString HttpsTestServer::dir() const { return dir_->path(); }

bool HttpsTestServer::start(QString* error, int lifetime_seconds, qint64 max_body) {
    if (!dir_->isValid()) return fail(error, QStringLiteral("no temporary folder"));
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (openssl.isEmpty() || python.isEmpty())
        return fail(error, QStringLiteral("openssl or python3 not found"));

    const QString cert = dir() + QStringLiteral("/cert.pem");
    const QString key = dir() + QStringLiteral("/key.pem");
    QProcess req;
    // Merged so that readAll() in the failure message below also holds what openssl printed to its
    // error output.
    req.setProcessChannelMode(QProcess::MergedChannels);
    // -nodes leaves the key unencrypted, so nothing asks for a passphrase. The subjectAltName
    // entry is what lets a client accept a certificate for a bare IP address.
    req.start(openssl, {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                        QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                        QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                        QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert,
                        QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                        QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                        QStringLiteral("subjectAltName=IP:127.0.0.1")});
    if (!req.waitForFinished(30000) || req.exitStatus() != QProcess::NormalExit || req.exitCode() != 0)
        return fail(error, QStringLiteral("openssl req failed: ") + QString::fromLocal8Bit(req.readAll()));
    const auto certs = QSslCertificate::fromPath(cert);
    if (certs.isEmpty()) return fail(error, QStringLiteral("certificate unreadable"));
    certificate_ = certs.first();

    // Written before the process starts, so routes.json exists from the first request on, as an
    // empty object when no route is set yet.
    if (!write_routes()) return fail(error, QStringLiteral("routes file not written"));
    process_ = std::make_unique<QProcess>();
    // Standard output stays a pipe for the port line, while the server's errors appear directly in
    // the test's own error output.
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->start(python, {script_path(), QStringLiteral("--cert"), cert, QStringLiteral("--key"), key,
                             QStringLiteral("--routes"), dir() + QStringLiteral("/routes.json"),
                             QStringLiteral("--log"), dir() + QStringLiteral("/requests.log"),
                             QStringLiteral("--lifetime"), QString::number(lifetime_seconds),
                             QStringLiteral("--max-body"), QString::number(max_body)});
    if (!process_->waitForStarted(10000)) return fail(error, QStringLiteral("python3 did not start"));
    QByteArray out;
    // One deadline spans all the reads, so a line that arrives in pieces cannot stretch the wait
    // past 15 seconds.
    QDeadlineTimer deadline(15000);
    while (!out.contains('\n') && !deadline.hasExpired()) {
        if (!process_->waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime()))))
            break;
        out += process_->readAllStandardOutput();
    }
    const QByteArray line = out.left(out.indexOf('\n')).trimmed();
    if (!line.startsWith("PORT ")) {
        stop();
        return fail(error, QStringLiteral("the server did not report its port"));
    }
    // "PORT 43127" gives 43127 from the sixth character on. toUInt() returns 0 for text that is
    // not a number, which the next line turns into a failure.
    port_ = static_cast<quint16>(line.mid(5).toUInt());
    return port_ != 0 || fail(error, QStringLiteral("bad port"));
}

// Does nothing when no process was started or it was already stopped, so start()'s failure path, a
// test and the destructor may each call it.
void HttpsTestServer::stop() {
    if (!process_) return;
    if (process_->state() != QProcess::NotRunning) {
        process_->closeWriteChannel();  // the server ends when its input closes
        // A server that ignores the closed input for five seconds is killed, so no process
        // outlives the object's wait.
        if (!process_->waitForFinished(5000)) {
            process_->kill();
            process_->waitForFinished(2000);
        }
    }
    process_.reset();
    port_ = 0;
}

QString HttpsTestServer::base() const { return QStringLiteral("https://127.0.0.1:%1").arg(port_); }

QUrl HttpsTestServer::url(const QString& path) const { return QUrl(base() + path); }

void HttpsTestServer::set_route(const QString& method, const QString& path, const Route& route) {
    // The key is, for example, "GET /list"; setting the same method and path again replaces the
    // earlier answer. The whole map is then written out anew.
    routes_.insert(method + QLatin1Char(' ') + path, route);
    write_routes();
}

void HttpsTestServer::remove_route(const QString& method, const QString& path) {
    routes_.remove(method + QLatin1Char(' ') + path);
    write_routes();
}

// Writes a body file for each route first and routes.json last, so the server never reads a route
// whose body is not on disk yet. A failure on the way returns before routes.json is touched,
// leaving the earlier answers in force.
bool HttpsTestServer::write_routes() {
    QJsonObject all;
    for (auto it = routes_.cbegin(); it != routes_.cend(); ++it) {
        // body_files_ only counts up, so a rewrite never changes a body file that an earlier
        // routes.json names. With two routes set on a new object, the first write makes body-1.bin
        // and the second makes body-2.bin and body-3.bin.
        const Route& r = it.value();
        // Bodies go to files of their own, so any bytes can be served.
        const QString body_file = dir() + QStringLiteral("/body-%1.bin").arg(++body_files_);
        QSaveFile f(body_file);
        if (!f.open(QIODevice::WriteOnly)) return false;
        f.write(r.body);
        if (!f.commit()) return false;
        QJsonObject headers;
        for (auto h = r.headers.cbegin(); h != r.headers.cend(); ++h) headers.insert(h.key(), h.value());
        QJsonObject o{{QStringLiteral("status"), r.status},
                      {QStringLiteral("body_file"), body_file},
                      {QStringLiteral("headers"), headers},
                      {QStringLiteral("no_length"), r.no_length},
                      {QStringLiteral("stall_ms"), r.stall_ms},
                      {QStringLiteral("resume"), r.resume}};
        // A negative value means no stall, so the key is left out; 0 is written, for a stall
        // before the first body byte.
        if (r.stall_after >= 0) o.insert(QStringLiteral("stall_after"), static_cast<double>(r.stall_after));
        if (!r.stall_until.isEmpty()) o.insert(QStringLiteral("stall_until"), r.stall_until);
        all.insert(it.key(), o);
    }
    // Written through a rename: the server reads the file again for every request.
    QSaveFile f(dir() + QStringLiteral("/routes.json"));
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(QJsonDocument(all).toJson(QJsonDocument::Compact));
    return f.commit();
}

QList<CapturedRequest> HttpsTestServer::requests() const {
    QList<CapturedRequest> result;
    QFile f(dir() + QStringLiteral("/requests.log"));
    // No log file yet means nothing was received, so the list is empty rather than an error.
    if (!f.open(QIODevice::ReadOnly)) return result;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        if (o.isEmpty()) continue;  // blank, or a line still being written
        CapturedRequest r;
        r.method = o.value(QStringLiteral("method")).toString();
        r.path = o.value(QStringLiteral("path")).toString();
        const QJsonObject h = o.value(QStringLiteral("headers")).toObject();
        for (auto it = h.begin(); it != h.end(); ++it) r.headers.insert(it.key().toLower(), it.value().toString());
        // Base64 lets one line of JSON text carry a body of arbitrary bytes.
        r.body = QByteArray::fromBase64(o.value(QStringLiteral("body_b64")).toString().toLatin1());
        result.append(r);
    }
    return result;
}

QList<CapturedRequest> HttpsTestServer::requests_to(const QString& method, const QString& path) const {
    QList<CapturedRequest> result;
    // A request for "/list?page=2" matches both "/list" and "/list?page=2", but not
    // "/list?page=3".
    for (const CapturedRequest& r : requests())
        if (r.method == method && (r.path == path || r.path.section(QLatin1Char('?'), 0, 0) == path))
            result.append(r);
    return result;
}

bool HttpsTestServer::wait_for_requests(const QString& method, const QString& path, int count,
                                        int timeout_ms) const {
    // Each poll reads the whole log again and counts from the server's first request. To wait for
    // one more request, pass the number already there plus one.
    return QTest::qWaitFor([&] { return requests_to(method, path).size() >= count; }, timeout_ms);
}

QSslConfiguration HttpsTestServer::ssl_configuration() const {
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    // Replaces the default authorities instead of adding to them. certificate_ is filled by
    // start(), so call this afterwards.
    config.setCaCertificates({certificate_});
    return config;
}

}  // namespace vantrel_test
