#include "readers/mixer_block_marks.h"
#include "readers/mark_header.h"
#include "readers/channel_records.h"

#include <algorithm>
#include <cstddef>
#include <set>
#include <utility>

#include "loader/block_container.h"
#include "loader/byte_reader.h"
#include "readers/printable_text.h"
#include "readers/block_lists.h"
#include "readers/short_lengths.h"

namespace {

// The block headers of the kinds the channel reader looks at, each list in byte order.
struct HeaderLists {
    std::vector<BlockHeader> containers;  // 0x261b, 0x2621
    std::vector<BlockHeader> names;       // 0x2619
    std::vector<BlockHeader> outputs;     // 0x260d
    std::vector<BlockHeader> name_blocks; // 0x260e
    std::vector<BlockHeader> lanes;       // 0x260a
};

HeaderLists list_headers(const uint8_t* bytes, uint64_t length, SessionMemo* memo) {
    HeaderLists lists;
    const uint64_t scan_end = length >= 8 ? length - 8 : 0;  // the positions p + 9 <= length
    // Every type listed is a 0x26xx content type: only the mixer blocks' marks are visited.
    for_each_mixer_mark(bytes, length, memo, scan_end, [&](uint64_t p) {
        std::vector<BlockHeader>* list = nullptr;
        switch (le16(bytes + p + 7)) {
        case 0x261b:
        case 0x2621: list = &lists.containers; break;
        case 0x2619: list = &lists.names; break;
        case 0x260d: list = &lists.outputs; break;
        case 0x260e: list = &lists.name_blocks; break;
        case 0x260a: list = &lists.lanes; break;
        default: return;  // a block of no listed kind needs no header
        }
        BlockHeader h;
        if (header_at_mark(bytes, length, p, h)) list->push_back(h);
    });
    return lists;
}

// The listed blocks strictly inside (start, end), as a range of the list.
std::pair<size_t, size_t> inside(const std::vector<BlockHeader>& list, uint64_t start,
                                 uint64_t end) {
    auto first = std::upper_bound(list.begin(), list.end(), start,
                                  [](uint64_t s, const BlockHeader& h) { return s < h.position; });
    auto last = std::lower_bound(first, list.end(), end,
                                 [](const BlockHeader& h, uint64_t e) { return h.position < e; });
    return {static_cast<size_t>(first - list.begin()), static_cast<size_t>(last - list.begin())};
}

// The listed blocks strictly inside (start, end), as inside() gives them, for a walk whose
// starts mostly go forward (the containers in byte order): the first block after the start is
// sought on from where the last one was found, and the end from there by doubling steps, so a
// long list is not searched whole at every container. A start that goes back is sought anew.
class InsideFromLast {
public:
    explicit InsideFromLast(const std::vector<BlockHeader>& list) : list_(list) {}

