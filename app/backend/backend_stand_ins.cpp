// Members of concerns that are not built yet (the trash that deleting conversions uses), in
// their simplest working form so the queue can call them. Each moves to its
// own concern's file when that concern is filled, and leaves this file.
#include "backend/backend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// ---- The trash (the delete of conversions') ----

bool Backend::sendToTrash(const QString& path, Trashed& out) {
    out.path = path;
    out.trashPath.clear();
    if (path.isEmpty() || !(QFileInfo::exists(path) || QFileInfo(path).isSymLink())) return true;
    QString where;
    if (!QFile::moveToTrash(path, &where)) return false;
    out.trashPath = where;
    return true;
}

bool Backend::restoreFromTrash(const std::vector<Trashed>& items) {
    bool ok = true;
    for (const Trashed& t : items) {
        if (t.path.isEmpty() || t.trashPath.isEmpty() || !QFileInfo::exists(t.trashPath)) continue;
        QDir().mkpath(QFileInfo(t.path).absolutePath());
        if (!QDir().rename(t.trashPath, t.path)) ok = false;
    }
    return ok;
}
