// One ARA edit set of the session: its folder, archive names and identifiers.
#pragma once

#include <cstdint>
#include <string>

// One ARA edit set: the names of the files of one plug-in edit under the session's
// "ARA Data/<slot name>/" folder, and the identifiers that tie clips to it.
struct AraEditSet {
    std::string slot_name;       // 0x4807: the set's folder under "ARA Data/"
    std::string container_name;  // 0x480c: the identifier of the ARA archive type
    std::string chain_name;      // 0x480b: the group archive's file name
    std::string effect_name;     // 0x480a: the effect archive's file name
    std::string preset_name;     // the container's "ds_" text: the document archive's file name
    uint8_t chain_id[16] = {};
    uint8_t effect_id[16] = {};
};
