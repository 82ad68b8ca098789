// The system's side of the desktop services: how a folder is opened and an item shown
// selected in the file manager, carrying out those requests, and the file manager windows
// that a reveal brings to the front. One implementation per system
// (desktop_platform_<system>.cpp).
//
// A request is data: a URL, a D-Bus method call with its arguments, or a program with its
// argument list. Nothing is ever handed to a shell, so no character of a path is interpreted.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>

namespace desktop_platform {

struct DesktopCall {
    enum class Kind { OpenUrl, DBus, Program };
    Kind kind = Kind::OpenUrl;
    // OpenUrl: the URL to open. DBus: what to open instead when no file manager takes the call.
    QUrl url;
    // DBus: the method call.
    QString service;
    QString object;
    QString interface;
    QString method;
    QVariantList arguments;
    // Program: started detached with this argument list, or, where the system takes one
    // argument text, with `nativeArguments` passed unchanged.
    QString program;
    QStringList programArguments;
    QString nativeArguments;
};

DesktopCall open_url_call(const QUrl& url);

// Opens an existing folder (absolute, "/" separators) in the file manager.
DesktopCall open_folder_call(const QString& folder);

// Shows an existing file or folder (absolute, "/" separators) selected in a file manager
// window; the call's `url` is the parent folder, opened when no file manager answers.
DesktopCall reveal_call(const QString& path);

// Opens a REAPER project (absolute, "/" separators) in REAPER; an empty `program` in the
// call's Program kind means REAPER was not found on this machine.
DesktopCall open_in_reaper_call(const QString& project);

// Carries the request out. False when nothing took it (no file manager registered on the
// bus, a program that did not start, a URL nobody opens). A D-Bus call that is answered with
// an error later opens the call's `url` instead.
bool run(const DesktopCall& call);

// The file manager's top-level windows now, in the system's order; empty where windows of
// other programs cannot be listed.
QList<quintptr> file_manager_windows();

// Lets the file manager, another process, take the foreground.
void allow_foreground();

// Restores the window when minimised and brings it to the front.
void bring_forward(quintptr window);

}  // namespace desktop_platform
