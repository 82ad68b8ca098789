/*
 * Builds session bytes by hand, passes them to decode_insert_states and checks the records that
 * come back. Small builders nest inside one another: chunks make up a chunk list, the list goes
 * into an insert block, and decode() puts that block at a fixed offset so that expected positions
 * can be written as B or D plus a distance. The tests move from the container kinds through
 * control values and classified markers to flags, enclosing blocks and parameters. The last two
 * cut real and built sessions at many lengths and check that no record's state end passes the cut.
 * A change to a builder's layout shifts the offsets that the tests expect.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "loader/ptf_format.h"
#include "plugins/insert_states.h"
#include "plugins/state_kinds.h"
#include "support/byte_text.h"
#include "support/test_paths.h"

namespace {

// ---- Byte fixtures ----------------------------------------------------------------------------

using testsupport::be32;
using testsupport::be64;
using testsupport::be_double;
using testsupport::le32;

// Bytes from 0xC0 up: no container marker, zlib header or value tag among them.
std::string binary(size_t n, unsigned seed = 1) {
    // The factor 7 shares no divisor with 64, so the bytes run through all 64 values from 0xC0 to
    // 0xFF before they repeat. With seed 1 they start 0xC1, 0xC8, 0xCF. ASCII tags such as "l_" or
    // "HXMC" therefore cannot turn up by chance in the filler.
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = char(0xC0 + ((i * 7 + seed) % 64));
    return s;
}

// Eight characters, because the code field of a chunk is eight bytes wide. A longer or shorter
// code would move the tag, the name and the data, and D would no longer point at the data.
constexpr const char* kCode = "TestAbcd";

// One plug-in chunk: size, 4 unread bytes, the code, a type code, a tag, a 32-byte name, data.
std::string chunk(const std::string& tag, const std::string& data, const std::string& code = kCode,
                  const std::string& name = "Chunk") {
    // The size is big-endian, unlike the lengths in the enclosing block, and counts the header as
    // well: 4 size + 4 unread + 8 code + 4 type code + 4 tag + 32 name = 56. Forty data bytes give
    // a size of 96.
    std::string c = be32(uint32_t(56 + data.size())) + std::string(4, '\0') + code + "ttyp" + tag;
    std::string padded = name;
    // The name field has a fixed width, so a short name is filled with zeros and one over 32
    // characters would be cut.
    padded.resize(32, '\0');
    return c + padded + data;
}

// A 0x1038 insert block: header, channel count, 3 bytes, the chunk list length, the list and
// `zero_pad` zero bytes.
std::string insert_block(const std::string& list, size_t zero_pad = 0, uint8_t channels = 2) {
    // The list length leaves out the zero padding while the block length two lines down includes
    // it. That difference lets a test tell the end of the state from the end of the block.
    std::string body = std::string{char(0x38), char(0x10), char(channels)} + std::string(3, '\0') +
                       le32(uint32_t(list.size())) + list + std::string(zero_pad, '\0');
    // The length counts from the two content type bytes onward, so a whole block is 7 bytes longer
    // than the value stored. With an empty list and no padding the body is 10 bytes and the block
    // 17.
    return std::string{char(0x5A), char(0x01), char(0x00)} + le32(uint32_t(body.size())) + body;
}

// A generic block with content type `type` (its 7-byte header counted outside its length).
std::string block(uint16_t type, const std::string& content) {
    // The content type is stored low byte first, so 0x2614 becomes 14 26. The braces matter: they
    // select the constructor that takes a list of characters, where parentheses would read the two
    // values as a count and a fill character.
    std::string body = std::string{char(type), char(type >> 8)} + content;
    return std::string{char(0x5A), char(0x01), char(0x00)} + le32(uint32_t(body.size())) + body;
}

constexpr size_t kLead = 32;  // bytes before the first insert, so B = 32

// The bytes are kept beside the records because a record gives positions as offsets, and some
// tests go back to the bytes with them.
struct Session {
    std::string bytes;
    std::vector<PluginRecord> records;
};

// The insert at offset kLead, then an active marker byte (1) and `tail`.
Session decode(const std::string& insert, const std::string& tail = "", uint8_t after = 1) {
    // The marker byte follows the insert block directly, with no gap, and the tail starts one byte
    // later. Blocks given as the tail are therefore found after the insert, as the flag and name
    // tests need.
    Session s;
    s.bytes = std::string(kLead, '\x11') + insert + std::string(1, char(after)) + tail;
    decode_insert_states(reinterpret_cast<const uint8_t*>(s.bytes.data()), s.bytes.size(), nullptr,
                         s.records);
    return s;
}

const uint64_t B = kLead;
// Counted from the block start: 7 bytes of block header, 2 of content type, 1 channel count, 3
// zero bytes and 4 of list length put the first chunk at B + 17, and its 56 header bytes end at B
// + 73. With B = 32 this is offset 105.
const uint64_t D = kLead + 73;  // the first chunk's data

// ---- One fixture per state kind ----------------------------------------------------------------

struct KindCase {
    // Goes into the failure messages, since the cases run in one loop and would otherwise look
    // alike.
    const char* what;
    std::string data;         // first chunk's data
    uint32_t kind;
    uint64_t offset;          // expected state_offset
    uint64_t size;            // expected state_size
};

// Several fixtures carry extra bytes after the container, so a decoder that ran on to the end of
// the chunk would report too large a size. Offsets are given from D, and an offset past D means
// that a prefix or tag is not part of the state.
std::vector<KindCase> kind_cases() {
    std::vector<KindCase> cases;
    // The expected 36 bytes are 4 for "FFBS", 20 filler, 4 for "FFEx" and the 8 after it; the last
    // 10 stay out. The next case has 5 bytes after "FFEx", fewer than 8, so the state stops at the
    // end of the data: 4 + 20 + 4 + 5 = 33.
    const std::string ffbs = "FFBS" + binary(20) + "FFEx" + binary(8) + binary(10);
    cases.push_back({"FabFilter up to 8 bytes past FFEx", ffbs, kStateFabFilter, D, 36});
    cases.push_back({"FabFilter with FFEx near the end runs to the end",
                     "FFBS" + binary(20) + "FFEx" + binary(5), kStateFabFilter, D, 33});
    // The size is 8 bytes of tag and length, 5 of text and the closing zero, 14 in all. In the
    // next case the stored length of 1000 cannot be met, so the state is held to the 28 bytes
    // present.
    cases.push_back({"JUCE wrapper of text size 5", "VC2!" + le32(5) + "abcde" + std::string(1, '\0') +
                                                      binary(12),
                     kStateJuceXml, D, 14});
    cases.push_back({"JUCE wrapper whose size runs past the end", "VC2!" + le32(1000) + binary(20),
                     kStateJuceXml, D, 28});
    // The text is 25 characters and one of the three zeros is counted with it, which gives 26.
    cases.push_back({"XML text with one zero byte after it",
                     "<?xml version=\"1.0\"?><a/>" + std::string(3, '\0'), kStateXmlText, D, 26});
    cases.push_back({"HXMC container after its tag", "HXMC" + binary(30), kStateHxmc, D + 4, 30});
    cases.push_back({"Meta text", "/*@Meta*/ x" + binary(5), kStateMetaText, D, 16});
    // The tag ends in a zero byte, so its length of 4 is passed explicitly; built from the bare
    // literal, the string would stop at three bytes. The stored length covers the 6 bytes after
    // it: 4 + 4 + 4 + 6 = 18, with 9 bytes left over.
    cases.push_back({"binary container with its length",
                     std::string("\x8D\x98\x85\x00", 4) + binary(4) + le32(6) + binary(6) + binary(9),
                     kStateLengthBinary, D, 18});
    // The third word is 4 more than the length of the stream: 28 stands for 24 bytes, the two
    // header bytes and 22 of filler. The state begins at the zlib header, 16 bytes in, and the
    // four words are kept apart from it.
    cases.push_back({"zlib stream behind its four words",
                     le32(0x11) + le32(0x22) + le32(24 + 4) + le32(100) + "\x78\x9C" + binary(22) +
                         binary(4),
                     kStateZlib, D + 16, 24});
    // The brace inside the quotes must not close the block. If it were counted, the state would
    // end in the middle of the name instead of at the last brace, 28 characters in.
    cases.push_back({"index text whose braces balance around a quoted brace",
                     "{\n\tindex = 3\n\tname = \"a}b\"\n}" + binary(7), kStateIndexText, D, 28});
    const std::string archive = "22 serialization::archive";
    // The archive signature is 25 characters, so 39 bytes of filler bring the first archive to the
    // 64 that its length word states. The state covers this first archive alone, although a second
    // one follows.
    const std::string first = archive + binary(64 - 25);
    cases.push_back({"two Boost archives", le32(64) + first + binary(4) + archive + binary(3),
                     kStateBoostArchives, D + 4, 64});
    // The first word counts 12 bytes more than the state, 92 for 80. The state starts at the
    // "hsin" tag itself, so the tag uses up 4 of the 80 bytes and the last 4 filler bytes fall
    // outside.
    cases.push_back({"hsin container", le32(80 + 12) + le32(0) + le32(1) + "hsin" + binary(80),
                     kStateHsin, D + 12, 80});
    return cases;
}

