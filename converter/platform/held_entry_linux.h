// For this layer's Linux files only: how a path is found in the held output folder.
#pragma once

#include <string>

// When a folder is held (hold_output_folder) and `path`'s folder part is its text: sets `dir` to
// the held descriptor and `name` to the file's name in it and returns true. A path whose name is
// empty, "." or ".." is never in it.
bool held_entry(const std::string& path, int& dir, std::string& name);
