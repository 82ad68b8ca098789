// The session library: its settings, the scan of the root on a worker thread, the view's
// rebuild (filters, order, derived tables) and hiding sessions.
#include "library/library.h"

#include <QDir>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

#include "appstate.h"
#include "common/text_helpers.h"
#include "common/undo_history.h"
#include "settings/settings.h"

long g_placeCalls = 0;
long g_placeMisses = 0;

namespace {

QString q(const std::string& utf8) { return QString::fromStdString(utf8); }

// library.hidden: the paths joined by ";", with a ";" of a path written twice, so a path
// holding ";" comes back whole. A list of paths without ";" is written as earlier builds
// wrote it. A hidden path is a session below the library's root, never starting with ";", so
// a run of them reads one way: each pair is a ";" of the path, and one left over ends it.
std::string join_hidden(const std::vector<std::string>& hidden) {
    std::string out;
    for (const std::string& h : hidden) {
        if (!out.empty()) out += ';';
        for (const char c : h) {
            if (c == ';') out += ';';
            out += c;
        }
    }
    return out;
}

// A file of an earlier build reads as it did then (every ";" ends a path, empty pieces are
// dropped) unless it holds two ";" in a row, which only a path holding ";" gave; such a path
// never came back whole there either.
std::vector<std::string> split_hidden(const std::string& text) {
    std::vector<std::string> out;
    std::string piece;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != ';') {
            piece += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == ';') {
            piece += ';';
            ++i;
        } else {
            if (!piece.empty()) out.push_back(std::move(piece));
            piece.clear();
        }
    }
    if (!piece.empty()) out.push_back(std::move(piece));
    return out;
}

// A cleaned path ("/" separators) that names the same folder wherever the program was
// started. Qt counts Windows' "D:Music" as absolute, but it lies below the drive's current
// folder.
bool absolute_folder(const QString& path) {
    if (path.size() >= 2 && path.at(0).isLetter() && path.at(1) == QLatin1Char(':') &&
        (path.size() == 2 || path.at(2) != QLatin1Char('/')))
        return false;
    return QDir::isAbsolutePath(path);
}

// The root a typed or stored folder names: "~" and "~/..." below the home folder, cleaned,
// with native separators; false for a folder that is still relative, which would be looked
// for below whatever folder the program was started in.
bool library_root_of(const QString& typed, QString& root) {
    QString path = QDir::fromNativeSeparators(typed);
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + path.mid(1);
    path = QDir::cleanPath(path);
    if (!absolute_folder(path)) return false;
    root = QDir::toNativeSeparators(path);
    return true;
}

}  // namespace

Library::Library(Settings& settings, UndoHistory& undo, const Host& host, QObject* parent)
    : QObject(parent), settings_(settings), undo_(undo), host_(host), libraryModel_(this) {
    settings_.addMirror([this](vadodo::Config& c) { mirrorInto(c); });
    undo_.addPart([this](UndoSnapshot& s) { s.hidden = libraryPrefs_.hidden; });

    // Every change of the library's shape moves the layout revision.
    auto bump_layout = [this] {
        ++libraryLayoutRev_;
        emit libraryLayoutChanged();
    };
    connect(&libraryModel_, &QAbstractItemModel::modelReset, this, bump_layout);
    connect(&libraryModel_, &QAbstractItemModel::rowsInserted, this, bump_layout);
    connect(&libraryModel_, &QAbstractItemModel::rowsRemoved, this, bump_layout);
    connect(this, &Library::foldersChanged, this, bump_layout);
    connect(this, &Library::libraryChanged, this, bump_layout);

    firstScanTimer_.setSingleShot(true);
    firstScanTimer_.setInterval(150);
    connect(&firstScanTimer_, &QTimer::timeout, this, &Library::scanLibrary);
}

Library::~Library() = default;

// ---- vantrel.cfg ------------------------------------------------------------

void Library::load() {
    const vadodo::Config& config = settings_.config();
    // Taken as a typed root is: a relative one, which earlier builds kept, is none.
    QString root;
    const QString stored = QString::fromStdString(config.get("library.root"));
    libraryRoot_ = !stored.isEmpty() && library_root_of(stored, root) ? root.toStdString() : std::string();
    libraryPrefs_.groupByFolder = config.get_bool("library.group_by_folder", false);
    libraryPrefs_.sort = Settings::leadingInt(config.get("library.sort", "0"));
    libraryPrefs_.only = Settings::leadingInt(config.get("library.only", "0"));
    libraryPrefs_.showBackups = config.get_bool("library.show_backups", false);

    libraryPrefs_.hidden = split_hidden(config.get("library.hidden"));
}

void Library::mirrorInto(vadodo::Config& c) const {
    c.set("library.root", libraryRoot_);
    c.set_bool("library.group_by_folder", libraryPrefs_.groupByFolder);
    c.set("library.sort", std::to_string(libraryPrefs_.sort));
    c.set("library.only", std::to_string(libraryPrefs_.only));
    c.set_bool("library.show_backups", libraryPrefs_.showBackups);
    c.set("library.hidden", join_hidden(libraryPrefs_.hidden));
}

