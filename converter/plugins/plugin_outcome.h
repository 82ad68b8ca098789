// What happened to one plug-in instance, in the order the chains are written.
#pragma once
#include <cstdint>
#include <string>

struct PluginOutcome {
    std::string track;
    int32_t slot = 0;
    std::string plugin;
    // 0 settings carried, 1 inserted at defaults, 2 AAX only, 3 not recognised, 4 and 5 left
    // out, 6 not installed for REAPER and left out.
    int32_t code = 0;
    std::string reason;
    bool not_installed = false;
    int32_t automation_points = 0;
    std::string written_as;      // the REAPER plug-in it became; may be empty
    std::string maker;           // may be empty
    bool inactive = false;
};
