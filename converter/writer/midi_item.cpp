/*
 * Turns each MIDI chunk of a track into a REAPER item whose SOURCE MIDI block holds the events as
 * text lines. The public function writes the item's head and colour, then the patch lines, the
 * events and a closing All Notes Off, in that order, because each event line carries only its
 * distance from the line before. The tick returned by the event writer feeds the calculation of
 * the closing distance. Counters gather in the run's stats, and key sets in the writer context
 * keep a track with many chunks from being counted more than once.
 */
#include "writer/midi_item.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "model/run.h"
#include "model/session_model.h"
#include "model/track_record.h"
#include "readers/midi_readers.h"
#include "readers/tempo_map.h"
#include "util/colours.h"
#include "util/quoting.h"
#include "writer/writer_context.h"

namespace {

// The first name wins and the second is tried only when the first is absent. The result points
// into `table`, or is null when neither name is there.
template <typename Value>
const Value* find_either(const std::map<std::string, Value>& table, const std::string& first,
                         const std::string& second) {
    auto found = table.find(first);
    if (found == table.end()) found = table.find(second);
    return found == table.end() ? nullptr : &found->second;
}

void write_chunk_colour(Run& run, const MixerTables& mixer, std::FILE* out, const MidiChunk& chunk) {
    RunStats& stats = run.stats;
    const bool no_clip_colors = run.settings.no_clip_colors;
    // An index of -2 means the chunk has no colour of its own. Any other index is settled inside
    // this block and never falls through to the light blue below.
    if (chunk.color_index != -2) {
        const ClipColor colour =
            clip_color(chunk.color_index, run.dark_colours, stats.dark_measured, stats.dark_derived);
        // Rule 9 leaves the item without a colour line; it is only counted and its index recorded.
        if (colour.rule == 9) {
            ++stats.clips_auto_color;
            stats.auto_color_indexes.insert(chunk.color_index);
            return;
        }
        if (colour.rule == 0 || colour.word == 0) return;
        write_item_color(out, colour.word, no_clip_colors, stats.clip_colors_suppressed);
        ++stats.clips_colored;
        stats.palette_indexes_used.insert(chunk.color_index);
        if (colour.rule == 2) ++stats.clips_lower_rows;
        if (colour.rule == 3) ++stats.clips_off_grid;
        return;
    }
    if (mixer.clip_color_coding != 1) return;
    uint32_t word = kMidiClipColorLight;
    if (run.dark_colours) {
        word = untint(kMidiClipDarkTint) | kColorFlag;
        ++stats.dark_measured;
    }
    write_item_color(out, word, no_clip_colors, stats.clip_colors_suppressed);
    ++stats.midi_clips_light_blue;
}

// The track's patch as controller 7 (volume), controller 10 (pan) and a program change, each
// left out when the item sets it itself on the first channel.
void write_patch_lines(RunStats& stats, WriterContext& context, std::FILE* out,
                       const MidiChunk& chunk,
                       const StripPatch& patch, const std::string& key) {
    // Only status B0, the first channel, is looked at, and a controller anywhere in the chunk
    // counts, not just one at its start.
    bool has_volume = false, has_pan = false;
    for (const MidiEvent& e : chunk.events) {
        if (e.status != 0xB0) continue;
        if (e.data1 == 7) has_volume = true;
        if (e.data1 == 10) has_pan = true;
    }
    // These lines have distance 0, so they sit at tick 0 and leave the event distances, which also
    // count from 0, unchanged.
    if (!has_volume) std::fprintf(out, "        E 0 b0 07 %02x\n", static_cast<unsigned>(patch.first));
    if (!has_pan) std::fprintf(out, "        E 0 b0 0a %02x\n", static_cast<unsigned>(patch.second));
    if (patch.program >= 0)
        std::fprintf(out, "        E 0 c0 %02x 00\n", static_cast<unsigned>(patch.program));
    // The insert succeeds only the first time a key is seen, so this counts tracks rather than
    // chunks.
    if ((!has_volume || !has_pan) && context.midi_fader_pan_keys.insert(key).second)
        ++stats.midi_fader_pan_cc;
}

// What the real-time properties do to the events. The defaults change nothing: no shift, no delay,
// velocity at 100 percent plus 0.
struct RealtimeEffect {
    int32_t transpose = 0;
    int32_t delay = 0;
    bool velocity = false;
    int32_t scale = 100;
    int32_t offset = 0;
};

RealtimeEffect realtime_effect(RunStats& stats, WriterContext& context, const std::string& key,
                               const std::string& name) {
    RealtimeEffect fx;
    const RealtimeProps* props =
        find_either(mixer_tables_of(context.model).realtime_props_table, key, name);
    if (!props) return fx;
    // One octave up and two semitones down gives 12 - 2 = 10.
    if (props->transpose_on) fx.transpose = props->octaves * 12 + props->semitones;
    if (props->delay_on) fx.delay = props->delay;
    if (props->velocity_on) {
        fx.velocity = true;
        fx.scale = props->velocity_scale;
        fx.offset = props->velocity_offset;
    }
    if ((props->transpose_on || props->velocity_on || props->delay_on) &&
        context.midi_rt_applied_keys.insert(key).second)
        ++stats.midi_rt_applied;
    // Quantize and duration are not carried into the result, only counted. A track may appear in
    // both this count and the one above.
    if ((props->quantize_on || props->duration_on) &&
        context.midi_rt_unapplied_keys.insert(key).second)
        ++stats.midi_rt_unapplied;
    return fx;
}

// Writes the events; returns the item tick of the last one written (0 when none is).
int64_t write_events(RunStats& stats, std::FILE* out, const MidiChunk& chunk,
                     const RealtimeEffect& fx) {
    int64_t previous = 0;
    for (const MidiEvent& e : chunk.events) {
        // The position is capped at half the signed range so that neither the conversion nor
        // adding the delay can overflow. A negative delay may pull early events below the item's
        // start; they are held at tick 0.
        int64_t q = static_cast<int64_t>(std::min<uint64_t>(e.position, INT64_MAX / 2)) + fx.delay;
        if (q < 0) q = 0;
        int64_t data1 = e.data1;
        int64_t data2 = e.data2;
        bool muted = e.muted != 0;
        // Note off, note on and key pressure all hold a note number in the first data byte, so
        // they shift together and each note off still matches its note on.
        if (e.status == 0x80 || e.status == 0x90 || e.status == 0xA0) {
            data1 += fx.transpose;
            // A note pushed out of range is kept but muted: 120 raised by 12 gives 132, written as
            // 127 with "Em".
            if (data1 < 0 || data1 > 127) {
                data1 = data1 < 0 ? 0 : 127;
                muted = true;
                ++stats.midi_rt_muted;
            }
        }
        // A note on with velocity 0 acts as a note off, so it is left alone; the lower limit of 1
        // keeps a scaled note from becoming one. Velocity 101 at 50 percent plus 10 gives 51 + 10
        // = 61.
        if (e.status == 0x90 && data2 > 0 && fx.velocity) {
            data2 = static_cast<int64_t>(fx.scale * static_cast<double>(data2) / 100.0 + 0.5) +
                    fx.offset;
            data2 = std::clamp<int64_t>(data2, 1, 127);
        }
        // Events must come in position order for the distances to add up. With a delay of -100,
        // events at 40 and 300 land on 0 and 200, giving distances 0 and 200.
        const unsigned long long delta = q > previous ? static_cast<unsigned long long>(q - previous) : 0ULL;
        previous = q;
        if (e.status == 0xF0) {
            std::fprintf(out, "        <X %llu 0\n          %s\n        >\n", delta,
                         sysex_base64(e.sysex).c_str());
        } else {
            std::fprintf(out, "        %s %llu %02x %02x %02x\n", muted ? "Em" : "E", delta,
                         static_cast<unsigned>(e.status & 0xFF),
                         static_cast<unsigned>(data1 & 0xFF), static_cast<unsigned>(data2 & 0xFF));
        }
        // Tests the event's own mute flag, so a note muted by transposition still counts as
        // written.
        if (e.muted)
            ++stats.midi_events_muted;
        else if (e.status == 0x90)
            ++stats.midi_notes_written;
    }
    return previous;
}

// Item ticks (960 per quarter note) of a length in session ticks, rounded to nearest.
int64_t item_ticks_of(double session_ticks) {
    // A thousand session ticks make one item tick: 1499 gives 1, 1500 gives 2. The negated test
    // below also turns NaN into 0, and the cap keeps the cast in range.
    const double ticks = std::floor(session_ticks / 1000.0 + 0.5);
    if (!(ticks > 0)) return 0;
    return ticks < static_cast<double>(INT64_MAX / 4) ? static_cast<int64_t>(ticks) : INT64_MAX / 4;
}

// The delta of the closing All Notes Off. The source ends where the item ends: the data
// before the item (its source offset, which the events count from, at the session tempo) and
// the item's quarter notes through the tempo map. A clip whose events run past its end (or
// whose notes lengthened it) ends one tick after its last event instead.
int64_t closing_delta(const MidiChunk& chunk, int64_t last, const TimeBase& time_base) {
    // A negative own length means none is recorded, so the chunk does not count as lengthened.
    const bool lengthened = chunk.own_length >= 0 && chunk.length > chunk.own_length;
    if (lengthened || !std::isfinite(chunk.position) || !std::isfinite(chunk.length)) return 1;
    const double before =
        chunk.offset > 0 ? chunk.offset * time_base.default_bpm * kTicksPerQuarter / 60.0 : 0.0;
    const double inside = span_seconds_to_ticks(time_base, chunk.position, chunk.length);
    const int64_t end = item_ticks_of(before + inside);
    // With 3840 ticks before the item and 960 inside, the end is 4800; a last event at 4500 leaves
    // 300.
    return end >= last ? end - last : 1;
}

}  // namespace

