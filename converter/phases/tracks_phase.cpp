#include "phases/tracks_phase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string_view>
#include <utility>

#include "util/console.h"
#include "model/options.h"
#include "loader/ptf_format.h"
#include "phases/ascending_lookup.h"
#include "phases/fader_strips.h"
#include "phases/midi_tracks.h"
#include "phases/mixer_facts.h"
#include "phases/name_groups.h"
#include "phases/name_matching.h"
#include "model/run.h"
#include "phases/track_records.h"
#include "readers/session_values.h"
#include "readers/strip_records.h"
#include "readers/track_lists.h"

namespace {

const std::string& chosen_name(const StripListEntry& row) {
    return row.list_name.empty() ? row.name : row.list_name;
}

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The clip lists of surround legs are alike: as many clips (not none), and clip by clip the
// same source, start and length.
bool clips_alike(const std::vector<ClipItem>& a, const std::vector<ClipItem>& b) {
    if (a.empty() || a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k) {
        if (a[k].name != b[k].name) return false;
        if (std::fabs(a[k].start - b[k].start) > 1e-9) return false;
        if (std::fabs(a[k].length - b[k].length) > 1e-9) return false;
    }
    return true;
}

// The playlist name of the nearest earlier position that is not a freeze record.
std::string frozen_owner_of(const std::vector<DecodedTrack>& decoded, size_t k) {
    for (size_t j = k; j-- > 0;)
        if (!decoded[j].freeze) return decoded[j].record.name;
    return std::string();
}

// The merged or folded record of the run i..j (the first track's record with its timebase,
// freeze fields, channel count and strip name). The record moves out; its name stays, for the
// freeze records after it.
TrackRecord first_of_run(std::vector<DecodedTrack>& decoded, size_t i, int channels,
                         NameTable<int>& strip_timebase,
                         NameTable<int>& track_channels) {
    DecodedTrack& first = decoded[i];
    TrackRecord record = std::move(first.record);
    first.record.name = record.name;
    const HashedName name(record.name);  // entered in both tables
    if (first.tick_flag >= 0) strip_timebase[name] = 2 * first.tick_flag;
    if (first.freeze) {
        record.is_freeze_record = true;
        record.frozen_owner = frozen_owner_of(decoded, i);
    }
    track_channels[name] = channels;
    record.strip_name = record.name;
    record.pan = 0;
    return record;
}

void note_left_out_click(RunStats& stats, const std::string& name) {
    ++stats.click_tracks_left_out;
    stats.click_track_names.push_back(name);
}

TrackRecord empty_track(const std::string& name, bool is_midi) {
    TrackRecord track;
    track.name = name;
    track.strip_name = name;
    track.is_midi = is_midi;
    track.strip_only = true;
    return track;
}

// Another row than `row` has `name` as its list name or its name.
bool other_row_named(const std::vector<StripListEntry>& rows, size_t row, const std::string& name) {
    for (size_t k = 0; k < rows.size(); ++k)
        if (k != row && (rows[k].list_name == name || rows[k].name == name)) return true;
    return false;
}

// Per name, the rows that carry it as their list name (for the second lookup of a row whose
// name differs from its list name). Made when a row first needs it: in most sessions every
// row finds its record by its list name.
class RowsByListName {
public:
    explicit RowsByListName(const std::vector<StripListEntry>& rows) : rows_(rows) {}

    // Whether a row other than row `r` carries `name` as its list name.
    bool listed_by_other(const std::string& name, size_t r) {
        const auto list_name = [this](size_t k) -> const std::string& { return rows_[k].list_name; };
        if (!made_) {
            by_name_ = NameGroups(rows_.size(), list_name, false);
            made_ = true;
        }
        for (uint32_t k = by_name_.first(name, list_name); k != NameGroups::kNone; k = by_name_.next(k))
            if (k != r) return true;
        return false;
    }

private:
    const std::vector<StripListEntry>& rows_;
    bool made_ = false;
    NameGroups by_name_;
};

// The strip (or the row's own name) has a channel with a send, or a hardware insert.
bool has_sends_or_hardware(const StripRowContext& c, const std::string& n,
                           const std::string& row_name) {
    for (const ChannelRecord& ch : *c.channels)
        if ((ch.name == n || ch.name == row_name) && !ch.sends.empty()) return true;
    for (const HardwareInsert& h : *c.hardware)
        if (h.track_name == n || h.track_name == row_name) return true;
    return false;
}

bool is_click_ii(const PluginRecord* insert) { return starts_with(insert->code, "Digiclik"); }

}  // namespace

std::vector<TrackRecord> merge_decoded_tracks(RunStats& stats, const std::vector<DecodedTrack>& decoded,
                                              bool keep_alt_takes,
                                              NameTable<int>& strip_timebase,
                                              NameTable<int>& track_channels) {
    std::vector<DecodedTrack> copy = decoded;
    return merge_decoded_tracks(stats, std::move(copy), keep_alt_takes, strip_timebase,
                                track_channels);
}

