/*
 * Finds the insert blocks in a session's bytes and turns each into a PluginRecord that says where
 * the plug-in's settings lie and in which form. decode_insert_states runs the whole path:
 * build_index collects the block headers in one pass, decode_one reads each insert, the new
 * records are sorted by offset, and attach_params then hangs the parameter blocks on them. Within
 * an insert the search goes from exact to loose: known container marks, then tagged control
 * values, then the scoring in classify_plugin_chunk. The later methods read chunk lists, tagged
 * values and XML elements out of the same bytes. In the helpers, b is an insert's block offset and
 * e is one past the end of its data.
 */
#include "plugins/insert_states.h"

#include <algorithm>
#include <cstring>

#include "plugins/state_kinds.h"
#include "readers/mixer_block_marks.h"
#include "loader/byte_reader.h"
#include "loader/byte_scan.h"

namespace {

// These are the 16-bit little-endian type words that build_index reads at bytes 7 and 8 of a
// block. The block's length counts from the type word on, so the type is part of the length.
constexpr uint16_t kInsertBlock = 0x1038;
constexpr uint16_t kStripBlock = 0x261b;
constexpr uint16_t kStripBlockAlt = 0x2621;
constexpr uint16_t kNameIdBlock = 0x260e;
constexpr uint16_t kParamBlock = 0x260f;
constexpr uint16_t kParamValuesBlock = 0x260b;
constexpr uint16_t kBypassBlock = 0x2614;

// The positions that look like the header of a block the decoder reads (inserts, parameters
// and their values, strips, name ids and bypass marks), in ascending offset. The general lists
// hold the inserts, parameters, values and strips; the clip blocks, far the most numerous,
// are never looked up and are left out.
struct BlockIndex {
    // offsets, lengths and types are parallel, one entry per block, and must grow together. The
    // two strip lists hold positions in them, while the three *_offsets lists hold byte offsets
    // into the session.
    std::vector<uint64_t> offsets;
    std::vector<uint32_t> lengths;
    std::vector<uint16_t> types;
    std::vector<uint64_t> bypass_offsets;   // 0x2614
    std::vector<uint64_t> name_id_offsets;  // 0x260e
    std::vector<uint64_t> values_offsets;   // 0x260b
    std::vector<size_t> strips;             // indexes of 0x261b blocks
    std::vector<size_t> strips_alt;         // indexes of 0x2621 blocks

    // A block is 7 header bytes plus its length, so one at offset 100 with length 50 ends at 157,
    // one past its last byte.
    uint64_t end(size_t i) const { return offsets[i] + 7 + lengths[i]; }
};

BlockIndex build_index(const uint8_t* data, uint64_t size, SessionMemo* memo) {
    BlockIndex index;
    // A smaller size could not hold a header with its type word, and size - 9 below would wrap for
    // a size under 9.
    if (size < 10) return index;
    // The mixer blocks' marks (positions up to size - 10): every type kept is one of theirs.
    const uint64_t scan_end = size - 9;
    for_each_mixer_mark(data, size, memo, scan_end, [&](uint64_t i) {
        if (data[i + 2] != 0) return;
        const uint32_t length = le32(data + i + 3);
        // Comparing against size - i keeps the test free of overflow, and it guarantees that end()
        // never passes the session's size. The decoders rely on that when they read up to a
        // block's end.
        if (length == 0 || uint64_t(length) + 7 > size - i) return;
        const uint16_t type = le16(data + i + 7);
        if (type != kInsertBlock && type != kParamBlock && type != kParamValuesBlock &&
            type != kStripBlock && type != kStripBlockAlt && type != kBypassBlock &&
            type != kNameIdBlock)
            return;
        // n is taken before the push, so it is the position this block gets in the parallel lists.
        // The strip cases below store it; bypass and name id blocks get no such position and store
        // their offset instead.
        const size_t n = index.offsets.size();
        if (type != kBypassBlock && type != kNameIdBlock) {
            index.offsets.push_back(i);
            index.lengths.push_back(length);
            index.types.push_back(type);
        }
        switch (type) {
        case kBypassBlock: index.bypass_offsets.push_back(i); break;
        case kNameIdBlock: index.name_id_offsets.push_back(i); break;
        case kParamValuesBlock: index.values_offsets.push_back(i); break;
        case kStripBlock: index.strips.push_back(n); break;
        case kStripBlockAlt: index.strips_alt.push_back(n); break;
        default: break;
        }
    });
    return index;
}

// The first offset in an ascending list at or after `from`, or -1 (as the list's end).
const uint64_t* first_at_or_after(const std::vector<uint64_t>& list, uint64_t from) {
    // Null stands for "nothing at or after". The pointer goes into the list itself, so it holds
    // only as long as the list is not changed.
    auto it = std::lower_bound(list.begin(), list.end(), from);
    return it == list.end() ? nullptr : &*it;
}

// Tabs and line breaks count as text when runs are measured, but not in printable, which decides
// what may enter names and labels.
bool text_byte(uint8_t c) { return c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c <= 0x7E); }
bool printable(uint8_t c) { return c >= 0x20 && c <= 0x7E; }

// `text` stands at `p` and lies wholly before `limit`.
bool marker_at(const uint8_t* data, uint64_t p, uint64_t limit, const char* text, size_t n) {
    // p <= limit has to come first, because limit - p is unsigned and would wrap to a huge number
    // otherwise.
    return p <= limit && n <= limit - p && std::memcmp(data + p, text, n) == 0;
}
// N counts the literal's closing zero, so "FFBS" arrives with N = 5 and 4 bytes are compared.
template <size_t N>
bool marker_at(const uint8_t* data, uint64_t p, uint64_t limit, const char (&text)[N]) {
    return marker_at(data, p, limit, text, N - 1);
}

