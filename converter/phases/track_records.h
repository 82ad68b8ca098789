// Lookups on the mixer facts' view states (one per Pro Tools track name), the SHOWINMIX line of a
// hidden track, the polarity a track gets from its Avid Trim inserts, and the stereo-pan test
// on a mixer strip.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>

#include "model/name_table.h"
#include "readers/mixer_strips.h"
#include "readers/strip_records.h"
#include "util/pointer_set.h"

struct RunStats;
struct TrimInverts;
struct MixerTables;

// The view state table's entry under the track name, else under the strip name (its key is the
// name it was found by); null when neither.
using ViewStateEntry = NameTable<ViewState>::Entry;
const ViewStateEntry* view_state_entry(const MixerTables& mixer, const std::string& name,
                                       const std::string& strip_name);
// The view state stored under the track name, else under the strip name; null when neither.
const ViewState* view_state_ptr(const MixerTables& mixer, const std::string& name,
                               const std::string& strip_name);
// The found record's height, a negative height read as 0; 0 when none.
int32_t view_state_height(const MixerTables& mixer, const std::string& name, const std::string& strip_name);
// 1 when the found record is solo safe, else 0.
int32_t view_state_solo_safe(const MixerTables& mixer, const std::string& name, const std::string& strip_name);
// 2 when the found record is soloed, else 0.
int32_t view_state_solo(const MixerTables& mixer, const std::string& name, const std::string& strip_name);
// REAPER's automation mode for the track's Pro Tools mode: Off, Read and Touch as they are,
// Latch and Touch/Latch as Latch (4), Write as 3; `fallback` for any other mode or no record.
int32_t view_state_automode(const MixerTables& mixer, const std::string& name, const std::string& strip_name,
                            int32_t fallback);
// The same four, of a record already found (null: none), for a writer that asks all of them.
int32_t view_state_height(const ViewState* view);
int32_t view_state_solo_safe(const ViewState* view);
int32_t view_state_solo(const ViewState* view);
int32_t view_state_automode(const ViewState* view, int32_t fallback);

// The view states (entries of the mixer's view state table) whose SHOWINMIX line is written.
using ViewStatesDone = PointerSet<ViewState>;

// Writes the SHOWINMIX line of a hidden track and counts the track's view facts, once per
// view state (the track name's when the table holds it, else the strip name's; `done` holds
// those already written); sets `envelope_active` (the ACT of the next envelopes) from the view state's
// automation mode.
void write_showinmix(RunStats& stats, const MixerTables& mixer, ViewStatesDone& done,
                     int& envelope_active, std::FILE* out,
                     const std::string& name, const std::string& strip_name);
// The same for the entry view_state_entry found (null: none), for a writer that has it.
void write_showinmix(RunStats& stats, const ViewStateEntry* entry, ViewStatesDone& done,
                     int& envelope_active, std::FILE* out);

// The IPHASE value (0 or 1) from the inverting Trims counted for the strip (or the track, or
// the track a lane belongs to). A Trim that inverts one side only leaves the track in phase and
// names the side in `one_sided` (strip name -> side), for the FX chain's polarity processor.
// 0 without `trims`.
int32_t track_polarity(RunStats& stats, const TrimInverts* trims, std::map<std::string, int>& one_sided,
                       const std::string& strip_name, const std::string& name);

// True when the strip is stereo, its second pan value is in use and one of its two pan lanes
// holds points.
bool strip_has_stereo_pan_automation(const MixerStripRecord& strip);
