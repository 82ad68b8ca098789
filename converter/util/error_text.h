// The words a console line uses for why a file could not be written or read, from the C
// library's error number.
#pragma once
#include <string>

// "no space left on the drive", "permission denied", "no such folder", "file too large", ...;
// the C library's own text for a number without words of ours, "a write error" for 0. EIDRM,
// which no file operation gives, stands for a file that was removed while it was written
// (close_checked, replace_file).
std::string file_error_text(int error_number);
