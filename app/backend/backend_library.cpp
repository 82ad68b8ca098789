// The session library: its settings, the scan of the root on a worker thread, the view's
// rebuild (filters, order, derived tables) and hiding sessions.
#include "backend/backend.h"

#include <QDir>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

#include "backend/library_order.h"
#include "backend/text_helpers.h"

long g_placeCalls = 0;
long g_placeMisses = 0;

namespace {

QString q(const std::string& utf8) { return QString::fromStdString(utf8); }

std::string slashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

void trim_trailing_slashes(std::string& path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
}

bool same_options(const vadodo::ScanOptions& a, const vadodo::ScanOptions& b) {
    return a.show_backups == b.show_backups && a.show_hidden == b.show_hidden && a.hidden == b.hidden;
}

}  // namespace

// ---- Settings ---------------------------------------------------------------

int Backend::libraryCount() const { return libraryModel_.rowCount(); }

int Backend::hiddenCount() const {
    int n = 0;
    for (const vadodo::SessionEntry& e : lib_.scanEntries)
        if (!e.is_backup && vadodo::is_hidden(e.path, libraryPrefs_.hidden)) ++n;
    return n;
}

int Backend::backupCount() const {
    return int(std::count_if(lib_.scanEntries.begin(), lib_.scanEntries.end(),
                             [](const vadodo::SessionEntry& e) { return e.is_backup; }));
}

bool Backend::scanned() const { return lib_.scanned; }
bool Backend::scanning() const { return lib_.scanning; }
QString Backend::libraryRoot() const { return q(libraryRoot_); }
bool Backend::showBackups() const { return libraryPrefs_.showBackups; }
bool Backend::showHidden() const { return lib_.showHidden; }
int Backend::libraryOnly() const { return libraryPrefs_.only; }
QString Backend::filter() const { return lib_.filter; }
bool Backend::groupByFolder() const { return libraryPrefs_.groupByFolder; }
int Backend::librarySort() const { return libraryPrefs_.sort; }
QString Backend::typeFilter() const { return lib_.typeFilter; }
LibraryModel* Backend::libraryModel() const { return const_cast<LibraryModel*>(&libraryModel_); }
const std::vector<vadodo::SessionEntry>& Backend::libraryView() const { return libraryModel_.rows(); }

void Backend::setLibraryRoot(const QString& v) {
    const QString root = v.isEmpty() ? QString() : QDir::toNativeSeparators(QDir::cleanPath(v));
    if (root == libraryRoot()) return;
    libraryRoot_ = root.toStdString();
    saveConfig();
    emit libraryChanged();
}

void Backend::setShowBackups(bool v) {
    libraryPrefs_.showBackups = v;
    if (!v && !lib_.showHidden) libraryPrefs_.only = 0;
    saveConfig();
    rebuildLibraryViewSoon();
}

void Backend::setShowHidden(bool v) {
    lib_.showHidden = v;
    if (!v && !libraryPrefs_.showBackups) libraryPrefs_.only = 0;
    rebuildLibraryViewSoon();
}

void Backend::setLibraryOnly(int v) {
    const int only = (v != 0 && (lib_.showHidden || libraryPrefs_.showBackups)) ? 1 : 0;
    if (only == libraryPrefs_.only) return;
    libraryPrefs_.only = only;
    saveConfig();
    rebuildLibraryViewSoon();
}

void Backend::setLibrarySort(int v) {
    if (v == libraryPrefs_.sort) return;
    libraryPrefs_.sort = v;
    saveConfig();
    rebuildLibraryViewSoon();
}

void Backend::setFilter(const QString& v) {
    if (v == lib_.filter) return;
    lib_.filter = v;
    rebuildLibraryView();
}

void Backend::setGroupByFolder(bool v) {
    if (v == libraryPrefs_.groupByFolder) return;
    libraryPrefs_.groupByFolder = v;
    saveConfig();
    rebuildLibraryView();
}

// Only the three session words are a type filter, exactly as written.
void Backend::setTypeFilter(const QString& v) {
    const bool word = v == QLatin1String("ptx") || v == QLatin1String("ptf") || v == QLatin1String("pts");
    const QString t = word ? v : QString();
    if (t == lib_.typeFilter) return;
    lib_.typeFilter = t;
    rebuildLibraryView();
}

bool Backend::typeShown(const QString& ext) const {
    if (lib_.typeFilter.isEmpty()) return false;
    return (QLatin1Char(';') + lib_.typeFilter + QLatin1Char(';'))
        .contains(QLatin1Char(';') + ext + QLatin1Char(';'));
}

void Backend::setTypeShown(const QString& ext, bool on) {
    QStringList taken;
    for (const char* w : {"ptx", "ptf", "pts"}) {
        const QString word = QLatin1String(w);
        if (word == ext ? on : typeShown(word)) taken << word;
    }
    const QString t = taken.size() == 3 ? QString() : taken.join(QLatin1Char(';'));
    if (t == lib_.typeFilter) return;
    lib_.typeFilter = t;
    rebuildLibraryView();
}

