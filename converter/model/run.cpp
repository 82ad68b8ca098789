/*
 * Supplies the out-of-line parts of a run's state: its construction and moves, the copying of
 * options into its settings, and its first-problem record.
 */
#include "model/run.h"

#include "model/options.h"
#include "readers/tempo_map.h"

Run::Run() = default;
Run::~Run() = default;
// Declaring the moves leaves Run without a copy constructor or copy assignment.
Run::Run(Run&&) = default;
Run& Run::operator=(Run&&) = default;

// Copies field by field, so a setting missing here keeps its default whatever the option says.
void RunSettings::copy_from(const ConvertOptions& o) {
    bypassed_fx_mode = o.bypassed_fx_mode;
    placeholders = o.placeholders;
    aax_slots = o.aax_slots;
    skip_missing_fx = o.skip_missing_fx;
    overwrite = o.overwrite;
    comments_mode = o.comments_mode;
    prefer_vst3 = o.prefer_vst3;
    prefer_clap = o.prefer_clap;
    usage_shared = o.usage_shared;
    tempo_ramps = o.tempo_ramps;
    keep_frozen = o.keep_frozen;
    keep_inaudible_midi = o.keep_inaudible_midi;
    truncate_midi_to_clip = o.truncate_midi_to_clip;
    no_track_colors = o.no_track_colors;
    plain_fades = o.plain_fades;
    no_clip_colors = o.no_clip_colors;
    no_stand_ins = o.no_stand_ins;
    no_ara = o.no_ara;
    keep_plugin_midi = o.keep_plugin_midi;
    kontakt_state = o.kontakt_state;
    dry_run = o.check_only;
    dump_corpus_dir = o.dump_corpus_dir;
}

void ProblemRecord::note(const std::string& problem_kind, const std::string& problem_detail) {
    // An empty kind marks the record as free; after "unreadable", a later "unmatched-tracks" is
    // dropped, detail included.
    if (!kind.empty()) return;
    kind = problem_kind;
    detail = problem_detail;
}
