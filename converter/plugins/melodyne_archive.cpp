/*
 * Unwraps the container, turns its inflated payload into names, types and elements, and answers
 * questions about the object graph they form. The bytes that unwrap_gnbk_container delivers are
 * walked once from front to back by parse_chunk_table, and the queries then work on the archive it
 * filled. A field query goes from an id through the index to the element and its type, whose field
 * descriptors give the offset in the raw field bytes. The functions for variable parts read and
 * rebuild the bytes of strings and lists, and the merge uses them too.
 */
#include "plugins/melodyne_archive.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "plugins/byte_append.h"
#include "plugins/zlib_stream.h"

namespace {

constexpr char kMagic[8] = {'G', 'N', 'B', 'K', 'V', 'A', 'i', '\0'};

// Sequential reads from a payload; every length is checked in 64 bits before it is used.
struct Reader {
    const std::string& bytes;
    uint64_t pos = 0;
    // Subtracting instead of adding keeps a huge k from wrapping, but only while pos is at most
    // bytes.size(). That is why need() has to succeed before u32() or take() moves pos.
    bool need(uint64_t k) const { return k <= bytes.size() - pos; }
    uint32_t u32() {
        uint32_t v = read_u32le(bytes, pos);
        pos += 4;
        return v;
    }
    std::string take(uint64_t k) {
        std::string s = bytes.substr(pos, k);
        pos += k;
        return s;
    }
};

}  // namespace

