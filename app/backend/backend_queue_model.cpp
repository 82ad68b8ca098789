// The queue list model, the session details snapshot and the row serials: forwards to the
// queue.
#include "backend/backend.h"
#include "queue/session_queue.h"

QueueModel* Backend::queueModel() const { return &queue_->model(); }

// What the rest of Backend and the tests read of the queue.
const vadodo::Queue& Backend::queue() const { return queue_->queue(); }
bool Backend::reaperDirIsDefault() const { return queue_->reaperDirIsDefault(); }
const vadodo::CollisionIndex& Backend::collisionIndex() const { return queue_->collisionIndex(); }
QString Backend::stateText(int i) const { return queue_->stateText(i); }

// Provisional copies are not counted.
int Backend::queueCount() const { return queue_->liveCount(); }

QVariantMap Backend::rowDetails(int row) const {
    if (row < 0 || row >= static_cast<int>(queue_->doc().rows.size())) return {};
    const bool ownReportFolder = !queue_->doc().rows[std::size_t(row)].report_dir_override.empty();
    return queue_->rowDetails(row, ownReportFolder ? rowReportDir(row) : QString());
}

void Backend::measureRowFiles(int row) { queue_->measureRowFiles(row); }

int Backend::rowSerial(int row) { return queue_->rowSerial(row); }
int Backend::rowOfSerial(int serial) const { return queue_->rowOfSerial(serial); }
