/*
 * Attaches gain, effect settings and Melodyne edit sets to the clips already placed on the tracks.
 * The three passes work alike: a reader fills a table keyed by clip name, then each clip on each
 * track looks itself up and takes what it finds, so clips that share a name get the same values.
 * Counts and notes go to the run's statistics. The Melodyne pass also opens document files near
 * the session, through a reader that bounds both the file size and the inflated size.
 */
#include "phases/clip_gain_effects.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "model/run.h"
#include "model/session_model.h"
#include "platform/platform.h"
#include "plugins/zlib_stream.h"
#include "readers/clip_attributes.h"
#include "readers/clip_warp_gain.h"
#include "readers/media_files.h"

namespace {

// One row of the table below; the name must match a stored parameter's name byte for byte.
struct EffectDefault {
    const char* name;
    double value;
};

// The Clip Effects settings of a clip whose effects are left as they come.
constexpr EffectDefault kClipEffectDefaults[] = {
    {"Phase Switch In/Out", 0},     {"EQ On/Off", 1},
    {"Filters On/Off", 1},          {"Dynamics On/Off", 1},
    {"Input Trim", 0.5},            {"Dynamics Range", 0},
    {"EQ Range", 0},                {"EQ Low In/Out", 1},
    {"EQ Low Type", 0},             {"EQ Low Gain", 0.5},
    {"EQ Low Frequency", 0.103889}, {"EQ Low Q", 0.147441},
    {"EQ Low-Mid In/Out", 1},       {"EQ Low-Mid Gain", 0.5},
    {"EQ Low-Mid Frequency", 0.402545}, {"EQ Low-Mid Q", 0.147441},
    {"EQ High-Mid In/Out", 1},      {"EQ High-Mid Gain", 0.5},
    {"EQ High-Mid Frequency", 0.701355}, {"EQ High-Mid Q", 0.147441},
    {"EQ High In/Out", 1},          {"EQ High Type", 0},
    {"EQ High Gain", 0.5},          {"EQ High Frequency", 0.90036},
    {"EQ High Q", 0.147441},        {"Filter 1 In/Out", 0},
    {"Filter 1 Type", 0},           {"Filter 1 Frequency", 0.0042},
    {"Filter 1 Q", 0.147441},       {"Filter 1 Slope 12/24dB", 0},
    {"Filter 2 In/Out", 0},         {"Filter 2 Type", 0.333333},
    {"Filter 2 Frequency", 1},      {"Filter 2 Q", 0.147441},
    {"Filter 2 Slope 12/24dB", 0},  {"Cmp In/Out", 1},
    {"Cmp Ratio", 0},               {"Cmp Knee", 0},
    {"Cmp Attack Time", 0},         {"Cmp Release Time", 0.575257},
    {"Cmp Gain Makeup", 0},         {"Cmp Threshold", 0.6},
    {"Cmp Depth", 0.666667},        {"Exp In/Out", 1},
    {"Exp Ratio", 0},               {"Exp Knee", 0},
    {"Exp Attack Time", 0},         {"Exp Release Time", 0.575257},
    {"Exp Threshold", 0.314286},    {"Exp Depth", 0.666667},
    {"Exp Hold Time", 0},           {"Exp Hysteresis", 0},
    {"Sc Filter In/Out", 1},        {"Sc Filter Type", 0},
    {"Sc Filter Frequency", 0},     {"Sc Source", 0},
    {"Sc Detector Type Avg/Pk", 1}, {"Fader Volume", 0.888889},
    {"Fader Volume Pre/Post", 0},   {"Fader Volume On/Off", 1}};

// The lengths are compared first, so memcmp stays within both names and a name that is only the
// beginning of another does not match. Null means the parameter has no row in the table.
const EffectDefault* find_default(const std::string& name) {
    for (const auto& d : kClipEffectDefaults) {
        const size_t n = std::strlen(d.name);
        if (n == name.size() && std::memcmp(d.name, name.data(), n) == 0) return &d;
    }
    return nullptr;
}

// Copies the eight bytes as they are, because a cast would convert a number instead of
// reinterpreting its bits.
double stored_value(const PxRecord& record) {
    double v;
    static_assert(sizeof v == sizeof record.value, "an f64 in eight bytes");
    std::memcpy(&v, &record.value, sizeof v);
    return v;
}

// The "GNBKVAi" container of a Melodyne document inflated with an output cap.
bool unwrap_bounded(const std::string& file_bytes, std::string& out) {
    // Ensures that the eight bytes of the mark and the length at bytes 16 to 19 can be read.
    if (file_bytes.size() < 22) return false;
    if (std::memcmp(file_bytes.data(), "GNBKVAi\0", 8) != 0) return false;
    const uint64_t length = read_u32le(file_bytes, 16);
    // The sum is made in 64 bits, so a large stored length cannot wrap around. A length of 100
    // needs a file of at least 120 bytes; bytes after the data are accepted.
    if (20 + length > file_bytes.size()) return false;
    InflateState state;
    state.input = reinterpret_cast<const unsigned char*>(file_bytes.data()) + 20;
    state.count = length;
    // Has to be set before inflating, since a small input can expand to a very large output.
    state.output_limit = kMaxMelodyneInflatedBytes;
    if (!zlib_inflate(state)) return false;
    out = std::move(state.output);
    return true;
}

}  // namespace