vadodo::ScanOptions Backend::libraryScanOptions() const {
    vadodo::ScanOptions o;
    o.show_backups = libraryPrefs_.showBackups;
    o.hidden = libraryPrefs_.hidden;
    o.show_hidden = lib_.showHidden;
    return o;
}

// ---- The scan ---------------------------------------------------------------

// The walk runs on a worker over copies of the root and the options, so a large tree never
// holds up the window. A scan asked for while another runs takes its place: the older result
// is dropped when it arrives.
void Backend::scanLibrary() {
    if (libraryRoot_.empty()) return;
    const std::uint64_t generation = ++lib_.scanGeneration;
    const std::string root = QDir::fromNativeSeparators(libraryRoot()).toStdString();
    const vadodo::ScanOptions options = libraryScanOptions();
    if (!lib_.scanning) {
        lib_.scanning = true;
        emit scanningChanged();
    }
    auto* watcher = new QFutureWatcher<LibraryScan>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (generation != lib_.scanGeneration) return;
        finishLibraryScan(watcher->future().takeResult());
    });
    watcher->setFuture(QtConcurrent::run(&scan_library_root, root, options));
}

void Backend::finishLibraryScan(LibraryScan scan) {
    lib_.sessionPaths = std::move(scan.sessionPaths);
    lib_.modTimes = std::move(scan.modTimes);
    lib_.scanEntries = std::move(scan.entries);
    lib_.builtOptions = std::move(scan.options);
    lib_.built = std::move(scan.built);
    lib_.builtFresh = true;
    lib_.capped = scan.capped;
    if (lib_.scanning) {
        lib_.scanning = false;
        emit scanningChanged();
    }
    lib_.scanned = true;
    rebuildLibraryView();
}

void Backend::setLibraryScanForTest(std::vector<std::string> paths, std::map<std::string, long long> times) {
    ++lib_.scanGeneration;
    LibraryScan scan;
    scan.sessionPaths = std::move(paths);
    scan.modTimes = std::move(times);
    for (const std::string& p : scan.sessionPaths) scan.entries.push_back(vadodo::classify(p));
    scan.options = libraryScanOptions();
    scan.built = vadodo::build_library(scan.sessionPaths, scan.options);
    finishLibraryScan(std::move(scan));
}

void Backend::rescanLibraryFresh() {
    if (!libraryPrefs_.hidden.empty()) {
        pushUndo();
        libraryPrefs_.hidden.clear();
        saveConfig();
    }
    scanLibrary();
}

// Forgets the root and the scan; a scan still running is dropped.
void Backend::clearLibrary() {
    if (lib_.scanning) {
        ++lib_.scanGeneration;
        lib_.scanning = false;
        emit scanningChanged();
    }
    libraryRoot_.clear();
    lib_.sessionPaths.clear();
    lib_.modTimes.clear();
    lib_.scanEntries.clear();
    lib_.built.clear();
    lib_.builtFresh = false;
    lib_.scanned = false;
    saveConfig();
    rebuildLibraryView();
}

void Backend::chooseLibraryFolder(const QUrl& folder) {
    const QString path = folder.toLocalFile();
    if (path.isEmpty()) return;
    setLibraryRoot(path);
    scanLibrary();
}

// ---- Hiding -----------------------------------------------------------------

void Backend::hideSession(int libraryIndex) {
    const vadodo::SessionEntry* e = libraryModel_.at(libraryIndex);
    if (!e) return;
    const std::string path = e->path;
    pushUndo();
    libraryPrefs_.hidden.push_back(path);
    saveConfig();
    rebuildLibraryView();
}

void Backend::unhideSession(int libraryIndex) {
    const vadodo::SessionEntry* e = libraryModel_.at(libraryIndex);
    if (!e) return;
    const std::string key = lower(e->path);
    pushUndo();
    auto& hidden = libraryPrefs_.hidden;
    const auto it = std::find_if(hidden.begin(), hidden.end(),
                                 [&](const std::string& h) { return lower(h) == key; });
    if (it != hidden.end()) hidden.erase(it);
    saveConfig();
    rebuildLibraryView();
}

void Backend::unhideAll() {
    if (libraryPrefs_.hidden.empty()) return;
    pushUndo();
    libraryPrefs_.hidden.clear();
    lib_.showHidden = false;
    saveConfig();
    rebuildLibraryView();
}

// ---- Folder places ----------------------------------------------------------

Backend::FolderPlace Backend::folderPlace(const std::string& path) const {
    ++g_placeCalls;
    const auto hit = lib_.placeCache.find(path);
    if (hit != lib_.placeCache.end()) return hit->second;
    ++g_placeMisses;

    FolderPlace place;
    std::string q = slashes(path);
    std::string r = slashes(libraryRoot_);
    trim_trailing_slashes(q);
    trim_trailing_slashes(r);
    const bool inside = !r.empty() && q.size() > r.size() + 1 && q[r.size()] == '/' &&
                        lower(q.substr(0, r.size())) == lower(r);
    if (!inside) {
        place.label = vadodo::path_file(q);
    } else {
        std::vector<std::string> parts;
        std::size_t start = r.size() + 1;
        while (start <= q.size()) {
            std::size_t end = q.find('/', start);
            if (end == std::string::npos) end = q.size();
            if (end > start) parts.push_back(q.substr(start, end - start));
            start = end + 1;
        }
        if (!parts.empty()) place.label = parts.back();
        std::string at = r;
        for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
            at += '/';
            at += parts[i];
            place.ancestors.push_back(at);
        }
        if (!place.ancestors.empty()) place.header = place.ancestors.back();
    }
    lib_.placeCache.emplace(path, place);
    return place;
}