// The clip lists move into the records: a large session's clips are not copied on the way.
std::vector<TrackRecord> merge_decoded_tracks(RunStats& stats, std::vector<DecodedTrack>&& decoded,
                                              bool keep_alt_takes,
                                              NameTable<int>& strip_timebase,
                                              NameTable<int>& track_channels) {
    std::vector<TrackRecord> out;
    out.reserve(decoded.size());
    strip_timebase.reserve(strip_timebase.size() + decoded.size());
    track_channels.reserve(track_channels.size() + decoded.size());
    // One past the last freeze record: a record moved out before it leaves its name behind.
    size_t freeze_end = 0;
    for (size_t k = 0; k < decoded.size(); ++k)
        if (decoded[k].freeze) freeze_end = k + 1;
    size_t i = 0;
    while (i < decoded.size()) {
        size_t j = i;
        while (j + 1 < decoded.size() && decoded[j + 1].record.name == decoded[i].record.name) ++j;
        const size_t n = j - i + 1;
        bool any_lane = false;
        for (size_t k = i; k <= j; ++k) any_lane = any_lane || decoded[k].lane;

        if (n == 2 && !any_lane) {
            TrackRecord record = first_of_run(decoded, i, 2, strip_timebase, track_channels);
            record.items.clear();
            record.items.reserve(decoded[i].clips.size() + decoded[j].clips.size());
            for (ClipItem& clip : decoded[i].clips) {
                clip.channel_side = -1.0;
                record.items.push_back(std::move(clip));
            }
            for (ClipItem& clip : decoded[j].clips) {
                clip.channel_side = 1.0;
                record.items.push_back(std::move(clip));
            }
            std::sort(record.items.begin(), record.items.end(), clip_start_less);
            out.push_back(std::move(record));
            ++stats.stereo_from_split_mono;
            i = j + 1;
            continue;
        }
        bool alike = n >= 3 && n <= 7 && !any_lane;
        for (size_t k = i + 1; alike && k <= j; ++k)
            alike = clips_alike(decoded[i].clips, decoded[k].clips);
        if (alike) {
            TrackRecord record = first_of_run(decoded, i, static_cast<int>(n), strip_timebase,
                                                track_channels);
            record.items = std::move(decoded[i].clips);
            for (ClipItem& clip : record.items) clip.channel_side = 0;
            out.push_back(std::move(record));
            ++stats.surround_folded;
            i = j + 1;
            continue;
        }

        for (size_t k = i; k <= j; ++k) {
            DecodedTrack& d = decoded[k];
            if (d.lane && !keep_alt_takes) continue;
            // The record moves into the output; its playlist name stays when a freeze record
            // follows, which takes its frozen owner from it.
            out.push_back(std::move(d.record));
            TrackRecord& record = out.back();
            if (k + 1 < freeze_end) d.record.name = record.name;
            if (d.freeze) {
                record.is_freeze_record = true;
                record.frozen_owner = frozen_owner_of(decoded, k);
            }
            if (d.lane) {
                const std::string playlist = record.name;
                record.strip_name.clear();
                if (!d.owner.empty()) {
                    // A track plays all its playlists in one timebase: the lane's stands for
                    // its owner's until the owner's own playlist is met.
                    if (d.tick_flag >= 0) strip_timebase.emplace(d.owner, 2 * d.tick_flag);
                    record.parent_strip = d.owner;
                    record.lane_playlist = playlist;
                    record.name = d.owner + " [lane: " + playlist + "]";
                } else {
                    record.name = playlist + " [alt playlist]";
                }
            } else {
                const HashedName name(record.name);  // entered in both tables
                if (d.tick_flag >= 0) strip_timebase[name] = 2 * d.tick_flag;
                track_channels[name] = static_cast<int>(n);
                record.strip_name = record.name;
            }
            record.items = std::move(d.clips);
            if (n == 2) {
                record.pan = k == i ? -1.0 : 1.0;
                record.name += k == i ? " [L]" : " [R]";
            }
        }
        i = j + 1;
    }
    return out;
}

std::vector<TrackRecord> fold_lanes_into_parents(RunStats& stats, const std::vector<TrackRecord>& records) {
    std::vector<TrackRecord> copy = records;
    return fold_lanes_into_parents(stats, std::move(copy));
}

