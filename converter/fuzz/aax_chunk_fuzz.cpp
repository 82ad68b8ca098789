// Decodes arbitrary bytes as a session's plug-in inserts and converts every insert's state for
// builds of each kind (VST2, VST3, JUCE-made VST3, CLAP, prefixed and value layouts), under
// every state kind and the codes that have layouts of their own, then writes the blocks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/run.h"
#include "plugins/aax_chunk.h"
#include "plugins/fx_blocks.h"
#include "plugins/insert_states.h"

namespace {

// The prefixed row uses all 20 bytes as its prefix and the first 3 again as its suffix; the bytes
// all differ, so a shifted copy shows.
const unsigned char kPrefix[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};

// Each later row starts as a copy of an earlier one and changes what makes its kind, so the key
// and the pin counts are the same in all.
std::vector<CatalogRecord> rows() {
    std::vector<CatalogRecord> list;
    CatalogRecord vst2;
    vst2.key = "Lin6Helx";
    vst2.fx_name = "VST: X (Y)";
    vst2.file_name = "X.dll";
    vst2.ident = "1234";
    vst2.pins_in = 2;
    vst2.pins_out = 2;
    list.push_back(vst2);
    CatalogRecord vst3 = vst2;
    vst3.ident = "1234{F2AEE70D00DE4F4E0123456789ABCDEF}";
    list.push_back(vst3);
    CatalogRecord juce = vst2;
    // JUCE starts the class ids of its VST3 builds with these two words, ABCDEF01 and 9182FAEB.
    juce.ident = "1234{ABCDEF019182FAEB4162636465666768}";
    list.push_back(juce);
    CatalogRecord clap = vst2;
    clap.fx_name = "CLAP: X (Y)";
    clap.ident = "org.x";
    clap.preset_text = "Default Setting";
    list.push_back(clap);
    CatalogRecord prefixed = vst2;
    prefixed.state_prefix = kPrefix;
    prefixed.state_prefix_size = sizeof kPrefix;
    prefixed.state_suffix = kPrefix;
    prefixed.state_suffix_size = 3;
    prefixed.layout_size = 1;
    list.push_back(prefixed);
    CatalogRecord values = vst3;
    values.values_layout = 1;
    values.values_count = 5;
    values.values_pad = 3;
    values.state_bytes = 12;
    list.push_back(values);
    CatalogRecord preset = vst3;
    preset.preset_text = "Default Setting";
    list.push_back(preset);
    return list;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<CatalogRecord> kRows = rows();
    // The null entry keeps the code that was decoded; the others replace it, so these layouts are
    // reached without the input having to spell their codes.
    static const char* const kCodes[] = {nullptr, "Lin66SAX", "AntrVMax", "AntrAPan", "JptrATLv",
                                         "xlnAxaAK", "FabFFC2p", "Abcdefgh"};
    Run run;
    std::vector<PluginRecord> records;
    decode_insert_states(size ? data : nullptr, size, nullptr, records);
    // Each insert costs 8 codes times 14 kinds times 7 rows, 784 conversions, so four of them
    // already make 3136 for one input.
    if (records.size() > 4) records.resize(4);
    for (const PluginRecord& decoded : records) {
        for (const char* code : kCodes) {
            for (uint32_t kind = 0; kind <= 13; ++kind) {
                // A fresh copy for each kind keeps the code and kind set here out of the next
                // round and out of the decoded record.
                PluginRecord r = decoded;
                if (code) r.code = code;
                r.state_kind = kind;
                for (const CatalogRecord& row : kRows) {
                    const std::string state = convert_aax_chunk(run, r, row, data, size, true, true);
                    // The block text is written just for the insert as it was decoded, once for
                    // each row; a decoded kind above 13 never gets here.
                    if (kind == decoded.state_kind && !code)
                        vst2_or_clap_block_text(row, state, r.preset_name, 1, 0);
                }
            }
        }
        vst3_placeholder_text(decoded.preset_name, decoded, decoded.block_offset, 2);
    }
    return 0;
}
