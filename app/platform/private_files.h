// Files that only this user may touch: the folder an update installer is downloaded into, and
// the check that a path still names the file a handle holds. One implementation per system
// (private_files_<system>.cpp).
#pragma once

#include <QString>

class QFile;

namespace private_files {

// Makes `dir` (one level) readable by this user only, mode 0700. A folder that exists but
// belongs to someone else, or is a link, is refused.
bool make_private_folder(const QString& dir);

// This user's own folder for the program's socket and temporary folders, where no one else can
// create or replace a name: "vantrel" in the runtime folder (XDG_RUNTIME_DIR) when that is set
// and this user's alone, else "vantrel-<user id>" in the temporary folder, made with mode 0700
// and checked to be this user's. Empty when the folder is taken by someone else or cannot be
// made; `problem` then says so in the user's words.
QString private_root(QString* problem = nullptr);

// Whether `path` is a local socket (or named pipe) that this user made.
bool own_socket(const QString& path);

// Why the plain file at `path` is not this user's alone, in plain words ("it belongs to another
// user", "it has a second name (a hard link)"); empty when it is, or when no plain file is
// there (the reader tells of those itself).
QString not_own_file(const QString& path);

// Whether `path` names a plain file that is the very file `handle` has open.
bool same_file(const QFile& handle, const QString& path);

}  // namespace private_files
