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

#include "model/melodyne_values.h"
#include <cstdint>
#include <map>
#include <string>
#include <vector>

constexpr uint32_t kNoElement = 0xFFFFFFFFu;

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
