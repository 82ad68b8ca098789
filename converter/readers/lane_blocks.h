// Automation lane blocks: one lane of a mixer strip (content type 0x260a) and the lane groups
// (content type 0x260c) that hold lanes belonging together, such as the two pan sides of a
// stereo strip or the seven position lanes of a surround panner.
//
// Lane block layout, offsets from the block's marker P (numbers little-endian):
//   +3   u32      size; at least 32
//   +25  u16      point count
//   +27  5 bytes  time base; any non-zero byte means positions in ticks
//   +35  i16      value before the first point
//   +37+6k u32    position of point k
//   +41+6k i16    value of point k
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "readers/small_list.h"

struct LanePoint {
    double position = 0.0;
    double value = 0.0;
};

// One automation lane as Pro Tools stores it: tenths of a dB for volume and trim, 0 or 1 for
// mute, percent for pan.
struct AutomationLane {
    std::vector<LanePoint> points;
    double initial = 0.0;  // the value before the first point
    uint8_t ticks = 0;     // 1: positions are in ticks, not samples
};

// Reads the lane block at P: sets `initial` and `ticks` and appends the points. Leaves the lane
// untouched when the block is smaller than 32 bytes or passes the buffer, and reads no point
// when the count is 0 or the points would not fit in the block.
void read_breakpoints(const uint8_t* bytes, uint64_t length, uint64_t p, AutomationLane& lane);

// The lane blocks and lane groups of a range, sorted as collect_lane_blocks sorts them, in lists
// that take no room of the heap for the few lanes of a strip or a send. Positions are block
// markers P.
struct RangeLanes {
    SmallList<uint64_t, 16> every;      // every lane block of the range, in position order
    SmallList<int32_t, 16> group_of;    // by lane of `every`: the group it lies in, -1 for none
    SmallList<uint64_t, 16> main;       // the lanes in no group, in order
    SmallList<uint64_t, 16> grouped;    // the lanes of the first group, then the second's, ...
    SmallList<uint32_t, 8> group_starts;  // group g: grouped[group_starts[g], group_starts[g + 1])
    bool nested = false;                // some group holds two or more lanes

    size_t group_count() const { return group_starts.empty() ? 0 : group_starts.size() - 1; }
    size_t group_size(size_t g) const { return group_starts[g + 1] - group_starts[g]; }
    uint64_t group_lane(size_t g, size_t k) const { return grouped[group_starts[g] + k]; }
};

// Sorts the lane blocks of [start, end) into `out` (emptied first), as collect_lane_blocks does.
void collect_range_lanes(const uint8_t* bytes, uint64_t length, uint64_t start, uint64_t end,
                         RangeLanes& out);

// Gathers the lane blocks and lane groups of [start, end). Every 0x260c block (size not 0, end
// not past `end`) opens a group, in order; every 0x260a block lies in the first group whose
// range holds it strictly inside (after the group's marker), or else in `main`. `nested` is
// set when some group holds two or more lanes. The caller passes empty lists and a cleared
// flag. Positions are block markers P.
void collect_lane_blocks(const uint8_t* bytes, uint64_t length, uint64_t start, uint64_t end,
                         std::vector<uint64_t>& main,
                         std::vector<std::vector<uint64_t>>& groups, bool& nested);