TEST(InsertStates, OneFixturePerContainerKind) {
    for (const KindCase& c : kind_cases()) {
        const Session s = decode(insert_block(chunk("ctag", c.data)));
        // An assertion that ends the test, since the next line indexes the first record and would
        // read past an empty vector.
        ASSERT_EQ(s.records.size(), 1u) << c.what;
        const PluginRecord& r = s.records[0];
        EXPECT_EQ(r.state_kind, c.kind) << c.what;
        EXPECT_EQ(r.state_offset, c.offset) << c.what;
        EXPECT_EQ(r.state_size, c.size) << c.what;
        EXPECT_EQ(r.code, kCode) << c.what;
        EXPECT_EQ(r.block_offset, B);
    }
}

TEST(InsertStates, ZlibWordsAreKeptInOrder) {
    const Session s = decode(insert_block(chunk(
        "ctag", le32(0x11) + le32(0x22) + le32(24 + 4) + le32(100) + "\x78\x9C" + binary(30))));
    ASSERT_EQ(s.records.size(), 1u);
    const PluginRecord& r = s.records[0];
    ASSERT_EQ(r.state_kind, kStateZlib);
    EXPECT_EQ(r.zlib_words[0], 0x11u);
    EXPECT_EQ(r.zlib_words[1], 0x22u);
    // The word is kept as stored, 28, and not as the stream length of 24 derived from it.
    EXPECT_EQ(r.zlib_words[2], 28u);
    EXPECT_EQ(r.zlib_words[3], 100u);
}

