// One conversion's run: the settings, the session facts, the time base, the plug-in tables, the
// statistics, the problem record and the output. convert_session makes one on its own frame and
// passes it by reference to every phase, so every run starts from these start values and a
// second run in the same process starts exactly as the first.
//
// To add state: add a member with its start value as the default member initializer, in the
// group of the stage that owns it.
#pragma once
#include <deque>
#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "model/media_lookup.h"
#include "model/melodyne_values.h"
#include "model/plugin_rows.h"
#include "model/plugin_outcome.h"

struct ConvertOptions;
// The session's tempo map, as the tempo readers give it (readers/tempo_map.h).
struct TempoMapEntry;
using TempoMap = std::vector<TempoMapEntry>;

// Option-driven settings copied from the options at the start of a run; the defaults equal
// the option defaults.
struct RunSettings {
    int bypassed_fx_mode = 0;      // 0 kept bypassed, 1 offline, 2 left out
    bool placeholders = true;
    bool aax_slots = true;
    bool skip_missing_fx = false;
    bool overwrite = false;
    int comments_mode = 1;         // 0 item, 1 project, 2 none
    bool prefer_vst3 = true;
    bool prefer_clap = false;
    bool usage_shared = false;
    bool tempo_ramps = false;
    bool keep_frozen = false;
    bool keep_inaudible_midi = false;
    bool truncate_midi_to_clip = false;
    bool no_track_colors = false;
    bool plain_fades = false;
    bool no_clip_colors = false;
    bool no_stand_ins = false;
    bool no_ara = false;
    bool keep_plugin_midi = false;
    bool kontakt_state = true;
    bool dry_run = false;          // --check: the project text goes to the null device
    std::string dump_corpus_dir;   // --dump-corpus: the folder of the state dumps; empty: none

    void copy_from(const ConvertOptions& options);
};

// The first problem of a run; later ones are not kept.
struct ProblemRecord {
    std::string kind;    // "unreadable", "unmatched-tracks"
    std::string detail;

    // Keeps kind and detail only while no problem was recorded.
    void note(const std::string& problem_kind, const std::string& problem_detail);
};

// One item written with Melodyne: its edit set (an index into ara_edit_sets), the text of the
// item's GUID line and its media file name.
struct MelodyneClipRecord {
    int32_t edit_set = 0;
    std::string guid;
    std::string media_name;
};

// The session's nudge value, bars|beats|ticks as stored.
struct NudgeValue {
    uint32_t bars = 0;
    uint32_t beats = 0;
    uint32_t ticks = 0;
};

// A marker whose colour slot has no known colour.
struct UnmappedMarkerColour {
    std::string name;
};

// The run's counters, name lists, sets, maps and texts, read by the console summary, the
// report and the usage summary.
struct RunStats {
    // Conversion routine
    int sends_written_muted = 0;
    int surround_lanes_dropped = 0;   // surround pan lanes not written
    int missing_media_count = 0;      // audio files the media check did not find

    // Plug-in translation
    std::vector<FxSlotText> plugin_report_rows;   // what happened to every insert, in chain order
    std::set<std::string> plugins_processing;    // keys of active, not bypassed inserts
    std::set<std::string> wanted_param_builds;   // builds with a parameter no table names
    int standins = 0;                            // Avid processors written as stand-ins
    std::map<std::string, int> standin_names;    // Avid stock name -> stand-ins written
    std::string melodyne_error;

    // Plug-in translation: what the chain writer did with the inserts
    int skipped_fx_count = 0;          // left out as bypassed or inactive
    int bypassed_fx_count = 0;
    int inactive_fx_count = 0;
    int offline_fx_count = 0;          // written offline
    int trim_standin_count = 0;
    int trim_wide_track_count = 0;     // Trims on tracks of more than two channels
    int standins_declined_count = 0;   // stand-ins not used because of --no-stand-ins
    int midi_trigger_switched_off = 0;
    std::vector<std::string> midi_trigger_switched_off_notes;     // "track / plug-in"
    std::map<std::string, std::string> missing_fx_left_out;       // display name -> FX name
    std::map<std::string, std::string> missing_fx_inserted;       // display name -> FX name
    std::map<std::string, int> aax_only_counts;                   // display name -> inserts
    std::map<std::string, std::string> aax_only_descriptions;     // display name -> what it is
    std::map<std::string, int> avid_stock_flags;                  // display name -> 1
    int placeholder_count = 0;         // AAX-only placeholders written
    int automation_points = 0;         // parameter automation points written
    std::map<std::string, int> standin_notes;   // approximation note -> inserts raising it
    int first_order_parts = 0;
    int eq_bands_fitted = 0;
    int eq_bands_added = 0;
    double eq_worst_db = 0;
    int trim_polarity_standins = 0;

