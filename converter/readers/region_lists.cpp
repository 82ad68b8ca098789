#include "readers/mixer_block_marks.h"
#include "readers/region_lists.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "loader/ptf_format.h"
#include "loader/block_container.h"
#include "loader/byte_reader.h"
#include "platform/platform.h"
#include "readers/tempo_map.h"
#include "readers/tempo_readers.h"

namespace {

// A length-prefixed text whose length is clamped to the bytes left in the buffer. `pos` is the
// position of the u32 length; the text starts at pos+4. Empty when pos+4 passes the buffer.
// `n` receives the (clamped) length.
std::string clamped_text(const uint8_t* b, uint64_t len, uint64_t pos, uint64_t& n) {
    n = 0;
    if (pos + 4 > len) return std::string();
    uint64_t stored = le32(b + pos);
    const uint64_t start = pos + 4;
    // The clamp is taken in 32 bits, as the session's text lengths are.
    if (stored > len - start) stored = static_cast<uint32_t>(len - start);
    n = stored;
    return std::string(reinterpret_cast<const char*>(b + start), static_cast<size_t>(n));
}

// As clamped_text, the text put into `out` (which the caller has found empty).
void clamped_text_into(std::string& out, const uint8_t* b, uint64_t len, uint64_t pos,
                       uint64_t& n) {
    n = 0;
    if (pos + 4 > len) return;
    uint64_t stored = le32(b + pos);
    const uint64_t start = pos + 4;
    if (stored > len - start) stored = static_cast<uint32_t>(len - start);
    n = stored;
    out.assign(reinterpret_cast<const char*>(b + start), static_cast<size_t>(n));
}

// A little-endian number of `width` bytes at `pos`: 0 unless the width is 1 to `widest` and
// all its bytes lie in the buffer.
inline __attribute__((always_inline)) int64_t width_number(const uint8_t* b, uint64_t len,
                                                           uint64_t pos, unsigned width,
                                                           unsigned widest) {
    if (width < 1 || width > widest || !fits(len, pos, width)) return 0;
    // Where eight bytes lie in the buffer, one load and a mask give the same number.
    if (width <= 8 && fits(len, pos, 8))
        return static_cast<int64_t>(width == 8 ? le64(b + pos)
                                               : le64(b + pos) & ((uint64_t{1} << (8 * width)) - 1));
    return static_cast<int64_t>(le_n(b + pos, width));
}

// Audio regions hold numbers of up to five bytes. A MIDI region's numbers are tick positions
// from 10^12, which take a sixth byte once a clip lies beyond 2^40; they are read up to eight
// bytes so a clip far along the timeline keeps its start.
constexpr unsigned kAudioWidest = 5;
constexpr unsigned kMidiWidest = 8;

// The three-field encoding after a name: width nibbles at E+1..E+3, numbers packed from E+5.
struct ThreeFields {
    int64_t first = 0;   // offset (audio) or x (MIDI)
    int64_t second = 0;  // length
    int64_t third = 0;   // start (audio)
};

ThreeFields read_three_fields(const uint8_t* b, uint64_t len, uint64_t e, unsigned widest) {
    ThreeFields f;
    if (e + 5 > len) return f;
    const unsigned w1 = b[e + 1] >> 4;
    const unsigned w2 = b[e + 2] >> 4;
    const unsigned gap = b[e + 2] & 15;
    const unsigned w3 = b[e + 3] >> 4;
    const uint64_t p1 = e + 5;
    const uint64_t p2 = p1 + w1 + gap;
    const uint64_t p3 = p2 + w2;
    f.first = width_number(b, len, p1, w1, widest);
    f.second = width_number(b, len, p2, w2, widest);
    f.third = width_number(b, len, p3, w3, widest);
    return f;
}

bool is_type(const SessionBlock& s, uint16_t a, uint16_t b) {
    return s.content_type == a || s.content_type == b;
}

// Lookups that the placement steps repeat for every placement: the first placement of a track
// index and the first region of a region index. Kept beside the lists so each lookup is O(1).
// The keys are 16-bit indexes: a table indexed by key (grown to the largest key noted) holds
// them; any wider key goes to a hash map.
class FirstByIndex {
public:
    // Room for the keys below `count`, made at once rather than one key at a time.
    void expect_keys_below(size_t count) {
        if (count > dense_.size()) dense_.resize(std::min<size_t>(count, kDense), kNone);
    }
    void note(uint32_t key, size_t pos) {
        if (key >= kDense) {
            wide_.emplace(key, pos);
            return;
        }
        // Grown by doubling, not one key at a time: the keys mostly come one after another.
        if (key >= dense_.size())
            dense_.resize(std::min<size_t>(std::max<size_t>(key + size_t{1}, 2 * dense_.size()), kDense),
                          kNone);
        if (dense_[key] == kNone) dense_[key] = pos;
    }
    const size_t* find(uint32_t key) const {
        if (key < kDense) return key < dense_.size() && dense_[key] != kNone ? &dense_[key] : nullptr;
        auto it = wide_.find(key);
        return it == wide_.end() ? nullptr : &it->second;
    }
    void clear() {
        dense_.clear();
        wide_.clear();
    }

private:
    static constexpr uint32_t kDense = 0x10000;
    static constexpr size_t kNone = ~size_t{0};
    std::vector<size_t> dense_;
    std::unordered_map<uint32_t, size_t> wide_;
};

class Decoder {
public:
    Decoder(const uint8_t* b, uint64_t len, SessionMemo* memo,
            const std::vector<AudioFileEntry>& files, RegionTrackLists& out,
            const std::vector<SessionBlock>& top)
        : b_(b), len_(len), memo_(memo), files_(files), out_(out), top_(top) {
        file_names_.reserve(files_.size());
        for (const AudioFileEntry& a : files_) file_names_.emplace_back(a.name);
        // The file a region names: the first entry without a name or with the region's file
        // index, found by the first of each index and the first without a name.
        for (size_t k = 0; k < files_.size(); ++k) {
            if (files_[k].name.empty()) {
                first_unnamed_file_ = k;
                break;
            }
            file_by_index_.note(files_[k].index, k);
        }
    }

