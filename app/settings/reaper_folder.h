// REAPER's projects folder as REAPER's own settings name it.
#pragma once

#include <string>

struct ReaperFolder {
    std::string dir;       // native separators; empty when REAPER's settings are not found
    bool guessed = false;  // REAPER is set up but names no folder: its default is taken
};

// The first reaper.ini that names a projects folder; when REAPER's settings exist but none
// names one, REAPER's default under the Documents folder.
ReaperFolder find_reaper_folder();