// The defaults give a well-formed tree; tests vary the sub-component and the setup, the two texts
// whose form decides how the record is filled.
std::string waves_tree(const std::string& subcomp, const std::string& setup = "SETUP_B") {
    return "<PresetChunkXMLTree><PluginSubComp>" + subcomp +
           "</PluginSubComp><PluginName>L2</PluginName><ActiveSetup>" + setup +
           "</ActiveSetup></PresetChunkXMLTree>";
}

TEST(InsertStates, WavesPresetTreeTakesItsSubComponent) {
    const std::string tree = waves_tree("L2ST");
    // The chunk tagged "XPst": its size, 20 bytes before the tag, closes the chunk.
    const Session s = decode(insert_block(chunk("XPst", tree)));
    ASSERT_EQ(s.records.size(), 1u);
    const PluginRecord& r = s.records[0];
    EXPECT_EQ(r.state_kind, kStateWavesTree);
    EXPECT_EQ(r.state_offset, D);
    EXPECT_EQ(r.state_size, tree.size());
    EXPECT_EQ(r.waves_subcomp, "L2ST");
    EXPECT_EQ(r.waves_name, "L2");
    EXPECT_EQ(r.waves_setup, "setB");

    // One character fewer and one more than the four of "L2ST". Either length stops the tree from
    // being taken as the state.
    for (const char* sub : {"L2S", "L2STX"}) {
        const Session t = decode(insert_block(chunk("XPst", waves_tree(sub, "SETUP_b"))));
        ASSERT_EQ(t.records.size(), 1u);
        EXPECT_NE(t.records[0].state_kind, kStateWavesTree) << sub;
        EXPECT_EQ(t.records[0].waves_subcomp, sub);  // the texts stay
        EXPECT_EQ(t.records[0].waves_name, "L2");
        EXPECT_EQ(t.records[0].waves_setup, "setA");  // lower-case setup letter: the default
    }
}

// The "elck" chunk data: 4 unread bytes, then named values, each name padded to 4 bytes.
std::string elck_data(const std::vector<std::pair<std::string, std::string>>& values) {
    std::string d(4, '\0');
    for (const auto& [name, value] : values) {
        std::string n = name;
        // Rounds up to a multiple of 4 with at least one zero after the name. "l_Gain" has 6
        // characters and takes 8 bytes, and "l_On" with 4 also takes 8, so in the test below each
        // value lies 8 bytes after the start of its name.
        n.resize((name.size() + 4) & ~size_t(3), '\0');
        d += n + value;
    }
    return d;
}

