#include "writer/audio_item.h"

#include <cmath>
#include <string>

#include "phases/clip_item.h"
#include "phases/run_state.h"
#include "readers/media_files.h"
#include "util/quoting.h"
#include "writer/ara_blocks.h"
#include "writer/item_colour.h"
#include "writer/item_take_envelope.h"

namespace {

// Stretch markers on SM lines: the first marker plain, each further one after " + ", and a new
// SM line at every 28th marker.
void write_stretch_markers(std::FILE* out, const ClipItem& clip) {
    std::fprintf(out, "      SM");
    for (size_t k = 0; k < clip.stretch_markers.size(); ++k) {
        const auto& marker = clip.stretch_markers[k];
        if (k == 0) {
            std::fprintf(out, " %.10f %.10f", marker.first, marker.second);
        } else if (k % 28 == 0) {
            std::fprintf(out, "\n      SM %.10f %.10f", marker.first, marker.second);
        } else {
            std::fprintf(out, " + %.10f %.10f", marker.first, marker.second);
        }
    }
    std::fprintf(out, "\n");
}

}  // namespace

void write_audio_item(std::FILE* out, const ClipItem& clip, int lane, int lane_count,
                      const ItemColourTrack* colours) {
    RunState& run = run_state();
    RunStats& stats = run.stats;

    const double snap =
        clip.sync_offset > 0 && clip.sync_offset < clip.length ? clip.sync_offset : 0.0;
    if (clip.sync_offset > 0) ++stats.clips_sync_point;
    std::fprintf(out, "    <ITEM\n      POSITION %.10f\n      SNAPOFFS %.10g\n      LENGTH %.10f\n",
                 clip.start, snap, clip.length);
    const ItemFades fades = write_item_fade_lines(out, clip);
    std::fprintf(out, "      MUTE %d 0\n", clip.muted ? 1 : 0);
    if (clip.locked) {
        std::fprintf(out, "      LOCK 1\n");
        ++stats.clips_locked;
    }
    std::fprintf(out, "      SOFFS %.10f\n", clip.offset);
    write_audio_item_colour(out, clip, lane, colours);

    if (lane_count > 0)
        std::fprintf(out, "      YPOS %.6f %.6f 2\n", static_cast<double>(lane) / lane_count,
                     1.0 / lane_count);
    const bool marker_stretch = clip.stretch_markers.size() > 2;
    std::fprintf(out, "      PLAYRATE %.9f 1 %.6f -1 0 0.0025\n      CHANMODE 0\n      NAME %s\n",
                 marker_stretch ? 1.0 : clip.play_rate, clip.pitch, rpp_quote(clip.name).c_str());
    if (marker_stretch) write_stretch_markers(out, clip);
    if (clip.has_gain || clip.channel_side != 0 || clip.polarity)
        std::fprintf(out, "      VOLPAN %.9f %g %d -1\n", std::pow(10.0, clip.gain_db / 20.0),
                     clip.channel_side, clip.polarity ? -1 : 1);
    write_take_volume_envelope(out, clip, fades);

    const std::string media = find_media_file(clip.file_name);
    if (media.compare(0, run.audio_dir.size() + 1, run.audio_dir + "/") != 0)
        ++stats.clips_outside_audio_dir;
    MelodyneItemLines melodyne;
    if (melodyne_item_lines(clip, media, static_cast<unsigned long>(stats.items_written), melodyne))
        std::fputs(melodyne.guid_lines.c_str(), out);
    std::fprintf(out, "      <SOURCE WAVE\n        FILE %s\n      >\n", rpp_quote(media).c_str());
    const std::string take_fx =
        item_take_fx_text(clip, melodyne.take_fx_entry,
                          static_cast<unsigned long>(stats.items_written));
    if (!take_fx.empty()) std::fputs(take_fx.c_str(), out);
    std::fprintf(out, "    >\n");
    ++stats.items_written;
}