// The records and their clip lists move into the result. The lanes are looked up by their
// parent's name instead of a pass over all records per parent.
std::vector<TrackRecord> fold_lanes_into_parents(RunStats& stats, std::vector<TrackRecord>&& records) {
    // Without lanes every record stays as it is, where it is.
    if (std::none_of(records.begin(), records.end(),
                     [](const TrackRecord& r) { return !r.parent_strip.empty(); }))
        return std::move(records);
    std::map<std::string, std::vector<size_t>> lanes_by_parent;  // in record order
    for (size_t s = 0; s < records.size(); ++s)
        if (!records[s].parent_strip.empty()) lanes_by_parent[records[s].parent_strip].push_back(s);
    std::vector<bool> used(records.size(), false);
    std::vector<TrackRecord> out;
    out.reserve(records.size());
    for (size_t r = 0; r < records.size(); ++r) {
        if (used[r] || !records[r].parent_strip.empty()) continue;
        used[r] = true;
        TrackRecord parent = std::move(records[r]);
        const auto lanes = parent.strip_name.empty() ? lanes_by_parent.end()
                                                     : lanes_by_parent.find(parent.strip_name);
        if (lanes != lanes_by_parent.end()) {
            for (const size_t s : lanes->second) {
                if (used[s]) continue;
                parent.playlists.push_back(
                    {std::move(records[s].lane_playlist), std::move(records[s].items)});
                used[s] = true;
                ++stats.fixed_lane_tracks;
            }
        }
        out.push_back(std::move(parent));
    }
    for (size_t r = 0; r < records.size(); ++r)
        if (!used[r]) out.push_back(std::move(records[r]));
    return out;
}

namespace {

// A name a click track goes by without inserts: "Click", "Click ..." or "Click.".
bool is_click_name(std::string_view n) {
    return starts_with(n, "Click") && (n.size() == 5 || n[5] == ' ' || n[5] == '.');
}

// is_pure_click_track, with the row's inserts already found (null when its strip has none
// listed).
bool is_pure_click_with(const StripRowContext& c, size_t row,
                        const std::vector<const PluginRecord*>* inserts) {
    const StripListEntry& entry = (*c.rows)[row];
    const std::string& n = chosen_name(entry);
    const bool has_inserts = inserts && !inserts->empty();
    if (has_inserts && std::any_of(inserts->begin(), inserts->end(), is_click_ii)) {
        const bool other_insert = !std::all_of(inserts->begin(), inserts->end(), is_click_ii);
        return !other_insert && !other_row_named(*c.rows, row, n) &&
               !has_sends_or_hardware(c, n, entry.name);
    }
    return is_click_name(n) && !has_inserts && !other_row_named(*c.rows, row, n) &&
           !has_sends_or_hardware(c, n, entry.name);
}

}  // namespace

bool is_pure_click_track(const StripRowContext& c, size_t row) {
    const auto inserts = c.inserts->find(chosen_name((*c.rows)[row]));
    return is_pure_click_with(c, row, inserts != c.inserts->end() ? &inserts->second : nullptr);
}

namespace {

// Where a pool record that moves out goes in the output, once the walk is over.
struct DeferredMove {
    size_t at;    // its place in the output
    size_t from;  // its place in the pool
};

// A placed pool record, appended to the output: it is copied, or, when the pool may give it
// up (`movable`, the same vector as `pool`), its place is kept and the record moves into it
// with its clip lists after the walk, which reads the names of used records too.
void place_record(const std::vector<TrackRecord>& pool, std::vector<TrackRecord>* movable,
                  size_t t, std::vector<TrackRecord>& out, std::vector<DeferredMove>& moves) {
    if (!movable) {
        out.push_back(pool[t]);
        return;
    }
    moves.push_back({out.size(), t});
    out.emplace_back();
}

// The pool records by strip name, in pool order, for the lookups of the rows.
class PoolByStrip {
public:
    PoolByStrip(const std::vector<TrackRecord>& pool, const std::vector<bool>& pool_used)
        : pool_(pool), pool_used_(pool_used),
          groups_(pool.size(), StripNameOf{pool}, true), next_unused_(pool.size()) {
        for (size_t s = 0; s < pool.size(); ++s) next_unused_[s] = static_cast<uint32_t>(s);
    }

