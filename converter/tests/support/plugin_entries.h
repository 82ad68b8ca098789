// Rows of REAPER's plug-in caches, as the plug-in matching code reads them, for tests that
// build a small cache in memory.
#pragma once
#include <cstdint>
#include <string>

#include "plugins/reaper_cache.h"

namespace testsupport {

// A VST2 row: `name` as listed ("Comp (Vendor)"), its short name (the name up to its last
// " ("), and the unique id.
ReaperPluginEntry vst2(const std::string& file, const std::string& name, uint32_t id);
// A VST3 row whose class id is the hex of the 16 bytes `bytes16`.
ReaperPluginEntry vst3(const std::string& file, const std::string& name, const std::string& bytes16);
// A CLAP row with the plug-in id `id`.
ReaperPluginEntry clap(const std::string& file, const std::string& name, const std::string& id);

}  // namespace testsupport
