// The one walk over the session's markers: with a memo of the buffer alive, the damage scan and
// the console's MIDI clip groups read its results; they must be what each finds walking the
// markers on its own, on whole sessions, cut ones and crafted bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "phases/session_opening.h"
#include "readers/marker_walk.h"
#include "readers/midi_readers.h"
#include "readers/session_memo.h"
#include "support/corpus_sessions.h"

namespace {

using testsupport::Bytes;

void put_u32(Bytes& b, uint64_t p, uint32_t v) {
    for (int k = 0; k < 4; ++k) b[p + k] = static_cast<uint8_t>(v >> (8 * k));
}

// A block header at p: marker, block type 1, size, content type.
void put_block(Bytes& b, uint64_t p, uint32_t size, uint16_t content_type) {
    b[p] = 0x5A;
    b[p + 1] = 1;
    b[p + 2] = 0;
    put_u32(b, p + 3, size);
    b[p + 7] = static_cast<uint8_t>(content_type & 0xFF);
    b[p + 8] = static_cast<uint8_t>(content_type >> 8);
}

// A MIDI clip group of track `name` at p, 127 bytes long, holding one placement whose group
// byte is `marked`.
void put_midi_group(Bytes& b, uint64_t p, const char* name, uint8_t marked) {
    put_block(b, p, 120, 0x1057);
    const uint32_t n = static_cast<uint32_t>(std::strlen(name));
    put_u32(b, p + 9, n);
    std::memcpy(b.data() + p + 13, name, n);
    const uint64_t q = p + 13 + n;
    put_block(b, q, 60, 0x1056);
    put_block(b, q + 13, 30, 0x104f);
    b[q + 13 + 27] = marked;
}

struct Found {
    DamageVerdict damage;
    std::map<std::string, int32_t> groups;
};

Found read_all(const Bytes& b, SessionMemo* memo = nullptr) {
    Found f;
    f.damage = scan_session_damage(b.data(), b.size(), memo);
    read_console_midi_info(b.data(), b.size(), memo, f.groups);
    return f;
}

TEST(MarkerWalk, MemoAndEachReadersOwnWalkFindTheSame) {
    // Two groups of one track and one of another, one not marked, a group block whose name
    // cannot be read with what looks like a group inside it (passed over with its block), and
    // a block cut by the end.
    Bytes crafted(800, 0);
    put_midi_group(crafted, 0, "Keys", 1);
    put_midi_group(crafted, 127, "Keys", 1);
    put_midi_group(crafted, 254, "Bass", 1);
    put_midi_group(crafted, 381, "Pad", 0);
    put_block(crafted, 508, 200, 0x1057);
    put_u32(crafted, 508 + 9, 100);
    put_midi_group(crafted, 530, "Lead", 1);
    put_block(crafted, 760, 100, 0x2620);
    std::vector<Bytes> buffers = {crafted};
    for (const char* name : {"RegionTest.ptx", "TestPTX.ptx", "MetadataFields.ptx",
                             "TempoTimeKeySig.ptx"}) {
        buffers.push_back(testsupport::loaded_corpus_bytes(name));
        ASSERT_FALSE(buffers.back().empty()) << name;
    }
    {
        const Found plain = read_all(crafted);
        const std::map<std::string, int32_t> groups = {{"Bass", 1}, {"Keys", 2}};
        EXPECT_EQ(plain.groups, groups);
    }
    for (const Bytes& whole : buffers) {
        for (const uint64_t size : {whole.size(), whole.size() - 1, whole.size() / 2 + 3,
                                    uint64_t{200}, uint64_t{14}, uint64_t{9}}) {
            SCOPED_TRACE(size);
            const Bytes b(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
            const Found plain = read_all(b);
            // The memo's walk made on first use, and made on a thread of its own beforehand.
            for (const bool ahead : {false, true}) {
                SCOPED_TRACE(ahead ? "walked ahead" : "walked on first use");
                SessionMemo memo(b.data(), b.size());
                if (ahead) start_marker_walk(memo);
                const Found walked = read_all(b, &memo);
                EXPECT_EQ(walked.damage.kind, plain.damage.kind);
                EXPECT_EQ(walked.damage.trailing, plain.damage.trailing);
                EXPECT_EQ(walked.damage.at, plain.damage.at);
                EXPECT_EQ(walked.groups, plain.groups);
            }
        }
    }
}

}  // namespace
