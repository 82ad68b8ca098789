// Backend: the one object the QML interface talks to. This header holds its whole QML
// interface (properties, invokables, slots and signals); the members live in files by concern
// beside it: backend.cpp (construction, data folder, timers, teardown, the start-up members),
// backend_settings.cpp, backend_queue.cpp, backend_queue_file.cpp, backend_queue_model.cpp,
// backend_marks.cpp, backend_editing.cpp, backend_destinations.cpp, backend_undo.cpp,
// backend_pins.cpp, backend_presets.cpp, backend_library.cpp, backend_runs.cpp,
// backend_checks.cpp, backend_reports.cpp, backend_history.cpp, backend_data_files.cpp,
// backend_service.cpp and backend_shell.cpp. What the tests reach beyond the interface they
// reach from the owners (tests/support/whole_app.h), not through here.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QWindow>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "appstate.h"
#include "common/data_file_writer.h"
#include "common/conversion.h"
#include "common/seeded_report.h"
#include "service/update_manifest.h"
#include "settings/settings_edit.h"
#include "runs/run_hand_offs.h"
#include "common/undo_state.h"
#include "history/conversions_model.h"
#include "library/library_view.h"
#include "queue/queue_model.h"
#include "platform/trash_platform.h"
#include "queue_fwd.h"

// A slot takes queue rows: their meta-type is made where moc reads the facade, not in every
// file that includes it.
Q_MOC_INCLUDE("queue_row.h")

class QEvent;
class DataFiles;
class Checks;
class History;
class QueueEditing;
class QueueSettingsEdits;
class RowSettings;
class ReportCache;
class QueueIntake;
class RunLock;
class Runs;
class SessionQueue;
class Settings;
class UndoHistory;
class Shell;
class Library;
class LibraryModel;
class ProblemReports;
class QNetworkAccessManager;
class Service;
namespace compose {
class Owners;
class UndoSteps;
}
namespace desktop_platform {
struct DesktopCall;
}