TEST(InsertStates, ControlValuesAndTheChunkAfterElck) {
    const std::string values =
        elck_data({{"l_Gain", be32(uint32_t(-3))}, {"d_Freq", be_double(1000.5)}, {"l_On", be32(1)}});
    const std::string after = binary(40);
    const Session s = decode(insert_block(chunk("elck", values) + chunk("AAXc", after)));
    ASSERT_EQ(s.records.size(), 1u);
    const PluginRecord& r = s.records[0];
    EXPECT_EQ(r.state_kind, kStateControlValues);
    // The state offset is that of the first name, after the 4 unread bytes. The size stays 0
    // because the result is the list of values and not a run of bytes.
    EXPECT_EQ(r.state_offset, D + 4);
    EXPECT_EQ(r.state_size, 0u);
    EXPECT_EQ(r.control_values, (std::vector<float>{-3.0f, 1000.5f, 1.0f}));
    // The values take 4 + 12 + 16 + 12 = 44 bytes, so the second chunk starts at D + 44 and its
    // data 56 bytes later.
    EXPECT_EQ(r.elck_offset, D + values.size() + 56);
    EXPECT_EQ(r.elck_size, after.size());
    EXPECT_EQ(r.elck_count, 1u);
    ASSERT_NE(r.elck_label, nullptr);
    EXPECT_STREQ(r.elck_label, "AAX chunk after elck");

    std::map<std::string, double> named;
    const auto* data = reinterpret_cast<const uint8_t*>(s.bytes.data());
    ASSERT_TRUE(read_elck_values(data, r.block_offset, r.state_end, named));
    // Here the values are keyed by name with the two-character prefix removed, while
    // control_values keeps them by position alone.
    EXPECT_EQ(named, (std::map<std::string, double>{{"Gain", -3.0}, {"Freq", 1000.5}, {"On", 1.0}}));
}

TEST(InsertStates, ControlValuesFarFromTheBlockStartAreNotTaken) {
    // The first tag 82 bytes after the block start (the chunk data begins 73 bytes in).
    std::string d = binary(9) + "l_Gain" + std::string(2, '\0') + be32(7);
    const Session s = decode(insert_block(chunk("ctag", d)));
    ASSERT_EQ(s.records.size(), 1u);
    EXPECT_NE(s.records[0].state_kind, kStateControlValues);
    EXPECT_TRUE(s.records[0].control_values.empty());
    // 81 bytes in is still taken.
    d = binary(8) + "l_Gain" + std::string(2, '\0') + be32(7);
    // The tag moves by one byte and nothing else changes, so the pair pins the limit from both
    // sides.
    const Session t = decode(insert_block(chunk("ctag", d)));
    EXPECT_EQ(t.records[0].state_kind, kStateControlValues);
}

TEST(InsertStates, HugeDoubleDiscardsOnlyItsGapsList) {
    std::vector<float> values;
    // Gap 4: l_ then value; a d_ whose value at gap 4 is 1e30 ends that list; gap 8 reads a
    // short list from other bytes.
    const std::string d = "l_" + std::string(2, '\0') + be32(5) + "d_" + std::string(2, '\0') +
                          be_double(1e30);
    const auto* p = reinterpret_cast<const uint8_t*>(d.data());
    // The 5 at offset 4 has already been read when the double at offset 12 turns out too large.
    // The list must come back empty, or a caller would see half of a rejected reading.
    EXPECT_FALSE(parse_control_values(p, 0, d.size(), 4, values));
    EXPECT_TRUE(values.empty());
    // At this distance the "d_" at offset 8 would need bytes 16 to 23 of a 20-byte buffer, so it
    // adds nothing and the integer read at offset 8 is the one value.
    EXPECT_TRUE(parse_control_values(p, 0, d.size(), 8, values));  // l_ value at 8: "d_\0\0"
    EXPECT_EQ(values.size(), 1u);
    // With the end at 8 the walk stops before the large double, and the same distance that failed
    // above now succeeds.
    EXPECT_TRUE(parse_control_values(p, 0, 8, 4, values));  // the end bounds the walk
    EXPECT_EQ(values, (std::vector<float>{5.0f}));
}