uint32_t word_le(const uint8_t* data, uint64_t p) { return le32(data + p); }

bool zlib_header_at(const uint8_t* data, uint64_t p, uint64_t limit) {
    // 0x78 opens a zlib stream, and the four second bytes accepted are those zlib writes for its
    // compression levels. Two bytes match by chance quite easily, so the callers weigh them with
    // length words as well.
    if (p > limit || limit - p < 2 || data[p] != 0x78) return false;
    const uint8_t b = data[p + 1];
    return b == 0x9C || b == 0x01 || b == 0xDA || b == 0x5E;
}

// The brace walk: from an opening brace at `p`, the offset of the brace that closes it before
// `end`, or 0 when the braces never balance. A backslash hides the next byte; braces inside
// double-quoted strings do not count.
uint64_t matching_brace(const uint8_t* data, uint64_t p, uint64_t end) {
    // Zero can stand for failure because a closing brace comes at least one byte after its opening
    // one. For {a{b}"}"} at p, depth reaches 2 at p + 2 and falls to 1 at p + 4, the quoted brace
    // at p + 6 is passed over, and p + 8 is returned.
    uint64_t depth = 0;
    bool in_string = false;
    for (uint64_t i = p; i < end; ++i) {
        const uint8_t c = data[i];
        if (c == '\\') {
            ++i;
            continue;
        }
        if (c == '"') {
            in_string = !in_string;
            continue;
        }
        if (in_string) continue;
        if (c == '{') {
            ++depth;
        } else if (c == '}' && depth > 0) {
            if (--depth == 0) return i;
        }
    }
    return 0;
}

uint64_t count_text_bytes(const uint8_t* data, uint64_t from, uint64_t to) {
    uint64_t n = 0;
    for (uint64_t i = from; i < to; ++i) n += text_byte(data[i]) ? 1 : 0;
    return n;
}

// The 32 bytes of a chunk name: a printable run (possibly empty) followed only by zero bytes,
// or printable throughout.
bool chunk_name_like(const uint8_t* p, size_t n) {
    size_t i = 0;
    while (i < n && printable(p[i])) ++i;
    for (; i < n; ++i)
        if (p[i] != 0) return false;
    return true;
}

// Data that is text: printable throughout, or a non-empty printable run then zero bytes only.
bool data_is_text(const uint8_t* p, uint64_t n) {
    uint64_t i = 0;
    while (i < n && printable(p[i])) ++i;
    // Empty data counts as text as well, since the run then ends at n = 0.
    if (i == n) return true;
    // Data that starts with a zero byte is binary here, whereas chunk_name_like lets an all-zero
    // name pass as an empty one.
    if (i == 0) return false;
    for (; i < n; ++i)
        if (p[i] != 0) return false;
    return true;
}

// One chunk of an insert's chunk list (all numbers big-endian).
struct Chunk {
    uint64_t offset = 0;
    uint32_t size = 0;  // header included
    uint64_t data() const { return offset + 56; }
    // The subtraction needs a size of at least 56, which walk_chunks checks before it stores a
    // chunk.
    uint32_t data_size() const { return size - 56; }
};

// Walks the chunk list from B+17 while a 56-byte header fits before E. False at a malformed
// chunk (size below 56, ending after E, or not repeating the insert's code) and when more than
// 8 bytes remain after the last chunk.
bool walk_chunks(const uint8_t* data, uint64_t b, uint64_t e, std::vector<Chunk>& chunks) {
    // The first chunk starts at b + 17, so its code at chunk + 8 is the b + 25 that later chunks
    // must repeat. The size test n >= 56 also makes each step move forward. When the walk fails,
    // the chunks read up to that point stay in the list, so callers have to look at the result and
    // not at the list alone.
    chunks.clear();
    uint64_t c = b + 17;
    while (c <= e && e - c >= 56) {
        const uint32_t n = be32(data + c);
        if (n < 56 || n > e - c) return false;
        if (std::memcmp(data + c + 8, data + b + 25, 8) != 0) return false;
        chunks.push_back({c, n});
        c += n;
    }
    // Up to 8 leftover bytes are let through: a remainder of 8 gives true, one of 9 gives false. A
    // range too short for even one header gives true with an empty list.
    return !(c < e && e - c > 8);
}

// The Waves preset tree: the sub-component, the name and the active setup.
void read_waves_tree(const uint8_t* data, uint64_t t, uint64_t c, PluginRecord& r) {
    r.waves_subcomp = xml_element_text(data, t, c, "PluginSubComp");
    r.waves_name = xml_element_text(data, t, c, "PluginName");
    const std::string setup = xml_element_text(data, t, c, "ActiveSetup");
    // setA is the fallback when the element is absent or has another shape. "SETUP_C" becomes
    // "setC", and whatever follows that letter is ignored.
    r.waves_setup = "setA";
    if (setup.size() > 6 && setup.compare(0, 6, "SETUP_") == 0 && setup[6] >= 'A' &&
        setup[6] <= 'Z')
        r.waves_setup = std::string("set") + setup[6];
}

