/*
 * Builds cache rows of the three plug-in kinds. The VST3 and CLAP rows start as a VST2 row with id
 * 0, which splits the name, then add their own id and flag.
 */
#include "support/plugin_entries.h"

#include "support/byte_text.h"

namespace testsupport {

ReaperPluginEntry vst2(const std::string& file, const std::string& name, uint32_t id) {
    ReaperPluginEntry e;
    e.file = file;
    e.name = name;
    // "Comp (Mono) (Acme)" is cut at its last " (" to "Comp (Mono)".
    const size_t paren = name.rfind(" (");
    e.short_name = paren == std::string::npos ? name : name.substr(0, paren);
    e.unique_id = id;
    return e;
}

ReaperPluginEntry vst3(const std::string& file, const std::string& name, const std::string& bytes16) {
    ReaperPluginEntry e = vst2(file, name, 0);
    e.class_id = hex(bytes16);
    e.is_vst3 = true;
    return e;
}

ReaperPluginEntry clap(const std::string& file, const std::string& name, const std::string& id) {
    ReaperPluginEntry e = vst2(file, name, 0);
    e.is_clap = true;
    e.clap_id = id;
    return e;
}

}  // namespace testsupport
