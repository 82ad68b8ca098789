// The video files that belong to a session: the "Video Files" folder of its project folder
// (the folder above a "Session File Backups" folder, so a backup finds its project's videos).
#pragma once

#include <string>
#include <vector>

// Appends the absolute paths ("/" separators) of the readable regular files directly in the
// folder whose names end in a video extension (.mov .mp4 .m4v .avi .mxf .mkv .r3d .braw
// .wmv, any case), sorted by name with case counting. Nothing when the folder is missing.
void ptx_session_videos(const std::string& session_path, std::vector<std::string>& out);