    // The first unused pool record with this strip name; pool.size() for none. Records only
    // ever become used, so each name's records are walked once over the whole pass.
    size_t find(const std::string& name) {
        if (name.empty()) return pool_.size();
        const uint32_t first = groups_.first(name, StripNameOf{pool_});
        if (first == NameGroups::kNone) return pool_.size();
        uint32_t s = next_unused_[first];
        while (s != NameGroups::kNone && pool_used_[s]) s = groups_.next(s);
        next_unused_[first] = s;
        return s != NameGroups::kNone ? s : pool_.size();
    }

private:
    struct StripNameOf {
        const std::vector<TrackRecord>& pool;
        const std::string& operator()(size_t s) const { return pool[s].strip_name; }
    };
    const std::vector<TrackRecord>& pool_;
    const std::vector<bool>& pool_used_;
    NameGroups groups_;
    // Per name, at its first record: the record the next walk starts at (every record of the
    // name before it is used).
    std::vector<uint32_t> next_unused_;
};

// What the rows are placed from and into.
struct RowPlacing {
    const StripRowContext& c;
    const std::vector<TrackRecord>& pool;
    std::vector<TrackRecord>* movable;
    std::vector<bool>& pool_used;
    const std::vector<TrackRecord>& midi;
    std::vector<bool>& midi_used;
    Run& run;
    RunStats& stats;
    std::vector<TrackRecord> out;
    std::vector<DeferredMove> moves;  // the pool records that move into `out` after the walk
};

// The MIDI records by name, in record order, each name with the place of its first record
// that may be unused (records are only ever taken, so the place only moves on).
class MidiByName {
public:
    explicit MidiByName(const std::vector<TrackRecord>& midi)
        : midi_(midi), groups_(midi.size(), NameOf{midi}, false), next_unused_(midi.size()) {
        for (size_t m = 0; m < midi.size(); ++m) next_unused_[m] = static_cast<uint32_t>(m);
    }
    // The first unused record named `name`; `none` when there is none.
    size_t first_unused(const std::string& name, const std::vector<bool>& used, size_t none) {
        const uint32_t first = groups_.first(name, NameOf{midi_});
        if (first == NameGroups::kNone) return none;
        uint32_t m = next_unused_[first];
        while (m != NameGroups::kNone && used[m]) m = groups_.next(m);
        next_unused_[first] = m;
        return m != NameGroups::kNone ? m : none;
    }

private:
    struct NameOf {
        const std::vector<TrackRecord>& midi;
        const std::string& operator()(size_t m) const { return midi[m].name; }
    };
    const std::vector<TrackRecord>& midi_;
    NameGroups groups_;
    std::vector<uint32_t> next_unused_;
};

// A row that places no record of its own: the master, a video track, a VCA (an empty track
// when it leads), or a row without a name. False for every other row.
bool place_row_without_record(RowPlacing& w, const StripListEntry& row, const std::string& n) {
    if (row.kind == kStripMaster) return true;
    if (row.kind == kStripVideo) {
        ++w.stats.video_tracks;
        if (w.stats.track_rows_seen) w.stats.video_track_first = 0;
        w.stats.video_track_names.push_back(n);
        return true;
    }
    w.stats.track_rows_seen = 1;
    if (row.kind == kStripVca) {
        if (!n.empty() && w.c.vca_leads && w.c.vca_leads->count(n))
            w.out.push_back(empty_track(n, false));
        return true;
    }
    return n.empty();
}

// The row's track when it has no record: left out when it is a click track and the click is
// left out, else an empty track.
void place_empty_row(RunStats& stats, RowPlacing& w, const std::string& n, bool pure_click,
                     bool midi_kind) {
    if (pure_click && w.c.no_click) {
        note_left_out_click(stats, n);
    } else {
        w.out.push_back(empty_track(n, midi_kind));
        ++w.stats.tracks_empty;
    }
}

// A MIDI or instrument row: the first unused MIDI record of its name.
void place_midi_row(RunStats& stats, RowPlacing& w, MidiByName& midi_by_name,
                    const StripListEntry& row,
                    const std::string& n, bool pure_click, bool click_ii) {
    const size_t none = w.midi.size();
    const size_t found = std::min(midi_by_name.first_unused(row.list_name, w.midi_used, none),
                                  midi_by_name.first_unused(row.name, w.midi_used, none));
    if (found < w.midi.size()) {
        w.midi_used[found] = true;
        w.out.push_back(w.midi[found]);
        if (pure_click && click_ii && w.c.no_click) w.stats.click_with_other.push_back(n);
    } else {
        place_empty_row(stats, w, n, pure_click, true);
    }
}

// The pool record of a row: by its list name, else by its own name when no other row lists
// that name; pool.size() for none.
size_t pool_record_of_row(RowPlacing& w, PoolByStrip& by_strip, RowsByListName& list_names,
                          const StripListEntry& row, size_t r) {
    size_t s = by_strip.find(row.list_name);
    if (s == w.pool.size() && row.name != row.list_name && !list_names.listed_by_other(row.name, r))
        s = by_strip.find(row.name);
    return s;
}

// An audio row: its pool record and the records after it that belong to its strip.
void place_audio_row(RunStats& stats, RowPlacing& w, size_t s, const std::string& n,
                     bool pure_click,
                     bool click_ii) {
    if (s >= w.pool.size()) {
        place_empty_row(stats, w, n, pure_click, false);
        return;
    }
    const std::string& strip = w.pool[s].strip_name;  // the pool stays as it is during the walk
    for (size_t t = s; t < w.pool.size(); ++t) {
        const bool belongs = w.pool[t].strip_name == strip ||
                             (t > s && w.pool[t].strip_name.empty() &&
                              starts_with(w.pool[t].name, strip) &&
                              starts_with(std::string_view(w.pool[t].name).substr(strip.size()), " ["));
        if (!belongs) break;
        if (w.pool_used[t]) continue;
        w.pool_used[t] = true;
        place_record(w.pool, w.movable, t, w.out, w.moves);
    }
    if (pure_click && click_ii && w.c.no_click) w.stats.click_with_other.push_back(n);
}

std::vector<TrackRecord> place_rows(Run& run, const StripRowContext& c, const std::vector<TrackRecord>& pool,
                                    std::vector<TrackRecord>* movable,
                                    std::vector<bool>& pool_used,
                                    const std::vector<TrackRecord>& midi,
                                    std::vector<bool>& midi_used,
                                    std::set<std::string>& inactive_names) {
    RowPlacing w{c, pool, movable, pool_used, midi, midi_used, run, run.stats, {}, {}};
    w.out.reserve(c.rows->size());  // most rows place one track
    if (movable) w.moves.reserve(pool.size());  // each record is placed once at most
    const std::vector<StripListEntry>& rows = *c.rows;
    RowsByListName list_names(rows);
    PoolByStrip by_strip(pool, pool_used);
    MidiByName midi_by_name(midi);
    for (size_t r = 0; r < rows.size(); ++r) {
        const StripListEntry& row = rows[r];
        const std::string& n = chosen_name(row);
        if (row.strip_flag == 0) {
            if (!row.list_name.empty()) inactive_names.insert(row.list_name);
            if (!row.name.empty()) inactive_names.insert(row.name);
        }
        if (place_row_without_record(w, row, n)) continue;

        // Click test: a Click II strip that holds something else is kept whole and named.
        const auto found = c.inserts->find(n);
        const std::vector<const PluginRecord*>* inserts =
            found != c.inserts->end() ? &found->second : nullptr;
        const bool click_ii = inserts && std::any_of(inserts->begin(), inserts->end(), is_click_ii);
        const bool pure_click = is_pure_click_with(c, r, inserts);
        if (click_ii && !pure_click && c.no_click) w.stats.click_with_other.push_back(n);

        if (row.kind == kStripMidi || row.kind == kStripInstrument)
            place_midi_row(run.stats, w, midi_by_name, row, n, pure_click, click_ii);
        else
            place_audio_row(run.stats, w, pool_record_of_row(w, by_strip, list_names, row, r), n,
                            pure_click,
                            click_ii);
    }
    for (const DeferredMove& move : w.moves) w.out[move.at] = std::move((*movable)[move.from]);
    return std::move(w.out);
}

}  // namespace

