// The facade's side of the session library: every member forwards to the library.
#include "backend/backend.h"
#include "library/library_model.h"

#include "library/library.h"

// The library's signals come out of the facade.
void Backend::wireLibrary() {
    // Signals are connected directly to signals, so the facade sends its own each time the library
    // does and no slot runs in between. Call this once and after library_ is set, as a second call
    // would double each signal.
    connect(library_, &Library::libraryChanged, this, &Backend::libraryChanged);
    connect(library_, &Library::scanningChanged, this, &Backend::scanningChanged);
    connect(library_, &Library::foldersChanged, this, &Backend::foldersChanged);
    connect(library_, &Library::libraryLayoutChanged, this, &Backend::libraryLayoutChanged);
    connect(library_, &Library::libraryCurrentChanged, this, &Backend::libraryCurrentChanged);
}

// From here down the facade keeps no copy of the library's state: each getter asks library_ again.
// An index is only as good as the list it was read from, so read it again after the library
// changes.
int Backend::libraryCount() const { return library_->libraryCount(); }
bool Backend::libraryCapped() const { return library_->libraryCapped(); }
int Backend::hiddenCount() const { return library_->hiddenCount(); }
int Backend::backupCount() const { return library_->backupCount(); }
bool Backend::scanned() const { return library_->scanned(); }
bool Backend::scanning() const { return library_->scanning(); }
QString Backend::libraryRoot() const { return library_->libraryRoot(); }
void Backend::setLibraryRoot(const QString& v) { library_->setLibraryRoot(v); }
bool Backend::showBackups() const { return library_->showBackups(); }
void Backend::setShowBackups(bool v) { library_->setShowBackups(v); }
bool Backend::showHidden() const { return library_->showHidden(); }
void Backend::setShowHidden(bool v) { library_->setShowHidden(v); }
int Backend::libraryOnly() const { return library_->libraryOnly(); }
void Backend::setLibraryOnly(int v) { library_->setLibraryOnly(v); }
QString Backend::filter() const { return library_->filter(); }
void Backend::setFilter(const QString& v) { library_->setFilter(v); }
bool Backend::groupByFolder() const { return library_->groupByFolder(); }
void Backend::setGroupByFolder(bool v) { library_->setGroupByFolder(v); }
int Backend::librarySort() const { return library_->librarySort(); }
void Backend::setLibrarySort(int v) { library_->setLibrarySort(v); }
QString Backend::typeFilter() const { return library_->typeFilter(); }
void Backend::setTypeFilter(const QString& v) { library_->setTypeFilter(v); }
bool Backend::typeShown(const QString& ext) const { return library_->typeShown(ext); }
void Backend::setTypeShown(const QString& ext, bool on) { library_->setTypeShown(ext, on); }
LibraryModel* Backend::libraryModel() const { return library_->libraryModel(); }
// Gives the library's own vector, not a copy. References and iterators into it must not be kept
// across a call that may rebuild the view.
const std::vector<vadodo::SessionEntry>& Backend::libraryView() const { return library_->libraryView(); }

void Backend::scanLibrary() { library_->scanLibrary(); }
void Backend::rescanLibraryFresh() { library_->rescanLibraryFresh(); }
void Backend::clearLibrary() { library_->clearLibrary(); }
void Backend::chooseLibraryFolder(const QUrl& folder) { library_->chooseLibraryFolder(folder); }
// The time comes back through mtime and the return value says whether one was found, so test the
// result before using mtime. As the parameter's name says, the path must be lowered by the caller;
// it is not changed here.
bool Backend::scannedModTime(const std::string& loweredPath, long long& mtime) const {
    return library_->scannedModTime(loweredPath, mtime);
}

// This takes an index into the library, while setHiddenList() takes the whole list of strings at
// once. Neither the index nor the list is checked on this side.
void Backend::hideSession(int libraryIndex) { library_->hideSession(libraryIndex); }
void Backend::unhideSession(int libraryIndex) { library_->unhideSession(libraryIndex); }
void Backend::unhideAll() { library_->unhideAll(); }
const std::vector<std::string>& Backend::hiddenList() const { return library_->hiddenList(); }
void Backend::setHiddenList(const std::vector<std::string>& list) { library_->setHiddenList(list); }

