// REAPER's ReaSurroundPan standing in for Pro Tools' surround panner on a track that feeds a
// surround bus: position, divergence, center percentage, a stereo source's two panners and its
// side value, the LFE level, and for a mono source one parameter envelope per panner control
// that the session automates.
#pragma once
#include <cstdint>
#include <string>

struct Run;

struct SurroundRoute;  // one track's surround routing (the routing pre-pass builds it)

// Clears `out`, fills it with the whole FX chain entry (the "<VST" block, its closing lines
// ending in "      WAK 0 0\n", then the envelopes) and returns a copy of it. Raises the run's
// surround envelope and point counters. `fx_seed` gives the FXID and, per envelope, its EGUID.
std::string write_surround_pan_standin(Run& run, std::string& out, const SurroundRoute& route,
                                       uint32_t fx_seed);
