// The session library: scan and view, folder grouping, the list model and its geometry.
#include "backend/backend.h"

int Backend::libraryCount() const { return 0; }
int Backend::hiddenCount() const { return 0; }
int Backend::backupCount() const { return 0; }
bool Backend::scanned() const { return false; }
QString Backend::libraryRoot() const { return {}; }
void Backend::setLibraryRoot(const QString&) {}
bool Backend::showBackups() const { return false; }
void Backend::setShowBackups(bool) {}
bool Backend::showHidden() const { return false; }
void Backend::setShowHidden(bool) {}
int Backend::libraryOnly() const { return 0; }
void Backend::setLibraryOnly(int) {}
QString Backend::filter() const { return {}; }
void Backend::setFilter(const QString&) {}
bool Backend::groupByFolder() const { return false; }
void Backend::setGroupByFolder(bool) {}
int Backend::librarySort() const { return 0; }
void Backend::setLibrarySort(int) {}
QString Backend::typeFilter() const { return {}; }
void Backend::setTypeFilter(const QString&) {}
int Backend::folderRev() const { return 0; }
bool Backend::anyOpen() const { return false; }
bool Backend::allOpen() const { return false; }
bool Backend::allExpanded() const { return false; }
void Backend::setAllExpanded(bool) {}
int Backend::libraryLayoutRev() const { return 0; }
bool Backend::scanning() const { return false; }
LibraryModel* Backend::libraryModel() const { return {}; }
void Backend::scanLibrary() {}
void Backend::rescanLibraryFresh() {}
void Backend::clearLibrary() {}
void Backend::chooseLibraryFolder(const QUrl&) {}
void Backend::hideSession(int) {}
void Backend::unhideSession(int) {}
void Backend::unhideAll() {}
bool Backend::typeShown(const QString&) const { return false; }
void Backend::setTypeShown(const QString&, bool) {}
bool Backend::isCollapsed(const QString&) const { return false; }
void Backend::toggleFolder(const QString&) {}
QString Backend::folderHeader(const QString&) const { return {}; }
QString Backend::folderLabel(const QString&) const { return {}; }
QStringList Backend::headerLinesAt(const QString&, int) const { return {}; }
bool Backend::headerShown(const QString&, int) const { return false; }
QString Backend::headerTrail(const QString&) const { return {}; }
bool Backend::folderShown(const QString&, int) const { return false; }
bool Backend::isHeaderCollapsed(const QString&) const { return false; }
int Backend::sessionsUnderHeader(const QString&, int) const { return 0; }
void Backend::toggleHeader(const QString&) {}
int Backend::sessionsInFolder(const QString&, int) const { return 0; }
QString Backend::folderPath(const QString&) const { return {}; }
int Backend::libraryCurrent() const { return -1; }
void Backend::setLibraryCurrent(int) {}
void Backend::moveLibraryCurrent(int) {}
void Backend::toggleLibraryCurrent() {}
void Backend::setLibraryMetrics(int, int, int, int) {}
double Backend::libraryExactHeight() { return 0.0; }
double Backend::libraryRowTop(int) { return 0.0; }
int Backend::libraryRowAt(double) { return -1; }
