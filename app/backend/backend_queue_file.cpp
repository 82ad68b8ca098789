// The queue's side of Backend: its wiring and queue.tsv's saves (the composition reads it back
// at start).
#include "backend/backend.h"
#include "compose/owners.h"
#include "queue/queue_intake.h"
#include "queue/session_queue.h"

#include <utility>

// The queue's signals come out of the facade; a change announced on the facade is saved too,
// and a paused run follows edits.
void Backend::wireQueue() {
    // The queue counts its own changes as it announces them; the facade's handler below counts
    // only the ones announced on the facade, so each change is told once.
    connect(queue_, &SessionQueue::queueChanged, this, [this] {
        queueCountedItself_ = true;
        emit queueChanged();
    });
    connect(queue_, &SessionQueue::bulkQueueChangeChanged, this, &Backend::bulkQueueChangeChanged);
    connect(intake_, &QueueIntake::olderSessionsRefused, this, &Backend::olderSessionsRefused);
    connect(intake_, &QueueIntake::sessionsRefused, this, &Backend::sessionsRefused);
    connect(intake_, &QueueIntake::handedOverShown, this, &Backend::handedOverShown);
    connect(this, &Backend::queueChanged, this, [this] {
        if (!std::exchange(queueCountedItself_, false)) queue_->noteChanged();
        if (converting() && paused()) resyncRun();
    });
}

bool Backend::saveQueue() const { return queue_->save(); }

void Backend::saveBeforeQuit() { owners_.saveBeforeQuit(); }

void Backend::prepareQuit() {
    if (converting()) cancel();
    saveBeforeQuit();
    removeRunningMarker();
}

void Backend::loadQueue() { owners_.loadQueue(); }

void Backend::announceQueueShownOnly() { queue_->announceShownOnly(); }
