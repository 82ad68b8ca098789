#include "plugins/catalog.h"

namespace {
bool g_catalog_built = false;
CatalogRecord g_builtin_catalog[44];  // all-zero rows: the walk ends at the first one
}  // namespace

void init_plugin_catalog() {
    for (auto& row : g_builtin_catalog) row = CatalogRecord{};
    g_catalog_built = true;
}

bool plugin_catalog_built() { return g_catalog_built; }

void plugin_key(std::string& key, const PluginRecord& record) {
    key = record.code;
    if (record.state_kind == kWavesPresetTreeStateKind && record.waves_subcomp.size() == 4)
        key += record.waves_subcomp;
}

const CatalogRecord* find_catalog_record(const std::string& key) {
    (void)key;
    return nullptr;
}
