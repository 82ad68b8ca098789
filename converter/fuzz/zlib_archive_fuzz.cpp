// libFuzzer target over the zlib inflater, the Melodyne payload reader, its queries and the
// merge. The first byte picks the path; the rest is the input:
//   0: a zlib stream, inflated with a 1 MiB cap, its output then read as a payload;
//   1: a payload, read and queried;
//   2: three payloads (document, source, modification; u16 lengths in front of the first
//      two), merged; a merge that succeeds must read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "plugins/melodyne_archive.h"
#include "plugins/zlib_stream.h"

namespace {

void query(const MelodyneArchive& a) {
    size_t steps = 0;
    for (uint32_t id : a.reachable_from(0)) {
        if (++steps > 64) break;
        a.list_items(id);
        a.referenced_id(id, "audioSources");
        a.integer_field(id, "splitArchiveSourceElementIndex");
        if (const ArchiveElement* e = a.element(id)) {
            std::string text;
            if (read_string_part(e->variable_part, text)) rebuild_string_part(e->variable_part, "x");
            ArchiveElement copy = *e;
            set_list_items(copy, {1, 2});
        }
    }
}

bool parse(const std::string& bytes, MelodyneArchive& a) { return parse_chunk_table(a, bytes); }

std::string take(const uint8_t*& p, size_t& n) {
    if (n < 2) return {};
    size_t len = p[0] | (size_t(p[1]) << 8);
    p += 2;
    n -= 2;
    if (len > n) len = n;
    std::string s(reinterpret_cast<const char*>(p), len);
    p += len;
    n -= len;
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t mode = data[0] % 3;
    const uint8_t* p = data + 1;
    size_t n = size - 1;

    if (mode == 0) {
        InflateState s;
        s.input = p;
        s.count = n;
        s.output_limit = 1 << 20;
        if (zlib_inflate(s)) {
            MelodyneArchive a;
            if (parse(s.output, a)) query(a);
            // The container reader over the same stream (known to stay below the cap).
            std::string file("GNBKVAi\0\6\0\0\0\1\0\0\0", 16);
            for (int i = 0; i < 4; ++i) file.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
            file.append(reinterpret_cast<const char*>(p), n);
            std::string out;
            if (!unwrap_gnbk_container(file, out) || out != s.output) std::abort();
        }
    } else if (mode == 1) {
        MelodyneArchive a;
        parse(std::string(reinterpret_cast<const char*>(p), n), a);
        query(a);  // a partial archive answers queries too
    } else {
        std::string doc = take(p, n), src = take(p, n);
        std::string mod(reinterpret_cast<const char*>(p), n);
        MelodyneArchive d, s, m;
        parse(doc, d);
        parse(src, s);
        parse(mod, m);
        WriteRecord r{&s, {&m, &m}, "source", {"edit one", "edit two"}};
        std::string out, error;
        merge_melodyne_archives(out, d, {r}, error);
        if (!out.empty()) {
            MelodyneArchive back;
            if (!parse_chunk_table(back, out)) std::abort();  // a merged payload always reads
        }
    }
    return 0;
}