// The container scan of one insert: the first position whose test succeeds decides the kind.
void scan_containers(const uint8_t* data, uint64_t b, uint64_t e, PluginRecord& r) {
    // The position decides before the kind does: an early mark wins over a later one of any other
    // kind. Some failed tests move on to the next byte and others end the scan, which leaves the
    // insert to the looser readers in decode_one. The loop bound p + 4 <= e is what lets the tests
    // read data[p + 3].
    if (e < b + 4) return;
    for (uint64_t p = b; p + 4 <= e; ++p) {
        const uint8_t c0 = data[p];
        if (c0 == 'F' && marker_at(data, p, e, "FFBS")) {
            uint64_t end = e;
            // The search runs backwards from e - 4 so that the last "FFEx" is found, not one that
            // happens to occur inside the settings. The state ends 8 bytes after that tag, or at e
            // if those 8 bytes do not fit.
            for (uint64_t x = e - 4 + 1; x-- > p;) {
                if (std::memcmp(data + x, "FFEx", 4) == 0) {
                    if (x + 12 <= e) end = x + 12;
                    break;
                }
            }
            r.state_kind = kStateFabFilter;
            r.state_offset = p;
            r.state_size = static_cast<uint32_t>(end - p);
            return;
        }
        if (c0 == 'V' && marker_at(data, p, e, "VC2!")) {
            uint64_t extent = e - p;
            // The word after the tag gives a length that leaves out 9 bytes: the tag, the word
            // itself and one byte more. A word of 500 thus makes 509 bytes, cut to what is left
            // before e.
            if (e - p >= 8) extent = std::min<uint64_t>(uint64_t(word_le(data, p + 4)) + 9, e - p);
            r.state_kind = kStateJuceXml;
            r.state_offset = p;
            r.state_size = static_cast<uint32_t>(extent);
            return;
        }
        if (c0 == '/' && marker_at(data, p, e, "/*@Meta")) {
            r.state_kind = kStateMetaText;
            r.state_offset = p;
            r.state_size = static_cast<uint32_t>(e - p);
            return;
        }
        if (c0 == '{' && marker_at(data, p, e, "{\n\tindex = ")) {
            const uint64_t close = matching_brace(data, p, e);
            if (close) {
                r.state_kind = kStateIndexText;
                r.state_offset = p;
                r.state_size = static_cast<uint32_t>(close + 1 - p);
                return;
            }
            // Braces that never balance do not end the scan, because a later position may still
            // hold a container.
            continue;
        }
        if (c0 == 0x8D && data[p + 1] == 0x98 && data[p + 2] == 0x85 && data[p + 3] == 0x00) {
            if (p + 12 <= e) {
                const uint64_t m = word_le(data, p + 8);
                if (m <= e - (p + 12)) {
                    r.state_kind = kStateLengthBinary;
                    r.state_offset = p;
                    r.state_size = static_cast<uint32_t>(m + 12);
                    return;
                }
            }
            return;  // a length that does not fit ends the scan
        }
        // p >= 16 below keeps the four words before the stream inside the session. The word at p -
        // 8 counts from p - 4 on, so it includes the word at p - 4, and a value of 104 means a
        // stream of 100 bytes. All four words are kept with the record.
        if (p >= b + 7 && zlib_header_at(data, p, e)) {
            if (p >= 16) {
                const uint32_t w8 = word_le(data, p - 8);
                const uint32_t w4 = word_le(data, p - 4);
                if (w8 >= 12 && w4 >= 64 && uint64_t(w8) - 4 <= e - p) {
                    r.state_kind = kStateZlib;
                    r.state_offset = p;
                    r.state_size = w8 - 4;
                    r.zlib_words[0] = word_le(data, p - 16);
                    r.zlib_words[1] = word_le(data, p - 12);
                    r.zlib_words[2] = w8;
                    r.zlib_words[3] = w4;
                    return;
                }
            }
            return;  // a prefix that does not fit ends the scan
        }
        if (c0 == 'h' && marker_at(data, p, e, "hsin")) {
            if (p >= b + 12) {
                const uint32_t w12 = word_le(data, p - 12);
                // The word at p - 12 counts from its own position, hence the 12 taken off: more
                // than 75 means at least 64 bytes of state. The fixed 0 and 1 in the next two
                // words separate a real header from four letters met by chance.
                if (w12 > 75 && uint64_t(w12) - 12 <= e - p && word_le(data, p - 8) == 0 &&
                    word_le(data, p - 4) == 1) {
                    r.state_kind = kStateHsin;
                    r.state_offset = p;
                    r.state_size = w12 - 12;
                    return;
                }
            }
            continue;
        }
        if (c0 == '2' && marker_at(data, p, e, "22 serialization::archive")) {
            if (p >= b + 4) {
                const uint64_t a = word_le(data, p - 4);
                // Two archives are expected one after the other: a bytes, a 4-byte word, then the
                // second archive with the same 25 opening characters. That makes a + 29 bytes to
                // have in hand before the comparison. Only the first archive counts as the state.
                if (a >= 64 && a + 29 <= e - p && std::memcmp(data + p + a + 4, data + p, 25) == 0) {
                    r.state_kind = kStateBoostArchives;
                    r.state_offset = p;
                    r.state_size = static_cast<uint32_t>(a);
                    return;
                }
            }
            continue;
        }
        if (c0 == 'H' && marker_at(data, p, e, "HXMC")) {
            r.state_kind = kStateHxmc;
            // The tag is left out here, unlike for most other kinds, so offset and size both begin
            // after it.
            r.state_offset = p + 4;
            r.state_size = static_cast<uint32_t>(e - (p + 4));
            return;
        }
        if (c0 == '<' && marker_at(data, p, e, "<?xml")) {
            uint64_t z = e;
            while (z > p && data[z - 1] == 0) --z;  // z: one past the last non-zero byte
            uint64_t extent = z - p;
            // Zero padding is dropped down to a single byte, so text followed by 20 zeros keeps
            // one of them.
            if (z < e) ++extent;  // with one zero byte after it
            r.state_kind = kStateXmlText;
            r.state_offset = p;
            r.state_size = static_cast<uint32_t>(extent);
            return;
        }
        if (c0 == 'X' && p >= b + 20 && marker_at(data, p, e, "XPst")) {
            // The word 20 bytes before the tag counts from its own position, so the enclosing
            // piece ends at p - 20 + x. An end before p + 23 leaves no room for the 19-character
            // tree tag that may start at p + 4.
            const uint64_t x = be32(data + p - 20);
            if (x < 24) continue;
            const uint64_t c = p + x - 20;
            if (c > e || c < p + 23) continue;
            for (uint64_t t = p + 4; t + 19 <= c; ++t) {
                if (data[t] != '<' || std::memcmp(data + t, "<PresetChunkXMLTree", 19) != 0)
                    continue;
                // The name fields are filled before the sub-component is tested, so waves_name can
                // be set although no tree was taken. decide_insert in fx_chain.cpp uses it for the
                // display name of an insert that the catalog has no name for.
                read_waves_tree(data, t, c, r);
                if (r.waves_subcomp.size() == 4) {
                    r.state_kind = kStateWavesTree;
                    r.state_offset = t;
                    r.state_size = static_cast<uint32_t>(c - t);
                }
                return;  // a tree whose sub-component is not 4 characters is not taken
            }
            continue;
        }
    }
}