// Made over the owners (compose::Owners), which main.cpp makes, wires and starts; it holds
// pointers to them and forwards to them. No owner sees it.
class Backend : public QObject {
    Q_OBJECT
    // The library's model is a property; only the generated code needs its whole type.
    Q_MOC_INCLUDE("library/library_model.h")
    // notify settingsChanged
    Q_PROPERTY(QString destSource READ destSource NOTIFY settingsChanged)
    Q_PROPERTY(QString suffixPreview READ suffixPreview NOTIFY settingsChanged)
    Q_PROPERTY(QString suffixFolder READ suffixFolder NOTIFY settingsChanged)
    Q_PROPERTY(QString suffixFile READ suffixFile NOTIFY settingsChanged)
    Q_PROPERTY(QString suffixStem READ suffixStem NOTIFY settingsChanged)
    Q_PROPERTY(QString suffixSanitized READ suffixSanitized NOTIFY settingsChanged)
    Q_PROPERTY(QString flaggedText READ flaggedText NOTIFY settingsChanged)
    Q_PROPERTY(int flaggedCount READ flaggedCount NOTIFY settingsChanged)
    Q_PROPERTY(bool destinationUnset READ destinationUnset NOTIFY settingsChanged)
    // Why no ticked row can run although rows are ticked: every one of them has a destination
    // that cannot be written; empty otherwise.
    Q_PROPERTY(QString unwritableWhy READ unwritableWhy NOTIFY queueChanged)
    Q_PROPERTY(bool copyMedia READ copyMedia WRITE setCopyMedia NOTIFY settingsChanged)
    Q_PROPERTY(bool shareAudio READ shareAudio WRITE setShareAudio NOTIFY settingsChanged)
    Q_PROPERTY(int destMode READ destMode WRITE setDestMode NOTIFY settingsChanged)
    Q_PROPERTY(QString destPath READ destPath WRITE setDestPath NOTIFY settingsChanged)
    Q_PROPERTY(QString nameSuffix READ nameSuffix WRITE setNameSuffix NOTIFY settingsChanged)
    Q_PROPERTY(bool revealFolder READ revealFolder WRITE setRevealFolder NOTIFY settingsChanged)
    Q_PROPERTY(bool notifyFinish READ notifyFinish WRITE setNotifyFinish NOTIFY settingsChanged)
    Q_PROPERTY(bool noClick READ noClick WRITE setNoClick NOTIFY settingsChanged)
    Q_PROPERTY(bool skipHidden READ skipHidden WRITE setSkipHidden NOTIFY settingsChanged)
    Q_PROPERTY(bool skipInactive READ skipInactive WRITE setSkipInactive NOTIFY settingsChanged)
    Q_PROPERTY(bool keepFrozen READ keepFrozen WRITE setKeepFrozen NOTIFY settingsChanged)
    Q_PROPERTY(bool plainFades READ plainFades WRITE setPlainFades NOTIFY settingsChanged)
    Q_PROPERTY(bool plainMaster READ plainMaster WRITE setPlainMaster NOTIFY settingsChanged)
    Q_PROPERTY(bool dropAltTakes READ dropAltTakes WRITE setDropAltTakes NOTIFY settingsChanged)
    Q_PROPERTY(bool noStretch READ noStretch WRITE setNoStretch NOTIFY settingsChanged)
    Q_PROPERTY(bool keepInaudible READ keepInaudible WRITE setKeepInaudible NOTIFY settingsChanged)
    Q_PROPERTY(bool truncateMidi READ truncateMidi WRITE setTruncateMidi NOTIFY settingsChanged)
    Q_PROPERTY(bool noPlaceholders READ noPlaceholders WRITE setNoPlaceholders NOTIFY settingsChanged)
    Q_PROPERTY(bool preferClap READ preferClap WRITE setPreferClap NOTIFY settingsChanged)
    Q_PROPERTY(bool noStandIns READ noStandIns WRITE setNoStandIns NOTIFY settingsChanged)
    Q_PROPERTY(bool tempoRamps READ tempoRamps WRITE setTempoRamps NOTIFY settingsChanged)
    Q_PROPERTY(bool noTrackColors READ noTrackColors WRITE setNoTrackColors NOTIFY settingsChanged)
    Q_PROPERTY(bool noClipColors READ noClipColors WRITE setNoClipColors NOTIFY settingsChanged)
    Q_PROPERTY(int ptTheme READ ptTheme WRITE setPtTheme NOTIFY settingsChanged)
    Q_PROPERTY(int commentsMode READ commentsMode WRITE setCommentsMode NOTIFY settingsChanged)
    Q_PROPERTY(int bypassedMode READ bypassedMode WRITE setBypassedMode NOTIFY settingsChanged)
    Q_PROPERTY(bool checkUpdatesOnLaunch READ checkUpdatesOnLaunch WRITE setCheckUpdatesOnLaunch NOTIFY settingsChanged)
    Q_PROPERTY(bool tourSeen READ tourSeen WRITE setTourSeen NOTIFY settingsChanged)
    Q_PROPERTY(int startView READ startView WRITE setStartView NOTIFY settingsChanged)
    Q_PROPERTY(QString themeMode READ themeMode WRITE setThemeMode NOTIFY settingsChanged)
    Q_PROPERTY(int textScale READ textScale WRITE setTextScale NOTIFY settingsChanged)
    // notify queueChanged
    Q_PROPERTY(QString copyMediaLine READ copyMediaLine NOTIFY queueChanged)
    Q_PROPERTY(QString destDisplay READ destDisplay NOTIFY queueChanged)
    Q_PROPERTY(int queueCount READ queueCount NOTIFY queueChanged)
    Q_PROPERTY(int checkedCount READ checkedCount NOTIFY queueChanged)
    Q_PROPERTY(QString queueBytesText READ queueBytesText NOTIFY queueChanged)
    Q_PROPERTY(int collisionCount READ collisionCount NOTIFY queueChanged)
    Q_PROPERTY(int collisionRowCount READ collisionRowCount NOTIFY queueChanged)
    Q_PROPERTY(int queueMarkedCount READ queueMarkedCount NOTIFY queueChanged)
    Q_PROPERTY(int attentionRowCount READ attentionRowCount NOTIFY queueChanged)
    Q_PROPERTY(int customRowCount READ customRowCount NOTIFY queueChanged)
    Q_PROPERTY(bool hasCopiedSettings READ hasCopiedSettings NOTIFY queueChanged)
    Q_PROPERTY(QString copiedSettingsText READ copiedSettingsText NOTIFY queueChanged)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY queueChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY queueChanged)
    Q_PROPERTY(int attentionCount READ attentionCount NOTIFY queueChanged)
    Q_PROPERTY(int preflightPending READ preflightPending NOTIFY queueChanged)
    Q_PROPERTY(int preflightTotal READ preflightTotal NOTIFY queueChanged)
    Q_PROPERTY(int queueCurrent READ queueCurrent WRITE setQueueCurrent NOTIFY queueChanged)
    // notify convertChanged
    Q_PROPERTY(bool converting READ converting NOTIFY convertChanged)
    Q_PROPERTY(bool settingsLocked READ settingsLocked NOTIFY convertChanged)
    Q_PROPERTY(bool converterFound READ converterFound NOTIFY convertChanged)
    Q_PROPERTY(QString converterPath READ converterPath NOTIFY convertChanged)
    Q_PROPERTY(double progress READ progress NOTIFY convertChanged)
    Q_PROPERTY(QString progressText READ progressText NOTIFY convertChanged)
    Q_PROPERTY(bool paused READ paused NOTIFY convertChanged)
    Q_PROPERTY(QString progressSub READ progressSub NOTIFY convertChanged)
    Q_PROPERTY(bool copying READ copying NOTIFY convertChanged)
    Q_PROPERTY(double copyProgress READ copyProgress NOTIFY convertChanged)
    Q_PROPERTY(QString etaText READ etaText NOTIFY convertChanged)
    Q_PROPERTY(bool queueLocked READ queueLocked NOTIFY convertChanged)
    Q_PROPERTY(bool cancelling READ cancelling NOTIFY convertChanged)
    // notify selectionChanged
    Q_PROPERTY(QString selectedReportTitle READ selectedReportTitle NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedReportText READ selectedReportText NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedOutput READ selectedOutput NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedReportPath READ selectedReportPath NOTIFY selectionChanged)
    Q_PROPERTY(bool selectedExists READ selectedExists NOTIFY selectionChanged)
    Q_PROPERTY(bool selectedReportExists READ selectedReportExists NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedProblem READ selectedProblem NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedProblemSent READ selectedProblemSent NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedProblemId READ selectedProblemId NOTIFY selectionChanged)
    Q_PROPERTY(bool selectedConverted READ selectedConverted NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedSource READ selectedSource NOTIFY selectionChanged)
    Q_PROPERTY(bool selectedSourceExists READ selectedSourceExists NOTIFY selectionChanged)
    Q_PROPERTY(int selectedConversion READ selectedConversion WRITE setSelectedConversion NOTIFY selectionChanged)
    // notify conversionsChanged
    Q_PROPERTY(int conversionCount READ conversionCount NOTIFY conversionsChanged)
    Q_PROPERTY(int unreadCount READ unreadCount NOTIFY conversionsChanged)
    Q_PROPERTY(int markedConversionCount READ markedConversionCount NOTIFY conversionsChanged)
    Q_PROPERTY(int totalConversionCount READ totalConversionCount NOTIFY conversionsChanged)
    Q_PROPERTY(QString revealTarget READ revealTarget NOTIFY conversionsChanged)
    Q_PROPERTY(QString attachReportTitle READ attachReportTitle NOTIFY conversionsChanged)
    Q_PROPERTY(bool showAllConversions READ showAllConversions WRITE setShowAllConversions NOTIFY conversionsChanged)
    Q_PROPERTY(QString conversionFilter READ conversionFilter WRITE setConversionFilter NOTIFY conversionsChanged)
    // notify libraryChanged
    Q_PROPERTY(int libraryCount READ libraryCount NOTIFY libraryChanged)
    Q_PROPERTY(bool libraryCapped READ libraryCapped NOTIFY libraryChanged)
    Q_PROPERTY(int hiddenCount READ hiddenCount NOTIFY libraryChanged)
    Q_PROPERTY(int backupCount READ backupCount NOTIFY libraryChanged)
    Q_PROPERTY(bool scanned READ scanned NOTIFY libraryChanged)
    Q_PROPERTY(QString libraryRoot READ libraryRoot WRITE setLibraryRoot NOTIFY libraryChanged)
    Q_PROPERTY(bool showBackups READ showBackups WRITE setShowBackups NOTIFY libraryChanged)
    Q_PROPERTY(bool showHidden READ showHidden WRITE setShowHidden NOTIFY libraryChanged)
    Q_PROPERTY(int libraryOnly READ libraryOnly WRITE setLibraryOnly NOTIFY libraryChanged)
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY libraryChanged)
    Q_PROPERTY(bool groupByFolder READ groupByFolder WRITE setGroupByFolder NOTIFY libraryChanged)
    Q_PROPERTY(int librarySort READ librarySort WRITE setLibrarySort NOTIFY libraryChanged)
    Q_PROPERTY(QString typeFilter READ typeFilter WRITE setTypeFilter NOTIFY libraryChanged)
    // notify foldersChanged
    Q_PROPERTY(int folderRev READ folderRev NOTIFY foldersChanged)
    Q_PROPERTY(bool anyOpen READ anyOpen NOTIFY foldersChanged)
    Q_PROPERTY(bool allOpen READ allOpen NOTIFY foldersChanged)
    Q_PROPERTY(bool allExpanded READ allExpanded WRITE setAllExpanded NOTIFY foldersChanged)
    // notify reportProgress
    Q_PROPERTY(bool reportBusy READ reportBusy NOTIFY reportProgress)
    Q_PROPERTY(int reportDone READ reportDone NOTIFY reportProgress)
    Q_PROPERTY(int reportTotal READ reportTotal NOTIFY reportProgress)
    // notify updateStateChanged
    Q_PROPERTY(bool updateInstallable READ updateInstallable NOTIFY updateStateChanged)
    Q_PROPERTY(bool updateNeedsTerms READ updateNeedsTerms NOTIFY updateStateChanged)
    // notify usageChanged
    Q_PROPERTY(bool usageAsked READ usageAsked NOTIFY usageChanged)
    Q_PROPERTY(bool usageShare READ usageShare WRITE setUsageShare NOTIFY usageChanged)
    // notify viewRestored
    Q_PROPERTY(int viewNow READ viewNow WRITE setViewNow NOTIFY viewRestored)
    Q_PROPERTY(bool drawerNow READ drawerNow WRITE setDrawerNow NOTIFY viewRestored)
    // notify libraryLayoutChanged
    Q_PROPERTY(int libraryLayoutRev READ libraryLayoutRev NOTIFY libraryLayoutChanged)
    // notify libraryCurrentChanged
    Q_PROPERTY(int libraryCurrent READ libraryCurrent WRITE setLibraryCurrent NOTIFY libraryCurrentChanged)
    // notify presetsChanged
    Q_PROPERTY(int presetRev READ presetRev NOTIFY presetsChanged)
    // notify scanningChanged
    Q_PROPERTY(bool scanning READ scanning NOTIFY scanningChanged)
    // notify bulkQueueChangeChanged
    Q_PROPERTY(bool bulkQueueChange READ bulkQueueChange NOTIFY bulkQueueChangeChanged)
    // notify converterProbed
    Q_PROPERTY(QStringList missingFlags READ missingFlags NOTIFY converterProbed)
    // notify crashOfferChanged
    Q_PROPERTY(bool crashOffer READ crashOffer WRITE setCrashOffer NOTIFY crashOfferChanged)
    // notify dragScrollingChanged
    Q_PROPERTY(bool dragScrolling READ dragScrolling WRITE setDragScrolling NOTIFY dragScrollingChanged)
    // notify uiDarkChanged
    Q_PROPERTY(bool uiDark READ uiDark WRITE setUiDark NOTIFY uiDarkChanged)
    // notify desktopDarkChanged: whether the "system" look is the dark one (the desktop's
    // light or dark setting; dark when unknown, and always under Qt 6.4)
    Q_PROPERTY(bool desktopDark READ desktopDark NOTIFY desktopDarkChanged)
    // constant
    Q_PROPERTY(LibraryModel* libraryModel READ libraryModel CONSTANT)
    Q_PROPERTY(QueueModel* queueModel READ queueModel CONSTANT)
    Q_PROPERTY(ConversionsModel* conversionsModel READ conversionsModel CONSTANT)
    Q_PROPERTY(bool firstBoot READ firstBoot CONSTANT)
    Q_PROPERTY(bool devTools READ devTools CONSTANT)
    Q_PROPERTY(QString appDataDir READ appDataDir CONSTANT)
    Q_PROPERTY(QString appVersion READ appVersion CONSTANT)
    Q_PROPERTY(int appBuildNumber READ appBuildNumber CONSTANT)
    Q_PROPERTY(double lockupAspect READ lockupAspect CONSTANT)
    Q_PROPERTY(double lockupTagRatio READ lockupTagRatio CONSTANT)
    Q_PROPERTY(bool usageFeature READ usageFeature CONSTANT)
    Q_PROPERTY(QString appBuild READ appBuild CONSTANT)
    Q_PROPERTY(QString supportEmail READ supportEmail CONSTANT)
    Q_PROPERTY(QString contactEmail READ contactEmail CONSTANT)
    Q_PROPERTY(QString websiteUrl READ websiteUrl CONSTANT)
    Q_PROPERTY(QString devStartOpen READ devStartOpen CONSTANT)
    Q_PROPERTY(bool startSettingsOpen READ startSettingsOpen CONSTANT)
    Q_PROPERTY(int textScaleNow READ textScaleNow CONSTANT)

