// The options record that main fills from the command line and convert_session reads.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ConvertOptions {
    std::string session_path;                 // the .ptx file to convert
    std::string output_path;                  // -o; empty: derived from the session path
    std::string within_folder;                // --within; empty: the project's folder is taken as named
    std::string audio_dir = "Audio Files";    // --audio-dir; else the session folder + "/Audio Files"
    bool audio_dir_given = false;
    std::string program_path;                 // argv[0]; tables beside the program are found from it
    std::string vstini_path;                  // --vstini
    std::vector<std::string> param_files;     // --params, in command-line order
    std::string want_params_path;             // --want-params
    double tempo_bpm = 0;                     // --tempo; 0 or below: no tempo given
    bool keep_alt_takes = true;
    bool list_only = false;
    bool no_stretch = false;
    bool check_only = false;
    bool keep_fade_clips = false;
    bool no_fades = false;
    bool no_click = false;
    bool write_report = false;
    bool dump_cache = false;
    bool dump_cc = false;
    bool no_sidechain = false;
    bool placeholders = true;
    bool overwrite = false;
    bool prefer_vst3 = true;
    bool keep_plugin_midi = false;
    bool aax_slots = true;
    bool skip_missing_fx = false;
    bool kontakt_state = true;
    bool prefer_clap = false;
    bool tempo_ramps = false;
    bool keep_frozen = false;
    bool keep_inaudible_midi = false;
    bool truncate_midi_to_clip = false;
    bool no_track_colors = false;
    bool no_clip_colors = false;
    bool plain_fades = false;
    bool plain_master = false;
    bool no_stand_ins = false;
    bool no_ara = false;
    bool skip_hidden_tracks = false;
    bool skip_inactive_tracks = false;
    std::string usage_json_path;              // --usage-json
    bool usage_shared = false;
    int32_t bypassed_fx_mode = 0;             // 0 kept bypassed, 1 offline, 2 left out
    int32_t comments_mode = 1;                // 0 item, 1 project, 2 none
    int32_t pt_theme = 0;                     // 0 auto, 1 classic, 2 dark
    std::string dump_corpus_dir;              // --dump-corpus: state dumps go here; empty: none
};

// The learned-plug-in table beside the program: the program's folder + "/sesquin-plugins.txt".
std::string plugins_txt_path(const std::string& program_path);

// The converter's version as the report prints it ("1.0.2").
std::string version_text();