std::vector<TrackRecord> place_by_strip_rows(Run& run, const StripRowContext& c,
                                             const std::vector<TrackRecord>& pool,
                                             std::vector<bool>& pool_used,
                                             const std::vector<TrackRecord>& midi,
                                             std::vector<bool>& midi_used,
                                             std::set<std::string>& inactive_names) {
    return place_rows(run, c, pool, nullptr, pool_used, midi, midi_used, inactive_names);
}

std::vector<TrackRecord> take_by_strip_rows(Run& run, const StripRowContext& c,
                                            std::vector<TrackRecord>& pool,
                                            std::vector<bool>& pool_used,
                                            const std::vector<TrackRecord>& midi,
                                            std::vector<bool>& midi_used,
                                            std::set<std::string>& inactive_names) {
    return place_rows(run, c, pool, &pool, pool_used, midi, midi_used, inactive_names);
}

int fold_remaining_lanes(RunStats& stats, std::vector<TrackRecord>& out, const std::vector<TrackRecord>& pool,
                         std::vector<bool>& pool_used,
                         const std::map<std::string, uint32_t>& vca_leads) {
    int folded = 0;
    for (size_t s = 0; s < pool.size(); ++s) {
        if (pool_used[s] || pool[s].parent_strip.empty()) continue;
        for (TrackRecord& track : out) {
            if (track.strip_name != pool[s].parent_strip) continue;
            // A track made from its strip alone now holds the lane's clips: it is written as a
            // track with items, in its playlists' timebase, and is no longer counted empty.
            if (track.strip_only) {
                track.strip_only = false;
                if (!vca_leads.count(track.name) && stats.tracks_empty > 0)
                    --stats.tracks_empty;
            }
            track.playlists.push_back({pool[s].lane_playlist, pool[s].items});
            pool_used[s] = true;
            ++stats.fixed_lane_tracks;
            ++folded;
            break;
        }
    }
    return folded;
}

void append_leftovers(Run& run, std::vector<TrackRecord>& out, const std::vector<TrackRecord>& pool,
                      const std::vector<bool>& pool_used, const std::vector<TrackRecord>& midi,
                      const std::vector<bool>& midi_used,
                      const std::vector<RegionNameEntry>& region_names,
                      const std::vector<AudioFileEntry>& audio_files, FreezeRenders& renders) {
    RunStats& stats = run.stats;
    for (size_t s = 0; s < pool.size(); ++s) {
        if (pool_used[s]) continue;
        const TrackRecord& record = pool[s];
        if (record.is_freeze_record) {
            ++stats.freeze_records;
            if (record.frozen_owner.empty()) continue;
            auto& frozen = renders[record.frozen_owner];
            for (const ClipItem& clip : record.items) {
                std::string file;
                if (clip.region_index < region_names.size()) {
                    const uint32_t file_index = region_names[clip.region_index].value;
                    for (const AudioFileEntry& a : audio_files) {
                        if (a.index == static_cast<uint16_t>(file_index)) {
                            file = a.name;
                            break;
                        }
                    }
                }
                const size_t slash = file.find_last_of("/\\");
                if (slash != std::string::npos) file = file.substr(slash + 1);
                frozen.push_back({file, clip.start, 0.0, 0.0});
            }
            continue;
        }
        out.push_back(record);
        if (record.name.find("[alt playlist]") == std::string::npos) ++stats.tracks_unmatched;
    }
    for (size_t m = 0; m < midi.size(); ++m) {
        if (midi_used[m]) continue;
        out.push_back(midi[m]);
        ++stats.tracks_unmatched;
    }
    // In a session cut short or damaged, tracks lose their strip rows: the file's fault, told
    // as such.
    if (stats.tracks_unmatched != 0 && !run.session_incomplete && !run.session_damaged) {
        char text[120];
        std::snprintf(text, sizeof text, "%d track(s) matched no strip row", stats.tracks_unmatched);
        run.problem.note("unmatched-tracks", text);
    }
}