// Control values: the longest "l_"/"d_" list over the four gaps, taken when its first tag lies
// near the block start.
void read_control_values(const uint8_t* data, uint64_t b, uint64_t e, PluginRecord& r) {
    if (e < b + 4) return;
    uint64_t t = b;
    for (; t + 4 <= e; ++t)
        if ((data[t] == 'd' || data[t] == 'l') && data[t + 1] == '_') break;
    if (t + 4 > e) return;
    std::vector<float> kept, list;
    // How far a value stands from its tag is not known beforehand, so each distance is tried and
    // the one that yields most values wins. On a tie the smaller gap stays, because only a longer
    // list replaces the kept one.
    for (uint64_t gap : {4u, 8u, 12u, 16u})
        if (parse_control_values(data, t, e, gap, list) && list.size() > kept.size()) kept = list;
    // The first chunk's data begins at b + 73 (17 bytes, then a 56-byte header), so the first tag
    // may lie up to 8 bytes into it. Tags found further on are more likely chance letters in other
    // data.
    if (!kept.empty() && t <= b + 81) {
        r.control_values = std::move(kept);
        r.state_kind = kStateControlValues;
        // state_size stays 0 for this kind; the values themselves are in control_values.
        r.state_offset = t;
    }
}

void read_preset_name(const uint8_t* data, uint64_t size, uint64_t b, uint64_t e,
                      PluginRecord& r) {
    if (b + 16 > e) return;
    // The first tag found settles the matter, even when the name after it turns out too short to
    // keep.
    for (uint64_t at = b; at + 16 <= e; ++at) {
        if (!marker_at(data, at, e, "FFPr") && !marker_at(data, at, e, "ikdt")) continue;
        uint64_t p = at + 4;
        while (p + 1 < e && !(data[p] == 0 && data[p + 1] == 0)) ++p;
        if (p + 1 < e) {
            while (p < e && data[p] == 0) ++p;
        } else {
            // Without a pair of zero bytes the name is read from e on. That is why the loop below
            // is bounded by the session's size and not by e.
            p = e;
        }
        std::string name;
        while (p < size && name.size() < 60 && printable(data[p])) name += char(data[p++]);
        if (name.size() >= 2) r.preset_name = name;
        return;
    }
}

// Picks the parent strip block: among blocks of `type` that enclose `b`, the smallest span.
bool find_parent(const BlockIndex& index, const std::vector<size_t>& candidates, uint64_t b,
                 PluginRecord& r) {
    bool found = false;
    uint64_t best_span = 0;
    for (size_t i : candidates) {
        const uint64_t start = index.offsets[i];
        const uint64_t end = index.end(i);
        // Both comparisons are strict, so a block never encloses itself. The record is written
        // only on a match, which lets the caller try the second strip type after a false.
        if (!(start < b && b < end)) continue;
        if (!found || end - start < best_span) {
            found = true;
            best_span = end - start;
            r.parent_offset = start;
            r.parent_end = end;
        }
    }
    return found;
}