    void run() {
        audio_regions();
        audio_track_names();
        // Most sessions place each audio region about once: room for that many placements
        // from the start spares a large list its last doubling, when the old and the new
        // storage are both held. Room never filled is never touched: large pages are asked for
        // only where the one placement per region goes.
        out_.audio_placements.reserve(out_.audio_placements.size() + out_.audio_regions.size() +
                                      1024);
        advise_large_pages(out_.audio_placements.data() + out_.audio_placements.size(),
                           out_.audio_regions.size() * sizeof(TrackRegionRecord));
        strip_kinds();
        midi_track_names();
        audio_placements_old();
        audio_placements_new();
        tidy_audio_placements();
        note_lists();
        midi_regions();
        further_midi_regions();
        midi_placements();
        tidy_midi_placements();
    }

private:
    // Step 2: audio regions.
    void audio_regions() {
        // Counted first, so the list of a large session takes exactly its room.
        size_t count = 0;
        for (const SessionBlock& top : top_) {
            if (!is_type(top, 0x100b, 0x262a)) continue;
            for (const SessionBlock& c : top.children)
                if (is_type(c, 0x1008, 0x2629)) ++count;
        }
        out_.audio_regions.reserve(out_.audio_regions.size() + count);
        region_by_index_.expect_keys_below(count);  // the regions are numbered from 0
        advise_large_pages(out_.audio_regions.data() + out_.audio_regions.size(),
                           count * sizeof(RegionRecord));
        uint32_t counter = 0;
        for (const SessionBlock& top : top_) {
            if (!is_type(top, 0x100b, 0x262a)) continue;
            for (const SessionBlock& c : top.children) {
                if (!is_type(c, 0x1008, 0x2629)) continue;
                // Made in its place in the list, which has room for every region.
                RegionRecord& r = out_.audio_regions.emplace_back();
                r.index = static_cast<uint16_t>(counter++);
                const uint64_t q = c.payload;
                uint64_t n = 0;
                if (q + 15 <= len_) clamped_text_into(r.name, b_, len_, q + 11, n);
                const ThreeFields f = read_three_fields(b_, len_, q + 15 + n, kAudioWidest);
                r.offset = f.first;
                r.length = f.second;
                r.start = f.third;
                if (!c.children.empty()) {
                    const SessionBlock& first = c.children.front();
                    r.file_index = static_cast<uint16_t>(u32_at(b_, len_, first.end()));
                }
                const size_t* file = file_by_index_.find(r.file_index);
                const size_t k = file ? *file : first_unnamed_file_;
                if (k < files_.size()) r.file_name = file_names_[k];
                r.file_position = r.start;
                r.file_length = r.length;
                region_by_index_.note(r.index, out_.audio_regions.size() - 1);
            }
        }
    }

