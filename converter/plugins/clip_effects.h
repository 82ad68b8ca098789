// Clip Effects (a Channel Strip run on a clip) written as the clip's take FX: the stored
// normalised parameter values are turned into the Channel Strip's units and written as the same
// row of REAPER processors, wrapped in a "<TAKEFX" chain. Also the run's Clip Effects counts.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Run;

struct PxRecord;  // one stored Clip Effects parameter (the session readers')

// One Clip Effects parameter and its default normalised value.
struct ClipEffectDefault {
    const char* name;
    double value;
};

// The 60 parameters Clip Effects store, in their fixed order, with their defaults.
extern const ClipEffectDefault kClipEffectDefaults[60];

// The stored value (its eight bytes read as a double) of the first record with this exact
// name; else the name's default; 0 for a name that is not a Clip Effects parameter.
double clip_effect_value(const std::vector<PxRecord>& effects, const std::string& name);

// Whether a known parameter differs from its default by 0.0001 or more (false for a name that
// is not a Clip Effects parameter).
bool clip_effect_changed(const std::vector<PxRecord>& effects, const std::string& name);

// Clears `out` and fills it with the clip's take FX chain, or leaves it empty when nothing
// needs writing; returns a copy. The chain begins with the 64-byte opening
// "      <TAKEFX\n        SHOW 0\n        LASTSEL 0\n        DOCKED 0\n" (the item writer puts
// its Melodyne entry right after it) and ends with "      >\n". `side_flag`: the item is one
// side of a split stereo clip. `fx_seed`: the first block's id seed. Sets the FX indent to
// eight spaces and counts the clip's notes, processors and the clip itself in the run's stats.
std::string write_clip_effects(Run& run, std::string& out, const std::vector<PxRecord>& effects,
                               int side_flag, uint32_t fx_seed);