void decode_one(const uint8_t* data, uint64_t size, const BlockIndex& index, size_t i,
                std::vector<PluginRecord>& out) {
    const uint64_t b = index.offsets[i];
    if (b + 33 > size) return;
    const uint64_t block_end = index.end(i);
    uint64_t e = block_end;
    // The word at b + 13 is the length of the chunk list that starts at b + 17. Take b = 1000, a
    // word of 400 and a block end of 1430: if the 13 bytes from 1417 on are all zero, e becomes
    // 1417. With e at 1430, walk_chunks would refuse the list for having more than 8 bytes left
    // over, and lengths that run exactly to the end would not match.
    const uint64_t list_end = b + 17 + uint64_t(le32(data + b + 13));
    if (list_end >= b + 33 && list_end < block_end) {
        bool zeros = true;
        for (uint64_t k = list_end; k < block_end && zeros; ++k) zeros = data[k] == 0;
        if (zeros) e = list_end;
    }

    PluginRecord r;
    r.block_offset = b;
    r.state_end = e;
    r.first_content_byte = data[b + 9];
    // The code has 8 characters in each record, a dot standing for an unprintable byte.
    // fx_chain.cpp compares it with fixed codes and falls back on it as the display name.
    for (uint64_t k = 0; k < 8; ++k) {
        const uint8_t c = data[b + 25 + k];
        r.code += printable(c) ? char(c) : '.';
    }
    for (uint64_t k = b + 33; k < size && r.chunk_text.size() < 64 && printable(data[k]); ++k)
        r.chunk_text += char(data[k]);
    // The alternative strip type is consulted only when no strip of the first type encloses the
    // insert.
    if (!find_parent(index, index.strips, b, r)) find_parent(index, index.strips_alt, b, r);

    scan_containers(data, b, e, r);
    if (r.state_kind == kStateNone) {
        r.state_offset = 0;
        r.state_size = 0;
        read_control_values(data, b, e, r);
    }
    // Scoring is the last resort, for inserts that gave neither a container nor control values.
    // With control values, a binary chunk behind an "elck" head is noted beside them in the elck
    // fields and the kind stays as it is; not_carried_reason picks its message by elck_size.
    if (r.state_kind == kStateNone) {
        classify_plugin_chunk(data, b, e, r);
    } else if (r.state_kind == kStateControlValues) {
        uint64_t offset = 0;
        uint32_t chunk_size = 0, count = 0;
        if (find_elck(data, b, e, offset, chunk_size, &count)) {
            r.elck_offset = offset;
            r.elck_size = chunk_size;
            r.elck_count = count;
            r.elck_label = "AAX chunk after elck";
            r.elck_copies = 1;
        }
    }
    read_preset_name(data, size, b, e, r);

    if (const uint64_t* at = first_at_or_after(index.name_id_offsets, e)) {
        // 0xFFFF means that no id was given, and name_id then keeps its default.
        const uint16_t id = u16_at(data, size, *at + 9);
        if (id != 0xFFFF) r.name_id = id;
    }
    // The id-name table names the insert's key-input source under that same id.
    r.key_id = static_cast<int32_t>(r.name_id);
    // The flag byte comes right after the block, so it is read at block_end and not at e, which
    // may have been moved back over padding. Zero means inactive; a block that ends the session
    // counts as active.
    r.inactive = block_end < size && data[block_end] == 0;
    // The bypass flag is the byte just before the next bypass block, and only the value 1 counts
    // as bypassed.
    if (const uint64_t* at = first_at_or_after(index.bypass_offsets, e))
        r.bypassed = *at > 0 && data[*at - 1] == 1;
    out.push_back(std::move(r));
}

// One parameter: the first 0x260b block strictly inside the 0x260f block holds its values; its
// name, index and text follow that block.
bool decode_param(const uint8_t* data, uint64_t size, const BlockIndex& index, uint64_t f,
                  uint64_t f_end, PluginParam& param) {
    // upper_bound leaves out f itself, so the values block has to start strictly inside the
    // parameter block.
    auto it = std::upper_bound(index.values_offsets.begin(), index.values_offsets.end(), f);
    if (it == index.values_offsets.end() || *it >= f_end) return false;
    const uint64_t q = *it;
    // build_index puts values blocks in both lists, so this lookup hits q exactly and the length
    // found is its own.
    const auto pos = std::lower_bound(index.offsets.begin(), index.offsets.end(), q);
    const uint64_t lq = index.lengths[static_cast<size_t>(pos - index.offsets.begin())];
    if (q + 39 > size) return false;
    const uint64_t n = le16(data + q + 25);
    // Points start at byte 39 and take 8 bytes apiece, with 2 more bytes required after them.
    // Three points need 41 + 24 = 65 bytes, so lq must be 58 or more. This keeps the point loop
    // inside the block.
    if (lq + 7 < 41 + 8 * n) return false;
    param.in_ticks = false;
    for (uint64_t k = 0; k < 5; ++k) param.in_ticks = param.in_ticks || data[q + 27 + k] != 0;
    // The factor is 1 / 2^31. A stored 0 becomes 0.5, 2^30 becomes 1.0 and -2^30 becomes 0.0;
    // stored numbers beyond those give results outside 0 to 1, and nothing is clamped.
    const double factor = 4.656612873077393e-10;
    param.value = static_cast<int32_t>(le32(data + q + 35)) * factor + 0.5;
    param.points.clear();
    for (uint64_t k = 0; k < n; ++k) {
        const uint64_t at = q + 39 + 8 * k;
        param.points.emplace_back(static_cast<double>(le32(data + at)),
                                  static_cast<int32_t>(le32(data + at + 4)) * factor + 0.5);
    }
    if (q + lq + 15 > size) return false;
    // From the end of the values block come the name's length, the name, the index, 8 bytes that
    // are passed over, then the text's length and the text. With a 4-character name the index is
    // at e + 8, the text's length at e + 20 and the text at e + 24.
    const uint64_t e = q + 7 + lq;
    const uint64_t k = le32(data + e);
    if (k == 0 || k > 128 || e + k + 8 > size) return false;
    param.name.clear();
    for (uint64_t j = 0; j < k; ++j) {
        const uint8_t c = data[e + 4 + j];
        // A bad name discards the whole parameter, whereas a bad text further down merely leaves
        // the text empty.
        if (!printable(c)) return false;
        param.name += char(c);
    }
    param.index = le32(data + e + 4 + k);
    param.text.clear();
    if (e + k + 20 <= size) {
        const uint64_t m = le32(data + e + k + 16);
        if (m >= 1 && m <= 127 && e + k + 20 + m <= size) {
            std::string text;
            bool ok = true;
            for (uint64_t j = 0; j < m && ok; ++j) {
                const uint8_t c = data[e + k + 20 + j];
                ok = printable(c);
                text += char(c);
            }
            if (ok) param.text = text;
        }
    }
    return true;
}