void insert_folder_tracks(std::vector<TrackRecord>& out,
                          const std::vector<TrackListEntry>& track_list,
                          NameTable<int>& track_channels) {
    const auto position_of = [&](const std::string& name) {
        for (size_t k = 0; k < out.size(); ++k)
            if (out[k].strip_name == name) return k;
        return out.size();
    };
    for (size_t e = 0; e < track_list.size(); ++e) {
        const TrackListEntry& entry = track_list[e];
        if (!entry.folder_flag || entry.type != 11) continue;
        if (position_of(entry.name) < out.size()) continue;
        size_t at = out.size();
        for (size_t later = e + 1; later < track_list.size() && at == out.size(); ++later)
            at = position_of(track_list[later].name);
        TrackRecord folder = empty_track(entry.name, false);
        folder.pan = 0;
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), std::move(folder));
        track_channels[entry.name] = 2;
    }
}

void mark_inactive_and_voice_off(RunStats& stats, std::vector<TrackRecord>& out,
                                 const std::set<std::string>& inactive_names,
                                 const std::set<std::string>& voice_off_names) {
    if (inactive_names.empty() && voice_off_names.empty()) return;  // most sessions: none
    for (TrackRecord& track : out) {
        if (track.strip_name.empty()) continue;
        if (inactive_names.count(track.strip_name)) {
            track.inactive = true;
            ++stats.tracks_inactive_muted;
        }
        if (voice_off_names.count(track.strip_name)) {
            track.voice_off = true;
            ++stats.tracks_voice_off;
        }
    }
}

void leave_out_marked_tracks(RunStats& stats, std::vector<TrackRecord>& out, std::vector<int> marks,
                             const std::map<std::string, std::set<std::string>>& needs,
                             const std::set<std::string>& folder_names) {
    marks.resize(out.size(), 0);
    for (size_t k = 0; k < out.size(); ++k)
        if (folder_names.count(out[k].strip_name)) marks[k] = 0;
    const auto track_of = [&](const std::string& name) {
        for (size_t k = 0; k < out.size(); ++k)
            if (out[k].strip_name == name) return k;
        return out.size();
    };
    bool changed = true;
    while (changed) {
        changed = false;
        for (size_t k = 0; k < out.size(); ++k) {
            if (marks[k] != 0 || out[k].strip_name.empty()) continue;
            const auto needed = needs.find(out[k].strip_name);
            if (needed == needs.end()) continue;
            for (const std::string& name : needed->second) {
                const size_t t = track_of(name);
                if (t == out.size() || marks[t] == 0) continue;
                marks[t] = 0;
                stats.hidden_inactive_kept.push_back(name + " (" + out[k].strip_name +
                                                     " needs it)");
                changed = true;
            }
        }
    }
    std::vector<TrackRecord> kept;
    for (size_t k = 0; k < out.size(); ++k) {
        if (marks[k] != 0) {
            // A track left out is not written muted: it leaves the counts of those.
            if (out[k].inactive) --stats.tracks_inactive_muted;
            if (out[k].voice_off) --stats.tracks_voice_off;
        }
        if (marks[k] == 0) {
            kept.push_back(std::move(out[k]));
        } else if (marks[k] & 2) {
            stats.inactive_left_out.push_back(out[k].strip_name);
        } else {
            stats.hidden_left_out.push_back(out[k].strip_name);
        }
    }
    out = std::move(kept);
}