    // What a placement takes from its audio track: one for each track index.
    struct TrackPlaceholder {
        SharedText track_name;
        uint16_t track_index = 0;
        uint8_t playlist = 0;
    };

    // The placement of the track `track` playing `region`, put at the end of the list.
    TrackRegionRecord& add_audio_placement(const TrackPlaceholder& track, const RegionRecord& region) {
        // Made whole from its parts in its place: not made empty and then written over, nor
        // made apart and moved in.
        return out_.audio_placements.emplace_back(track.track_name, track.track_index,
                                                  track.playlist, region);
    }

    // Step 3: audio track names give one placeholder per channel index. The placeholders are
    // kept apart from the placements: each placement copies its track's fields from one, and
    // none is a placement itself. They hold only those fields: a session of thousands of
    // tracks had a whole placement record made for each, pages of them.
    void audio_track_names() {
        // Room for a placeholder per track name, most tracks' one channel.
        size_t names = 0;
        for (const SessionBlock& top : top_)
            if (top.content_type == 0x1015) names += top.children.size();
        audio_tracks_.reserve(names);
        for (const SessionBlock& top : top_) {
            if (top.content_type != 0x1015) continue;
            for (const SessionBlock& c : top.children) {
                if (c.content_type != 0x1014) continue;
                const uint64_t q = c.payload;
                uint64_t n = 0;
                std::string name;
                if (q + 6 <= len_) name = clamped_text(b_, len_, q + 2, n);
                const uint64_t cpos = q + 7 + n;
                if (!fits(len_, cpos, 4)) continue;
                const uint32_t channels = le32(b_ + cpos);
                if (channels == 0) continue;
                const uint32_t take = std::min<uint32_t>(channels, 1024);
                for (uint32_t k = 0; k < take; ++k) {
                    const uint64_t at = q + 11 + n + 2ull * k;
                    if (!fits(len_, at, 2)) break;
                    const uint16_t index = le16(b_ + at);
                    if (audio_track_first_.find(index)) continue;
                    audio_track_first_.note(index, audio_tracks_.size());
                    TrackPlaceholder& t = audio_tracks_.emplace_back();  // made in its place
                    t.track_name = name;
                    t.track_index = index;
                }
            }
        }
    }

    // Step 4: the strip kinds in byte order, leaving out track strips nested in a master strip.
    void strip_kinds() {
        struct Seen {
            uint64_t pos;
            uint16_t type;
        };
        std::vector<Seen> listed;
        std::vector<std::pair<uint64_t, uint64_t>> master_ranges;
        if (len_ < 10) return;
        // Every position p with p + 10 <= len_ that holds a marker and a 0x26xx content type
        // (every kind taken is one).
        const uint64_t last = len_ - 9;
        for_each_mixer_mark(b_, len_, memo_, last, [&](uint64_t p) {
            BlockHeader h;
            if (!block_header_at(b_, len_, p, len_, BlockEnd::may_equal_limit, h)) return;
            switch (h.content_type) {
            case 0x261d:
                master_ranges.emplace_back(p, h.end());
                [[fallthrough]];
            case 0x261b: case 0x261f: case 0x2620: case 0x2621: case 0x2623:
                listed.push_back({p, h.content_type});
                break;
            default:
                break;
            }
        });
        // Master ranges are recorded in position order; a 0x261b lies strictly inside one of
        // them when some range that starts before it ends after it.
        size_t next_range = 0;
        uint64_t reach = 0;  // the furthest end of the ranges that start before the position
        for (const Seen& s : listed) {
            while (next_range < master_ranges.size() && master_ranges[next_range].first < s.pos) {
                reach = std::max(reach, master_ranges[next_range].second);
                ++next_range;
            }
            if (s.type == 0x261b && s.pos < reach) continue;
            kinds_.push_back(s.type);
        }
    }

