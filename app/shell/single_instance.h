// One running instance per user and per data folder: the socket name, the data folder's lock,
// the bytes a second launch hands over, the first instance's reading of them, and the waits of
// a launch.
#pragma once

#include <QByteArray>
#include <QList>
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

// A launch argument as this process means it: the path made absolute against `cwd`, the folder
// the launch was started in (a relative path means nothing to another process), and cleaned of
// "." and ".." levels; every other byte of the name is kept as it came (spaces, tabs, line
// breaks, leading dashes). A name that the names' encoding (UTF-8 on Windows, else the local
// 8-bit one) cannot carry keeps its bytes and only has the folder put before it when it is
// relative. Empty for an empty argument.
QByteArray absolute_argument(const QByteArray& arg, const QString& cwd);

// What a launch was asked: its options and the sessions it names.
struct Arguments {
    bool settingsOpen = false;       // "--settings-open"
    bool reopenAppSettings = false;  // "--reopen-app-settings"
    QList<QByteArray> paths;         // through absolute_argument, in order
};

// The arguments after the program name: the two options above are options, anything after a
// "--" argument and every other argument is a path (a file may be named "--x"); empty
// arguments are left out.
Arguments read_arguments(int argc, char** argv, const QString& cwd);

// This launch's own arguments, read as read_arguments does: on Windows from the UTF-16 command
// line the application object holds (the paths then as UTF-8), since main()'s argv there is in
// the ANSI code page; elsewhere from argv. Needs the application object on Windows.
Arguments launch_arguments(int argc, char** argv, const QString& cwd);

// What a second launch writes: each path of `args`, each followed by a NUL byte (the one byte
// no file name holds); empty without paths. Options of a second launch do nothing.
QByteArray hand_over_bytes(const Arguments& args);

// The paths in a set of received records, decoded as the names' encoding above; records that
// are empty or are options ("--" first: a path is always absolute) are left out. A record whose
// bytes the decoding cannot give back as they are goes to `unreadable` (as far as it decodes),
// for no path of that name could be opened.
QStringList paths_in(const QList<QByteArray>& records, QStringList* unreadable = nullptr);

// Collects the bytes of one connection and gives back complete records (each ended by a NUL
// byte), so that a record that arrives in two reads stays one record.
class RecordBuffer {
public:
    // Appends the bytes and takes out every complete record (without its NUL).
    QList<QByteArray> feed(const QByteArray& bytes);
    // The bytes after the last NUL, as a last record (none when empty); clears them.
    QList<QByteArray> flush();

private:
    QByteArray pending_;
};

// Waits for an old instance to release the name: up to `attempts` times, connect (at most
// 100 ms); when that fails the wait ends, else disconnect and sleep 200 ms. Returns the
// number of attempts made.
int wait_for_release(int attempts = 50);

// Connects to a running instance (at most 300 ms). When one answers, writes the bytes (when
// there are any, waiting at most 300 ms), disconnects and returns true. A socket this user did
// not make is never connected to. `name` is the socket to reach; this launch's own by default.
bool hand_over(const QByteArray& bytes, const QString& name = QString());

// How a launch stands to the data folder `folder`: one window per data folder, whatever
// runtime folder each launch has.
enum class Claim {
    mine,        // this process holds the folder's lock (or the folder gives none: it goes on)
    handedOver,  // another vantrel holds it and took the paths
    inUse,       // another vantrel holds it and cannot be reached
    refused,     // the lock file is not this user's plain file and could not be set aside
};

// Takes the data folder's lock for this process (holding it until release_data_folder or the
// process's end) and writes this instance's socket name in it. When another process holds it,
// the paths go to the socket that process wrote, tried for up to `attempts` times 200 ms apart
// (it may be starting, or ending before a restart); nothing in the folder is written then.
// `problem` says why, for inUse and refused; for mine, what the user should know (a stray file
// at the lock's name set aside, or a folder that gives no lock).
Claim claim_data_folder(const QString& folder, const QByteArray& bytes, QString* problem, int attempts = 25);

// Lets go of the data folder's lock once this process writes nothing there any more, so that
// the next window (a restarted copy among them) can take it while the system still ends this
// one.
void release_data_folder();

// Listens on the name, for this user only, after removing a stale entry. False when listening
// failed (the caller goes on without a server).
bool listen(QLocalServer& server);

// Serves the second launches: every new connection calls `raise` at once; its paths go to
// `add_paths` in one call per read that completes records, and the rest when it disconnects,
// with the names that could not be decoded as the second list.
void serve(QLocalServer& server, std::function<void()> raise,
           std::function<void(const QStringList&, const QStringList&)> add_paths);

}  // namespace single_instance