    // Plug-in translation: parameter lanes written and automation that is not carried
    int lanes_by_number = 0;
    int lanes_by_table = 0;
    int lane_points_carried = 0;
    int bypass_lanes_skipped = 0;
    std::map<std::string, int> assign_lane_counts;          // build text -> "ASSIGN" lanes
    std::map<std::string, int> standin_automation_drops;    // stand-in name -> lanes
    std::map<std::string, int> defaulted_automation_drops;  // plug-in -> lanes

    // Plug-in translation: Clip Effects written as take FX, and the surround panner stand-in
    int clip_effect_clips = 0;                       // clips written with take FX
    std::map<std::string, int> clip_effect_parts;    // processor name -> clips that got it
    std::map<std::string, int> clip_effect_notes;    // approximation note -> clips raising it
    int surround_envelopes = 0;                      // panner parameter envelopes written
    int surround_points = 0;                         // points in those envelopes

    // Session readers: regions, tracks and media lookup
    int midi_positions_before_zero = 0;            // MIDI placements stored before tick 0, put at 0

    // Session readers: mixer and other session values
    int track_color_off_palette = 0;   // track colour values not on Pro Tools' track palette

    // Reading phase: the track-name table and where it came from
    std::vector<std::string> strip_names;  // the session's track-name table
    int strip_row_name_hits = -1;          // name-scan count when the strip rows replaced it

    // Writing phase: output file, tracks and items
    std::string output_path_in_use;   // the project path written (the null device under --check)
    bool project_text_lost = false;   // part of the project text (a freeze block) failed to write
    bool output_name_new = false;     // the project took a name no file had (not --overwrite)
    int output_tracks = 0;
    int tracks_no_color = 0;
    int items_written = 0;
    int clips_sync_point = 0;         // clips placed by their sync point
    int clips_locked = 0;
    int midi_notes_written = 0;
    int clips_outside_audio_dir = 0;  // items whose media lies outside the run's audio folder

    // Read by the report and the usage summary; filled by the writing, tracks and clips phases
    // and the plug-in translation. Project header: recording format and timecode
    int report_bit_depth = 0;            // 16, 24 or 32 when the session states one of them
    bool report_float = false;           // 32-bit float audio
    int audio_format_code = 0;           // 3 WAV, 4 AIFF; 0 otherwise
    std::string timecode_long_label;     // "29.97 fps drop frame"; empty when no rate matched
    std::string timecode_nondrop_name;   // the non-drop rate REAPER's ruler runs at instead
    uint32_t timecode_start_frames = 0;  // the session start in frames
    int32_t timecode_fps = 0;            // whole frames per second the start is counted in
    bool timecode_drop = false;          // drop-frame numbering
    std::string master_fader_name;       // the strip written as the project's master
    std::string master_fader_written_name;
    int master_track_senders = 0;        // tracks playing through a master fader of its own
    bool master_track_not_written = false;  // that track was due, but the project could not
                                            // be rewritten with it: the plug-ins run first
    // Tracks and mixer
    int return_tracks = 0;               // send-return bus tracks added
    int frozen_kept = 0;                 // frozen tracks delivered frozen
    int freeze_records = 0;              // internal freeze records left out
    int solo_muted = 0;                  // soloed and muted tracks written muted, solo off
    bool solo_track_added = false;       // the empty soloed track that keeps the rest silent
    int tracks_hidden = 0;
    int tracks_unmatched = 0;            // tracks that matched no strip row
    int master_faders = 0;
    int vca_groups = 0;
    int alt_playlists_unmatched = 0;     // playlists written as tracks of their own
    std::vector<std::string> strips_read_as_mono;  // strips of an unrecognised width
    std::vector<std::string> multimono_names;      // unlinked multi-mono instances
    int keys_unresolved = 0;             // sidechain key inputs not resolved
    std::map<std::string, std::vector<std::string>> track_plugins;  // track key -> plug-ins
    // MIDI and colours
    int midi_events_unmuted = 0;         // events outside a clip written unmuted
    int notes_past_edge = 0;             // notes running past a clip edge
    int lengths_held = 0;                // note and clip lengths past any session, held
    int clip_colors_suppressed = 0;      // clip colours left out by --no-clip-colors
    // Plug-in translation: the chain writer's maps, plug-in key -> instances
    std::map<std::string, int> plugin_instances;
    std::map<std::string, int> plugins_no_state;
    std::map<std::string, int> plugins_unrecognized;
    std::map<std::string, int> plugins_offline_named;
    // Video and surround
    int video_tracks = 0;
    int video_items = 0;
    double video_frame_rate = 0;         // read from the session; 0 when not stated
    int video_quality = 0;               // 1 full quality, 3 Draft, other values reduced
    int video_unrecognized = 0;          // video tracks whose file is not recognised as video
    int video_found_outside = 0;         // video files found outside the session folder
    int video_missing = 0;               // video files not found
    int surround_folded = 0;             // surround tracks folded from their legs
    int surround_aux_wide = 0;
    int surround_mono_panned = 0;
    int surround_stereo_panned = 0;
    int surround_unplaceable = 0;
    int surround_pan_automation_dropped = 0;