namespace {

// Which track needs which: outputs and sends into the tracks that take them, key inputs from
// the tracks that feed the key's bus, and children into their folders.
std::map<std::string, std::set<std::string>> needs_relation(
    const uint8_t* bytes, uint64_t length, SessionMemo* memo, const SessionModel& model,
    const std::vector<TrackListEntry>& track_list) {
    std::map<std::string, std::set<std::string>> needs;
    InsertNameTable table;
    build_insert_name_table(bytes, length, memo, model.channels, {}, table);

    std::map<std::string, std::set<uint32_t>> feeds;  // holding strip -> bus indexes it feeds
    const FaderStrips fader_strips(model.strips);
    for (const ChannelRecord& ch : model.channels) {
        // The first strip whose fader lies inside the channel's block holds it.
        const MixerStripRecord* strip = fader_strips.first_fader_between(ch.start, ch.end);
        const std::string holder = strip ? strip->name : ch.name;
        std::vector<std::string> destinations;
        for (const SendRecord& send : ch.sends) destinations.push_back(send.destination);
        if (!ch.output_bus.empty()) destinations.push_back(ch.output_bus);
        for (const std::string& dest : destinations) {
            const std::string target = lookup_name(table, dest);
            if (!target.empty() && target != holder) {
                needs[holder].insert(target);
                continue;
            }
            const auto indexes = table.indexes_by_key.find(dest);
            if (indexes != table.indexes_by_key.end())
                feeds[holder].insert(indexes->second.begin(), indexes->second.end());
        }
    }

    IdNames id_names;
    read_id_names_260e(bytes, length, memo, id_names);
    for (const auto& strip : model.inserts_by_strip) {
        for (const PluginRecord* insert : strip.second) {
            if (insert->key_id < 0) continue;
            const auto source = id_names.find(insert->key_id);
            if (source == id_names.end()) continue;
            const auto key = table.indexes_by_key.find(source->second);
            if (key == table.indexes_by_key.end()) continue;
            for (const auto& feed : feeds) {
                if (feed.first == strip.first) continue;
                const bool feeds_key =
                    std::any_of(key->second.begin(), key->second.end(),
                                [&](uint32_t index) { return feed.second.count(index) != 0; });
                if (feeds_key) needs[strip.first].insert(feed.first);
            }
        }
    }

    std::map<uint64_t, std::string> names_by_id;
    for (const TrackListEntry& entry : track_list)
        if (entry.identifier != 0) names_by_id[entry.identifier] = entry.name;
    ChildLists children;
    if (read_child_lists(bytes, length, memo, children)) {
        for (const auto& folder : children) {
            const auto folder_name = names_by_id.find(folder.first);
            if (folder_name == names_by_id.end()) continue;
            for (const uint64_t child : folder.second) {
                const auto child_name = names_by_id.find(child);
                if (child_name != names_by_id.end())
                    needs[child_name->second].insert(folder_name->second);
            }
        }
    }
    return needs;
}

// The tracks of the decoded region lists, with the clips phase's findings.
// The records and clip lists move out of model.tracks_by_index and model.clips_by_track (nothing
// reads them after this phase); a track listed more than once gets copies until its last listing.
std::vector<DecodedTrack> decoded_tracks(const RunStats& stats, SessionModel& model) {
    // The track names as a set, made when a playlist first needs it: the session's own flags
    // tell the lanes of most sessions.
    std::set<std::string> table;
    bool table_made = false;
    std::vector<size_t> last_listing;  // by track index
    for (size_t i = 0; i < model.track_order.size(); ++i) {
        const uint16_t index = model.track_order[i];
        if (index >= last_listing.size()) last_listing.resize(size_t{index} + 1);
        last_listing[index] = i;
    }
    std::vector<DecodedTrack> decoded;
    decoded.reserve(model.track_order.size());
    AscendingLookup records(model.tracks_by_index);
    AscendingLookup clip_lists(model.clips_by_track);
    AscendingLookup timebases(model.timebase_by_track);
    for (size_t i = 0; i < model.track_order.size(); ++i) {
        const uint16_t index = model.track_order[i];
        const auto record = records.find(index);
        if (record == model.tracks_by_index.end()) continue;
        // Made in its place in the list, around its record.
        const bool last = last_listing[index] == i;
        DecodedTrack& d = last ? decoded.emplace_back(std::move(record->second))
                               : decoded.emplace_back(std::as_const(record->second));
        const auto clips = clip_lists.find(index);
        if (clips != model.clips_by_track.end()) {
            if (last)
                d.clips = std::move(clips->second);
            else
                d.clips = clips->second;
        }
        if (i < stats.alt_playlist_flags.size()) {
            d.lane = stats.alt_playlist_flags[i] != 0;
        } else if (i < model.playlist_names.size() && !model.playlist_names[i].empty()) {
            if (!table_made) table.insert(model.track_names.begin(), model.track_names.end());
            table_made = true;
            d.lane = !table.count(model.playlist_names[i]);
        }
        if (i < stats.alt_playlist_second_flags.size())
            d.freeze = stats.alt_playlist_second_flags[i] != 0;
        else
            d.freeze = d.record.name == "?";
        if (d.lane && i < model.playlist_strips.size()) d.owner = model.playlist_strips[i];
        const auto timebase = timebases.find(index);
        if (timebase != model.timebase_by_track.end()) d.tick_flag = timebase->second ? 1 : 0;
    }
    return decoded;
}

void print_folder_debug(const std::vector<TrackListEntry>& track_list,
                        const std::vector<TrackRecord>& out) {
    for (size_t k = 0; k < track_list.size(); ++k)
        std::fprintf(stderr, "FOLD row %d type %02x w%d '%s'\n", static_cast<int>(k),
                     track_list[k].type, static_cast<int>(track_list[k].width),
                     track_list[k].name.c_str());
    for (size_t k = 0; k < out.size(); ++k)
        std::fprintf(stderr, "FOLD outt %d name '%s' pt '%s'\n", static_cast<int>(k),
                     out[k].name.c_str(), out[k].strip_name.c_str());
}

}  // namespace

