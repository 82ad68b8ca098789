#include "history/delete_targets.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include "converter_args.h"
#include "session_scan.h"

namespace {

const QStringList& session_patterns() {
    static const QStringList p = {QStringLiteral("*.ptx"), QStringLiteral("*.ptf"),
                                  QStringLiteral("*.pts")};
    return p;
}

QString clean(const QString& path) {
    if (path.isEmpty()) return {};
    return QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(path)).absoluteFilePath());
}

bool plain_file(const QString& path) {
    const QFileInfo fi(path);
    return fi.isFile() && !fi.isSymLink();
}

bool plain_dir(const QString& path) {
    const QFileInfo fi(path);
    return fi.isDir() && !fi.isSymLink();
}

bool holds_any(const QString& folder, const QStringList& patterns) {
    QDirIterator it(folder, patterns, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext();
}

bool matches_any(const QString& name, const QStringList& patterns) {
    for (const QString& p : patterns)
        if (QDir::match(p, name)) return true;
    return false;
}

// A media folder as a copy leaves it: plain media files only (any depth), no links, no
// sessions, nothing else.
bool only_media(const QString& folder) {
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo fi = it.fileInfo();
        if (fi.isSymLink()) return false;
        if (fi.isDir()) continue;
        if (!fi.isFile()) return false;
        if (!matches_any(fi.fileName(), media_patterns()) &&
            !fi.fileName().endsWith(QStringLiteral(".reapeaks"), Qt::CaseInsensitive))
            return false;
    }
    return true;
}

QString stem_of(const QString& fileName) {
    const int dot = fileName.lastIndexOf(u'.');
    return dot <= 0 ? fileName : fileName.left(dot);
}

}  // namespace

const QStringList& media_patterns() {
    static const QStringList p = {
        QStringLiteral("*.wav"),  QStringLiteral("*.aif"), QStringLiteral("*.aiff"),
        QStringLiteral("*.flac"), QStringLiteral("*.mp3"), QStringLiteral("*.w64"),
        QStringLiteral("*.rf64"), QStringLiteral("*.ogg"), QStringLiteral("*.m4a"),
        QStringLiteral("*.mov"),  QStringLiteral("*.mp4"), QStringLiteral("*.m4v"),
        QStringLiteral("*.avi"),  QStringLiteral("*.mxf"), QStringLiteral("*.mkv"),
        QStringLiteral("*.r3d"),  QStringLiteral("*.braw"), QStringLiteral("*.wmv")};
    return p;
}

DeleteTargets delete_targets(const Conversion& c) {
    DeleteTargets t;
    const QString project = clean(c.output);
    const QFileInfo pfi(project);
    // Only a REAPER project file, or nothing at all where one was: a record naming a folder,
    // a device, a link or any other file touches nothing.
    const bool is_project = !project.isEmpty() &&
                            pfi.suffix().compare(QStringLiteral("rpp"), Qt::CaseInsensitive) == 0 &&
                            (plain_file(project) || (!pfi.exists() && !pfi.isSymLink()));
    if (!is_project) {
        t.noProject = true;
        return t;
    }
    const QString folder = pfi.path();
    const std::string p = project.toStdString();

    // The report only under the name the run gives it: beside the project, or in the report
    // folder the row chose, where the run moves it under that same name. One lying beside
    // another copy of the project (the project since moved away) is that copy's, and stays.
    QString report;
    const QString r = clean(c.report);
    if (!r.isEmpty() && plain_file(r)) {
        const QString current = clean(QString::fromStdString(vadodo::report_path_for(p)));
        const QString legacy = clean(QString::fromStdString(vadodo::legacy_report_path_for(p)));
        const QFileInfo rfi(r);
        if (r == current || r == legacy)
            report = r;
        else if ((rfi.fileName() == QFileInfo(current).fileName() ||
                  rfi.fileName() == QFileInfo(legacy).fileName()) &&
                 !QFileInfo::exists(rfi.path() + u'/' + pfi.fileName()))
            t.reportApart = r;
    }

    // The media folder a copy makes beside the project, named for the project.
    QString media;
    for (const QString& stem : {c.name, stem_of(pfi.fileName())}) {
        if (stem.isEmpty() || stem.contains(u'/') || stem.contains(u'\\')) continue;
        const QString m = folder + u'/' + stem + QStringLiteral("-Media");
        if (plain_dir(m) && only_media(m)) {
            media = m;
            break;
        }
    }
    if (!media.isEmpty() && !c.source.isEmpty() && holds_any(media, media_patterns())) {
        const QString audio = clean(QString::fromStdString(
            vadodo::audio_dir_of(QDir::fromNativeSeparators(c.source).toStdString())));
        if (!QFileInfo(audio).isDir() || !holds_any(audio, media_patterns())) t.lastCopy = true;
    }
    if (!media.isEmpty() && !c.source.isEmpty() &&
        clean(QString::fromStdString(vadodo::audio_dir_of(QDir::fromNativeSeparators(c.source).toStdString()))) == media)
        media.clear();  // never the session's own audio

    // The folder whole: the project's own (named for it), two levels below a root at least,
    // not the session's, free of sessions, and holding nothing but what goes anyway.
    bool whole = plain_dir(folder) && !t.lastCopy;
    if (whole && (folder.count(u'/') < 2 ||
                  (!c.source.isEmpty() &&
                   folder.compare(QFileInfo(clean(c.source)).path(), Qt::CaseInsensitive) == 0) ||
                  holds_any(folder, session_patterns()))) {
        whole = false;
        t.keptForSession = true;
    }
    if (plain_dir(folder) && !t.keptForSession) {
        const QString name = QFileInfo(folder).fileName();
        bool own = name == c.name || name == stem_of(pfi.fileName());
        const QFileInfoList entries = QDir(folder).entryInfoList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
        for (const QFileInfo& e : entries) {
            const QString path = clean(e.absoluteFilePath());
            if (path == project || path == report || (path == media && !t.lastCopy)) continue;
            own = false;
            break;
        }
        if (!own) {
            whole = false;
            t.keptNotOwn = true;
        }
    }
    if (whole) {
        t.folder = folder;
        return t;
    }
    if (plain_file(project)) t.items << project;
    if (!report.isEmpty()) t.items << report;
    if (!media.isEmpty() && !t.lastCopy) t.items << media;
    return t;
}