    // Step 5: MIDI track names from the track list, kept where the strip kind is MIDI.
    void midi_track_names() {
        for (const SessionBlock& top : top_) {
            if (top.content_type != 0x2519) continue;
            size_t i = 0;
            uint16_t k = 0;
            for (const SessionBlock& c : top.children) {
                if (c.content_type != 0x251a) continue;
                const uint64_t q = c.payload;
                uint64_t n = 0;
                std::string name;
                if (q + 8 <= len_) name = clamped_text(b_, len_, q + 4, n);
                if (i < kinds_.size() && (kinds_[i] == 0x2620 || kinds_[i] == 0x2621)) {
                    TrackRegionRecord t;
                    t.track_name = std::move(name);
                    t.track_index = k++;
                    t.region.index = kNoRegion;
                    add_midi_placement(std::move(t));
                }
                ++i;
            }
        }
    }

    // The placeholder of track `t` and the region of index `raw`; false when either does not
    // exist, or the region is numbered as no region.
    bool track_and_region(uint32_t t, uint32_t raw, const TrackPlaceholder*& track,
                          const RegionRecord*& region) const {
        const size_t* tp = audio_track_first_.find(t);
        if (!tp) return false;
        const size_t* rp = region_by_index_.find(raw & 0xFFFF);
        if (!rp) return false;
        track = &audio_tracks_[*tp];
        region = &out_.audio_regions[*rp];
        return region->index != kNoRegion;
    }

    // Step 6: placements of the older layout keep the region's own start.
    void audio_placements_old() {
        for (const SessionBlock& top : top_) {
            if (top.content_type != 0x1012) continue;
            uint32_t t = 0;
            for (const SessionBlock& track : top.children) {
                if (track.content_type != 0x1011) continue;
                for (const SessionBlock& list : track.children) {
                    if (list.content_type != 0x100f) continue;
                    for (const SessionBlock& e : list.children) {
                        if (e.content_type != 0x100e || e.payload + 8 > len_) continue;
                        const uint32_t raw = le32(b_ + e.payload + 4);
                        const TrackPlaceholder* track = nullptr;
                        const RegionRecord* region = nullptr;
                        if (!track_and_region(t, raw, track, region)) continue;
                        add_audio_placement(*track, *region);
                    }
                }
                ++t;
            }
        }
    }

    // Step 7: placements of the newer layout, one per 0x104f of every clip group that is not a
    // fade. The fade mark is the group's second-to-last byte.
    void audio_placements_new() {
        for (const SessionBlock& top : top_) {
            if (top.content_type != 0x1054) continue;
            uint32_t t = 0;
            for (const SessionBlock& track : top.children) {
                if (track.content_type != 0x1052) continue;
                for (const SessionBlock& group : track.children) {
                    if (group.content_type != 0x1050) continue;
                    const uint64_t q = group.payload;
                    if (group.size >= 2 && q + group.size - 2 < len_ &&
                        b_[q + group.size - 2] == 1)
                        continue;
                    const uint8_t flag = (q + 11 < len_ && b_[q + 11] == 1) ? 1 : 0;
                    for (const SessionBlock& e : group.children) {
                        if (e.content_type != 0x104f || e.payload + 13 > len_) continue;
                        const uint64_t eq = e.payload;
                        const uint32_t raw = le32(b_ + eq + 4);
                        // The full five stored bytes: a tick-based position is 10^12 + ticks.
                        const uint64_t position =
                            fits(len_, eq + 9, 5) ? le_n(b_ + eq + 9, 5) : le32(b_ + eq + 9);
                        const TrackPlaceholder* track = nullptr;
                        const RegionRecord* region = nullptr;
                        if (!track_and_region(t, raw, track, region)) continue;
                        TrackRegionRecord& placed = add_audio_placement(*track, *region);
                        placed.region.start = static_cast<int64_t>(position);
                        placed.region.placement_flag = flag;
                    }
                }
                ++t;
            }
        }
    }

