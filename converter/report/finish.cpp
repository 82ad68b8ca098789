/*
 * Prints the closing console notes of a conversion and prepares two optional outputs, the
 * usage-summary body and the list of wanted parameter builds. finish_conversion runs from top to
 * bottom, and two file-local helpers take one step apiece. It reads what earlier phases left in
 * run.stats, run.media, run.settings and run.report_written, so it has to come after them. The
 * recording depth read for a console note is used again in the usage facts, and the finished body
 * is kept in run.usage_body.
 */
#include "report/finish.h"

#include <algorithm>
#include <string>

#include "util/console.h"
#include "model/options.h"
#include "loader/ptf_format.h"
#include "model/run.h"
#include "model/session_model.h"
#include "phases/text_file_output.h"
#include "report/usage_summary.h"
#include "readers/session_values.h"

namespace {

// Clips over ten minutes make REAPER build peaks for a long time on first open.
void note_long_clips(double rate, const PTFFormat& ptf, const SessionModel& model) {
    int long_clips = 0;
    double longest_clip = 0, longest_file = 0;
    for (const auto& placement : model.regions.audio_placements) {
        // Placements are counted, not regions, so a region placed twice counts twice. Lengths are
        // in samples, and rate, which must be above zero, turns them into seconds: at 48000 Hz,
        // 28,800,000 samples are exactly 600 s and do not count, while one sample more does.
        const double seconds = static_cast<double>(placement.region.length) / rate;
        if (seconds > 600.0) ++long_clips;
        longest_clip = std::max(longest_clip, seconds);
    }
    for (const auto& file : ptf.audio_files())
        longest_file = std::max(longest_file, static_cast<double>(file.length) / rate);
    if (long_clips == 0) return;
    say("  note: %d clip(s) over 10 minutes (longest %.1f min, from a %.1f min\n"
        "        source). REAPER builds peaks for the whole file on first open --\n"
        "        it can sit on \"loading file\" for a while. That is not a hang.\n",
        long_clips, longest_clip / 60.0, longest_file / 60.0);
}

}  // namespace

namespace {

// Puts one build name on each line. With no names the text is empty and is still handed to
// write_text_file.
void write_wanted_params(RunStats& stats, const std::string& path) {
    std::string text;
    for (const auto& name : stats.wanted_param_builds) text += name + "\n";
    // Nothing is said when it is written; a list that cannot be written whole is not left
    // half-written, and the line says why.
    int error = 0;
    if (write_text_file(path, text, &error) != TextFileWrite::written)
        say("  could not write the --want-params list %s (%s)\n", path.c_str(),
            text_file_failure(path, error).c_str());
}

}  // namespace

void finish_conversion(Run& run, const PTFFormat& ptf, SessionMemo* memo,
                       const ConvertOptions& options, const SessionModel& model) {

    note_long_clips(run.session_rate, ptf, model);

    // read_value_1028 fills float_flag while it returns the depth. A depth of zero or less
    // suppresses the note, but both values still go into the usage facts further down.
    uint8_t float_flag = 0;
    const int32_t depth = read_value_1028(ptf.bytes(), ptf.length(), memo, float_flag);
    if (depth > 0)
        say("  The session records at %d-bit%s. Existing audio is unaffected\n"
            "      (each file states its own depth), but REAPER's own recording\n"
            "      format is left at its default -- set it if you will overdub.\n",
            static_cast<int>(depth), float_flag ? " float" : "");

    // When some clips lie outside the audio folder, the wording changes to "every other", because
    // audio_dir does not describe the FILE lines of those clips.
    say("  Media folder written into %sFILE line:\n      %s\n",
        run.stats.clips_outside_audio_dir != 0 ? "every other " : "every ", run.media.audio_dir.c_str());
    say("  If REAPER shows OFFLINE, that path is wrong - re-run with\n"
        "      --audio-dir \"<the folder your .wav files are really in>\"\n");

    if (run.settings.usage_shared)
        say("\n  PRIVACY: this program contains no network code. It wrote an\n"
            "      anonymous summary of this conversion (counts, and which plug-ins\n"
            "      converted how) for vantrel to send, because usage summaries are on\n"
            "      in Help > App settings (\"Show the last summary sent\" there says\n"
            "      whether it went). The summary holds no track, clip or file\n"
            "      names, no paths and no audio. Nothing else about this session\n"
            "      left this computer. A report reaches vantrel only when it is\n"
            "      attached to an email and sent.\n");
    else
        say("\n  PRIVACY: this program contains no network code. No information\n"
            "      about this session was transmitted from this computer: no\n"
            "      upload, no telemetry, no usage reporting. A report reaches\n"
            "      vantrel only when it is attached to an email and sent.\n");

    if (!options.usage_json_path.empty()) {
        UsageFacts facts;
        facts.saved_by_version = run.saved_by_text;
        facts.sample_rate = static_cast<double>(ptf.session_rate());
        facts.bit_depth = depth;
        facts.float_audio = float_flag != 0;
        // This is a borrowed pointer into the caller's model. The facts live only for this block,
        // so the pointer does not outlast the tracks.
        facts.tracks = &model.output_tracks;
        run.usage_body = build_usage_body(run, facts);
    }

    if (!options.want_params_path.empty()) write_wanted_params(run.stats, options.want_params_path);

    // A check asked for its report writes that one file, and says so.
    if (options.check_only)
        say("\n  --check: %s. The lines above are what a real\n"
            "      conversion of this session would produce.\n",
            run.report_written.empty() ? "nothing was written" : "nothing but the report was written");
}
