#include "plugins/surround_pan.h"

std::string write_surround_pan_standin(std::string& out, const SurroundRoute& route,
                                       uint32_t fx_seed) {
    (void)route;
    (void)fx_seed;
    out.clear();
    return out;
}
