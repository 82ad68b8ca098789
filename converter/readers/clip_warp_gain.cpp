#include "readers/clip_warp_gain.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "loader/byte_reader.h"
#include "readers/marker_walk.h"
#include "loader/byte_scan.h"
#include "readers/printable_text.h"

namespace {

constexpr uint64_t kMidiZero = 1000000000000ULL;  // 10^12: tick 0 of musical time
constexpr uint64_t kSampleMapLimit = 500000000000ULL;

// Content positions q (where the two content-type bytes sit) with the given content type and
// the marker 0x5A at q-7, in ascending order. Readers that look for "the first such block from
// here" search this list instead of rescanning bytes, so nested blocks cost no rescans.
std::vector<uint64_t> content_positions(const uint8_t* bytes, uint64_t length, uint16_t type) {
    std::vector<uint64_t> out;
    const uint8_t lo = type & 0xFF, hi = type >> 8;
    if (length < 9) return out;
    const uint64_t stop = length - 1;  // q + 2 <= length
    for_each_byte_at(bytes, 7, stop, lo, [&](uint64_t q) {
        if (bytes[q + 1] == hi && bytes[q - 7] == 0x5A) out.push_back(q);
        return true;
    });
    return out;
}

// The content positions content_positions lists, found one at a time going forward: next(from,
// limit) is the first at or after `from`, or UINT64_MAX when there is none below `limit`. The
// `from` of one search must not lie before the `from` of the search before. A position once
// found is kept, and a range once searched in vain is not searched again, so all searches
// together look at each byte once at most, as the list made whole does, but a reader whose
// positions all lie close after its own entries need not look at the rest.
class ForwardContentPositions {
public:
    ForwardContentPositions(const uint8_t* bytes, uint64_t length, uint16_t type)
        : bytes_(bytes), stop_(length >= 9 ? length - 1 : 0), lo_(type & 0xFF), hi_(type >> 8) {}

