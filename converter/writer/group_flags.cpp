#include "writer/group_flags.h"

namespace {

constexpr int kGroupSlots = 22;

}  // namespace

void write_group_flags(std::FILE* out, uint32_t volume, uint32_t vca_lead, uint32_t vca_follow,
                       uint32_t mute, uint32_t solo, uint32_t automode) {
    uint32_t slots[kGroupSlots] = {};
    slots[0] = slots[1] = volume;
    slots[4] = slots[5] = mute;
    slots[6] = slots[7] = solo;
    slots[12] = slots[13] = automode;
    slots[20] = vca_lead;
    slots[21] = vca_follow;
    int last = kGroupSlots - 1;
    while (last >= 0 && slots[last] == 0) --last;
    if (last < 0) return;
    std::fprintf(out, "%sGROUP_FLAGS", "    ");
    for (int i = 0; i <= last; ++i) std::fprintf(out, " %u", static_cast<unsigned>(slots[i]));
    std::fprintf(out, "\n");
}
