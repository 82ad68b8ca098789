/*
 * Checks in turn, stops when nothing is there, and resets both numbers to -1 if the stat fails.
 */
#include "common/session_look.h"

#include "platform.h"

SessionLook look_at_session(const std::string& path) {
    SessionLook look;
    look.there = vadodo::file_exists(path);
    if (!look.there) return look;
    look.regular = vadodo::is_regular_file(path);
    look.stamped = vadodo::file_stat(path, look.size, look.mtime);
    if (!look.stamped) look.size = look.mtime = -1;
    return look;
}
