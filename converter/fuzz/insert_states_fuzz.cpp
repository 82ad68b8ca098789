// Decodes arbitrary bytes as a session's plug-in inserts, with the readers the later stages run
// on every decoded insert.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "plugins/insert_states.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<PluginRecord> records;
    decode_insert_states(size ? data : nullptr, size, nullptr, records);
    for (const PluginRecord& r : records) {
        std::map<std::string, double> values;
        read_elck_values(data, r.block_offset, r.state_end, values);
        uint64_t offset = 0;
        uint32_t chunk_size = 0, count = 0;
        find_elck(data, r.block_offset, r.state_end, offset, chunk_size, &count);
        xml_element_text(data, r.block_offset, r.state_end, "PluginName");
    }
    return 0;
}
