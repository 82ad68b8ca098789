// REAPER's surround panner standing in for Pro Tools' surround panning. This build writes
// none: the text stays empty.
#pragma once
#include <cstdint>
#include <string>

struct SurroundRoute;  // one track's surround routing (the routing pre-pass builds it)

std::string write_surround_pan_standin(std::string& out, const SurroundRoute& route,
                                       uint32_t fx_seed);
