// The owners' hosts: small adapters over the owners, each implementing one narrow interface an
// owner declares.
#pragma once

#include "checks/checks_host.h"
#include "history/history_host.h"
#include "library/library.h"
#include "queue/session_queue.h"
#include "runs/run_hand_offs.h"
#include "service/problem_reports.h"
#include "service/service.h"
#include "settings/settings.h"
#include "settings/settings_files.h"

namespace compose {

// Declared only, since this header stores nothing but a reference to it; the full type is needed
// just where the methods are defined.
class Owners;

// What every adapter stands on: the owners.
struct Over {
    // Keeps a reference and owns nothing, so the owners must outlive this object and every adapter
    // built on it.
    explicit Over(Owners& o) : owners(o) {}
    Owners& owners;
};

// Lets the library ask how often a path is queued without knowing the queue's type.
struct LibraryQueueHost final : Library::Host {
    explicit LibraryQueueHost(const Over& over) : o(over) {}
    int libraryPathQueueCount(const std::string& path) const override;
    // Refers to the one `Over` inside Hosts instead of copying it, as in every adapter below. An
    // adapter must therefore not be used once that Hosts is gone.
    const Over& o;
};

// Serves the queue from the reports, the editing, the row settings, the run and the data files.
// Even the writing methods are const: they change other owners, never the adapter.
struct QueueHost final : SessionQueue::Host {
    explicit QueueHost(const Over& over) : o(over) {}
    const SeededReport& seeded(const std::string& sessionPath) const override;
    QString rowCounts(const std::string& sessionPath) const override;
    QString mediaBytesTextOf(const std::string& path) override;
    QString overridesText(int row) const override;
    bool queueMarked(int row) const override;
    std::int32_t converterBuild() const override;
    bool writeQueueFile(const std::string& text) const override;
    void writeQueueFileSoon(std::string text) const override;
    bool holdQueueSave() const override;
    const Over& o;
};

// Ties the history to its one file, conversions.tsv, for reading, keeping unused lines and writing
// at once or later. The run can hold a save back, and the queue tells whether a session is still
// waiting.
struct HistoryFilesHost final : HistoryHost {
    explicit HistoryFilesHost(const Over& over) : o(over) {}
    bool readHistoryBlocks(const Block& each, const std::function<void()>& restart) override;
    void keepHistoryLines(std::string lines, int count) override;
    bool writeHistoryText(const std::string& text) override;
    void writeHistoryTextSoon(DataFileWriter::Text text) override;
    bool historySaveHeld() override;
    bool sessionQueued(const std::string& sessionPath) const override;
    const Over& o;
};

// Setting a value and saving it are separate calls here, so the service has to ask for the save
// itself.
struct ServiceHost final : Service::Host {
    explicit ServiceHost(const Over& over) : o(over) {}
    std::string setting(const char* key) const override;
    bool settingFlag(const char* key, bool def) const override;
    void setSetting(const char* key, const std::string& value) override;
    void setSettingFlag(const char* key, bool on) override;
    void saveSettings() override;
    void saveSettingsSoon() override;
    bool converting() const override;
    bool scanning() const override;
    QString converterPath() const override;
    bool readDataFile(const std::string& name, unsigned long long maxBytes, std::string& text) override;
    const Over& o;
};

// What a run may do to the queue. Rows are named by index, which shifts when a row is removed, so
// an index from before dropConvertedRow() must not be used again for a later row. holdChanges()
// and releaseChanges() belong together as a pair.
struct RunQueueHost final : RunQueue {
    explicit RunQueueHost(const Over& over) : o(over) {}
    const vadodo::Queue& runQueue() const override;
    void setRowState(int row, vadodo::RowState state, const std::string& note) override;
    void holdChanges() override;
    void releaseChanges() override;
    void allRowsShown() override;
    void failRow(int row, const QString& message) override;
    void dropConvertedRow(int row) override;
    void saveQueueSoon() const override;
    bool saveQueue() const override;
    void noteRunChange() override;
    int countCollisions() const override;
    QString unwritableWhy() const override;
    void retryFailedRows() override;
    void checkDestinations(bool untilWritable) override;
    long long mediaBytesKnown(const std::string& path) override;
    const Over& o;
};

// Ends a row's run in the history. retireRow() does the whole sequence for a row still queued,
// while recordConverted() and recordFailed() work from a basis alone and so also serve a row that
// has already left.
struct RunHistoryHost final : RunHistory {
    explicit RunHistoryHost(const Over& over) : o(over) {}
    RowRecordBasis recordBasisOf(int row) const override;
    void retireRow(int row, const std::string& written) override;
    void recordConverted(const RowRecordBasis& basis, const std::string& written) override;
    void recordFailed(const RowRecordBasis& basis, const QString& message, const QString& problem,
                      bool rowGone) override;
    void addFailedConversion(int row, const QString& message, const QString& problem) override;
    Conversion convertedRecord(const RowRecordBasis& basis, const std::string& written,
                               const QString& when) override;
    const SeededReport& seeded(const std::string& sessionPath) const override;
    bool recordOf(int runId, const std::string& written) const override;
    void addRecord(const Conversion& record) override;
    void saveConversionsSoon() const override;
    bool saveConversions() const override;
    const Over& o;
};

// Gathers what a run needs beyond the queue and the history: settings, usage, checks, data files
// and the window.
struct RunHostHost final : RunHost {
    explicit RunHostHost(const Over& over) : o(over) {}
    const vadodo::Config& config() const override;
    bool revealFolder() const override;
    bool usageShare() const override;
    void stopChecksForRun() override;
    void schedulePreflight(int row) override;
    void setRunUsageFile(const QString& path) override;
    void setUsageConverterVersion(const QString& version) override;
    const QString& runUsageFile() const override;
    void sendUsageSummary(const QString& endReason) override;
    bool readDataFile(const std::string& name, unsigned long long maxBytes, std::string& text) override;
    void addDataNotice(const std::string& key, const QString& text) override;
    quintptr nativeWindow() const override;
    void raiseWindow() override;
    void openPath(const QString& path) override;
    trash_platform::Move moveToTrash(const QString& path, TrashedFile& record) override;
    QString bytesText(qint64 bytes) const override;
    const Over& o;
};

// Gives the background checks the converter, from the run, and the view and marks, from the
// editing. checkProgramHelp() starts no search of its own, so checkProgram() or
// checkProgramKnown() comes first when a current answer matters.
struct ChecksHostHost final : ChecksHost {
    explicit ChecksHostHost(const Over& over) : o(over) {}
    QString checkProgram() override;
    bool checkProgramKnown() override;
    std::string checkProgramHelp() override;
    std::string copiedAudioDir(const std::string& sessionPath) const override;
    bool rowInView(int row) const override;
    bool rowMarked(int row) const override;
    void testWriteProtectedAgain(std::function<void(const std::vector<int>&)> freed) override;
    const Over& o;
};

// The record pointers come straight from the history's model and are not owned by the caller. Look
// a record up again after the history changes instead of keeping its pointer.
struct ProblemReportsHost final : ProblemReports::Host {
    explicit ProblemReportsHost(const Over& over) : o(over) {}
    const Conversion* recordByProblemId(const QString& id) const override;
    const Conversion* recordAt(int row) const override;
    QList<int> markedRecordRows() const override;
    int selectedRecord() const override;
    QStringList unsentProblemIds(int runId) const override;
    void markProblemsSent(const QStringList& ids, const QString& date) override;
    QString reportTextFor(const Conversion* record) const override;
    int runId() const override;
    QString converterPath() const override;
    const vadodo::Config& config() const override;
    void revealPath(const QString& path) override;
    bool openUrl(const QUrl& url) override;
    const Over& o;
};

// All of them, made together over the same owners.
struct Hosts {
    explicit Hosts(Owners& owners);
    // Has to stay the first member: members are built in the order of declaration, and the
    // adapters below bind to it. A copy of this struct would have adapters still bound to the
    // first one's `over`, so keep one instance in place.
    Over over;
    // Built on the data files directly, not on `over`.
    SettingsDataFiles settingsFiles;
    LibraryQueueHost libraryQueue;
    QueueHost queue;
    HistoryFilesHost historyFiles;
    ServiceHost service;
    RunQueueHost runQueue;
    RunHistoryHost runHistory;
    RunHostHost run;
    ChecksHostHost checks;
    ProblemReportsHost problemReports;
};

}  // namespace compose
