// A built session whose clips carry Pro Tools Clip Effects: the settings table (0x4400) with
// one entry per clip that has them, and each such clip's entry in the region list referring to
// its settings by key.
//
//   const testsupport::TempDir dir;
//   ConvertOptions o;
//   o.session_path = testsupport::write_clip_effects_session(dir);
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/session_builder.h"
#include "support/test_paths.h"

namespace testsupport {

// One Clip Effects parameter record ("px" 1 0, lengths, name, the value's eight bytes).
Bytes clip_effect_record(const std::string& name, double value);

// The Clip Effects settings table (0x4400): per entry its key and its parameter records.
BlockNode clip_effects_table_block(const std::vector<std::pair<uint64_t, Bytes>>& entries);

// Makes the region list entry `region` (0x2629, as region_list_block writes it) refer to the
// Clip Effects settings of `key`: the key and a 0x4403 block after its file index.
void refer_to_clip_effects(BlockNode& region, uint64_t key);

// The tracks in edit window order: "Vox" with the clips "Vox" (no Clip Effects) at 0 s,
// "Vox Verse" (EQ Low Gain and Cmp Ratio changed) at 1 s and "Vox Flip" (only the polarity
// switched) at 2 s; "Gtr" with "Gtr Trim" (Input Trim +18 dB) at 0 s. Each clip is a second.
const std::vector<std::string>& clip_effects_session_tracks();

// Writes "ClipEffects.ptx" into `dir`; returns its path (empty when it cannot be written).
std::string write_clip_effects_session(const TempDir& dir);

}  // namespace testsupport
