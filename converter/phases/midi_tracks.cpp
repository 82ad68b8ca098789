#include "phases/midi_tracks.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "phases/name_matching.h"
#include "model/run.h"
#include "readers/tempo_map.h"

namespace {

struct OverlapEntry {
    uint64_t position = 0;
    uint32_t mode = 0;
};

// Per-track tables built from the decoder's placement details.
struct TrackDetails {
    std::map<std::string, std::set<uint32_t>> locked;
    std::map<std::string, std::map<uint32_t, int32_t>> colours;
    std::map<std::string, std::map<uint32_t, std::vector<OverlapEntry>>> overlap_modes;
    std::map<std::string, std::vector<std::pair<uint32_t, uint64_t>>> group_starts;
    std::map<std::string, size_t> group_cursor;
};

TrackDetails make_details(const std::vector<TrackInfo>& infos,
                          const std::vector<MidiGroupStart>& group_starts) {
    TrackDetails d;
    for (const TrackInfo& info : infos) {
        for (size_t k = 0; k < info.region_indexes.size(); ++k) {
            const uint32_t region = info.region_indexes[k];
            if (k < info.flags.size() && info.flags[k] == 1) d.locked[info.track_name].insert(region);
            if (k < info.values.size()) {
                const int32_t colour = static_cast<int32_t>(info.values[k]);
                auto& colours = d.colours[info.track_name];
                if (colour != -2 && !colours.count(region)) colours[region] = colour;
            }
            if (k < info.bytes.size() && k < info.positions.size())
                d.overlap_modes[info.track_name][region].push_back(
                    {info.positions[k], info.bytes[k]});
        }
    }
    for (const MidiGroupStart& g : group_starts)
        d.group_starts[g.track_name].emplace_back(g.region_index, g.position);
    return d;
}

// The overlap mode stored nearest to `start` (within 960 ticks) for the region on the track;
// -1 when none is.
int overlap_mode(const TrackDetails& d, const std::string& track, uint32_t region, int64_t start) {
    const auto by_track = d.overlap_modes.find(track);
    if (by_track == d.overlap_modes.end()) return -1;
    const auto entries = by_track->second.find(region);
    if (entries == by_track->second.end()) return -1;
    int mode = -1;
    double best = 961.0;
    for (const OverlapEntry& e : entries->second) {
        const double distance = std::fabs(static_cast<double>(e.position) - static_cast<double>(start));
        if (distance < best) {
            best = distance;
            mode = static_cast<int>(e.mode);
        }
    }
    return mode;
}

// The stored clip-group start of the region on the track, searched from the track's cursor
// to the end and then from the beginning; the cursor moves past an entry found at or after it.
bool find_group_start(TrackDetails& d, const std::string& track, uint32_t region,
                      uint64_t& stored) {
    const auto found = d.group_starts.find(track);
    if (found == d.group_starts.end()) return false;
    const auto& list = found->second;
    size_t& cursor = d.group_cursor[track];
    for (size_t k = cursor; k < list.size(); ++k) {
        if (list[k].first != region) continue;
        stored = list[k].second;
        cursor = k + 1;
        return true;
    }
    for (size_t k = 0; k < cursor && k < list.size(); ++k) {
        if (list[k].first != region) continue;
        stored = list[k].second;
        return true;
    }
    return false;
}

struct OverlapPlan {
    std::vector<int64_t> cut;   // -1: no cut length
    std::vector<int64_t> late;  // -1: no late start
};

OverlapPlan decide_overlaps(const std::vector<TrackRegionRecord>& placements,
                            const TrackDetails& details) {
    OverlapPlan plan;
    plan.cut.assign(placements.size(), -1);
    plan.late.assign(placements.size(), -1);
    std::map<uint16_t, std::vector<std::pair<int64_t, size_t>>> by_track;
    for (size_t j = 0; j < placements.size(); ++j)
        if (!placements[j].region.notes.empty())
            by_track[placements[j].track_index].emplace_back(placements[j].region.start, j);
    for (auto& entry : by_track) {
        auto& list = entry.second;
        std::sort(list.begin(), list.end());
        for (size_t n = 0; n + 1 < list.size(); ++n) {
            const TrackRegionRecord& a = placements[list[n].second];
            const TrackRegionRecord& b = placements[list[n + 1].second];
            const int64_t gap = list[n + 1].first - list[n].first;
            if (gap <= 0) continue;
            const int64_t length = a.region.length;
            if (length == 0) continue;
            const int64_t over = length - gap;
            if (over <= 960) continue;
            const int mode = overlap_mode(details, a.track_name, a.region.index, a.region.start);
            if (mode == 1) {
                if (over < b.region.length || b.region.length == 0)
                    plan.late[list[n + 1].second] = over;
            } else if (mode == 2 || mode == 3) {
                if (b.region.placement_flag == 0) plan.cut[list[n].second] = gap;
            }
        }
    }
    return plan;
}

// The tempo of the last tempo event not after `tick`; the session tempo when none is.
double tempo_at(const TempoMap& map, double tick, double session_tempo) {
    double bpm = session_tempo;
    for (const TempoMapEntry& e : map) {
        if (e.tick > tick) break;
        bpm = e.bpm;
    }
    return bpm;
}

// No Pro Tools session runs longer than 24 hours: a note or a clip longer than that was not
// written by Pro Tools but read from damaged bytes.
constexpr double kLongestSessionSeconds = 24.0 * 3600.0;

// The longest note or clip a session can hold, in a clip's units: samples on a sample-based
// track, ticks at the fastest tempo of the session otherwise.
double longest_length(bool sample_based, double rate, double session_tempo, const TempoMap& map) {
    if (sample_based) return kLongestSessionSeconds * rate;
    double fastest = session_tempo;
    for (const TempoMapEntry& e : map) fastest = std::max(fastest, e.bpm);
    return kLongestSessionSeconds * fastest / 60.0 * 960000.0;
}

// Where a MIDI clip's notes go: its offset and length in the clip's own units, the item ticks
// per unit, the seconds per unit, and the ticks the item starts and ends on.
struct ChunkFrame {
    double offset = 0;       // o
    double clip_length = 0;  // L
    double k = 0.001;
    double seconds_per_unit = 0;
    double start_tick = 0;
    double end_tick = 0;
    double longest = 0;  // the longest length a session can hold
    double shift = 0;    // how far the notes move right when the offset is negative
};

// The clip's locked flag and colour from the playlist entry facts.
void set_chunk_entry_facts(const TrackRegionRecord& p, const TrackDetails& details,
                           MidiChunk& chunk) {
    const RegionRecord& region = p.region;
    const auto locked = details.locked.find(p.track_name);
    if (locked != details.locked.end() && locked->second.count(region.index)) chunk.locked = 1;
    const auto colours = details.colours.find(p.track_name);
    if (colours != details.colours.end()) {
        const auto colour = colours->second.find(region.index);
        if (colour != colours->second.end()) chunk.color_index = colour->second;
    }
}

// A clip length past what a session can hold is held at the end of its notes.
void hold_clip_length(const RegionRecord& region, ChunkFrame& f, RunStats& stats) {
    if (!(f.clip_length > f.longest)) return;
    double notes_end = 0;
    for (const MidiNote& note : region.notes) {
        const double length = static_cast<double>(note.length);
        if (length > 0 && length <= f.longest)
            notes_end = std::max(notes_end, f.offset + static_cast<double>(note.position) + length);
    }
    f.clip_length = std::min(std::max(notes_end, 1.0), f.longest);
    f.end_tick = f.start_tick + f.clip_length;
    ++stats.lengths_held;
}

// A clip on a sample-based track: placed by its stored sample position.
void place_sample_based_chunk(const TrackRegionRecord& p, uint64_t stored, int64_t cut,
                              int64_t late, ChunkFrame& f, MidiChunk& chunk, Run& run,
                              std::set<std::string>& sample_based_tracks) {
    RunStats& stats = run.stats;
    const double rate = run.session_rate;
    const double t0 = run.session_tempo;
    sample_based_tracks.insert(p.track_name);
    ++stats.midi_clips_sample_based;
    chunk.position = static_cast<double>(stored) / rate;
    chunk.length = f.clip_length / rate;
    if (cut >= 0 || late >= 0) ++stats.midi_clips_sample_overlap;
    f.k = t0 * 960.0 / (rate * 60.0);
    f.seconds_per_unit = 1.0 / rate;
    TimeBase tb;
    set_time_base(tb, run.tempo_map, t0, rate);
    f.start_tick = seconds_to_ticks(tb, chunk.position);
    f.end_tick = seconds_to_ticks(tb, chunk.position + chunk.length);
}

// A clip on a tick-based track: placed on the tempo map, cut where a later clip takes over
// and started later where the clip drawn on top of it ends.
void place_tick_based_chunk(const RegionRecord& region, int64_t cut, int64_t late, ChunkFrame& f,
                            MidiChunk& chunk, const Run& run, RunStats& stats) {
    const double t0 = run.session_tempo;
    const TempoMap& map = run.tempo_map;
    const double start = static_cast<double>(region.start);
    chunk.position = ticks_to_seconds(map, start, t0);
    chunk.length = ticks_to_seconds(map, start + f.clip_length, t0) - chunk.position;
    if (cut >= 0 && (f.clip_length == 0 || static_cast<double>(cut) < f.clip_length)) {
        f.clip_length = static_cast<double>(cut);
        chunk.length = ticks_to_seconds(map, start + f.clip_length, t0) - chunk.position;
        ++stats.midi_clips_cut;
    }
    if (late > 0 && static_cast<double>(late) < f.clip_length) {
        const double d = static_cast<double>(late);
        chunk.position = ticks_to_seconds(map, start + d, t0);
        chunk.length = ticks_to_seconds(map, start + f.clip_length, t0) - chunk.position;
        f.offset -= d;
        f.clip_length -= d;
        f.start_tick = start + d;
        ++stats.midi_clips_late;
    }
    f.end_tick = f.start_tick + f.clip_length;
}

// The notes as note-on and note-off events, muted outside the clip unless kept audible;
// returns how far the longest note rings past the clip's end.
double add_note_events(const RegionRecord& region, const ChunkFrame& f, bool keep_inaudible,
                       MidiChunk& chunk, RunStats& stats) {
    double overhang = 0;
    for (const MidiNote& note : region.notes) {
        const double rel = f.offset + static_cast<double>(note.position);
        double end = rel + static_cast<double>(note.length);
        if (static_cast<double>(note.length) > f.longest) {
            // A length no session can hold: the note ends at its clip's end at the latest,
            // as Pro Tools plays it; one that starts after that end is left its shortest.
            end = f.clip_length > rel ? f.clip_length : rel + 1.0;
            ++stats.lengths_held;
        }
        if (!(end > rel)) continue;
        uint64_t on = item_ticks(rel + f.shift, f.k);
        uint64_t off = item_ticks(end + f.shift, f.k);
        const bool inside = rel >= 0 && (f.clip_length == 0 || rel < f.clip_length);
        uint8_t muted = 0;
        if (inside) {
            if (f.clip_length != 0 && end > f.clip_length) {
                ++stats.notes_past_edge;
                overhang = std::max(overhang, end - f.clip_length);
            }
        } else if (keep_inaudible) {
            stats.midi_events_unmuted += 2;
        } else {
            muted = 1;
        }
        if (off <= on) {
            off = on + 1;
            muted = 1;
        }
        MidiEvent note_on;
        note_on.position = on;
        note_on.status = 0x90;
        note_on.data1 = note.note;
        note_on.data2 = note.velocity;
        note_on.order = 2;
        note_on.muted = muted;
        MidiEvent note_off;
        note_off.position = off;
        note_off.status = 0x80;
        note_off.data1 = note.note;
        note_off.order = 0;
        note_off.muted = muted;
        chunk.events.push_back(note_on);
        chunk.events.push_back(note_off);
    }
    return overhang;
}

// The clip's controllers and SysEx, when their chunk matches its notes.
void add_controller_events(const RegionRecord& region,
                           const std::vector<MidiControllerChunk>& controller_chunks,
                           const ChunkFrame& f, bool keep_inaudible, MidiChunk& chunk,
                           RunStats& stats) {
    const uint32_t ci = region.chunk;
    if (ci >= controller_chunks.size()) return;
    const MidiControllerChunk& cc = controller_chunks[ci];
    if (!(cc.note_count == region.notes.size() && (cc.origin != 0 || cc.note_count != 0))) {
        ++stats.midi_regions_cc_mismatch;
        return;
    }
    const double origin = static_cast<double>(cc.origin);
    const auto place = [&](uint64_t position, uint8_t& muted) {
        const double rel = f.offset + static_cast<double>(position) - origin;
        const bool inside = rel >= 0 && (f.clip_length == 0 || rel < f.clip_length);
        muted = 0;
        if (!inside) {
            if (keep_inaudible)
                stats.midi_events_unmuted += 1;
            else
                muted = 1;
        }
        return std::make_pair(item_ticks(rel + f.shift, f.k), inside);
    };
    for (const MidiControllerEvent& e : cc.controllers) {
        uint8_t muted = 0;
        const auto at = place(e.position, muted);
        chunk.events.push_back(controller_midi_event(e, at.first, muted));
        if (at.second) ++stats.midi_controller_events;
    }
    for (const MidiSysexEvent& e : cc.sysex) {
        uint8_t muted = 0;
        const auto at = place(e.position, muted);
        MidiEvent ev;
        ev.position = at.first;
        ev.status = 0xF0;
        ev.order = 1;
        ev.muted = muted;
        ev.sysex = e.data;
        chunk.events.push_back(std::move(ev));
        if (muted)
            ++stats.sysex_outside;
        else
            ++stats.sysex_inside;
    }
}

// One placement with notes as a MIDI item.
MidiChunk make_chunk(Run& run, const TrackRegionRecord& p, int64_t cut, int64_t late, TrackDetails& details,
                     const std::vector<MidiControllerChunk>& controller_chunks,
                     std::set<std::string>& sample_based_tracks) {
    RunStats& stats = run.stats;
    const double rate = run.session_rate;
    const double t0 = run.session_tempo;
    const TempoMap& map = run.tempo_map;
    const bool keep_inaudible = run.settings.keep_inaudible_midi;
    const RegionRecord& region = p.region;

    MidiChunk chunk;
    chunk.name = region.name;
    chunk.muted = region.placement_flag;
    set_chunk_entry_facts(p, details, chunk);

    ChunkFrame f;
    f.offset = static_cast<double>(region.offset);
    f.clip_length = static_cast<double>(region.length);
    f.seconds_per_unit = 60.0 / (t0 * 960000.0);
    f.start_tick = static_cast<double>(region.start);
    f.end_tick = f.start_tick + f.clip_length;

    // A clip group stored well below the session's tick 0 sits on a sample-based track: its
    // start is a sample position, however far along the timeline it lies. Without a rate no
    // sample position can be placed.
    uint64_t stored = 0;
    const bool sample_based = find_group_start(details, p.track_name, region.index, stored) &&
                              stored < kSamplePositionLimit && rate > 0;
    f.longest = longest_length(sample_based, rate, t0, map);
    hold_clip_length(region, f, stats);
    if (sample_based)
        place_sample_based_chunk(p, stored, cut, late, f, chunk, run, sample_based_tracks);
    else
        place_tick_based_chunk(region, cut, late, f, chunk, run, stats);

    f.shift = f.offset < 0 ? -f.offset : 0.0;
    const double overhang = add_note_events(region, f, keep_inaudible, chunk, stats);

    // Offset and item length.
    if (f.offset < 0) chunk.offset = -f.offset * f.seconds_per_unit;
    const double start_tempo = tempo_at(map, f.start_tick + 0.5, t0);
    const double end_tempo = tempo_at(map, f.end_tick + 0.5, t0);
    if (chunk.offset > 0 && start_tempo > 0) chunk.alt_offset = t0 * chunk.offset / start_tempo;
    chunk.own_length = chunk.length;
    if (overhang > 0 && !run.settings.truncate_midi_to_clip)
        chunk.length += overhang * f.seconds_per_unit * (end_tempo > 0 ? t0 / end_tempo : 1.0);

    add_controller_events(region, controller_chunks, f, keep_inaudible, chunk, stats);
    sort_midi_events(chunk.events);
    return chunk;
}

}  // namespace

