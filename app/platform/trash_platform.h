// The system's trash: moving a file or folder into it, and putting an item back where it
// came from. One implementation per system (trash_platform_<system>.cpp). Everything is a
// plain file system call; nothing is handed to a shell.
#pragma once

#include <QString>

namespace trash_platform {

enum class Outcome {
    Moved,    // the item now lies in the trash, at `trashPath`
    Missing,  // nothing exists at the path: nothing to do
    Refused,  // the trash cannot take the item (no trash for that drive or file system)
    Locked,   // the item itself cannot be moved (in use, or its folder is read-only)
};

struct Move {
    Outcome outcome = Outcome::Refused;
    QString trashPath;  // set when moved
};

// Moves the item at `path` (absolute, "/" separators) into the trash.
Move move_to_trash(const QString& path);

// Moves the trashed item at `trashPath` back to `path`, creating missing parent folders. Never
// replaces something that now exists at `path`. True when the item is back.
bool put_back(const QString& trashPath, const QString& path);

// The trash as the user knows it by name: "trash", or "Recycle Bin".
QString bin_word();

}  // namespace trash_platform
