/*
 * Turns six group masks into one GROUP_FLAGS line by filling a slot array and printing it up to
 * the last slot that is not 0. write_group_flags formats through put_group_flags and writes
 * nothing when the end comes back unmoved.
 */
#include "writer/group_flags.h"

#include "util/number_text.h"
#include "writer/line_text.h"

namespace {

// The highest slot filled is 21. kGroupFlagsRoom counts the same 22 slots, so both must change
// together.
constexpr int kGroupSlots = 22;

}  // namespace

char* put_group_flags(char* at, uint32_t volume, uint32_t vca_lead, uint32_t vca_follow,
                      uint32_t mute, uint32_t solo, uint32_t automode) {
    if ((volume | vca_lead | vca_follow | mute | solo | automode) == 0) return at;  // most tracks
    uint32_t slots[kGroupSlots] = {};
    slots[0] = slots[1] = volume;
    slots[4] = slots[5] = mute;
    slots[6] = slots[7] = solo;
    slots[12] = slots[13] = automode;
    slots[20] = vca_lead;
    slots[21] = vca_follow;
    // Only trailing zeros are dropped, since a value's place is its slot number: mute = 1 alone
    // gives "0 0 0 0 1 1".
    int last = kGroupSlots - 1;
    while (last >= 0 && slots[last] == 0) --last;
    if (last < 0) return at;
    at = put(at, "    GROUP_FLAGS");
    for (int i = 0; i <= last; ++i) {
        *at++ = ' ';
        at = put_int(at, slots[i]);
    }
    *at++ = '\n';
    return at;
}

void write_group_flags(std::FILE* out, uint32_t volume, uint32_t vca_lead, uint32_t vca_follow,
                       uint32_t mute, uint32_t solo, uint32_t automode) {
    char line[kGroupFlagsRoom];
    const char* end = put_group_flags(line, volume, vca_lead, vca_follow, mute, solo, automode);
    if (end != line) std::fwrite(line, 1, static_cast<size_t>(end - line), out);
}
