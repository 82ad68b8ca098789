// Serials that name queued rows while the program runs, so a window opened on a row keeps
// finding it when rows before it leave the queue (converted rows leave during a run).
#include "backend/backend.h"

#include <unordered_set>

void Backend::giveRowSerials() {
    std::unordered_set<std::uint64_t> seen;
    seen.reserve(queue_.rows.size());
    for (vadodo::QueueRow& r : queue_.rows) {
        if (r.serial == 0 || !seen.insert(r.serial).second) {
            r.serial = std::uint64_t(++nextRowSerial_);
            seen.insert(r.serial);
        }
    }
}

int Backend::rowSerial(int row) {
    if (row < 0 || row >= int(queue_.rows.size())) return 0;
    if (queue_.rows[std::size_t(row)].serial == 0) giveRowSerials();
    return int(queue_.rows[std::size_t(row)].serial);
}

int Backend::rowOfSerial(int serial) const {
    if (serial <= 0) return -1;
    for (std::size_t i = 0; i < queue_.rows.size(); ++i)
        if (queue_.rows[i].serial == std::uint64_t(serial)) return int(i);
    return -1;
}
