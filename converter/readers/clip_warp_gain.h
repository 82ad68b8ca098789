// Facts bound to clips by the clip's name: the Elastic Audio warp map, the clip gain, the clip
// gain line, the pitch shift and the Clip Effects settings.
//
// A clip's name sits in a content-type 0x2628 block (u32 length at P+9, the bytes at P+13).
// Each reader scans the session bytes linearly and fills maps keyed by that name; when one name
// occurs in several blocks, the later block's value wins. None reports an error; blocks that
// fail their tests are skipped, so a clip without a matching block is absent from the map.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "readers/clip_attributes.h"
#include "readers/session_values.h"

class SessionMemo;

// One point of an Elastic Audio warp map. The first member is the value and the second the
// time axis for the time mapper.
struct WarpPoint {
    double timeline = 0.0;  // ticks (the map was stored with the 10^12 offset) or samples
    double source = 0.0;    // samples
};

// Clip name -> warp map (two or more points). `origins`, when given, receives clip name ->
// warp origin in samples; `sample_maps`, when given, holds the names whose maps are stored in
// samples (their timeline members are then the raw stored values).
void read_warp_maps(const uint8_t* bytes, uint64_t length,
                    std::map<std::string, std::vector<WarpPoint>>& maps,
                    std::map<std::string, double>* origins = nullptr,
                    std::set<std::string>* sample_maps = nullptr);

// Clip name -> clip gain in dB (the first point of the clip's gain list).
void read_clip_gains(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                     std::map<std::string, double>& gains);

// Clip name -> clip gain line (lists of two or more points). `count_mismatch`, when given,
// counts gain lists whose stored point count disagrees with their size.
void read_clip_gain_lines(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                          std::map<std::string, std::vector<GainPoint>>& lines,
                          uint32_t* count_mismatch = nullptr);

// Clip name -> pitch shift in semitones (not 0, within -48 to 48).
void read_clip_pitch(const uint8_t* bytes, uint64_t length, std::map<std::string, double>& pitch);

// Clip name -> the clip's Clip Effects parameter records. Cleared first.
void read_clip_effects(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                       std::map<std::string, std::vector<PxRecord>>& effects);
