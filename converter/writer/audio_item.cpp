#include "writer/audio_item.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/clip_item.h"
#include "model/run.h"
#include "platform/platform.h"
#include "readers/media_files.h"
#include "util/number_text.h"
#include "util/quoting.h"
#include "util/text_util.h"
#include "writer/ara_blocks.h"
#include "writer/item_colour.h"
#include "writer/item_take_envelope.h"
#include "writer/line_text.h"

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

// The quoted texts of the media paths recently made into source blocks, a slot per path picked
// by the path's place in memory (the media lookup keeps each path there).
struct QuotedPath {
    std::string path;
    std::string block;
    bool filled = false;
};
using QuotedPaths = std::array<QuotedPath, 64>;

// The item's source block, "<SOURCE WAVE" with the media path quoted for the project. Items
// cycle through a session's few files: the text of each path is kept in its slot of `recent`
// and used again while the slot still holds that same path.
void append_source_block(std::string& text, const std::string& media, QuotedPaths& recent) {
    QuotedPath& slot = recent[(reinterpret_cast<uintptr_t>(&media) >> 4) % recent.size()];
    if (!slot.filled || slot.path != media) {
        slot.path = media;
        slot.block = "      <SOURCE WAVE\n        FILE ";
        append_rpp_quote(slot.block, media, kMaxProjectPath);
        slot.block += "\n      >\n";
        slot.filled = true;
    }
    text += slot.block;
}

}  // namespace

// Per audio file name, the media path found for it, whether that lies in the audio folder, and
// the item's source block. A slot is picked by the name's length and last eight bytes (where a
// session's file names differ: "Take_03.wav"), and the three after it, and used again while it
// holds the same name. Each slot shares the name it was made for, so it never names a text
// that is gone, and the paths it points at are the run's media lookup's, which live as long as
// the run.
struct ItemSources {
    struct Slot {
        SharedText name;
        const std::string* media = nullptr;
        bool in_audio_dir = false;
        std::string block;
    };
    std::array<Slot, 64> slots;
    ItemColourLine colour_line;
    QuotedPaths quoted_paths;

    const Slot& of(Run& run, const SharedText& name) {
        const uint64_t mixed = tail_hash(name);
        // Four slots in a row are tried: a name takes the first free one, or the last.
        const size_t first = static_cast<size_t>(mixed >> 58);
        size_t pick = first;
        for (size_t k = 0; k < 4; ++k) {
            Slot& slot = slots[(first + k) % slots.size()];
            if (!slot.media) {
                pick = (first + k) % slots.size();
                break;
            }
            if (slot.name == name) return slot;
            pick = (first + k) % slots.size();
        }
        Slot& slot = slots[pick];
        const std::string& media = find_media_file(run.media, name);
        const std::string& audio_dir = run.media.audio_dir;
        slot.name = name;
        slot.media = &media;
        slot.in_audio_dir = media.size() > audio_dir.size() &&
                            media.compare(0, audio_dir.size(), audio_dir) == 0 &&
                            media[audio_dir.size()] == '/';
        slot.block.clear();
        append_source_block(slot.block, media, quoted_paths);
        return slot;
    }
};

AudioItemScratch::AudioItemScratch() = default;
AudioItemScratch::~AudioItemScratch() = default;
AudioItemScratch::AudioItemScratch(AudioItemScratch&&) noexcept = default;
AudioItemScratch& AudioItemScratch::operator=(AudioItemScratch&&) noexcept = default;

ItemSources& AudioItemScratch::made_sources() {
    sources_ = std::make_unique<ItemSources>();
    return *sources_;
}

