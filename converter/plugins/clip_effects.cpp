#include "plugins/clip_effects.h"

std::string write_clip_effects(std::string& out, const std::vector<PxRecord>& effects,
                               int side_flag, uint32_t fx_seed) {
    (void)effects;
    (void)side_flag;
    (void)fx_seed;
    out.clear();
    return out;
}