void attach_params(const uint8_t* data, uint64_t size, const BlockIndex& index,
                   std::vector<PluginRecord>& records, size_t first_record) {
    for (size_t i = 0; i < index.offsets.size(); ++i) {
        if (index.types[i] != kParamBlock) continue;
        const uint64_t f = index.offsets[i];
        PluginParam param;
        if (!decode_param(data, size, index, f, index.end(i), param)) continue;
        // The record with the greatest block offset below f.
        auto it = std::lower_bound(
            records.begin() + static_cast<std::ptrdiff_t>(first_record), records.end(), f,
            [](const PluginRecord& r, uint64_t at) { return r.block_offset < at; });
        // A parameter that stands before the first insert of this call belongs to none and is
        // dropped. It must not reach records that were in the list before the call.
        if (it == records.begin() + static_cast<std::ptrdiff_t>(first_record)) continue;
        std::prev(it)->params.push_back(std::move(param));
    }
}

// "hsin", "XPst" and "22 serialization::archive" can turn up here after scan_containers has
// refused them for their length words. The matching entry also becomes the record's label.
const char* const kContainerMarkers[] = {
    "VC2!", "FFBS", "XPst", "hsin", "FabF", "HXMC", "CMXH", "<?xml", "<AllData", "#AMS",
    "22 serialization::archive", "RIFF",
};

void take_candidate(PluginRecord& r, uint64_t offset, uint64_t size, const char* label,
                    uint32_t copies) {
    r.state_offset = offset;
    r.state_size = static_cast<uint32_t>(std::min<uint64_t>(size, 0xFFFFFFFFu));
    r.state_label = label;
    r.state_copies = copies;
}

}  // namespace

bool walk_plugin_chunks(const uint8_t* data, uint64_t block_offset, uint64_t state_end,
                        std::vector<PluginChunkSpan>& chunks) {
    std::vector<Chunk> found;
    const bool ok = walk_chunks(data, block_offset, state_end, found);
    chunks.clear();
    // The spans are copied even when the walk fails, so the caller then gets the chunks before the
    // malformed one together with false.
    for (const Chunk& c : found) chunks.push_back({c.offset, c.size});
    return ok;
}

void decode_insert_states(const uint8_t* data, uint64_t length, SessionMemo* memo,
                          std::vector<PluginRecord>& out) {
    if (!data || length <= 9) return;
    const BlockIndex index = build_index(data, length, memo);
    // Records already in `out` are left alone: sorting and attaching begin at this position. The
    // sort must come before attach_params, which finds the owning insert by binary search over
    // block offsets.
    const size_t first = out.size();
    for (size_t i = 0; i < index.offsets.size(); ++i)
        if (index.types[i] == kInsertBlock) decode_one(data, length, index, i, out);
    std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                     [](const PluginRecord& a, const PluginRecord& b) {
                         return a.block_offset < b.block_offset;
                     });
    attach_params(data, length, index, out, first);
}

bool parse_control_values(const uint8_t* data, uint64_t start, uint64_t end, uint64_t gap,
                          std::vector<float>& values) {
    values.clear();
    uint64_t t = start;
    while (t < end && end - t >= 2) {
        // gap counts from the tag's first letter to its value. With a gap of 8, an "l_" entry at t
        // has its big-endian integer at t + 8 and the next tag is expected at t + 12; a "d_" entry
        // has an 8-byte double there, and the next tag is at t + 16. The first position without a
        // tag ends the list.
        if (data[t] == 'l' && data[t + 1] == '_' && gap + 4 <= end - t) {
            values.push_back(static_cast<float>(static_cast<int32_t>(be32(data + t + gap))));
            t += gap + 4;
        } else if (data[t] == 'd' && data[t + 1] == '_' && gap + 8 <= end - t) {
            const uint64_t bits = be_n(data + t + gap, 8);
            double v;
            std::memcpy(&v, &bits, sizeof v);
            // Written as a negation so that a NaN fails as well. One such number suggests that the
            // gap is wrong, so the values collected before it are thrown away too.
            if (!(v > -1e30 && v < 1e30)) {
                values.clear();
                return false;
            }
            values.push_back(static_cast<float>(v));
            t += gap + 8;
        } else {
            break;
        }
    }
    return !values.empty();
}

bool read_elck_values(const uint8_t* data, uint64_t b, uint64_t e,
                      std::map<std::string, double>& values) {
    values.clear();
    if (!data || e < b + 73) return false;
    std::vector<Chunk> chunks;
    // The whole list has to be well formed, although only the first chunk is read.
    if (!walk_chunks(data, b, e, chunks) || chunks.empty()) return false;
    if (std::memcmp(data + b + 37, "elck", 4) != 0) return false;
    const uint8_t* d = data + chunks[0].data();
    const uint64_t size = chunks[0].data_size();
    if (size < 12) return false;
    uint64_t p = 4;
    while (p + 2 <= size && (d[p] == 'l' || d[p] == 'd') && d[p + 1] == '_') {
        uint64_t z = p;
        while (z < size && d[z] != 0) ++z;
        if (z >= size) break;
        const uint64_t name_length = z - p;
        // The name and its closing zero are padded to a multiple of 4. "l_Gain" has 6 characters,
        // (6 + 4) & ~3 gives 8, so the value is at p + 8 and the next entry at p + 12.
        const uint64_t at = p + ((name_length + 4) & ~uint64_t(3));
        const bool is_long = d[p] == 'l';
        const uint64_t width = is_long ? 4 : 8;
        if (at > size || size - at < width) break;
        double v;
        if (is_long) {
            v = static_cast<int32_t>(be32(d + at));
        } else {
            const uint64_t bits = be_n(d + at, 8);
            std::memcpy(&v, &bits, sizeof v);
        }
        // The key is the name without its two-character tag. A name that occurs twice keeps its
        // last value.
        values[std::string(reinterpret_cast<const char*>(d + p + 2), name_length - 2)] = v;
        p = at + width;
        // The smallest possible entry takes 8 bytes, 4 for a padded name and 4 for an integer.
        if (p > size || size - p < 8) break;
    }
    return !values.empty();
}

