// The saved queue (queue.tsv in the data folder): writing it, reading it back at start with
// the verdicts that still hold, and the state line under each row.
#include "backend/backend.h"
#include "runs/runs.h"
#include "common/perf_trace.h"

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

// The whole file, written through a temporary file and a rename so a crash mid-write leaves
// the previous file whole. Provisional copies are not saved. Lines the last load could not use
// are written back after the rows; a failed write is told once and retried.
namespace {

std::string queue_text(const Backend& b, const vadodo::Queue& queue, std::int32_t build) {
    std::string text;
    for (const vadodo::QueueRow& row : queue.rows) {
        if (row.provisional) continue;
        const std::string counts = holds_verdict(row) ? b.rowCounts(row.path).toStdString() : std::string();
        text += queue_file::queue_line(row, counts, build);
    }
    return text;
}

}  // namespace

bool Backend::saveQueue() const {
    std::string text = queue_text(*this, queue_, std::int32_t(runs_->converter().build));
    if (queueWriter_) return queueWriter_(dataDir_ + "/queue.tsv", text);
    return writeDataFile("queue.tsv", text);
}

// The text is made here (it reads the rows' counts) and written beside the interface.
void Backend::saveQueueSoon() const {
    // Within a batch of a run's reports the queue is written once, at the batch's end.
    if (runs_->holdSave(Runs::kAnnounceSaveQueue)) return;
    const PerfScope perf("queue.save");
    if (queueWriter_) {
        saveQueue();
        return;
    }
    writeDataFileSoon("queue.tsv", [text = queue_text(*this, queue_, std::int32_t(runs_->converter().build))] { return text; });
}

// The autosave waits 600 ms after a change; a quit inside that time saves here instead, so a
// quit never brings back a converted row or loses a verdict. What the writer still holds is
// written too.
void Backend::saveBeforeQuit() {
    if (queueSaveTimer_.isActive()) {
        queueSaveTimer_.stop();
        saveQueue();
    }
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

    const std::size_t first = queue_.rows.size();
    std::set<std::string> queued_before;
    for (const vadodo::QueueRow& row : queue_.rows) queued_before.insert(lower(row.path));
    int made = 0;
    int kept = 0;
    queue_.rows.reserve(first + read.rows.size());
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
        queue_.rows.push_back(std::move(r.row));
        ++made;
    }
    std::fprintf(stderr, "queue: %d rows restored, %d verdicts kept, %d to check (converter build %d)\n",
                 made, kept, made - kept, static_cast<int>(build));
    std::fflush(stderr);

    ++queueRev_;
    queueModel_.resetAll();
    // No file is looked at here, before the first frame: a kept verdict stands until the
    // worker finds its session file changed, the other rows wait for their checks.
    giveRowSerials();
    std::vector<StampedRow> stamped;
    std::vector<std::string> sessions;
    sessions.reserve(queue_.rows.size() - first);
    for (std::size_t i = first; i < queue_.rows.size(); ++i) {
        const vadodo::QueueRow& r = queue_.rows[i];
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

void Backend::announceQueueShownOnly() {
    const bool save_waiting = queueSaveTimer_.isActive();
    emit queueChanged();
    if (!save_waiting) queueSaveTimer_.stop();
}

void Backend::checkStampsLater(std::vector<StampedRow> rows) {
    if (rows.empty()) return;
    auto* watcher = new QFutureWatcher<std::vector<std::uint64_t>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        const std::vector<std::uint64_t> changed = watcher->result();
        watcher->deleteLater();
        if (changed.empty()) return;
        std::unordered_map<std::uint64_t, int> row_of;
        for (std::size_t i = 0; i < queue_.rows.size(); ++i) row_of.emplace(queue_.rows[i].serial, int(i));
        for (std::uint64_t serial : changed) {
            const auto it = row_of.find(serial);
            // A row that left, or whose verdict went meanwhile, is not this answer's any more.
            if (it == row_of.end() || !holds_verdict(queue_.rows[std::size_t(it->second)])) continue;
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

// Formats cached values only: the report cache and the counts restored verdicts brought.
// A needs-a-look row holds U+001F between its counts and its problem.
QString Backend::stateText(int i) const {
    if (i < 0 || i >= static_cast<int>(queue_.rows.size())) return {};
    const vadodo::QueueRow& row = queue_.rows[static_cast<std::size_t>(i)];
    const QChar sep(0x1f);
    switch (static_cast<vadodo::RowState>(row.state)) {
    case vadodo::RowState::pending:
        return {};
    case vadodo::RowState::checking:
        return QStringLiteral("Checking\u2026");
    case vadodo::RowState::ready: {
        const QString counts = rowCounts(row.path);
        return counts.isEmpty() ? QStringLiteral("Ready") : counts;
    }
    case vadodo::RowState::attention: {
        const QString counts = rowCounts(row.path);
        const SeededReport& report = seeded(row.path);
        if (report.hasReport) return counts + sep + (report.look.isEmpty() ? QString() : report.look.first());
        const QString note = QString::fromStdString(row.note);
        return counts.isEmpty() ? note : counts + sep + note;
    }
    case vadodo::RowState::converted:
        return QStringLiteral("Converted");
    case vadodo::RowState::failed:
        return QString::fromStdString(row.note);
    case vadodo::RowState::converting:
        return QStringLiteral("Converting\u2026");
    }
    return {};
}
