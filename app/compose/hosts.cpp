/*
 * Connects the owners to one another by forwarding each narrow interface call to the owner that
 * can answer it. Most methods are a single call through the shared `Over`, and the adapters keep
 * no state of their own. The ones with logic concern a run's rows: they check the row index, copy
 * what a record needs out of the row, write the record to the history and only then take the row
 * out of the queue. Facts of the run, such as its output folder and its converted count, are
 * updated on the way in the run's own RunFacts.
 */
#include "compose/hosts.h"

#include <QDir>

#include <algorithm>

#include "checks/checks.h"
#include "common/data_file_rules.h"
#include "common/data_files.h"
#include "common/report_cache.h"
#include "common/run_lock.h"
#include "common/text_helpers.h"
#include "compose/owners.h"
#include "common/undo_history.h"
#include "editing/queue_editing.h"
#include "editing/row_settings.h"
#include "history/history.h"
#include "platform.h"
#include "runs/runs.h"
#include "shell/shell.h"
#include "queue.h"

namespace compose {

namespace {

// Filled by position, so the order here has to follow the members of RecordBasis. The basis's
// `out` is not passed on.
RecordBasis history_basis(const RowRecordBasis& b) { return {b.session, b.name, b.reportDir}; }

// With three rows, 0 to 2 pass and -1 and 3 do not; an empty queue refuses every index. The
// callers convert the index to std::size_t afterwards, where -1 would become a huge number, so
// this test has to come first.
bool in_queue(const SessionQueue& q, int row) { return row >= 0 && row < int(q.queue().rows.size()); }

// A row leaves the queue for good: it cannot come back, so the undo history ends here.
void remove_for_good(Owners& o, int row) {
    // The history is cleared after the removal, so a step recorded while the row is being removed
    // would go too. Both stacks end up empty: every snapshot taken earlier could hold the row, and
    // restoring one would queue a converted session again.
    o.queue->removeRows({row});
    o.undo->clear();
}

}  // namespace

// The adapters receive the member `over`, not the parameter, and only bind a reference to it. They
// look up an owner when they are called, so most owners need not exist yet at this point.
// `dataFiles` is the exception: it is dereferenced right here and must already be set.
Hosts::Hosts(Owners& owners)
    : over(owners), settingsFiles(*owners.dataFiles), libraryQueue(over), queue(over), historyFiles(over),
      service(over), runQueue(over), runHistory(over), run(over), checks(over),
      problemReports(over) {}

// ---- what the library reads of the queue ----

int LibraryQueueHost::libraryPathQueueCount(const std::string& path) const { return o.owners.queue->pathCount(path); }

// ---- the queue ----

const SeededReport& QueueHost::seeded(const std::string& sessionPath) const {
    return o.owners.reports->seeded(sessionPath);
}
QString QueueHost::rowCounts(const std::string& sessionPath) const { return o.owners.reports->counts(sessionPath); }
QString QueueHost::mediaBytesTextOf(const std::string& path) {
    return bytes_text(o.owners.editing->mediaBytesKnown(path));
}
QString QueueHost::overridesText(int row) const { return o.owners.rowSettings->overridesText(row); }
bool QueueHost::queueMarked(int row) const { return o.owners.editing->marked(row); }
std::int32_t QueueHost::converterBuild() const { return std::int32_t(o.owners.runs->converter().build); }
// Lines the last load could not use are written back after the rows; a failed write is told
// once and retried.
bool QueueHost::writeQueueFile(const std::string& text) const { return o.owners.dataFiles->write("queue.tsv", text); }
// The text is fixed at the time of the call: it is moved into the closure, which hands out a copy
// whenever the writer asks. Queue edits made after this call are not in it and need a call of
// their own.
void QueueHost::writeQueueFileSoon(std::string text) const {
    o.owners.dataFiles->writeSoon("queue.tsv", [text = std::move(text)] { return text; });
}
// Within a batch of a run's reports the queue is written once, at the batch's end.
bool QueueHost::holdQueueSave() const { return o.owners.runs->holdSave(Runs::kAnnounceSaveQueue); }

// ---- the history's files ----

bool HistoryFilesHost::readHistoryBlocks(const Block& each, const std::function<void()>& restart) {
    // The size bound is given here, so the history does not have to know it. Both callbacks are
    // passed through unchanged.
    return o.owners.dataFiles->readBlocks("conversions.tsv", data_files::kConversionsMaxBytes, each, restart);
}
void HistoryFilesHost::keepHistoryLines(std::string lines, int count) {
    o.owners.dataFiles->keepLines("conversions.tsv", std::move(lines), count);
}
bool HistoryFilesHost::writeHistoryText(const std::string& text) {
    return o.owners.dataFiles->write("conversions.tsv", text);
}
// Unlike the queue's, this text arrives as a callable and is handed on without being called here,
// so the history decides what it yields when the writer asks.
void HistoryFilesHost::writeHistoryTextSoon(DataFileWriter::Text text) {
    o.owners.dataFiles->writeSoon("conversions.tsv", std::move(text));
}
bool HistoryFilesHost::historySaveHeld() { return o.owners.runs->holdSave(Runs::kAnnounceSaveHistory); }
bool HistoryFilesHost::sessionQueued(const std::string& sessionPath) const {
    const auto& rows = o.owners.queue->queue().rows;
    // Provisional rows do not count, so a session present only as one is reported as not queued.
    // Paths are compared exactly, letter case included.
    return std::any_of(rows.begin(), rows.end(), [&](const vadodo::QueueRow& row) {
        return !row.provisional && row.path == sessionPath;
    });
}

// ---- the service ----

std::string ServiceHost::setting(const char* key) const { return o.owners.settings->config().get(key, ""); }
bool ServiceHost::settingFlag(const char* key, bool def) const {
    return o.owners.settings->config().get_bool(key, def);
}
// Changes the configuration and asks for no save. A caller that wants the value kept follows with
// saveSettings() or saveSettingsSoon(), which lets several changes share one save.
void ServiceHost::setSetting(const char* key, const std::string& value) {
    o.owners.settings->config().set(key, value);
}
void ServiceHost::setSettingFlag(const char* key, bool on) { o.owners.settings->config().set_bool(key, on); }
void ServiceHost::saveSettings() { o.owners.settings->save(); }
void ServiceHost::saveSettingsSoon() { o.owners.settings->saveSoon(); }
bool ServiceHost::converting() const { return o.owners.runLock->converting(); }
bool ServiceHost::scanning() const { return o.owners.library->scanning(); }
QString ServiceHost::converterPath() const { return o.owners.runs->converterPath(); }
bool ServiceHost::readDataFile(const std::string& name, unsigned long long maxBytes, std::string& text) {
    return o.owners.dataFiles->read(name, maxBytes, text);
}

// ---- what the problem reports read of the history, the run, the settings and the desktop ----

const Conversion* ProblemReportsHost::recordByProblemId(const QString& id) const {
    return o.owners.history->model().byProblemId(id);
}
const Conversion* ProblemReportsHost::recordAt(int row) const { return o.owners.history->model().at(row); }
QList<int> ProblemReportsHost::markedRecordRows() const { return o.owners.history->model().markedRows(); }
int ProblemReportsHost::selectedRecord() const { return o.owners.history->selected(); }
QStringList ProblemReportsHost::unsentProblemIds(int runId) const { return o.owners.history->runProblemIds(runId); }
void ProblemReportsHost::markProblemsSent(const QStringList& ids, const QString& date) {
    o.owners.history->markProblemsSent(ids, date);
}
QString ProblemReportsHost::reportTextFor(const Conversion* record) const {
    return o.owners.history->reportTextFor(record);
}
int ProblemReportsHost::runId() const { return o.owners.runs->facts().runId; }
QString ProblemReportsHost::converterPath() const { return o.owners.runs->converterPath(); }
const vadodo::Config& ProblemReportsHost::config() const { return o.owners.settings->config(); }
void ProblemReportsHost::revealPath(const QString& path) { o.owners.shell->revealPath(path); }
bool ProblemReportsHost::openUrl(const QUrl& url) { return o.owners.shell->openUrl(url); }

// ---- what a run reads of the queue ----

const vadodo::Queue& RunQueueHost::runQueue() const { return o.owners.queue->queue(); }
void RunQueueHost::setRowState(int row, vadodo::RowState state, const std::string& note) {
    SessionQueue& q = *o.owners.queue;
    if (!in_queue(q, row)) return;
    const std::string& now = q.queue().rows[std::size_t(row)].note;
    // An empty note, or the one the row already has, needs no new text, so the state alone is set;
    // the third argument tells the queue which of the two it was. For a row noted "a", passing ""
    // gives true and "a" gives false, while "b" goes on to the verdict below.
    if (note == now || note.empty()) {
        q.setRowState(row, state, note.empty(), false);
        return;
    }
    // The row's present verdict is read first and only its state and note are replaced, so
    // whatever else it carries goes back unchanged.
    SessionQueue::Verdict v = q.verdictOf(row);
    v.state = state;
    v.note = note;
    o.owners.queue->setVerdicts({{row, std::move(v)}}, false);
}
void RunQueueHost::holdChanges() { o.owners.queue->holdChanges(); }
void RunQueueHost::releaseChanges() { o.owners.queue->releaseChanges(); }
void RunQueueHost::allRowsShown() { o.owners.queue->model().allRowsChanged(); }
void RunQueueHost::failRow(int row, const QString& message) { o.owners.queue->failRow(row, message); }
// The journal's converted row, whose record the history already holds.
void RunQueueHost::dropConvertedRow(int row) {
    if (!in_queue(*o.owners.queue, row)) return;
    remove_for_good(o.owners, row);
    // Refreshed after the removal, so the library's marks are not worked out while the row is
    // still queued.
    o.owners.library->libraryModel()->refreshQueueMarks();
}
void RunQueueHost::saveQueueSoon() const { o.owners.queue->saveSoon(); }
void RunQueueHost::noteRunChange() { o.owners.queue->noteChanged(); }
bool RunQueueHost::saveQueue() const { return o.owners.queue->save(); }
int RunQueueHost::countCollisions() const { return o.owners.queue->collisionCount(); }
QString RunQueueHost::unwritableWhy() const { return o.owners.editing->unwritableWhy(); }
void RunQueueHost::retryFailedRows() { o.owners.checks->retryFailedRows(); }
void RunQueueHost::checkDestinations(bool untilWritable) { o.owners.editing->checkDestinations(untilWritable); }
long long RunQueueHost::mediaBytesKnown(const std::string& path) { return o.owners.editing->mediaBytesKnown(path); }

// ---- the history a run's rows end in ----

RowRecordBasis RunHistoryHost::recordBasisOf(int row) const {
    // For an index outside the queue the default basis is returned, with an empty session path.
    // Otherwise the name and the output folder come from the queue by index, because it resolves
    // them for the row; they are not read from the row's own fields. The result is a copy and
    // stays usable after the row is removed.
    RowRecordBasis basis;
    const SessionQueue& q = *o.owners.queue;
    if (!in_queue(q, row)) return basis;
    const vadodo::QueueRow& r = q.queue().rows[std::size_t(row)];
    basis.session = r.path;
    basis.name = q.queue().project_name(std::uint64_t(row));
    basis.reportDir = r.report_dir_override;
    basis.out = q.queue().resolve_out(std::uint64_t(row));
    return basis;
}
void RunHistoryHost::retireRow(int row, const std::string& written) {
    Owners& w = o.owners;
    if (!in_queue(*w.queue, row)) return;
    // Recorded while the row still exists, since the basis is read from it. After the removal
    // below, the same index could mean the next row or none.
    recordConverted(recordBasisOf(row), written);
    // The queue announces the row's leaving once the rest is done; the run announces the rest.
    SessionQueue::Batch batch(*w.queue);
    // The batch above lives until the end of this method, so its destructor runs after the marks
    // are refreshed and the run has announced its changes.
    remove_for_good(w, row);
    // The save of the queue without the row is asked at once (written beside the interface,
    // not at the autosave's delay); a quit writes what the writer still holds, so a quit
    // straight after never brings the row back.
    w.queue->stopAutosave();
    // The pending autosave was stopped just before, so this request takes its place and the file
    // is not left waiting for the delay.
    w.queue->saveSoon();
    w.library->libraryModel()->refreshQueueMarks();
    w.runs->announce(Runs::kAnnounceConversions | Runs::kAnnounceSelection);
}
void RunHistoryHost::recordConverted(const RowRecordBasis& basis, const std::string& written) {
    RunFacts& run = o.owners.runs->facts();
    o.owners.history->recordConverted(
        history_basis(basis), written, RecordFacts{run.runId, run.summary, run.rowWarning, run.rowProblem, run.phaseText});
    // The folder two levels above the written path: for D:/Out/Song/Song it is D:/Out. The first
    // converted row of a run sets `folder`; later rows are only compared with it. Letter case is
    // ignored, so d:/out still counts as the same folder, while E:/Out clears `oneFolder`, which
    // nothing here sets again.
    const std::string above = vadodo::path_dir(vadodo::path_dir(written));
    if (run.folder.empty())
        run.folder = above;
    else if (ascii_lower(run.folder) != ascii_lower(above))
        run.oneFolder = false;
    // Raised only after the record is made, and for converted rows only; recordFailed() leaves the
    // count alone.
    ++run.converted;
}
void RunHistoryHost::recordFailed(const RowRecordBasis& basis, const QString& message, const QString& problem,
                                  bool rowGone) {
    const RunFacts& run = o.owners.runs->facts();
    // The summary, the row warning and the row problem are left empty here: the message and the
    // problem of this failure come as arguments. The run's id and phase text are still taken from
    // its facts.
    o.owners.history->recordFailed(history_basis(basis), message, problem,
                                   RecordFacts{run.runId, {}, {}, {}, run.phaseText}, rowGone);
    o.owners.runs->announce(Runs::kAnnounceConversions | Runs::kAnnounceSelection);
}
void RunHistoryHost::addFailedConversion(int row, const QString& message, const QString& problem) {
    if (!in_queue(*o.owners.queue, row)) return;
    // Passes false for `rowGone`, as the row stays in the queue; a caller whose row has already
    // left uses recordFailed() with a basis it kept.
    recordFailed(recordBasisOf(row), message, problem, false);
}
Conversion RunHistoryHost::convertedRecord(const RowRecordBasis& basis, const std::string& written,
                                           const QString& when) {
    return o.owners.history->convertedRecord(history_basis(basis), written, when);
}
const SeededReport& RunHistoryHost::seeded(const std::string& sessionPath) const {
    return o.owners.reports->seeded(sessionPath);
}
bool RunHistoryHost::recordOf(int runId, const std::string& written) const {
    // Records are compared by forward-slash paths, so on Windows C:\Out\A becomes C:/Out/A before
    // the search; without that no record would match. A failed record, or one of another run with
    // the same output, does not count.
    const QString output = QDir::fromNativeSeparators(QString::fromStdString(written));
    for (const Conversion& c : o.owners.history->model().oldestFirst())
        if (c.runId == runId && c.ok && c.output == output) return true;
    return false;
}
void RunHistoryHost::addRecord(const Conversion& record) { o.owners.history->model().add(record); }
void RunHistoryHost::saveConversionsSoon() const { o.owners.history->saveSoon(); }
bool RunHistoryHost::saveConversions() const { return o.owners.history->save(); }

// ---- the rest a run reads ----

const vadodo::Config& RunHostHost::config() const { return o.owners.settings->config(); }
bool RunHostHost::revealFolder() const { return o.owners.settings->flag("output.reveal_folder", true); }
bool RunHostHost::usageShare() const { return o.owners.service->usageShare(); }
void RunHostHost::stopChecksForRun() { o.owners.checks->stopForRun(); }
void RunHostHost::schedulePreflight(int row) { o.owners.checks->schedule(row); }
void RunHostHost::setRunUsageFile(const QString& path) { o.owners.service->setRunUsageFile(path); }
void RunHostHost::setUsageConverterVersion(const QString& version) {
    o.owners.service->setUsageConverterVersion(version);
}
const QString& RunHostHost::runUsageFile() const { return o.owners.service->runUsageFile(); }
void RunHostHost::sendUsageSummary(const QString& endReason) { o.owners.service->sendUsageSummary(endReason); }
bool RunHostHost::readDataFile(const std::string& name, unsigned long long maxBytes, std::string& text) {
    return o.owners.dataFiles->read(name, maxBytes, text);
}
void RunHostHost::addDataNotice(const std::string& key, const QString& text) {
    o.owners.dataFiles->addNotice(key, text);
}
quintptr RunHostHost::nativeWindow() const { return o.owners.shell->nativeWindow(); }
void RunHostHost::raiseWindow() { o.owners.shell->raiseWindow(); }
void RunHostHost::openPath(const QString& path) { o.owners.shell->openPath(path); }
trash_platform::Move RunHostHost::moveToTrash(const QString& path, TrashedFile& record) {
    return o.owners.history->moveToTrash(path, record);
}
QString RunHostHost::bytesText(qint64 bytes) const { return bytes_text(bytes); }

// ---- what the background checks read ----

QString ChecksHostHost::checkProgram() { return o.owners.runs->checkProgram(); }
// The converter as the search finds it now is the one asked.
bool ChecksHostHost::checkProgramKnown() {
    // Called for its effect, with the result dropped: converterKnown() is asked only after this
    // search has run.
    o.owners.runs->checkProgram();
    return o.owners.runs->converterKnown();
}
std::string ChecksHostHost::checkProgramHelp() { return o.owners.runs->converter().help; }
std::string ChecksHostHost::copiedAudioDir(const std::string& sessionPath) const {
    const auto& dirs = o.owners.runs->copiedAudioDirs();
    // Looked up with find(), so asking about a session without copied audio adds no entry; the
    // answer is then an empty string.
    const auto it = dirs.find(sessionPath);
    return it == dirs.end() ? std::string() : it->second;
}
bool ChecksHostHost::rowInView(int row) const {
    const QueueEditing& e = *o.owners.editing;
    // Both ends belong to the view: with 10 and 19 as its ends, rows 10 and 19 are in it and row
    // 20 is not. When the last is below the first, no row is.
    return row >= e.viewFirst() && row <= e.viewLast();
}
bool ChecksHostHost::rowMarked(int row) const { return o.owners.editing->marks().contains(row); }
void ChecksHostHost::testWriteProtectedAgain(std::function<void(const std::vector<int>&)> freed) {
    o.owners.editing->retestWriteProtectedLater(std::move(freed));
}

}  // namespace compose