void run_tracks_phase(Run& run, const PTFFormat& ptf, SessionMemo* memo,
                      const ConvertOptions& options, SessionModel& model) {
    RunStats& stats = run.stats;
    const uint8_t* bytes = ptf.bytes();
    const uint64_t length = ptf.length();

    // Decoded tracks to output tracks, then the first lane folding.
    std::vector<TrackRecord> audio =
        fold_lanes_into_parents(run.stats,
                                merge_decoded_tracks(run.stats, decoded_tracks(run.stats, model),
                                                     options.keep_alt_takes, model.strip_timebase,
                                                     model.track_tables.track_channels));

    // MIDI tracks.
    std::vector<TrackInfo> infos;
    read_track_infos(bytes, length, memo, infos);
    std::vector<MidiGroupStart> group_starts;
    read_midi_group_starts(bytes, length, memo, group_starts);
    MidiTrackPool midi_pool = build_midi_tracks(run, model.regions.midi_placements, infos, group_starts,
                                                model.midi_chunks, model.track_names, audio);
    model.track_tables.midi_track_names = std::move(midi_pool.midi_track_names);
    model.track_tables.sample_based_midi_tracks = std::move(midi_pool.sample_based_tracks);
    std::vector<TrackRecord> midi;
    for (const uint16_t index : midi_pool.order) midi.push_back(midi_pool.tracks[index]);

    // The strip rows in order, and the mixer facts.
    std::vector<StripListEntry> rows;
    int names_fitted = 0;
    decode_track_lists(bytes, length, memo, rows, &names_fitted);
    stats.track_names_bound = names_fitted;
    gather_mixer_facts(run.stats, model.mixer, bytes, length, memo, rows, model.track_names);
    std::set<std::string> voice_off;
    read_records_261c(bytes, length, memo, rows, voice_off);
    model.hardware_inserts.clear();
    read_hardware_inserts(bytes, length, memo, rows, model.hardware_inserts);
    std::vector<std::string> inactive_list;
    read_values_block(bytes, length, memo, inactive_list);

    StripRowContext context;
    context.rows = &rows;
    context.inserts = &model.inserts_by_strip;
    context.channels = &model.channels;
    context.hardware = &model.hardware_inserts;
    context.no_click = options.no_click;
    context.vca_leads = &model.mixer.vca_lead_masks;
    std::vector<bool> pool_used(audio.size(), false), midi_used(midi.size(), false);
    std::set<std::string> inactive(inactive_list.begin(), inactive_list.end());
    std::vector<TrackRecord> out =
        take_by_strip_rows(run, context, audio, pool_used, midi, midi_used, inactive);

    const int folded = fold_remaining_lanes(run.stats, out, audio, pool_used, model.mixer.vca_lead_masks);
    if (folded != 0)
        say("  %d alternate playlist(s) folded into a parent that has no clips of its own\n",
            folded);

    std::vector<RegionNameEntry> region_names;
    read_region_name_list(bytes, length, memo, region_names);
    std::vector<AudioFileEntry> audio_files;
    for (const auto& file : ptf.audio_files()) audio_files.push_back({file.name, file.index});
    append_leftovers(run, out, audio, pool_used, midi, midi_used, region_names, audio_files,
                     model.freeze_renders);

    // Folders.
    std::vector<TrackListEntry> track_list;
    read_track_records(bytes, length, memo, track_list);
    if (std::getenv("PTX_DEBUG_FOLD")) print_folder_debug(track_list, out);
    insert_folder_tracks(out, track_list, model.track_tables.track_channels);

    mark_inactive_and_voice_off(run.stats, out, inactive, voice_off);

    if (options.skip_hidden_tracks || options.skip_inactive_tracks) {
        const char* debug_hide = std::getenv("PTX_DEBUG_HIDE");
        const std::string hide_list = debug_hide ? "," + std::string(debug_hide) + "," : "";
        std::vector<int> marks(out.size(), 0);
        for (size_t k = 0; k < out.size(); ++k) {
            const TrackRecord& track = out[k];
            if (track.strip_name.empty()) continue;
            if (options.skip_hidden_tracks) {
                const ViewState* view = view_state_ptr(model.mixer, track.name, track.strip_name);
                if (view && view->shown == 0) marks[k] |= 1;
                if (debug_hide && hide_list.find("," + track.strip_name + ",") != std::string::npos)
                    marks[k] |= 1;
            }
            if (options.skip_inactive_tracks && track.inactive) marks[k] |= 2;
        }
        std::set<std::string> folder_names;
        for (const TrackListEntry& entry : track_list)
            if (entry.folder_flag) folder_names.insert(entry.name);
        leave_out_marked_tracks(run.stats, out, marks,
                                needs_relation(bytes, length, memo, model, track_list),
                                folder_names);
    }
    model.output_tracks = std::move(out);
}