// A clip at -3 dB in a group at +2 dB ends at -1 dB. Run this once per set of clips and after
// flatten_clip_groups: that function creates the clips that carry a group name, and a second run
// would add the group's gain again to clips with no gain of their own.
void apply_clip_gains(RunStats& stats, const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                      TrackMap<std::vector<ClipItem>>& clips_by_track) {
    std::map<std::string, double> gains;
    std::map<std::string, std::vector<GainPoint>> lines;
    read_clip_gains(bytes, length, memo, gains);
    read_clip_gain_lines(bytes, length, memo, lines, &stats.clip_gain_count_mismatch);
    stats.clips_gain = 0;
    for (auto& [track, clips] : clips_by_track) {
        for (auto& clip : clips) {
            const auto gain = gains.find(clip.name);
            if (gain != gains.end()) {
                // A stored gain of 0 dB still marks the clip as having gain, whereas a group gain
                // of 0 is passed over below.
                clip.has_gain = 1;
                clip.gain_db = gain->second;
                const auto line = lines.find(clip.name);
                // The line is taken only along with a plain gain under the same name.
                if (line != lines.end()) clip.gain_line = line->second;
                ++stats.clips_gain;
            }
            if (clip.group_name.empty()) continue;
            const auto group_gain = gains.find(clip.group_name);
            if (group_gain != gains.end() && group_gain->second != 0.0) {
                // A clip without its own gain starts from 0 dB and is counted here, so clips_gain
                // counts a clip once even when both gains apply.
                if (!clip.has_gain) {
                    clip.has_gain = 1;
                    clip.gain_db = 0;
                    ++stats.clips_gain;
                }
                clip.gain_db += group_gain->second;
                ++stats.clips_group_gain;
            }
            // Tested apart from the group's gain, so a group with a line is reported even when its
            // plain gain is zero or absent.
            if (lines.count(clip.group_name)) {
                ++stats.clips_group_gain_line;
                stats.group_gain_line_names.push_back(clip.group_name);
            }
        }
    }
}

// "EQ On/Off" stored as 0 differs from its default of 1 and makes the list active; "EQ Low Gain"
// stored as 0.50005 is within 0.0001 of 0.5 and does not.
bool clip_effects_active(const std::vector<PxRecord>& params, bool& polarity) {
    bool active = false;
    polarity = false;
    for (const auto& p : params) {
        const double v = stored_value(p);
        const EffectDefault* d = find_default(p.name);
        if (d) {
            // Written as a negated comparison so that a NaN counts as unchanged.
            if (!(std::fabs(v - d->value) >= 0.0001)) continue;
            // The polarity switch leaves `active` alone, so a clip whose only change is its
            // polarity gets no effects list.
            if (p.name == "Phase Switch In/Out") {
                if (v >= 0.5) polarity = true;
            } else {
                active = true;
            }
        } else if (p.name == "Process Order" && std::fabs(v) >= 0.0001) {
            // "Process Order" has no row in the table, so it is tested here against 0. Other names
            // without a row are ignored.
            active = true;
        }
    }
    return active;
}

void apply_clip_effects(RunStats& stats, const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                        TrackMap<std::vector<ClipItem>>& clips_by_track) {
    std::map<std::string, std::vector<PxRecord>> effects;
    read_clip_effects(bytes, length, memo, effects);
    if (effects.empty()) return;
    for (auto& [track, clips] : clips_by_track) {
        for (auto& clip : clips) {
            const auto found = effects.find(clip.name);
            if (found == effects.end()) continue;
            bool polarity = false;
            // The whole list is copied, including settings at their defaults. The polarity below
            // is taken independently, so a clip may get either, both or neither.
            if (clip_effects_active(found->second, polarity)) clip.clip_effects = found->second;
            if (polarity) {
                clip.polarity = 1;
                ++stats.clip_effects_polarity;
            }
        }
    }
}

