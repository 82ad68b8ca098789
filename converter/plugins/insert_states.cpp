#include "plugins/insert_states.h"

void decode_insert_states(const uint8_t* data, uint64_t length, std::vector<PluginRecord>& out) {
    (void)data;
    (void)length;
    out.clear();
}
