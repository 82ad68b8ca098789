// A parsed Melodyne archive: its types, fields and elements. Values only; the codec is
// plugins/melodyne_archive.h.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct ArchiveField {
    std::string name;        // the name list entry its descriptor selects
    uint32_t count = 0;      // items
    uint8_t kind = 0;        // '^' element reference, 'i' 32-bit integer, others carried as is
    uint32_t item_size = 0;  // bytes per item
};

struct ArchiveType {
    std::string name;
    uint32_t type_word = 0;
    std::vector<ArchiveField> fields;
};

struct ArchiveElement {
    uint32_t id = 0;
    uint32_t type = 0;  // index into the archive's types
    std::string field_part;
    std::string variable_part;
};

struct MelodyneArchive {
    std::vector<std::string> names;
    std::vector<ArchiveType> types;
    std::vector<uint32_t> element_types;  // the element type table (K entries)
    std::vector<ArchiveElement> elements; // in record order
    std::map<uint32_t, size_t> index;     // element id -> position in elements (later wins)

    // The element with that id, or null.
    const ArchiveElement* element(uint32_t id) const;
    // The type of an element of this archive, or null when its index is out of range.
    const ArchiveType* type_of(const ArchiveElement& element) const;
    // The id in the first item of the element's reference field `field`, or kNoElement.
    uint32_t referenced_id(uint32_t id, const std::string& field) const;
    // The value of the element's integer field `field` as a signed number; -1 when the field
    // is missing, absent or of another kind.
    int32_t integer_field(uint32_t id, const std::string& field) const;
    // The items of the element's list data block (kNoElement entries included); empty when
    // the element is missing, its variable part is no list, or the list is empty.
    std::vector<uint32_t> list_items(uint32_t id) const;
    // Every id the element refers to, in field and item order, then (for a "GNList") its list
    // items other than kNoElement. Empty references are skipped.
    std::vector<uint32_t> references_of(uint32_t id) const;
    // Every id reachable from id, depth first in preorder, each once, id itself first. Ids
    // without an element are listed but lead nowhere.
    std::vector<uint32_t> reachable_from(uint32_t id) const;
};