MidiTrackPool build_midi_tracks(Run& run, const std::vector<TrackRegionRecord>& placements,
                                const std::vector<TrackInfo>& infos,
                                const std::vector<MidiGroupStart>& group_starts,
                                const std::vector<MidiControllerChunk>& controller_chunks,
                                const std::vector<std::string>& session_names,
                                const std::vector<TrackRecord>& audio_outputs) {
    TrackDetails details = make_details(infos, group_starts);
    const OverlapPlan plan = decide_overlaps(placements, details);

    MidiTrackPool pool;
    for (size_t j = 0; j < placements.size(); ++j) {
        const TrackRegionRecord& p = placements[j];
        if (!pool.tracks.count(p.track_index)) {
            TrackRecord track;
            track.name = p.track_name;
            track.strip_name = p.track_name;
            track.is_midi = true;
            pool.tracks[p.track_index] = std::move(track);
            pool.order.push_back(p.track_index);
        }
        if (p.region.notes.empty()) continue;
        pool.tracks[p.track_index].midi_chunks.push_back(
            make_chunk(run, p, plan.cut[j], plan.late[j], details, controller_chunks,
                       pool.sample_based_tracks));
    }

    // Names: a session without MIDI tracks has none to match, and no set of the audio
    // tracks' strips is made for it.
    if (pool.order.empty()) return pool;
    std::sort(pool.order.begin(), pool.order.end());
    for (const uint16_t index : pool.order) {
        const TrackRecord& track = pool.tracks[index];
        if (!track.midi_chunks.empty())
            pool.midi_track_names.insert(track.strip_name.empty() ? track.name : track.strip_name);
    }
    std::vector<std::string> names, keys;
    for (const uint16_t index : pool.order) {
        const TrackRecord& track = pool.tracks[index];
        names.push_back(track.name);
        keys.push_back(track.midi_chunks.empty() ? std::string()
                                                 : name_match_key(track.midi_chunks.front().name));
    }
    std::set<std::string> audio_strips;
    for (const TrackRecord& t : audio_outputs)
        if (!t.strip_name.empty()) audio_strips.insert(t.strip_name);
    std::vector<std::string> candidates = session_names;
    for (auto& name : candidates)
        if (audio_strips.count(name)) name.clear();
    std::vector<bool> unmatched;
    match_names(candidates, names, keys, unmatched);
    for (size_t i = 0; i < pool.order.size(); ++i) {
        TrackRecord& track = pool.tracks[pool.order[i]];
        track.name = names[i];
        track.strip_name = unmatched[i] ? std::string() : names[i];
    }
    return pool;
}
