// The session library: its settings, the scan of the root on a worker thread, the view's
// rebuild (filters, order, derived tables) and hiding sessions.
#include "backend/backend.h"

#include <QDir>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

#include "common/text_helpers.h"

long g_placeCalls = 0;
long g_placeMisses = 0;

namespace {

QString q(const std::string& utf8) { return QString::fromStdString(utf8); }

}  // namespace

// ---- Settings ---------------------------------------------------------------

int Backend::libraryCount() const { return libraryModel_.rowCount(); }

int Backend::hiddenCount() const {
    if (lib_.hiddenCountFresh && lib_.viewSettings.options.hidden == libraryPrefs_.hidden)
        return lib_.hiddenCount;
    int n = 0;
    for (const vadodo::SessionEntry& e : lib_.files->entries)
        if (!e.is_backup && vadodo::is_hidden(e.path, libraryPrefs_.hidden)) ++n;
    return n;
}

int Backend::backupCount() const {
    return int(std::count_if(lib_.files->entries.begin(), lib_.files->entries.end(),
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
    requestLibraryView();
}

void Backend::setGroupByFolder(bool v) {
    if (v == libraryPrefs_.groupByFolder) return;
    libraryPrefs_.groupByFolder = v;
    saveConfig();
    requestLibraryView();
}

// Only the three session words are a type filter, exactly as written.
void Backend::setTypeFilter(const QString& v) {
    const bool word = v == QLatin1String("ptx") || v == QLatin1String("ptf") || v == QLatin1String("pts");
    const QString t = word ? v : QString();
    if (t == lib_.typeFilter) return;
    lib_.typeFilter = t;
    requestLibraryView();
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
    requestLibraryView();
}

vadodo::ScanOptions Backend::libraryScanOptions() const {
    vadodo::ScanOptions o;
    o.show_backups = libraryPrefs_.showBackups;
    o.hidden = libraryPrefs_.hidden;
    o.show_hidden = lib_.showHidden;
    return o;
}

LibraryViewSettings Backend::libraryViewSettings() const {
    LibraryViewSettings s;
    s.root = libraryRoot_;
    s.options = libraryScanOptions();
    s.only = libraryPrefs_.only;
    s.typeFilter = lib_.typeFilter;
    s.filter = lib_.filter;
    s.sort = libraryPrefs_.sort;
    s.grouped = libraryPrefs_.groupByFolder;
    return s;
}

// ---- The scan ---------------------------------------------------------------

// The walk runs on a worker over copies of the root and the view's settings, and makes the
// view there too, so a large tree never holds up the window. A scan asked for while another
// runs takes its place: the older result is dropped when it arrives.
void Backend::scanLibrary() {
    if (libraryRoot_.empty()) return;
    const std::uint64_t generation = ++lib_.scanGeneration;
    const std::string root = QDir::fromNativeSeparators(libraryRoot()).toStdString();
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
    watcher->setFuture(QtConcurrent::run(&scan_library_root, root, libraryViewSettings()));
}

// The scan's view is taken when the settings it was made with still hold; after a change of
// them during the walk, the view is asked for again with the new ones.
void Backend::finishLibraryScan(LibraryScan scan) {
    lib_.files = std::make_shared<const LibraryFiles>(std::move(scan.files));
    lib_.hiddenCountFresh = false;
    lib_.capped = scan.capped;
    if (lib_.scanning) {
        lib_.scanning = false;
        emit scanningChanged();
    }
    lib_.scanned = true;
    if (scan.view.settings == libraryViewSettings())
        applyLibraryView(std::move(scan.view));
    else
        requestLibraryView();
}

void Backend::setLibraryScanForTest(std::vector<std::string> paths, std::map<std::string, long long> times) {
    ++lib_.scanGeneration;
    LibraryScan scan;
    scan.files.sessionPaths = std::move(paths);
    scan.files.modTimes = std::move(times);
    classify_and_view(scan, libraryViewSettings());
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
    lib_.files = std::make_shared<const LibraryFiles>();
    lib_.hiddenCountFresh = false;
    lib_.scanned = false;
    saveConfig();
    requestLibraryView();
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
    requestLibraryView();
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
    requestLibraryView();
}

void Backend::unhideAll() {
    if (libraryPrefs_.hidden.empty()) return;
    pushUndo();
    libraryPrefs_.hidden.clear();
    lib_.showHidden = false;
    saveConfig();
    requestLibraryView();
}

// ---- Folder places ----------------------------------------------------------

const Backend::FolderPlace& Backend::folderPlace(const std::string& path) const {
    ++g_placeCalls;
    if (lib_.places.root() != libraryRoot_) lib_.places = LibraryPlaces(libraryRoot_);
    if (!lib_.places.worked_out(path)) ++g_placeMisses;
    return lib_.places.at(path);
}

std::vector<std::string> Backend::headerAncestors(const std::string& groupFolder) const {
    return folderPlace(groupFolder).ancestors;
}

// ---- The view ---------------------------------------------------------------

void Backend::rebuildLibraryViewSoon() {
    emit libraryChanged();
    ++lib_.rebuildsDue;
    QTimer::singleShot(30, this, [this] {
        --lib_.rebuildsDue;
        requestLibraryView();
    });
}

void Backend::rebuildLibraryView() {
    applyLibraryView(build_library_view(libraryViewSettings(), *lib_.files));
}

// The worker gets copies of the settings and a share of the scan's files. Its view is taken
// when it is still the newest asked for and the settings still hold; a view applied since
// (a scan's, or one made at once) makes it old.
void Backend::requestLibraryView() {
    if (lib_.files->sessionPaths.size() < lib_.viewOnWorkerFrom) {
        rebuildLibraryView();
        return;
    }
    const std::uint64_t generation = ++lib_.viewGeneration;
    ++lib_.viewsInFlight;
    auto* watcher = new QFutureWatcher<LibraryView>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        --lib_.viewsInFlight;
        if (generation != lib_.viewGeneration) return;
        LibraryView view = watcher->future().takeResult();
        if (view.settings == libraryViewSettings())
            applyLibraryView(std::move(view));
        else
            requestLibraryView();
    });
    watcher->setFuture(QtConcurrent::run(
        [settings = libraryViewSettings(), files = lib_.files] { return build_library_view(settings, *files); }));
}