public:
    explicit Backend(compose::Owners& owners, QObject* parent = nullptr);
    ~Backend() override;

    // Set by the start-up before the interface loads: "--settings-open" and
    // "--reopen-app-settings" on the command line.
    void setStartSettingsOpen(bool on);
    void setReopenAppSettings(bool on);

    // The data folder (UTF-8, "/" separators, no trailing separator).
    const std::string& dataDir() const;
    // Whether REAPER's projects folder found at construction is the guessed default (REAPER
    // is installed but names no folder).
    bool reaperDirIsDefault() const;

    // The loads of the constructor, each owned by its concern.
    void loadConfig();
    void saveConfig();
    void checkLastRunEnded();
    void loadPresets();
    void stopBackgroundCheck();
    void resyncRun();

    // Start-up, restart and the shell values: property accessors
    QString appDataDir() const;
    QString appVersion() const;
    QString devStartOpen() const;
    bool startSettingsOpen() const;
    int textScaleNow() const;
    // Settings, per-session overrides and presets: property accessors
    QString flaggedText() const;
    int flaggedCount() const;
    bool revealFolder() const;
    void setRevealFolder(bool v);
    bool notifyFinish() const;
    void setNotifyFinish(bool v);
    bool noClick() const;
    void setNoClick(bool v);
    bool skipHidden() const;
    void setSkipHidden(bool v);
    bool skipInactive() const;
    void setSkipInactive(bool v);
    bool keepFrozen() const;
    void setKeepFrozen(bool v);
    bool plainFades() const;
    void setPlainFades(bool v);
    bool plainMaster() const;
    void setPlainMaster(bool v);
    bool dropAltTakes() const;
    void setDropAltTakes(bool v);
    bool noStretch() const;
    void setNoStretch(bool v);
    bool keepInaudible() const;
    void setKeepInaudible(bool v);
    bool truncateMidi() const;
    void setTruncateMidi(bool v);
    bool noPlaceholders() const;
    void setNoPlaceholders(bool v);
    bool preferClap() const;
    void setPreferClap(bool v);
    bool noStandIns() const;
    void setNoStandIns(bool v);
    bool tempoRamps() const;
    void setTempoRamps(bool v);
    bool noTrackColors() const;
    void setNoTrackColors(bool v);
    bool noClipColors() const;
    void setNoClipColors(bool v);
    int ptTheme() const;
    void setPtTheme(int v);
    int commentsMode() const;
    void setCommentsMode(int v);
    int bypassedMode() const;
    void setBypassedMode(int v);
    bool tourSeen() const;
    void setTourSeen(bool v);
    int startView() const;
    void setStartView(int v);
    QString themeMode() const;
    void setThemeMode(const QString& v);
    int textScale() const;
    void setTextScale(int v);
    int viewNow() const;
    void setViewNow(int v);
    bool drawerNow() const;
    void setDrawerNow(bool v);
    int presetRev() const;
    bool firstBoot() const;
    // The queue: document, adding, editing, ticks and marks, undo, destinations: property accessors
    QString destSource() const;
    QString suffixPreview() const;
    QString suffixFolder() const;
    QString suffixFile() const;
    QString suffixStem() const;
    QString suffixSanitized() const;
    bool destinationUnset() const;
    QString unwritableWhy() const;
    bool copyMedia() const;
    void setCopyMedia(bool v);
    bool shareAudio() const;
    void setShareAudio(bool v);
    int destMode() const;
    void setDestMode(int v);
    QString destPath() const;
    void setDestPath(const QString& v);
    // The folder picker's choice: mode 2 with that folder, as one step; no other switch moves.
    Q_INVOKABLE void chooseDestFolder(const QString& path);
    QString nameSuffix() const;
    void setNameSuffix(const QString& v);
    QString copyMediaLine() const;
    QString destDisplay() const;
    int queueCount() const;
    int checkedCount() const;
    QString queueBytesText() const;
    int collisionCount() const;
    int attentionCount() const;
    QueueModel* queueModel() const;
    // The session library: scan, grouping and geometry: property accessors
    int libraryCount() const;
    // The last walk of the library root stopped at its limit of sessions.
    bool libraryCapped() const;
    int hiddenCount() const;
    int backupCount() const;
    bool scanned() const;
    QString libraryRoot() const;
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
    int folderRev() const;
    bool anyOpen() const;
    bool allOpen() const;
    bool allExpanded() const;
    void setAllExpanded(bool v);
    int libraryLayoutRev() const;
    bool scanning() const;
    LibraryModel* libraryModel() const;
    // Runs: starting, following, pausing, the converter and media copies: property accessors
    bool converting() const;
    bool converterFound() const;
    QString converterPath() const;
    double progress() const;
    QString progressText() const;
    bool paused() const;
    QString progressSub() const;
    bool copying() const;
    double copyProgress() const;
    QString revealTarget() const;
    QStringList missingFlags() const;
    // Conversion history, its list and the selected conversion: property accessors
    QString selectedReportTitle() const;
    QString selectedReportText() const;
    QString selectedOutput() const;
    QString selectedReportPath() const;
    bool selectedExists() const;
    bool selectedReportExists() const;
    QString selectedProblem() const;
    QString selectedProblemSent() const;
    QString selectedProblemId() const;
    bool selectedConverted() const;
    QString selectedSource() const;
    bool selectedSourceExists() const;
    int selectedConversion() const;
    void setSelectedConversion(int v);
    int conversionCount() const;
    QString attachReportTitle() const;
    ConversionsModel* conversionsModel() const;
    // Crash marker, updates, usage summaries, desktop services, problem reports and feedback: property accessors
    bool checkUpdatesOnLaunch() const;
    void setCheckUpdatesOnLaunch(bool v);
    bool updateInstallable() const;
    bool updateNeedsTerms() const;
    bool usageAsked() const;
    bool usageShare() const;
    void setUsageShare(bool v);
    bool crashOffer() const;
    void setCrashOffer(bool v);
    int appBuildNumber() const;
    bool usageFeature() const;
    QString appBuild() const;
    QString supportEmail() const;
    QString contactEmail() const;
    QString websiteUrl() const;
    // Event filters, native window services, cursors and image hooks: property accessors
    bool dragScrolling() const;
    void setDragScrolling(bool v);
    bool uiDark() const;
    void setUiDark(bool on);
    bool desktopDark() const;
    bool devTools() const;
    double lockupAspect() const;
    double lockupTagRatio() const;

    // Start-up, restart and the shell values
    Q_INVOKABLE bool takeReopenAppSettings();
    Q_INVOKABLE bool startRestartedCopy();
    // Runs: starting, following, pausing, the converter and media copies
    Q_INVOKABLE int lastRunMade() const;
    Q_INVOKABLE void togglePause();
    // Conversion history, its list and the selected conversion
    Q_INVOKABLE void markConversion(int i, bool on);
    Q_INVOKABLE bool conversionMarked(int i) const;
    Q_INVOKABLE void markConversionRange(int a, int b);
    Q_INVOKABLE void markConversionRangeAdd(int a, int b);
    Q_INVOKABLE void clearConversionMarks();
    Q_INVOKABLE void markAllConversions();
    Q_INVOKABLE void setShowAllConversions(bool v);
    Q_INVOKABLE void setConversionFilter(const QString& q);
    // Crash marker, updates, usage summaries, desktop services, problem reports and feedback
    Q_INVOKABLE QString crashDetails() const;
    Q_INVOKABLE QString crashDetailsFor(const QString& during) const;
    Q_INVOKABLE void devFactoryRestart();
    Q_INVOKABLE void checkForUpdates();
    Q_INVOKABLE bool isNewer(const QString& candidate) const;
    Q_INVOKABLE QString skippedVersion() const;
    Q_INVOKABLE void skipVersion(const QString& v);
    Q_INVOKABLE QString licenseFilesDir() const;
    Q_INVOKABLE QStringList licenseFiles() const;
    Q_INVOKABLE QVariantList releaseNotes() const;
    Q_INVOKABLE QString takeUpgradedFrom();
    Q_INVOKABLE int compareVersions(const QString& a, const QString& b) const;
    Q_INVOKABLE void downloadUpdate();
    Q_INVOKABLE void cancelUpdateDownload();
    Q_INVOKABLE bool installUpdate();
    Q_INVOKABLE bool updateSelfTest() const;
    Q_INVOKABLE void fetchUpdateTerms();
    Q_INVOKABLE void acceptUpdateTerms();
    Q_INVOKABLE QString devMacUpdateTarget(const QString& bundle, const QString& home) const;
    Q_INVOKABLE void answerUsage(bool yes);
    Q_INVOKABLE QString lastUsageSummary() const;
    // Why that summary was not sent; "" when it was.
    Q_INVOKABLE QString lastUsageNotSent() const;
    Q_INVOKABLE QString clipboardText() const;
    Q_INVOKABLE QString localPath(const QUrl& url) const;
    Q_INVOKABLE QString fileUrl(const QString& path) const;
    // Whether Qt's file and folder dialogs can be shown here; when not (a module their own QML
    // needs is missing), pickerRefused says why. Found once, at the first ask.
    Q_INVOKABLE bool pickerReady();
    // The same for the dialog that takes several files at once (Qt.labs.platform's: without a
    // platform dialog, Qt Widgets' file dialog in a window of its own).
    Q_INVOKABLE bool filesPickerReady();
    // A folder picker's Open that gave no folder: pickerGaveNoFolder, and nothing chosen.
    Q_INVOKABLE void reportEmptyPick();
    // Qt Widgets' dialogs are drawn in these colours from now on: QPalette role names
    // ("Window", "Text", "Highlight", ...) to colours.
    Q_INVOKABLE void setDialogColours(const QVariantMap& roles);
    Q_INVOKABLE QString devMailtoText(const QString& subject, const QString& body) const;
    Q_INVOKABLE QStringList runProblemIds() const;
    Q_INVOKABLE QVariantList problemInfo(const QStringList& ids) const;
    Q_INVOKABLE QString problemReportText(const QStringList& ids, const QString& comment, bool includeSession) const;
    Q_INVOKABLE QString sendProblemReport(const QStringList& ids, const QString& comment, bool includeSession);
    // Whether the last sendProblemReport's mail was taken by a mail program.
    Q_INVOKABLE bool problemMailOpened() const;
    // The session files the last sendProblemReport could not copy into its folder.
    Q_INVOKABLE QStringList problemFilesNotCopied() const;
    Q_INVOKABLE bool openMailTo(const QString& to, const QString& subject, const QString& body);
    Q_INVOKABLE void sendProblemReportOnline(const QStringList& ids, const QString& comment, bool includeSession, const QString& replyTo);
    Q_INVOKABLE void sendMessageOnline(const QString& description, bool includeDetails, bool feedback, bool attachConversion, const QString& replyTo);
    // Event filters, native window services, cursors and image hooks
    Q_INVOKABLE void macTakeZoomButton(QObject* window);
    Q_INVOKABLE QVariantMap fitRect(QObject* window) const;
    Q_INVOKABLE QVariantMap screenArea(QObject* window) const;
    Q_INVOKABLE void setWindowBackdrop(QObject* window, const QColor& colour);
    Q_INVOKABLE void windowNote(const QString& line);
    Q_INVOKABLE QString windowState(QObject* window, QObject* over) const;
    Q_INVOKABLE bool windowShown(QObject* window) const;
    Q_INVOKABLE void windowForceShow(QObject* window);
    Q_INVOKABLE bool textScaleFits(QObject* window, int scale) const;
    Q_INVOKABLE void devGrabFrames(const QString& folder, int count);
    Q_INVOKABLE void devWheel(double x, double y, int delta);
    Q_INVOKABLE void devMove(double x, double y);
    Q_INVOKABLE void devRightClick(double x, double y);
    Q_INVOKABLE void devClick(double x, double y);
    Q_INVOKABLE void devDrag(double x1, double y1, double x2, double y2);
    Q_INVOKABLE void devHideNative(QObject* window);
    Q_INVOKABLE void devPressOn(QObject* item);
    Q_INVOKABLE void devType(const QString& text);
    Q_INVOKABLE void devSetLogoIcon(const QVariant& image);