bool find_elck(const uint8_t* data, uint64_t b, uint64_t e, uint64_t& offset, uint32_t& size,
               uint32_t* count) {
    offset = 0;
    size = 0;
    if (count) *count = 0;
    if (!data || e < b + 73 || std::memcmp(data + b + 37, "elck", 4) != 0) return false;
    std::vector<Chunk> chunks;
    if (!walk_chunks(data, b, e, chunks)) return false;
    uint32_t found = 0;
    // Chunk 0 is the "elck" head that was just checked, so the search starts after it. Further
    // "elck" chunks, those under 32 data bytes and those holding plain text are passed over. The
    // first one left is returned and all of them are counted, so a caller can tell a clear find
    // from an ambiguous one.
    for (size_t i = 1; i < chunks.size(); ++i) {
        const Chunk& c = chunks[i];
        if (std::memcmp(data + c.offset + 20, "elck", 4) == 0) continue;
        if (c.data_size() < 32) continue;
        if (data_is_text(data + c.data(), c.data_size())) continue;
        if (found == 0) {
            offset = c.data();
            size = c.data_size();
        }
        ++found;
    }
    if (count) *count = found;
    return found > 0;
}

std::string xml_element_text(const uint8_t* data, uint64_t from, uint64_t to,
                             const char* tag_name) {
    if (!data || from >= to) return {};
    const std::string open = std::string("<") + tag_name + ">";
    const std::string close = std::string("</") + tag_name + ">";
    const uint8_t* begin = data + from;
    const uint8_t* end = data + to;
    // This is a plain byte search: an opening tag with attributes does not match, and entities are
    // returned as they stand.
    const uint8_t* o = std::search(begin, end, open.begin(), open.end());
    if (o == end) return {};
    const uint8_t* text = o + open.size();
    const uint8_t* c = std::search(text, end, close.begin(), close.end());
    if (c == end) return {};
    return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(c - text));
}