uint32_t read_u32le(const std::string& bytes, uint64_t offset) {
    // The first test keeps the subtraction in the second from wrapping. With 10 bytes, offset 6 is
    // the last that yields a number; offset 7 gives 0, which looks the same as a stored 0.
    if (offset > bytes.size() || bytes.size() - offset < 4) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + offset;
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

bool unwrap_gnbk_container(const std::string& file_bytes, std::string& out) {
    if (file_bytes.size() < 22) return false;
    if (std::memcmp(file_bytes.data(), kMagic, 8) != 0) return false;
    // The stream's length, widened to 64 bits so that 20 + length cannot wrap. Bytes after the
    // stream are tolerated.
    uint64_t length = read_u32le(file_bytes, 16);
    if (20 + length > file_bytes.size()) return false;
    InflateState state;
    state.input = reinterpret_cast<const unsigned char*>(file_bytes.data()) + 20;
    state.count = length;
    if (!zlib_inflate(state)) return false;
    out = std::move(state.output);
    return true;
}

bool parse_chunk_table(MelodyneArchive& archive, const std::string& payload) {
    Reader r{payload};
    if (!r.need(4)) return false;
    uint32_t name_count = r.u32();
    for (uint32_t i = 0; i < name_count; ++i) {
        if (!r.need(4)) return false;
        uint32_t len = r.u32();
        if (!r.need(len)) return false;
        archive.names.push_back(r.take(len));
    }

    if (!r.need(4)) return false;
    uint32_t type_count = r.u32();
    for (uint32_t i = 0; i < type_count; ++i) {
        if (!r.need(4)) return false;
        uint32_t len = r.u32();
        // One check covers the name and the two words after it, the type word and the field count.
        if (!r.need(uint64_t(len) + 8)) return false;
        ArchiveType type;
        type.name = r.take(len);
        type.type_word = r.u32();
        uint32_t field_count = r.u32();
        for (uint32_t f = 0; f < field_count; ++f) {
            if (!r.need(13)) return false;
            uint32_t name_index = r.u32();
            if (name_index >= archive.names.size()) return false;
            ArchiveField field;
            field.name = archive.names[name_index];
            field.count = r.u32();
            field.kind = static_cast<uint8_t>(payload[r.pos]);
            r.pos += 1;
            field.item_size = r.u32();
            type.fields.push_back(std::move(field));
        }
        archive.types.push_back(std::move(type));
    }

    if (!r.need(4)) return false;
    uint32_t k = r.u32();
    // The entries must really be present before reserve() runs, so a false count cannot cause a
    // huge allocation.
    if (!r.need(uint64_t(k) * 4)) return false;
    archive.element_types.reserve(k);
    for (uint32_t i = 0; i < k; ++i) archive.element_types.push_back(r.u32());

    if (!r.need(4)) return false;
    uint32_t m = r.u32();
    if (!r.need(uint64_t(m) * 4)) return false;
    std::vector<uint32_t> ids;
    ids.reserve(m);
    for (uint32_t i = 0; i < m; ++i) ids.push_back(r.u32());

    for (uint32_t id : ids) {
        if (!r.need(8)) return false;
        // With X = 8 and V = 24 the record says S = 36. Once both words are read, size - 4 = 32
        // bytes must remain: 8 of fields and 24 of variable part. The test against fields + 4 also
        // keeps the later size - 4 - fields from wrapping.
        uint64_t size = r.u32();
        uint64_t fields = r.u32();
        // S counts from the end of its own word, X word included.
        if (size < fields + 4 || !r.need(size - 4)) return false;
        // The second test also refuses an id whose table entry is kNoElement, since no type index
        // is that large.
        if (id >= archive.element_types.size() ||
            archive.element_types[id] >= archive.types.size())
            return false;
        ArchiveElement element;
        element.id = id;
        element.type = archive.element_types[id];
        element.field_part = r.take(fields);
        element.variable_part = r.take(size - 4 - fields);
        // If an id occurs twice, both elements are stored and the index points to the later one.
        archive.index[id] = archive.elements.size();
        archive.elements.push_back(std::move(element));
    }
    return r.pos == payload.size();
}

// ---- Queries ------------------------------------------------------------------------------

namespace {

// Where the field `name` of `type` lies in a field part of `size` bytes; false when the type
// has no such field or the field is absent (no item of at least 4 bytes inside the part).
bool locate_field(const ArchiveType& type, uint64_t size, const std::string& name,
                  const ArchiveField*& found, uint64_t& offset) {
    // Start of the current field. The first field with the wanted name decides, even when it turns
    // out to be absent.
    uint64_t at = 0;
    for (const ArchiveField& f : type.fields) {
        uint64_t extent = uint64_t(f.count) * f.item_size;
        if (f.name == name) {
            if (f.count == 0 || f.item_size < 4 || at > size || extent > size - at) return false;
            found = &f;
            offset = at;
            return true;
        }
        at += extent;
        if (at > size) return false;  // every later field lies past the part
    }
    return false;
}

}  // namespace

std::vector<uint64_t> reference_offsets(const ArchiveType& type, const std::string& field_part) {
    std::vector<uint64_t> offsets;
    const uint64_t size = field_part.size();
    uint64_t at = 0;
    for (const ArchiveField& f : type.fields) {
        if (at > size) break;  // this and every later field lie past the part
        uint64_t extent = uint64_t(f.count) * f.item_size;
        // Fields of other kinds add nothing to the result but still move `at` forward, so they
        // cannot be filtered out earlier.
        if (f.kind == '^' && f.item_size >= 4 && extent <= size - at) {
            for (uint64_t item = 0, off = at; item < f.count; ++item, off += f.item_size) {
                // An empty reference is kNoElement followed by a zero word; a part that ends
                // after the id counts as followed by zero.
                if (read_u32le(field_part, off) == kNoElement && read_u32le(field_part, off + 4) == 0)
                    continue;
                offsets.push_back(off);
            }
        }
        at += extent;
    }
    return offsets;
}

const ArchiveElement* MelodyneArchive::element(uint32_t id) const {
    auto it = index.find(id);
    if (it == index.end() || it->second >= elements.size()) return nullptr;
    return &elements[it->second];
}

const ArchiveType* MelodyneArchive::type_of(const ArchiveElement& e) const {
    return e.type < types.size() ? &types[e.type] : nullptr;
}

// Reads only the first item of the field. As kNoElement has no element in a parsed archive,
// passing it in gives it back, so calls can be chained without a check after each one.
uint32_t MelodyneArchive::referenced_id(uint32_t id, const std::string& field) const {
    const ArchiveElement* e = element(id);
    const ArchiveType* t = e ? type_of(*e) : nullptr;
    const ArchiveField* f = nullptr;
    uint64_t offset = 0;
    if (!t || !locate_field(*t, e->field_part.size(), field, f, offset) || f->kind != '^')
        return kNoElement;
    return read_u32le(e->field_part, offset);
}

// A stored -1 and a missing field look the same to the caller.
int32_t MelodyneArchive::integer_field(uint32_t id, const std::string& field) const {
    const ArchiveElement* e = element(id);
    const ArchiveType* t = e ? type_of(*e) : nullptr;
    const ArchiveField* f = nullptr;
    uint64_t offset = 0;
    if (!t || !locate_field(*t, e->field_part.size(), field, f, offset) || f->kind != 'i')
        return -1;
    return static_cast<int32_t>(read_u32le(e->field_part, offset));
}

// Items come back as stored, kNoElement entries included, so their positions match those in the
// list.
std::vector<uint32_t> MelodyneArchive::list_items(uint32_t id) const {
    const ArchiveElement* e = element(id);
    uint64_t a_offset = 0, n_offset = 0;
    uint32_t n = 0;
    if (!e || !locate_list_items(e->variable_part, a_offset, n_offset, n) || n == 0) return {};
    std::vector<uint32_t> items;
    items.reserve(n);
    for (uint64_t i = 0; i < n; ++i) items.push_back(read_u32le(e->variable_part, n_offset + 4 + 4 * i));
    return items;
}

std::vector<uint32_t> MelodyneArchive::references_of(uint32_t id) const {
    std::vector<uint32_t> refs;
    const ArchiveElement* e = element(id);
    const ArchiveType* t = e ? type_of(*e) : nullptr;
    if (!t) return refs;
    for (uint64_t off : reference_offsets(*t, e->field_part))
        refs.push_back(read_u32le(e->field_part, off));
    if (t->name == "GNList")
        for (uint32_t v : list_items(id))
            if (v != kNoElement) refs.push_back(v);
    return refs;
}

// Depth-first walk that begins with `id` itself. Ids without an element are listed but lead no
// further, and `visited` makes cycles end.
std::vector<uint32_t> MelodyneArchive::reachable_from(uint32_t id) const {
    std::vector<uint32_t> order;
    std::set<uint32_t> visited;
    std::vector<uint32_t> stack{id};
    while (!stack.empty()) {
        uint32_t next = stack.back();
        stack.pop_back();
        if (!visited.insert(next).second) continue;
        order.push_back(next);
        if (!element(next)) continue;
        std::vector<uint32_t> refs = references_of(next);
        // Pushed in reverse so that the first reference is popped first: with references 5 and 7,
        // the walk follows 5 before it pops 7. The merge numbers elements in this order.
        for (auto it = refs.rbegin(); it != refs.rend(); ++it)
            if (!visited.count(*it)) stack.push_back(*it);
    }
    return order;
}

// ---- Variable parts -----------------------------------------------------------------------

bool read_string_part(const std::string& part, std::string& text) {
    if (part.size() < 20) return false;
    uint32_t len = read_u32le(part, 12);
    // Both length words count the closing zero byte: "abc" has 4 in each and needs a part of
    // exactly 24 bytes, of which 3 are returned.
    if (len == 0 || read_u32le(part, 16) != len || part.size() != 20 + uint64_t(len)) return false;
    text = part.substr(20, len - 1);
    return true;
}

std::string rebuild_string_part(const std::string& old, const std::string& text) {
    std::string part = old.substr(0, std::min<size_t>(12, old.size()));
    append_le32(part, static_cast<uint32_t>(text.size() + 1));
    append_le32(part, static_cast<uint32_t>(text.size() + 1));
    part += text;
    part.push_back('\0');
    return part;
}

bool locate_list_items(const std::string& part, uint64_t& a_offset, uint64_t& n_offset,
                       uint32_t& n) {
    const uint64_t v = part.size();
    if (v < 4) return false;
    uint32_t c = read_u32le(part, 0);
    if (c == 0) return false;
    // c is one more than the number of 13-byte inline entries, which start at offset 4. With c =
    // 2, q is 13, so A lies at 25, B at 29 and the inline data begins at 33. That data is B - A
    // bytes long, and the count N follows it.
    uint64_t q = 13 * (uint64_t(c) - 1);
    if (v < q + 20) return false;
    uint32_t a = read_u32le(part, q + 12);
    uint32_t b = read_u32le(part, q + 16);
    if (b < a) return false;
    uint64_t p = q + 20 + (b - a);
    if (v < p + 4) return false;
    a_offset = q + 12;
    n_offset = p;
    n = read_u32le(part, p);
    // The offsets are already set when this is false, so only the return value tells whether they
    // may be used.
    return v >= p + 4 + 4 * uint64_t(n);
}

void set_list_items(ArchiveElement& element, const std::vector<uint32_t>& ids) {
    uint64_t a_offset = 0, n_offset = 0;
    uint32_t n = 0;
    if (!locate_list_items(element.variable_part, a_offset, n_offset, n)) return;
    const std::string& old = element.variable_part;
    uint64_t inline_bytes = n_offset - (a_offset + 8);
    // A covers the count and the items, B the inline bytes as well. Three ids and 10 inline bytes
    // give A = 16 and B = 26, so the next reading again finds 10 inline bytes.
    uint32_t a = static_cast<uint32_t>(4 + 4 * ids.size());
    std::string part = old.substr(0, a_offset);
    append_le32(part, a);
    append_le32(part, static_cast<uint32_t>(inline_bytes + a));
    part.append(old, a_offset + 8, inline_bytes);
    append_le32(part, static_cast<uint32_t>(ids.size()));
    for (uint32_t id : ids) append_le32(part, id);
    // `old` refers to this very string, so the new part is completed separately and moved in last.
    element.variable_part = std::move(part);
}