TEST(InsertStates, ClassifiedAaxChunkData) {
    // The filler holds no marker, so the chunk data as a whole is the candidate and the label
    // names the chunk and not a container.
    const std::string data = binary(64);
    const Session s = decode(insert_block(chunk("AAXc", data)));
    ASSERT_EQ(s.records.size(), 1u);
    const PluginRecord& r = s.records[0];
    EXPECT_EQ(r.state_kind, kStateClassified);
    ASSERT_NE(r.state_label, nullptr);
    EXPECT_STREQ(r.state_label, "AAX chunk data");
    EXPECT_EQ(r.state_offset, D);
    EXPECT_EQ(r.state_size, data.size());
}

TEST(InsertStates, ClassifiedMarkerSkipsTheInsertsOwnCode) {
    // The maker code "FabF" at B+25 is not a container marker; the same text later is.
    const std::string later = binary(20) + "FabF" + binary(60);
    const Session s = decode(insert_block(chunk("elck", later, "FabFxyzw")));
    ASSERT_EQ(s.records.size(), 1u);
    const PluginRecord& r = s.records[0];
    EXPECT_EQ(r.state_kind, kStateClassified);
    ASSERT_NE(r.state_label, nullptr);
    EXPECT_STREQ(r.state_label, "FabF");
    EXPECT_EQ(r.state_offset, D + 20);
}

TEST(InsertStates, ShortClassifiedCandidateIsDropped) {
    // A container marker 20 bytes before the end outscores the chunk-data candidate, and a
    // candidate of 31 bytes or fewer is no state.
    const Session s = decode(insert_block(chunk("AAXc", binary(40) + "RIFF" + binary(16))));
    ASSERT_EQ(s.records.size(), 1u);
    // A rejected candidate must leave nothing behind: the kind, offset, size and label all read as
    // if no state had been found.
    EXPECT_EQ(s.records[0].state_kind, kStateNone);
    EXPECT_EQ(s.records[0].state_offset, 0u);
    EXPECT_EQ(s.records[0].state_size, 0u);
    EXPECT_EQ(s.records[0].state_label, nullptr);
    // With the marker 32 bytes before the end it is taken.
    const Session t = decode(insert_block(chunk("AAXc", binary(40) + "RIFF" + binary(28))));
    EXPECT_EQ(t.records[0].state_kind, kStateClassified);
    ASSERT_NE(t.records[0].state_label, nullptr);
    EXPECT_STREQ(t.records[0].state_label, "RIFF");
    EXPECT_EQ(t.records[0].state_size, 32u);
}

TEST(InsertStates, FailedZlibPrefixEndsTheScanButValuesStillCount) {
    // A zlib header whose length word is below 12 ends the container scan, so the "HXMC" after
    // it is never reached; the control values are still read.
    const std::string d = "l_G" + std::string(1, '\0') + be32(9) + le32(0) + le32(0) + le32(4) +
                          le32(100) + "\x78\x9C" + "HXMC" + binary(30);
    const Session s = decode(insert_block(chunk("ctag", d)));
    ASSERT_EQ(s.records.size(), 1u);
    EXPECT_EQ(s.records[0].state_kind, kStateControlValues);
    EXPECT_EQ(s.records[0].control_values, (std::vector<float>{9.0f}));
}

TEST(InsertStates, MarkerInTheChunkHeaderCounts) {
    // The chunk name holds "HXMC": it is found before the data's own "VC2!".
    const Session s = decode(insert_block(chunk("ctag", "VC2!" + le32(4) + "abcd", kCode, "HXMC")));
    ASSERT_EQ(s.records.size(), 1u);
    EXPECT_EQ(s.records[0].state_kind, kStateHxmc);
    // The name field starts 41 bytes into the block: 17 to the chunk and 24 more to the name. The
    // state begins after the four characters of the marker, in the header and ahead of D.
    EXPECT_EQ(s.records[0].state_offset, B + 41 + 4);
}

// ---- Texts, flags and the enclosing blocks ------------------------------------------------------

TEST(InsertStates, PresetNameAfterItsTag) {
    const auto name_of = [](const std::string& preset) {
        const std::string d = "FFPr" + binary(3) + std::string(4, '\0') + preset +
                              std::string(1, '\0') + binary(40);
        return decode(insert_block(chunk("ctag", d))).records.at(0).preset_name;
    };
    EXPECT_EQ(name_of("Warm Vocal"), "Warm Vocal");
    EXPECT_EQ(name_of("X"), "");  // one character is not a name
    // A name of 70 characters is cut to 60 and not rejected, unlike the one-character name above.
    EXPECT_EQ(name_of(std::string(70, 'p')), std::string(60, 'p'));
}