public slots:
    // Start-up, restart and the shell values
    void raiseWindow();
    // Settings, per-session overrides and presets
    void resetFlagged();
    void restoreDefaults();
    QString globalSetting(const QString& key) const;
    void resetAllOverrides();
    void restoreRowDefaults(int i);
    int customRowCount() const;
    void clearAllCustom();
    int nextCustomRow(int after) const;
    bool rowCustom(int i) const;
    bool rowHasSettings(int i) const;
    bool rowReportOverridden(int row) const;
    void setRowOverride(int row, const QString& key, const QString& value);
    void clearRowOverrides(int row);
    void clearRowSettingsOrMarked(int row);
    void pasteRowSettingsMany(const QVariantList& rows);
    bool anySettingsIn(int row) const;
    void pinRowSuffix(int row, const QString& v);
    bool rowSuffixPinned(int row) const;
    void copyRowSettings(int row);
    void pasteRowSettings(int row);
    bool hasCopiedSettings() const;
    QString copiedSettingsText() const;
    QString rowOverride(int row, const QString& key) const;
    QString overridesText(int row) const;
    bool rowDestOverridden(int row) const;
    int rowOverrideCount(int row) const;
    QStringList presetNames(bool row) const;
    bool presetExists(const QString& name, bool row) const;
    void savePreset(const QString& name, bool row, int rowIndex);
    void applyPreset(const QString& name, bool row, int rowIndex);
    void deletePreset(const QString& name, bool row);
    QString presetSummary(const QString& name, bool row) const;
    int presetChangeCount(const QString& name, bool row) const;
    QString activePreset(bool row, int rowIndex) const;
    void clearPreset(bool row, int rowIndex);
    // The queue: document, adding, editing, ticks and marks, undo, destinations
    // Writes queue.tsv now (it is on disk on return).
    bool saveQueue() const;
    // At quit: what waits for its autosave is saved now (the queue with its verdicts).
    void saveBeforeQuit();
    void loadQueue();
    void addToQueue(int libraryIndex);
    void toggleInQueue(int libraryIndex);
    void revealInQueue(int libraryIndex);
    void queueAllVisible();
    void addPaths(const QStringList& paths);
    void addFolderToQueue(const QString& groupPath);
    void addHeaderToQueue(const QString& header);
    void addUrls(const QList<QUrl>& urls);
    bool allQueued(const QStringList& paths) const;
    void pasteFromClipboard();
    void copyCheckedPaths();
    void removeRow(int i);
    void duplicateRow(int i);
    void moveRow(int from, int to);
    void setRowName(int i, const QString& name);
    void clearQueue();
    void removeDuplicates();
    void requestRename(int row);
    void removeRowOrMarked(int row);
    void removeRowKeyboard(int row);
    void duplicateRowN(int i, int count, const QString& base, const QString& dest);
    QVariantList duplicatePlan(const QVariantList& sources, const QStringList& names, const QStringList& dests);
    void sortQueue(int key, bool descending);
    void removeCurrent();
    void setChecked(int i, bool on);
    void setAllChecked(bool on);
    int queueMarkedCount() const;
    bool queueMarked(int row) const;
    void setQueueMarked(int row, bool on);
    void markQueueRange(int a, int b);
    void clearQueueMarks();
    void markAllQueue();
    bool bulkQueueChange() const;
    void beginBulk();
    void endBulk();
    int firstMarkedQueueRow() const;
    void setCheckedRowOrMarked(int row, bool on);
    int attentionRowCount() const;
    int nextAttentionRow(int after) const;
    int selectAnchor(int pane) const;
    void setSelectAnchor(int pane, int row);
    void revealRow(int i);
    int queueFindCount(const QString& text) const;
    int queueFindNext(const QString& text, int after) const;
    void setQueueFilterText(const QString& text);
    bool queueRowShown(int i) const;
    QVariantList queueFindRuns(const QString& text) const;
    void setQueueView(int first, int last);
    QString devRowState(int i) const;
    QVariantList queueMarkedRows() const;
    QString rowDisplayName(int row) const;
    int queueCurrent() const;
    void setQueueCurrent(int i);
    void moveQueueCurrent(int delta, bool extend = false);
    void toggleCheckedSelection();
    bool rowChecked(int row) const;
    void toggleCurrent();
    void setCheckedRange(int a, int b, bool on);
    void markQueueRangeAdd(int a, int b);
    int selectionCountFor(int row) const;
    QVariantMap rowDetails(int row) const;
    // The row's files on disk for the details window, measured beside it: rowFilesMeasured.
    void measureRowFiles(int row);
    void pushUndoForView();
    void beginGesture();
    void endGesture();
    void cancelGesture();
    void beginRowEdit();
    void cancelRowEdit();
    void restoreSnapshot(const std::vector<vadodo::QueueRow>& rows, const QList<int>& marks);
    void pushUndo();
    void undo();
    void redo();
    bool canUndo() const;
    bool canRedo() const;
    void setRowDestination(int i, const QString& dir);
    void clearRowDestination(int i);
    void markAllCollisions();
    int nextCollisionRow(int after) const;
    int collisionRowCount() const;
    QString rowReportDir(int row) const;
    void setRowReportDir(int i, const QString& dir);
    void clearRowReportDir(int i);
    QString fileNameFor(const QString& name) const;
    QString rowDestination(int row) const;
    bool outputTaken(int src, const QString& name) const;
    QString destDescribe(int mode) const;
    // The session library: scan, grouping and geometry
    void scanLibrary();
    void rescanLibraryFresh();
    void clearLibrary();
    void chooseLibraryFolder(const QUrl& folder);
    void hideSession(int libraryIndex);
    void unhideSession(int libraryIndex);
    void unhideAll();
    bool typeShown(const QString& ext) const;
    void setTypeShown(const QString& ext, bool on);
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
    int libraryCurrent() const;
    void setLibraryCurrent(int i);
    void moveLibraryCurrent(int delta);
    void toggleLibraryCurrent();
    void setLibraryMetrics(int oneLine, int twoLine, int section, int header);
    double libraryExactHeight();
    double libraryRowTop(int row);
    int libraryRowAt(double y);
    // Runs: starting, following, pausing, the converter and media copies
    void convert();
    void cancel();
    bool queueLocked() const;
    bool settingsLocked() const;
    bool cancelling() const;
    QString etaText() const;
    void startNext();
    void onProcFinished(int exitCode, QProcess::ExitStatus status);
    void onCopyDone(bool ok, const QString& error, int bytesWritten);
    void onProcTimeout();
    // Background checks and check reports
    int preflightPending() const;
    int preflightTotal() const;
    bool reportBusy() const;
    int reportDone() const;
    int reportTotal() const;
    void previewReport(int row);
    void saveReports(const QString& folder);
    void checkQueueAgain();
    bool saveReportText(const QString& file, const QString& text);
    QString saveReportAs(const QString& title, const QString& text);
    int reportableCount() const;
    void rebuildPreflight();
    // Conversion history, its list and the selected conversion
    int unreadCount() const;
    int markedConversionCount() const;
    bool showAllConversions() const;
    QString conversionFilter() const;
    void clampSelection();
    int totalConversionCount() const;
    void markAllRead();
    void relocateSelected(const QString& path);
    void relocateSelectedReport(const QString& path);
    QString deletePlan() const;
    int deleteLastCopyCount() const;
    QString firstLastCopyFolder() const;
    QString deleteSharedNote() const;
    void deleteMarkedConversions();
    // Writes conversions.tsv now (it is on disk on return).
    bool saveConversions() const;
    void loadConversions();
    void markSelectedRead();
    // Crash marker, updates, usage summaries, desktop services, problem reports and feedback
    void openPath(const QString& path);
    // Opens a project in REAPER; "" when it went, else what the user is told.
    QString openInReaper(const QString& project);
    void revealPath(const QString& path);
    void copyText(const QString& text);
    void openUrl(const QString& url);
    QString bugReportText(const QString& description, bool includeDetails, bool feedback, bool attachConversion) const;
    QString writeReportFile(const QString& description, bool includeDetails, bool feedback, bool attachConversion) const;
    void openMail(const QString& subject, const QString& body);
    // Event filters, native window services, cursors and image hooks
    bool eventFilter(QObject* watched, QEvent* event) override;
    void installPopupWindowFilter();
    // Starts the reports of the user's key presses, clicks and wheel turns (userInput).
    void watchUserInput();
    void setNativeWindow(quintptr handle);
    void perfMark(const QString& mark, double ms);
    QPointF cursorPos() const;
    void setPanCursor(int dir, int axes);
    void setGrabCursor(bool on);
    void setScrollDragCursor(bool on);
    static bool dumpPanCursors(const QString& folder);

