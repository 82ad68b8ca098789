#include "cli/convert_session.h"

#include <string>

#include "cli/project_folder_hold.h"

#include "util/console.h"
#include "loader/ptf_format.h"
#include "phases/byte_scans.h"
#include "phases/clips_phase.h"
#include "phases/closing_notes.h"
#include "report/finish.h"
#include "phases/media_check.h"
#include "phases/reading_phase.h"
#include "report/report_file.h"
#include "model/run.h"
#include "model/session_model.h"
#include "phases/session_opening.h"
#include "phases/tracks_phase.h"
#include "writer/writing_phase.h"
#include "platform/platform.h"
#include "plugins/catalog.h"
#include "readers/clip_attributes.h"
#include "readers/marker_walk.h"
#include "readers/session_memo.h"
#include "util/text_util.h"
#include "report/console_summary.h"

namespace {

// Runs on every way out of convert_session: hands the captured console text to the in-process
// caller, the finished run to a caller that asked for it, and clears the printers' run pointers.
struct RunFinishGuard {
    ApiResult* result;
    std::string* capture;
    Run* run;
    Run* finished;
    ~RunFinishGuard() {
        if (result) result->console_text = std::move(*capture);
        if (finished) *finished = std::move(*run);
        console_capture = nullptr;
        report_buffer = nullptr;
        current_progress = nullptr;
    }
};

// The audio folder without trailing separators; at least one character stays.
std::string without_trailing_separators(std::string path) {
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
    return path;
}

}  // namespace

int convert_session(const ConvertOptions& options, ApiResult* result, vadodo::Progress* progress,
                    Run* finished) {
    return convert_session(options, result, progress, finished, nullptr);
}

int convert_session(const ConvertOptions& options, ApiResult* result, vadodo::Progress* progress,
                    Run* finished, SessionModel* finished_model) {
    // Set-up: a new run, so every run starts from the same values.
    Run run;
    current_progress = progress;

    std::string capture;
    if (result) *result = ApiResult{};
    console_capture = &capture;
    RunFinishGuard finish_guard{result, &capture, &run, finished};

    if (!plugin_catalog_built()) init_plugin_catalog();

    run.session_path = options.session_path;
    run.output_path = options.output_path;
    run.settings.copy_from(options);  // also the dry-run flag of --check

    if (options.session_path.empty()) {
        say("sesquin: drag a .ptx file onto this program.\n");
        return 1;
    }
    const std::string audio_folder = options.audio_dir_given
                                         ? options.audio_dir
                                         : path_folder(options.session_path) + "/Audio Files";
    run.media.audio_dir = without_trailing_separators(audio_folder);
    // An absolute media folder keeps the FILE lines valid from wherever the project is written.
    const std::string absolute_audio_dir = absolute_path(run.media.audio_dir);
    if (!absolute_audio_dir.empty()) run.media.audio_dir = absolute_audio_dir;
    run.media.media_root = path_folder(run.media.audio_dir);

    // The project's folder below the folder --within names, held from here to the run's end:
    // nothing the run writes there goes through a link planted on the way.
    const ProjectFolderScope folder_scope;
    if (!hold_project_folder(options)) return 1;

    // Stage 0: opening and the reading phase.
    notify_progress(0, "reading");
    PTFFormat ptf;  // lives until the run ends
    if (path_kind(options.session_path) == PathKind::other) {
        // There is something of the name, but not a file to read: a pipe, a socket, a device.
        // It is never opened (a pipe would wait for a writer).
        say("\n  Could not read: %s\n  Reason: it is not a regular file (a pipe, a socket or a "
            "device), so it cannot be read as a session.\n",
            options.session_path.c_str());
        if (current_progress)
            say("\n  Not converted: the session is not a regular file, so it cannot be read. "
                "Choose the session file itself.\n");
        return 1;
    }
    if (!open_session(run, options.session_path, ptf)) return 1;
    ready_room_for_small_session(ptf.length());
    // Scans of the bytes alone go on beside the reading phase; the phases take their results.
    ByteScansAhead scans(ptf.bytes(), ptf.length());

    // Reading phase: region lists, audio-file list and saved-by text come first here.
    SessionModel model;  // the phases' containers, destroyed on every way out
    SessionMemo memo(ptf.bytes(), ptf.length());  // the bytes stay as they are
    // The marker walk reads the bytes alone: it is made beside the reading phase, which takes
    // it from the memo.
    start_marker_walk(memo);
    read_session_facts(run, ptf, &memo, options, model);
    ptf.release_region_lists();  // the region lists now live in the model
    // So is the sync-offset list, which the first tracks take: made once the region lists'
    // decoding, the reading phase's largest, has given its room back.
    start_sync_offsets_read(memo);
    const DamageVerdict damage = scan_session_damage(ptf.bytes(), ptf.length(), &memo);
    report_session_damage(run, damage, ptf.length(), options.check_only);
    // Reading phase, continued: tempo, track names, MIDI, buses, mixer, inserts, plug-in
    // tables, strip binding and the first tracks with their clips (--list ends there).
    if (!read_session_tracks(run, ptf, &memo, options, scans, model)) return 0;
    keep_placements_for_closing_notes(run.session_rate, model);  // the clips now hold what the rest reads

    notify_progress(1, "clips");
    // Clips phase: groups, loops, fades, gain, stretch, Clip Effects, Melodyne data.
    run_clips_phase(run, ptf.bytes(), ptf.length(), &memo, options, scans.results(), model);

    notify_progress(2, "tracks");
    // Tracks phase: the output tracks in edit-window order.
    run_tracks_phase(run, ptf, &memo, options, model);

    notify_progress(3, "writing");
    // Writing phase: the project file (or the null device under --check) and its post-passes;
    // a file that cannot be written ends the run with 1. Then the console summary.
    if (!write_project(run, ptf, &memo, options, model)) return 1;
    print_console_summary(run, ptf.bytes(), ptf.length(), &memo, options, model, ptf.version());

    notify_progress(4, "media");
    // Media check: missing audio files.
    check_media(run, ptf);

    // Report phase: report text, summary line, the report file under --report.
    if (result || options.write_report || progress) run_report_phase(run, ptf, options, model, result);
    // The held folder must still be the one the project's path names.
    if (!project_folder_kept(run, options)) return 1;
    // Finish: closing notes, the usage body, the --want-params file, the end text of a check.
    finish_conversion(run, ptf, &memo, options, model);
    if (finished_model) *finished_model = std::move(model);
    return 0;
}
