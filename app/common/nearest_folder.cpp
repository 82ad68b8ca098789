/*
 * The path is made absolute and cleaned, its root is found, and the climb goes up one "/" at a
 * time until a folder exists. It starts at the parent, so the path itself is not tested unless it
 * is the root.
 */
#include "common/nearest_folder.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The folder above `folder`, but not above `root`.
QString parent_within(const QString& folder, const QString& root) {
    const int cut = folder.lastIndexOf(u'/');
    // For "C:/a" the cut is 2, below the root's 3, so the answer is "C:/" and not "C:".
    return cut < root.size() ? root : folder.left(cut);
}

}  // namespace

QString path_root(const QString& path) {
    const QString p = QDir::fromNativeSeparators(path);
#ifdef _WIN32
    if (p.startsWith(QLatin1String("//"))) {
        // The server and the share name: "//server/share".
        const int server_end = p.indexOf(u'/', 2);
        if (server_end < 0) return p;
        const int share_end = p.indexOf(u'/', server_end + 1);
        return share_end < 0 ? p : p.left(share_end);
    }
    if (p.size() >= 3 && p.at(0).isLetter() && p.at(1) == u':' && p.at(2) == u'/') return p.left(3);
#endif
    return p.startsWith(u'/') ? QStringLiteral("/") : QString();
}

QString nearest_existing_folder(const QString& path) {
    if (path.isEmpty()) return {};
    const QString p = QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(path)).absoluteFilePath());
    const QString root = path_root(p);
    if (root.isEmpty()) return {};
    QString folder = parent_within(p, root);
    for (;;) {
        if (QFileInfo(folder).isDir()) return folder;
        // The root was just tested too; climbing on would return it again without end.
        if (folder.size() <= root.size()) return {};
        folder = parent_within(folder, root);
    }
}