    std::pair<size_t, size_t> operator()(uint64_t start, uint64_t end) {
        const size_t n = list_.size();
        if (start < last_start_)
            first_ = inside(list_, start, start).first;
        while (first_ < n && list_[first_].position <= start) ++first_;
        last_start_ = start;
        // Every block in [first_, lo) starts before `end`; the first that does not lies in
        // [lo, hi).
        size_t lo = first_, hi = first_ + 1;
        while (hi <= n && list_[hi - 1].position < end) {
            lo = hi;
            hi = first_ + 2 * (hi - first_);
        }
        hi = std::min(hi, n);
        const auto last = std::lower_bound(
            list_.begin() + static_cast<std::ptrdiff_t>(lo), list_.begin() + static_cast<std::ptrdiff_t>(hi),
            end, [](const BlockHeader& h, uint64_t e) { return h.position < e; });
        return {first_, static_cast<size_t>(last - list_.begin())};
    }

private:
    const std::vector<BlockHeader>& list_;
    size_t first_ = 0;          // the first block after last_start_
    uint64_t last_start_ = 0;
};

// An output block at Q qualifies when its first child at Q+9 is a fader block.
bool output_has_fader(const uint8_t* bytes, uint64_t length, uint64_t q, int32_t& level,
                      uint8_t& post) {
    if (!fits(length, q, 28)) return false;
    const uint64_t f = q + 9;
    if (bytes[f] != kBlockMarker || bytes[f + 2] != 0) return false;
    if (bytes[f + 7] != 0x29 || bytes[f + 8] != 0x10) return false;
    const uint64_t size = le32(bytes + f + 3);
    if (size < 157 || !fits(length, f, 7 + size)) return false;
    if (bytes[q + 18] > 1) return false;
    level = static_cast<int32_t>(le32(bytes + q + 19));
    post = bytes[q + 18];
    return level >= -1450 && level <= 125;
}

// The destination name inside a name block: the first length-prefixed printable text of 1 to
// 80 bytes from +11 on, wholly inside the block.
std::string name_in_block(const uint8_t* bytes, const BlockHeader& h) {
    const uint64_t end = h.end();
    for (uint64_t p = h.position + 11; p + 4 <= end; ++p) {
        const uint64_t n = le32(bytes + p);
        if (n < 1 || n > 80 || p + 4 + n > end) continue;
        if (printable_run(bytes + p + 4, n)) return text_of(bytes + p + 4, n);
    }
    return {};
}

void read_lane(const uint8_t* bytes, uint64_t length, uint64_t p, AutomationLane& lane) {
    lane = AutomationLane{};
    read_breakpoints(bytes, length, p, lane);
}

// The lanes of one send: volume, mute and the pan sides, from the lane blocks of its output
// block [q, end).
void read_send_lanes(const uint8_t* bytes, uint64_t length, const HeaderLists& lists,
                     InsideFromLast& lanes_inside, const BlockHeader& output,
                     const BlockHeader& container, SendRecord& send) {
    const std::pair<size_t, size_t> listed = lanes_inside(output.position, output.end());
    const size_t s_first = listed.first, s_last = listed.second;
    RangeLanes found;
    collect_range_lanes(bytes, length, output.position, output.end(), found);
    const SmallList<uint64_t, 16>& main = found.main;
    const size_t groups = found.group_count();

    if (!found.nested) {
        const size_t count = s_last - s_first;
        auto lane_at = [&](size_t k) { return lists.lanes[s_first + k].position; };
        if (count > 0) read_lane(bytes, length, lane_at(0), send.volume_lane);
        if (count > 1) read_lane(bytes, length, lane_at(1), send.mute_lane);
        if (count > 2) {
            read_lane(bytes, length, lane_at(2), send.pan_lane);
            send.pan_left = static_cast<int32_t>(send.pan_lane.initial);
            send.pan_channels = 1;
        }
        if (count > 3) {
            read_lane(bytes, length, lane_at(3), send.second_pan_lane);
            send.pan_right = static_cast<int32_t>(send.second_pan_lane.initial);
            send.pan_channels = 2;
        }
        return;
    }

    const bool c = classify_block(bytes, length, container.position, container.end()) == 1;
    bool hard_pair = true;
    if (groups >= 2 && found.group_size(0) >= 2 && found.group_size(1) >= 2) {
        AutomationLane a, b;
        read_breakpoints(bytes, length, found.group_lane(0, 1), a);
        read_breakpoints(bytes, length, found.group_lane(1, 1), b);
        hard_pair = static_cast<int32_t>(a.initial) == -100 && static_cast<int32_t>(b.initial) == 100;
    }
    if (!main.empty()) read_lane(bytes, length, main[0], send.volume_lane);
    if (main.size() > 1) read_lane(bytes, length, main[1], send.mute_lane);
    if (groups >= 1 && found.group_size(0) != 0) {
        read_lane(bytes, length, found.group_lane(0, 0), send.pan_lane);
        send.pan_left = static_cast<int32_t>(send.pan_lane.initial);
        send.pan_channels = 1;
    }
    if (!hard_pair && c) return;
    if (groups >= 2 && c && found.group_size(1) != 0) {
        read_lane(bytes, length, found.group_lane(1, 0), send.second_pan_lane);
        send.pan_right = static_cast<int32_t>(send.second_pan_lane.initial);
        send.pan_channels = 2;
    } else if (send.pan_channels == 1 && main.size() >= 3) {
        send.pan_channels = 2;
    }
}

// The input bus of the channel in [start, end): the first reference to a known index list,
// a name of 1 to 80 printable bytes after its u32 length, then 0 and 42 (u32 each), the list's
// value (two u32 halves) and its kind between zero bytes, outside the channel's outputs (the
// `count` outputs at `outputs`, in position order): a position strictly inside an output is not
// tried. Leaves the record as it is when there is none.
void read_input_bus(const uint8_t* bytes, uint64_t start, uint64_t end, const BlockHeader* outputs,
                    size_t count, const std::set<std::pair<uint64_t, uint32_t>>& known_lists,
                    ChannelRecord& record) {
    // True when q holds the reference.
    auto take = [&](uint64_t q) {
        const uint64_t tn = le32(bytes + q);
        if (tn < 1 || tn > 80 || q + tn + 24 > end) return false;
        if (!printable_run(bytes + q + 4, tn)) return false;
        const uint64_t r = q + tn;
        if (le32(bytes + r + 4) != 0 || le32(bytes + r + 8) != 42) return false;
        if (bytes[r + 20] != 0 || bytes[r + 22] != 0 || bytes[r + 23] != 0) return false;
        const uint32_t a = le32(bytes + r + 12);
        const uint32_t b = le32(bytes + r + 16);
        const uint32_t kind = bytes[r + 21];
        const uint64_t value = static_cast<uint64_t>(a) | (static_cast<uint64_t>(b) << 32);
        if (!known_lists.count({value, kind})) return false;
        record.input_bus = text_of(bytes + q + 4, tn);
        record.input_id_low = a;
        record.input_id_high = b;
        record.input_kind = static_cast<int32_t>(kind);
        record.input_position = q;
        return true;
    };
    size_t next = 0;          // the first output starting at or after q
    uint64_t covered_to = 0;  // the furthest end of the outputs that start before q
    uint64_t q = start;
    while (q + 4 < end) {
        while (next < count && outputs[next].position < q) {
            covered_to = std::max(covered_to, outputs[next].end());
            ++next;
        }
        if (q < covered_to) {
            q = covered_to;
            continue;
        }
        // No output starting before q reaches past it, and none starts before the next output's
        // own position: up to that one (it included), every position is outside the outputs.
        const uint64_t run_end =
            next < count ? std::min(end - 4, outputs[next].position + 1) : end - 4;
        // Only a position holding a length from 1 to 80 is looked at.
        for (q = next_short_length(bytes, q, run_end, 1, 80); q < run_end;
             q = next_short_length(bytes, q + 1, run_end, 1, 80))
            if (take(q)) return;
    }
}

}  // namespace

