#include "plugins/plugin_tables.h"

int load_learned_plugins(const std::string& program_path) {
    (void)program_path;
    return 0;
}

int load_param_table(const std::string& path) {
    (void)path;
    return 0;
}

void rebuild_param_maps() {}