TEST(InsertStates, CodeChunkTextChannelsAndStateEnd) {
    // The literal is split because a hex escape takes in every hex digit that follows, and "d1234"
    // is made of them. The control byte comes out as a dot in the code, which keeps its eight
    // characters.
    const std::string list = chunk("ctag", binary(40), std::string("Ab\x01" "d1234", 8));
    const Session s = decode(insert_block(list, 12, 6));
    ASSERT_EQ(s.records.size(), 1u);
    const PluginRecord& r = s.records[0];
    EXPECT_EQ(r.code, "Ab.d1234");
    EXPECT_EQ(r.chunk_text, "ttypctagChunk");
    EXPECT_EQ(r.first_content_byte, 6u);
    // The list is 56 + 40 = 96 bytes, so the state ends at 32 + 17 + 96 = 145, ahead of the 12
    // bytes of padding.
    EXPECT_EQ(r.state_end, B + 17 + list.size());  // the zero bytes after the list are not state
}

TEST(InsertStates, InactiveAndBypassedFlags) {
    const std::string ins = insert_block(chunk("ctag", binary(40)));
    EXPECT_FALSE(decode(ins, "", 1).records.at(0).inactive);
    EXPECT_TRUE(decode(ins, "", 0).records.at(0).inactive);
    // Bypassed: the next 0x2614 block after the state end is preceded by a byte of 1.
    const std::string bypass = block(0x2614, binary(4));
    EXPECT_TRUE(decode(ins, std::string(1, '\x01') + bypass).records.at(0).bypassed);
    // The byte must be exactly 1; a 2 in the same place does not count as bypassed.
    EXPECT_FALSE(decode(ins, std::string(1, '\x02') + bypass).records.at(0).bypassed);
}

TEST(InsertStates, NameIdFromTheNext260eBlock) {
    const std::string ins = insert_block(chunk("ctag", binary(40)));
    // The id is the first two bytes of the content, low byte first, so 34 12 reads as 0x1234. The
    // value 0xFFFF means no name and is widened to 0xFFFFFFFF in the record.
    const std::string named = block(0x260e, std::string{char(0x34), char(0x12)} + binary(4));
    EXPECT_EQ(decode(ins, named).records.at(0).name_id, 0x1234u);
    const std::string none = block(0x260e, std::string{char(0xFF), char(0xFF)} + binary(4));
    EXPECT_EQ(decode(ins, none).records.at(0).name_id, 0xFFFFFFFFu);
}

TEST(InsertStates, ParentIsTheSmallestEnclosingStripBlock) {
    const std::string ins = insert_block(chunk("ctag", binary(40)));
    // 0x261b (outer, inner) around the insert: the inner one wins.
    std::string inner = block(0x261b, binary(3) + ins + std::string(1, '\x01'));
    std::string outer = block(0x261b, binary(2) + inner);
    std::string bytes = std::string(kLead, '\x11') + outer;
    std::vector<PluginRecord> records;
    decode_insert_states(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), nullptr,
                         records);
    ASSERT_EQ(records.size(), 1u);
    // The outer block has 7 bytes of header and 2 of content type, then 2 of filler, so the inner
    // one starts at 32 + 11 = 43. The parent range takes in that block's own header.
    const uint64_t inner_at = kLead + 9 + 2;
    EXPECT_EQ(records[0].parent_offset, inner_at);
    EXPECT_EQ(records[0].parent_end, inner_at + inner.size());
}

// ---- Parameters ---------------------------------------------------------------------------------

// A parameter: a 0x260f block holding a 0x260b value block, then the name, index and text.
std::string param_block(const std::string& name, uint32_t index, int32_t value,
                        const std::vector<std::pair<uint32_t, int32_t>>& points,
                        const std::string& text, bool ticks = false) {
    // The point count is a 16-bit number, low byte first, at offset 16 of the value block's
    // content. The tick flag follows at 18 and the current value at 26; the points after it are
    // pairs of position and value, 8 bytes each.
    std::string v = binary(16) + std::string{char(points.size()), char(points.size() >> 8)};
    v += std::string{char(ticks ? 1 : 0), 0, 0, 0, 0} + std::string(3, '\0') + le32(uint32_t(value));
    for (const auto& [pos, val] : points) v += le32(pos) + le32(uint32_t(val));
    v += std::string(2, '\0');
    const std::string values = block(0x260b, v);
    // The name and the text each follow their own length, so the place of the index and of the
    // text depends on how long the name is.
    const std::string after = le32(uint32_t(name.size())) + name + le32(index) + std::string(8, '\0') +
                              le32(uint32_t(text.size())) + text;
    return block(0x260f, binary(2) + values + after);
}

