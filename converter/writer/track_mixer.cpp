#include "writer/track_mixer.h"

#include <cmath>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "model/run.h"
#include "model/session_model.h"
#include "model/track_record.h"
#include "phases/fader_strips.h"
#include "phases/track_name_tables.h"
#include "phases/track_records.h"
#include "util/colours.h"
#include "util/ids.h"
#include "util/number_text.h"
#include "util/quoting.h"
#include "writer/envelopes.h"
#include "writer/group_flags.h"
#include "writer/line_text.h"
#include "writer/track_rows_text.h"
#include "writer/writer_context.h"

namespace {

constexpr uint32_t kSoloTrackSeed = 0x1116F;

// The value under `first`, else under `second` (not looked up again when it is the same name).
template <class Map>
const typename Map::mapped_type* find_either(const Map& map, const std::string& first,
                                             const std::string& second) {
    auto found = map.find(first);
    if (found == map.end() && second != first) found = map.find(second);
    return found == map.end() ? nullptr : &found->second;
}

// The group mask under the track's name, else its strip name; 0 when neither. Most sessions
// have no groups: an empty table is not searched.
uint32_t mask_of(const std::map<std::string, uint32_t>& masks, const TrackRecord& track) {
    if (masks.empty()) return 0;
    const uint32_t* mask = find_either(masks, track.name, track.strip_name);
    return mask ? *mask : 0;
}

// The track's IPHASE value from the session's inverting Trims; a session without any (most)
// has none to look up.
int32_t polarity_of(RunStats& stats, const SessionModel* model, std::map<std::string, int>& one_sided,
                    const TrackRecord& track) {
    if (!model) return 0;
    const TrimInverts& trims = model->trim_inverts;
    if (trims.single.empty() && trims.left.empty() && trims.right.empty()) return 0;
    return track_polarity(stats, &trims, one_sided, track.strip_name, track.name);
}

bool has_points(const AutomationLane& lane) { return !lane.points.empty(); }

double finite_or(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

// A track's name, its strip name and the key of its tables (the strip name, else the name),
// each hashed once for the dozen tables its rows ask; the strip name is most often the name.
struct TrackKeys {
    explicit TrackKeys(const TrackRecord& track)
        : name(track.name),
          strip(track.strip_name == track.name ? name : HashedName(track.strip_name)),
          key(track.strip_name.empty() ? name : strip) {}
    HashedName name;
    HashedName strip;
    HashedName key;
};

// The strip the strip index gives for the track's strip name, when it has a fader; the index is
// asked first at `next` (NameTable::entry_from).
const MixerStripRecord* indexed_strip(const SessionModel* model, const TrackNameTables* names,
                                      const TrackKeys* keys, const std::string& strip_name,
                                      size_t& next) {
    if (!model) return nullptr;
    size_t index = 0;
    if (names) {
        const auto* found = names->strip_index.entry_from(keys->strip, next);
        if (!found) return nullptr;
        index = found->value;
    } else {
        const size_t* found = model->strip_index.find(strip_name);
        if (!found) return nullptr;
        index = *found;
    }
    if (index >= model->strips.size()) return nullptr;
    const MixerStripRecord& strip = model->strips[index];
    return strip.fader_found ? &strip : nullptr;
}

bool strip_of_track(const MixerStripRecord& strip, const TrackRecord& track) {
    return strip.fader_found && (strip.name == track.strip_name || strip.name == track.name);
}

// A strip of a track folded from more than two Pro Tools tracks (neither mono nor stereo).
bool strip_is_multichannel(const TrackTables& tables, const MixerStripRecord& strip) {
    const int* channels = tables.track_channels.find(strip.name);
    return channels && *channels > 2;
}

// The first strip, in strip order, with a fader and the track's strip name or name (`keys`,
// when given, those names hashed).
const MixerStripRecord* first_matching_strip(const WriterContext& context, const TrackRecord& track,
                                             const TrackKeys* keys) {
    if (context.fader_strips)
        return keys ? context.fader_strips->first_named_either(keys->strip, keys->name)
                    : context.fader_strips->first_named_either(track.strip_name, track.name);
    if (!context.model) return nullptr;
    for (const MixerStripRecord& strip : context.model->strips)
        if (strip_of_track(strip, track)) return &strip;
    return nullptr;
}

// Every strip, in strip order, with a fader and the track's strip name or name.
std::vector<const MixerStripRecord*> matching_strips(const WriterContext& context,
                                                     const TrackRecord& track) {
    if (context.fader_strips) return context.fader_strips->all_named_either(track.strip_name, track.name);
    std::vector<const MixerStripRecord*> found;
    if (context.model)
        for (const MixerStripRecord& strip : context.model->strips)
            if (strip_of_track(strip, track)) found.push_back(&strip);
    return found;
}

uint32_t track_colour(Run& run, const MixerTables& mixer, const TrackNameTables* names,
                      const TrackKeys* keys, const TrackRecord& track) {
    if (run.settings.no_track_colors) return kDefaultTrackColor;
    const int32_t* by_hand =
        names ? names->colour_records.find_either(keys->name, keys->strip)
              : find_either(mixer.track_colour_records, track.name, track.strip_name);
    if (by_hand) {
        ++run.stats.tracks_colored;
        return pt_color(*by_hand);
    }
    const int32_t* by_coding =
        names ? names->colour_index.find_either(keys->name, keys->strip)
              : find_either(mixer.track_colour_index, track.name, track.strip_name);
    if (const int32_t* index = by_coding) {
        ++run.stats.tracks_scheme_colored;
        return pt_color(*index);
    }
    ++run.stats.tracks_no_color;
    return kDefaultTrackColor;
}

int track_timebase(RunStats& stats, const SessionModel* model, const TrackNameTables* names,
                   const TrackKeys* keys, const TrackTables& tables, const TrackRecord& track,
                   const std::string& key, size_t& next) {
    if (track.strip_only) {
        if (tables.sample_based_midi_tracks.count(key)) {
            ++stats.timebase_time;
            return 0;
        }
        ++stats.timebase_beats;
        return 1;
    }
    const int* code = !model ? nullptr
                       : names ? names->strip_timebase.find_either_from(keys->key, keys->name, next)
                               : model->strip_timebase.find_either(key, track.name);
    if (!code) return -1;
    if (*code == 0) ++stats.timebase_time;
    if (*code == 1) ++stats.timebase_beats;
    if (*code == 2) ++stats.timebase_beats_position;
    return *code;
}

}  // namespace

int32_t track_solo_value(RunStats& stats, int32_t solo, int32_t muted, bool has_mute_automation) {
    if (solo == 0) return 0;
    if (muted) {
        if (!has_mute_automation) {
            ++stats.solo_muted;
            return 0;
        }
        ++stats.solo_muted_automation;
    }
    ++stats.solos_written;
    return solo;
}

namespace {

// A track's fader, pan and mute as its row is written.
struct TrackLevels {
    double volume = 1.0;
    double pan = 0;
    int mute = 0;
    int automation_default = 0;  // the track starts in Read
    double left = -1.0, right = 1.0;
};

// Volume, pan and mute from the track's strip, or the mute of a strip-only track from the
// mixer values.
void read_strip_levels(const TrackRecord& track, const std::string& key,
                       const MixerStripRecord* strip, bool surround, RunStats& stats,
                       const SessionModel* model, TrackLevels& l) {
    if (strip) {
        l.volume = std::pow(10.0, strip->gain_db / 20.0);
        l.mute = strip->muted ? 1 : 0;
        if (track.name.find(" [L]") == std::string::npos &&
            track.name.find(" [R]") == std::string::npos)
            l.pan = pan_value(strip->pan_left, strip->pan_right, strip->stereo != 0);
        if (surround) l.pan = 0;
    } else if (track.strip_only && model) {
        const auto values = model->mixer_values.find(key);
        if (values != model->mixer_values.end()) {
            l.mute = values->second.muted ? 1 : 0;
            if (values->second.muted) ++stats.midi_tracks_muted;
            if (values->second.mute_lane_other_values) ++stats.midi_lanes_dropped;
        }
    }
}

// An automated track starts in Read, its fader parked at unity under a volume envelope and
// its pan centred under a pan envelope.
void set_read_for_automation(const MixerStripRecord* first, bool surround, RunStats& stats,
                             TrackLevels& l) {
    if (!(first && ((first->stereo && !surround) || has_points(first->volume_lane) ||
                    has_points(first->pan_lane) || has_points(first->mute_lane) ||
                    has_points(first->trim_lane))))
        return;
    ++stats.tracks_set_to_read;
    l.automation_default = 1;
    if (has_points(first->volume_lane)) {
        l.volume = 1.0;  // the envelope carries the level
        ++stats.faders_parked;
    }
    if (has_points(first->pan_lane)) l.pan = 0;
}

// An inactive or voice-off track is muted; a muted source of a pre-fader send still feeds it
// in Pro Tools, and REAPER's mute would silence the send too, so that track is written at
// -inf instead.
void settle_mute(const TrackRecord& track, const MixerStripRecord* strip,
                 const TrackRoutingFacts& routing, RunStats& stats, TrackLevels& l) {
    if (track.inactive || track.voice_off) {
        l.mute = 1;
        return;
    }
    if (!(l.mute && routing.prefader_send_source)) return;
    const bool automated = strip && (has_points(strip->volume_lane) || has_points(strip->mute_lane));
    if (!automated) {
        l.mute = 0;
        l.volume = 0.0;
        ++stats.muted_prefader_unmuted;
        stats.muted_prefader_unmuted_list += "\n      " + track.name;
    } else {
        ++stats.muted_prefader_automated;
        stats.muted_prefader_automated_list += "\n      " + track.name;
    }
}

// Dual-pan positions of a stereo strip; an automated dual pan starts centred unless the
// track's view keeps it.
void set_dual_pan(const MixerStripRecord* first, bool surround, const TrackRoutingFacts& routing,
                  const ViewState* view, const ViewStatesDone& showinmix_done, TrackLevels& l) {
    if (first && first->stereo) {
        l.left = first->pan_left / 100.0;
        l.right = first->pan_right / 100.0;
        if (first->dual_pan != 0 &&
            (has_points(first->left_pan_lane) || has_points(first->second_pan_lane)) &&
            !surround) {
            const bool keep = view && view->automation_mode == 0 && !showinmix_done.contains(view);
            if (!keep) {
                l.left = -1.0;
                l.right = 1.0;
            }
        }
    }
    if (routing.one_side != 0) {
        l.left = l.right = routing.one_side < 0 ? -1.0 : 1.0;
        l.pan = 0;
    }
}

// The track's PANMODE line, written at `at`: stereo for one side, a stereo strip or a Basic
// folder, mono for a mono strip on one channel; none otherwise. Returns its end.
char* put_pan_mode(char* at, const TrackTables& tables, const TrackNameTables* names,
                   const TrackKeys* keys, const std::string& key, const MixerStripRecord* strip,
                   bool surround, const TrackRoutingFacts& routing, size_t& next) {
    if (routing.one_side != 0 || (strip && strip->stereo && !surround) || routing.basic_folder)
        return put(at, "    PANMODE 6\n");
    if (strip && !strip->stereo && !surround) {
        const int* indexed = names ? names->track_channels.find_from(keys->key, next) : nullptr;
        const int channels = names ? (indexed ? *indexed : 2) : track_channel_count(tables, key);
        if (channels == 1) return put(at, "    PANMODE 3\n");
    }
    return at;
}

// The track's VOLPAN values at `at`, as "%.6f %g -1 %.6f %.6f" writes them; returns the end.
// Most tracks sit at unity, centred, with the dual pan at its ends: those are known texts.
char* put_volpan(char* at, const TrackLevels& l) {
    const double volume = finite_or(l.volume, 1.0);
    const double pan = finite_or(l.pan, 0.0);
    const double left = finite_or(l.left, -1.0);
    const double right = finite_or(l.right, 1.0);
    at = volume == 1.0 ? put(at, "1.000000") : put_fixed(at, volume, 6);
    *at++ = ' ';
    at = pan == 0.0 && !std::signbit(pan) ? put(at, "0") : put_general(at, pan);
    if (left == -1.0 && right == 1.0) return put(at, " -1 -1.000000 1.000000");
    at = put(at, " -1 ");
    at = put_fixed(at, left, 6);
    *at++ = ' ';
    return put_fixed(at, right, 6);
}

// Room for the rows from the track head to INQ: the GUID, the name, the numbers, the words, the
// group flags and a folder text of up to kFolderTextRoom characters (two numbers; a longer one
// is written apart).
constexpr size_t kFolderTextRoom = 64;
constexpr size_t kHeadRowsRoom =
    64 + kMaxProjectName + 2 + 4 * kNumberRoom + 256 + kFolderTextRoom + kGroupFlagsRoom + 256;

}  // namespace

void write_track_mixer_rows(Run& run, WriterContext& context, std::FILE* out,
                            const TrackRecord& track, unsigned long index,
                            const TrackRoutingFacts& routing) {
    TrackRowsText rows;
    put_track_mixer_rows(run, context, rows, out, track, index, routing);
    rows.write_to(out);
}

void put_track_mixer_rows(Run& run, WriterContext& context, TrackRowsText& rows, std::FILE* out,
                          const TrackRecord& track, unsigned long index,
                          const TrackRoutingFacts& routing) {
    RunStats& stats = run.stats;
    const SessionModel* model = context.model;
    const MixerTables& mixer = mixer_tables_of(model);
    const std::string& key = track.strip_name.empty() ? track.name : track.strip_name;
    const TrackNameTables* names = context.track_names;
    std::optional<TrackKeys> hashed;
    if (names) hashed.emplace(track);
    const TrackKeys* keys = names ? &*hashed : nullptr;
    const MixerStripRecord* strip = indexed_strip(model, names, keys, track.strip_name, context.scratch.next_strip);
    const MixerStripRecord* first = first_matching_strip(context, track, keys);
    const bool surround = routing.surround_source;

    const uint32_t colour = track_colour(run, mixer, names, keys, track);
    const int beat =
        track_timebase(run.stats, model, names, keys, track_tables_of(context.chain), track, key,
                       context.scratch.next_timebase);

    // Volume, pan and mute.
    TrackLevels l;
    l.pan = track.pan;
    read_strip_levels(track, key, strip, surround, run.stats, model, l);
    set_read_for_automation(first, surround, stats, l);
    const auto vca = mixer.vca_levels.find(track.name);
    if (vca != mixer.vca_levels.end()) l.volume = std::pow(10.0, vca->second / 20.0);
    settle_mute(track, strip, routing, stats, l);
    // The track's view state, looked up once for the facts and the line taken from it.
    const ViewStateEntry* view_entry = nullptr;
    if (names) {
        size_t& next = context.scratch.next_view_state;
        view_entry = names->view_states.entry_from(keys->name, next);
        if (!view_entry && keys->strip.text != keys->name.text)
            view_entry = names->view_states.entry_from(keys->strip, next);
    } else {
        view_entry = view_state_entry(mixer, track.name, track.strip_name);
    }
    const ViewState* const view = view_entry ? &view_entry->value : nullptr;
    set_dual_pan(first, surround, routing, view, context.showinmix_done, l);

    const bool mute_automated = strip && has_points(strip->mute_lane);
    const int solo = track_solo_value(run.stats, view_state_solo(view), l.mute, mute_automated);
    const int solo_safe = view_state_solo_safe(view);
    const int polarity = polarity_of(run.stats, model, context.chain.one_sided_polarity, track);
    const int automode = view_state_automode(view, l.automation_default);
    context.envelope_arm = automode == 1 || automode == 2 || automode == 4 ? 1 : 0;

    // The track's head lines, made in the rows' buffer and written with the rows after them:
    // formatting them through printf, and then appending each piece to a string, was a good part
    // of what each track of a large session cost.
    char* at = put(rows.room(out, kHeadRowsRoom), "  <TRACK ");
    at = put_guid(at, static_cast<uint32_t>(index + 1));
    at = put(at, "\n    NAME ");
    if (char* const quoted = put_plain_rpp_quote(at, track.name)) {
        at = quoted;
    } else {
        const std::string name = rpp_quote(track.name);
        at = put_text(at, name.c_str());  // as far as a C text goes
    }
    at = put(at, "\n    PEAKCOL ");
    // A track without a colour of its own (most) has REAPER's default.
    static_assert(kDefaultTrackColor == 16576);
    at = colour == kDefaultTrackColor ? put(at, "16576") : put_int(at, static_cast<long long>(colour));
    at = put(at, "\n    BEAT ");
    at = put_int(at, beat);
    at = put(at, "\n    AUTOMODE ");
    at = put_int(at, automode);
    at = put(at, "\n    VOLPAN ");
    at = put_volpan(at, l);
    at = put(at, "\n    MUTESOLO ");
    at = put_int(at, l.mute);
    *at++ = ' ';
    at = put_int(at, solo);
    *at++ = ' ';
    at = put_int(at, solo_safe);
    at = put(at, "\n    IPHASE ");
    at = put_int(at, polarity);
    at = put(at, "\n    ISBUS ");
    const std::string_view folder = routing.folder_text.c_str();  // as far as a C text goes
    if (folder.size() <= kFolderTextRoom) {
        at = put_text(at, folder);
    } else {
        rows.at = at;
        rows.write_to(out);
        std::fwrite(folder.data(), 1, folder.size(), out);
        at = rows.at;
    }
    *at++ = '\n';
    rows.at = at;
    // Only a hidden track's view state has a SHOWINMIX line: the rows before it go out first.
    if (view && view->shown == 0) rows.write_to(out);
    write_showinmix(run.stats, view_entry, context.showinmix_done, context.envelope_active, out);
    at = rows.at;

    // The rows after it, in the same buffer.
    at = put_group_flags(at, mask_of(mixer.group_volume_masks, track),
                         mask_of(mixer.vca_lead_masks, track), mask_of(mixer.vca_follow_masks, track),
                         mask_of(mixer.group_mute_masks, track), mask_of(mixer.group_solo_masks, track),
                         mask_of(mixer.group_automode_masks, track));
    at = put_pan_mode(at, track_tables_of(context.chain), names, keys, key, strip, surround, routing,
                      context.scratch.next_channels);
    at = track.playlists.empty() ? put(at, "    FREEMODE 0\n    TRACKHEIGHT ")
                                 : put(at, "    FREEMODE 2\n    TRACKHEIGHT ");
    at = put_int(at, view_state_height(view));
    rows.at = put(at, " 0 0 0 0 0 0\n    INQ 0 0 0 0.5 100 0 0 100\n");
}

void write_track_envelopes(Run& run, WriterContext& context, std::FILE* out,
                           const TrackRecord& track, const TrackRoutingFacts& routing) {
    RunStats& stats = run.stats;
    EnvelopeScratch& envelopes = context.scratch.envelopes;
    const SessionModel* model = context.model;
    const int arm = context.envelope_arm;
    const int act = context.envelope_active;
    const bool surround = routing.surround_source;
    bool stereo_strip = false;
    if (model) {
        for (const MixerStripRecord* matching : matching_strips(context, track)) {
            const MixerStripRecord& strip = *matching;
            if (strip.stereo) stereo_strip = true;
            if (!has_points(strip.volume_lane) && !has_points(strip.mute_lane) &&
                !has_points(strip.pan_lane) && !has_points(strip.trim_lane) && strip.dual_pan == 0)
                continue;
            int points = 0;
            points += write_envelope(run, envelopes, out, act, arm, "VOLENV2", strip.volume_lane,
                                     kEnvelopeVolume, "    ", false);
            points += write_envelope(run, envelopes, out, act, arm, "MUTEENV", strip.mute_lane,
                                     kEnvelopeMute, "    ", false);
            // A strip wider than stereo has no single pan, and a surround panner takes the
            // pan of its source: neither gets a pan envelope.
            const bool multichannel = strip_is_multichannel(track_tables_of(context.chain), strip);
            if (!surround && !multichannel) {
                points += write_envelope(run, envelopes, out, act, arm, "PANENV2", strip.pan_lane,
                                         kEnvelopePan, "    ", false);
            } else if (has_points(strip.pan_lane)) {
                ++stats.surround_pan_automation_dropped;
                // A stereo source's panner lanes, and those of a route with five or fewer,
                // are not carried by the panner stand-in either.
                if (surround && (routing.surround_stereo || routing.surround_position_lanes <= 5))
                    ++stats.surround_lanes_dropped;
            }
            points += write_envelope(run, envelopes, out, act, arm, "VOLENV3", strip.trim_lane,
                                     kEnvelopeVolume, "    ", false);
            if (strip.stereo && strip.dual_pan != 0 && !surround &&
                (has_points(strip.left_pan_lane) || has_points(strip.second_pan_lane))) {
                points += write_envelope(run, envelopes, out, act, arm, "DUALPANENVL",
                                         strip.left_pan_lane, kEnvelopeDualPan, "    ", true);
                points += write_envelope(run, envelopes, out, act, arm, "DUALPANENV",
                                         strip.second_pan_lane, kEnvelopeDualPan, "    ", true);
            }
            if (points > 0) {
                stats.automation_points += points;
                ++stats.automated_tracks;
            }
        }
    }

    if (!track.strip_only || stereo_strip) return;
    const std::string& key = track.strip_name.empty() ? track.name : track.strip_name;
    if (!model) return;
    const auto values = model->mixer_values.find(key);
    if (values == model->mixer_values.end() || !values->second.has_mute_lane) return;
    const int points = write_envelope(run, envelopes, out, act, arm, "MUTEENV",
                                      values->second.mute_lane, kEnvelopeMute, "    ", false);
    if (points > 0) {
        stats.automation_points += points;
        ++stats.automated_tracks;
        ++stats.midi_tracks_mute_automation;
    }
}

void write_alternate_track_mute(RunStats& stats, std::FILE* out, const TrackRecord& track) {
    // Alternate takes and playlists kept as tracks of their own would play on top of the
    // track they belong to: they start muted.
    if (track.name.find("[alt takes]") != std::string::npos) {
        std::fprintf(out, "    MUTESOLO 1 0 0\n");
    } else if (track.name.find("[alt playlist]") != std::string::npos) {
        std::fprintf(out, "    MUTESOLO 1 0 0\n");
        ++stats.alt_playlists_unmatched;
    }
}

void write_solo_track(RunStats& stats, std::FILE* out) {
    if (stats.solo_muted <= 0 || stats.solos_written != 0) return;
    std::fprintf(out,
                 "  <TRACK %s\n    NAME \"Pro Tools solo (the soloed tracks were muted)\"\n"
                 "    VOLPAN 1 0 -1 -1 1\n    MUTESOLO 0 2 0\n    IPHASE 0\n    ISBUS 0 0\n"
                 "    NCHAN 2\n    MAINSEND 1 0\n  >\n",
                 guid_from_seed(kSoloTrackSeed).c_str());
    stats.solo_track_added = true;
}
