// Builds Melodyne archives for tests: payloads in the typed object archive layout, their
// "GNBKVAi" containers, and the three shapes the merge works on (document, audio source,
// modification).
//
//   testsupport::ArchiveBuilder b;
//   b.element(0, "Root", {testsupport::ref_field("audioSources", 1)});
//   b.list(1, {2});
//   b.string(2, "text");
//   MelodyneArchive a = b.parsed();
//
// A type is declared by its first element (type word 0, one item per field); list and string
// elements use the fieldless types "GNList" and "GNString". declare_type states a type
// explicitly before its elements.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plugins/melodyne_archive.h"

namespace testsupport {

// One field of an element: its name, kind, item count and the bytes of all its items.
struct FieldValue {
    std::string name;
    char kind = '^';
    uint32_t count = 1;
    std::string bytes;
};

// A reference field of one 8-byte item (id, then a zero word); kNoElement gives an empty one.
FieldValue ref_field(const std::string& name, uint32_t id);
// A reference field of several items.
FieldValue refs_field(const std::string& name, const std::vector<uint32_t>& ids);
// An integer field of one 4-byte item.
FieldValue int_field(const std::string& name, int32_t value);

// Variable parts: a list with no inline fields, a string, and a list with inline descriptors
// naming the given name indexes.
std::string list_part(const std::vector<uint32_t>& ids);
std::string string_part(const std::string& text);
std::string list_part_with_inline(const std::vector<uint32_t>& ids,
                                  const std::vector<uint32_t>& inline_names);

class ArchiveBuilder {
public:
    uint32_t name(const std::string& n);  // index, added when new
    ArchiveBuilder& declare_type(const std::string& type, uint32_t word,
                                 const std::vector<FieldValue>& fields);
    ArchiveBuilder& element(uint32_t id, const std::string& type,
                            const std::vector<FieldValue>& fields,
                            const std::string& variable_part = {});
    ArchiveBuilder& list(uint32_t id, const std::vector<uint32_t>& items);
    ArchiveBuilder& string(uint32_t id, const std::string& text);
    // An element with raw parts, of a type already declared.
    ArchiveBuilder& raw(uint32_t id, const std::string& type, const std::string& field_part,
                        const std::string& variable_part);
    // Makes the element type table at least id + 1 entries long.
    ArchiveBuilder& reserve_id(uint32_t id);

    std::string payload() const;
    // The container: magic, the two words, the stream length and the zlib_compress stream.
    std::string container(uint32_t word1 = 6, uint32_t word2 = 1) const;
    // The payload read back with parse_chunk_table (fails the calling test when it does not).
    MelodyneArchive parsed() const;

private:
    struct Type {
        std::string name;
        uint32_t word = 0;
        std::vector<FieldValue> fields;  // descriptors only: bytes hold one item's size
    };
    struct Element {
        uint32_t id;
        uint32_t type;
        std::string fields, variable;
    };
    uint32_t type_index(const std::string& type, const std::vector<FieldValue>* fields);
    std::vector<std::string> names_;
    std::vector<Type> types_;
    std::vector<Element> elements_;
    uint32_t min_k_ = 0;
};

// The Melodyne shapes. Ids are fixed so tests can name them.
//
// Document: 0 root {audioSources -> 1, audioModifications -> 2}; 1 list [3]; 2 list [4];
// 3 a former "AudioSource" (declared without fields here); 4 a former edit {labels -> 5, 6,
// 50}; 5 string "source-pid"; 6 a string of another layout; 50 not held.
ArchiveBuilder melodyne_document();
// Source: 0 root {audioSources -> 1}; 1 list [2]; 2 "AudioSource" {persistentID -> 3,
// customAudioSource -> 4}; 3 string `persistent_id`; 4 {effectiveAudioSourceDescription -> 5};
// 5 {audioSourceElements -> 6}; 6 list [7, 8]; 7 and 8 "SourceElement"
// {audioSourceComponents -> 9 / 10}; 9 list [11]; 10 list [12, 13]; 11..13 "SourceComponent".
ArchiveBuilder melodyne_source(const std::string& persistent_id);
// Modification: 0 root {audioModifications -> 1}; 1 list [2]; 2 "AudioModification"
// {persistentID -> 3, components -> 4}; 3 string `persistent_id`; 4 list [5]; 5
// "MUAudioComponent" {audioSourceComponent -> `component_ref` (an id this archive lacks),
// splitArchiveSourceElementIndex, splitArchiveSourceComponentIndex}.
ArchiveBuilder melodyne_modification(const std::string& persistent_id, int32_t element_index,
                                     int32_t component_index, uint32_t component_ref = 40);

}  // namespace testsupport
