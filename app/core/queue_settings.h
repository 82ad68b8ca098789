// The queue-wide output settings, apart from the rows: what reads only the settings (the
// converter's arguments, a snapshot of the settings) does not see a row's fields.
#pragma once

#include <cstdint>
#include <string>

namespace vadodo {

// Queue-wide output settings.
struct QueueSettings {
    std::int32_t dest_mode = 1;   // 0 REAPER's project folder, 1 beside the session, 2 chosen folder
    std::string reaper_dir;       // REAPER's default project folder; empty when unknown
    std::string dest_path;        // the chosen folder of mode 2
    std::int32_t media_mode = 0;  // 1 copies the sessions' media with the projects
    std::string suffix;           // appended to every output name
    bool share_audio = false;     // rows of one audio folder and destination share a copy

    bool operator==(const QueueSettings&) const = default;
};

}  // namespace vadodo
