// A bars, beats and ticks value as the session stores it.
#pragma once

#include <cstdint>

// A value of the form bars|beats|ticks.
struct BbtValue {
    uint32_t bars = 0;
    uint32_t beats = 0;
    uint32_t ticks = 0;
};
