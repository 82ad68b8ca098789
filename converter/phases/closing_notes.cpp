/*
 * Thins the audio placements down to the longest one and those over ten minutes, either for the
 * whole list at once or for its leading part. Kept records are moved, not copied.
 */
#include "phases/closing_notes.h"

#include <algorithm>

#include "model/session_model.h"

namespace {

// The index of the first longest of the first `count` placements (0 when there are none).
size_t first_longest(const std::vector<TrackRegionRecord>& placements, size_t count) {
    size_t longest = 0;
    // The strict comparison lets the earliest of equally long placements win.
    for (size_t i = 1; i < count; ++i)
        if (placements[i].region.length > placements[longest].region.length) longest = i;
    return longest;
}

bool over_ten_minutes(const TrackRegionRecord& placement, double rate) {
    // Exactly 600 seconds is not over: at 48000 Hz that is 28,800,000 samples.
    return static_cast<double>(placement.region.length) / rate > 600.0;
}

}  // namespace

void set_aside_placements_for_closing_notes(double rate, std::vector<TrackRegionRecord>& placements,
                                            size_t count, std::vector<TrackRegionRecord>& kept) {
    count = std::min(count, placements.size());
    if (count == 0) return;
    // Found before the loop, because moved-out records can no longer be relied on for comparing.
    const size_t longest = first_longest(placements, count);
    for (size_t i = 0; i < count; ++i)
        if (i == longest || over_ten_minutes(placements[i], rate))
            kept.push_back(std::move(placements[i]));
}

void keep_placements_for_closing_notes(double rate, SessionModel& model) {
    std::vector<TrackRegionRecord>& placements = model.regions.audio_placements;
    if (placements.empty()) return;
    std::vector<TrackRegionRecord> kept;
    set_aside_placements_for_closing_notes(rate, placements, placements.size(), kept);
    // After the swap the local holds the old list, whose memory goes on return; clearing the list
    // would keep its capacity.
    placements.swap(kept);
}