std::vector<std::string> Backend::headerAncestors(const std::string& groupFolder) const {
    return folderPlace(groupFolder).ancestors;
}

// ---- The view ---------------------------------------------------------------

void Backend::rebuildLibraryViewSoon() {
    emit libraryChanged();
    QTimer::singleShot(30, this, &Backend::rebuildLibraryView);
}

void Backend::rebuildLibraryView() {
    lib_.placeCache.clear();

    // Classified, without resource-fork files, backups and hidden sessions unless shown, in
    // folder order. Right after a scan the walk's worker has made it already.
    const vadodo::ScanOptions options = libraryScanOptions();
    std::vector<vadodo::SessionEntry> rows;
    if (lib_.builtFresh && same_options(options, lib_.builtOptions))
        rows = std::move(lib_.built);
    else
        rows = vadodo::build_library(lib_.sessionPaths, options);
    lib_.built.clear();
    lib_.builtFresh = false;

    auto keep = [&rows](auto&& wanted) {
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [&](const vadodo::SessionEntry& e) { return !wanted(e); }),
                   rows.end());
    };
    if (libraryPrefs_.only != 0)
        keep([](const vadodo::SessionEntry& e) { return e.hidden || e.is_backup; });
    if (!lib_.typeFilter.isEmpty()) {
        std::vector<std::string> suffixes;
        for (const QString& piece : lib_.typeFilter.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            suffixes.push_back("." + piece.toStdString());
        keep([&](const vadodo::SessionEntry& e) {
            const std::string p = lower(e.path);
            for (const std::string& s : suffixes)
                if (p.size() >= s.size() && p.compare(p.size() - s.size(), s.size(), s) == 0) return true;
            return false;
        });
    }
    if (!lib_.filter.isEmpty()) {
        const std::string needle = lower(lib_.filter.toStdString());
        keep([&](const vadodo::SessionEntry& e) {
            return lower(e.stem).find(needle) != std::string::npos ||
                   lower(e.folder).find(needle) != std::string::npos;
        });
    }

    if (lib_.current != -1) {
        lib_.current = -1;
        emit libraryCurrentChanged();
    }

    lib_.ambiguousStems.clear();
    std::map<std::string, std::string> stemExt;
    for (const vadodo::SessionEntry& e : rows) {
        const std::string stem = lower(e.stem);
        const std::string ext = session_extension(e.path);
        const auto it = stemExt.find(stem);
        if (it == stemExt.end())
            stemExt.emplace(stem, ext);
        else if (it->second != ext)
            lib_.ambiguousStems.insert(stem);
    }

    lib_.folderNewest.clear();
    std::map<std::string, long long> headerNewest;
    const int sort = libraryPrefs_.sort;
    const bool grouped = libraryPrefs_.groupByFolder;
    if (grouped && sort == 1) {
        for (const vadodo::SessionEntry& e : rows) {
            const auto t = lib_.modTimes.find(lower(e.path));
            const long long time = t == lib_.modTimes.end() ? 0 : t->second;
            long long& newest = lib_.folderNewest[lower(vadodo::project_dir_of(e.dir))];
            newest = std::max(newest, time);
        }
        for (const auto& [folder, time] : lib_.folderNewest) {
            for (const std::string& a : folderPlace(folder).ancestors) {
                const auto [it, added] = headerNewest.emplace(lower(a), time);
                if (!added && it->second < time) it->second = time;
            }
        }
    }

    LibraryOrder order;
    order.sort = sort;
    order.grouped = grouped;
    order.backend = this;
    order.headerNewest = &headerNewest;
    order.modTimes = &lib_.modTimes;
    order.folderNewest = &lib_.folderNewest;
    order.sort_rows(rows);

    rebuildFolderTables(rows);
    libraryModel_.set(std::move(rows));
    ++lib_.folderRev;
    emit foldersChanged();
    emit libraryChanged();
}

// ---- What undo keeps of the library -----------------------------------------

const std::vector<std::string>& Backend::hiddenList() const { return libraryPrefs_.hidden; }

void Backend::setHiddenList(const std::vector<std::string>& list) {
    libraryPrefs_.hidden = list;
    saveConfig();
    rebuildLibraryView();
}

bool Backend::scannedModTime(const std::string& loweredPath, long long& mtime) const {
    const auto it = lib_.modTimes.find(loweredPath);
    if (it == lib_.modTimes.end()) return false;
    mtime = it->second;
    return true;
}
