// Melodyne archives from the session's "ARA Data" folder: the "GNBKVAi" container around a
// zlib stream, the typed object archive inside it, the queries the merge asks of an archive,
// and the merge of a document with its sources and modifications into the one archive that
// the project's ARA block carries.
//
// Payload layout (all numbers u32 little-endian, no padding, nothing after the last record):
//   names:    count, then per name its length and bytes
//   types:    count, then per type its name (length, bytes), type word, field count and
//             13-byte field descriptors (name index u32, item count u32, kind u8, item size u32)
//   K, then K entries: the type index of element id i, or 0xFFFFFFFF for an id without element
//   M, then M element ids, then M records: S (= 4 + X + V), X, X bytes of fields, V bytes of
//   variable part
//
// A field is read at the sum of count x item size of the fields before it. It holds a value
// only when it has at least one item of at least 4 bytes and all of its items lie inside the
// element's field part; a field that does not fit is absent (no value, no references).
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

constexpr uint32_t kNoElement = 0xFFFFFFFFu;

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

// One Melodyne audio source of the project's ARA block, as the project writer hands it to the
// merge. The archives belong to the caller.
struct WriteRecord {
    const MelodyneArchive* source = nullptr;            // the source's archive
    std::vector<const MelodyneArchive*> modifications;  // one per clip using this source
    std::string source_id;                              // persistent ID the source gets
    std::vector<std::string> modification_ids;          // same order: IDs the edits get
};

// Offsets in `field_part` of the element ids its "^" fields hold, in field and item order,
// empty references left out.
std::vector<uint64_t> reference_offsets(const ArchiveType& type, const std::string& field_part);

// Four bytes little-endian at offset; 0 when they do not lie inside `bytes`.
uint32_t read_u32le(const std::string& bytes, uint64_t offset);

// Checks the "GNBKVAi\0" container and inflates its stream into `out`; false on any failure,
// `out` unchanged.
bool unwrap_gnbk_container(const std::string& file_bytes, std::string& out);
// Reads a whole payload into an empty archive; true only when every byte was read. On false
// the archive holds a partial result.
bool parse_chunk_table(MelodyneArchive& archive, const std::string& payload);

// The text of a string element's variable part (no inline fields, exact length); false when
// the part is not in that layout.
bool read_string_part(const std::string& variable_part, std::string& text);
// The variable part of a string element holding `text`, keeping the first 12 bytes of `old`.
std::string rebuild_string_part(const std::string& old, const std::string& text);
// Where a list variable part keeps its data: the offset of the word A, the offset of the item
// count N, and N. True when the N items lie inside the part.
bool locate_list_items(const std::string& variable_part, uint64_t& a_offset, uint64_t& n_offset,
                       uint32_t& n);
// Makes `ids` the items of the element's list; an element whose variable part is no list is
// left unchanged.
void set_list_items(ArchiveElement& element, const std::vector<uint32_t>& ids);

// The merged payload of the document archive with the sources and modifications of
// `records`, also left in `out`. Empty on failure, with the reason in `error`.
std::string merge_melodyne_archives(std::string& out, const MelodyneArchive& document,
                                    const std::vector<WriteRecord>& records, std::string& error);
