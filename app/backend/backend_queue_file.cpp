// The queue's side of Backend: its wiring, queue.tsv handed to the data files, and the file
// read back at start with the verdicts that still hold.
#include "backend/backend.h"
#include "runs/runs.h"
#include "common/report_cache.h"
#include "common/run_lock.h"
#include "common/undo_history.h"
#include "queue/session_queue.h"

#include "common/data_file_rules.h"
#include "common/data_files.h"
#include "library/library_state.h"
#include "queue/queue_intake.h"

// The queue's signals come out of the facade; a change announced on the facade is saved too,
// and a paused run follows edits.
void Backend::wireQueue() {
    connect(queue_, &SessionQueue::queueChanged, this, &Backend::queueChanged);
    connect(queue_, &SessionQueue::bulkQueueChangeChanged, this, &Backend::bulkQueueChangeChanged);
    connect(intake_, &QueueIntake::olderSessionsRefused, this, &Backend::olderSessionsRefused);
    connect(intake_, &QueueIntake::sessionsRefused, this, &Backend::sessionsRefused);
    connect(intake_, &QueueIntake::handedOverShown, this, &Backend::handedOverShown);
    connect(this, &Backend::queueChanged, this, [this] {
        queue_->noteChanged();
        if (converting() && paused()) resyncRun();
    });
}

// New rows are checked and their media sized.
bool Backend::saveQueue() const { return queue_->save(); }
void Backend::saveQueueSoon() const { queue_->saveSoon(); }



// The autosave waits 600 ms after a change; a quit inside that time saves the queue instead,
// and what the writer still holds is written too.
void Backend::saveBeforeQuit() {
    queue_->saveBeforeQuit();
    dataFiles_->flush();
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
    if (!dataFiles_->read("queue.tsv", data_files::kQueueMaxBytes, text)) return;
    // The verdicts hold only for the converter that gave them: its build is asked first,
    // unless the file holds nothing to restore.
    if (text.find_first_not_of(" \t\r\n\f\v") == std::string::npos) return;
    runs_->probeConverter();
    const std::int32_t build = std::int32_t(runs_->converter().build);
    SessionQueue::Restored read = queue_->restore(text, build, *reports_, runs_->journalGone(),
                                                    [this](int row) { queue_->wantCheck(row, true); });
    dataFiles_->keepLines("queue.tsv", read.unusable, read.unusableCount);
    if (!read.held) return;
    for (int row : read.toCheck) queue_->wantCheck(row, true);
    sizeRestoredMediaLater(std::move(read.sessions));
    libraryModel()->refreshQueueMarks();
    // What was just read is what the file holds: the load itself asks for no save (one of
    // 50,000 rows would be made and written before the first frame). A save already waiting
    // for rows added before the load still comes.
    announceQueueShownOnly();
}

void Backend::announceQueueShownOnly() { queue_->announceShownOnly(); }
