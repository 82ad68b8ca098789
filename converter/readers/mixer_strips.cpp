#include "readers/mixer_strips.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>
#include <string>
#include <vector>

#include "loader/block_container.h"
#include "loader/byte_reader.h"
#include "readers/marker_walk.h"
#include "loader/byte_scan.h"
#include "readers/printable_text.h"
#include "readers/track_lists.h"

namespace {

constexpr int32_t kLowestLevel = -1450;   // -145.0 dB
constexpr int32_t kHighestLevel = 125;    // +12.5 dB
constexpr uint64_t kGroupGap = 2700;      // a send's fader lies this close after the previous one
constexpr uint64_t kBusWindow = 1500;     // a send's bus name lies this close to its level field

inline uint16_t type_at(const uint8_t* bytes, uint64_t p) { return le16(bytes + p + 7); }

// A fader block at P: marker, block type below 256, content type 0x1029, size at least 157
// and ending inside the buffer, the byte at +9 at most 1 and a level within range. The caller
// has checked that P+27 lies within the buffer.
bool fader_block_at(const uint8_t* bytes, uint64_t length, uint64_t p, int32_t& level) {
    if (bytes[p] != kBlockMarker || bytes[p + 2] != 0) return false;
    if (bytes[p + 7] != 0x29 || bytes[p + 8] != 0x10) return false;
    const uint64_t size = le32(bytes + p + 3);
    if (size < 157 || !fits(length, p, 7 + size)) return false;
    if (bytes[p + 9] > 1) return false;
    level = static_cast<int32_t>(le32(bytes + p + 10));
    return level >= kLowestLevel && level <= kHighestLevel;
}

// One occurrence of a track name stored as a length-prefixed text: its position and the
// index of the first track that carries this name.
struct NameOccurrence {
    uint64_t position;
    size_t name_index;
};

// The index of the first of the names that carries each text: an open-addressed table of
// name indexes (one slot array, no node per name), made once for a scan that asks it at
// thousands of positions.
class FirstNameIndex {
public:
    static constexpr size_t kNone = SIZE_MAX;