// The two flags give the caller three outcomes: the file did not open, it opened but could not be
// decoded, or the archive was read.
bool read_melodyne_document(const std::string& path, MelodyneArchive& archive, bool& opened) {
    opened = false;
    std::FILE* f = open_for_reading(path);
    if (!f) return false;
    opened = true;
    std::string bytes;
    char chunk[65536];
    bool too_large = false;
    for (;;) {
        const size_t n = std::fread(chunk, 1, sizeof chunk, f);
        // A count of zero ends the loop at the end of the file and on a read error alike.
        if (n == 0) break;
        // Checked before appending, so the buffer never grows past the limit; a file of exactly
        // the limit is still accepted.
        if (bytes.size() + n > kMaxMelodyneFileBytes) {
            too_large = true;
            break;
        }
        bytes.append(chunk, n);
    }
    std::fclose(f);
    if (too_large) return false;
    std::string payload;
    if (!unwrap_bounded(bytes, payload)) return false;
    return parse_chunk_table(archive, payload);
}

// Binding the clips comes first and happens even with `no_ara`; only the search for documents is
// left out then.
void link_melodyne_documents(RunStats& stats, const uint8_t* bytes, uint64_t length,
                             SessionMemo* memo, const std::string& session_path, bool no_ara,
                             TrackMap<std::vector<ClipItem>>& clips_by_track,
                             AraEdits& ara) {
    std::map<std::string, uint32_t> clip_sets;
    decode_clip_blocks(bytes, length, memo, ara.sets, clip_sets);
    for (auto& [track, clips] : clips_by_track) {
        for (auto& clip : clips) {
            const auto found = clip_sets.find(clip.name);
            if (found == clip_sets.end()) continue;
            clip.ara_set = static_cast<int32_t>(found->second);
            stats.ara_clips[clip.name] = static_cast<int>(found->second);
        }
    }
    // Sized to the sets before the early return, so each set has a flag even when no document is
    // looked for.
    ara.merged.assign(ara.sets.size(), 0);
    if (no_ara) return;

    // Accepts either path separator and keeps it: "/music/song.ptx" gives "/music/". A bare file
    // name gives an empty folder, which makes the paths below relative to the working directory.
    const size_t cut = session_path.find_last_of("/\\");
    const std::string session_folder = cut == std::string::npos ? std::string()
                                                                : session_path.substr(0, cut + 1);
    for (size_t s = 0; s < ara.sets.size(); ++s) {
        const AraEditSet& set = ara.sets[s];
        if (set.container_name != "com.celemony.ara.chunk.13") {
            stats.melodyne_notes.push_back(set.slot_name + ": not Melodyne");
            continue;
        }
        const std::string folder = set.slot_name.empty() ? "Melodyne" : set.slot_name;
        // The folder and document names come from the session's data, so a path is opened only
        // when both names pass ara_name_stays_inside.
        const bool folder_inside = ara_name_stays_inside(folder);
        const std::string base = session_folder + "ARA Data/" + folder + "/";
        for (const std::string* name : {&set.preset_name, &set.chain_name, &set.effect_name}) {
            const std::string path = base + *name;
            // Archives are keyed by path, so sets that share a document read it once. A failed
            // path is not stored and is tried again for the next set that names it.
            if (ara.archives.count(path)) continue;
            bool opened = false;
            if (folder_inside && ara_name_stays_inside(*name)) {
                MelodyneArchive archive;
                if (read_melodyne_document(path, archive, opened)) {
                    ara.archives[path] = std::move(archive);
                    continue;
                }
                if (opened) {
                    stats.melodyne_notes.push_back(*name +
                                                   ": not a Melodyne archive this converter reads");
                    continue;
                }
            }
            // Reached when a name was refused or its file did not open; a file that opened but
            // could not be decoded has its own note above.
            stats.melodyne_notes.push_back((name->empty() ? std::string("the document file") : *name) +
                                           ": not found beside the session (ARA Data/" +
                                           set.slot_name + ")");
        }
        // Set for each Melodyne set that gets this far, whether or not its documents were found.
        ara.merged[s] = 1;
    }
}