void read_plugin_inserts(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                         std::vector<ChannelRecord>& out) {
    if (!bytes) return;
    const HeaderLists lists = list_headers(bytes, length, memo);
    if (lists.containers.empty()) return;

    std::vector<IndexListEntry> index_lists;
    read_block_list(bytes, length, memo, index_lists);
    std::set<std::pair<uint64_t, uint32_t>> known_lists;  // (value, kind)
    for (const IndexListEntry& e : index_lists) known_lists.insert({e.value, e.kind});

    // Room for a record of every container at once: the records are not moved as they grow.
    out.reserve(out.size() + lists.containers.size());
    InsideFromLast names_inside(lists.names), outputs_inside(lists.outputs);
    InsideFromLast name_blocks_inside(lists.name_blocks), lanes_inside(lists.lanes);
    for (const BlockHeader& container : lists.containers) {
        const uint64_t start = container.position;
        const uint64_t end = container.end();

        // Name: the first 0x2619 block inside.
        const auto [n_first, n_last] = names_inside(start, end);
        if (n_first == n_last) continue;
        const uint64_t np = lists.names[n_first].position;
        const uint64_t n = u32_at(bytes, length, np + 9);
        if (n < 1 || n > 80 || !fits(length, np + 13, n) || !printable_run(bytes + np + 13, n))
            continue;

        ChannelRecord record;
        record.name = text_of(bytes + np + 13, n);
        record.start = start;
        record.end = end;

        // Outputs: the first is the main output, every later one a send.
        const auto [o_first, o_last] = outputs_inside(start, end);
        for (size_t k = o_first; k < o_last; ++k) {
            const BlockHeader& output = lists.outputs[k];
            int32_t level = 0;
            uint8_t post = 0;
            if (!output_has_fader(bytes, length, output.position, level, post)) continue;
            const auto [b_first, b_last] = name_blocks_inside(output.position, output.end());
            const bool has_name_block = b_first != b_last;
            std::string name =
                has_name_block ? name_in_block(bytes, lists.name_blocks[b_first]) : std::string();
            if (k == o_first) {
                record.output_bus = std::move(name);
                record.no_output = has_name_block ? 0 : 1;
                continue;
            }
            if (name.empty()) continue;
            SendRecord send;
            send.destination = std::move(name);
            send.gain_db = level / 10.0;
            send.post_fader = post;
            read_send_lanes(bytes, length, lists, lanes_inside, output, container, send);
            record.sends.push_back(std::move(send));
        }

        read_input_bus(bytes, start, end, lists.outputs.data() + o_first, o_last - o_first,
                       known_lists, record);
        out.push_back(std::move(record));
    }
}

