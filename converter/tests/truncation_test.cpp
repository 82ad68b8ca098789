// A sample session cut short anywhere: inside a top-level block's header, its length field, its
// body, or right between two blocks. Each cut is loaded through the session loader in process
// and scanned for damage: it is refused or told incomplete, never taken for a whole session.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "cli/convert_session.h"
#include "loader/ptf_format.h"
#include "model/api_result.h"
#include "model/options.h"
#include "support/console_capture.h"
#include "phases/session_opening.h"
#include "loader/byte_reader.h"
#include "support/session_builder.h"
#include "support/test_paths.h"

using testsupport::Bytes;

namespace {

struct Contents {
    size_t tracks = 0;
    size_t notes = 0;
};

Contents contents_of(const PTFFormat& p) {
    std::set<std::string> names;
    for (const auto& t : p.tracks()) names.insert(t.name);
    for (const auto& t : p.midi_tracks()) names.insert(t.name);
    Contents c;
    c.tracks = names.size();
    for (const auto& r : p.midi_regions()) c.notes += r.midi_notes().size();
    return c;
}

// The positions of the top-level blocks of decrypted bytes, from the first at 20 on.
std::vector<uint64_t> top_level_blocks(const PTFFormat& p) {
    std::vector<uint64_t> out;
    const uint8_t* b = p.bytes();
    uint64_t pos = 20;
    while (fits(p.length(), pos, 7) && b[pos] == 0x5A) {
        out.push_back(pos);
        pos += 7 + uint64_t{le32(b + pos + 3)};
    }
    return out;
}

}  // namespace

TEST(Truncation, EveryCutOfASampleSessionIsRefusedOrToldIncomplete) {
    const Bytes full = testsupport::read_file(testsupport::corpus_file("TestPTX.ptx"));
    ASSERT_FALSE(full.empty());
    PTFFormat whole;
    ASSERT_EQ(whole.load_bytes(full.data(), full.size(), 48000), 0);
    const DamageVerdict intact = scan_session_damage(whole.bytes(), whole.length(), nullptr);
    EXPECT_EQ(intact.kind, DamageVerdict::none);
    const Contents all = contents_of(whole);
    ASSERT_GT(all.notes, 0u);

    // Every byte around every top-level block's start (the end of the block before, the header,
    // its length field and the first bytes of its content), and a cut every 97 bytes between.
    std::set<uint64_t> cuts;
    const std::vector<uint64_t> blocks = top_level_blocks(whole);
    ASSERT_GT(blocks.size(), 100u);
    for (const uint64_t at : blocks)
        for (uint64_t k = at; k < at + 12 && k < full.size(); ++k) cuts.insert(k);
    for (uint64_t k = 21; k < full.size(); k += 97) cuts.insert(k);

    int refused = 0, incomplete = 0;
    for (const uint64_t n : cuts) {
        SCOPED_TRACE("cut at " + std::to_string(n));
        PTFFormat p;
        if (p.load_bytes(full.data(), n, 48000) != 0) {
            ++refused;
            continue;
        }
        const DamageVerdict v = scan_session_damage(p.bytes(), p.length(), nullptr);
        ASSERT_EQ(v.kind, DamageVerdict::incomplete);
        ++incomplete;
        const Contents c = contents_of(p);
        EXPECT_LE(c.tracks, all.tracks);
        EXPECT_LE(c.notes, all.notes);
    }
    // Both ways of telling occur: the early cuts lose the rate or the region lists.
    EXPECT_GT(refused, 0);
    EXPECT_GT(incomplete, 1000);
}

// A cut copy that converts is told INCOMPLETE, and nothing the tool could not read in it is
// then put to the user as the tool's gap: no line asks for the session to be sent in.
TEST(Truncation, ACutSessionIsNeverAskedToBeSentIn) {
    const Bytes full = testsupport::read_file(testsupport::corpus_file("TestPTX.ptx"));
    ASSERT_FALSE(full.empty());
    testsupport::TempDir dir;
    const std::string session = dir.file("Cut.ptx");
    std::vector<uint64_t> cuts = {33480};
    for (uint64_t k = 1; k <= 36; ++k) cuts.push_back(full.size() * k / 37);
    int told_incomplete = 0;
    for (const uint64_t n : cuts) {
        SCOPED_TRACE("cut at " + std::to_string(n));
        ASSERT_TRUE(testsupport::write_file(session, Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n))));
        for (const bool check : {false, true}) {
            ConvertOptions options;
            options.session_path = session;
            options.output_path = dir.file("Cut.rpp");
            options.overwrite = true;
            options.check_only = check;
            ApiResult result;
            testsupport::ConsoleCapture console;
            convert_session(options, &result, nullptr);
            const std::string text = console.text() + result.console_text;
            if (text.find("LOOKS INCOMPLETE") == std::string::npos &&
                text.find("IS DAMAGED") == std::string::npos)
                continue;
            ++told_incomplete;
            for (const char* ask : {"send the session in", "send this session", "Send this session",
                                    "send the\n      session in"})
                EXPECT_EQ(text.find(ask), std::string::npos) << ask << " in:\n" << text;
        }
    }
    EXPECT_GT(told_incomplete, 20);
}
