#include "loader/ptf_lists.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "loader/byte_reader.h"
#include "util/project_text.h"

namespace {

constexpr int64_t kMinRate = 44100;
constexpr int64_t kMaxRate = 192000;
constexpr uint16_t kNoRegion = 0xFFFF;
constexpr int64_t kTickZero = 1000000000000LL;  // 10^12, tick 0 of musical time
// Names longer than this are cut: every placement keeps a copy of its track's and region's
// names, and Pro Tools names are far shorter.
constexpr size_t kMaxName = 1024;
constexpr uint64_t kNoteSize = 35;

using AudioFile = PtfAudioFile;
using MidiNote = PtfMidiNote;
using Region = PtfRegion;
using Track = PtfTrack;

// True when `hay` contains `needle`, in time linear in their lengths (names may be long).
bool contains(const std::string& hay, const std::string& needle) {
    if (needle.empty()) return true;
    if (needle.size() > hay.size()) return false;
    std::vector<size_t> fail(needle.size(), 0);
    for (size_t i = 1, k = 0; i < needle.size(); ++i) {
        while (k > 0 && needle[i] != needle[k]) k = fail[k - 1];
        if (needle[i] == needle[k]) ++k;
        fail[i] = k;
    }
    for (size_t i = 0, k = 0; i < hay.size(); ++i) {
        while (k > 0 && hay[i] != needle[k]) k = fail[k - 1];
        if (hay[i] == needle[k]) ++k;
        if (k == needle.size()) return true;
    }
    return false;
}

bool has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// The first position of each 16-bit index in a list, kept up to date as the list grows.
class FirstIndex {
public:
    void add(uint16_t index, size_t pos) { first_.emplace(index, pos); }
    int64_t find(uint16_t index) const {
        auto it = first_.find(index);
        return it == first_.end() ? -1 : static_cast<int64_t>(it->second);
    }

private:
    std::unordered_map<uint16_t, size_t> first_;
};

// value * target / rate in integers, truncated toward zero; saturates instead of overflowing.
int64_t scale_value(int64_t value, int64_t target, int64_t rate) {
    const int64_t q = value / rate, r = value % rate;
    int64_t a, b;
    if (__builtin_mul_overflow(q, target, &a) || __builtin_mul_overflow(r, target, &b))
        return (value < 0) != (target < 0) ? INT64_MIN : INT64_MAX;
    b /= rate;
    int64_t out;
    if (__builtin_add_overflow(a, b, &out)) return a < 0 ? INT64_MIN : INT64_MAX;
    return out;
}

}  // namespace

PtfListReader::PtfListReader(const uint8_t* bytes, uint64_t length, ByteOrder order,
                             uint8_t version, const std::vector<SessionBlock>& top,
                             PtfLists& lists)
    : lists_(lists), top_(top), b_(bytes), len_(length), order_(order), version_(version) {}

bool PtfListReader::read(int64_t target_rate) {
    if (!read_rate()) return false;
    if (!read_audio_files()) return false;
    if (!read_regions_and_tracks()) return false;
    read_midi();
    scale(target_rate);
    return true;
}

bool PtfListReader::check() {
    if (!read_rate()) return false;
    if (!read_audio_files()) return false;
    if (!has_region_lists()) return false;
    return true;
}

void PtfListReader::read_lists(int64_t target_rate) {
    read_regions_and_tracks();
    read_midi();
    scale(target_rate);
}

namespace {

// Bounded reads in the session's byte order, limited to `limit` (a block's end).
struct Fields {
    const uint8_t* b;
    uint64_t len;
    ByteOrder order;

