#include "readers/lane_blocks.h"

#include <algorithm>

#include "loader/byte_reader.h"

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
                         std::vector<std::vector<uint64_t>>& groups, bool& nested) {
    const uint64_t limit = std::min(length, end);
    if (start >= limit || limit - start <= 17) return;

    struct Range {
        uint64_t from, to;
    };
    std::vector<Range> ranges;
    for (uint64_t g = start; g + 18 < limit; ++g) {
        if (bytes[g] != 0x5A || bytes[g + 7] != 0x0C || bytes[g + 8] != 0x26) continue;
        const uint64_t size = le32(bytes + g + 3);
        if (size == 0 || g + 7 + size > end) continue;
        ranges.push_back({g, g + 7 + size});
    }
    groups.assign(ranges.size(), {});

    // Each lane goes to the first group (in order) that holds it strictly inside. Groups open
    // in position order, and a group that has ended before p has also ended before every later
    // position, so the first group still holding p is tracked with one forward-moving index.
    size_t opened = 0;  // groups whose start lies before p
    size_t first = 0;   // every group below this index has ended at or before p
    for (uint64_t p = start; p + 18 < limit; ++p) {
        if (bytes[p] != 0x5A || bytes[p + 7] != 0x0A || bytes[p + 8] != 0x26) continue;
        while (opened < ranges.size() && ranges[opened].from < p) ++opened;
        while (first < opened && ranges[first].to <= p) ++first;
        if (first < opened)
            groups[first].push_back(p);
        else
            main.push_back(p);
    }
    for (const auto& g : groups)
        if (g.size() >= 2) nested = true;
}
