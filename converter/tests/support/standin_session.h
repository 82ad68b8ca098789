// A built session whose inserts are Avid's stock processors, the ones the converter writes as
// REAPER's own processors: an EQ3 7-Band, a Dyn3 Compressor/Limiter, a Dyn3 Expander/Gate keyed
// from another track, a Channel Strip and Avid Trims with polarity, with automation lanes on
// some of their parameters, beside a VST2 plug-in whose lane names its own parameter number.
//
//   const testsupport::TempDir dir;
//   ConvertOptions o;
//   o.session_path = testsupport::write_standin_session(dir);
//   o.vstini_path = testsupport::write_plugin_caches(dir);  // support/mix_sessions.h
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/session_builder.h"
#include "support/test_paths.h"

namespace testsupport {

// An insert block (0x1038) of `code` holding one chunk tagged `tag` ("elck" for a chunk of
// named values) with `data`; `channels` is the insert's channel count.
BlockNode avid_insert_node(const std::string& code, const std::string& tag, const Bytes& data,
                           uint8_t channels = 1);

// Control values as Pro Tools stores them for EQ3 and Dyn3: one 16-byte "d_" tag per value,
// then the value as a big-endian double.
Bytes control_value_bytes(const std::vector<double>& values);

// A chunk of named values ("elck"): four unread bytes, then per value its "d_" name padded
// with zero bytes to a multiple of four (at least one zero), then the big-endian double.
Bytes named_value_bytes(const std::vector<std::pair<std::string, double>>& values);

// Avid Trim's entries: per channel the gain word and the polarity switch (0x7FFFFFFF for on),
// big-endian, each entry after the first behind its own "DigiTrim" tag.
Bytes trim_entry_bytes(const std::vector<std::pair<uint32_t, bool>>& channels);

// One automated parameter of an insert (0x260f holding its 0x260b values): its name, Pro Tools
// index, stored text, the value before the first point (0..1) and the points (sample
// position, value 0..1).
BlockNode param_lane_node(const std::string& name, uint32_t index, const std::string& text,
                          double initial, const std::vector<std::pair<uint32_t, double>>& points);

// The tracks in edit window order: "Vox" (mono: EQ3 7-Band, Dyn3 Compressor/Limiter, a VST2,
// Channel Strip, and a Trim at +3 dB inverting polarity), "Kick" (mono, the key source),
// "Snare" (mono: Dyn3 Expander/Gate keyed from Kick) and "Gtr" (stereo: a Trim at 0 dB
// inverting the left channel only).
const std::vector<std::string>& standin_session_tracks();

// Writes "Standins.ptx" into `dir`; returns its path (empty when it cannot be written).
std::string write_standin_session(const TempDir& dir);

}  // namespace testsupport
