/*
 * Rebuilds the list from scratch on each call, copying track records and clips, so a repeat call
 * does not append the tracks twice.
 */
#include "phases/output_tracks.h"

void build_output_tracks(SessionModel& model) {
    model.output_tracks.clear();
    for (const uint16_t index : model.track_order) {
        TrackRecord track = model.tracks_by_index[index];
        track.strip_name = track.name;
        const auto clips = model.clips_by_track.find(index);
        if (clips != model.clips_by_track.end()) track.items = clips->second;
        model.output_tracks.push_back(std::move(track));
    }
}