    uint64_t next(uint64_t from, uint64_t limit) {
        if (found_ != UINT64_MAX && found_ >= from) return found_ < limit ? found_ : UINT64_MAX;
        found_ = UINT64_MAX;
        const uint64_t end = std::min(limit, stop_);
        uint64_t q = std::max({from, searched_to_, uint64_t{7}});
        for (q = next_byte_at(bytes_, q, end, lo_); q < end; q = next_byte_at(bytes_, q + 1, end, lo_)) {
            if (bytes_[q + 1] == hi_ && bytes_[q - 7] == 0x5A) {
                found_ = q;
                searched_to_ = q + 1;
                return q;
            }
        }
        searched_to_ = std::max(searched_to_, end);
        return UINT64_MAX;
    }

private:
    const uint8_t* bytes_;
    uint64_t stop_;              // positions lie below it (q + 2 <= length)
    uint8_t lo_, hi_;
    uint64_t found_ = UINT64_MAX;  // the last found, the first at or after the last `from`
    uint64_t searched_to_ = 0;     // no position lies in [the last `from`, searched_to_) but found_
};

// The first element of `sorted` not below `from`, or UINT64_MAX.
uint64_t first_at_or_after(const std::vector<uint64_t>& sorted, uint64_t from) {
    auto it = std::lower_bound(sorted.begin(), sorted.end(), from);
    return it == sorted.end() ? UINT64_MAX : *it;
}

// The name of the 0x2628 block at P (u32 length at P+9, 1 to 128, printable bytes at P+13).
bool clip_name_at(const uint8_t* bytes, uint64_t length, uint64_t p, std::string& name) {
    if (!fits(length, p + 9, 4)) return false;
    uint64_t n = le32(bytes + p + 9);
    if (n < 1 || n > 128 || !fits(length, p + 13, n) || !printable_run(bytes + p + 13, n))
        return false;
    name.assign(reinterpret_cast<const char*>(bytes + p + 13), static_cast<size_t>(n));
    return true;
}

float f32_at(const uint8_t* p) {
    uint32_t raw = le32(p);
    float v;
    std::memcpy(&v, &raw, sizeof v);
    return v;
}

// Clip name -> index of its gain list (the later block wins). Lists that fail `accept` are not
// bound.
template <typename Accept>
std::map<std::string, uint32_t> bind_gain_lists(const uint8_t* bytes, uint64_t length,
                                                const std::vector<std::vector<GainPoint>>& lists,
                                                Accept&& accept) {
    std::map<std::string, uint32_t> bound;
    if (length <= 20 || lists.empty()) return bound;  // no list: no clip can be bound to one

    // Every place of the six bytes FF FF 04 00 04 00, ascending.
    static const uint8_t kMark[6] = {0xFF, 0xFF, 0x04, 0x00, 0x04, 0x00};
    std::vector<uint64_t> marks;
    for (uint64_t j = next_byte_at(bytes, 0, length - 5, 0xFF); j < length - 5;
         j = next_byte_at(bytes, j + 1, length - 5, 0xFF))
        if (std::memcmp(bytes + j, kMark, 6) == 0) marks.push_back(j);

    const uint64_t stop = length - 13;  // i + 14 <= length
    for_each_byte_at(bytes, 7, stop, 0x28, [&](uint64_t i) {
        if (bytes[i + 1] != 0x26) return true;
        const uint64_t p = i - 7;
        if (bytes[p] != 0x5A) return true;
        uint64_t s = le32(bytes + p + 3);
        uint64_t e = p + 7 + s;
        if (s <= 7 || e > length) return true;

        // The index of the gain list: the last four bytes of the block by default, or a fixed
        // distance past the last FF FF 04 00 04 00 marker inside the block.
        uint64_t x = e - 4;
        if (s > 39) {
            // The highest marker j with P+13 <= j <= E-5 (its sixth byte, at most at E, lies in
            // the buffer because only whole markers were listed).
            auto it = std::upper_bound(marks.begin(), marks.end(), e - 5);
            if (it != marks.begin() && *(it - 1) >= p + 13) {
                uint64_t j = *(it - 1);
                if (j + 31 < e) x = j + 27;
                if (j + 17 < e && bytes[j + 10] == 0x5A && bytes[j + 12] == 0) {
                    uint64_t z = le32(bytes + j + 13);
                    if (z != 0 && j + z + 17 <= e && j + z + 38 <= e) x = j + z + 34;
                }
            }
        }
        uint64_t index = le32(bytes + x);
        if (index >= lists.size() || !accept(lists[index])) return true;
        std::string name;
        if (!clip_name_at(bytes, length, p, name)) return true;
        bound[name] = static_cast<uint32_t>(index);
        return true;
    });
    return bound;
}

}  // namespace

// ---- Warp maps -------------------------------------------------------------------------------

