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

// Whether `path` names a plain file that is the very file `handle` has open.
bool same_file(const QFile& handle, const QString& path);

}  // namespace private_files