void write_midi_items(Run& run, WriterContext& context, std::FILE* out, const TrackRecord& track) {
    if (track.midi_chunks.empty()) return;  // an audio track: no time base to work out
    RunStats& stats = run.stats;
    const MixerTables& mixer = mixer_tables_of(context.model);
    // The strip name is preferred as the key for the once-per-track counts.
    const std::string& key = track.strip_name.empty() ? track.name : track.strip_name;
    TimeBase time_base;
    set_time_base(time_base, run.tempo_map, run.session_tempo, run.session_rate);
    for (const MidiChunk& chunk : track.midi_chunks) {
        // Written this way round, the test skips a NaN length as well as zero and negative ones.
        if (!(chunk.length > 0)) continue;
        std::fprintf(out, "    <ITEM\n      POSITION %.10f\n      SNAPOFFS 0\n      LENGTH %.10f\n",
                     chunk.position, chunk.length);
        if (chunk.offset > 0)
            std::fprintf(out, "      SOFFS %.10f\n",
                         chunk.alt_offset >= 0 ? chunk.alt_offset : chunk.offset);
        std::fprintf(out,
                     "      LOOP 0\n      ALLTAKES 0\n      FADEIN 1 0 0 1 0 0 0\n"
                     "      FADEOUT 1 0 0 1 0 0 0\n");
        write_chunk_colour(run, mixer, out, chunk);
        std::fprintf(out, "      MUTE %d 0\n", chunk.muted ? 1 : 0);
        if (chunk.locked) {
            std::fprintf(out, "      LOCK 1\n");
            ++stats.clips_locked;
        }
        // Event positions and delays are written unscaled, so they are already in these 960 ticks
        // per quarter note; item_ticks_of must yield the same unit.
        std::fprintf(out, "      NAME %s\n      <SOURCE MIDI\n        HASDATA 1 %d QN\n",
                     rpp_quote(chunk.name).c_str(), 960);
        if (const StripPatch* patch = find_either(mixer.midi_patch_table, track.name, track.strip_name))
            write_patch_lines(run.stats, context, out, chunk, *patch, key);
        const int64_t last =
            write_events(run.stats, out, chunk, realtime_effect(run.stats, context, key,
                         track.name));
        std::fprintf(out, "        E %lld b0 7b 00\n      >\n    >\n",
                     static_cast<long long>(closing_delta(chunk, last, time_base)));
    }
}
