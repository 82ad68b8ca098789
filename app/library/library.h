// The session library: the root and its scan on a worker thread, the view's settings, filters
// and order, hiding sessions, the folder groups with their open and closed state, the rows'
// geometry for the list's scroll bar, and the current row. It owns the list model the QML layer
// shows; its saved settings are fields of vantrel.cfg, written through the settings' mirror.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <map>
#include <string>
#include <vector>

#include "library/library_model.h"
#include "library/library_state.h"

namespace vadodo {
class Config;
}
class Settings;
class UndoHistory;

class Library : public QObject, private LibraryModel::Source {
    Q_OBJECT
public:
    // What the library reads of the queue.
    struct Host {
        // How many queued rows hold the session (UTF-8 path).
        virtual int libraryPathQueueCount(const std::string& path) const = 0;

    protected:
        ~Host() = default;
    };
    using FolderPlace = LibraryFolderPlace;

    // Hiding and unhiding are undo steps of `undo`, whose snapshots get the hidden list.
    Library(Settings& settings, UndoHistory& undo, const Host& host, QObject* parent = nullptr);
    ~Library() override;

    // ---- vantrel.cfg ----
    // Takes the library's fields from the settings as loaded.
    void load();
    // Writes the library's fields into a store, as a save writes them.
    void mirrorInto(vadodo::Config& c) const;
    // With a root, its first scan follows shortly.
    void startFirstScan();

    // ---- settings and counts ----
    int libraryCount() const;
    // The last walk of the library root stopped at its limit of sessions.
    bool libraryCapped() const { return lib_.capped; }
    int hiddenCount() const;
    int backupCount() const;
    bool scanned() const;
    bool scanning() const;
    QString libraryRoot() const;
    // Empty forgets the root. Any other folder is cleaned, a leading "~" becomes the home
    // folder, and a folder still not absolute is refused, leaving the root as it was.
    void setLibraryRoot(const QString& v);
    bool showBackups() const;
    void setShowBackups(bool v);
    bool showHidden() const;
    void setShowHidden(bool v);
    int libraryOnly() const;
    void setLibraryOnly(int v);
    QString filter() const;
    void setFilter(const QString& v);
    bool groupByFolder() const;
    void setGroupByFolder(bool v);
    int librarySort() const;
    void setLibrarySort(int v);
    QString typeFilter() const;
    void setTypeFilter(const QString& v);
    bool typeShown(const QString& ext) const;
    void setTypeShown(const QString& ext, bool on);
    LibraryModel* libraryModel() const;
    // The rows of the library list.
    const std::vector<vadodo::SessionEntry>& libraryView() const;
    // What a press on the list queues: the session of a row ("" outside the list), the shown
    // sessions of a folder group or below a header (named as its folder is, ASCII case
    // folded), every shown session.
    QString sessionAt(int viewIndex) const;
    QStringList sessionsOfGroup(const QString& groupPath) const;
    QStringList sessionsUnderHeader(const QString& header) const;
    QStringList shownSessions() const;

    // ---- the scan ----
    void scanLibrary();
    // Brings every hidden session back (one undo step) and scans again.
    void rescanLibraryFresh();
    void clearLibrary();
    void chooseLibraryFolder(const QUrl& folder);
    // The modification time the last scan saw for the (ASCII-lower-cased) path.
    bool scannedModTime(const std::string& loweredPath, long long& mtime) const;

    // ---- hiding ----
    void hideSession(int libraryIndex);
    void unhideSession(int libraryIndex);
    void unhideAll();
    const std::vector<std::string>& hiddenList() const;
    // Replaces the hidden list, saves the settings and rebuilds the view.
    void setHiddenList(const std::vector<std::string>& list);
    // An undo step's hidden list put back; nothing happens when it is the list held.
    void restoreHidden(const std::vector<std::string>& list);