public:
    // Paths another launch handed over: added, and the first new row shown in the queue.
    void addHandedOver(const QStringList& paths);
    // The data folder, made ready before anything is read from it: an older version's folder
    // moved in, its name's case corrected, the folder made. Its path.
    static QString settleDataFolder();
    // What "Stop and quit" does before the window closes, for a quit the system asks for: a
    // running conversion stopped (what it had written removed), everything pending saved, the
    // running marker removed.
    void prepareQuit();

    // ---- history: reports, the verdict cache and closing rows into the history ----
    // The cached report of a session (UTF-8 path): its own, else a seed report of its stem,
    // else an empty record. Valid while the record stays in the cache.
    const SeededReport& seeded(const std::string& sessionPath) const;
    // Whether the cached report still describes the session file on disk.
    bool seedFresh(const std::string& sessionPath) const;
    // A converted row (its project written at `written`, UTF-8) becomes a history record and
    // leaves the queue.
    void retireRow(int row, const std::string& written);
    // Marks the row failed (state 5) with its message; callers save and signal.
    void failRow(int row, const QString& message);
    // Adds a history record of a failed conversion of the row; the row stays queued.
    void addFailedConversion(int row, const QString& message, const QString& problem);
    // What the row's history record needs; empty for a row that is not there.
    RowRecordBasis recordBasisOf(int row) const;
    // The history record of a converted project, from what its row held at its start.
    void recordConverted(const RowRecordBasis& basis, const std::string& written);
    // The record's fields the project and its report give (the report is moved to the row's
    // report folder first).
    // The history record of a failed conversion; `rowGone` when its row has left the queue
    // (the record then carries the row's message).
    void recordFailed(const RowRecordBasis& basis, const QString& message, const QString& problem,
                      bool rowGone);
    // "<ms since the epoch>-<counter>", the counter counting the ids of this process.
    QString newProblemId() const;
    // The text shown as a record's report.
    QString reportTextFor(const Conversion* r) const;
    // The history this facade forwards to.
    History& history() const { return *history_; }

