/*
 * Lends out the mixer positions held by the marker walk, without copying them.
 */
#include "readers/mixer_block_marks.h"

#include "readers/marker_walk.h"

const std::vector<uint32_t>* mixer_block_marks(const uint8_t* bytes, uint64_t length,
                                               SessionMemo* memo) {
    // A null walk gives null, which makes for_each_mixer_mark scan the buffer itself.
    const MarkerWalk* walk = marker_walk(bytes, length, memo);
    return walk ? &walk->mixer_marks : nullptr;
}
