// The one-sided polarity flip of Avid's Trim: REAPER's JS "IX/StereoPhaseInvert" at the top of
// a stereo track's FX chain, set to invert the one channel the session's Trims flip.
#pragma once
#include <cstdio>
#include <string>

struct ChainContext;
struct Run;

// Inside an open FX chain: the polarity block for the track `key` when the chain's one-sided
// polarity flips name it and stand-ins are allowed; nothing otherwise.
void write_trim_polarity(Run& run, const ChainContext& chain, FILE* out, const std::string& key);
std::string trim_polarity_text(Run& run, const ChainContext& chain, const std::string& key);