signals:
    // Crash marker, updates, usage summaries, desktop services, problem reports and feedback
    void crashOfferChanged();
    void lastRunEndedUnexpectedly();
    void updateCheck(bool ok, const QString& latest, const QString& url, const QString& notes, const QString& error);
    void updateStateChanged();
    void updateDownloadProgress(qlonglong got, qlonglong total);
    void updateDownloadDone(bool ok, const QString& message);
    void updateTermsReady(bool ok, const QString& text, const QString& message);
    void usageChanged();
    // Event filters, native window services, cursors and image hooks
    void pointerPressed(double x, double y, int button, int modifiers);
    void pointerReleased();
    void pointerLanded(bool onControl);
    void popupWindowPressedOutside(QWindow* window);
    void appPressedOn(QWindow* window);
    void pressedOffTheApp();
    // A key press, click or wheel turn reached one of the application's windows.
    void userInput();
    void uiDarkChanged();
    void desktopDarkChanged();
    void zoomRequested();
    void dragScrollingChanged();
    void devPressTick(int n);
    void devPressRemove(int n);
    // Settings, per-session overrides and presets
    void settingsChanged();
    void presetsChanged();
    // The queue: document, adding, editing, ticks and marks, undo, destinations
    void queueChanged();
    void olderSessionsRefused(const QStringList& names);
    // Paths not added for one reason, each as the user gave it: "missing", "empty",
    // "unreadable", "notSession" (a .ptx that holds something else) or "noSessions" (a
    // folder without a session file the library would list).
    void sessionsRefused(const QStringList& paths, const QString& why);
    // A file or folder picker was not opened: `why` in the QML engine's words.
    void pickerRefused(const QString& why);
    void pickerGaveNoFolder();
    // A file or folder the desktop would not open or show: `path` with native separators.
    void openRefused(const QString& path);
    // A launch handed sessions over; `row` is the first row they made.
    void handedOverShown(int row);
    void rowUpdated(int i);
    void renameRequested(int row);
    void bulkQueueChangeChanged();
    // What measureRowFiles found of the row of that serial (see SessionQueue::measureSessionFiles).
    void rowFilesMeasured(int serial, const QVariantMap& files);
    void rowRevealed(int i);
    void copiesShown(int first);
    void rowNudged(int i);
    // The destination folders' write test beside the interface has answered.
    void destinationsTested();
    void viewRestored();
    // The session library: scan, grouping and geometry
    void libraryChanged();
    void scanningChanged();
    void foldersChanged();
    void libraryLayoutChanged();
    void libraryCurrentChanged();
    // Runs: starting, following, pausing, the converter and media copies
    void converterProbed();
    void convertChanged();
    // Conversion history, its list and the selected conversion
    void conversionsChanged();
    // Runs: starting, following, pausing, the converter and media copies
    void conversionsFinished();
    // Crash marker, updates, usage summaries, desktop services, problem reports and feedback
    void problemReportSent(bool ok, const QString& id, const QStringList& omitted, const QString& message);
    void messageSent(bool ok, const QString& id, const QString& message);
    // Runs: starting, following, pausing, the converter and media copies
    void problemsFound(int count);
    // Conversion history, its list and the selected conversion
    void selectionChanged();
    // Background checks and check reports
    void reportReady(int row, const QString& title, const QString& destination, const QString& text);
    void reportsFinished(int written, const QString& folder);
    // Conversion history, its list and the selected conversion
    void conversionsDeleted(int gone, const QString& trouble);
    // Background checks and check reports
    void reportProgress();