    // Step 8: drop what holds no region, order by track, close the gaps in the track numbers.
    void tidy_audio_placements() {
        auto& v = out_.audio_placements;
        v.erase(std::remove_if(v.begin(), v.end(),
                               [](const TrackRegionRecord& t) {
                                   return t.region.index == kNoRegion;
                               }),
                v.end());
        if (v.empty()) return;
        // Stable order by track: the small (track, position) keys are sorted, then each record
        // is moved once into its place.
        if (!std::is_sorted(v.begin(), v.end(),
                            [](const TrackRegionRecord& a, const TrackRegionRecord& b) {
                                return a.track_index < b.track_index;
                            })) {
            std::vector<std::pair<uint16_t, size_t>> keys(v.size());
            for (size_t i = 0; i < v.size(); ++i)
                keys[i] = {v[i].track_index, i};
            std::sort(keys.begin(), keys.end());
            std::vector<TrackRegionRecord> sorted;
            sorted.reserve(v.size());
            for (const auto& k : keys) sorted.push_back(std::move(v[k.second]));
            v.swap(sorted);
        }
        uint16_t prev_orig = v[0].track_index;
        uint16_t next = 0;
        v[0].track_index = 0;
        for (size_t i = 1; i < v.size(); ++i) {
            const uint16_t orig = v[i].track_index;
            if (orig != prev_orig) ++next;
            prev_orig = orig;
            v[i].track_index = next;
        }
        audio_track_first_.clear();
        audio_tracks_.clear();
    }

    // Step 9.1: the note lists ("MdNLB"). The search for a list starts in a 0x2000 block and
    // runs on to the end of the buffer; further lists are read while they start inside it.
    void note_lists() {
        static const uint8_t kTag[5] = {'M', 'd', 'N', 'L', 'B'};
        std::vector<uint64_t> matches;  // every tag position, found in one pass
        bool searched = false;
        for (const SessionBlock& top : top_) {
            if (top.content_type != 0x2000 || top.size <= 35) continue;
            if (!searched) {
                searched = true;
                // Straight from one 'M' to the next (positions m + 5 < len_).
                const uint64_t stop = len_ > 5 ? len_ - 5 : 0;
                for (uint64_t m = next_byte_at(b_, 0, stop, 'M'); m < stop;
                     m = next_byte_at(b_, m + 1, stop, 'M'))
                    if (std::memcmp(b_ + m, kTag, 5) == 0) matches.push_back(m);
            }
            const uint64_t block_end = top.end();
            uint64_t from = top.payload;
            for (;;) {
                auto it = std::lower_bound(matches.begin(), matches.end(), from);
                if (it == matches.end()) break;
                const uint64_t m = *it;
                if (m + 20 > len_) break;
                const uint64_t resume = read_chunk(m);
                if (resume + 35 >= block_end) break;
                from = resume;
            }
        }
    }

    // Reads the note list whose tag is at m; returns where the search goes on.
    uint64_t read_chunk(uint64_t m) {
        auto memo = chunk_at_.find(m);
        if (memo != chunk_at_.end()) {
            MidiNoteChunk again = chunks_[memo->second.first];
            chunks_.push_back(std::move(again));
            return memo->second.second;
        }
        MidiNoteChunk chunk;
        const uint32_t count = le32(b_ + m + 11);
        // Positions and lengths at their full width (seven bytes and a time-base flag byte).
        chunk.start = full_position_at(b_, len_, m + 15);
        uint64_t e = m + 15;
        uint64_t resume = m + 15;
        if (e < len_ && count != 0 && m + 33 <= len_) {
            uint32_t read = 0;
            for (;;) {
                if (!fits(len_, e, 18)) {  // the bounds stop the list
                    resume = len_;
                    break;
                }
                MidiNote note;
                note.position = static_cast<int64_t>(full_position_at(b_, len_, e) - chunk.start);
                note.note = b_[e + 8];
                note.length = static_cast<int64_t>(full_position_at(b_, len_, e + 9));
                note.velocity = b_[e + 17];
                const int64_t end = note.position + note.length;
                if (end > 0 && static_cast<uint64_t>(end) > chunk.end) chunk.end = end;
                chunk.notes.push_back(note);
                ++read;
                resume = e + 35;
                if (read == count) break;
                if (e + 35 >= len_) {
                    resume = len_;
                    break;
                }
                e += 35;
            }
        }
        chunk_at_.emplace(m, std::make_pair(chunks_.size(), resume));
        chunks_.push_back(std::move(chunk));
        return resume;
    }

    void add_midi_region(RegionRecord&& r) {
        midi_region_by_index_.note(r.index, out_.midi_regions.size());
        out_.midi_regions.push_back(std::move(r));
    }

