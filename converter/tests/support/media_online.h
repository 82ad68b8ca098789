// A sample session with its media online: the session file copied into a folder, with a silent
// WAV for every audio file its list names, of the listed length, in "Audio Files" beside it.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace testsupport {

struct OnlineSession {
    std::string path;                       // the copied session file
    int64_t rate = 0;                       // the session's sample rate
    std::map<std::string, int64_t> files;   // audio file name -> length in samples
};

// Copies `session` into `folder` (under its own name, or `name` when given) and writes the
// silent media. False when the session does not load or a file cannot be written.
bool put_session_online(const std::string& session, const std::string& folder,
                        OnlineSession& out, const std::string& name = {});

}  // namespace testsupport
