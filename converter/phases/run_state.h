// The run-wide state of one conversion: everything the phases share lives in one struct with
// one process-wide instance, and reset_converter_state() returns it to its start values at the
// start of every run, so a second run in the same process starts exactly as the first.
//
// To add state: add a member with its start value as the default member initializer, in the
// group of the stage that owns it. The reset assigns a default-constructed RunState, so every
// member returns to its initializer without further code.
#pragma once
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "plugins/catalog.h"
#include "plugins/plugin_outcome.h"
#include "plugins/plugin_tables.h"
#include "plugins/reaper_cache.h"
#include "readers/mixer_strips.h"
#include "readers/tempo_map.h"

struct ConvertOptions;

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

    void copy_from(const ConvertOptions& options);
};

// The first problem of a run; later ones are not kept.
struct ProblemRecord {
    std::string kind;    // "unreadable", "unmatched-tracks"
    std::string detail;

    // Keeps kind and detail only while no problem was recorded.
    void note(const std::string& problem_kind, const std::string& problem_detail);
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
    std::set<std::string> plugins_processing;
    std::set<std::string> wanted_params;
    int standins_written = 0;
    std::map<std::string, int> standin_kinds;
    std::string melodyne_error;

    // Plug-in translation: Clip Effects written as take FX, and the surround panner stand-in
    int clip_effect_clips = 0;                       // clips written with take FX
    std::map<std::string, int> clip_effect_parts;    // processor name -> clips that got it
    std::map<std::string, int> clip_effect_notes;    // approximation note -> clips raising it
    int surround_envelopes = 0;                      // panner parameter envelopes written
    int surround_points = 0;                         // points in those envelopes

    // Plug-in translation: Clip Effects written as take FX, and the surround panner stand-in
    int clip_effect_clips = 0;                       // clips written with take FX
    std::map<std::string, int> clip_effect_parts;    // processor name -> clips that got it
    std::map<std::string, int> clip_effect_notes;    // approximation note -> clips raising it
    int surround_envelopes = 0;                      // panner parameter envelopes written
    int surround_points = 0;                         // points in those envelopes

    // Session readers: regions, tracks and media lookup
    int midi_positions_before_zero = 0;            // MIDI placements stored before tick 0, put at 0
    int sibling_folder_files = 0;                  // audio files found beside the audio folder
    std::map<std::string, int> sibling_folder_counts;  // folder name -> files found there

    // Session readers: mixer and other session values
    int track_color_off_palette = 0;   // track colour values not on Pro Tools' track palette

    // Reading phase: the track-name table and where it came from
    std::vector<std::string> strip_names;  // the session's track-name table
    int strip_row_name_hits = -1;          // name-scan count when the strip rows replaced it

    // Writing phase: output file, tracks and items
    std::string output_path_in_use;   // the project path written (the null device under --check)
    int output_tracks = 0;
    int tracks_no_color = 0;
    int items_written = 0;
    int clips_sync_point = 0;         // clips placed by their sync point
    int clips_locked = 0;
    int midi_notes_written = 0;
    int clips_outside_audio_dir = 0;  // items whose media lies outside the run's audio folder

    // Media check
    std::vector<std::string> missing_media;  // audio files not found, in the session's order
};

struct RunState {
    // Options
    RunSettings settings;

    // Conversion routine: paths of the run
    std::string session_path;
    std::string output_path;
    std::string audio_dir;      // without trailing separators
    std::string media_root;     // the folder above audio_dir

    // Session readers: media lookup
    std::map<std::string, std::string> audio_file_folders;  // audio file name -> listed folder
    std::map<std::string, std::string> media_path_cache;    // audio file name -> path found

    // Session readers: mixer and other session values
    std::map<std::string, MixerValues> mixer_values_table;     // MIDI track name -> mute state
    std::map<std::string, std::string> plugin_id_names;        // plug-in identifier -> name

    // Session values
    double session_rate = 48000.0;
    double session_tempo = 120.0;
    TempoMap tempo_map;                  // empty: the session tempo throughout
    std::string saved_by_text;           // the version text of the release that saved it
    bool session_has_dark_theme = false; // saved by Pro Tools 2020.11 or later
    bool dark_colours = false;           // clip colours follow the dark theme

    // Plug-in translation: REAPER's plug-in scan cache rows loaded for this run, in the order
    // read (others address an entry by its index), and how many of them came from CLAP caches
    std::vector<ReaperPluginEntry> reaper_plugin_list;
    int reaper_clap_count = 0;

    // Plug-in translation: learned plug-ins (sesquin-plugins.txt and the rows the resolution
    // adds) with the pins of each learned line. A deque, so the catalogue rows can point at
    // the rows' texts while more rows are appended.
    std::deque<LearnedPluginRow> learned_rows;
    std::vector<LearnedPins> learned_pins;
    // Catalogue rows of this run: learned rows, and the run-time rows of the resolution. A
    // pointer into either list stays valid only until that list grows.
    std::vector<CatalogRecord> catalog_learned_rows;
    std::vector<CatalogRecord> catalog_run_rows;

    // Plug-in translation: parameter names by build (and by build and variant)
    ParamNameMap param_names;
    ParamVariantMap param_names_by_variant;

    // Writing phase: FX chains of tracks without inserts
    std::map<std::string, int> one_sided_polarity;            // strip name -> side to flip
    std::map<std::string, std::string> surround_panner_texts;  // track key -> panner text

    RunStats stats;

    // Console output and closing lines
    ProblemRecord problem;
    std::string summary_line;   // built by the report phase; empty when it did not run

    // Usage summary body (built by the finish); main wraps it in the envelope
    std::string usage_body;
};

// The one instance.
RunState& run_state();

// Returns all run-wide state to its start values.
void reset_converter_state();
