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

void collect_range_lanes(const uint8_t* bytes, uint64_t length, uint64_t start, uint64_t end,
                         RangeLanes& out) {
    out.every.clear();
    out.group_of.clear();
    out.main.clear();
    out.grouped.clear();
    out.group_starts.clear();
    out.nested = false;
    const uint64_t limit = std::min(length, end);
    if (start >= limit || limit - start <= 17) return;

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
            if (size != 0 && p + 7 + size <= end) group_ends.push_back(p + 7 + size);
        } else if (low == 0x0A) {
            // Every group so far starts before p.
            while (first < group_ends.size() && group_ends[first] <= p) ++first;
            const bool in_group = first < group_ends.size();
            out.every.push_back(p);
            out.group_of.push_back(in_group ? static_cast<int32_t>(first) : -1);
            if (!in_group) out.main.push_back(p);
        }
        return true;
    });

    // The grouped lanes, group after group: each group's count, then each lane in its place.
    const size_t groups = group_ends.size();
    for (size_t g = 0; g <= groups; ++g) out.group_starts.push_back(0);
    for (const int32_t g : out.group_of)
        if (g >= 0) ++out.group_starts[static_cast<size_t>(g) + 1];
    for (size_t g = 0; g < groups; ++g) {
        if (out.group_starts[g + 1] >= 2) out.nested = true;
        out.group_starts[g + 1] += out.group_starts[g];
    }
    for (uint32_t k = 0; k < out.group_starts[groups]; ++k) out.grouped.push_back(0);
    SmallList<uint32_t, 8> next = out.group_starts;  // where each group's next lane goes
    for (size_t k = 0; k < out.every.size(); ++k)
        if (out.group_of[k] >= 0)
            out.grouped[next[static_cast<size_t>(out.group_of[k])]++] = out.every[k];
}

void collect_lane_blocks(const uint8_t* bytes, uint64_t length, uint64_t start, uint64_t end,
                         std::vector<uint64_t>& main,
                         std::vector<std::vector<uint64_t>>& groups, bool& nested) {
    const uint64_t limit = std::min(length, end);
    if (start >= limit || limit - start <= 17) return;
    RangeLanes found;
    collect_range_lanes(bytes, length, start, end, found);
    main.insert(main.end(), found.main.begin(), found.main.end());
    groups.assign(found.group_count(), {});
    for (size_t g = 0; g < groups.size(); ++g)
        for (size_t k = 0; k < found.group_size(g); ++k)
            groups[g].push_back(found.group_lane(g, k));
    if (found.nested) nested = true;
}