TEST(InsertStates, ParametersJoinTheNearestInsertBefore) {
    const std::string ins = insert_block(chunk("ctag", binary(40)));
    const std::string before = param_block("Early", 1, 0, {}, "x");
    const std::string p = param_block("Gain", 7, 0x40000000, {{100, 0}, {200, -0x40000000}},
                                      "-3.0 dB", true);
    std::string bytes = std::string(kLead, '\x11') + before + ins + std::string(1, '\x01') + p;
    std::vector<PluginRecord> records;
    decode_insert_states(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), nullptr,
                         records);
    ASSERT_EQ(records.size(), 1u);
    ASSERT_EQ(records[0].params.size(), 1u);  // the parameter before every insert is dropped
    const PluginParam& param = records[0].params[0];
    EXPECT_EQ(param.name, "Gain");
    EXPECT_EQ(param.index, 7u);
    EXPECT_TRUE(param.in_ticks);
    EXPECT_EQ(param.text, "-3.0 dB");
    const double f = 4.656612873077393e-10;
    // The factor is about 1 / 2^31, so a signed value is scaled and then moved up by a half.
    // 0x40000000 is 2^30 and gives 0.5 + 0.5 = 1.0; the points of 0 and -0x40000000 give 0.5 and
    // 0.0.
    EXPECT_DOUBLE_EQ(param.value, 0x40000000 * f + 0.5);
    ASSERT_EQ(param.points.size(), 2u);
    EXPECT_EQ(param.points[0].first, 100.0);
    EXPECT_DOUBLE_EQ(param.points[0].second, 0.5);
    EXPECT_DOUBLE_EQ(param.points[1].second, -0x40000000 * f + 0.5);
}

TEST(InsertStates, ParameterWithBadNameIsDroppedAndBadTextKeepsIt) {
    const std::string ins = insert_block(chunk("ctag", binary(40)));
    // Three names fail in different ways: empty, holding a control character, and 129 characters
    // long. Each drops its parameter without stopping the walk, since the fourth is still reached.
    // A control character in the text empties just the text.
    std::string bytes = std::string(kLead, '\x11') + ins + std::string(1, '\x01') +
                        param_block("", 1, 0, {}, "t") + param_block("Bad\x01", 2, 0, {}, "t") +
                        param_block(std::string(129, 'n'), 3, 0, {}, "t") +
                        param_block("Kept", 4, 0, {}, "bad\x02text");
    std::vector<PluginRecord> records;
    decode_insert_states(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), nullptr,
                         records);
    ASSERT_EQ(records.size(), 1u);
    ASSERT_EQ(records[0].params.size(), 1u);
    EXPECT_EQ(records[0].params[0].name, "Kept");
    EXPECT_EQ(records[0].params[0].text, "");
}

TEST(InsertStates, SmallOrEmptyBuffersGiveNoRecords) {
    std::vector<PluginRecord> records;
    // Nine bytes hold the block header and the content type and nothing after them.
    const std::string tiny = insert_block("").substr(0, 9);
    decode_insert_states(reinterpret_cast<const uint8_t*>(tiny.data()), tiny.size(), nullptr,
                         records);
    EXPECT_TRUE(records.empty());
    decode_insert_states(nullptr, 0, nullptr, records);
    EXPECT_TRUE(records.empty());
    // A parameter needs an insert before it to belong to, so a session with parameters alone gives
    // no record.
    const std::string params_only = std::string(kLead, '\x11') + param_block("Gain", 1, 0, {}, "");
    decode_insert_states(reinterpret_cast<const uint8_t*>(params_only.data()), params_only.size(),
                         nullptr, records);
    EXPECT_TRUE(records.empty());
    // An insert block that starts within 33 bytes of the end yields no record.
    const std::string cut = std::string(kLead, '\x11') + insert_block("").substr(0, 20);
    // An insert with an empty list is 17 bytes, so 12 zeros after it put its start 29 bytes before
    // the end.
    std::string padded = cut + std::string(12, '\0');
    decode_insert_states(reinterpret_cast<const uint8_t*>(padded.data()), padded.size(), nullptr,
                         records);
    EXPECT_TRUE(records.empty());
}