    // Clips phase: timebase, placement filtering, clip groups, fades, gain, effects, Melodyne,
    // stretch, loops and overlaps
    int timebase_unpaired_uniform = 0;  // unpaired tracks given the session's one timebase
    int timebase_unpaired_mixed = 0;    // unpaired tracks decided by their clips' positions
    bool timebase_uniform_sample = false;
    int tick_tracks = 0;
    int sample_tracks = 0;
    int colored_placements = 0;
    int fades_dropped_as_clips = 0;     // placements that stand for fades
    int deleted_placements = 0;         // placements Pro Tools no longer plays
    int placements_lost = 0;            // audio placements whose clip the session does not hold
    int clip_groups_flat = 0;
    int clip_group_clips = 0;
    uint32_t group_fades = 0;
    int group_fade_ins = 0;
    int group_fade_outs = 0;
    uint32_t group_fades_lost = 0;
    uint32_t group_pieces_unread = 0;
    std::vector<std::string> group_pieces_unread_names;
    int fade_ins = 0;
    int fade_outs = 0;
    int crossfades = 0;
    int fades_no_edge = 0;
    int fades_not_understood = 0;
    int fades_inexact = 0;              // fades REAPER cannot make exactly, written anyway
    int fades_step_presets = 0;         // of those, steps
    double fades_worst_db = 0;          // the largest deviation below 99 dB among them
    int fades_unmeasured = 0;           // fade sides with settings that are not mapped
    int scurve_neutral = 0;             // neutral S-curve sides written straight
    int clips_gain = 0;
    int clips_group_gain = 0;
    int clips_group_gain_line = 0;      // group gain lines (not carried)
    std::vector<std::string> group_gain_line_names;
    uint32_t clip_gain_count_mismatch = 0;
    int clip_effects_polarity = 0;
    std::map<std::string, int> ara_clips;         // clip name -> ARA slot
    std::vector<std::string> melodyne_notes;      // Melodyne documents not read, with why
    int clips_warp_markers = 0;
    int clips_take_trims = 0;
    int clips_warp_unsliced = 0;
    int clips_stretch_read = 0;
    int clips_stretch_tiny = 0;
    int clips_stretch_other = 0;
    std::vector<std::pair<std::string, double>> stretch_notes;  // track name, common rate
    int stretch_cross_tempo = 0;
    int clips_pitch_shifted = 0;
    int loops_written = 0;
    int loop_passes = 0;
    int loops_by_length = 0;
    int loops_with_fades = 0;
    int loops_not_written = 0;
    std::string loops_not_written_list;  // one "\n      ..." line per loop not written
    long long loop_copies_written = 0;   // loop copies made in the run (capped)
    int clips_covered_muted = 0;
    int clip_heads_late = 0;
    int clip_tails_silenced = 0;
    int alt_playlists_matched = 0;
    std::vector<int> alt_playlist_flags;         // per decoded track in order
    std::vector<int> alt_playlist_second_flags;  // per decoded track: a freeze record ("?")

