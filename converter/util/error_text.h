// The words a console line uses for why a file could not be written or read, from the C
// library's error number.
#pragma once
#include <string>

// "no space left on the drive", "permission denied", "no such folder", "file too large", ...;
// the C library's own text for a number without words of ours, "a write error" for 0. EIDRM,
// which no file operation gives, stands for a file that was removed while it was written
// (close_checked, replace_file).
std::string file_error_text(int error_number);

struct FolderHold;

// The console text for an output folder that was refused (platform/output_folder.h): where it is
// a link, another user's or moved, a line "Refused: the folder "<path>" ..." saying so; then the
// failure line "Could not write <project> (<why>; <left>)", `left` saying what became of the
// run's files.
std::string folder_refusal_text(const FolderHold& hold, const std::string& project, const char* left);
