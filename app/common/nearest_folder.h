// The folder a path's write test is made in: the nearest one that exists on the way up from
// the path, on the path's own drive or network share.
#pragma once

#include <QString>

// The root a path cannot be climbed above, with "/" separators: on Windows a drive's root
// ("C:/") or a network share ("//server/share"), elsewhere "/". Empty for a relative path.
QString path_root(const QString& path);

// The nearest existing folder holding `path` (its own folder, or the first one above it that
// exists), never above the path's root: a share that cannot be reached, or a drive that is
// not there, gives an empty text rather than a folder of another volume.
QString nearest_existing_folder(const QString& path);
