#include "shell/single_instance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <memory>
#include <vector>

#include "platform/instance_lock.h"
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
    user.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    return QStringLiteral("vantrel.instance.") + user;
#else
    const QString root = private_files::private_root(problem);
    return root.isEmpty() ? QString() : root + QStringLiteral("/instance");
#endif
}

namespace {

// The bytes of a launch's names: on Windows UTF-8 of the UTF-16 command line (the ANSI code page
// cannot carry most names), elsewhere the local 8-bit encoding argv comes in.
QString decode_name(const QByteArray& bytes) {
#ifdef Q_OS_WIN
    return QString::fromUtf8(bytes);
#else
    return QString::fromLocal8Bit(bytes);
#endif
}

QByteArray encode_name(const QString& text) {
#ifdef Q_OS_WIN
    return text.toUtf8();
#else
    return text.toLocal8Bit();
#endif
}

}  // namespace

QByteArray absolute_argument(const QByteArray& arg, const QString& cwd) {
    if (arg.isEmpty()) return {};
    const QString text = decode_name(arg);
    if (encode_name(text) == arg) return encode_name(QDir::cleanPath(QDir(cwd).absoluteFilePath(text)));
    // No path of this name can be opened here; it is only shown, as it came.
    if (QDir::isAbsolutePath(text)) return arg;
    return encode_name(cwd) + '/' + arg;
}

Arguments read_arguments(int argc, char** argv, const QString& cwd) {
    Arguments out;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (options && arg == "--settings-open") {
            out.settingsOpen = true;
        } else if (options && arg == "--reopen-app-settings") {
            out.reopenAppSettings = true;
        } else if (options && arg == "--") {
            options = false;
        } else if (!arg.isEmpty()) {
            out.paths << absolute_argument(arg, cwd);
        }
    }
    return out;
}

Arguments launch_arguments(int argc, char** argv, const QString& cwd) {
#ifdef Q_OS_WIN
    // main() has its arguments in the ANSI code page, where a Cyrillic, CJK or emoji name
    // arrives as question marks; the application object reads them from the UTF-16 command line.
    if (QCoreApplication::instance()) {
        const QStringList wide = QCoreApplication::arguments();
        QList<QByteArray> bytes;
        for (const QString& arg : wide) bytes << arg.toUtf8();
        std::vector<char*> args;
        for (QByteArray& arg : bytes) args.push_back(arg.data());
        args.push_back(nullptr);
        return read_arguments(int(args.size()) - 1, args.data(), cwd);
    }
#endif
    return read_arguments(argc, argv, cwd);
}

QByteArray hand_over_bytes(const Arguments& args) {
    QByteArray out;
    for (const QByteArray& path : args.paths) {
        out += path;
        out += '\0';
    }
    return out;
}

QStringList paths_in(const QList<QByteArray>& records, QStringList* unreadable) {
    QStringList out;
    for (const QByteArray& record : records) {
        if (record.isEmpty() || record.startsWith("--")) continue;
        const QString text = decode_name(record);
        if (encode_name(text) != record) {
            if (unreadable) *unreadable << text;
            continue;
        }
        out << text;
    }
    return out;
}

QList<QByteArray> RecordBuffer::feed(const QByteArray& bytes) {
    pending_ += bytes;
    QList<QByteArray> records;
    qsizetype start = 0;
    for (qsizetype end; (end = pending_.indexOf('\0', start)) >= 0; start = end + 1)
        records << pending_.mid(start, end - start);
    pending_.remove(0, start);
    return records;
}

QList<QByteArray> RecordBuffer::flush() {
    QList<QByteArray> records;
    if (!pending_.isEmpty()) records << pending_;
    pending_.clear();
    return records;
}

namespace {

// The name to connect to (this launch's own when none is given): empty when there is none, or
// when what is there is not this user's.
QString own_name(const QString& given = QString()) {
    const QString name = given.isEmpty() ? socket_name() : given;
    if (name.isEmpty()) return {};
    if (!private_files::own_socket(name)) return {};
    return name;
}

}  // namespace

int wait_for_release(int attempts) {
    int made = 0;
    while (made < attempts) {
        const QString name = own_name();
        if (name.isEmpty()) return made;
        ++made;
        QLocalSocket probe;
        probe.connectToServer(name, QIODevice::ReadWrite);
        if (!probe.waitForConnected(100)) return made;
        probe.disconnectFromServer();
        QThread::msleep(200);
    }
    return made;
}

bool hand_over(const QByteArray& bytes, const QString& to) {
    const QString name = own_name(to);
    if (name.isEmpty()) return false;
    QLocalSocket socket;
    socket.connectToServer(name, QIODevice::ReadWrite);
    if (!socket.waitForConnected(300)) return false;
    if (!bytes.isEmpty()) {
        socket.write(bytes);
        socket.waitForBytesWritten(300);
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(300);
    return true;
}

bool listen(QLocalServer& server) {
    const QString name = socket_name();
    if (name.isEmpty()) return false;
    // Only this user can have put anything at the name: a leftover of a process that ended.
    QLocalServer::removeServer(name);
    server.setSocketOptions(QLocalServer::UserAccessOption);
    return server.listen(name);
}

Claim claim_data_folder(const QString& folder, const QByteArray& bytes, QString* problem, int attempts) {
    const QString mine = socket_name();
    for (int i = 0;; ++i) {
        QString holder;
        QString why;
        switch (instance_lock::take(folder, mine, &holder, &why)) {
        case instance_lock::Outcome::taken:
            // A stray file set aside on the way is told as the data files tell theirs.
            if (problem) *problem = why;
            return Claim::mine;
        case instance_lock::Outcome::unavailable:
            // A file system without locks (or a folder that cannot be made) must not keep the
            // program from starting; the data files tell of their own trouble.
            if (problem) *problem = why;
            return Claim::mine;
        case instance_lock::Outcome::unsafe:
            if (problem) *problem = why;
            return Claim::refused;
        case instance_lock::Outcome::held:
            break;
        }
        if (!holder.isEmpty() && hand_over(bytes, holder)) return Claim::handedOver;
        if (i + 1 >= attempts) break;
        QThread::msleep(200);
    }
    if (problem)
        *problem = QStringLiteral("The data folder %1 is in use by another vantrel, which cannot be reached "
                                  "from here (it may run in another login). Use that window, or quit it and "
                                  "start vantrel again.")
                       .arg(QDir::toNativeSeparators(folder));
    return Claim::inUse;
}

void release_data_folder() { instance_lock::release(); }

void serve(QLocalServer& server, std::function<void()> raise,
           std::function<void(const QStringList&, const QStringList&)> add_paths) {
    QObject::connect(&server, &QLocalServer::newConnection, &server, [&server, raise, add_paths] {
        QLocalSocket* socket = server.nextPendingConnection();
        if (!socket) return;
        auto buffer = std::make_shared<RecordBuffer>();
        auto deliver = [add_paths](const QList<QByteArray>& records) {
            QStringList unreadable;
            const QStringList paths = paths_in(records, &unreadable);
            if (!paths.isEmpty() || !unreadable.isEmpty()) add_paths(paths, unreadable);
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