    explicit FirstNameIndex(const std::vector<std::string>& names) : names_(names) {
        size_t room = 16;
        while (room < names.size() * 2) room *= 2;
        slots_.assign(room, kEmpty);
        for (size_t i = 0; i < names.size(); ++i) {
            // An empty name would match every run of four zero bytes; it cannot place a fader.
            if (names[i].empty()) continue;
            size_t s = slot_of(names[i]);
            if (slots_[s] == kEmpty) slots_[s] = static_cast<uint32_t>(i);
            empty_ = false;
        }
    }
    bool empty() const { return empty_; }
    // The first name equal to `text`, or kNone.
    size_t find(std::string_view text) const {
        const uint32_t k = slots_[slot_of(text)];
        return k == kEmpty ? kNone : k;
    }

private:
    static constexpr uint32_t kEmpty = UINT32_MAX;
    // The slot holding `text`'s name, else the empty slot where it would go.
    size_t slot_of(std::string_view text) const {
        const size_t mask = slots_.size() - 1;
        size_t s = std::hash<std::string_view>{}(text) & mask;
        while (slots_[s] != kEmpty && std::string_view(names_[slots_[s]]) != text)
            s = (s + 1) & mask;
        return s;
    }
    const std::vector<std::string>& names_;
    std::vector<uint32_t> slots_;
    bool empty_ = true;
};

// Every position where some track name occurs as a u32 length followed by its bytes, in one
// pass over the buffer: at each position the stored length selects the candidate names by
// hash lookup, so the work stays linear in the session size.
std::vector<NameOccurrence> find_name_occurrences(const uint8_t* bytes, uint64_t length,
                                                  const std::vector<std::string>& names) {
    const FirstNameIndex first_index(names);
    std::vector<bool> wanted_length(256, false);
    size_t longest = 0;
    size_t shortest = SIZE_MAX;
    // The first and the last bytes the names have: a text whose ends are not among them is no
    // name, which spares most texts of a wanted length their hash look-up.
    bool wanted_first[256] = {}, wanted_last[256] = {};
    for (size_t i = 0; i < names.size(); ++i) {
        // An empty name would match every run of four zero bytes; it cannot place a fader.
        if (names[i].empty()) continue;
        if (names[i].size() < wanted_length.size()) wanted_length[names[i].size()] = true;
        longest = std::max(longest, names[i].size());
        shortest = std::min(shortest, names[i].size());
        wanted_first[static_cast<uint8_t>(names[i].front())] = true;
        wanted_last[static_cast<uint8_t>(names[i].back())] = true;
    }
    std::vector<NameOccurrence> out;
    if (first_index.empty()) return out;
    // With every name shorter than 2^24 bytes, a wanted length has zero in its high byte: a
    // nonzero byte at p+3 rules out the positions p, p+1 and p+2 at once.
    const bool skip_by_high_byte = longest < (uint64_t{1} << 24);
    // The low bytes a wanted length can have: one table look-up rules out almost every position
    // before its length is read.
    bool wanted_low[256] = {};
    for (uint64_t n = 1; n <= longest; ++n) {
        if (n < wanted_length.size() && !wanted_length[n]) continue;
        wanted_low[n & 0xFF] = true;
        if (n >= 256) {
            std::fill(std::begin(wanted_low), std::end(wanted_low), true);
            break;
        }
    }
    auto take = [&](uint64_t p) {
        if (!wanted_low[bytes[p]]) return;
        const uint64_t n = le32(bytes + p);
        if (n == 0 || n > longest) return;
        if (n < wanted_length.size() && !wanted_length[n]) return;
        if (!fits(length, p + 4, n)) return;
        if (!wanted_first[bytes[p + 4]] || !wanted_last[bytes[p + 3 + n]]) return;
        const size_t first = first_index.find(
            std::string_view(reinterpret_cast<const char*>(bytes + p + 4), static_cast<size_t>(n)));
        if (first != FirstNameIndex::kNone) out.push_back({p, first});
    };
    if (longest < 256) {
        // Every wanted length is then a low byte from the shortest to the longest followed by
        // three zero bytes (names are not empty, so the shortest is at least 1).
        for_each_short_length_between(bytes, length, static_cast<uint8_t>(shortest),
                                      static_cast<uint8_t>(longest), take);
        return out;
    }
    for (uint64_t p = 0; fits(length, p, 4); ++p) {
        if (skip_by_high_byte && bytes[p + 3] != 0) {
            p += 2;
            continue;
        }
        // Eight zero bytes at p: the lengths at p to p+4 are all 0.
        if (fits(length, p, 8) && le64(bytes + p) == 0) {
            p += 4;
            continue;
        }
        take(p);
    }
    return out;
}

struct AcceptedFader {
    uint64_t level_position;  // P+10
    size_t owner;
    int32_t level;
    uint32_t mute;
    int32_t pan_first;
    int32_t pan_second;
};

// The bus name stored nearest to the level field F (its start within F-1500 .. and its end
// within F+1500); at equal distance the longer name. Empty when none occurs.
std::string nearest_bus_name(const uint8_t* bytes, uint64_t length, uint64_t f,
                             const std::vector<std::string>& bus_names) {
    const uint64_t lo = f > kBusWindow ? f - kBusWindow : 0;
    const uint64_t hi = std::min(f + kBusWindow, length);
    const std::string* best = nullptr;
    uint64_t best_distance = 0;
    for (const std::string& name : bus_names) {
        const uint64_t n = name.size();
        if (n == 0 || n > hi - lo) continue;
        for (uint64_t s = lo; s + n <= hi; ++s) {
            if (bytes[s] != static_cast<uint8_t>(name[0])) continue;
            if (std::memcmp(bytes + s, name.data(), n) != 0) continue;
            const uint64_t distance = s > f ? s - f : f - s;
            if (!best || distance < best_distance ||
                (distance == best_distance && n > best->size())) {
                best = &name;
                best_distance = distance;
            }
        }
    }
    return best ? *best : std::string();
}

// The positions of the 0x260e headers, for the enclosure test of each fader block: found from
// the buffer's start on only as far as a test asks, so a session whose faders all lie before
// its clips' records is not searched to its end, and one without a fader not at all.
class NameBlocks {
public:
    NameBlocks(const uint8_t* bytes, uint64_t length) : bytes_(bytes), last_header_(length - 8) {}