TEST(InsertStates, XmlElementText) {
    const std::string x = "<A><Name>one</Name><Name>two</Name><Attr x=\"1\">no</Attr></A>";
    const auto* p = reinterpret_cast<const uint8_t*>(x.data());
    EXPECT_EQ(xml_element_text(p, 0, x.size(), "Name"), "one");
    // Starting at 5 skips the first opening tag, which begins at 3, so the search goes on to the
    // second element.
    EXPECT_EQ(xml_element_text(p, 5, x.size(), "Name"), "two");
    EXPECT_EQ(xml_element_text(p, 0, x.size(), "Attr"), "");  // attributes do not match
    EXPECT_EQ(xml_element_text(p, 0, 14, "Name"), "");        // closing tag outside the range
}

// ---- Real sessions and their truncated copies ------------------------------------------------

TEST(InsertStates, CorpusSessionsAndTruncatedCopiesDecodeSafely) {
    for (const char* name : {"RegionTest.ptx", "TestPTX.ptx", "TempoTimeKeySig.ptx",
                             "MetadataFields.ptx"}) {
        PTFFormat ptf;
        ptf.load(testsupport::corpus_file(name), 48000);
        ASSERT_NE(ptf.bytes(), nullptr) << name;
        const std::vector<uint8_t> all(ptf.bytes(), ptf.bytes() + ptf.length());
        std::vector<PluginRecord> full;
        decode_insert_states(all.data(), all.size(), nullptr, full);
        for (const PluginRecord& r : full) {
            EXPECT_LE(r.state_end, all.size());
            // A record without a state has offset and size 0 and passes. Where the offset lies
            // beyond the state end, the check allows a size of 0 and nothing more.
            EXPECT_LE(r.state_offset + r.state_size, std::max<uint64_t>(r.state_end, r.state_offset));
        }
        // Cut copies, each in a buffer of exactly its own length so a read past the end shows.
        for (uint64_t cut = 0; cut < all.size(); cut += 61) {
            std::vector<uint8_t> copy(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(cut));
            std::vector<PluginRecord> records;
            // An empty vector may return any pointer from data(), so the cut at 0 passes null
            // explicitly.
            decode_insert_states(copy.empty() ? nullptr : copy.data(), copy.size(), nullptr,
                                 records);
            for (const PluginRecord& r : records) EXPECT_LE(r.state_end, cut);
        }
    }
}

TEST(InsertStates, EveryCutOfAFixtureOfAllKindsDecodesSafely) {
    std::string all = std::string(kLead, '\x11');
    for (const KindCase& c : kind_cases())
        all += insert_block(chunk("ctag", c.data)) + std::string(1, '\x01');
    // This insert is followed by a 0 and so is inactive, which takes the cuts through that branch
    // as well.
    all += insert_block(chunk("XPst", waves_tree("L2ST"))) + std::string(1, '\x00');
    all += insert_block(chunk("elck", elck_data({{"l_Gain", be32(3)}})) + chunk("AAXc", binary(40)));
    // The one byte written here stands right after the insert and right before the 0x2614 block,
    // so it serves as both the active marker and the bypass byte.
    all += std::string(1, '\x01') + block(0x2614, binary(4)) + block(0x260e, binary(6));
    all += insert_block(chunk("AAXc", binary(40) + "RIFF" + binary(28)), 8);
    all += std::string(1, '\x01') + param_block("Gain", 7, 5, {{1, 2}, {3, 4}}, "txt");
    std::vector<PluginRecord> whole;
    decode_insert_states(reinterpret_cast<const uint8_t*>(all.data()), all.size(), nullptr, whole);
    // One record for each kind, plus the preset tree, the control values and the marker inserts.
    // Checking the uncut bytes first shows that the fixture really decodes before its cuts are
    // tried.
    EXPECT_EQ(whole.size(), kind_cases().size() + 3);
    // Every length is tried, from empty to complete, so each field of each block is at some point
    // cut in the middle.
    for (size_t cut = 0; cut <= all.size(); ++cut) {
        std::vector<uint8_t> copy(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(cut));
        std::vector<PluginRecord> records;
        decode_insert_states(copy.empty() ? nullptr : copy.data(), copy.size(), nullptr, records);
        for (const PluginRecord& r : records) EXPECT_LE(r.state_end, cut);
    }
}

}  // namespace