    bool num(uint64_t pos, unsigned width, uint64_t limit, uint64_t& out) const {
        out = 0;
        if (limit > len) limit = len;
        return read_uint(b, limit, pos, width, order, out);
    }
    uint64_t num_or0(uint64_t pos, unsigned width, uint64_t limit) const {
        uint64_t v;
        num(pos, width, limit, v);
        return v;
    }
    // A text at `pos` lying before `limit`; `end` is the first byte after it. Long names are
    // cut to kMaxName bytes (the end still follows the stored length).
    bool text(uint64_t pos, uint64_t limit, std::string& out, uint64_t& end) const {
        if (!read_text(b, len, pos, limit, order, out, end)) return false;
        if (out.size() > kMaxName) {
            out.resize(utf8_prefix(out, kMaxName).size());
            out.shrink_to_fit();
        }
        return true;
    }
    uint8_t byte(uint64_t pos, uint64_t limit) const {
        return pos < limit && pos < len ? b[pos] : 0;
    }
};

}  // namespace

// ---- rate ----------------------------------------------------------------------------------

bool PtfListReader::read_rate() {
    const Fields f{b_, len_, order_};
    bool found = false;
    for_each_block(top_, 0x1028, [&](const SessionBlock& blk) {
        found = true;
        lists_.rate = static_cast<int64_t>(f.num_or0(blk.payload + 4, 4, blk.end()));
    });
    return found && lists_.rate >= kMinRate && lists_.rate <= kMaxRate;
}

// ---- audio-file list -----------------------------------------------------------------------

namespace {

bool is_sound_type(const uint8_t* t) {
    static const char* const kTypes[] = {"WAVE", "EVAW", "AIFF", "FFIA"};
    for (const char* k : kTypes)
        if (std::memcmp(t, k, 4) == 0) return true;
    return false;
}

}  // namespace

bool PtfListReader::read_audio_files() {
    const Fields f{b_, len_, order_};
    uint64_t declared = 0;
    for_each_block(top_, 0x1004, [&](const SessionBlock& blk) {
        declared = f.num_or0(blk.payload + 2, 4, blk.end());
    });

    auto& files = lists_.audio_files;
    for_each_block(top_, 0x1004, [&](const SessionBlock& list) {
        const size_t first_of_list = files.size();
        for (const SessionBlock& names : list.children) {
            if (names.content_type != 0x103A) continue;
            uint64_t kept = 0;
            for (uint64_t pos = names.payload + 11; pos < names.end() && kept < declared;) {
                std::string name;
                uint64_t name_end;
                if (!f.text(pos, names.end(), name, name_end)) break;
                if (!fits(names.end(), name_end, 4)) break;
                const uint8_t* type = b_ + name_end;
                pos = name_end + 9;
                if (has(name, ".grp") || has(name, "Audio Files") || has(name, "Fade Files"))
                    continue;
                bool keep;
                if (version_ < 10 || type[0] != 0)
                    keep = is_sound_type(type);
                else
                    keep = has(name, ".wav") || has(name, ".aif");
                if (!keep) continue;
                AudioFile file;
                file.name = std::move(name);
                file.index = static_cast<uint16_t>(kept);
                files.push_back(std::move(file));
                ++kept;
            }
        }
        // Lengths: the k-th 0x1001 (inside the 0x1003 children) belongs to the k-th file kept
        // from this list.
        size_t k = first_of_list;
        for (const SessionBlock& info : list.children) {
            if (info.content_type != 0x1003) continue;
            for (const SessionBlock& detail : info.children) {
                if (detail.content_type != 0x1001) continue;
                if (k >= files.size()) return;
                files[k++].length = static_cast<int64_t>(f.num_or0(detail.payload + 8, 8, detail.end()));
            }
        }
    });
    return !(files.empty() && declared > 0);
}

// ---- regions and audio placements ----------------------------------------------------------

// Whether read_regions_and_tracks() finds a list: a region list, or a placement list holding a
// track.
bool PtfListReader::has_region_lists() const {
    for (const SessionBlock& list : top_) {
        if (list.content_type == 0x262A || list.content_type == 0x100B) return true;
        if (list.content_type == 0x1054 && list.first_child(0x1052)) return true;
        if (list.content_type == 0x1012 && list.first_child(0x1011)) return true;
    }
    return false;
}