    // The first position at or after `from` (the positions q with q + 9 <= length), or null.
    const uint64_t* first_at_or_after(uint64_t from) {
        while ((found_.empty() || found_.back() < from) && scanned_to_ < last_header_) {
            const uint64_t q = next_type_low(bytes_, scanned_to_, last_header_, 0x0E);
            scanned_to_ = q < last_header_ ? q + 1 : last_header_;
            if (q < last_header_ && bytes_[q + 2] == 0 && bytes_[q + 8] == 0x26)
                found_.push_back(q);
        }
        auto it = std::lower_bound(found_.begin(), found_.end(), from);
        return it == found_.end() ? nullptr : &*it;
    }

private:
    const uint8_t* bytes_;
    uint64_t last_header_;   // the positions q with q + 9 <= length lie below it
    uint64_t scanned_to_ = 0;  // every position below it has been tested
    std::vector<uint64_t> found_;
};

// Plain fader: the block at `p` sits in an output block (0x260d at P-9) that holds no name
// block (0x260e) after it.
bool is_plain_fader(const uint8_t* bytes, uint64_t length, uint64_t p, uint64_t block_end,
                    NameBlocks& name_blocks) {
    if (p < 9 || bytes[p - 9] != kBlockMarker || bytes[p - 7] != 0 ||
        type_at(bytes, p - 9) != 0x260d)
        return false;
    const uint64_t container_end =
        std::min<uint64_t>(p - 9 + 7 + static_cast<uint64_t>(le32(bytes + p - 6)), length);
    const uint64_t* q = name_blocks.first_at_or_after(block_end);
    return !(q && *q + 9 <= container_end);
}

// The strip rows bound to the names, and the names stored in the session, that say whose a
// level field is. The names' occurrences are found on the first field no bound row holds: a
// session whose rows hold every fader is not searched for them.
struct FaderOwners {
    const uint8_t* bytes;
    uint64_t length;
    const std::vector<std::string>& names;
    bool bound = false;
    const std::vector<StripListEntry>& rows;
    std::vector<NameOccurrence> occurrences;
    bool occurrences_found = false;
    size_t first_row = 0;  // every row below this index has ended before the current field

    // Owner: the row that holds the level field, else the last name stored before it; false
    // when neither is found.
    bool owner_of(uint64_t field, size_t& owner) {
        if (bound) {
            while (first_row < rows.size() && rows[first_row].end <= field) ++first_row;
            for (size_t r = first_row; r < rows.size() && rows[r].start < field; ++r) {
                if (field < rows[r].end) {
                    owner = r;
                    return true;
                }
            }
        }
        if (!occurrences_found) {
            occurrences = find_name_occurrences(bytes, length, names);
            occurrences_found = true;
        }
        auto it = std::lower_bound(
            occurrences.begin(), occurrences.end(), field,
            [](const NameOccurrence& o, uint64_t f) { return o.position < f; });
        if (it == occurrences.begin()) return false;
        owner = std::prev(it)->name_index;
        return true;
    }
};

// Every fader block with its owner; a plain fader only for an owner that has none yet.
std::vector<AcceptedFader> accepted_faders(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                                           FaderOwners& owners, size_t name_count) {
    NameBlocks name_blocks(bytes, length);
    std::vector<AcceptedFader> accepted;
    std::vector<bool> owns(name_count, false);
    const uint64_t last_fader = length - 26;  // the positions p with p + 27 <= length
    TypedMarks marks(bytes, length, memo, 0x1029, last_fader);
    for (uint64_t p = marks.next(0); p < last_fader; p = marks.next(p + 1)) {
        int32_t level = 0;
        if (!fader_block_at(bytes, length, p, level)) continue;
        const uint64_t block_end = p + 7 + static_cast<uint64_t>(le32(bytes + p + 3));
        const uint64_t field = p + 10;
        const bool plain = is_plain_fader(bytes, length, p, block_end, name_blocks);
        size_t owner = 0;
        if (!owners.owner_of(field, owner)) continue;
        if (plain && owns[owner]) continue;
        owns[owner] = true;

        AcceptedFader a;
        a.level_position = field;
        a.owner = owner;
        a.level = level;
        a.mute = le32(bytes + p + 14);
        a.pan_first = static_cast<int32_t>(le32(bytes + p + 22));
        a.pan_second = fits(length, p + 50, 4) ? static_cast<int32_t>(le32(bytes + p + 50)) : 0;
        accepted.push_back(a);
    }
    return accepted;
}

// The strip a group of faders goes to: its owner's, or when the names are not bound to rows,
// the next strip of the same name that has no fader yet.
size_t strip_of_group(size_t owner, bool bound, const std::vector<std::string>& track_names,
                      const std::vector<MixerStripRecord>& out) {
    size_t s = owner;
    if (bound) return s;
    // A second track of the same name takes the next strip of that name.
    while (s < out.size() && out[s].fader_found) {
        size_t next = s + 1;
        while (next < out.size() && track_names[next] != track_names[s]) ++next;
        s = next;
    }
    return s;
}

// The strip's fader from the first block of a group, its post-fader sends from the later ones.
void fill_strip(const uint8_t* bytes, uint64_t length, const std::vector<AcceptedFader>& accepted,
                size_t g, size_t e, const std::vector<std::string>& bus_names,
                MixerStripRecord& strip) {
    const AcceptedFader& f = accepted[g];
    strip.fader_found = 1;
    strip.fader_position = f.level_position;
    strip.gain_db = f.level / 10.0;
    strip.muted = f.mute == 1 ? 1 : 0;
    strip.pan_left = f.pan_first;
    strip.pan_right = f.pan_second;
    for (size_t k = g + 1; k < e; ++k) {
        std::string bus = nearest_bus_name(bytes, length, accepted[k].level_position, bus_names);
        if (bus.empty()) continue;
        SendRecord send;
        send.destination = std::move(bus);
        send.gain_db = accepted[k].level / 10.0;
        send.post_fader = 1;
        strip.sends.push_back(std::move(send));
    }
}

}  // namespace