void read_warp_maps(const uint8_t* bytes, uint64_t length,
                    std::map<std::string, std::vector<WarpPoint>>& maps,
                    std::map<std::string, double>* origins, std::set<std::string>* sample_maps) {
    if (length < 21) return;
    // Without a map block no clip has a map: the clips are not looked for.
    const std::vector<uint64_t> warps = content_positions(bytes, length, 0x2636);
    if (warps.empty()) return;
    const std::vector<uint64_t> clips = content_positions(bytes, length, 0x2628);

    for (uint64_t i : clips) {
        if (i + 13 >= length) break;  // content positions run from 7 while i != length - 13
        const uint64_t p = i - 7;
        uint64_t s = le32(bytes + p + 3);
        uint64_t e = p + 7 + s;
        if (s == 0 || e > length) continue;
        // The name's length, checked as clip_name_at checks it; the name itself is taken only
        // for a clip that has a map.
        if (!fits(length, p + 9, 4)) continue;
        const uint64_t name_size = le32(bytes + p + 9);
        if (name_size < 1 || name_size > 128 || !fits(length, p + 13, name_size) ||
            !printable_run(bytes + p + 13, name_size))
            continue;

        // The first 0x2628 or 0x2636 block after the name: another clip block first means this
        // clip has no warp map.
        const uint64_t from = p + 13 + name_size;
        uint64_t next_clip = first_at_or_after(clips, from);
        uint64_t q = first_at_or_after(warps, from);
        if (q == UINT64_MAX || q + 60 >= e || next_clip < q) continue;

        const std::string name(reinterpret_cast<const char*>(bytes + p + 13),
                               static_cast<size_t>(name_size));
        const uint64_t mq = q - 7;  // the map block's marker
        const uint64_t f = q + static_cast<uint64_t>(le32(bytes + q - 4));
        uint64_t count = u16_at(bytes, length, mq + 35);
        if (count < 2 || count > 4000 || f < mq + 56) continue;
        const uint64_t limit = std::min(f, length);

        std::vector<WarpPoint> points;
        std::vector<uint64_t> raw;
        bool in_samples = true;
        for (uint64_t k = 0; k < count; ++k) {
            uint64_t at = mq + 51 + 12 * k;
            if (at + 5 > limit) break;
            uint64_t a = le_n(bytes + at, 5);
            uint64_t b = k == 0 ? 0 : le32(bytes + mq + 47 + 12 * k);
            if (a >= kSampleMapLimit) in_samples = false;
            raw.push_back(a);
            points.push_back({a > kMidiZero ? static_cast<double>(a - kMidiZero) : 0.0,
                              static_cast<double>(b)});
        }
        if (points.size() <= 1) continue;
        if (origins) (*origins)[name] = static_cast<double>(u64_at(bytes, length, mq + 43));
        if (sample_maps) {
            if (in_samples) {
                for (size_t k = 0; k < points.size(); ++k)
                    points[k].timeline = static_cast<double>(raw[k]);
                sample_maps->insert(name);
            } else {
                sample_maps->erase(name);  // a later block of the same name replaces the map
            }
        }
        maps[name] = std::move(points);
    }
}

// ---- Clip gain -------------------------------------------------------------------------------

void read_clip_gains(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                     std::map<std::string, double>& gains) {
    std::vector<std::vector<GainPoint>> lists;
    read_point_lists_2637(bytes, length, memo, lists);
    auto bound = bind_gain_lists(bytes, length, lists, [](const std::vector<GainPoint>&) { return true; });
    for (const auto& [name, index] : bound) gains[name] = lists[index].front().gain;
}

void read_clip_gain_lines(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                          std::map<std::string, std::vector<GainPoint>>& lines,
                          uint32_t* count_mismatch) {
    std::vector<std::vector<GainPoint>> lists;
    read_point_lists_2637(bytes, length, memo, lists, count_mismatch);
    auto bound = bind_gain_lists(bytes, length, lists,
                                 [](const std::vector<GainPoint>& l) { return l.size() >= 2; });
    for (const auto& [name, index] : bound) lines[name] = lists[index];
}

// ---- Pitch -----------------------------------------------------------------------------------

void read_clip_pitch(const uint8_t* bytes, uint64_t length, std::map<std::string, double>& pitch) {
    if (length < 18) return;
    const uint64_t stop = length - 10;  // i + 11 <= length
    // The entries come in ascending order: the first clip block at or after a position is
    // found going forward from the last one found, and only as far as the entry needs.
    ForwardContentPositions after_fields(bytes, length, 0x2628);
    ForwardContentPositions after_entry(bytes, length, 0x2628);
    for_each_byte_at(bytes, 7, stop, 0x29, [&](uint64_t i) {
        if (bytes[i + 1] != 0x26) return true;
        const uint64_t p = i - 7;
        if (bytes[p] != 0x5A) return true;
        uint64_t s = le32(bytes + p + 3);
        uint64_t e = p + 7 + s;
        if (s < 40 || e > length) return true;

        // The pitch fields end the first clip block inside the entry (or the entry itself).
        uint64_t y = e;
        uint64_t q = after_fields.next(p + 16, e - 10);
        if (q != UINT64_MAX && q + 10 < e)
            y = std::min(q + 23 + static_cast<uint64_t>(le32(bytes + q - 4)), e);
        int32_t semitones = static_cast<int32_t>(le32(bytes + y - 9));
        double cents = f32_at(bytes + y - 5);
        if (!(cents > -100.0 && cents < 100.0)) cents = 0.0;
        double value = cents / 100.0 + semitones;
        if (value == 0.0 || value < -48.0 || value > 48.0) return true;

        // The clip's name: the first clip block from the entry on.
        uint64_t nq = after_entry.next(p, e - 14);
        if (nq == UINT64_MAX || nq + 14 >= e) return true;
        uint64_t n = le32(bytes + nq + 2);
        if (n < 1 || n > 128 || !fits(length, nq + 6, n) || !printable_run(bytes + nq + 6, n))
            return true;
        pitch[std::string(reinterpret_cast<const char*>(bytes + nq + 6), static_cast<size_t>(n))] = value;
        return true;
    });
}

