// A Pro Tools send written as a receive on its destination track: one AUXRECV line naming the
// source track by its position in the written track list, with the send's level, pan, pre- or
// post-fader mode and mute, and the send's volume and mute automation as envelopes under it;
// and the other routing lines of the track blocks, with the tracks that exist only as send
// destinations.
//
// Every AUXRECV line the converter writes (here and in the post-passes) carries "-1:U" in its
// tenth field, the receive's pan law: -1 is the project's default law, as REAPER writes the
// sends it saves itself (0.5 would be -6 dB, 1 would be 0 dB).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "readers/lane_blocks.h"
#include "writer/track_mixer.h"
#include "writer/writer_context.h"

struct Run;
struct RunStats;

// Writes the receive from track `source_index` at `level_db` and `pan` (REAPER's -1 to 1);
// post-fader when `post_fader` is not 0, else pre-fader. `volume_lane` and `mute_lane` may be
// null. A send whose mute lane has no points and stands off is written muted and counted in
// sends_written_muted. `active` and `arm` are the ACT value and the ARM flag of the envelopes.
// Returns the number of envelope points written. `scratch` is the project's envelope scratch.
int write_aux_receive(Run& run, EnvelopeScratch& scratch, std::FILE* out, int active, int arm,
                      int source_index, double level_db, uint8_t post_fader,
                      const AutomationLane* volume_lane, const AutomationLane* mute_lane,
                      double pan);

// ---- The routing lines of the track blocks ----------------------------------------------------

struct TrackRecord;
struct TrackRowsText;

// Makes the context's list of the tracks with a pre-fader send from its routing (none without
// routing), so each track's facts need not walk every receive of the session.
void index_prefader_send_sources(WriterContext& context);

// What the routing pre-pass and the folder pass say about output track `index`: surround
// source, one-side output, pre-fader send source, Basic folder and the ISBUS text.
TrackRoutingFacts track_routing_facts(const RunStats& stats, const TrackRecord& track, unsigned long index,
                                      const WriterContext& context);

// The channel count, main send and routing receives of output track `index`: NCHAN, FX,
// TRACKID, MAINSEND, MAINSEND_NCH for a track whose width comes from its key inputs alone,
// the side-chain receives, the alternate-take feeds and the outputs routed into the track.
// Keeps the count in the chain context's current_nchan for the FX chain and makes the
// surround panner text of a surround route source. Returns the count.
int write_routing_rows(Run& run, std::FILE* out, const TrackRecord& track, unsigned long index,
                       WriterContext& context);
// The same rows gathered in `rows` after what it holds (which goes to `out` first where a
// receive line follows and where its room runs out); the rows left in it are the caller's to
// write.
int put_routing_rows(Run& run, TrackRowsText& rows, std::FILE* out, const TrackRecord& track,
                     unsigned long index, WriterContext& context);

// True when the track has a first side-chain key source (its FX chain pins the key input).
bool track_has_key_input(const TrackRecord& track, const WriterContext& context);

// The receives of the sends into the track (by its written name), skipping the track itself.
void write_track_receives(Run& run, std::FILE* out, const TrackRecord& track, unsigned long index,
                          WriterContext& context);

// After the video tracks: one track per send destination whose receives no written track
// took, in name order, with its strip's mixer state, FX chain, receives and envelopes.
void write_receive_only_tracks(Run& run, std::FILE* out, const uint8_t* bytes, uint64_t length,
                               WriterContext& context);
