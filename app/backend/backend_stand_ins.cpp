// Members of concerns that are not built yet (the background checks, undo and the library
// view), in their simplest working form so the queue can call them. Each moves to its
// own concern's file when that concern is filled, and leaves this file.
#include "backend/backend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

const std::vector<vadodo::SessionEntry>& Backend::libraryView() const { return libraryViewStandIn_; }

std::vector<std::string> Backend::headerAncestors(const std::string&) const { return {}; }

// ---- The library's hidden list and scan times (the library concern's) ----

const std::vector<std::string>& Backend::hiddenList() const { return libraryPrefs_.hidden; }

// The library view is rebuilt from the list by the library concern.
void Backend::setHiddenList(const std::vector<std::string>& list) {
    libraryPrefs_.hidden = list;
    saveConfig();
}

bool Backend::scannedModTime(const std::string&, long long&) const { return false; }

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
