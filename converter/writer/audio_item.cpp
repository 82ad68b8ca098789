#include "writer/audio_item.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "model/clip_item.h"
#include "model/run.h"
#include "readers/media_files.h"
#include "util/number_text.h"
#include "util/quoting.h"
#include "writer/ara_blocks.h"
#include "writer/item_colour.h"
#include "writer/item_take_envelope.h"

namespace {

// Stretch markers on SM lines: the first marker plain, each further one after " + ", and a new
// SM line at every 28th marker.
void append_stretch_markers(std::string& text, const ClipItem& clip) {
    text += "      SM";
    for (size_t k = 0; k < clip.stretch_markers.size(); ++k) {
        const auto& marker = clip.stretch_markers[k];
        if (k == 0)
            text += ' ';
        else if (k % 28 == 0)
            text += "\n      SM ";
        else
            text += " + ";
        append_fixed(text, marker.first, 10);
        text += ' ';
        append_fixed(text, marker.second, 10);
    }
    text += '\n';
}

// The media path quoted for the project. Items cycle through a session's few files: the quoted
// text of each path is kept in a slot picked by the path's place in memory (the lookup's cache
// keeps it there) and used again while the slot still holds that same path.
void append_quoted_media_path(std::string& text, const std::string& media) {
    struct Quoted {
        std::string path;
        std::string quoted;
        bool filled = false;
    };
    // Made at the first item, so a run that writes none does not pay for it.
    static thread_local std::unique_ptr<std::array<Quoted, 64>> recent;
    if (!recent) recent = std::make_unique<std::array<Quoted, 64>>();
    Quoted& slot = (*recent)[(reinterpret_cast<uintptr_t>(&media) >> 4) % recent->size()];
    if (!slot.filled || slot.path != media) {
        slot.path = media;
        slot.quoted.clear();
        append_rpp_quote(slot.quoted, media, kMaxProjectPath);
        slot.filled = true;
    }
    text += slot.quoted;
}

}  // namespace

void write_audio_item(Run& run, std::FILE* out, const ClipItem& clip, int lane, int lane_count,
                      const ItemColourTrack* colours, const AraEdits* ara) {
    RunStats& stats = run.stats;

    const double snap =
        clip.sync_offset > 0 && clip.sync_offset < clip.length ? clip.sync_offset : 0.0;
    if (clip.sync_offset > 0) ++stats.clips_sync_point;
    // One buffer for all items: its capacity carries over, so an item's lines are built without
    // allocating and written in one call.
    static thread_local std::string text;
    text = "    <ITEM\n      POSITION ";
    append_fixed(text, clip.start, 10);
    text += "\n      SNAPOFFS ";
    append_general_whole(text, snap, 10);
    text += "\n      LENGTH ";
    append_fixed(text, clip.length, 10);
    text += '\n';
    const ItemFades fades = append_item_fade_lines(run, text, clip);
    text += clip.muted ? "      MUTE 1 0\n" : "      MUTE 0 0\n";
    if (clip.locked) {
        text += "      LOCK 1\n";
        ++stats.clips_locked;
    }
    text += "      SOFFS ";
    append_fixed(text, clip.offset, 10);
    text += '\n';
    append_audio_item_colour(run, text, clip, lane, colours);

    if (lane_count > 0) {
        text += "      YPOS ";
        append_fixed(text, static_cast<double>(lane) / lane_count, 6);
        text += ' ';
        append_fixed(text, 1.0 / lane_count, 6);
        text += " 2\n";
    }
    const bool marker_stretch = clip.stretch_markers.size() > 2;
    text += "      PLAYRATE ";
    append_fixed(text, marker_stretch ? 1.0 : clip.play_rate, 9);
    text += " 1 ";
    append_fixed(text, clip.pitch, 6);
    text += " -1 0 0.0025\n      CHANMODE 0\n      NAME ";
    append_rpp_quote(text, clip.name);
    text += '\n';
    if (marker_stretch) append_stretch_markers(text, clip);
    if (clip.has_gain || clip.channel_side != 0 || clip.polarity) {
        text += "      VOLPAN ";
        append_fixed(text, std::pow(10.0, clip.gain_db / 20.0), 9);
        text += ' ';
        append_general_whole(text, clip.channel_side);
        text += clip.polarity ? " -1 -1\n" : " 1 -1\n";
    }
    append_take_volume_envelope(run, text, clip, fades);

    const std::string& media = find_media_file(run.media, clip.file_name);
    const std::string& audio_dir = run.media.audio_dir;
    const bool in_audio_dir = media.size() > audio_dir.size() &&
                              media.compare(0, audio_dir.size(), audio_dir) == 0 &&
                              media[audio_dir.size()] == '/';
    if (!in_audio_dir) ++stats.clips_outside_audio_dir;
    MelodyneItemLines melodyne;
    if (ara && melodyne_item_lines(run, *ara, clip, media,
                                   static_cast<unsigned long>(stats.items_written), melodyne))
        text.append(melodyne.guid_lines.c_str());  // as far as a C text goes
    text += "      <SOURCE WAVE\n        FILE ";
    append_quoted_media_path(text, media);
    text += "\n      >\n";
    const std::string take_fx =
        item_take_fx_text(run, clip, melodyne.take_fx_entry,
                          static_cast<unsigned long>(stats.items_written));
    text.append(take_fx.c_str());  // as far as a C text goes
    text += "    >\n";
    std::fwrite(text.data(), 1, text.size(), out);
    ++stats.items_written;
}
