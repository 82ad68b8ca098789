/*
 * Builds small typed object archives byte by byte, with numbers as little-endian 32-bit words, so
 * tests can state the exact layout they need. The free helpers make the bytes of single fields and
 * variable parts. The builder collects names, types and elements in call order, and nothing is
 * laid out until payload() runs; container() and parsed() both start from that payload. Types are
 * matched by name, so the first use of a type settles its field layout. The functions at the end
 * return a filled builder, which a test can extend before it serialises.
 */
#include "support/melodyne_archive_builder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "plugins/byte_append.h"
#include "plugins/zlib_stream.h"

namespace testsupport {

FieldValue ref_field(const std::string& name, uint32_t id) { return refs_field(name, {id}); }

// The item count is the number of ids, and each item takes eight bytes, so three ids give 24
// bytes. type_index relies on this even split to recover the item size.
FieldValue refs_field(const std::string& name, const std::vector<uint32_t>& ids) {
    FieldValue f{name, '^', uint32_t(ids.size()), {}};
    for (uint32_t id : ids) {
        append_le32(f.bytes, id);
        append_le32(f.bytes, 0);
    }
    return f;
}

FieldValue int_field(const std::string& name, int32_t value) {
    FieldValue f{name, 'i', 1, {}};
    append_le32(f.bytes, uint32_t(value));
    return f;
}

// The first word is the number of inline fields plus one, so a plain list starts with 1. The
// descriptors come first, then two size words, the inline values, and last the id count with the
// ids.
std::string list_part_with_inline(const std::vector<uint32_t>& ids,
                                  const std::vector<uint32_t>& inline_names) {
    std::string v;
    append_le32(v, uint32_t(inline_names.size() + 1));
    for (uint32_t n : inline_names) {  // 13-byte descriptors: one 4-byte integer each
        append_le32(v, n);
        append_le32(v, 1);
        v.push_back('i');
        append_le32(v, 4);
    }
    v += std::string(8, '\x11');  // carried unchanged
    // The first size covers the id count and the ids, the second adds the inline values and so
    // spans everything after the two words. Two ids and one inline name give 12 and 16.
    uint32_t a = uint32_t(4 + 4 * ids.size());
    uint32_t inline_bytes = uint32_t(4 * inline_names.size());
    append_le32(v, a);
    append_le32(v, a + inline_bytes);
    for (size_t i = 0; i < inline_names.size(); ++i) append_le32(v, 0xABCD0000u + uint32_t(i));
    append_le32(v, uint32_t(ids.size()));
    for (uint32_t id : ids) append_le32(v, id);
    return v;
}

std::string list_part(const std::vector<uint32_t>& ids) { return list_part_with_inline(ids, {}); }

// The length is written twice and counts the closing NUL. The two words sit at bytes 12 and 16,
// after the leading 1 and eight filler bytes; the text starts at byte 20.
std::string string_part(const std::string& text) {
    std::string v;
    append_le32(v, 1);
    v += std::string(8, '\x22');
    append_le32(v, uint32_t(text.size() + 1));
    append_le32(v, uint32_t(text.size() + 1));
    v += text;
    v.push_back('\0');
    return v;
}

// Indexes are positions in order of first use and go into the payload as they are, so names are
// only ever appended.
uint32_t ArchiveBuilder::name(const std::string& n) {
    auto it = std::find(names_.begin(), names_.end(), n);
    if (it != names_.end()) return uint32_t(it - names_.begin());
    names_.push_back(n);
    return uint32_t(names_.size() - 1);
}

// Finds a type by name or declares it with word 0. The fields count only on declaration: for a
// known type they are ignored, so later elements must give the same fields in the same order and
// sizes.
uint32_t ArchiveBuilder::type_index(const std::string& type, const std::vector<FieldValue>* fields) {
    for (size_t i = 0; i < types_.size(); ++i)
        if (types_[i].name == type) return uint32_t(i);
    Type t{type, 0, {}};
    if (fields) {
        for (const FieldValue& f : *fields) {
            name(f.name);
            // Only the size of one item is kept, as that many zero bytes: 24 bytes in three items
            // become 8. A count of zero gives size 0 instead of a division by zero.
            t.fields.push_back(FieldValue{f.name, f.kind, f.count,
                                          std::string(f.count ? f.bytes.size() / f.count : 0, 0)});
        }
    }
    name(type);
    types_.push_back(std::move(t));
    return uint32_t(types_.size() - 1);
}

// For a type that is already known this changes only the word; the fields stay as first declared.
ArchiveBuilder& ArchiveBuilder::declare_type(const std::string& type, uint32_t word,
                                             const std::vector<FieldValue>& fields) {
    types_[type_index(type, &fields)].word = word;
    return *this;
}

ArchiveBuilder& ArchiveBuilder::element(uint32_t id, const std::string& type,
                                        const std::vector<FieldValue>& fields,
                                        const std::string& variable_part) {
    uint32_t t = type_index(type, &fields);
    std::string field_part;
    for (const FieldValue& f : fields) field_part += f.bytes;
    elements_.push_back(Element{id, t, field_part, variable_part});
    return *this;
}

ArchiveBuilder& ArchiveBuilder::list(uint32_t id, const std::vector<uint32_t>& items) {
    return raw(id, "GNList", {}, list_part(items));
}

ArchiveBuilder& ArchiveBuilder::string(uint32_t id, const std::string& text) {
    return raw(id, "GNString", {}, string_part(text));
}

// With no fields to pass on, a type not seen before is declared here with an empty field list.
ArchiveBuilder& ArchiveBuilder::raw(uint32_t id, const std::string& type,
                                    const std::string& field_part,
                                    const std::string& variable_part) {
    elements_.push_back(Element{id, type_index(type, nullptr), field_part, variable_part});
    return *this;
}

// Ids only raise the minimum, so a smaller id after a larger one changes nothing.
ArchiveBuilder& ArchiveBuilder::reserve_id(uint32_t id) {
    min_k_ = std::max(min_k_, id + 1);
    return *this;
}

std::string ArchiveBuilder::payload() const {
    std::string out;
    append_le32(out, uint32_t(names_.size()));
    for (const std::string& n : names_) {
        append_le32(out, uint32_t(n.size()));
        out += n;
    }
    append_le32(out, uint32_t(types_.size()));
    for (const Type& t : types_) {
        append_le32(out, uint32_t(t.name.size()));
        out += t.name;
        append_le32(out, t.word);
        append_le32(out, uint32_t(t.fields.size()));
        for (const FieldValue& f : t.fields) {
            // The search finds the name because type_index registers every field name when it
            // declares the type.
            uint32_t index = uint32_t(std::find(names_.begin(), names_.end(), f.name) - names_.begin());
            append_le32(out, index);
            append_le32(out, f.count);
            out.push_back(f.kind);
            append_le32(out, uint32_t(f.bytes.size()));
        }
    }
    // The table runs from id 0 to the highest id held or reserved. Ids without an element keep
    // kNoElement, and an id added twice keeps the type of its last element while both bodies are
    // written.
    uint32_t k = min_k_;
    for (const Element& e : elements_) k = std::max(k, e.id + 1);
    std::vector<uint32_t> table(k, kNoElement);
    for (const Element& e : elements_) table[e.id] = e.type;
    append_le32(out, k);
    for (uint32_t v : table) append_le32(out, v);
    append_le32(out, uint32_t(elements_.size()));
    // The ids and the bodies are separate runs in the same order; that order alone ties a body to
    // its id.
    for (const Element& e : elements_) append_le32(out, e.id);
    for (const Element& e : elements_) {
        // The body length includes the four-byte field size word that follows it, but not itself.
        append_le32(out, uint32_t(4 + e.fields.size() + e.variable.size()));
        append_le32(out, uint32_t(e.fields.size()));
        out += e.fields;
        out += e.variable;
    }
    return out;
}

std::string ArchiveBuilder::container(uint32_t word1, uint32_t word2) const {
    std::string p = payload(), z;
    zlib_compress(z, p.data(), p.size());
    // The explicit length keeps the closing NUL in the magic; without it the string would stop at
    // seven bytes and shift the words after it.
    std::string c("GNBKVAi\0", 8);
    append_le32(c, word1);
    append_le32(c, word2);
    append_le32(c, uint32_t(z.size()));
    return c + z;
}

// A failed parse marks the test as failed but does not stop it, so the caller still gets the
// archive as the parser left it.
MelodyneArchive ArchiveBuilder::parsed() const {
    MelodyneArchive a;
    EXPECT_TRUE(parse_chunk_table(a, payload()));
    return a;
}

ArchiveBuilder melodyne_document() {
    ArchiveBuilder b;
    b.element(0, "ARADocument",
              {ref_field("audioSources", 1), ref_field("audioModifications", 2)});
    b.list(1, {3});
    b.list(2, {4});
    b.raw(3, "AudioSource", {}, {});  // declared without fields in the document
    // The highest element id is 6, so the type table has 7 entries and 50 lies beyond its end.
    b.element(4, "FormerEdit", {refs_field("labels", {5, 6, 50})});  // 50 is not held
    b.string(5, "source-pid");
    std::string odd = string_part("source-pid");
    // Byte 12 is the low byte of the first length word: it now says 5 while the second still says
    // 11.
    odd[12] = 5;  // its length words disagree: not in the string layout
    b.raw(6, "GNString", {}, odd);
    return b;
}

ArchiveBuilder melodyne_source(const std::string& persistent_id) {
    ArchiveBuilder b;
    b.element(0, "ARAAudioSourceArchive", {ref_field("audioSources", 1)});
    b.list(1, {2});
    // Gives the type word 7, where declaring it through element 2 would give 0. The zero ids are
    // placeholders, since a declaration keeps only item counts and sizes.
    b.declare_type("AudioSource", 7,
                   {ref_field("persistentID", 0), ref_field("customAudioSource", 0)});
    b.element(2, "AudioSource", {ref_field("persistentID", 3), ref_field("customAudioSource", 4)});
    b.string(3, persistent_id);
    b.element(4, "CustomAudioSource", {ref_field("effectiveAudioSourceDescription", 5)});
    b.element(5, "SourceDescription", {ref_field("audioSourceElements", 6)});
    // The two elements hold lists of different length: the first has component 11, the second has
    // 12 and 13.
    b.list(6, {7, 8});
    b.element(7, "SourceElement", {ref_field("audioSourceComponents", 9)});
    b.element(8, "SourceElement", {ref_field("audioSourceComponents", 10)});
    b.list(9, {11});
    b.list(10, {12, 13});
    // Each component's channel equals its own id, so a test can tell them apart by value.
    for (uint32_t id : {11u, 12u, 13u})
        b.element(id, "SourceComponent", {int_field("channel", int32_t(id))});
    return b;
}

ArchiveBuilder melodyne_modification(const std::string& persistent_id, int32_t element_index,
                                     int32_t component_index, uint32_t component_ref) {
    ArchiveBuilder b;
    b.element(0, "ARAModificationArchive", {ref_field("audioModifications", 1)});
    b.list(1, {2});
    b.element(2, "AudioModification",
              {ref_field("persistentID", 3), ref_field("components", 4)});
    b.string(3, persistent_id);
    b.list(4, {5});
    // The reference is written as given. Ids here end at 5, so the default 40 points outside this
    // archive, and the two index fields are left to say which component is meant.
    b.element(5, "MUAudioComponent",
              {ref_field("audioSourceComponent", component_ref),
               int_field("splitArchiveSourceElementIndex", element_index),
               int_field("splitArchiveSourceComponentIndex", component_index)});
    return b;
}

}  // namespace testsupport
