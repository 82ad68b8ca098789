// Frozen tracks kept frozen (--keep-frozen): the track's visible FX chain is empty, its live FX
// chain and its items go into a "<FREEZE 0" block from which REAPER can unfreeze them, and the
// render plays as a locked item named "Freeze 1".
//
// The hidden part of the block is collected in a temporary stream (the project path followed
// by ".freeze.tmp"; the null device under --check) while the track block is written, and
// copied into the FREEZE block once the track's items are done.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct Run;

#include "model/session_model.h"

// One track's freeze while its block is written. A track written unfrozen leaves it idle.
struct FrozenTrack {
    bool active = false;         // the track is being written frozen
    std::FILE* project = nullptr;
    std::FILE* temp = nullptr;   // the FREEZE block's content until it is copied
    std::string temp_path;       // the temporary file; empty for the null device
    std::vector<FreezeRender> renders;
    std::string render_path;     // the render's media path
    double render_seconds = 0;   // the render's length
};

// Why the renders cannot be kept as a freeze, or an empty text when they can: the render count
// and names, the render on disk, no alternate playlist lanes, no surround panner, a readable
// render. On success `render_path` and `render_seconds` hold the render's path and length.
std::string freeze_refusal(Run& run, const std::vector<FreezeRender>& renders, bool has_lanes,
                           bool feeds_surround_panner, std::string& render_path,
                           double& render_seconds);

// The decision for one track under --keep-frozen: a track whose key has no freeze renders in
// `renders` (or without `renders`) is simply not frozen; a refused freeze stores its reason under
// the key in `frozen_unfrozen`. `feeds_surround_panner`: the track's chain ends with a surround
// panner. Returns true when the track is written frozen; the temporary stream is then open.
bool begin_frozen_track(Run& run, const FreezeRenders* renders, FrozenTrack& frozen,
                        std::FILE* project, const std::string& key, bool has_lanes,
                        bool feeds_surround_panner);

// The empty FX chain a frozen track shows, written where its FX chain would go.
void write_frozen_fx_chain(std::FILE* project);

// After the track's items: the FREEZE block with the collected content (the temporary file is
// closed and removed; the null device is only closed), then the locked render item per render,
// and the count of tracks kept frozen. `track_index` is the track's position from 0.
void finish_frozen_track(Run& run, FrozenTrack& frozen, unsigned long track_index);