namespace {

// How far before a candidate its length word may sit.
const uint64_t kBack[] = {4, 8, 12, 16, 20, 24};

// A long run of text, or a balanced run of braces, after the chunk head.
void score_text_and_braces(const uint8_t* data, uint64_t b, uint64_t e, PluginRecord& r,
                           int& best) {
    if (b + 97 >= e) return;
    const uint64_t span = e - (b + 33);
    // Whole numbers keep the 96 percent test exact: a span of 300 bytes needs 288 text bytes. A
    // score of 3 is the least that classify_plugin_chunk accepts.
    if (span > 255 && count_text_bytes(data, b + 33, e) * 100 >= span * 96) {
        take_candidate(r, b + 33, span, "text (no tag)", 1);
        best = 3;
    }
    for (uint64_t q = b + 33; q + 65 <= e; ++q) {
        if (data[q] != '{') continue;
        const uint64_t close = matching_brace(data, q, e);
        if (!close) continue;
        const uint64_t length = close + 1 - q;
        // The first brace run of 64 bytes or more that is 90 percent text wins. It replaces the
        // plain text found above without a comparison, since 6 is the higher score.
        if (length > 63 && count_text_bytes(data, q, close + 1) * 100 >= length * 90) {
            take_candidate(r, q, length, "braces balance", 1);
            best = 6;
            return;
        }
    }
}

// AAX chunk data behind a chunk name, or the one chunk after an "elck" head.
void score_aax_chunks(const uint8_t* data, uint64_t b, uint64_t e, PluginRecord& r, int& best) {
    // The name fills the last 32 bytes of the first chunk's 56-byte header, and the data follows
    // at b + 73. The limit of 5 lets a balanced brace run, scored 6, stand.
    if (b + 105 <= e && std::memcmp(data + b + 37, "elck", 4) != 0 &&
        chunk_name_like(data + b + 41, 32) && best <= 5) {
        take_candidate(r, b + 73, e - b - 73, "AAX chunk data", 1);
        best = 6;
    }
    uint64_t offset = 0;
    uint32_t size = 0, count = 0;
    // Several chunks behind the head would leave open which one holds the settings, so just a
    // single one counts. not_carried_reason compares this label as text, so the wording has to
    // stay the same in both places.
    if (find_elck(data, b, e, offset, size, &count) && count == 1) {
        if (best != 6) take_candidate(r, offset, size, "AAX chunk after elck", 1);
        best = 6;
    }
}

// A length word a little before a position that runs to the chunk's end.
void score_closing_lengths(const uint8_t* data, uint64_t b, uint64_t e, PluginRecord& r,
                           int& best) {
    if (b + 65 >= e) return;
    static const int kCloseWeight[] = {5, 3, 3, 2, 2, 1};
    for (uint64_t q = b + 33; q + 33 <= e; ++q) {
        for (int bi = 0; bi < 6; ++bi) {
            if (q < b + kBack[bi]) continue;
            const uint64_t w = word_le(data, q - kBack[bi]);
            // A stored length may also count up to 24 bytes of header, which a takes off in steps
            // of 4. A word of 120 right before q, with a = 8, gives 112 bytes and scores 5 if q +
            // 112 is exactly e. The highest weight is 5, so a find already scored 6 is never
            // displaced here.
            for (uint64_t a = 0; a <= 24; a += 4) {
                if (w < a || w - a < 64 || q + (w - a) != e) continue;
                if (kCloseWeight[bi] > best) {
                    take_candidate(r, q, w - a, "length closes", 1);
                    best = kCloseWeight[bi];
                }
            }
        }
    }
}

// The container marker or zlib header at `q`, with its raw weight; null when there is none.
const char* marker_at_position(const uint8_t* data, uint64_t q, uint64_t e, int& raw) {
    for (const char* marker : kContainerMarkers) {
        if (marker_at(data, q, e, marker, std::strlen(marker))) {
            raw = 7;
            return marker;
        }
    }
    if (zlib_header_at(data, q, e)) {
        raw = 5;
        return "zlib";
    }
    return nullptr;
}

// The length words before a marked position `q`: each length that closes the chunk, nearly
// closes it, or is followed by a second copy of the same bytes, weighed by how far back it sits.
void score_prefix_lengths(const uint8_t* data, uint64_t b, uint64_t e, uint64_t q,
                          const char* label, PluginRecord& r, int& best) {
    static const int kPrefixWeight[] = {6, 5, 4, 3, 2, 1};
    const bool is_text = std::strcmp(label, "text") == 0;
    for (int bi = 0; bi < 6; ++bi) {
        if (q < b + kBack[bi]) continue;
        const uint64_t w = word_le(data, q - kBack[bi]);
        if (w < 32 || w > e - b) continue;
        for (uint64_t a = 0; a <= 24; a += 4) {
            if (w < a) continue;
            const uint64_t z = w - a;
            if (z < 32 || z > e - q) continue;
            // A length that ends exactly at e earns 6, one that stops 1 to 64 bytes short earns 3.
            // One that ends earlier earns nothing for its end, but a repeated copy can still speak
            // for it.
            int closeness = q + z == e ? 6 : (e - (q + z) < 65 ? 3 : 0);
            const uint64_t compare = std::min<uint64_t>(z, 4096);
            uint32_t copies = 1;
            bool equal = false;
            // The second copy may follow directly or after a 4-byte word. At most 4096 bytes are
            // compared, and the 2 * z tests keep both copies before e.
            if (2 * z <= e - q) equal = std::memcmp(data + q, data + q + z, compare) == 0;
            if (!equal && 2 * z + 4 <= e - q)
                equal = std::memcmp(data + q, data + q + z + 4, compare) == 0;
            if (equal) {
                closeness += 6;
                copies = 2;
            } else if (closeness == 0 && is_text) {
                continue;
            }
            // A marker with its length word right before it, closing exactly, scores 6 + 6 + 8 =
            // 20, and plain text in the same place 12. Even the weakest length before a marker
            // gives 0 + 1 + 8 = 9, more than the 7 of a marker without one, so a measured extent
            // replaces one that just runs to e.
            const int score = closeness + kPrefixWeight[bi] + (is_text ? 0 : 8);
            if (score > best || (score == best && q < r.state_offset)) {
                take_candidate(r, q, z, label, copies);
                best = score;
            }
        }
    }
}

// Container markers, zlib headers and long text runs, each with the length words before it.
void score_marked_positions(const uint8_t* data, uint64_t b, uint64_t e, PluginRecord& r,
                            int& best) {
    if (b + 40 >= e || e < 17) return;
    // Lengths of the text runs from each position (capped at 200), for the "text" label.
    const uint64_t span = e - b;
    // The extra last element stays 0, so run[k + 1] can be read for the final byte. Filled from
    // the back, each entry is one more than its neighbour, and the cap of 200 keeps it within a
    // byte.
    std::vector<uint8_t> run(static_cast<size_t>(span) + 1, 0);
    for (uint64_t k = span; k-- > 0;)
        run[k] = text_byte(data[b + k]) ? static_cast<uint8_t>(std::min(200, run[k + 1] + 1)) : 0;

    for (uint64_t q = b + 24; q + 17 <= e; ++q) {
        // b + 25 is where the insert's own code starts, and a code that looks like a marker must
        // not be taken for settings.
        if (q == b + 25 || q + 8 > e) continue;
        int raw = 0;
        const char* label = marker_at_position(data, q, e, raw);
        if (label) {
            // A marker by itself is taken to run to e. On equal scores the earlier offset wins,
            // which here also settles ties with finds of the preceding steps.
            if (raw > best || (raw == best && q < r.state_offset)) {
                take_candidate(r, q, e - q, label, 1);
                best = raw;
            }
        } else if (run[static_cast<size_t>(q - b)] >= 120) {
            label = "text";
        } else {
            continue;
        }
        score_prefix_lengths(data, b, e, q, label, r, best);
    }
}

}  // namespace

void classify_plugin_chunk(const uint8_t* data, uint64_t b, uint64_t e, PluginRecord& r) {
    if (!data || e <= b) return;
    // One running score goes through all four steps, and their weights are chosen against each
    // other, so the order matters: a changed weight or a moved step can alter which candidate
    // survives.
    int best = 0;
    score_text_and_braces(data, b, e, r, best);
    score_aax_chunks(data, b, e, r, best);
    score_closing_lengths(data, b, e, r, best);
    score_marked_positions(data, b, e, r, best);

    // A closing length 16 or more bytes back scores 2 or less, which is too weak on its own, and
    // 31 bytes or fewer are not accepted as settings at any score. The candidate fields are then
    // cleared and the kind stays kStateNone, which fx_chain.cpp treats as an insert without
    // settings.
    if (best < 3 || r.state_size <= 31) {
        r.state_offset = 0;
        r.state_size = 0;
        r.state_label = nullptr;
        r.state_copies = 1;
        return;
    }
    r.state_kind = kStateClassified;
}
