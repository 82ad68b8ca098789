// A test's own edit of the queue's rows and settings, made as no gesture makes it (rows put in
// whole, any field set): on a copy of the document, put back when the edit goes through the
// queue's operations (the settings, then the rows as undo puts a snapshot back), which move
// the revision on, tell the model and announce it. Kept for one statement as a temporary
// (`QueueEdit(q).doc().rows[0].checked = false;`), or for a block as a named edit that is put back at
// the block's end.
#pragma once

#include "queue/session_queue.h"
#include "queue.h"

namespace vantrel_test {

class QueueEdit : public vadodo::Queue {
public:
    explicit QueueEdit(SessionQueue& queue) : vadodo::Queue(queue.queue()), queue_(queue) {}
    ~QueueEdit() {
        queue_.setSettings(settings);
        queue_.putBackRows(rows);
        queue_.tellRowsPutBack();
    }
    // The document being edited, also of a temporary edit (`QueueEdit(q).doc().rows[0].checked = false;`).
    vadodo::Queue& doc() { return *this; }
    QueueEdit(const QueueEdit&) = delete;
    QueueEdit& operator=(const QueueEdit&) = delete;

private:
    SessionQueue& queue_;
};

}  // namespace vantrel_test
