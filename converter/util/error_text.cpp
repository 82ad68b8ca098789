#include "util/error_text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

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
    case ENOENT:
    case ENOTDIR: return "no such folder";
    case EIDRM: return "its temporary file was removed while it was written";
    case EFBIG: return "file too large";
    case EISDIR: return "it is a folder";
    case ENAMETOOLONG: return "the name is too long";
    case EIO: return "an input/output error on the drive";
    case ENOMEM: return "there was not enough memory to write it";
    default: break;
    }
    const char* text = std::strerror(error_number);
    if (text && *text) return text;
    char number[32];
    std::snprintf(number, sizeof number, "error %d", error_number);
    return number;
}
