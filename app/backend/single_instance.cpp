/*
 * Lets a later launch pass its paths to the instance already running. The launch makes its
 * arguments absolute, joins them as lines and sends them with hand_over; the running instance, set
 * up by listen and then serve, puts the lines back together in a LineBuffer per connection and
 * takes the paths out with paths_in. Both ends rely on socket_name and the local 8-bit encoding,
 * so the two must change together.
 */
#include "backend/single_instance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <memory>

#include "platform/private_files.h"

#ifdef Q_OS_WIN
#include <QRegularExpression>
#else
#include <unistd.h>
#endif

namespace single_instance {

QString socket_name(QString* problem) {
#ifdef Q_OS_WIN
    (void)problem;
    // Named pipes live in one namespace per session; the user name keeps users apart.
    QString user = qEnvironmentVariable("USERNAME");
    // Characters outside this set become underscores, so "Ann Lee" gives
    // "vantrel.instance.Ann_Lee".
    user.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    return QStringLiteral("vantrel.instance.") + user;
#else
    const QString root = private_files::private_root(problem);
    return root.isEmpty() ? QString() : root + QStringLiteral("/instance");
#endif
}

QString absolute_argument(const QString& arg, const QString& cwd) {
    const QString text = arg.trimmed();
    if (text.isEmpty() || text.startsWith(QStringLiteral("--"))) return arg;
    return QDir::cleanPath(QDir(cwd).absoluteFilePath(text));
}

QByteArray hand_over_bytes(int argc, char** argv, const QString& cwd) {
    QByteArray out;
    for (int i = 1; i < argc; ++i) {
        out += absolute_argument(QString::fromLocal8Bit(argv[i]), cwd).toLocal8Bit();
        out += '\n';
    }
    return out;
}

QStringList paths_in(const QList<QByteArray>& lines) {
    QStringList out;
    for (const QByteArray& line : lines) {
        const QString text = QString::fromLocal8Bit(line).trimmed();
        if (text.isEmpty() || text.startsWith(QStringLiteral("--"))) continue;
        out << text;
    }
    return out;
}

QList<QByteArray> LineBuffer::feed(const QByteArray& bytes) {
    pending_ += bytes;
    QList<QByteArray> lines;
    qsizetype start = 0;
    // Fed "a\nb" and then "c\n", it gives "a" first and "bc" second; the "b" stays in pending_ in
    // between.
    for (qsizetype nl; (nl = pending_.indexOf('\n', start)) >= 0; start = nl + 1)
        lines << pending_.mid(start, nl - start);
    pending_.remove(0, start);
    return lines;
}

QList<QByteArray> LineBuffer::flush() {
    QList<QByteArray> lines;
    if (!pending_.isEmpty()) lines << pending_;
    pending_.clear();
    return lines;
}

namespace {

// The name to connect to: empty when there is none, or when what is there is not this user's.
QString own_name() {
    const QString name = socket_name();
    if (name.isEmpty()) return {};
#ifndef Q_OS_WIN
    if (!private_files::own_socket(name)) return {};
#endif
    return name;
}

}  // namespace

void wait_for_release(int attempts) {
    // With 50 attempts that all connect, this blocks the caller for 10 seconds of sleep plus the
    // connecting time.
    for (int i = 0; i < attempts; ++i) {
        const QString name = own_name();
        if (name.isEmpty()) return;
        QLocalSocket probe;
        probe.connectToServer(name, QIODevice::ReadWrite);
        if (!probe.waitForConnected(100)) return;
        probe.disconnectFromServer();
        QThread::msleep(200);
    }
}

bool hand_over(const QByteArray& bytes) {
    const QString name = own_name();
    if (name.isEmpty()) return false;
    QLocalSocket socket;
    socket.connectToServer(name, QIODevice::ReadWrite);
    if (!socket.waitForConnected(300)) return false;
    // Without bytes the connection alone still matters: serve raises the running instance on it.
    if (!bytes.isEmpty()) {
        socket.write(bytes);
        socket.waitForBytesWritten(300);
    }
    socket.disconnectFromServer();
    // The disconnect may already be complete, and then there is nothing to wait for.
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(300);
    return true;
}

// Call this only once no running instance answers: on Unix, removing the name of a live one would
// leave it unreachable.
bool listen(QLocalServer& server) {
    const QString name = socket_name();
    if (name.isEmpty()) return false;
    // Only this user can have put anything at the name: a leftover of a process that ended.
    QLocalServer::removeServer(name);
    server.setSocketOptions(QLocalServer::UserAccessOption);
    return server.listen(name);
}

void serve(QLocalServer& server, std::function<void()> raise,
           std::function<void(const QStringList&)> add_paths) {
    // The server is the context object, so the handler, which holds a reference to it, is dropped
    // when the server is destroyed.
    QObject::connect(&server, &QLocalServer::newConnection, &server, [&server, raise, add_paths] {
        QLocalSocket* socket = server.nextPendingConnection();
        if (!socket) return;
        // Both handlers below share this buffer, so the disconnect can flush a last path that came
        // without a line feed; it is freed with the last of them.
        auto buffer = std::make_shared<LineBuffer>();
        auto deliver = [add_paths](const QList<QByteArray>& lines) {
            const QStringList paths = paths_in(lines);
            if (!paths.isEmpty()) add_paths(paths);
        };
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer, deliver] {
            deliver(buffer->feed(socket->readAll()));
        });
        QObject::connect(socket, &QLocalSocket::disconnected, socket, [socket, buffer, deliver] {
            // Bytes that came with the disconnect are read here too.
            QList<QByteArray> lines = buffer->feed(socket->readAll());
            lines += buffer->flush();
            deliver(lines);
            socket->deleteLater();
        });
        raise();
    });
}

}  // namespace single_instance