void build_insert_name_table(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                             const std::vector<ChannelRecord>& channels,
                             const std::vector<std::string>& display_names,
                             InsertNameTable& out) {
    std::vector<IndexListEntry> lists;
    if (bytes) read_block_list(bytes, length, memo, lists);

    std::map<std::string, int> occurrences;
    for (const IndexListEntry& e : lists)
        if (e.kind == 2) ++occurrences[e.name];
    for (const IndexListEntry& e : lists)
        if (e.kind == 2 && occurrences[e.name] == 1) out.indexes_by_key[e.name] = e.indexes;

    for (size_t i = 0; i < channels.size(); ++i) {
        const ChannelRecord& ch = channels[i];
        if (ch.input_kind != 2 || ch.input_bus.empty()) continue;
        const std::string& display =
            i < display_names.size() && !display_names[i].empty() ? display_names[i] : ch.name;
        out.direct_name_by_key[ch.input_bus] = display;
        const uint64_t value =
            static_cast<uint64_t>(ch.input_id_low) | (static_cast<uint64_t>(ch.input_id_high) << 32);
        for (const IndexListEntry& e : lists) {
            if (e.kind != 2 || e.value != value) continue;
            for (uint32_t index : e.indexes) out.name_by_index[static_cast<int>(index)] = display;
            break;
        }
    }
}

std::string lookup_name(const InsertNameTable& table, const std::string& key, int* count) {
    if (count) *count = 0;
    auto direct = table.direct_name_by_key.find(key);
    if (direct != table.direct_name_by_key.end()) {
        if (count) *count = 1;
        return direct->second;
    }
    auto listed = table.indexes_by_key.find(key);
    if (listed == table.indexes_by_key.end()) return {};
    std::string first;
    std::set<std::string> distinct;
    for (uint32_t index : listed->second) {
        auto it = table.name_by_index.find(static_cast<int>(index));
        if (it == table.name_by_index.end()) continue;
        if (distinct.empty()) first = it->second;
        distinct.insert(it->second);
    }
    if (count) *count = static_cast<int>(distinct.size());
    return first;
}