void Backend::applyLibraryView(LibraryView view) {
    ++lib_.viewGeneration;
    if (lib_.current != -1) {
        lib_.current = -1;
        emit libraryCurrentChanged();
    }
    lib_.viewSettings = std::move(view.settings);
    lib_.ambiguousStems = std::move(view.ambiguousStems);
    lib_.places = std::move(view.places);
    lib_.folderCounts = std::move(view.folderCounts);
    lib_.headerCounts = std::move(view.headerCounts);
    lib_.knownHeaders = std::move(view.knownHeaders);
    lib_.headerLines = std::move(view.headerLines);
    lib_.hiddenCount = view.hiddenCount;
    lib_.hiddenCountFresh = true;
    libraryModel_.set(std::move(view.rows));
    ++lib_.folderRev;
    emit foldersChanged();
    emit libraryChanged();
}

// ---- What undo keeps of the library -----------------------------------------

const std::vector<std::string>& Backend::hiddenList() const { return libraryPrefs_.hidden; }

void Backend::setHiddenList(const std::vector<std::string>& list) {
    libraryPrefs_.hidden = list;
    saveConfig();
    requestLibraryView();
}

bool Backend::scannedModTime(const std::string& loweredPath, long long& mtime) const {
    const auto it = lib_.files->modTimes.find(loweredPath);
    if (it == lib_.files->modTimes.end()) return false;
    mtime = it->second;
    return true;
}