    // Writing phase: fades drawn and clip gain written as take envelopes
    int fades_as_envelopes = 0;
    int clip_gain_envelopes = 0;
    int clip_gain_ramps = 0;
    int clip_gain_ramp_points = 0;

    // Writing phase: project header (click, grid, timecode, recording format, pan law,
    // markers, master strip), envelopes, tempo envelope, comment items, track mixer rows
    std::string click_track_name;        // the strip whose active click REAPER's metronome replaces
    double grid_quarters = 0;            // edit grid in quarter notes, when grid_known
    bool grid_known = false;
    NudgeValue nudge_bbt;                // the session's nudge value
    std::string timecode_label;          // "29.97 drop"
    double timecode_start_seconds = 0;
    bool timecode_30drop = false;        // "30 drop", which REAPER cannot count
    bool timecode_written = false;       // PROJOFFS and TIMEMODE were written
    int bit_depth = -1;                  // recording bit depth; -1 when absent
    bool bit_depth_float = false;
    bool session_aiff = false;
    bool record_cfg_written = false;     // the filled RECORD_CFG form was written
    int pan_law_code = -1;               // Pro Tools pan depth code 1 to 4; -1 when absent
    bool pan_law_known = false;
    int tempo_changes = 0;               // tempo map entries written (0 for a single tempo)
    int meter_changes_written = 0;
    int tempo_ramps_written = 0;
    int tempo_ramps_left_as_steps = 0;
    double tempo_ramp_point_error = 0;   // seconds, at a written ramp's own points
    double tempo_ramp_inside_error = 0;  // seconds, inside a written ramp
    int markers_written = 0;
    int regions_written = 0;
    int markers_coloured = 0;
    int markers_skipped = 0;
    std::vector<UnmappedMarkerColour> unmapped_marker_colours;  // colour slots with no known colour
    std::vector<std::pair<double, int>> marker_colour_points;  // (seconds, palette code)
    bool marker_colour_unknown = false;
    bool master_volume_automated = false;
    double master_gain_db = 0;
    int master_inserts_written = 0;
    int faders_parked = 0;               // faders at unity because an envelope carries the level
    int volume_ramps_subdivided = 0;     // volume moves that got points along the fader taper
    int volume_ramp_points_added = 0;
    int comment_items_written = 0;
    int tracks_colored = 0;
    int tracks_scheme_colored = 0;
    int timebase_time = 0;
    int timebase_beats = 0;
    int timebase_beats_position = 0;
    int tracks_set_to_read = 0;
    int midi_tracks_muted = 0;
    int midi_lanes_dropped = 0;
    int muted_prefader_unmuted = 0;      // muted tracks feeding pre-fader sends, written at -inf
    std::string muted_prefader_unmuted_list;    // "\n      name" per track
    int muted_prefader_automated = 0;
    std::string muted_prefader_automated_list;
    int solo_muted_automation = 0;       // soloed, muted tracks with mute automation
    int solos_written = 0;
    int automated_tracks = 0;
    int midi_tracks_mute_automation = 0;

    // Reading phase: Trim plug-ins read while binding inserts to their strips
    int trims_below_12db = 0;          // Trim gains below -12 dB (extended from the first segment)
    int trims_unlinked_gain = 0;       // multi-channel Trims with a different gain per channel
    int trim_polarity_bypassed = 0;    // Trims with polarity on that were bypassed or inactive
    int trim_instances = 0;            // active Trims
    int trim_polarity_one_side = 0;    // surround Trims that flip some channels only
    std::set<std::string> polarity_switch_strips;  // strips whose Trims set the track's polarity

    // Tracks phase: decoded tracks to output tracks, strip rows, lanes, folders and marks
    int stereo_from_split_mono = 0;
    int fixed_lane_tracks = 0;         // alternate playlists folded into their track as lanes
    int tracks_empty = 0;              // strip rows written as empty tracks
    int click_tracks_left_out = 0;
    std::vector<std::string> click_track_names;
    std::vector<std::string> click_with_other;   // Click II strips that hold something else
    std::vector<std::string> video_track_names;  // the video track rows' names, in order
    int video_track_first = 1;         // 0 when a track row came before a video row
    int track_rows_seen = 0;
    int track_names_bound = 1;         // 0 when the strip rows' list names did not fit
    int tracks_inactive_muted = 0;
    int tracks_voice_off = 0;
    std::vector<std::string> hidden_left_out;
    std::vector<std::string> inactive_left_out;
    std::vector<std::string> hidden_inactive_kept;  // "name (needing track needs it)"

