// Members of concerns that are not built yet (the background checks, undo and the library
// view), in their simplest working form so the queue can call them. Each moves to its
// own concern's file when that concern is filled, and leaves this file.
#include "backend/backend.h"

// Failed rows go back to waiting with their message cleared.
void Backend::retryFailedRows() {
    for (std::size_t i = 0; i < queue_.rows.size(); ++i) {
        vadodo::QueueRow& r = queue_.rows[i];
        if (r.state != static_cast<std::int32_t>(vadodo::RowState::failed)) continue;
        r.state = static_cast<std::int32_t>(vadodo::RowState::pending);
        r.note.clear();
        queueModel_.rowChanged(int(i));
        schedulePreflight(int(i));
    }
}

void Backend::schedulePreflight(int) {}
void Backend::unschedulePreflight(int) {}
void Backend::takeBackUndo() {}

const std::vector<vadodo::SessionEntry>& Backend::libraryView() const { return libraryViewStandIn_; }

std::vector<std::string> Backend::headerAncestors(const std::string&) const { return {}; }