void read_mixer_strips(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                       const std::vector<std::string>& track_names,
                       const std::vector<std::string>& bus_names,
                       std::vector<MixerStripRecord>& out) {
    // Each record made in its place with its name, not copied from a default one.
    out.clear();
    out.reserve(track_names.size());
    for (const std::string& name : track_names) out.emplace_back().name = name;
    if (!bytes || length <= 25) return;

    // Strip rows bound to the names: as many rows as names, each with the name as list name.
    std::vector<StripListEntry> scratch;
    const std::vector<StripListEntry>& rows = track_list_strips(bytes, length, memo, scratch);
    bool bound = rows.size() == track_names.size() && !rows.empty();
    for (size_t i = 0; bound && i < rows.size(); ++i)
        if (rows[i].list_name != track_names[i]) bound = false;

    FaderOwners owners{bytes, length, track_names, bound, rows, {}};
    const std::vector<AcceptedFader> accepted =
        accepted_faders(bytes, length, memo, owners, track_names.size());

    // Groups: runs of blocks of one owner, each close after the previous. The first block is
    // the strip's fader, the later ones its post-fader sends.
    for (size_t g = 0; g < accepted.size();) {
        size_t e = g + 1;
        while (e < accepted.size() && accepted[e].owner == accepted[g].owner &&
               accepted[e].level_position - accepted[e - 1].level_position <= kGroupGap)
            ++e;
        const size_t s = strip_of_group(accepted[g].owner, bound, track_names, out);
        if (s < out.size() && !out[s].fader_found)
            fill_strip(bytes, length, accepted, g, e, bus_names, out[s]);
        g = e;
    }
}

void read_mixer_values(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                       std::map<std::string, MixerValues>& out) {
    if (!bytes) return;
    std::vector<StripListEntry> scratch;
    const std::vector<StripListEntry>& rows = track_list_strips(bytes, length, memo, scratch);
    auto on_off = [](double v) { return v == 0.0 || v == 1.0; };

    for (const StripListEntry& row : rows) {
        if (row.kind != 0x2620) continue;
        const uint64_t limit = std::min<uint64_t>(length, row.end);
        bool mute_found = false;
        MixerValues values;

        for (uint64_t q = row.start + 1; q + 10 < limit; ++q) {
            BlockHeader outer;
            if (!block_at(bytes, length, q, limit, 0x2611, BlockEnd::may_equal_limit, outer) ||
                outer.size <= 1)
                continue;
            const uint64_t end = outer.end();
            if (q + 10 >= end) continue;
            uint64_t lanes = 0;
            uint64_t lane_position = 0;
            for (uint64_t c = q + 1; c + 10 <= end; ++c) {
                BlockHeader inner;
                if (!block_header_at(bytes, length, c, end, BlockEnd::may_equal_limit, inner) ||
                    inner.size <= 1)
                    continue;
                if (inner.content_type == 0x2036 && !mute_found && inner.size > 9) {
                    const uint32_t v = u32_at(bytes, length, c + 13);
                    if (v <= 1) {
                        values.muted = static_cast<uint8_t>(v);
                        mute_found = true;
                    }
                } else if (inner.content_type == 0x260a) {
                    ++lanes;
                    lane_position = c;
                }
            }
            if (lanes != 1) continue;
            // A lane block too small to hold a lane gives no lane.
            const uint64_t lane_size = u32_at(bytes, length, lane_position + 3);
            if (lane_size < 32) continue;
            AutomationLane lane;
            read_breakpoints(bytes, length, lane_position, lane);
            if (!lane.points.empty()) {
                bool clean = on_off(lane.initial);
                for (const LanePoint& pt : lane.points)
                    if (!on_off(pt.value)) clean = false;
                if (!clean) {
                    values.mute_lane_other_values = 1;
                } else {
                    values.mute_lane = std::move(lane);
                    values.has_mute_lane = 1;
                }
            } else if (on_off(lane.initial)) {
                values.mute_lane = std::move(lane);
                values.has_mute_lane = 1;
            }
        }

        if (!mute_found && !values.has_mute_lane && !values.mute_lane_other_values) continue;
        const std::string& key = row.list_name.empty() ? row.name : row.list_name;
        if (key.empty()) continue;
        out[key] = std::move(values);
    }
}