private:
    QString dataParent() const;

    // The owners this facade forwards to (made, wired and started by compose::Owners).
    compose::Owners& owners_;
    // The owners' signals passed on under the facade's names, one concern each.
    void wireUndo();
    void wireQueue();
    void wireEditing();
    void wireRuns();
    void wireShell();
    void wireService();
    void wireHistory();
    // The shared objects every concern reads.
    RunLock* runLock_ = nullptr;
    UndoHistory* undo_ = nullptr;
    ReportCache* reports_ = nullptr;
    Settings* settings_ = nullptr;

    // The library (a child of this object) and what it reads of the queue.
    Library* library_ = nullptr;
    void wireLibrary();

    // The queue, the sessions coming into it and its editing, which this facade forwards to.
    SessionQueue* queue_ = nullptr;
    QueueIntake* intake_ = nullptr;
    QueueEditing* editing_ = nullptr;

    // ---- history ----
    History* history_ = nullptr;
    // What the history asks of its host.
    // ---- updates, usage summaries and the running marker ----
public:
    using UpdateEntry = vantrel::UpdateOffer;
    // The offered release of the last usable update manifest.
    const UpdateEntry& offeredUpdate() const;
    // The check of a downloaded installer against the offered release: size, SHA-256, then the
    // signature; false with `error` set to the reason.
    bool verifyUpdateFile(const QString& path, QString* error) const;
    QByteArray updatePublicKey() const;
    // The agreement version this copy accepted, never below "1.0".
    QString acceptedTermsVersion() const;
    QJsonObject usageEnvelope() const;
    void postUsage(const QJsonObject& body);
    // Called by the run code when a conversion process ends: "crashed", "timed-out" or "".
    void sendUsageSummary(const QString& endReason);
    // Set by the run code when a conversion asks the converter for a usage file ("" for none);
    // and what the run's converter printed for --version.
    void setRunUsageFile(const QString& path);
    void setUsageConverterVersion(const QString& version);
    // The usage file the current conversion writes ("" for none).
    // The https base of the vendor's service for a cfg key ("service.base",
    // "service.usage_base", "service.report_base"), falling back to "service.base" and then to
    // websiteUrl. Only https is taken, or http to a loopback host.
    QString serviceBase(const char* key = "service.base") const;
    // A request with the program's common headers and a transfer time-out.
    QNetworkRequest serviceRequest(const QUrl& url, int timeoutMs) const;
    QNetworkAccessManager* network();

    // The service this facade forwards to.
    Service& service() const { return *service_; }

    // What the service reads and writes of the configuration.
    std::string setting(const char* key) const;

private:
    void removeRunningMarker();
    Service* service_ = nullptr;
    // ---- adding sessions, destinations, ticks and marks ----
public:
    // The media size of a session (UTF-8 path): the files of its audio folder and its videos,
    // measured once per audio folder for the life of the process.
    long long mediaBytesFor(const std::string& path);
    // The media bytes when known; otherwise 0 now, with the size worked out beside the
    // interface and the rows told when it is known.
    long long mediaBytesKnown(const std::string& path);
    // Its size text, for the queue model.
    void sizeMediaLater(const std::string& path);
    // The same for the rows of the queue's load, many at once: their folders are worked out
    // and told apart beside the interface too.
    void sizeRestoredMediaLater(std::vector<std::string> paths);
    bool rowCollides(int row) const;
    // Rows sharing the row's audio folder and destination (itself included; 1 when alone).
    int sharedCount(int row) const;
    // Fails every ticked row whose destination folder cannot be written; with `untilWritable`,
    // only those before the first ticked row that can be written.
    void checkDestinations(bool untilWritable = false);
    // Copy media takes the choice remembered for the current destination mode.
    void applyCopyForDest();
    // The queue's side of a change of the destination mode, the chosen folder or Copy media,
    // after the setting changed (and, for the mode, after applyCopyForDest) and before the
    // setter's signals: the revision moves, failed rows are retried, the folders are tested
    // beside the interface and the rows' destinations are re-read.
    void destinationsChanged();
    // The rows an action on `row` applies to: the marks when it is marked, else the row.
    QList<int> selectionFor(int row) const;
    // The collisions of the queue as it is now, shared by every reader of one revision.
    const vadodo::CollisionIndex& collisionIndex() const;
    // Tells the window the queue changed in what it shows only (what queue.tsv holds is as it
    // was): a save already waiting still comes, and none is asked for.
    void announceQueueShownOnly();

private:
    // The same session path as the queue compares it: ASCII letters folded.
    // Removes one row, keeping the marks and the current row on their sessions.
    void removeOneRow(int row);

    // ---- stand-ins for members of concerns still to come (history, checks, undo, library) ----
public:
    void retryFailedRows();
    // Drops the snapshot the last pushUndo recorded, when it recorded one.
    void takeBackUndo();
    // The rows of the library list and the header folders above a group folder.
    const std::vector<vadodo::SessionEntry>& libraryView() const;
    std::vector<std::string> headerAncestors(const std::string& groupFolder) const;