int Backend::folderRev() const { return library_->folderRev(); }
bool Backend::anyOpen() const { return library_->anyOpen(); }
bool Backend::allOpen() const { return library_->allOpen(); }
bool Backend::allExpanded() const { return library_->allExpanded(); }
void Backend::setAllExpanded(bool v) { library_->setAllExpanded(v); }
bool Backend::isCollapsed(const QString& folder) const { return library_->isCollapsed(folder); }
void Backend::toggleFolder(const QString& folder) { library_->toggleFolder(folder); }
QString Backend::folderHeader(const QString& folder) const { return library_->folderHeader(folder); }
QString Backend::folderLabel(const QString& folder) const { return library_->folderLabel(folder); }
// The rev goes on as given and is not compared with folderRev() here. The same holds for the other
// calls below that take one.
QStringList Backend::headerLinesAt(const QString& folder, int rev) const {
    return library_->headerLinesAt(folder, rev);
}
bool Backend::headerShown(const QString& header, int rev) const { return library_->headerShown(header, rev); }
QString Backend::headerTrail(const QString& header) const { return library_->headerTrail(header); }
bool Backend::folderShown(const QString& folder, int rev) const { return library_->folderShown(folder, rev); }
bool Backend::isHeaderCollapsed(const QString& header) const { return library_->isHeaderCollapsed(header); }
int Backend::sessionsUnderHeader(const QString& header, int rev) const {
    return library_->sessionsUnderHeader(header, rev);
}
void Backend::toggleHeader(const QString& header) { library_->toggleHeader(header); }
int Backend::sessionsInFolder(const QString& folder, int rev) const {
    return library_->sessionsInFolder(folder, rev);
}
QString Backend::folderPath(const QString& folder) const { return library_->folderPath(folder); }
// Returns a reference owned by the library, whereas headerAncestors() below builds its list by
// value. Only the second can be kept freely by the caller.
const Backend::FolderPlace& Backend::folderPlace(const std::string& path) const {
    return library_->folderPlace(path);
}
std::vector<std::string> Backend::headerAncestors(const std::string& groupFolder) const {
    return library_->headerAncestors(groupFolder);
}

int Backend::libraryLayoutRev() const { return library_->libraryLayoutRev(); }

// The first report of the list's row heights also sets up the window's popup window filter.
void Backend::setLibraryMetrics(int oneLine, int twoLine, int section, int header) {
    // The flag is static, so it is shared by all Backend objects and lasts as long as the program:
    // the filter is installed once per process, not once per object.
    static bool installed = false;
    if (!installed) {
        // Set before the call, so that if installing leads back into this method the filter is not
        // installed a second time.
        installed = true;
        installPopupWindowFilter();
    }
    // Runs on every call, not just the first, so later changes of the row heights still reach the
    // library.
    library_->setLibraryMetrics(oneLine, twoLine, section, header);
}
double Backend::libraryExactHeight() { return library_->libraryExactHeight(); }
// Positions are doubles, so fractions of a pixel are kept on the way between the view and the
// library. The three geometry calls are not const, so they cannot be made through a const Backend.
double Backend::libraryRowTop(int row) { return library_->libraryRowTop(row); }
int Backend::libraryRowAt(double y) { return library_->libraryRowAt(y); }
int Backend::libraryCurrent() const { return library_->libraryCurrent(); }
void Backend::setLibraryCurrent(int i) { library_->setLibraryCurrent(i); }
void Backend::moveLibraryCurrent(int delta) { library_->moveLibraryCurrent(delta); }

void Backend::toggleLibraryCurrent() {
    const int current = library_->libraryCurrent();
    // The current row may be unset or left over from a longer list. With 5 sessions, 0 to 4 pass,
    // while -1 and 5 do nothing. The toggle itself is the facade's own toggleInQueue(), since this
    // step crosses from the library to the queue.
    if (current >= 0 && current < libraryCount()) toggleInQueue(current);
}

// Lets the facade's other code ask for a new view without reaching into library_. Take a fresh
// libraryView() afterwards.
void Backend::rebuildLibraryView() { library_->rebuildLibraryView(); }

