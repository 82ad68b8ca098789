/*
 * Decides whether a track can be kept frozen, and if so gathers its hidden content in a temporary
 * stream and copies that into the project's FREEZE block. begin_frozen_track asks freeze_refusal,
 * opens the stream and fills a FrozenTrack, which carries the state through to
 * finish_frozen_track. Whatever belongs inside the block has to reach frozen.temp between those
 * two calls. After the copy, the render is written as a locked item, so it follows the block in
 * the project.
 */
#include "writer/frozen_tracks.h"

#include "model/run.h"
#include "model/session_model.h"
#include "platform/platform.h"
#include "readers/media_files.h"
#include "util/ids.h"
#include "util/quoting.h"

std::string freeze_refusal(Run& run, const std::vector<FreezeRender>& renders, bool has_lanes,
                           bool feeds_surround_panner, std::string& render_path,
                           double& render_seconds) {
    // Both outputs are cleared first and set only after the last check, so a refusal leaves an
    // empty path and a length of 0.
    render_path.clear();
    render_seconds = 0;
    // This comes before the general count test so that a pair of different files gets its own
    // reason. Two renders of the same file fall through to the next line and are refused there.
    if (renders.size() == 2 && renders[0].file_name != renders[1].file_name)
        return "its render is two mono files, one per side (not supported yet)";
    if (renders.size() != 1) return "its freeze record places more than one render (not measured yet)";
    const std::string& name = renders[0].file_name;
    if (name.find("-FZ") == std::string::npos) return "its render could not be identified in the session";
    const std::string path = find_media_file(run.media, name);
    if (!file_exists(path)) return "its render \"" + name + "\" is not on disk";
    if (has_lanes) return "it has alternate playlist lanes";
    if (feeds_surround_panner) return "it feeds a surround panner";
    const double seconds = wav_seconds(path);
    // Written as a negated comparison so that a NaN length is refused along with zero and negative
    // ones.
    if (!(seconds > 0)) return "its render could not be read";
    render_path = path;
    render_seconds = seconds;
    return std::string();
}

bool begin_frozen_track(Run& run, const FreezeRenders* renders, FrozenTrack& frozen,
                        std::FILE* project, const std::string& key, bool has_lanes,
                        bool feeds_surround_panner) {
    // Resetting first leaves `active` false on every early return, which makes a later
    // finish_frozen_track do nothing for this track.
    frozen = FrozenTrack{};
    if (!renders) return false;
    const auto found = renders->find(key);
    if (found == renders->end()) return false;

    std::string path;
    double seconds = 0;
    std::string reason =
        freeze_refusal(run, found->second, has_lanes, feeds_surround_panner, path, seconds);
    std::FILE* temp = nullptr;
    std::string temp_path;
    if (reason.empty()) {
        // Under --check nothing is created beside the project: the null device stands in.
        if (run.settings.dry_run) {
            // Reading the null device gives end of file at once, so in a dry run the FREEZE block
            // gets no content. `temp_path` stays empty, which later tells finish_frozen_track that
            // there is no file to remove.
            temp = std::fopen(null_device_path(), "w+b");
        } else {
            // Created new only ("x"): a file that already has this name is never truncated
            // or removed.
            temp_path = run.stats.output_path_in_use + ".freeze.tmp";
            CreateResult created = CreateResult::failed;
            temp = create_new_file(temp_path, created, true);
        }
        if (!temp) reason = "no temporary file could be made beside the project";
    }
    // No stream needs closing here: a reason is set either before the open is tried or because it
    // gave no stream.
    if (!reason.empty()) {
        run.stats.frozen_unfrozen[key] = reason;
        return false;
    }
    frozen.active = true;
    frozen.project = project;
    frozen.temp = temp;
    frozen.temp_path = temp_path;
    frozen.renders = found->second;
    frozen.render_path = path;
    frozen.render_seconds = seconds;
    return true;
}

void write_frozen_fx_chain(std::FILE* project) {
    std::fprintf(project, "    <FXCHAIN\n      SHOW 0\n      LASTSEL 0\n      DOCKED 0\n    >\n");
}

void finish_frozen_track(Run& run, FrozenTrack& frozen, unsigned long track_index) {
    if (!frozen.active) return;
    std::FILE* out = frozen.project;
    std::fprintf(out, "    <FREEZE 0\n");
    // The freeze block holds the track's chain and items: when its temporary file could not
    // take them all (a full disk), the project would lose them, so the run's project counts as
    // not written.
    bool copied = std::fflush(frozen.temp) == 0 && std::ferror(frozen.temp) == 0;
    // The error flag has to be tested before this point, because rewind clears it and a failed
    // write would then go unnoticed.
    if (copied) {
        std::rewind(frozen.temp);
        std::vector<char> buffer(65536);
        for (;;) {
            const size_t got = std::fread(buffer.data(), 1, buffer.size(), frozen.temp);
            if (got == 0) break;
            std::fwrite(buffer.data(), 1, got, out);
        }
        // fread returns 0 both at the end of the file and on a read error; only the error flag
        // tells a complete copy from a cut one.
        copied = std::ferror(frozen.temp) == 0;
    }
    if (!copied) run.stats.project_text_lost = true;
    std::fclose(frozen.temp);
    frozen.temp = nullptr;
    // The null device is only closed, never removed.
    if (!frozen.temp_path.empty()) remove_file(frozen.temp_path);
    std::fprintf(out, "    >\n");

    for (size_t k = 0; k < frozen.renders.size(); ++k) {
        const FreezeRender& render = frozen.renders[k];
        // Each track has 16 seeds of its own, and the offset 0x10000 below keeps the second GUID
        // apart from the item's. For track 3 and k = 0 the seeds are 0x465A0030 and 0x465B0030. A
        // change to this formula changes the GUIDs written for the same session.
        const uint32_t seed = static_cast<uint32_t>(16 * track_index + 0x465A0000UL + k);
        const double length = frozen.render_seconds;
        std::fprintf(out, "    <ITEM\n      POSITION %.10f\n      SNAPOFFS 0\n      LENGTH %.10f\n",
                     render.position, length);
        std::fprintf(out, "      LOOP 0\n      ALLTAKES 0\n");
        std::fprintf(out, "      FADEIN 1 0 0 1 0 0 0\n      FADEOUT 1 0 0 1 0 0 0\n");
        std::fprintf(out, "      MUTE 0 0\n");
        std::fprintf(out, "      FREEZE %.10f %.10f 0\n", render.position, length);
        std::fprintf(out, "      LOCK 1\n      SEL 0\n");
        std::fprintf(out, "      IGUID %s\n", guid_from_seed(seed).c_str());
        std::fprintf(out, "      NAME \"Freeze 1\"\n");
        std::fprintf(out, "      VOLPAN 1 0 1 -1\n");
        std::fprintf(out, "      SOFFS %.10f\n", render.second);
        std::fprintf(out, "      PLAYRATE 1 1 0 -1 0 0.0025\n      CHANMODE 0\n");
        std::fprintf(out, "      GUID %s\n", guid_from_seed(seed + 0x10000).c_str());
        std::fprintf(out, "      <SOURCE WAVE\n        FILE %s\n      >\n    >\n",
                     rpp_quote(find_media_file(run.media, render.file_name), kMaxProjectPath).c_str());
    }
    ++run.stats.frozen_kept;
    // With `active` cleared, a second call returns at its first line instead of using the closed
    // stream.
    frozen.active = false;
}