private:
    // ---- settings, the saved queue and the queue list model ----
public:
    // The settings part of an undo snapshot: the queue settings and the configuration text.
    using SettingsSnap = UndoSettings;
    // Undo and redo put the settings of a snapshot back (tab, theme, tour and converter stay).
    void restoreSettings(const SettingsSnap& snap);
    // The queue's settings this facade forwards to.
    QueueSettingsEdits& queueSettings() const;
    // The strip's setters: a switch written "true"/"false", a number as decimal text.
    void setFlag(const std::string& key, bool on);
    void setInt(const std::string& key, int value);
    // The labels behind flaggedText and flaggedCount.
    QStringList dottedLabels() const;
    const vadodo::Config& config() const;
    const vadodo::Queue& queue() const;
    // The copy-media choice remembered for destination mode 0, 1 or 2.
    bool copyForMode(int mode) const;
    // The line under a row's name; the caller passes a row inside the queue.
    QString stateText(int i) const;

    // ---- problem reports, feedback and mail ----
public:
    // The problem reports and feedback this facade forwards to.
    ProblemReports& problemReports() const { return *problemReports_; }

private:
    // Its signals passed on as the facade is made.
    void wireProblemReports();
    ProblemReports* problemReports_ = nullptr;

    // ---- runs ----
public:
    // The runs this facade forwards to.
    Runs& runs() const { return *runs_; }

private:
    // Where the program's temporary folders go: this user's private folder.
    static QString privateTempRoot();

    // ---- window glue and desktop services ----
public:
    // The window glue this facade forwards to.
    Shell& shell() const { return *shell_; }
    // The shared objects the owners read: the run lock and the report cache.
    RunLock& runLock() const { return *runLock_; }
    // The steps put back across the owners.
    compose::UndoSteps& undoSteps() const;
    ReportCache& reportCache() const { return *reports_; }
    // The settings this facade forwards to.
    Settings& settings() const { return *settings_; }

private:
    Shell* shell_ = nullptr;

    // ---- background checks, report previews and media copies ----
public:
    // The background checks this facade forwards to.
    Checks& checks() const { return *checks_; }

private:
    void wireChecks();
    Checks* checks_ = nullptr;

    // ---- editing, undo and redo, pins and presets ----
public:
    using Trashed = TrashedFile;
    // Whether a gesture holds undo steps off (pushUndo then records nothing).
    bool undoHeld() const;
    // For the settings edit: a copy of the redo steps when an edit opens, given back whole
    // when the edit changed nothing (after takeBackUndo).
    UndoStack redoStackCopy() const;
    void putBackRedo(UndoStack steps);
    // Empties both stacks (a converted row has left the queue for good).
    void clearUndoHistory();
    // The presets in file order; presets.tsv written whole; a list put back by undo or redo.
    const std::vector<Preset>& presets() const;
    void savePresetsFile() const;
    void restorePresets(const std::vector<Preset>& list);

private:
    void restoreHidden(const std::vector<std::string>& list);

public:
    // The rows' own settings and presets this facade forwards to.
    RowSettings& rowSettings() const;

    // ---- the hidden list and the scan times, which the library concern fills ----
public:
    const std::vector<std::string>& hiddenList() const;
    // Replaces the library's hidden list, saves the settings and rebuilds the library view.
    void setHiddenList(const std::vector<std::string>& list);
    // The modification time the last library scan saw for the (ASCII-lower-cased) path.
    bool scannedModTime(const std::string& loweredPath, long long& mtime) const;

    // ---- the session library: scan, view, folder grouping, list model and geometry ----
public:
    Library& library() const { return *library_; }
    using FolderPlace = LibraryFolderPlace;
    // Where a folder (UTF-8 path) sits below the library root; kept until the next rebuild.
    const FolderPlace& folderPlace(const std::string& path) const;
    // The view made again from the last scan and the settings.
    void rebuildLibraryView();

private:

    // ---- deleting conversions ----
public:
    // Moves the file or folder at `path` to the trash; `record` gets the path and, once moved,
    // the item's place in the trash. Nothing at the path is success with nothing moved.
    bool sendToTrash(const QString& path, Trashed& record);
    bool sendToTrash(const QString& path);
    // Puts every listed item back where it was, re-creating missing parent folders, never
    // over something now at that path; an entry put back gets an empty trashPath. True when
    // none failed (failed entries stay unchanged).
    bool restoreFromTrash(std::vector<Trashed>& items);

    // ---- renaming a row in place ----
public:
    // The name a rename starts from: the row's rename, else the session's own name; never
    // the project-name suffix. Empty for a row out of range.
    Q_INVOKABLE QString rowBaseName(int row) const;
    // The project name the row would get were `text` its rename: trimmed, cut to 100, made
    // safe for a file name, with the row's suffix in force. Empty for a row out of range.
    Q_INVOKABLE QString rowProjectNameFor(int row, const QString& text) const;

    // ---- per-session windows ----
public slots:
    // The serial that names a queued row for as long as the program runs, whatever moves or
    // leaves around it; 0 for an index outside the queue. rowOfSerial gives the row's index
    // now, -1 once it has left the queue.
    int rowSerial(int row);
    int rowOfSerial(int serial) const;

public:
    // ---- reports saved where the user chose: why one was not ----
    // notify saveNoticeChanged
    Q_PROPERTY(QString saveNotice READ saveNotice NOTIFY saveNoticeChanged)
public:
    // Why a report the user asked to save (to a file, or into a folder) was not saved: the
    // name chosen is a link or not a plain file, or the system refused. Empty when all is well.
    QString saveNotice() const;
    Q_INVOKABLE void dismissSaveNotice();

signals:
    void saveNoticeChanged();

public:
    // ---- a Convert that started nothing: why ----
    // notify convertNoticeChanged
    Q_PROPERTY(QString convertNotice READ convertNotice NOTIFY convertNoticeChanged)
public:
    // Why the last Convert started nothing (no converter found, a media copy still stopping),
    // as a title line, a blank line and the reason; empty once closed.
    QString convertNotice() const;
    Q_INVOKABLE void dismissConvertNotice();

signals:
    void convertNoticeChanged();

private:

    // ---- the data files: damaged or unreadable files, failed saves ----
    // notify dataNoticeChanged
    Q_PROPERTY(QString dataNotice READ dataNotice NOTIFY dataNoticeChanged)
public:
    // What the user should know about the data files: one that could not be read (which and
    // why, and what became of it), lines kept that could not be read, a save that failed and
    // is being retried. Paragraphs joined by a blank line; empty when all is well.
    QString dataNotice() const;
    Q_INVOKABLE void dismissDataNotice();

    DataFiles& dataFiles() const { return *dataFiles_; }

signals:
    void dataNoticeChanged();

private:
    // The data folder's files and their rules (the composition's).
    DataFiles* dataFiles_ = nullptr;

    // The runs' owner. It ends first, with its relay and its copy thread, before the state
    // their reports reach (the destructor asks the owners).
    Runs* runs_ = nullptr;
};