void Library::startFirstScan() {
    if (!libraryRoot_.empty()) firstScanTimer_.start();
}

// ---- Settings ---------------------------------------------------------------

int Library::libraryCount() const { return libraryModel_.rowCount(); }

int Library::hiddenCount() const {
    if (lib_.hiddenCountFresh && lib_.viewSettings.options.hidden == libraryPrefs_.hidden)
        return lib_.hiddenCount;
    int n = 0;
    for (const vadodo::SessionEntry& e : lib_.files->entries)
        if (!e.is_backup && vadodo::is_hidden(e.path, libraryPrefs_.hidden)) ++n;
    return n;
}

int Library::backupCount() const {
    return int(std::count_if(lib_.files->entries.begin(), lib_.files->entries.end(),
                             [](const vadodo::SessionEntry& e) { return e.is_backup; }));
}

bool Library::scanned() const { return lib_.scanned; }
bool Library::scanning() const { return lib_.scanning; }
QString Library::libraryRoot() const { return q(libraryRoot_); }
bool Library::showBackups() const { return libraryPrefs_.showBackups; }
bool Library::showHidden() const { return lib_.showHidden; }
int Library::libraryOnly() const { return libraryPrefs_.only; }
QString Library::filter() const { return lib_.filter; }
bool Library::groupByFolder() const { return libraryPrefs_.groupByFolder; }
int Library::librarySort() const { return libraryPrefs_.sort; }
QString Library::typeFilter() const { return lib_.typeFilter; }
int Library::libraryPathQueueCount(const std::string& path) const { return host_.libraryPathQueueCount(path); }

LibraryModel* Library::libraryModel() const { return const_cast<LibraryModel*>(&libraryModel_); }
const std::vector<vadodo::SessionEntry>& Library::libraryView() const { return libraryModel_.rows(); }

// A folder that is not absolute once "~" is expanded is refused: the root stays as it was.
void Library::setLibraryRoot(const QString& v) {
    QString root;
    if (!v.isEmpty() && !library_root_of(v, root)) return;
    if (root == libraryRoot()) return;
    libraryRoot_ = root.toStdString();
    settings_.save();
    emit libraryChanged();
}

void Library::setShowBackups(bool v) {
    libraryPrefs_.showBackups = v;
    if (!v && !lib_.showHidden) libraryPrefs_.only = 0;
    settings_.save();
    rebuildLibraryViewSoon();
}

void Library::setShowHidden(bool v) {
    lib_.showHidden = v;
    if (!v && !libraryPrefs_.showBackups) libraryPrefs_.only = 0;
    rebuildLibraryViewSoon();
}

void Library::setLibraryOnly(int v) {
    const int only = (v != 0 && (lib_.showHidden || libraryPrefs_.showBackups)) ? 1 : 0;
    if (only == libraryPrefs_.only) return;
    libraryPrefs_.only = only;
    settings_.save();
    rebuildLibraryViewSoon();
}

void Library::setLibrarySort(int v) {
    if (v == libraryPrefs_.sort) return;
    libraryPrefs_.sort = v;
    settings_.save();
    rebuildLibraryViewSoon();
}

void Library::setFilter(const QString& v) {
    if (v == lib_.filter) return;
    lib_.filter = v;
    requestLibraryView();
}

void Library::setGroupByFolder(bool v) {
    if (v == libraryPrefs_.groupByFolder) return;
    libraryPrefs_.groupByFolder = v;
    settings_.save();
    requestLibraryView();
}

// Only the three session words are a type filter, exactly as written.
void Library::setTypeFilter(const QString& v) {
    const bool word = v == QLatin1String("ptx") || v == QLatin1String("ptf") || v == QLatin1String("pts");
    const QString t = word ? v : QString();
    if (t == lib_.typeFilter) return;
    lib_.typeFilter = t;
    requestLibraryView();
}

bool Library::typeShown(const QString& ext) const {
    if (lib_.typeFilter.isEmpty()) return false;
    return (QLatin1Char(';') + lib_.typeFilter + QLatin1Char(';'))
        .contains(QLatin1Char(';') + ext + QLatin1Char(';'));
}

