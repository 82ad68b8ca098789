#include "readers/lane_blocks.h"

#include <algorithm>

#include "loader/byte_reader.h"
#include "loader/byte_scan.h"
#include "readers/small_list.h"

void read_breakpoints(const uint8_t* bytes, uint64_t length, uint64_t p, AutomationLane& lane) {
    if (!fits(length, p, 7)) return;
    const uint64_t size = le32(bytes + p + 3);
    if (size < 32 || !fits(length, p, 7 + size)) return;
    lane.ticks = 0;
    for (uint64_t k = 27; k <= 31; ++k)
        if (bytes[p + k] != 0) lane.ticks = 1;
    lane.initial = static_cast<int16_t>(le16(bytes + p + 35));
    const uint64_t count = le16(bytes + p + 25);
    if (count == 0 || size + 7 < count * 6 + 39) return;
    lane.points.reserve(lane.points.size() + count);
    for (uint64_t k = 0; k < count; ++k) {
        const uint8_t* point = bytes + p + 37 + 6 * k;
        lane.points.push_back({static_cast<double>(le32(point)),
                               static_cast<double>(static_cast<int16_t>(le16(point + 4)))});
    }
}

void collect_lane_blocks(const uint8_t* bytes, uint64_t length, uint64_t start, uint64_t end,
                         std::vector<uint64_t>& main,
                         std::vector<std::vector<uint64_t>>& groups, bool& nested,
                         std::vector<uint64_t>* every) {
    const uint64_t limit = std::min(length, end);
    if (start >= limit || limit - start <= 17) return;
    groups.clear();

    // One pass over the block markers of the positions p with p + 18 < limit. A group opens at
    // its own marker, so every group starting before a lane has been seen by the time the lane
    // is: each lane goes to the first group (in order) that holds it strictly inside, tracked
    // with one forward-moving index, since a group that has ended before p has also ended
    // before every later position.
    SmallList<uint64_t, 8> group_ends;  // by group, in order
    size_t first = 0;  // every group below this index has ended at or before p
    for_each_byte_at(bytes, start, limit - 18, 0x5A, [&](uint64_t p) {
        if (bytes[p + 8] != 0x26) return true;
        const uint8_t low = bytes[p + 7];
        if (low == 0x0C) {
            const uint64_t size = le32(bytes + p + 3);
            if (size != 0 && p + 7 + size <= end) {
                group_ends.push_back(p + 7 + size);
                groups.emplace_back();
            }
        } else if (low == 0x0A) {
            // Every group so far starts before p.
            while (first < group_ends.size() && group_ends[first] <= p) ++first;
            if (first < group_ends.size())
                groups[first].push_back(p);
            else
                main.push_back(p);
            if (every) every->push_back(p);
        }
        return true;
    });
    for (const auto& g : groups)
        if (g.size() >= 2) nested = true;
}