    // Tracks phase: view facts counted once per track name as the SHOWINMIX line is written
    std::string tracks_hidden_list;    // " name" per hidden track
    int tracks_height = 0;
    int tracks_soloed = 0;
    std::string tracks_soloed_list;
    int tracks_solo_safe = 0;
    std::string tracks_solo_safe_list;
    int track_comments = 0;
    std::string track_comments_list;

    // Tracks phase: MIDI tracks and clips
    int midi_clips_cut = 0;
    int midi_clips_late = 0;
    int midi_clips_sample_based = 0;
    int midi_clips_sample_overlap = 0;
    int midi_controller_events = 0;
    int midi_regions_cc_mismatch = 0;
    int sysex_inside = 0;
    int sysex_outside = 0;

    // Tracks phase: mixer facts, groups and default track colours
    int fader_link_groups = 0;
    int groups_past_32 = 0;
    int automation_not_read = 0;
    std::string automation_not_read_list;   // " name=Mode" per track not in Read
    int automation_off = 0;
    std::string automation_off_list;
    int midi_patches = 0;
    std::string midi_patches_list;          // " name=program"
    int midi_realtime_props = 0;
    std::string midi_realtime_props_list;
    int midi_foreign_instrument = 0;
    std::string midi_foreign_instrument_list;
    int tracks_no_display_row = 0;
    int tracks_past_26 = 0;
    int midi_no_output_default = 0;
    int instrument_feed_default = 0;
    int groups_no_slot = 0;
    std::set<std::string> groups_ignored;   // groups listed once only
    int groups_ignored_count = 0;
    bool group_strip_mismatch = false;      // the "<ALL>" list disagrees with the strips
    int group_strips_stated = -1;
    std::set<std::string> groups_with_master;
    std::set<std::string> vca_unresolved;
    std::set<std::string> edit_groups;
    std::set<std::string> unknown_group_types;
    std::map<std::string, std::string> group_other_links;  // group -> "name#byte ..."

    // Writing phase: MIDI items
    int clips_colored = 0;
    std::set<int> palette_indexes_used;
    int clips_lower_rows = 0;
    int clips_off_grid = 0;
    int clips_auto_color = 0;
    std::set<int> auto_color_indexes;
    int midi_clips_light_blue = 0;
    int dark_measured = 0;
    int dark_derived = 0;
    int midi_fader_pan_cc = 0;
    int midi_rt_applied = 0;
    int midi_rt_unapplied = 0;
    int midi_rt_muted = 0;
    int midi_events_muted = 0;


    // Console summary: counters the summary prints that the routing pre-pass, folder pass,
    // track and item writers, video pass and plug-in translation fill
    std::vector<std::string> no_output_tracks;       // tracks without an output: master send off
    int sends_written = 0;                           // receives written
    int sends_panned = 0;
    std::set<std::string> stereo_send_pan_tracks;    // stereo tracks whose send pans moved
    int send_pan_lanes_dropped = 0;
    int send_points = 0;
    int outputs_into_aux = 0;
    int outputs_into_aux_by_input = 0;
    int mono_legs_paired = 0;
    int split_bus_sends = 0;
    int keys_wired_34 = 0;
    int keys_wired_56 = 0;
    int keyed_tracks_unpassed = 0;
    int keys_foreign = 0;
    std::map<std::string, int> keys_foreign_list;    // plug-in name -> inserts
    std::map<std::string, int> one_side_outputs;     // track name -> side, negative left
    int folder_table_state = -1;     // -1 no folder records, 0 unreadable links, 1 read
    int folders_routing = 0;
    int folders_basic = 0;
    int folders_empty = 0;
    int folders_unwritable = 0;
    std::vector<std::string> unwritable_folder_names;
    int folders_routing_plain = 0;
    int folders_nested = 0;
    int folders_unplaced = 0;
    std::vector<std::string> basic_in_routing;
    std::vector<std::string> tracks_out_of_routing;
    std::vector<std::string> unmovable_in_routing;
    int alt_clips_colored = 0;
    int clips_tinted = 0;
    int clips_row_unmeasured = 0;
    int clips_left_track_color = 0;
    int video_clips_colored = 0;
    int video_clips_scheme = 0;
    std::map<std::string, std::string> frozen_unfrozen;  // track name -> why it is unfrozen
    bool rate_24_ambiguous = false;  // a 24 fps session without video: 24 or 23.976
    std::set<std::string> clip_effects_notes;        // Clip Effects lines listed under the count
    int vst3_named_offline = 0;      // offline plug-ins named from a .vst3 cache entry
    std::vector<MelodyneClipRecord> melodyne_clips;  // items written with Melodyne
    int even_trims = 0;              // strips whose inverting Trims cancel (the summary counts)
    int one_side_polarity_tracks = 0;  // tracks whose Trims flip one side only

