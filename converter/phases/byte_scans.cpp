#include "phases/byte_scans.h"

#include <chrono>

#include "readers/bus_names.h"
#include "readers/clip_warp_gain.h"
#include "util/ahead.h"

namespace {

// Reads nothing but the bytes (no memo): it runs on a thread of its own.
ByteScans scan_bytes(const uint8_t* bytes, uint64_t length) {
    ByteScans scans;
    read_bus_names(bytes, length, scans.bus_names);
    read_clip_records(bytes, length, nullptr, scans.placements);
    read_clip_pitch(bytes, length, scans.pitch);
    read_clip_records_104f(bytes, length, scans.loop_records);
    return scans;
}

}  // namespace

ByteScansAhead::ByteScansAhead(const uint8_t* bytes, uint64_t length)
    : pending_(start_ahead_on_bytes(scan_bytes, bytes, length)) {}

ByteScansAhead::~ByteScansAhead() {
    // Scans that never started (a session too small for a thread, or no thread to be had) are
    // not made only to be dropped.
    if (pending_.valid() &&
        pending_.wait_for(std::chrono::seconds(0)) != std::future_status::deferred)
        pending_.wait();
}

ByteScans& ByteScansAhead::results() {
    if (!taken_) {
        results_ = pending_.get();
        taken_ = true;
    }
    return results_;
}
