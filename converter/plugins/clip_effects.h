// Clip Effects as a take FX block. This build writes none: the text stays empty.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct PxRecord;  // one stored Clip Effects parameter (the session readers')

std::string write_clip_effects(std::string& out, const std::vector<PxRecord>& effects,
                               int side_flag, uint32_t fx_seed);
