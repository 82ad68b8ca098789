#include "writer/track_block.h"

#include <string>

#include "phases/run_state.h"
#include "phases/track_record.h"
#include "util/ids.h"
#include "util/quoting.h"
#include "writer/audio_item.h"

namespace {

// REAPER's colour word for a track without a colour of its own.
constexpr unsigned long kNoTrackColour = 16576;

}  // namespace

void write_track_block(std::FILE* out, const TrackRecord& track, unsigned long index,
                       const uint8_t* bytes, uint64_t length, WriterContext& context) {
    RunState& run = run_state();
    const std::string key = track.strip_name.empty() ? track.name : track.strip_name;

    if (!run.settings.no_track_colors) ++run.stats.tracks_no_color;
    const int beat = -1;           // no timebase recorded: the project's own
    const int automation_mode = 0;
    std::fprintf(out, "  <TRACK %s\n    NAME %s\n    PEAKCOL %lu\n    BEAT %d\n    AUTOMODE %d\n",
                 guid_from_seed(static_cast<uint32_t>(index + 1)).c_str(),
                 rpp_quote(track.name).c_str(), kNoTrackColour, beat, automation_mode);

    const int mute = track.inactive || track.voice_off ? 1 : 0;
    std::fprintf(out,
                 "    VOLPAN %.6f %g -1 %.6f %.6f\n    MUTESOLO %d %d %d\n    IPHASE %d\n"
                 "    ISBUS %s\n",
                 1.0, track.pan, -1.0, 1.0, mute, 0, 0, 0, "0 0");
    std::fprintf(out,
                 "    FREEMODE %d\n    TRACKHEIGHT %d 0 0 0 0 0 0\n    INQ 0 0 0 0.5 100 0 0 100\n",
                 track.playlists.empty() ? 0 : 2, 0);
    std::fprintf(out, "    NCHAN %d\n    FX 1\n    TRACKID %s\n    MAINSEND %d 0\n", 2,
                 guid_from_seed(static_cast<uint32_t>(index + 0x2329)).c_str(), 1);
    write_fx_chain(out, context.inserts, key, bytes, length, context.plugin_instances,
                   context.plugins_no_state, context.plugins_unrecognized,
                   context.plugins_offline_named, "FXCHAIN", false);

    for (const auto& clip : track.items) write_audio_item(out, clip);
    std::fprintf(out, "  >\n");
}
