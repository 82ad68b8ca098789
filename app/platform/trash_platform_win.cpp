// The Recycle Bin, through Qt's move to the trash (the shell's file operation), and a plain
// move to bring an item back.
#include "platform/trash_platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace trash_platform {

Move move_to_trash(const QString& path) {
    Move result;
    const QFileInfo fi(path);
    if (!fi.exists() && !fi.isSymLink()) {
        result.outcome = Outcome::Missing;
        return result;
    }
    QFile item(path);
    if (item.moveToTrash()) {
        result.outcome = Outcome::Moved;
        result.trashPath = item.fileName();
        return result;
    }
    // The shell gives no reason; an item that is still there and cannot even be opened for
    // writing is taken to be in use.
    if (fi.isFile()) {
        QFile probe(path);
        if (!probe.open(QIODevice::ReadWrite)) result.outcome = Outcome::Locked;
    }
    return result;
}

bool put_back(const QString& trashPath, const QString& path) {
    if (trashPath.isEmpty() || path.isEmpty() || !QFileInfo::exists(trashPath)) return false;
    if (QFileInfo::exists(path)) return false;
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
    return QDir().rename(trashPath, path);
}

QString bin_word() { return QStringLiteral("Recycle Bin"); }

}  // namespace trash_platform
