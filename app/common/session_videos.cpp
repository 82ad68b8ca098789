/*
 * Finds the session's project folder and appends the matching videos to `out`, leaving what the
 * caller already had there.
 */
#include "common/session_videos.h"

#include <QDir>
#include <QFileInfo>

#include "session_scan.h"

void ptx_session_videos(const std::string& session_path, std::vector<std::string>& out) {
    const std::string project = vadodo::project_dir_of(vadodo::path_dir(session_path));
    if (project.empty()) return;
    QDir dir(QString::fromStdString(project + "/Video Files"));
    if (!dir.exists()) return;
    static const QStringList kPatterns = {
        QStringLiteral("*.mov"), QStringLiteral("*.mp4"), QStringLiteral("*.m4v"),
        QStringLiteral("*.avi"), QStringLiteral("*.mxf"), QStringLiteral("*.mkv"),
        QStringLiteral("*.r3d"), QStringLiteral("*.braw"), QStringLiteral("*.wmv")};
    dir.setNameFilters(kPatterns);
    // Hidden files are listed too, while symbolic links are left out, so a linked video is not
    // reported.
    dir.setFilter(QDir::Files | QDir::Readable | QDir::Hidden | QDir::NoSymLinks);
    // Case counts here, so "B.mov" comes before "a.mov".
    dir.setSorting(QDir::Name);
    for (const QFileInfo& f : dir.entryInfoList()) {
        if (!f.isFile()) continue;
        out.push_back(QDir::fromNativeSeparators(f.absoluteFilePath()).toStdString());
    }
}
