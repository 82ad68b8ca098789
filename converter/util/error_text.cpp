/*
 * Words the reasons why a project could not be written, from an errno value or from a refused
 * output folder. The folder message uses the errno wording as its reason when the folder could not
 * be opened.
 */
#include "util/error_text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/output_folder.h"

// The phrases have no capital or full stop because they are placed inside a longer sentence.
std::string file_error_text(int error_number) {
    switch (error_number) {
    case 0: return "a write error";
    case ENOSPC: return "no space left on the drive";
#ifdef EDQUOT
    case EDQUOT: return "no space left on the drive (the disk quota is used up)";
#endif
    case EACCES:
    case EPERM: return "permission denied";
    case EROFS: return "the drive is read-only";
    case ENOENT: return "no such folder";
    // A file (or a device) stands where a folder of the path should be.
    case ENOTDIR: return "part of its path is a file, not a folder";
    // EIDRM normally concerns removed System V IPC identifiers; here it stands for a temporary
    // file that vanished.
    case EIDRM: return "its temporary file was removed while it was written";
    case EFBIG: return "file too large";
    case EISDIR: return "it is a folder";
    case ENAMETOOLONG: return "the name is too long";
    case EIO: return "an input/output error on the drive";
    case ENOMEM: return "there was not enough memory to write it";
    default: break;
    }
    // Codes not listed get the C library's wording, or "error" and the number if that is empty.
    const char* text = std::strerror(error_number);
    if (text && *text) return text;
    char number[32];
    std::snprintf(number, sizeof number, "error %d", error_number);
    return number;
}

std::string folder_refusal_text(const FolderHold& hold, const std::string& project, const char* left) {
    const std::string at = "\"" + hold.at + "\"";
    std::string refused;
    std::string why;
    switch (hold.refusal) {
    case FolderRefusal::link:
        refused = "the folder " + at + " is a symbolic link. Nothing is written through a link.";
        why = "its folder is a symbolic link";
        break;
    case FolderRefusal::foreign:
        refused = "the folder " + at + " belongs to another user, in a folder others can write. "
                  "Nothing is written in it.";
        why = "its folder belongs to another user";
        break;
    case FolderRefusal::moved:
        refused = "the folder " + at + " was moved or replaced while this run wrote into it.";
        why = "its folder was moved or replaced";
        break;
    // This case and the next leave `refused` empty, so no "Refused:" paragraph precedes the
    // closing line.
    case FolderRefusal::not_folder: why = at + " is not a folder"; break;
    case FolderRefusal::unopened: why = file_error_text(hold.error); break;
    case FolderRefusal::none: break;
    }
    std::string text;
    if (!refused.empty()) text = "\n  Refused: " + refused + "\n";
    // With EACCES on an unopened folder, project "a.rpp" and `left` "nothing saved", this reads
    // "Could not write a.rpp (permission denied; nothing saved)".
    return text + "\nCould not write " + project + " (" + why + "; " + left + ")\n";
}