bool PtfListReader::read_regions_and_tracks() {
    const Fields f{b_, len_, order_};
    auto& files = lists_.audio_files;
    auto& regions = lists_.regions;
    auto& tracks = lists_.tracks;
    bool any_list = false;

    // The audio file a region names: the first entry whose name is empty or whose index is
    // the region's file index.
    int64_t first_unnamed = -1;
    FirstIndex file_by_index;
    for (size_t i = 0; i < files.size(); ++i) {
        if (files[i].name.empty() && first_unnamed < 0) first_unnamed = static_cast<int64_t>(i);
        file_by_index.add(files[i].index, i);
    }

    // Regions: entries of the 0x262A (or older 0x100B) lists.
    FirstIndex region_by_index;
    uint16_t counter = 0;
    for (const SessionBlock& list : top_) {
        if (list.content_type != 0x262A && list.content_type != 0x100B) continue;
        any_list = true;
        for (const SessionBlock& entry : list.children) {
            if (entry.content_type != 0x2629 && entry.content_type != 0x1008) continue;
            Region r;
            r.index = counter++;
            const uint64_t end = entry.end();
            uint64_t j;
            if (f.text(entry.payload + 11, end, r.name, j) && j + 4 < std::min(end, len_)) {
                // Three numbers packed after the name; their widths sit in the high nibbles of
                // the bytes after it, in an order that depends on the byte order. The numbers
                // themselves are always little-endian.
                unsigned w_off, w_len, w_start;
                if (order_ == ByteOrder::little) {
                    w_off = b_[j + 1] >> 4, w_len = b_[j + 2] >> 4, w_start = b_[j + 3] >> 4;
                } else {
                    w_off = b_[j + 4] >> 4, w_len = b_[j + 3] >> 4, w_start = b_[j + 2] >> 4;
                }
                uint64_t at = j + 5;
                int64_t* values[3] = {&r.offset, &r.length, &r.start};
                const unsigned widths[3] = {w_off, w_len, w_start};
                for (int k = 0; k < 3; ++k) {
                    if (widths[k] >= 1 && widths[k] <= 5 && fits(std::min(end, len_), at, widths[k]))
                        *values[k] = static_cast<int64_t>(le_n(b_ + at, widths[k]));
                    at += widths[k];
                }
            }
            uint16_t file_index = 0;
            if (!entry.children.empty())
                file_index = static_cast<uint16_t>(f.num_or0(entry.children.front().end(), 4, end));
            r.file.index = file_index;
            int64_t fpos = file_by_index.find(file_index);
            if (first_unnamed >= 0 && (fpos < 0 || first_unnamed < fpos)) fpos = first_unnamed;
            if (fpos >= 0) r.file.name = files[static_cast<size_t>(fpos)].name;
            r.file.position = r.start;
            r.file.length = r.length;
            region_by_index.add(r.index, regions.size());
            regions.push_back(std::move(r));
        }
    }

    // Audio track placeholders: one per channel index, from the 0x1015 lists.
    std::unordered_set<uint16_t> channel_seen;
    FirstIndex track_by_index;
    auto append_track = [&](Track t) {
        track_by_index.add(t.index, tracks.size());
        tracks.push_back(std::move(t));
    };
    for_each_block(top_, 0x1015, [&](const SessionBlock& list) {
        for (const SessionBlock& entry : list.children) {
            if (entry.content_type != 0x1014) continue;
            const uint64_t end = entry.end();
            std::string name;
            uint64_t name_end;
            if (!f.text(entry.payload + 2, end, name, name_end)) continue;
            uint64_t count;
            if (!f.num(name_end + 1, 4, end, count)) continue;
            for (uint64_t k = 0; k < count; ++k) {
                uint64_t index;
                if (!f.num(name_end + 5 + 2 * k, 2, end, index)) break;
                if (!channel_seen.insert(static_cast<uint16_t>(index)).second) continue;
                Track t;
                t.name = name;
                t.index = static_cast<uint16_t>(index);
                t.region.index = kNoRegion;
                append_track(std::move(t));
            }
        }
    });

    // MIDI track placeholders: the entries of each 0x2519 list that are not audio tracks. An
    // entry is an audio track when the audio placeholder numbered like the entry has a name
    // contained in the entry's name.
    auto& midi_tracks = lists_.midi_tracks;
    for_each_block(top_, 0x2519, [&](const SessionBlock& list) {
        uint16_t t = 0, m = 0;
        for (const SessionBlock& entry : list.children) {
            if (entry.content_type != 0x251A) continue;
            std::string name;
            uint64_t name_end;
            f.text(entry.payload + 4, entry.end(), name, name_end);  // empty when it does not fit
            const int64_t audio = track_by_index.find(t);
            const bool is_audio =
                audio >= 0 && contains(name, tracks[static_cast<size_t>(audio)].name);
            if (!is_audio) {
                Track mt;
                mt.name = std::move(name);
                mt.index = m++;
                mt.region.index = kNoRegion;
                midi_tracks.push_back(std::move(mt));
            }
            ++t;
        }
    });

    // Audio placements: a copy of the track numbered t holding the region it names.
    auto place = [&](uint16_t t, uint16_t region_index, const int64_t* position) {
        const int64_t ti = track_by_index.find(t);
        const int64_t ri = region_by_index.find(region_index);
        if (ti < 0 || ri < 0) return;
        Track copy = tracks[static_cast<size_t>(ti)];
        copy.region = regions[static_cast<size_t>(ri)];
        if (position) copy.region.start = *position;
        append_track(std::move(copy));
    };
    // Pro Tools 8 and later: 0x1054 > 0x1052 (one per track) > 0x1050 (a group) > 0x104F.
    for_each_block(top_, 0x1054, [&](const SessionBlock& list) {
        uint16_t t = 0;
        for (const SessionBlock& playlist : list.children) {
            if (playlist.content_type != 0x1052) continue;
            any_list = true;
            for (const SessionBlock& group : playlist.children) {
                if (group.content_type != 0x1050) continue;
                if (f.byte(group.payload + 46, group.end()) == 1) continue;  // a fade group
                for (const SessionBlock& clip : group.children) {
                    if (clip.content_type != 0x104F) continue;
                    uint64_t raw, pos;
                    if (!f.num(clip.payload + 4, 4, clip.end(), raw)) continue;
                    if (!f.num(clip.payload + 9, 4, clip.end(), pos)) continue;
                    const int64_t position = static_cast<int64_t>(pos);
                    place(t, static_cast<uint16_t>(raw), &position);
                }
            }
            ++t;
        }
    });
    // Pro Tools 5 to 7: 0x1012 > 0x1011 (one per track) > 0x100F > 0x100E, no position.
    for_each_block(top_, 0x1012, [&](const SessionBlock& list) {
        uint16_t t = 0;
        for (const SessionBlock& track : list.children) {
            if (track.content_type != 0x1011) continue;
            any_list = true;
            for (const SessionBlock& group : track.children) {
                if (group.content_type != 0x100F) continue;
                for (const SessionBlock& clip : group.children) {
                    if (clip.content_type != 0x100E) continue;
                    uint64_t raw;
                    if (!f.num(clip.payload + 4, 4, clip.end(), raw)) continue;
                    place(t, static_cast<uint16_t>(raw), nullptr);
                }
            }
            ++t;
        }
    });

    // Tidy: drop the placeholders, order by track index (stably), and renumber the indexes
    // densely from 0, equal indexes staying equal.
    tracks.erase(std::remove_if(tracks.begin(), tracks.end(),
                                [](const Track& t) { return t.region.index == kNoRegion; }),
                 tracks.end());
    // Stable order by index: the small (index, position) keys are sorted, then each track is
    // moved once into its place.
    if (!std::is_sorted(tracks.begin(), tracks.end(),
                        [](const Track& a, const Track& b) { return a.index < b.index; })) {
        std::vector<std::pair<uint16_t, size_t>> keys(tracks.size());
        for (size_t i = 0; i < tracks.size(); ++i) keys[i] = {tracks[i].index, i};
        std::sort(keys.begin(), keys.end());
        std::vector<Track> sorted;
        sorted.reserve(tracks.size());
        for (const auto& k : keys) sorted.push_back(std::move(tracks[k.second]));
        tracks.swap(sorted);
    }
    uint16_t next = 0, previous = 0;
    for (size_t i = 0; i < tracks.size(); ++i) {
        const uint16_t stored = tracks[i].index;
        if (i > 0 && stored != previous) ++next;
        previous = stored;
        tracks[i].index = next;
    }
    return any_list;
}