    // Step 9.2: MIDI regions, each naming the note list it plays.
    void midi_regions() {
        for (const SessionBlock& top : top_) {
            if (!is_type(top, 0x2002, 0x2634)) continue;
            for (const SessionBlock& c : top.children) {
                if (!is_type(c, 0x2001, 0x2633)) continue;
                for (const SessionBlock& g : c.children) {
                    if (!is_type(g, 0x1007, 0x2628)) continue;
                    const uint64_t q = g.payload;
                    uint64_t n = 0;
                    RegionRecord r;
                    if (q + 6 <= len_) r.name = clamped_text(b_, len_, q + 2, n);
                    const ThreeFields f = read_three_fields(b_, len_, q + 6 + n, kMidiWidest);
                    if (!fits(len_, g.end(), 4)) continue;
                    const uint32_t chunk = le32(b_ + g.end());
                    if (chunk >= chunks_.size()) continue;
                    const MidiNoteChunk& ch = chunks_[chunk];
                    r.index = static_cast<uint16_t>(out_.midi_regions.size());
                    r.start = kMidiZero;
                    r.offset = static_cast<int64_t>(ch.start) - f.first;
                    r.length = f.second;
                    r.file_index = 0;
                    r.notes = ch.notes;
                    r.chunk = chunk;
                    last_midi_name_ = r.name;
                    add_midi_region(std::move(r));
                }
            }
        }
    }

    // Step 9.3: further MIDI regions of the compound list, which play a whole note list.
    void further_midi_regions() {
        for (const SessionBlock& top : top_) {
            if (top.content_type != 0x262c) continue;
            for (const SessionBlock& c : top.children) {
                if (c.content_type != 0x262b) continue;
                for (const SessionBlock& g : c.children) {
                    if (g.content_type != 0x2628 || g.first_child(0x2523)) continue;
                    if (!fits(len_, g.end(), 4)) continue;
                    const uint16_t chunk = le16(b_ + g.end() + 2);
                    if (chunk >= chunks_.size()) continue;
                    const MidiNoteChunk& ch = chunks_[chunk];
                    RegionRecord r;
                    r.index = chunk;
                    r.name = last_midi_name_;
                    r.start = kMidiZero;
                    r.offset = 0;
                    r.length = static_cast<int64_t>(ch.end);
                    r.notes = ch.notes;
                    r.chunk = chunk;
                    add_midi_region(std::move(r));
                }
            }
        }
    }

    void add_midi_placement(TrackRegionRecord&& t) {
        midi_track_first_.note(t.track_index, out_.midi_placements.size());
        out_.midi_placements.push_back(std::move(t));
    }

    // Step 9.4: MIDI placements, positioned in ticks from the session's tick 0.
    void midi_placements() {
        // The first MIDI track row of every name, for matching the placement lists by name.
        std::unordered_map<std::string, uint16_t> index_by_name;
        for (const TrackRegionRecord& t : out_.midi_placements)
            index_by_name.emplace(t.track_name, t.track_index);
        for (const SessionBlock& top : top_) {
            if (top.content_type != 0x1058) continue;
            uint32_t c = 0;
            for (const SessionBlock& track : top.children) {
                if (track.content_type != 0x1057) continue;
                const uint64_t q = track.payload;
                uint64_t n = 0;
                std::string name;
                if (q + 6 <= len_) name = clamped_text(b_, len_, q + 2, n);
                auto named = index_by_name.find(name);
                const uint32_t index = named != index_by_name.end() ? named->second : c;
                for (const SessionBlock& group : track.children) {
                    if (group.content_type != 0x1056) continue;
                    const uint8_t flag =
                        (group.payload + 11 < len_ && b_[group.payload + 11] == 1) ? 1 : 0;
                    for (const SessionBlock& e : group.children) {
                        if (e.content_type != 0x104f || e.payload + 14 > len_) continue;
                        const uint32_t raw = le32(b_ + e.payload + 4);
                        const uint64_t position = full_position_at(b_, len_, e.payload + 9);
                        const size_t* tp = midi_track_first_.find(index);
                        if (!tp) continue;
                        const size_t* rp = midi_region_by_index_.find(raw & 0xFFFF);
                        if (!rp) continue;
                        TrackRegionRecord copy = out_.midi_placements[*tp];
                        copy.region = out_.midi_regions[*rp];
                        // A position before tick 0 plays at tick 0; it is not mirrored. A
                        // sample position (a sample-based track) is not a tick before 0: the
                        // tracks phase places such a clip from its group's stored start.
                        const StoredTick tick = stored_tick_position(position);
                        if (tick.before_zero && position >= kSamplePositionLimit)
                            ++out_.midi_positions_before_zero;
                        copy.region.start = static_cast<int64_t>(tick.ticks);
                        copy.region.placement_flag = flag;
                        if (copy.region.index == kNoRegion) continue;
                        add_midi_placement(std::move(copy));
                    }
                }
                ++c;
            }
        }
    }

