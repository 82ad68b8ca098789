// Linux: folders and files open through the desktop's URL handler; items are shown selected
// through the freedesktop file manager interface on the session bus, and the file manager
// raises its own window.
#include "platform/desktop_platform.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace desktop_platform {

// fromLocalFile keeps a '#' or '?' in a folder name as part of the path; parsed as URL text, the
// path would end there.
DesktopCall open_folder_call(const QString& folder) { return open_url_call(QUrl::fromLocalFile(folder)); }

// REAPER on Linux: a "reaper" on the search path, else the places its installer offers.
DesktopCall open_in_reaper_call(const QString& project) {
    DesktopCall c;
    c.kind = DesktopCall::Kind::Program;
    // Empty when nothing is found, which is what sends the loop below on to the fixed places.
    c.program = QStandardPaths::findExecutable(QStringLiteral("reaper"));
    for (const QString& place : {QDir::homePath() + QStringLiteral("/opt/REAPER/reaper"),
                                 QStringLiteral("/opt/REAPER/reaper")}) {
        // The first hit wins: the search path, then the home folder, then /opt. With no hit,
        // program stays empty and run() returns false.
        if (!c.program.isEmpty()) break;
        const QFileInfo fi(place);
        if (fi.isFile() && fi.isExecutable()) c.program = fi.absoluteFilePath();
    }
    c.programArguments = {project};
    return c;
}

DesktopCall reveal_call(const QString& path) {
    DesktopCall c;
    c.kind = DesktopCall::Kind::DBus;
    c.service = QStringLiteral("org.freedesktop.FileManager1");
    c.object = QStringLiteral("/org/freedesktop/FileManager1");
    c.interface = QStringLiteral("org.freedesktop.FileManager1");
    c.method = QStringLiteral("ShowItems");
    // ShowItems(as uris, s startup_id): one encoded file URI, no start-up id.
    c.arguments = {QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)}, QString()};
    // The fallback for run_dbus: for /a/b/c.rpp it is the folder /a/b.
    c.url = QUrl::fromLocalFile(QFileInfo(path).absolutePath());
    return c;
}

namespace {

// True also for a service that is not running but that the bus can start on demand, since the
// method call itself then launches it.
bool file_manager_on_bus(QDBusConnection& bus, const QString& service) {
    QDBusConnectionInterface* names = bus.interface();
    if (!names) return false;
    const QDBusReply<bool> registered = names->isServiceRegistered(service);
    if (registered.isValid() && registered.value()) return true;
    const QDBusReply<QStringList> activatable = names->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(service);
}

// True means the call was sent, not that it succeeded: the answer is handled later, so the caller
// is not blocked while a file manager starts up.
bool run_dbus(const DesktopCall& call) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !file_manager_on_bus(bus, call.service)) return false;
    QDBusMessage message = QDBusMessage::createMethodCall(call.service, call.object, call.interface, call.method);
    message.setArguments(call.arguments);
    // The limit is in milliseconds, so 10 seconds. A call that times out finishes as an error too
    // and opens the fallback folder. The watcher has no parent and must outlive this function, so
    // the handler deletes it.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message, 10000));
    // Copied because the handler runs after this function has returned, when `call` may be gone.
    const QUrl otherwise = call.url;
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [otherwise](QDBusPendingCallWatcher* w) {
                         if (w->isError() && otherwise.isValid()) QDesktopServices::openUrl(otherwise);
                         w->deleteLater();
                     });
    return true;
}

}  // namespace

bool run(const DesktopCall& call) {
    switch (call.kind) {
    case DesktopCall::Kind::OpenUrl:
        return call.url.isValid() && QDesktopServices::openUrl(call.url);
    case DesktopCall::Kind::DBus:
        return run_dbus(call);
    case DesktopCall::Kind::Program:
        // Started detached, the program keeps running when this one ends; true says only that it
        // started.
        return !call.program.isEmpty() && QProcess::startDetached(call.program, call.programArguments);
    }
    return false;
}

// The empty list gives a caller no handle to pass to bring_forward.
QList<quintptr> file_manager_windows() { return {}; }

void allow_foreground() {}

void bring_forward(quintptr) {}

}  // namespace desktop_platform