void Library::setTypeShown(const QString& ext, bool on) {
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

vadodo::ScanOptions Library::libraryScanOptions() const {
    vadodo::ScanOptions o;
    o.show_backups = libraryPrefs_.showBackups;
    o.hidden = libraryPrefs_.hidden;
    o.show_hidden = lib_.showHidden;
    return o;
}

LibraryViewSettings Library::libraryViewSettings() const {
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
void Library::scanLibrary() {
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
void Library::finishLibraryScan(LibraryScan scan) {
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

void Library::setLibraryScanForTest(std::vector<std::string> paths, std::map<std::string, long long> times) {
    ++lib_.scanGeneration;
    LibraryScan scan;
    scan.files.sessionPaths = std::move(paths);
    scan.files.modTimes = std::move(times);
    classify_and_view(scan, libraryViewSettings());
    finishLibraryScan(std::move(scan));
}

void Library::rescanLibraryFresh() {
    if (!libraryPrefs_.hidden.empty()) {
        undo_.push();
        libraryPrefs_.hidden.clear();
        settings_.save();
    }
    scanLibrary();
}

// Forgets the root and the scan; a scan still running is dropped.
void Library::clearLibrary() {
    if (lib_.scanning) {
        ++lib_.scanGeneration;
        lib_.scanning = false;
        emit scanningChanged();
    }
    libraryRoot_.clear();
    lib_.files = std::make_shared<const LibraryFiles>();
    lib_.hiddenCountFresh = false;
    lib_.scanned = false;
    settings_.save();
    requestLibraryView();
}

void Library::chooseLibraryFolder(const QUrl& folder) {
    const QString path = folder.toLocalFile();
    if (path.isEmpty()) return;
    setLibraryRoot(path);
    scanLibrary();
}

// ---- Hiding -----------------------------------------------------------------

void Library::hideSession(int libraryIndex) {
    const vadodo::SessionEntry* e = libraryModel_.at(libraryIndex);
    if (!e) return;
    const std::string path = e->path;
    undo_.push();
    libraryPrefs_.hidden.push_back(path);
    settings_.save();
    requestLibraryView();
}

void Library::unhideSession(int libraryIndex) {
    const vadodo::SessionEntry* e = libraryModel_.at(libraryIndex);
    if (!e) return;
    const std::string key = lower(e->path);
    undo_.push();
    auto& hidden = libraryPrefs_.hidden;
    const auto it = std::find_if(hidden.begin(), hidden.end(),
                                 [&](const std::string& h) { return lower(h) == key; });
    if (it != hidden.end()) hidden.erase(it);
    settings_.save();
    requestLibraryView();
}

void Library::unhideAll() {
    if (libraryPrefs_.hidden.empty()) return;
    undo_.push();
    libraryPrefs_.hidden.clear();
    lib_.showHidden = false;
    settings_.save();
    requestLibraryView();
}

// ---- Folder places ----------------------------------------------------------

const Library::FolderPlace& Library::folderPlace(const std::string& path) const {
    ++g_placeCalls;
    if (lib_.places.root() != libraryRoot_) lib_.places = LibraryPlaces(libraryRoot_);
    if (!lib_.places.worked_out(path)) ++g_placeMisses;
    return lib_.places.at(path);
}

std::vector<std::string> Library::headerAncestors(const std::string& groupFolder) const {
    return folderPlace(groupFolder).ancestors;
}

QString Library::sessionAt(int viewIndex) const {
    const auto& view = libraryView();
    if (viewIndex < 0 || viewIndex >= int(view.size())) return {};
    return QString::fromStdString(view[std::size_t(viewIndex)].path);
}

QStringList Library::sessionsOfGroup(const QString& groupPath) const {
    const std::string group = groupPath.toStdString();
    QStringList paths;
    for (const vadodo::SessionEntry& e : libraryView())
        if (!e.hidden && vadodo::project_dir_of(e.dir) == group) paths << QString::fromStdString(e.path);
    return paths;
}

QStringList Library::sessionsUnderHeader(const QString& header) const {
    const std::string wanted = lower(header.toStdString());
    QStringList paths;
    if (wanted.empty()) return paths;
    for (const vadodo::SessionEntry& e : libraryView()) {
        if (e.hidden) continue;
        for (const std::string& a : headerAncestors(vadodo::project_dir_of(e.dir))) {
            if (lower(a) != wanted) continue;
            paths << QString::fromStdString(e.path);
            break;
        }
    }
    return paths;
}

QStringList Library::shownSessions() const {
    QStringList paths;
    for (const vadodo::SessionEntry& e : libraryView())
        if (!e.hidden) paths << QString::fromStdString(e.path);
    return paths;
}

// ---- The view ---------------------------------------------------------------

void Library::rebuildLibraryViewSoon() {
    emit libraryChanged();
    ++lib_.rebuildsDue;
    QTimer::singleShot(30, this, [this] {
        --lib_.rebuildsDue;
        requestLibraryView();
    });
}

void Library::rebuildLibraryView() {
    applyLibraryView(build_library_view(libraryViewSettings(), *lib_.files));
}

// The worker gets copies of the settings and a share of the scan's files. Its view is taken
// when it is still the newest asked for and the settings still hold; a view applied since
// (a scan's, or one made at once) makes it old.
void Library::requestLibraryView() {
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

void Library::applyLibraryView(LibraryView view) {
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

const std::vector<std::string>& Library::hiddenList() const { return libraryPrefs_.hidden; }

void Library::setHiddenList(const std::vector<std::string>& list) {
    libraryPrefs_.hidden = list;
    settings_.save();
    requestLibraryView();
}

void Library::restoreHidden(const std::vector<std::string>& list) {
    if (list != libraryPrefs_.hidden) setHiddenList(list);
}

bool Library::scannedModTime(const std::string& loweredPath, long long& mtime) const {
    const auto it = lib_.files->modTimes.find(loweredPath);
    if (it == lib_.files->modTimes.end()) return false;
    mtime = it->second;
    return true;
}
