// A look at a session file (whether it is there, whether it is a file, the size and time a
// verdict holds for) taken on a thread of its own: a session on a share that stopped answering
// holds that thread, never the window.
#pragma once

#include <QFuture>

#include <functional>
#include <string>

struct SessionLook {
    bool there = false;    // anything at the path
    bool regular = false;  // a file
    bool stamped = false;  // its size and time were read
    long long size = -1;
    long long mtime = -1;
};

// Looks at the file. Reads the disk only, so it may run on any thread.
SessionLook look_at_session(const std::string& path);

// `look` (which touches nothing but the disk) run on a thread of its own, let go: its answer
// comes through the future. A look that never answers holds neither the pool the other workers
// share nor the program's end, which waits for the pool's threads.
QFuture<SessionLook> look_later(std::function<SessionLook()> look);
