#include "plugins/fx_chain.h"

int32_t write_fx_chain(FILE* out, const InsertsByStrip& inserts, const std::string& key,
                       const uint8_t* data, uint64_t length, CountByKey& plugin_instances,
                       CountByKey& plugins_no_state, CountByKey& plugins_unrecognized,
                       CountByKey& plugins_offline_named, const char* block_word,
                       bool key_source_flag) {
    (void)inserts;
    (void)data;
    (void)length;
    (void)plugin_instances;
    (void)plugins_no_state;
    (void)plugins_unrecognized;
    (void)plugins_offline_named;
    (void)key_source_flag;
    open_fx_chain(out, key, block_word);
    return 0;
}

void write_trim_polarity(FILE* out, const std::string& key) {
    (void)out;
    (void)key;
}