namespace {

// Room for the item's lines up to its name: eight numbers, the fade lines, the colour line,
// the name and the words; then a source block of up to kSourceBlockRoom characters and the
// item's end (a longer block is appended apart).
constexpr size_t kSourceBlockRoom = 512;
constexpr size_t kHeadRoom =
    8 * kNumberRoom + kItemFadeLinesRoom + 32 + kMaxProjectName + 2 + 512 + kSourceBlockRoom + 8;

// Appends the ITEM block of `clip` to `text` and counts it.
void append_audio_item(Run& run, std::string& text, const ClipItem& clip, int lane, int lane_count,
                       const ItemColourTrack* colours, const AraEdits* ara, ItemSources& sources) {
    RunStats& stats = run.stats;

    const double snap =
        clip.sync_offset > 0 && clip.sync_offset < clip.length ? clip.sync_offset : 0.0;
    if (clip.sync_offset > 0) ++stats.clips_sync_point;
    // The item's lines are made in one buffer and appended at once, as far as they can be.
    char head[kHeadRoom];
    char* at = put(head, "    <ITEM\n      POSITION ");
    at = put_fixed(at, clip.start, 10);
    at = put(at, "\n      SNAPOFFS ");
    // Most items have no sync point: a snap offset of +0, written "0".
    at = snap == 0.0 ? put(at, "0") : put_general_whole(at, snap, 10);
    at = put(at, "\n      LENGTH ");
    at = put_fixed(at, clip.length, 10);
    *at++ = '\n';
    ItemFades fades;
    at = put_item_fade_lines(run.stats, at, clip, fades);
    at = clip.muted ? put(at, "      MUTE 1 0\n") : put(at, "      MUTE 0 0\n");
    if (clip.locked) {
        at = put(at, "      LOCK 1\n");
        ++stats.clips_locked;
    }
    at = put(at, "      SOFFS ");
    at = put_fixed(at, clip.offset, 10);
    *at++ = '\n';
    at = put_audio_item_colour(run, at, clip, lane, colours, sources.colour_line);

    if (lane_count > 0) {
        at = put(at, "      YPOS ");
        at = put_fixed(at, static_cast<double>(lane) / lane_count, 6);
        *at++ = ' ';
        at = put_fixed(at, 1.0 / lane_count, 6);
        at = put(at, " 2\n");
    }
    const bool marker_stretch = clip.stretch_markers.size() > 2;
    // Most items play at rate 1 without a pitch shift: those two numbers are known texts.
    at = put(at, "      PLAYRATE ");
    const double rate = marker_stretch ? 1.0 : clip.play_rate;
    at = rate == 1.0 ? put(at, "1.000000000") : put_fixed(at, rate, 9);
    at = put(at, " 1 ");
    at = clip.pitch == 0.0 && !std::signbit(clip.pitch) ? put(at, "0.000000")
                                                       : put_fixed(at, clip.pitch, 6);
    at = put(at, " -1 0 0.0025\n      CHANMODE 0\n      NAME ");
    // Most items have a plain name and nothing between it and the source block: those go out
    // with their source block and the block's end in the one append. `at` is null once what the
    // buffer held has been appended.
    const auto append_head = [&text, &head, &at] {
        if (at) text.append(head, static_cast<size_t>(at - head));
        at = nullptr;
    };
    if (char* const quoted = put_plain_rpp_quote(at, clip.name)) {
        at = quoted;
        *at++ = '\n';
    } else {
        append_head();
        append_rpp_quote(text, clip.name);
        text += '\n';
    }
    const bool volpan = clip.has_gain || clip.channel_side != 0 || clip.polarity;
    // The take envelope carries a drawn fade or a gain line of two or more points; most items
    // have neither.
    const bool take_envelope = fades.in_drawn || fades.out_drawn || clip.gain_line.size() >= 2;
    if (marker_stretch || volpan || take_envelope) append_head();
    if (marker_stretch) append_stretch_markers(text, clip);
    if (volpan) {
        text += "      VOLPAN ";
        append_fixed(text, std::pow(10.0, clip.gain_db / 20.0), 9);
        text += ' ';
        append_general_whole(text, clip.channel_side);
        text += clip.polarity ? " -1 -1\n" : " 1 -1\n";
    }
    if (take_envelope) append_take_volume_envelope(run, text, clip, fades);

    const ItemSources::Slot& source = sources.of(run, clip.file_name);
    if (!source.in_audio_dir) ++stats.clips_outside_audio_dir;
    MelodyneItemLines melodyne;
    if (ara && melodyne_item_lines(run.stats, *ara, clip, *source.media,
                                   static_cast<unsigned long>(stats.items_written), melodyne) &&
        !melodyne.guid_lines.empty()) {
        append_head();
        text.append(melodyne.guid_lines.c_str());  // as far as a C text goes
    }
    if (at && source.block.size() <= kSourceBlockRoom)
        at = put_text(at, source.block);
    else {
        append_head();
        text += source.block;
    }
    // Most items have neither Clip Effects nor Melodyne: no take FX.
    if (!clip.clip_effects.empty() || !melodyne.take_fx_entry.empty()) {
        append_head();
        const std::string take_fx =
            item_take_fx_text(run, clip, melodyne.take_fx_entry,
                              static_cast<unsigned long>(stats.items_written));
        text.append(take_fx.c_str());  // as far as a C text goes
    }
    if (at) {
        at = put(at, "    >\n");
        append_head();
    } else {
        text += "    >\n";
    }
    ++stats.items_written;
}

}  // namespace

void write_audio_item(Run& run, std::FILE* out, const ClipItem& clip, int lane, int lane_count,
                      const ItemColourTrack* colours, const AraEdits* ara) {
    // The item's lines are built in one buffer and written in one call.
    AudioItemScratch scratch;
    std::string& text = scratch.text();
    append_audio_item(run, text, clip, lane, lane_count, colours, ara, scratch.sources());
    std::fwrite(text.data(), 1, text.size(), out);
}

void write_audio_items(Run& run, std::FILE* out, const std::vector<ClipItem>& clips, int lane,
                       int lane_count, const ItemColourTrack* colours, const AraEdits* ara,
                       AudioItemScratch* scratch) {
    if (!scratch) {
        AudioItemScratch own;
        write_audio_items(run, out, clips, lane, lane_count, colours, ara, &own);
        return;
    }
    // The items are gathered a quarter of a megabyte at a time and handed to the stream whole:
    // a project written in the background takes the text itself, without a copy, and gives back
    // an emptied one with its room.
    constexpr size_t kBatch = size_t{256} << 10;
    constexpr size_t kHandedOverFrom = size_t{4} << 10;
    std::string& text = scratch->text();
    text.clear();
    ItemSources& sources = scratch->sources();
    for (const ClipItem& clip : clips) {
        append_audio_item(run, text, clip, lane, lane_count, colours, ara, sources);
        if (text.size() >= kBatch) text = write_handing_over(out, std::move(text));
    }
    // A short list (most tracks of a session of many tracks hold a clip or a few) goes through
    // the stream's own buffer: handing it over flushes the stream first.
    if (text.size() >= kHandedOverFrom)
        text = write_handing_over(out, std::move(text));
    else if (!text.empty())
        std::fwrite(text.data(), 1, text.size(), out);
}
