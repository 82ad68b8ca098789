// The queue's side of Backend: its wiring and queue.tsv's saves (the composition reads it back
// at start).
#include "backend/backend.h"
#include "compose/owners.h"
#include "queue/queue_intake.h"
#include "queue/session_queue.h"

#include <utility>

// The queue's signals come out of the facade. The owners count, save and follow the changes
// themselves (the composition wires them).
void Backend::wireQueue() {
    connect(queue_, &SessionQueue::queueChanged, this, &Backend::queueChanged);
    connect(queue_, &SessionQueue::bulkQueueChangeChanged, this, &Backend::bulkQueueChangeChanged);
    connect(queue_, &SessionQueue::rowFilesMeasured, this, &Backend::rowFilesMeasured);
    connect(intake_, &QueueIntake::olderSessionsRefused, this, &Backend::olderSessionsRefused);
    connect(intake_, &QueueIntake::sessionsRefused, this, &Backend::sessionsRefused);
    connect(intake_, &QueueIntake::handedOverShown, this, &Backend::handedOverShown);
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
