// The library's folder grouping: the tables the view holds for folder and header rows,
// the open and closed state of folders and headers, and the queries of the row delegates.
#include "library/library.h"

#include <QElapsedTimer>

#include <cstdio>

#include "common/perf_trace.h"
#include "common/text_helpers.h"

namespace {

QString q(const std::string& utf8) { return QString::fromStdString(utf8); }

// The root with "/" separators and no trailing "/" (a lone "/" stays).
QString root_slashes(const std::string& root) {
    QString r = q(root);
    r.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (r.size() > 1 && r.endsWith(QLatin1Char('/'))) r.chop(1);
    return r;
}

}  // namespace

// The closed set is looked up with each ancestor spelled as the place gives it, not lowered. The
// empty check spares converting every ancestor to a QString when nothing is closed.
bool Library::anyHeaderClosed(const FolderPlace& place) const {
    if (lib_.closedHeaders.isEmpty()) return false;
    for (const std::string& a : place.ancestors)
        if (lib_.closedHeaders.contains(q(a))) return true;
    return false;
}

int Library::folderRev() const { return lib_.folderRev; }
bool Library::allExpanded() const { return lib_.allExpanded; }

// Each set holds the exceptions to the current mode. A folder in neither set is closed while
// allExpanded is false and open while it is true, so a folder not met before simply takes the
// mode's default.
bool Library::isCollapsed(const QString& folder) const {
    ++g_collapsedAsks;
    return lib_.allExpanded ? lib_.closedFolders.contains(folder) : !lib_.openFolders.contains(folder);
}

bool Library::isHeaderCollapsed(const QString& header) const { return lib_.closedHeaders.contains(header); }

void Library::toggleFolder(const QString& folder) {
    QSet<QString>& set = lib_.allExpanded ? lib_.closedFolders : lib_.openFolders;
    // remove() returns false when the folder was not in the set, and only then is it inserted, so
    // a second toggle undoes the first.
    if (!set.remove(folder)) set.insert(folder);
    foldersToggled("toggleFolder", folder, "folder");
}

void Library::toggleHeader(const QString& header) {
    if (!lib_.closedHeaders.remove(header)) lib_.closedHeaders.insert(header);
    foldersToggled("toggleHeader", header, "header");
}

// The view hears of a folder or header opened or closed; with the timing marks on, how long
// that took and how many folder places it worked out.
void Library::foldersToggled(const char* what, const QString& name, const char* frames) {
    QElapsedTimer timer;
    timer.start();
    const long calls = g_placeCalls, misses = g_placeMisses;
    // folderRev is part of the key ensureLibGeometry() compares, so it must rise before the signal
    // goes out. A handler asking for row tops would otherwise get those from before the toggle.
    ++lib_.folderRev;
    emit foldersChanged();
    if (perfOn()) {
        std::fprintf(stderr, "PERF %s %s: %lld ms, %ld folderPlace calls, %ld worked out\n", what,
                     name.toLocal8Bit().constData(), static_cast<long long>(timer.elapsed()),
                     g_placeCalls - calls, g_placeMisses - misses);
        std::fflush(stderr);
    }
    perfFrames(frames);
}

void Library::setAllExpanded(bool v) {
    lib_.allExpanded = v;
    // Both exception sets are emptied, so every folder falls back to the new mode's default.
    // Headers have no such mode: one is open unless listed in closedHeaders, so collapsing has to
    // copy in all the known ones.
    lib_.openFolders.clear();
    lib_.closedFolders.clear();
    if (v)
        lib_.closedHeaders.clear();
    else
        lib_.closedHeaders = lib_.knownHeaders;
    ++lib_.folderRev;
    emit foldersChanged();
    perfFrames(v ? "Expand all" : "Collapse all");
}

// Looks only at the headers above. A collapsed folder still counts as shown, as its own row stays
// when its sessions are folded away.
bool Library::folderShown(const QString& folder, int) const {
    return !anyHeaderClosed(folderPlace(folder.toStdString()));
}

// Hidden when one of the folders above the header, below the root, is closed.
bool Library::headerShown(const QString& header, int) const {
    if (lib_.closedHeaders.isEmpty()) return true;
    const QString r = root_slashes(libraryRoot_);
    QString text = header;
    for (;;) {
        // Cuts one path part per turn before looking, so the header's own closed state never hides
        // it. With root "/s" and header "/s/a/b/c" it checks "/s/a/b", then "/s/a", and stops when
        // the last "/" is at 2, the root's length.
        const int cut = int(text.lastIndexOf(QLatin1Char('/')));
        if (cut < 0 || cut <= int(r.size())) return true;
        text.truncate(cut);
        if (lib_.closedHeaders.contains(text)) return false;
    }
}

QStringList Library::headerLinesAt(const QString& folder, int) const {
    return lib_.headerLines.value(folder);
}

QString Library::folderHeader(const QString& folder) const {
    return q(folderPlace(folder.toStdString()).header);
}

QString Library::folderLabel(const QString& folder) const {
    return q(folderPlace(folder.toStdString()).label);
}

QString Library::folderPath(const QString& folder) const { return folder; }

// Names the headers between the root and this one: with root "/s", "/s/a/b/c" gives "a / b". A
// header directly below the root, or one outside it, gives an empty string.
QString Library::headerTrail(const QString& header) const {
    const QString r = root_slashes(libraryRoot_);
    const QString prefix = r + QLatin1Char('/');
    if (!header.startsWith(prefix, Qt::CaseInsensitive)) return {};
    QStringList parts = header.mid(prefix.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.size() < 2) return {};
    parts.removeLast();
    return parts.join(QStringLiteral(" / "));
}

int Library::sessionsInFolder(const QString& folder, int) const { return lib_.folderCounts.value(folder); }

int Library::sessionsUnderHeader(const QString& header, int) const {
    if (header.isEmpty()) return 0;
    // headerCounts is keyed by the lowered header, unlike closedHeaders and knownHeaders, which
    // are asked with the header as it stands.
    return lib_.headerCounts.value(q(lower(header.toStdString())));
}

// With no headers and no folders this is true while anyOpen() is false. The keys of folderCounts
// serve as the list of folders.
bool Library::allOpen() const {
    for (const QString& h : lib_.knownHeaders)
        if (lib_.closedHeaders.contains(h)) return false;
    for (auto it = lib_.folderCounts.cbegin(); it != lib_.folderCounts.cend(); ++it)
        if (isCollapsed(it.key())) return false;
    return true;
}

// Asks for open state, not visibility: an expanded folder below a closed header still counts as
// open.
bool Library::anyOpen() const {
    for (const QString& h : lib_.knownHeaders)
        if (!lib_.closedHeaders.contains(h)) return true;
    for (auto it = lib_.folderCounts.cbegin(); it != lib_.folderCounts.cend(); ++it)
        if (!isCollapsed(it.key())) return true;
    return false;
}
