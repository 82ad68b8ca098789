#include "readers/mixer_block_marks.h"
#include "readers/automation_lanes.h"

#include <algorithm>

#include "loader/block_container.h"
#include "loader/byte_reader.h"
#include "loader/byte_scan.h"
#include "readers/block_lists.h"

namespace {

struct Container {
    uint64_t start;
    uint64_t end;
    uint64_t size;
    uint16_t type;
};

void read_lane(const uint8_t* bytes, uint64_t length, uint64_t p, AutomationLane& lane) {
    lane = AutomationLane{};
    read_breakpoints(bytes, length, p, lane);
}

// The group the lane block at `p` lies in, -1 for none or when it is not a lane of the range.
int32_t group_of(const RangeLanes& found, uint64_t p) {
    for (size_t k = 0; k < found.every.size(); ++k)
        if (found.every[k] == p) return found.group_of[k];
    return -1;
}

// True when lane blocks a and b lie in two different lane groups.
bool in_different_groups(const RangeLanes& found, uint64_t a, uint64_t b) {
    const int32_t ga = group_of(found, a), gb = group_of(found, b);
    return ga >= 0 && gb >= 0 && ga != gb;
}

bool hard_left(const AutomationLane& lane) {
    for (const LanePoint& pt : lane.points)
        if (pt.value != -100.0) return false;
    return true;
}

// The split of a stereo strip's two pan lanes into a dual panner, or their flattening when the
// pair stands hard left and right.
void split_dual_pan(MixerStripRecord& strip) {
    AutomationLane& a = strip.pan_lane;
    AutomationLane& b = strip.second_pan_lane;
    bool dual = false;
    bool b_moves = false;
    for (const LanePoint& pt : b.points)
        if (pt.value != 100.0) b_moves = true;
    if (b_moves) {
        dual = true;
    } else if (a.initial == -100.0 && b.initial == 100.0) {
        if (!hard_left(a)) {
            dual = true;
        } else {
            a.points.clear();
            b.points.clear();
        }
    } else if (!hard_left(a)) {
        dual = true;
    } else if (!a.points.empty() || !b.points.empty()) {
        a.points.clear();
        b.points.clear();
    } else {
        strip.dual_pan = 2;
    }
    if (!dual) return;
    strip.dual_pan = static_cast<int32_t>(a.points.size() + b.points.size());
    strip.left_pan_lane = a;
    a.points.clear();
}

// The lane containers (0x261b, 0x261d, 0x2620, 0x2621), in position order.
std::vector<Container> lane_containers(const uint8_t* bytes, uint64_t length, SessionMemo* memo) {
    std::vector<Container> containers;
    const uint64_t scan_end = length - 17;  // the positions p with p + 18 <= length
    for_each_mixer_mark(bytes, length, memo, scan_end, [&](uint64_t p) {
        if (bytes[p + 8] != 0x26) return;
        const uint8_t low = bytes[p + 7];
        if (low != 0x1B && low != 0x1D && low != 0x20 && low != 0x21) return;
        const uint64_t size = le32(bytes + p + 3);
        if (size == 0 || !fits(length, p, 7 + size)) return;
        containers.push_back({p, p + 7 + size, size, static_cast<uint16_t>(0x2600 | low)});
    });
    return containers;
}

// The smallest container around the fader position `f`, the first of equal sizes; null when
// none holds it. Only the containers starting before `f` can hold it, and one starting at s
// holds it only with a size of at least f - s - 6: walking back from the last of them, the
// search ends where that bound passes the smallest size found.
const Container* container_around(const std::vector<Container>& containers, uint64_t f) {
    auto it = std::lower_bound(containers.begin(), containers.end(), f,
                               [](const Container& c, uint64_t at) { return c.start < at; });
    const Container* box = nullptr;
    while (it != containers.begin()) {
        const Container& c = *--it;
        if (box && f - c.start > box->size + 6) break;
        if (f < c.end && (!box || c.size <= box->size)) box = &c;
    }
    return box;
}

// Region: the container's first output block when it ends inside the container, else the
// whole container.
void lane_region(const uint8_t* bytes, const Container& box, uint64_t& region_start,
                 uint64_t& region_end) {
    region_start = box.start;
    region_end = box.end;
    if (box.end <= box.start + 18) return;
    const uint64_t last = box.end - 18;  // the markers P with P + 18 < the container's end
    for (uint64_t p = next_byte_at(bytes, box.start, last, kBlockMarker); p < last;
         p = next_byte_at(bytes, p + 1, last, kBlockMarker)) {
        if (bytes[p + 7] != 0x0D || bytes[p + 8] != 0x26) continue;
        const uint64_t size = le32(bytes + p + 3);
        if (size == 0) continue;
        if (p + 7 + size <= box.end) {
            region_start = p;
            region_end = p + 7 + size;
        }
        return;
    }
}

// The lanes of a nested layout the strip's own lanes are read from: at most the volume and mute
// lanes, the heads of two groups and the last lane of no group.
struct PickedLanes {
    uint64_t at[5] = {};
    size_t count = 0;
    void add(uint64_t p) { at[count++] = p; }
};

// In a nested layout: the surround level and position lanes onto the strip, and the lanes
// the strip's own lanes are read from; false when those are every lane of the region.
bool read_nested_lanes(const uint8_t* bytes, uint64_t length, const Container& box,
                       const RangeLanes& found, MixerStripRecord& strip, PickedLanes& lanes) {
    const SmallList<uint64_t, 16>& main = found.main;
    if (main.size() >= 3) {
        read_lane(bytes, length, main[2], strip.level_lane);
        strip.has_level_lane = 1;
    }
    if (found.group_count() > 0 && found.group_size(0) >= 7) {
        strip.position_lanes.assign(7, AutomationLane{});
        for (size_t k = 0; k < 7; ++k)
            read_breakpoints(bytes, length, found.group_lane(0, k), strip.position_lanes[k]);
    }
    if (main.size() < 2) return false;
    int r = -1;
    size_t w = 0;
    if (box.type != 0x261d) {
        r = classify_block(bytes, length, box.start, box.end);
        w = r == 1 ? 2 : r == 0 ? 1 : 0;
    }
    lanes = PickedLanes{};
    lanes.add(main[0]);
    lanes.add(main[1]);
    for (size_t g = 0; g < w && g < found.group_count(); ++g)
        if (found.group_size(g) != 0) lanes.add(found.group_lane(g, 0));
    if (main.size() >= 3 && r >= 0) lanes.add(main.back());
    return true;
}

// The strip's lanes in order (the `count` at `lanes`): volume, mute, pan, then trim or the
// second pan side.
void read_strip_lanes(const uint8_t* bytes, uint64_t length, const uint64_t* lanes, size_t count,
                      const RangeLanes& found, MixerStripRecord& strip) {
    strip.lane_count = static_cast<int32_t>(count);
    if (count > 0) read_lane(bytes, length, lanes[0], strip.volume_lane);
    if (count > 1) read_lane(bytes, length, lanes[1], strip.mute_lane);
    if (count > 2) read_lane(bytes, length, lanes[2], strip.pan_lane);
    // Four lanes are volume, mute, pan and trim, except on a stereo strip that has no trim
    // lane: there the third and fourth lanes are the two pan sides, each heading a lane
    // group of its own, while a trim lane stands alone.
    const bool pan_pair = count == 4 && in_different_groups(found, lanes[2], lanes[3]);
    if (pan_pair) {
        strip.stereo = 1;
        read_lane(bytes, length, lanes[3], strip.second_pan_lane);
    } else if (count == 5) {
        strip.stereo = 1;
        read_lane(bytes, length, lanes[3], strip.second_pan_lane);
        read_lane(bytes, length, lanes[4], strip.trim_lane);
    } else if (count == 4) {
        read_lane(bytes, length, lanes[3], strip.trim_lane);
    }
}

}  // namespace

