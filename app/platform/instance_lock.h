// One running window per data folder: an exclusive lock on "vantrel.lock" in the data folder,
// held until the process lets it go (release) or ends, with the socket name of the holder written in it so that
// a later launch of another login (another runtime folder) can still reach it. One
// implementation per system (instance_lock_<system>.cpp).
#pragma once

#include <QString>

namespace instance_lock {

enum class Outcome {
    taken,        // this process holds the lock now
    held,         // another process holds it
    unsafe,       // the name is not a plain file of this user's and could not be set aside
    unavailable,  // the folder or its file system gives no lock (it cannot be made, no locks there)
};

// Takes the lock on `folder`/vantrel.lock (the file made when missing, never through a link)
// and keeps it until release() or the process's end. What is at the name but is not a plain file of this
// user's alone (a link, a FIFO, a device, a folder, another user's file, a file with a second
// name) and is held by no one is set aside as "vantrel.lock.unreadable-<stamp>" and a new lock
// made: it is then taken, with `problem` the notice that says so. When it is taken, `socket` (this instance's socket or
// pipe name) is written in the file; when another process holds it, `holder` is given the name
// that process wrote (empty when none). `problem` says what went wrong when it is unsafe or unavailable.
Outcome take(const QString& folder, const QString& socket, QString* holder, QString* problem);

// Lets go of the lock this process took, once nothing of it writes in the data folder any more:
// the next window can take it then, even while the system is still ending this process. Does
// nothing when no lock is held; the lock file stays.
void release();

}  // namespace instance_lock
