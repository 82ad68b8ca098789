// Clip gain, Clip Effects and the Melodyne (ARA) documents of the clips.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "model/clip_item.h"
#include "model/track_map.h"
#include "plugins/melodyne_archive.h"
#include "readers/session_values.h"

struct RunStats;
struct AraEdits;
class SessionMemo;

// Each clip takes its clip gain and gain line by name, plus the gain of the clip group that
// plays it (a group's gain line is counted, not carried).
void apply_clip_gains(RunStats& stats, const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                      TrackMap<std::vector<ClipItem>>& clips_by_track);

// True when a Clip Effects setting differs from its default (other than the polarity switch,
// which sets `polarity` instead).
bool clip_effects_active(const std::vector<PxRecord>& params, bool& polarity);

// Each clip takes its Clip Effects list when any setting is active, and its polarity.
void apply_clip_effects(RunStats& stats, const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                        TrackMap<std::vector<ClipItem>>& clips_by_track);

// Binds clips to the session's ARA edit sets (read into `ara`) and, unless `no_ara`, reads the
// Melodyne documents from the session's "ARA Data" folder into its archives.
void link_melodyne_documents(RunStats& stats, const uint8_t* bytes, uint64_t length,
                             SessionMemo* memo, const std::string& session_path, bool no_ara,
                             TrackMap<std::vector<ClipItem>>& clips_by_track,
                             AraEdits& ara);

// The most bytes a Melodyne document file may hold, and the most its container may inflate to.
constexpr uint64_t kMaxMelodyneFileBytes = uint64_t(32) << 20;
constexpr uint64_t kMaxMelodyneInflatedBytes = uint64_t(64) << 20;

// Reads and decodes one Melodyne document. `opened` tells whether the file opened; false with
// `opened` set means it is not a document this converter reads (also when it is too large).
bool read_melodyne_document(const std::string& path, MelodyneArchive& archive, bool& opened);