void read_automation_lanes(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                           std::vector<MixerStripRecord>& strips) {
    if (!bytes || length < 18) return;
    const std::vector<Container> containers = lane_containers(bytes, length, memo);
    // Kept from strip to strip: a region with more lanes than the lists hold in themselves
    // takes its blocks of the heap once.
    RangeLanes found;
    for (MixerStripRecord& strip : strips) {
        if (!strip.fader_found || strip.fader_position == 0) continue;
        const Container* box = container_around(containers, strip.fader_position);
        if (!box) continue;
        uint64_t region_start = 0, region_end = 0;
        lane_region(bytes, *box, region_start, region_end);

        collect_range_lanes(bytes, length, region_start, region_end, found);
        PickedLanes picked;
        const bool nested_pick =
            found.nested && read_nested_lanes(bytes, length, *box, found, strip, picked);
        const uint64_t* lanes = nested_pick ? picked.at : found.every.data();
        const size_t count = nested_pick ? picked.count : found.every.size();
        read_strip_lanes(bytes, length, lanes, count, found, strip);

        if (strip.stereo) split_dual_pan(strip);

        // A volume lane without points holds the strip's level in place of the fader block's.
        if (count != 0 && strip.volume_lane.points.empty() && fits(length, lanes[0] + 35, 2))
            strip.gain_db = static_cast<int16_t>(le16(bytes + lanes[0] + 35)) / 10.0;
    }
}
