// The queue's side of Backend: its wiring, queue.tsv handed to the data files, and the file
// read back at start with the verdicts that still hold.
#include "backend/backend.h"
#include "runs/runs.h"
#include "common/report_cache.h"
#include "common/run_lock.h"
#include "common/undo_history.h"
#include "common/perf_trace.h"
#include "queue/session_queue.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdio>
#include <set>
#include <unordered_map>

#include "common/data_files.h"
#include "common/seeded_report.h"
#include "queue/queue_file.h"
#include "common/text_helpers.h"
#include "parallel_parts.h"
#include "platform.h"

namespace {

bool holds_verdict(const vadodo::QueueRow& row) {
    return row.state == static_cast<std::int32_t>(vadodo::RowState::ready) ||
           row.state == static_cast<std::int32_t>(vadodo::RowState::attention);
}

}  // namespace

// The queue's signals come out of the facade; a change announced on the facade is saved too,
// and a paused run follows edits.
void Backend::wireQueue() {
    queue_ = new SessionQueue(this, dataDir_ + "/queue.tsv", this);
    connect(queue_, &SessionQueue::queueChanged, this, &Backend::queueChanged);
    connect(queue_, &SessionQueue::bulkQueueChangeChanged, this, &Backend::bulkQueueChangeChanged);
    connect(this, &Backend::queueChanged, this, [this] {
        queue_->noteChanged();
        if (converting() && paused()) resyncRun();
    });
}

bool Backend::saveQueue() const { return queue_->save(); }
void Backend::saveQueueSoon() const { queue_->saveSoon(); }

std::int32_t Backend::converterBuild() const { return std::int32_t(runs_->converter().build); }
// Lines the last load could not use are written back after the rows; a failed write is told
// once and retried.
bool Backend::writeQueueFile(const std::string& text) const { return writeDataFile("queue.tsv", text); }
void Backend::writeQueueFileSoon(std::string text) const {
    writeDataFileSoon("queue.tsv", [text = std::move(text)] { return text; });
}

// Within a batch of a run's reports the queue is written once, at the batch's end.
bool Backend::holdQueueSave() const { return runs_->holdSave(Runs::kAnnounceSaveQueue); }

// The autosave waits 600 ms after a change; a quit inside that time saves the queue instead,
// and what the writer still holds is written too.
void Backend::saveBeforeQuit() {
    queue_->saveBeforeQuit();
    dataFileWriter_.flush();
}

void Backend::prepareQuit() {
    if (converting()) cancel();
    saveBeforeQuit();
    removeRunningMarker();
}

// Every saved line comes back as a row of its own, so several rows of one session (with their
// own names, destinations and pins) survive a restart. Lines whose session was already queued
// before this load are skipped.
void Backend::loadQueue() {
    std::string text;
    if (!readDataFile("queue.tsv", data_files::kQueueMaxBytes, text)) return;
    // The verdicts hold only for the converter that gave them: its build is asked first,
    // unless the file holds nothing to restore.
    if (text.find_first_not_of(" \t\r\n\f\v") == std::string::npos) return;
    runs_->probeConverter();
    const std::int32_t build = std::int32_t(runs_->converter().build);
    queue_file::RestoredQueue read =
        queue_file::restore_queue_file(text, build, vadodo::parts_for(text.size(), queue_file::kMinPiece));
    keepDataLines("queue.tsv", read.unusable, read.unusableCount);
    if (read.rows.empty()) return;

    const std::size_t first = queue_->doc().rows.size();
    std::set<std::string> queued_before;
    for (const vadodo::QueueRow& row : queue_->doc().rows) queued_before.insert(lower(row.path));
    int made = 0;
    int kept = 0;
    queue_->doc().rows.reserve(first + read.rows.size());
    for (queue_file::RestoredRow& r : read.rows) {
        if (!queued_before.empty() && queued_before.count(lower(r.row.path))) continue;
        // Converted before the last end, with the history told only by the journal.
        if (!runs_->journalGone().empty()) {
            const auto gone = runs_->journalGone().find(r.row.path + '\x1f' + r.row.name_override + '\x1f' + r.row.dest_override);
            if (gone != runs_->journalGone().end()) {
                runs_->journalGone().erase(gone);
                continue;
            }
        }
        if (r.verdict) {
            reports_->keepRestoredCounts(r.row.path, QString::fromStdString(r.counts));
            ++kept;
        }
        queue_->doc().rows.push_back(std::move(r.row));
        ++made;
    }
    std::fprintf(stderr, "queue: %d rows restored, %d verdicts kept, %d to check (converter build %d)\n",
                 made, kept, made - kept, static_cast<int>(build));
    std::fflush(stderr);

    queue_->bumpQueueRev();
    queue_->model().resetAll();
    // No file is looked at here, before the first frame: a kept verdict stands until the
    // worker finds its session file changed, the other rows wait for their checks.
    queue_->giveRowSerials();
    std::vector<StampedRow> stamped;
    std::vector<std::string> sessions;
    sessions.reserve(queue_->doc().rows.size() - first);
    for (std::size_t i = first; i < queue_->doc().rows.size(); ++i) {
        const vadodo::QueueRow& r = queue_->doc().rows[i];
        sessions.push_back(r.path);
        if (r.session_mtime != 0 && holds_verdict(r))
            stamped.push_back({r.serial, r.path, r.session_size, r.session_mtime});
        else
            queuePreflight(static_cast<int>(i));
    }
    checkStampsLater(std::move(stamped));
    sizeRestoredMediaLater(std::move(sessions));
    libraryModel_.refreshQueueMarks();
    // What was just read is what the file holds: the load itself asks for no save (one of
    // 50,000 rows would be made and written before the first frame). A save already waiting
    // for rows added before the load still comes.
    announceQueueShownOnly();
}

void Backend::announceQueueShownOnly() { queue_->announceShownOnly(); }

void Backend::checkStampsLater(std::vector<StampedRow> rows) {
    if (rows.empty()) return;
    auto* watcher = new QFutureWatcher<std::vector<std::uint64_t>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        const std::vector<std::uint64_t> changed = watcher->result();
        watcher->deleteLater();
        if (changed.empty()) return;
        std::unordered_map<std::uint64_t, int> row_of;
        for (std::size_t i = 0; i < queue_->doc().rows.size(); ++i) row_of.emplace(queue_->doc().rows[i].serial, int(i));
        for (std::uint64_t serial : changed) {
            const auto it = row_of.find(serial);
            // A row that left, or whose verdict went meanwhile, is not this answer's any more.
            if (it == row_of.end() || !holds_verdict(queue_->doc().rows[std::size_t(it->second)])) continue;
            queuePreflight(it->second);
        }
    });
    watcher->setFuture(QtConcurrent::run([rows = std::move(rows)] {
        std::vector<std::uint64_t> changed;
        for (const StampedRow& r : rows) {
            long long size = -1, mtime = -1;
            if (!vadodo::file_stat(r.path, size, mtime) || size != r.size || mtime != r.mtime)
                changed.push_back(r.serial);
        }
        return changed;
    }));
}