    // Media check
    std::vector<std::string> missing_media;  // audio files not found, in the session's order
};

// The run's plug-in tables: what the plug-in translation loads before the session is read
// (REAPER's scan caches, the learned plug-ins, the parameter names), the catalogue rows of the
// run, and what the resolution decides for the session's inserts.
struct PluginTables {
    // The session's plug-in names: plug-in identifier -> name
    std::map<std::string, std::string> plugin_id_names;

    // REAPER's plug-in scan cache rows loaded for the run, in the order read (others address an
    // entry by its index), and how many of them came from CLAP caches
    std::vector<ReaperPluginEntry> reaper_plugin_list;
    int reaper_clap_count = 0;

    // Learned plug-ins (sesquin-plugins.txt and the rows the resolution adds) with the pins of
    // each learned line. A deque, so the catalogue rows can point at the rows' texts while more
    // rows are appended.
    std::deque<LearnedPluginRow> learned_rows;
    std::vector<LearnedPins> learned_pins;
    // Catalogue rows of the run: learned rows, and the run-time rows of the resolution. A
    // pointer into either list stays valid only until that list grows.
    std::vector<CatalogRecord> catalog_learned_rows;
    std::vector<CatalogRecord> catalog_run_rows;

    // Parameter names by build (and by build and variant)
    ParamNameMap param_names;
    ParamVariantMap param_names_by_variant;

    // The resolution's results. resolved_rows is a deque for the same reason as learned_rows:
    // run-time catalogue rows point at its texts.
    std::deque<LearnedPluginRow> resolved_rows;
    std::map<std::string, std::pair<std::string, int>> kept_on_vst3;  // key -> (name, inserts)
    std::set<std::string> prefer_vst2_keys;   // keys moved to a VST2 build by --prefer-vst2
    std::set<std::string> name_id_keys;       // keys of inserts the id-name table names
    int kontakt_instances = 0;
    std::string kontakt_build_name;
    bool kontakt_predicted = false;
    int clap_moved_count = 0;
    int clap_stayed_count = 0;
    std::vector<std::string> clap_stayed_names;
};

struct Run {
    // Made, moved and ended where the tempo map's entries are known (run.cpp).
    Run();
    ~Run();
    Run(Run&&);
    Run& operator=(Run&&);

    // Options
    RunSettings settings;

    // Conversion routine: paths of the run and where its audio files are looked for
    std::string session_path;
    std::string output_path;
    MediaLookup media;

    // Session values
    double session_rate = 48000.0;
    double session_tempo = 120.0;
    TempoMap tempo_map;                  // empty: the session tempo throughout
    std::string saved_by_text;           // the version text of the release that saved it
    bool session_has_dark_theme = false; // saved by Pro Tools 2020.11 or later
    bool dark_colours = false;           // clip colours follow the dark theme

    // Plug-in translation: the scan cache, learned and catalogue rows, parameter names and
    // the resolution's results
    PluginTables plugins;

    RunStats stats;

    // Console output and closing lines
    ProblemRecord problem;
    bool session_incomplete = false;  // the damage scan found the session file cut short
    bool session_damaged = false;     // the damage scan found the chain of blocks broken
    uint64_t session_damaged_at = 0;  // where it breaks
    uint64_t session_length = 0;      // the decrypted session's length, for the damage texts
    std::string summary_line;   // built by the report phase; empty when it did not run
    std::string report_written;  // the report file the report phase wrote; empty when none

    // Usage summary body (built by the finish); main wraps it in the envelope
    std::string usage_body;
};