// ---- Clip Effects ----------------------------------------------------------------------------

void read_clip_effects(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                       std::map<std::string, std::vector<PxRecord>>& effects) {
    effects.clear();

    // Settings: 0x4400 blocks of (key, parameter records) entries.
    std::unordered_map<uint64_t, std::vector<PxRecord>> settings;
    // Only a table's marker (U + 11 <= length) can start one.
    const uint64_t table_stop = length > 10 ? length - 10 : 0;
    TypedMarks tables(bytes, length, memo, 0x4400, table_stop);
    uint64_t u = tables.next(0);
    while (u < table_stop) {
        bool is_table = bytes[u] == 0x5A && bytes[u + 7] == 0x00 && bytes[u + 8] == 0x44;
        uint64_t s = is_table ? le32(bytes + u + 3) : 0;
        uint64_t e = u + 7 + s;
        uint64_t count = is_table ? u32_at(bytes, length, u + 9) : 0;
        if (!is_table || s <= 7 || e > length || count > 65536) {
            u = tables.next(u + 1);
            continue;
        }
        if (u + 33 <= e) {
            uint64_t entry = u + 13;
            for (uint64_t k = 0; k < count && entry + 20 <= e; ++k) {
                uint64_t key = le64(bytes + entry);
                uint64_t d = le32(bytes + entry + 12);
                if (entry + 16 + d > e) break;
                std::vector<PxRecord> records;
                read_px_records(bytes + entry + 16, d, records);
                if (!records.empty()) settings[key] = std::move(records);
                entry += 16 + d;
            }
        }
        u = tables.next(e);
    }
    if (settings.empty()) return;

    // Binding: a clip entry (0x2629 with its 0x2628 name block at P+9) refers to its settings by
    // the key stored right before its first 0x4403 block.
    std::vector<uint64_t> refs;  // 0x4403 block markers
    if (length >= 9) {
        const uint64_t stop = length - 8;  // r + 9 <= length
        TypedMarks marks(bytes, length, memo, 0x4403, stop);
        for (uint64_t r = marks.next(0); r < stop; r = marks.next(r + 1)) refs.push_back(r);
    }

    std::map<std::string, uint64_t> bound;
    const uint64_t stop = length >= 22 ? length - 14 : 0;  // the 0x29 at P+7, P + 22 <= length
    for_each_byte_at(bytes, 7, stop, 0x29, [&](uint64_t i) {
        const uint64_t p = i - 7;
        if (bytes[p] != 0x5A || bytes[p + 8] != 0x26) return true;
        uint64_t s = le32(bytes + p + 3);
        if (s <= 23 || p + 7 + s > length) return true;
        if (bytes[p + 9] != 0x5A || bytes[p + 16] != 0x28 || bytes[p + 17] != 0x26) return true;
        uint64_t n = le32(bytes + p + 18);
        if (n < 1 || n > 399 || n + 13 > s - 2) return true;
        uint64_t r = first_at_or_after(refs, p + 22 + n);
        if (r == UINT64_MAX || r + 9 >= p + 7 + s) return true;
        uint64_t key = le64(bytes + r - 8);
        if (key == 0 || settings.find(key) == settings.end()) return true;
        bound[std::string(reinterpret_cast<const char*>(bytes + p + 22), static_cast<size_t>(n))] = key;
        return true;
    });
    for (const auto& [name, key] : bound) effects[name] = settings[key];
}
