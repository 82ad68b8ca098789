// A look at a session file: whether it is there, whether it is a file, and the size and time a
// verdict holds for. Taken on a thread of its own (answer_later): a session on a share that
// stopped answering holds that thread, never the window.
#pragma once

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