// ---- MIDI ----------------------------------------------------------------------------------

namespace {

struct NoteChunk {
    int64_t end = 0;  // the largest position + length over the notes
    std::shared_ptr<const std::vector<MidiNote>> notes;
};

// Every position of the text "MdNLB" (the start of a note list) in the buffer, in order.
std::vector<uint64_t> find_note_lists(const uint8_t* b, uint64_t len) {
    std::vector<uint64_t> out;
    static const uint8_t kTag[5] = {'M', 'd', 'N', 'L', 'B'};
    for (uint64_t p = 0; p + 5 <= len;) {
        const void* hit = std::memchr(b + p, 'M', static_cast<size_t>(len - p));
        if (!hit) break;
        p = static_cast<uint64_t>(static_cast<const uint8_t*>(hit) - b);
        if (p + 5 <= len && std::memcmp(b + p, kTag, 5) == 0) out.push_back(p);
        ++p;
    }
    return out;
}

}  // namespace

void PtfListReader::read_midi() {
    const Fields f{b_, len_, order_};

    // Note lists. Each 0x2000 block's search for "MdNLB" runs on to the end of the buffer, so
    // several blocks can find the same list: a list is read once and shared. The number of notes
    // read in all is capped in proportion to the buffer, so overlapping lists stay linear.
    std::vector<NoteChunk> chunks;
    std::vector<uint64_t> lists;
    bool lists_found = false;
    std::map<uint64_t, size_t> chunk_at;
    uint64_t notes_left = len_ / 16 + 4096;
    for_each_block(top_, 0x2000, [&](const SessionBlock& blk) {
        if (!lists_found) {
            lists = find_note_lists(b_, len_);
            lists_found = true;
        }
        for (uint64_t pos = blk.payload; pos + kNoteSize < blk.end();) {
            auto it = std::lower_bound(lists.begin(), lists.end(), pos);
            if (it == lists.end()) break;
            const uint64_t m = *it;
            const uint64_t first_note = m + 15;
            uint64_t read = 0;
            auto known = chunk_at.find(m);
            if (known != chunk_at.end()) {
                chunks.push_back(chunks[known->second]);
                read = chunks.back().notes->size();
            } else {
                const uint64_t count = f.num_or0(m + 11, 4, len_);
                const int64_t zero = static_cast<int64_t>(f.num_or0(first_note, 5, len_));
                auto notes = std::make_shared<std::vector<MidiNote>>();
                NoteChunk chunk;
                for (uint64_t e = first_note; read < count && notes_left > 0 && fits(len_, e, kNoteSize);
                     e += kNoteSize, ++read, --notes_left) {
                    MidiNote n;
                    n.position = static_cast<int64_t>(f.num_or0(e, 5, len_)) - zero;
                    n.note = b_[e + 8];
                    n.length = static_cast<int64_t>(f.num_or0(e + 9, 5, len_));
                    n.velocity = b_[e + 17];
                    chunk.end = std::max(chunk.end, n.position + n.length);
                    notes->push_back(n);
                }
                chunk.notes = std::move(notes);
                chunk_at[m] = chunks.size();
                chunks.push_back(std::move(chunk));
            }
            pos = first_note + kNoteSize * read;
        }
    });

    auto& midi_regions = lists_.midi_regions;
    FirstIndex midi_region_by_index;
    auto append_region = [&](Region r) {
        midi_region_by_index.add(r.index, midi_regions.size());
        midi_regions.push_back(std::move(r));
    };
    auto chunk_region = [&](uint16_t index, std::string name, uint64_t chunk) {
        Region r;
        r.index = index;
        r.name = std::move(name);
        r.start = kTickZero;
        r.offset = 0;
        r.length = chunks[chunk].end;
        r.notes = chunks[chunk].notes;
        append_region(std::move(r));
    };

    // MIDI regions: 0x2634 (or older 0x2002) > 0x2633 (0x2001) > 0x2628 (0x1007), each naming
    // its note list by the u32 right after it.
    std::string last_name;
    for (const SessionBlock& list : top_) {
        if (list.content_type != 0x2634 && list.content_type != 0x2002) continue;
        for (const SessionBlock& entry : list.children) {
            if (entry.content_type != 0x2633 && entry.content_type != 0x2001) continue;
            for (const SessionBlock& clip : entry.children) {
                if (clip.content_type != 0x2628 && clip.content_type != 0x1007) continue;
                uint64_t chunk;
                if (!f.num(clip.end(), 4, entry.end(), chunk) || chunk >= chunks.size()) continue;
                std::string name;
                uint64_t name_end;
                f.text(clip.payload + 2, clip.end(), name, name_end);
                last_name = name;
                chunk_region(static_cast<uint16_t>(midi_regions.size()), std::move(name), chunk);
            }
        }
    }
    // Compound entries: 0x262C > 0x262B > 0x2628 without a 0x2523 child, naming a note list by
    // the u16 two bytes after it. They take the name of the last MIDI region above.
    for_each_block(top_, 0x262C, [&](const SessionBlock& list) {
        for (const SessionBlock& entry : list.children) {
            if (entry.content_type != 0x262B) continue;
            for (const SessionBlock& clip : entry.children) {
                if (clip.content_type != 0x2628 || clip.first_child(0x2523)) continue;
                uint64_t chunk;
                if (!f.num(clip.end() + 2, 2, entry.end(), chunk) || chunk >= chunks.size()) continue;
                chunk_region(static_cast<uint16_t>(chunk), last_name, chunk);
            }
        }
    });

    // MIDI placements: 0x1058 > 0x1057 (one per MIDI track) > 0x1056 > 0x104F.
    auto& midi_tracks = lists_.midi_tracks;
    FirstIndex midi_track_by_index;
    for (size_t i = 0; i < midi_tracks.size(); ++i) midi_track_by_index.add(midi_tracks[i].index, i);
    for_each_block(top_, 0x1058, [&](const SessionBlock& list) {
        uint16_t c = 0;
        for (const SessionBlock& track : list.children) {
            if (track.content_type != 0x1057) continue;
            for (const SessionBlock& group : track.children) {
                if (group.content_type != 0x1056) continue;
                for (const SessionBlock& clip : group.children) {
                    if (clip.content_type != 0x104F) continue;
                    uint64_t raw, pos;
                    if (!f.num(clip.payload + 4, 4, clip.end(), raw)) continue;
                    if (!f.num(clip.payload + 9, 5, clip.end(), pos)) continue;
                    const int64_t ti = midi_track_by_index.find(c);
                    const int64_t ri = midi_region_by_index.find(static_cast<uint16_t>(raw));
                    if (ti < 0 || ri < 0) continue;
                    Track copy = midi_tracks[static_cast<size_t>(ti)];
                    copy.region = midi_regions[static_cast<size_t>(ri)];
                    copy.region.start = std::llabs(static_cast<int64_t>(pos) - kTickZero);
                    midi_track_by_index.add(copy.index, midi_tracks.size());
                    midi_tracks.push_back(std::move(copy));
                }
            }
            ++c;
        }
    });
    midi_tracks.erase(std::remove_if(midi_tracks.begin(), midi_tracks.end(),
                                     [](const Track& t) { return t.region.index == kNoRegion; }),
                      midi_tracks.end());
}

// ---- rate scaling --------------------------------------------------------------------------

void PtfListReader::scale(int64_t target_rate) {
    const int64_t rate = lists_.rate;
    if (target_rate == rate || rate <= 0) return;
    auto s = [&](int64_t& v) { v = scale_value(v, target_rate, rate); };
    auto scale_region = [&](Region& r) {
        s(r.start);
        s(r.offset);
        s(r.length);
        s(r.file.position);
        s(r.file.length);
    };
    for (Region& r : lists_.regions) scale_region(r);
    for (Track& t : lists_.tracks) scale_region(t.region);
    for (Track& t : lists_.midi_tracks) s(t.region.start);
}
