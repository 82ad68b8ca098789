// One running instance per user: the socket name, the bytes a second launch hands over, the
// first instance's reading of them, and the waits of a launch.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QLocalServer;

namespace single_instance {

// The local socket: on Windows the pipe "vantrel.instance." and the user's name; elsewhere the
// path "instance" in this user's private folder (where no one else can create a name), so one
// user's launch never reaches, nor hands paths to, anything another user made. Empty when that
// folder cannot be had; `problem` then says why.
QString socket_name(QString* problem = nullptr);

// A launch argument as this process means it: an option ("--...") or an empty one as it came,
// a path trimmed and made absolute against `cwd`, the folder the launch was started in (a
// relative path means nothing to another process).
QString absolute_argument(const QString& arg, const QString& cwd);

// What a second launch writes: every argument after the program name through
// absolute_argument, each followed by a line feed; empty without arguments.
QByteArray hand_over_bytes(int argc, char** argv, const QString& cwd);

// The paths in a set of received lines: each decoded from the local 8-bit encoding and
// trimmed; empty lines and lines starting with "--" are left out.
QStringList paths_in(const QList<QByteArray>& lines);

// Collects the bytes of one connection and gives back complete lines, so that a line that
// arrives in two reads stays one line.
class LineBuffer {
public:
    // Appends the bytes and takes out every complete line (without its line feed).
    QList<QByteArray> feed(const QByteArray& bytes);
    // The bytes after the last line feed, as a last line (none when empty); clears them.
    QList<QByteArray> flush();

private:
    QByteArray pending_;
};

// Waits for an old instance to release the name: up to `attempts` times, connect (at most
// 100 ms); when that fails the wait ends, else disconnect and sleep 200 ms.
void wait_for_release(int attempts = 50);

// Connects to a running instance (at most 300 ms). When one answers, writes the bytes (when
// there are any, waiting at most 300 ms), disconnects and returns true. A socket this user did
// not make is never connected to.
bool hand_over(const QByteArray& bytes);

// Listens on the name, for this user only, after removing a stale entry. False when listening
// failed (the caller goes on without a server).
bool listen(QLocalServer& server);

// Serves the second launches: every new connection calls `raise` at once; its paths go to
// `add_paths` in one call per read that completes lines, and the rest when it disconnects.
void serve(QLocalServer& server, std::function<void()> raise,
           std::function<void(const QStringList&)> add_paths);

}  // namespace single_instance