    // Step 9.5: drop the MIDI track rows without a placement; the order stays.
    void tidy_midi_placements() {
        auto& v = out_.midi_placements;
        v.erase(std::remove_if(v.begin(), v.end(),
                               [](const TrackRegionRecord& t) {
                                   return t.region.index == kNoRegion;
                               }),
                v.end());
    }

    const uint8_t* b_;
    uint64_t len_;
    SessionMemo* memo_;  // the memo of the session's bytes, or null
    const std::vector<AudioFileEntry>& files_;
    std::vector<SharedText> file_names_;  // the files' names, each shared by its regions
    RegionTrackLists& out_;
    const std::vector<SessionBlock>& top_;
    std::vector<uint16_t> kinds_;
    std::vector<MidiNoteChunk> chunks_;
    std::unordered_map<uint64_t, std::pair<size_t, uint64_t>> chunk_at_;  // tag -> chunk, resume
    std::string last_midi_name_;
    FirstByIndex file_by_index_;  // the files before the first without a name
    size_t first_unnamed_file_ = ~size_t{0};
    FirstByIndex region_by_index_;
    std::vector<TrackPlaceholder> audio_tracks_;  // one per track index
    FirstByIndex audio_track_first_;  // into audio_tracks_
    FirstByIndex midi_region_by_index_;
    FirstByIndex midi_track_first_;
};

}  // namespace

bool decode_regions_and_tracks(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                               const std::vector<AudioFileEntry>& audio_files,
                               RegionTrackLists& out, const std::vector<SessionBlock>* tree) {
    out.audio_regions.clear();
    out.midi_regions.clear();
    out.audio_placements.clear();
    out.midi_placements.clear();
    out.midi_positions_before_zero = 0;
    if (!bytes || length < 65 || bytes[17] != 0) return false;
    if (tree) {
        Decoder(bytes, length, memo, audio_files, out, *tree).run();
    } else {
        const std::vector<SessionBlock> top = parse_top_level_blocks(bytes, length);
        Decoder(bytes, length, memo, audio_files, out, top).run();
    }
    return true;
}

namespace {

RegionRecord from_loader(const PTFFormat::Region& r) {
    RegionRecord out;
    out.index = r.index;
    out.name = r.name;
    out.start = r.start;
    out.offset = r.offset;
    out.length = r.length;
    out.placement_flag = 0;
    out.file_name = r.file.name;
    out.file_index = r.file.index;
    out.file_position = r.file.position;
    out.file_length = r.file.length;
    for (const PTFFormat::MidiNote& n : r.midi_notes())
        out.notes.push_back({n.position, n.length, n.note, n.velocity});
    out.chunk = kNoChunk;
    return out;
}

TrackRegionRecord from_loader(const PTFFormat::Track& t) {
    TrackRegionRecord out;
    out.track_name = t.name;
    out.track_index = t.index;
    out.playlist = t.playlist;
    out.region = from_loader(t.region);
    return out;
}

}  // namespace

void read_regions_and_tracks(const PTFFormat& ptf, SessionMemo* memo, RegionTrackLists& out) {
    std::vector<AudioFileEntry> files;
    files.reserve(ptf.audio_files().size());
    for (const PTFFormat::AudioFile& f : ptf.audio_files()) files.push_back({f.name, f.index});
    // The loader's tree is the one the decoder would parse: both start at byte 20 and the
    // decoder takes little-endian sessions only.
    const std::vector<SessionBlock>* tree = ptf.big_endian() ? nullptr : ptf.block_tree();
    if (decode_regions_and_tracks(ptf.bytes(), ptf.length(), memo, files, out, tree)) return;
    out.midi_positions_before_zero = 0;  // counted by the decoder only
    for (const PTFFormat::Region& r : ptf.regions()) out.audio_regions.push_back(from_loader(r));
    for (const PTFFormat::Track& t : ptf.tracks()) out.audio_placements.push_back(from_loader(t));
    for (const PTFFormat::Track& t : ptf.midi_tracks())
        out.midi_placements.push_back(from_loader(t));
}
