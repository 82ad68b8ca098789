#include "phases/midi_tracks.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "phases/name_matching.h"
#include "phases/run_state.h"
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

// One placement with notes as a MIDI item.
MidiChunk make_chunk(const TrackRegionRecord& p, int64_t cut, int64_t late, TrackDetails& details,
                     const std::vector<MidiControllerChunk>& controller_chunks) {
    RunState& run = run_state();
    RunStats& stats = run.stats;
    const double rate = run.session_rate;
    const double t0 = run.session_tempo;
    const TempoMap& map = run.tempo_map;
    const bool keep_inaudible = run.settings.keep_inaudible_midi;
    const RegionRecord& region = p.region;

    MidiChunk chunk;
    chunk.name = region.name;
    chunk.muted = region.placement_flag;
    const auto locked = details.locked.find(p.track_name);
    if (locked != details.locked.end() && locked->second.count(region.index)) chunk.locked = 1;
    const auto colours = details.colours.find(p.track_name);
    if (colours != details.colours.end()) {
        const auto colour = colours->second.find(region.index);
        if (colour != colours->second.end()) chunk.color_index = colour->second;
    }

    double offset = static_cast<double>(region.offset);  // o, in the clip's own units
    double clip_length = static_cast<double>(region.length);  // L
    double k = 0.001;
    double seconds_per_unit = 60.0 / (t0 * 960000.0);
    double start_tick = static_cast<double>(region.start);
    double end_tick = start_tick + clip_length;

    // A clip group stored well below the session's tick 0 sits on a sample-based track: its
    // start is a sample position, however far along the timeline it lies. Without a rate no
    // sample position can be placed.
    uint64_t stored = 0;
    const bool sample_based = find_group_start(details, p.track_name, region.index, stored) &&
                              stored < kSamplePositionLimit && rate > 0;
    // A clip length past what a session can hold is held at the end of its notes.
    const double longest = longest_length(sample_based, rate, t0, map);
    if (clip_length > longest) {
        double notes_end = 0;
        for (const MidiNote& note : region.notes) {
            const double length = static_cast<double>(note.length);
            if (length > 0 && length <= longest)
                notes_end = std::max(notes_end, offset + static_cast<double>(note.position) + length);
        }
        clip_length = std::min(std::max(notes_end, 1.0), longest);
        end_tick = start_tick + clip_length;
        ++stats.lengths_held;
    }
    if (sample_based) {
        run.sample_based_midi_tracks.insert(p.track_name);
        ++stats.midi_clips_sample_based;
        chunk.position = static_cast<double>(stored) / rate;
        chunk.length = clip_length / rate;
        if (cut >= 0 || late >= 0) ++stats.midi_clips_sample_overlap;
        k = t0 * 960.0 / (rate * 60.0);
        seconds_per_unit = 1.0 / rate;
        TimeBase tb;
        set_time_base(tb, map, t0, rate);
        start_tick = seconds_to_ticks(tb, chunk.position);
        end_tick = seconds_to_ticks(tb, chunk.position + chunk.length);
    } else {
        const double start = static_cast<double>(region.start);
        chunk.position = ticks_to_seconds(map, start, t0);
        chunk.length = ticks_to_seconds(map, start + clip_length, t0) - chunk.position;
        if (cut >= 0 && (clip_length == 0 || static_cast<double>(cut) < clip_length)) {
            clip_length = static_cast<double>(cut);
            chunk.length = ticks_to_seconds(map, start + clip_length, t0) - chunk.position;
            ++stats.midi_clips_cut;
        }
        if (late > 0 && static_cast<double>(late) < clip_length) {
            const double d = static_cast<double>(late);
            chunk.position = ticks_to_seconds(map, start + d, t0);
            chunk.length = ticks_to_seconds(map, start + clip_length, t0) - chunk.position;
            offset -= d;
            clip_length -= d;
            start_tick = start + d;
            ++stats.midi_clips_late;
        }
        end_tick = start_tick + clip_length;
    }

    // Notes.
    const double shift = offset < 0 ? -offset : 0.0;
    double overhang = 0;
    for (const MidiNote& note : region.notes) {
        const double rel = offset + static_cast<double>(note.position);
        double end = rel + static_cast<double>(note.length);
        if (static_cast<double>(note.length) > longest) {
            // A length no session can hold: the note ends at its clip's end at the latest,
            // as Pro Tools plays it; one that starts after that end is left its shortest.
            end = clip_length > rel ? clip_length : rel + 1.0;
            ++stats.lengths_held;
        }
        if (!(end > rel)) continue;
        uint64_t on = item_ticks(rel + shift, k);
        uint64_t off = item_ticks(end + shift, k);
        const bool inside = rel >= 0 && (clip_length == 0 || rel < clip_length);
        uint8_t muted = 0;
        if (inside) {
            if (clip_length != 0 && end > clip_length) {
                ++stats.notes_past_edge;
                overhang = std::max(overhang, end - clip_length);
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

    // Offset and item length.
    if (offset < 0) chunk.offset = -offset * seconds_per_unit;
    const double start_tempo = tempo_at(map, start_tick + 0.5, t0);
    const double end_tempo = tempo_at(map, end_tick + 0.5, t0);
    if (chunk.offset > 0 && start_tempo > 0) chunk.alt_offset = t0 * chunk.offset / start_tempo;
    chunk.own_length = chunk.length;
    if (overhang > 0 && !run.settings.truncate_midi_to_clip)
        chunk.length += overhang * seconds_per_unit * (end_tempo > 0 ? t0 / end_tempo : 1.0);

    // Controllers and SysEx.
    const uint32_t ci = region.chunk;
    if (ci < controller_chunks.size()) {
        const MidiControllerChunk& cc = controller_chunks[ci];
        if (cc.note_count == region.notes.size() && (cc.origin != 0 || cc.note_count != 0)) {
            const double origin = static_cast<double>(cc.origin);
            const auto place = [&](uint64_t position, uint8_t& muted) {
                const double rel = offset + static_cast<double>(position) - origin;
                const bool inside = rel >= 0 && (clip_length == 0 || rel < clip_length);
                muted = 0;
                if (!inside) {
                    if (keep_inaudible)
                        stats.midi_events_unmuted += 1;
                    else
                        muted = 1;
                }
                return std::make_pair(item_ticks(rel + shift, k), inside);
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
        } else {
            ++stats.midi_regions_cc_mismatch;
        }
    }
    sort_midi_events(chunk.events);
    return chunk;
}

}  // namespace

MidiTrackPool build_midi_tracks(const std::vector<TrackRegionRecord>& placements,
                                const std::vector<TrackInfo>& infos,
                                const std::vector<MidiGroupStart>& group_starts,
                                const std::vector<MidiControllerChunk>& controller_chunks,
                                const std::vector<std::string>& session_names,
                                const std::vector<TrackRecord>& audio_outputs) {
    RunState& run = run_state();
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
            make_chunk(p, plan.cut[j], plan.late[j], details, controller_chunks));
    }

    // Names.
    std::sort(pool.order.begin(), pool.order.end());
    for (const uint16_t index : pool.order) {
        const TrackRecord& track = pool.tracks[index];
        if (!track.midi_chunks.empty())
            run.midi_track_names.insert(track.strip_name.empty() ? track.name : track.strip_name);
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