    // ---- folder groups ----
    int folderRev() const;
    bool anyOpen() const;
    bool allOpen() const;
    bool allExpanded() const;
    void setAllExpanded(bool v);
    bool isCollapsed(const QString& folder) const;
    void toggleFolder(const QString& folder);
    QString folderHeader(const QString& folder) const;
    QString folderLabel(const QString& folder) const;
    QStringList headerLinesAt(const QString& folder, int rev) const;
    bool headerShown(const QString& header, int rev) const;
    QString headerTrail(const QString& header) const;
    bool folderShown(const QString& folder, int rev) const;
    bool isHeaderCollapsed(const QString& header) const;
    int sessionsUnderHeader(const QString& header, int rev) const;
    void toggleHeader(const QString& header);
    int sessionsInFolder(const QString& folder, int rev) const;
    QString folderPath(const QString& folder) const;
    // Where a folder (UTF-8 path) sits below the library root; kept until the next rebuild.
    const FolderPlace& folderPlace(const std::string& path) const override;
    // The header folders above a group folder.
    std::vector<std::string> headerAncestors(const std::string& groupFolder) const;

    // ---- geometry and the current row ----
    int libraryLayoutRev() const;
    void setLibraryMetrics(int oneLine, int twoLine, int section, int header);
    double libraryExactHeight();
    double libraryRowTop(int row);
    int libraryRowAt(double y);
    int libraryCurrent() const;
    void setLibraryCurrent(int i);
    void moveLibraryCurrent(int delta);

    // ---- the view ----
    // The view made again from the last scan and the settings: at once, or 30 ms from now.
    void rebuildLibraryView();
    void rebuildLibraryViewSoon();
    // The view made again after a change of the settings: at once for a small library, on a
    // worker for a large one, so the window never waits for it.
    void requestLibraryView();

    // Test hooks: a finished scan of these paths and times, without reading the disk; the
    // times the last scan read; rows put in the model as they are.
    void setLibraryScanForTest(std::vector<std::string> paths, std::map<std::string, long long> times);
    const std::map<std::string, long long>& libraryTimesForTest() const { return lib_.files->modTimes; }
    void setLibraryViewForTest(std::vector<vadodo::SessionEntry> rows) { libraryModel_.set(std::move(rows)); }
    // Test hooks: the number of scanned sessions from which a view after a change of the
    // settings is made on a worker; whether such a view is being made.
    void setLibraryViewOnWorkerFromForTest(std::size_t sessions) { lib_.viewOnWorkerFrom = sessions; }
    bool libraryViewPendingForTest() const { return lib_.viewsInFlight > 0; }
    // Test hook: no view is due or being made, so the model holds the view of the settings.
    bool libraryViewSettledForTest() const { return lib_.viewsInFlight == 0 && lib_.rebuildsDue == 0; }

signals:
    void libraryChanged();
    void scanningChanged();
    void foldersChanged();
    void libraryLayoutChanged();
    void libraryCurrentChanged();

private:
    void foldersToggled(const char* what, const QString& name, const char* frames);
    // What the model's roles read.
    int libraryPathQueueCount(const std::string& path) const override;
    bool libraryStemAmbiguous(const std::string& loweredStem) const override {
        return lib_.ambiguousStems.count(loweredStem) != 0;
    }
    // True when one of the place's headers is closed.
    bool anyHeaderClosed(const FolderPlace& place) const;
    vadodo::ScanOptions libraryScanOptions() const;
    // What the library view depends on beside the scan, as set now.
    LibraryViewSettings libraryViewSettings() const;
    void finishLibraryScan(LibraryScan scan);
    // Puts a made view in the model with its tables; a view still being made is dropped.
    void applyLibraryView(LibraryView view);
    void ensureLibGeometry();

    Settings& settings_;
    UndoHistory& undo_;
    const Host& host_;

    // The library's settings as the settings file holds them (the root is libraryRoot_).
    struct LibraryPrefs {
        bool groupByFolder = false;
        int sort = 0;
        int only = 0;
        bool showBackups = false;
        std::vector<std::string> hidden;
    };
    LibraryPrefs libraryPrefs_;
    std::string libraryRoot_;
    LibraryState lib_;
    int libraryLayoutRev_ = 0;
    QTimer firstScanTimer_;
    // Made last: the model reads the state above.
    LibraryModel libraryModel_;
};
