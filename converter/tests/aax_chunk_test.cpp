/*
 * Checks, byte for byte, what convert_aax_chunk makes of each stored state kind for VST2, VST3 and
 * CLAP catalog rows, and tests the small readers and counters beside it. insert_with places a bare
 * state at a fixed offset in made-up session bytes, while chunk_list_insert builds a block holding
 * a list of chunks; both fill in a PluginRecord with matching offsets. The byte helpers then
 * assemble the expected output by hand, so a test does not lean on the code it checks, apart from
 * one bank built with build_fxp. An empty result means that the state is not carried. The layout
 * table is used twice, first with intact records and then with damaged ones.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "model/run.h"
#include "plugins/aax_chunk.h"
#include "plugins/fx_blocks.h"
#include "plugins/state_kinds.h"
#include "support/byte_text.h"

namespace {

using testsupport::be_double;
using testsupport::hex;

// ---- Bytes ----------------------------------------------------------------------------------

std::string le(uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
// Big-endian counterpart of le: be(0x01020304) gives the bytes 01 02 03 04. Chunk sizes, name
// lengths and the inner Waves header use this order, while the outer containers use le.
std::string be(uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }
std::string le64(uint64_t v) { return le(uint32_t(v)) + le(uint32_t(v >> 32)); }
std::string f32(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return le(bits);
}
std::string zeros(size_t n) { return std::string(n, '\0'); }
// [|first|] [1] (first) [|second|] [0] (second)
std::string pair(const std::string& first, const std::string& second) {
    // Each half is preceded by its length and a marker word, 1 for the first and 0 for the second.
    // An empty second half still writes both words, so pair("AB", "") is 8 + 2 + 8 = 18 bytes
    // long.
    return le(uint32_t(first.size())) + le(1) + first + le(uint32_t(second.size())) + le(0) + second;
}

// ---- Fixtures -------------------------------------------------------------------------------

constexpr uint64_t kLead = 100;  // bytes before the state; the block begins at 0

// Session bytes holding one insert whose state of the given kind lies at offset 100, followed
// by bytes that do not belong to it.
struct Insert {
    // The record holds offsets into bytes, not pointers, so a test can copy an Insert and alter
    // the copy's record without touching the first one.
    std::string bytes;
    PluginRecord record;

    const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(bytes.data()); }
};

// Builds the lead, the state and a 16-byte tail. For "ABCD" the state lies at 100 to 103,
// state_end is 104 and the session is 120 bytes long. The 0xEE filler on both sides makes a read
// outside the state show up in the compared bytes.
Insert insert_with(uint32_t kind, const std::string& state, const char* code = "TestAbcd",
                   const std::string& lead = std::string()) {
    Insert in;
    std::string before = lead;
    // resize fixes the lead at 100 bytes whatever was passed: a shorter one is padded with 0xEE
    // and a longer one is cut. Tests that need a header before the state count back from kLead.
    before.resize(kLead, '\xEE');
    in.bytes = before + state + std::string(16, '\xEE');
    in.record.code = code;
    in.record.block_offset = 0;
    in.record.state_kind = kind;
    in.record.state_offset = kLead;
    in.record.state_size = uint32_t(state.size());
    in.record.state_end = kLead + state.size();
    return in;
}

// The defaults stand for a track that is not MIDI and a call that counts; only the tests of the
// MIDI trigger set these two flags to other values.
std::string convert(::Run& run, const Insert& in, const CatalogRecord& row, bool midi = false, bool count = true) {
    return convert_aax_chunk(run, in.record, row, in.data(), in.bytes.size(), midi, count);
}

const std::string kClassId = "0123456789ABCDEF0123456789ABCDEF";
const std::string kVst3Ident = "1234{" + kClassId + "}";
// Eight fixed bytes followed by the eight code characters in hex make the 32 digits of the class
// id. The id therefore belongs to "TestAbcd" alone; a test with another code has to build its own.
const std::string kJuceIdent = "1234{ABCDEF019182FAEB" + hex("TestAbcd") + "}";

CatalogRecord vst2_row() {
    CatalogRecord r;
    r.key = "TestAbcd";
    r.display_name = "Test";
    r.fx_name = "VST: Test (Maker)";
    r.ident = "1234";
    return r;
}
// Differs from the VST2 row in the name prefix and in the class id in braces within ident.
CatalogRecord vst3_row(const std::string& ident = kVst3Ident) {
    static std::vector<std::string> keep;  // the row points at its texts
    keep.push_back(ident);
    CatalogRecord r = vst2_row();
    r.fx_name = "VST3: Test (Maker)";
    r.ident = keep.back().c_str();
    return r;
}
CatalogRecord clap_row() {
    CatalogRecord r = vst2_row();
    r.fx_name = "CLAP: Test (Maker)";
    r.ident = "com.maker.test";
    return r;
}

// The explicit length 29 keeps the zero bytes inside the literal, which would otherwise end the
// string early. The literal is split before "Bypass" because \x01 directly followed by B would be
// read as one longer hex escape. With two words and the second marker text the trailer is 29 + 8 +
// 15 = 52 bytes.
const std::string kJuceTrailer =
    std::string("JUCEPrivateData\0\x01\x01" "Bypass\0\x01\x01\x03\x00", 29) + le(29) + le(0) +
    "JUCEPrivateData";
// The size word covers the data and the 52-byte trailer but not the two zero words at the end.
// Eight bytes of data give a size word of 60 and 76 bytes in total.
std::string juce(const std::string& data) {
    return le(uint32_t(data.size() + 52)) + le(1) + data + kJuceTrailer + le(0) + le(0);
}

// One Run serves all calls within a test, so counters add up and a changed setting stays in force
// until it is put back. The leading :: is needed because testing::Test has a member named Run,
// which would hide the struct inside this class.
class AaxChunk : public ::testing::Test {
protected:
    ::Run run;
    void SetUp() override { run = ::Run{}; }
    void TearDown() override { run = ::Run{}; }
};

// ---- One case per layout --------------------------------------------------------------------

struct LayoutCase {
    // The insert and the row are held as functions, so each test that walks the table gets fresh
    // objects it may alter.
    const char* what;
    std::function<Insert()> insert;
    std::function<CatalogRecord()> row;
    std::string expected;  // empty: the state cannot be carried
};

const std::string kMeta = "/*@Meta x*/";
// The converter is expected to put the #pgm line in front of the stored meta text.
const std::string kMetaText = "#pgm=From Pro Tools\n" + kMeta;
// These 34 bytes and the 28 bytes of Waves header words make up the 62 added to the XML length in
// the Waves cases.
const std::string kBypass = "<Bypass Version=\"1\" Bypass=\"0\" />\n";
const std::string kFfbs = "FFBS" + le(0) + le(2) + "hhhhhhhh";  // header of 4 * 2 + 12 bytes
const std::string kSingleProgram = "<?xml version=\"1.0\"?><Root><Program name=\"a\">x</Program></Root>";
const std::string kJuceText = std::string("<?xml ChunkVersion=\"1.2.3\"?><X/>") + '\0';
// The length word leaves out the closing zero byte although that byte is stored, hence size() - 1.
const std::string kVc2 = "VC2!" + le(uint32_t(kJuceText.size() - 1)) + kJuceText;

std::vector<LayoutCase> layout_cases() {
    auto waves = [](const char* sub, const char* setup) {
        return [=] {
            Insert in = insert_with(kStateWavesTree, "XML");
            in.record.waves_subcomp = sub;
            in.record.waves_setup = setup;
            return in;
        };
    };
    auto zlib = [] {
        Insert in = insert_with(kStateZlib, "zz");
        // The four words are kept in the record, apart from the stored bytes. Giving them the
        // values 1 to 4 makes a wrong order or a missing word visible.
        for (uint32_t i = 0; i < 4; ++i) in.record.zlib_words[i] = i + 1;
        return in;
    };
    const std::string words = le(1) + le(2) + le(3) + le(4);
    // The size word counts the three header words as well as the data: 12 + 3 = 15, the length of
    // the whole string.
    const std::string hsin = le(3 + 12) + le(0) + le(1) + "NKS";
    // Some sums behind the expected bytes. zlib for VST2 has the length 18, the 16 bytes of words
    // plus "zz". The FabFilter body "BODYFFExaFFExtail" is cut at the last FFEx, leaving
    // "BODYFFExa"; a count of 9 claims a header of 4 * 9 + 12 = 48 bytes from a state of 16, so
    // nothing is carried. In the VST2 bank made from JUCE text, "1.2.3" becomes the version
    // 0x010203.
    return {
        {"length-prefixed binary", [] { return insert_with(kStateLengthBinary, "ABCD"); }, vst2_row,
         le(4) + "ABCD" + le(7) + "Default"},
        {"meta text, VST2", [] { return insert_with(kStateMetaText, kMeta); }, vst2_row, kMetaText},
        {"meta text, VST3", [] { return insert_with(kStateMetaText, kMeta); }, [] { return vst3_row(); },
         pair(le(uint32_t(kMetaText.size())) + kMetaText, le(uint32_t(kMetaText.size())) + kMetaText)},
        {"zlib, VST3", zlib, [] { return vst3_row(); }, pair(words + "zz", words + "zz")},
        {"zlib, VST2", zlib, vst2_row, le(18) + words + "zz" + le(7) + "Default"},
        {"zlib of no bytes", [] { return insert_with(kStateZlib, ""); }, vst2_row, ""},
        {"Waves", waves("SC4M", "setB"), vst2_row,
         le(3 + 62) + le(1) + be(3 + 28) + be(3) + be(1) + "SC4M" + "setB" + be(3) + "XPst" + "XML" +
             kBypass + zeros(8)},
        {"Waves with an odd setup", waves("SC4M", "set"), vst2_row,
         le(3 + 62) + le(1) + be(3 + 28) + be(3) + be(1) + "SC4M" + "setA" + be(3) + "XPst" + "XML" +
             kBypass + zeros(8)},
        {"Waves without a 4-character sub-component", waves("SC4", "setA"), vst2_row, ""},
        {"index text, VST3", [] { return insert_with(kStateIndexText, "{\n\tindex = 1}"); },
         [] { return vst3_row(); }, pair("{\n\tindex = 1}", "")},
        {"index text, VST2", [] { return insert_with(kStateIndexText, "{\n\tindex = 1}"); }, vst2_row,
         "{\n\tindex = 1}"},
        {"two Boost archives", [] { return insert_with(kStateBoostArchives, "22 ser"); }, vst2_row,
         pair("22 ser", "22 ser")},
        {"hsin, VST3", [] { return insert_with(kStateHsin, "NKS"); }, [] { return vst3_row(); },
         pair(hsin, "")},
        {"hsin, VST2", [] { return insert_with(kStateHsin, "NKS"); }, vst2_row, hsin},
        {"hsin for a row without ident", [] { return insert_with(kStateHsin, "NKS"); },
         [] { CatalogRecord r = vst2_row(); r.ident = ""; return r; }, ""},
        {"FabFilter, VST3, cut before the last FFEx",
         [=] { return insert_with(kStateFabFilter, kFfbs + "BODYFFExaFFExtail"); }, [] { return vst3_row(); },
         pair(kFfbs + "FFpr" + le(1) + le(0), "BODYFFExa" "FFed" + le(0) + le(0))},
        {"FabFilter, VST3, without FFEx", [=] { return insert_with(kStateFabFilter, kFfbs + "BODYtail"); },
         [] { return vst3_row(); }, pair(kFfbs + "FFpr" + le(1) + le(0), "BODYtail" "FFed" + le(0) + le(0))},
        {"FabFilter, VST3, header longer than the state",
         [] { return insert_with(kStateFabFilter, "FFBS" + le(0) + le(9) + "hhhh"); }, [] { return vst3_row(); }, ""},
        {"FabFilter, VST2: the bytes as stored", [=] { return insert_with(kStateFabFilter, kFfbs + "BODY"); },
         vst2_row, kFfbs + "BODY"},
        {"single-program XML becomes a bank of 100", [] { return insert_with(kStateXmlText, kSingleProgram); },
         vst2_row,
         [] {
             std::string s = "<?xml version=\"1.0\"?><Root><Bank><Program name=\"a\">x</Program>";
             // The stored program is the first of the bank, so 99 empty ones bring it to 100. The
             // new bank ends in a zero byte, while a text that already is a bank passes through
             // with nothing added.
             for (int i = 0; i < 99; ++i) s += "<Program />";
             return s + "</Bank>" + '\0';
         }()},
        {"XML that is a bank already",
         [] { return insert_with(kStateXmlText, "<?xml version=\"1.0\"?><Bank><Program name=\"a\">x</Program></Bank>"); },
         vst2_row, "<?xml version=\"1.0\"?><Bank><Program name=\"a\">x</Program></Bank>"},
        {"fixed state size: a longer state is cut", [] { return insert_with(kStateNone, "ABCDEF"); },
         [] { CatalogRecord r = vst2_row(); r.state_bytes = 4; return r; }, "ABCD"},
        {"fixed state size: a shorter state is refused", [] { return insert_with(kStateNone, "AB"); },
         [] { CatalogRecord r = vst2_row(); r.state_bytes = 4; return r; }, ""},
        {"JUCE text, JUCE-wrapped VST3", [] { return insert_with(kStateJuceXml, kVc2); },
         [] { return vst3_row(kJuceIdent); }, juce(kVc2)},
        {"JUCE text, other VST3: VST2 bank with the chunk version", [] { return insert_with(kStateJuceXml, kVc2); },
         [] { return vst3_row(); },
         build_fxp("Abcd", 0x010203, "VC2!", kJuceText.data(), uint32_t(kJuceText.size()))},
        {"JUCE text, VST2: the bytes as stored", [] { return insert_with(kStateJuceXml, kVc2); }, vst2_row, kVc2},
        {"JUCE text whose length points past the state",
         [] { return insert_with(kStateJuceXml, "VC2!" + le(200) + kJuceText); }, [] { return vst3_row(kJuceIdent); }, ""},
        {"CLAP build of a kind it does not take", [] { return insert_with(kStateLengthBinary, "ABCD"); }, clap_row, ""},
        {"CLAP build of a classified state", [] { return insert_with(kStateClassified, "ABCD"); }, clap_row, "ABCD"},
    };
}

TEST_F(AaxChunk, EveryLayoutGivesItsBytes) {
    for (const LayoutCase& c : layout_cases()) {
        const Insert in = c.insert();
        const std::string got = convert(run, in, c.row());
        // Compared as hex so that a mismatch in binary data can be read, with the case name
        // telling which table row failed.
        EXPECT_EQ(hex(got), hex(c.expected)) << c.what;
    }
}

// A state that ends past the insert's state end (or past the session bytes) is never carried
// in part.
TEST_F(AaxChunk, StateReachingPastItsEndGivesNothing) {
    for (const LayoutCase& c : layout_cases()) {
        Insert in = c.insert();
        // A state of no bytes has nothing to cut off, so shortening its end would not exercise the
        // check.
        if (in.record.state_size == 0) continue;
        Insert cut = in;
        // The size now reaches one byte too far: "ABCD" runs from 100 to 104, but the record ends
        // at 103. Even the layouts that cut a long state must refuse here, because this check
        // concerns the source bytes.
        cut.record.state_end -= 1;
        EXPECT_EQ(hex(convert(run, cut, c.row())), "") << c.what;
        Insert longer = in;
        // The size becomes that of the whole session, so counted from offset 100 it runs far
        // beyond the data. The session length passed below is smaller still, ending one byte
        // before the original state does.
        longer.record.state_size = uint32_t(in.bytes.size());
        longer.record.state_end = in.bytes.size();
        EXPECT_EQ(convert_aax_chunk(run, longer.record, c.row(), longer.data(), in.record.state_end - 1,
                                    false, true),
                  "")
            << c.what;
    }
}

TEST_F(AaxChunk, KontaktStateSwitchedOff) {
    // The table above shows the same state and row giving bytes with the default settings, so the
    // empty result comes from this switch.
    run.settings.kontakt_state = false;
    EXPECT_EQ(convert(run, insert_with(kStateHsin, "NKS"), vst2_row()), "");
}

TEST_F(AaxChunk, PluginsMovedToVst2KeepOnlyFabFilterAndIndexStates) {
    // The set is keyed by the insert's code. The length-prefixed state, which the table carries
    // for this very row, is refused once its key is listed, while the other two kinds still come
    // through.
    run.plugins.prefer_vst2_keys.insert("TestAbcd");
    EXPECT_EQ(convert(run, insert_with(kStateLengthBinary, "ABCD"), vst2_row()), "");
    EXPECT_EQ(convert(run, insert_with(kStateIndexText, "{\n\tindex = 1}"), vst2_row()), "{\n\tindex = 1}");
    EXPECT_EQ(convert(run, insert_with(kStateFabFilter, kFfbs), vst2_row()), kFfbs);
}

TEST_F(AaxChunk, AntaresParametersTakeTheirVst3Ids) {
    // Covers renamed ids, an id stored twice and a parameter with no stored value. The stored text
    // also has no closing PARAMS tag; the expected one gains it after the rebuilt parameter list,
    // and the text before and after the list stays as it was.
    const std::string text =
        std::string("<?xml?><Parameters><PARAMS a=\"b\"><PARAM id=\"sld1\" value=\"4.5\"/>"
                    "<PARAM id=\"sld3\" value=\"-1\"/><PARAM id=\"sld3\" value=\"-2\"/>"
                    "<PARAM id=\"bypa\" value=\"1\"/></Parameters><Tail/>") + '\0';
    const std::string stored = "VC2!" + le(uint32_t(text.size() - 1)) + text;
    Insert in = insert_with(kStateJuceXml, stored, "AntrVMax");
    // kJuceIdent spells out "TestAbcd", so this code needs a class id of its own to be taken as a
    // JUCE build.
    const std::string ident = "1234{ABCDEF019182FAEB" + hex("AntrVMax") + "}";
    // bypa=bypa, ceil=sld3 (a later equal id wins), gain=sld1, rele=sld2 (not stored: default).
    const std::string edited =
        std::string("<?xml?><Parameters><PARAMS a=\"b\"><PARAM id=\"bypa\" value=\"1\"/>"
                    "<PARAM id=\"ceil\" value=\"-2\"/><PARAM id=\"gain\" value=\"4.5\"/>"
                    "<PARAM id=\"rele\" value=\"0.0\"/></PARAMS></Parameters><Tail/>") + '\0';
    // The length word is worked out again from the edited text, since renaming and adding
    // parameters changes its size.
    EXPECT_EQ(convert(run, in, vst3_row(ident)), juce("VC2!" + le(uint32_t(edited.size() - 1)) + edited));

    // Vocal Chorus's bypass has no stored id: always its default.
    const std::string chorus = std::string("<Parameters><P><PARAM id=\"bypa\" value=\"1\"/></Parameters>") + '\0';
    Insert c = insert_with(kStateJuceXml, "VC2!" + le(uint32_t(chorus.size() - 1)) + chorus, "AntrVChr");
    const std::string got = convert(run, c, vst3_row("1234{ABCDEF019182FAEB" + hex("AntrVChr") + "}"));
    // The stored bypass is 1, yet 0.0 is expected. The element around the parameters is called P
    // here, and the closing tag follows that name instead of a fixed PARAMS.
    EXPECT_NE(got.find("<PARAM id=\"bypa\" value=\"0.0\"/><PARAM id=\"vcnt\" value=\"1.0\"/></P></Parameters>"),
              std::string::npos);
    // A default belongs to its parameter and is not simply zero: this one is 100.0.
    EXPECT_NE(got.find("<PARAM id=\"Sprd\" value=\"100.0\"/>"), std::string::npos);
}

// ---- Control values -------------------------------------------------------------------------

Insert fabfilter_values(const char* code, size_t count, size_t zero_at) {
    // Every value is 0.5 except the one at zero_at. An index at or beyond count leaves all of them
    // at 0.5, which is how the nonzero case below is made with 99.
    Insert in = insert_with(kStateControlValues, "l_x", code);
    in.record.control_values.assign(count, 0.5f);
    if (zero_at < count) in.record.control_values[zero_at] = 0.0f;
    return in;
}

// 15 is the length of "Default Setting", and the last word before the floats is their number. With
// 43 values the body is 35 + 172 = 207 bytes long.
std::string fabfilter_body(const std::vector<float>& values) {
    std::string body = "FabF" + le(2) + le(15) + "Default Setting" + le(0) + le(uint32_t(values.size()));
    for (float v : values) body += f32(v);
    return body;
}

TEST_F(AaxChunk, FabFilterLayoutFromControlValues) {
    CatalogRecord row = vst3_row();
    row.preset_text = "Default Setting";
    const Insert in = fabfilter_values("FabFFC2p", 43, 42);
    // The first two words still belong to the first half, which is why the VST3 size is body + 8.
    // The 12 then counts the second half: "FFed", a zero word and the float 1.0. A VST2 build
    // takes the same body and tail without the leading size and marker.
    const std::string tail = le(1) + le(1) + le(12) + le(0) + "FFed" + le(0) + std::string("\0\0\x80\x3F", 4);

    // On a MIDI track the switched-off MIDI trigger is switched on, and counted.
    std::vector<float> on(43, 0.5f);
    // Index 42 is the last of the 43 values, and the stored 0 is expected to come out as 1.
    on[42] = 1.0f;
    const std::string body_on = fabfilter_body(on);
    EXPECT_EQ(hex(convert(run, in, row, true, true)), hex(le(uint32_t(body_on.size() + 8)) + le(1) + body_on + tail));
    EXPECT_EQ(run.stats.midi_trigger_switched_off, 1);
    // The trial call must return the same bytes as the real one; only the counter may differ.
    EXPECT_EQ(hex(convert(run, in, row, true, false)), hex(le(uint32_t(body_on.size() + 8)) + le(1) + body_on + tail));
    EXPECT_EQ(run.stats.midi_trigger_switched_off, 1);  // not counted on a trial call

    std::vector<float> off(43, 0.5f);
    off[42] = 0.0f;
    const std::string body_off = fabfilter_body(off);
    CatalogRecord vst2 = vst2_row();
    vst2.preset_text = "Default Setting";
    EXPECT_EQ(hex(convert(run, in, vst2, false, true)), hex(body_off + tail));  // not a MIDI track
    // With this setting the trigger stays at 0 even on a MIDI track, and the counter does not
    // move.
    run.settings.keep_plugin_midi = true;
    EXPECT_EQ(hex(convert(run, in, vst2, true, true)), hex(body_off + tail));
    EXPECT_EQ(run.stats.midi_trigger_switched_off, 1);
    // Put back because the cases below use the same run and have to show that the code and the
    // value, not the setting, leave the trigger alone.
    run.settings.keep_plugin_midi = false;
    // Only the fixed index of the two FabFilter builds, and only a value of exactly 0.
    EXPECT_EQ(hex(convert(run, fabfilter_values("FabFFQ3p", 43, 42), vst2, true, true)), hex(body_off + tail));
    // 99 is past the 43 values, so the trigger holds 0.5 and must not be raised to 1 although the
    // code matches and the track is MIDI.
    Insert nonzero = fabfilter_values("FabFFC2p", 43, 99);
    EXPECT_EQ(hex(convert(run, nonzero, vst2, true, true)), hex(fabfilter_body(std::vector<float>(43, 0.5f)) + tail));

    // The CLAP build's own layout.
    CatalogRecord clap = clap_row();
    clap.preset_text = "Default Setting";
    // The values with the trigger raised are expected here too, so the switch applies to the CLAP
    // layout as well.
    std::string floats;
    for (float v : on) floats += f32(v);
    EXPECT_EQ(hex(convert(run, in, clap, true, true)),
              hex("FFBS" + le(1) + le(43) + floats + "FC2p" + le(3) + le(15) + "Default Setting" +
                  le(0xFFFFFFFFu) + le(1) + le(0) + le(0) + "CuSV" + le(1) + le(0)));
}

TEST_F(AaxChunk, ValuesLayoutWritesItsCountOfFloats) {
    // The catalog table is shared by the whole program, so its first two entries are saved here
    // and put back at the end. Use EXPECT rather than ASSERT in between: a failed ASSERT leaves
    // the function at once and would skip the restore.
    const CatalogStateEntry saved = catalog_state_table[0];
    const CatalogStateEntry saved_next = catalog_state_table[1];
    catalog_state_table[0] = {"TestAbcd", 1, 5};  // value 1 has 5 steps
    catalog_state_table[1] = {};
    Insert in = insert_with(kStateControlValues, "l_x");
    // The stored 2.0 has 5 steps and comes out as 2.0 / (5 - 1) = 0.5. The other values have no
    // table entry and pass unchanged.
    in.record.control_values = {0.5f, 2.0f, 3.0f, 4.0f};
    CatalogRecord row = vst3_row();
    row.values_layout = 1;
    row.values_count = 3;  // fewer than stored: cut
    row.values_pad = 2;
    // The pad comes before the floats, giving 2 + 3 * 4 = 14 bytes in the first half; the fourth
    // value is dropped.
    EXPECT_EQ(hex(convert(run, in, row)), hex(pair(zeros(2) + f32(0.5f) + f32(0.5f) + f32(3.0f), "")));
    row.values_count = 0;  // 20, zeros beyond the stored values
    row.values_pad = 0;
    std::string twenty = f32(0.5f) + f32(0.5f) + f32(3.0f) + f32(4.0f);
    // A count of 0 stands for 20 floats, so sixteen zeros follow the four stored values.
    for (int i = 4; i < 20; ++i) twenty += f32(0.0f);
    EXPECT_EQ(hex(convert(run, in, row)), hex(pair(twenty, "")));
    catalog_state_table[0] = saved;
    catalog_state_table[1] = saved_next;
}

// ---- Chunk lists ----------------------------------------------------------------------------

std::string chunk(const std::string& tag, const std::string& data, const std::string& code = "TestAbcd") {
    // The size counts the whole chunk, its own four bytes included: 4 + 4 + 8 + 4 + 4 + 32 = 56
    // bytes of header, then the data. This holds only for a code of eight characters and a tag of
    // four. The tag lies 36 bytes before the data.
    return be(uint32_t(56 + data.size())) + zeros(4) + code + "ttyp" + tag + zeros(32) + data;
}

// An insert block whose chunk list starts at 17 (the state end at the list's end).
Insert chunk_list_insert(const std::string& list) {
    // The head is 3 + 4 + 6 + 4 = 17 bytes, which is where the tests' offsets start counting. The
    // first size covers what follows it: six bytes, the list size word and the list, hence 10 +
    // the list. No filler follows, so the state end is also the end of the session.
    Insert in;
    in.bytes = std::string{char(0x5A), 1, 0} + le(uint32_t(10 + list.size())) +
               std::string{char(0x38), char(0x10), 2, 0, 0, 0} + le(uint32_t(list.size())) + list;
    in.record.code = "TestAbcd";
    in.record.block_offset = 0;
    in.record.state_end = in.bytes.size();
    in.record.state_kind = kStateControlValues;
    return in;
}

// The length 4 counts bytes, not characters: two letters with a zero high byte each. With four
// bytes in rest the data is 16 bytes long.
std::string utf16_name_data(const char* word, const std::string& rest) {
    return std::string("WWWW") + be(4) + std::string{0, word[0], 0, word[1]} + rest;
}

TEST_F(AaxChunk, SeveralAaxChunks) {
    // After four zero bytes come two entries, each a "d_" name with its zero byte and a big-endian
    // double, 4 + 2 * 12 = 28 bytes in all.
    const std::string elck = zeros(4) + "d_a" + '\0' + be_double(1.5) + "d_b" + '\0' + be_double(-2.0);
    const std::string second = utf16_name_data("AB", "1234");
    const std::string third = utf16_name_data("AB", "5678");
    Insert in = chunk_list_insert(chunk("elck", elck) + chunk("prst", second) + chunk("prs2", third) +
                                  chunk("mdfy", "mm"));
    // Points at the data of the second chunk: past the 17-byte head, the whole first chunk and the
    // second chunk's header, 17 + 56 + 28 + 56 = 157.
    in.record.elck_offset = 17 + 56 + elck.size() + 56;
    in.record.elck_size = 16;
    in.record.elck_count = 2;
    std::string s = le(0) + zeros(12) + le(2) + f32(1.5f) + f32(-2.0f) + le(16) + second + le(16) + third;
    // The first word can be filled in only when the string is complete. It leaves out the 16-byte
    // head: 68 - 16 = 52. The doubles have become floats, and the "mdfy" chunk does not appear.
    s.replace(0, 4, le(uint32_t(s.size() - 16)));
    EXPECT_EQ(hex(convert(run, in, vst2_row())), hex(s));
    EXPECT_EQ(hex(convert(run, in, vst3_row())), hex(pair(s, "")));

    // Names that differ, an entry that is not a double, or fewer than three chunks: nothing.
    Insert other = chunk_list_insert(chunk("elck", elck) + chunk("prst", second) +
                                     chunk("prs2", utf16_name_data("AC", "5678")));
    other.record.elck_size = 16;
    other.record.elck_count = 2;
    EXPECT_EQ(convert(run, other, vst2_row()), "");
    std::string not_double = elck;
    // Index 4 is the "d" of the first entry's name, right after the four zero bytes. Changing it
    // marks the entry as something other than a double.
    not_double[4] = 'l';
    Insert bad = chunk_list_insert(chunk("elck", not_double) + chunk("prst", second) + chunk("prs2", third));
    bad.record.elck_size = 16;
    bad.record.elck_count = 2;
    EXPECT_EQ(convert(run, bad, vst2_row()), "");
    Insert two = chunk_list_insert(chunk("elck", elck) + chunk("prst", second));
    two.record.elck_size = 16;
    two.record.elck_count = 2;
    EXPECT_EQ(convert(run, two, vst2_row()), "");
}

TEST_F(AaxChunk, SingleChunkAfterElckIsRetriedAsItsOwnState) {
    const std::string binary = "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x10";
    Insert in = chunk_list_insert(chunk("elck", zeros(8)) + chunk("prst", binary));
    // The first chunk takes 56 + 8 = 64 bytes, so the second chunk's data starts after another 56
    // bytes of header.
    in.record.elck_offset = 17 + 64 + 56;
    in.record.elck_size = uint32_t(binary.size());
    in.record.elck_count = 1;
    in.record.elck_label = "AAX chunk after elck";
    // A VST2 build takes the chunk as it stands; a VST3 build only through the JUCE path.
    EXPECT_EQ(convert(run, in, vst2_row()), binary);
    EXPECT_EQ(convert(run, in, vst3_row()), "");
    // Nothing to retry with.
    in.record.elck_size = 0;
    // With a size of 0 the record describes no bytes after "elck", so even the VST2 build that
    // took the chunk a moment ago gets nothing.
    EXPECT_EQ(convert(run, in, vst2_row()), "");
}

TEST_F(AaxChunk, AddictiveKeysChunkInJuceLayout) {
    const std::string binary = "\x01\x02\x03\x04\x05\x06\x07\x08";
    Insert in = chunk_list_insert(chunk("elck", zeros(8), "xlnAxaAK") + chunk("prst", binary, "xlnAxaAK"));
    in.record.code = "xlnAxaAK";
    in.record.elck_offset = 17 + 64 + 56;
    in.record.elck_size = uint32_t(binary.size());
    in.record.elck_count = 1;
    // The same arrangement gave a VST3 build nothing in the test above. This code gets the JUCE
    // layout even though the row's class id is the plain one.
    EXPECT_EQ(convert(run, in, vst3_row()), juce(binary));
}

// ---- Classified states ----------------------------------------------------------------------

TEST_F(AaxChunk, ClassifiedStates) {
    const std::string state = "STATEBYTES";
    EXPECT_EQ(convert(run, insert_with(kStateClassified, state), vst2_row()), state);
    EXPECT_EQ(convert(run, insert_with(kStateClassified, state), vst3_row()), pair(state, ""));
    Insert twice = insert_with(kStateClassified, state);
    // Two copies put the same state into both halves, where a single copy leaves the second half
    // empty.
    twice.record.state_copies = 2;
    EXPECT_EQ(convert(run, twice, vst3_row()), pair(state, state));

    // A JUCE class id made of the code, with the chunk tag "juce" 36 bytes before the state.
    std::string lead(kLead, '\xEE');
    // 36 bytes before the data is where chunk() has its tag. Both the class id and this tag are
    // needed: without the tag, the same JUCE row gets the ordinary two-part layout.
    lead.replace(kLead - 36, 4, "juce");
    EXPECT_EQ(convert(run, insert_with(kStateClassified, state, "TestAbcd", lead), vst3_row(kJuceIdent)), juce(state));
    EXPECT_EQ(convert(run, insert_with(kStateClassified, state, "TestAbcd"), vst3_row(kJuceIdent)), pair(state, ""));

    // A state behind its 12-byte head (0x0610D6DB ... its length) is written with the head.
    std::string headed(kLead, '\xEE');
    // The head lies just before the state and state_offset still points past it, so the converter
    // has to look back 12 bytes. Its last word equals the state size, 10, and the 22 bytes of head
    // and state go into both halves.
    headed.replace(kLead - 12, 12, le(0x0610D6DBu) + le(7) + le(uint32_t(state.size())));
    const std::string with_head = headed.substr(kLead - 12) + state;
    EXPECT_EQ(convert(run, insert_with(kStateClassified, state, "TestAbcd", headed), vst3_row()),
              pair(with_head, with_head));

    // Builds whose class id begins F2AEE70D00DE4F4E take the state with its length and a zero.
    const std::string s = le(uint32_t(state.size())) + state + le(0);
    EXPECT_EQ(convert(run, insert_with(kStateClassified, state), vst3_row("1{F2AEE70D00DE4F4E0000000000000000}")),
              pair(s, s));

    // Found only as the chunk after "elck": a VST3 build cannot take it.
    Insert after = insert_with(kStateClassified, state);
    // The bytes and the kind are the same as before; only the label differs, and it alone makes
    // the VST3 result empty.
    after.record.state_label = "AAX chunk after elck";
    EXPECT_EQ(convert(run, after, vst3_row()), "");
    EXPECT_EQ(convert(run, after, vst2_row()), state);
}

// ---- Vendor containers ----------------------------------------------------------------------

std::string line6_sub(const char* tag, const std::string& data) {
    // The header is 4 + 4 + 8 + 8 = 24 bytes with a 64-bit length at offset 8; the tests below
    // count with both numbers.
    return std::string(tag, 4) + zeros(4) + le64(data.size()) + zeros(8) + data;
}

TEST_F(AaxChunk, Line6SubChunks) {
    const std::string walked = line6_sub("DHSH", "dd") + line6_sub("LGSH", "") + line6_sub("LGSH", "LLL") +
                               line6_sub("APSH", "a");
    const std::string after = line6_sub("ab!x", "zz");  // a malformed tag ends the walk
    const std::string marker = "6SMC" + zeros(32);
    Insert in = insert_with(kStateNone, marker + walked + after, "Lin66SAX");
    std::string kept = walked;
    // Skips DHSH with its two bytes (26), the empty LGSH (24) and the next header (24), reaching
    // offset 74, the first "L". The empty LGSH has no byte to clear, so it is passed over.
    kept[(24 + 2) + 24 + 24] = '\0';  // the first data byte of the non-empty LGSH
    // The walked list is 26 + 24 + 27 + 25 = 102 bytes, so the outer size is 110: the list, the
    // "CMS6" tag and the inner size word. The eight closing zeros are not counted.
    EXPECT_EQ(hex(convert(run, in, vst2_row())),
              hex(le(uint32_t(walked.size() + 8)) + le(1) + "CMS6" + le(uint32_t(walked.size())) + kept + zeros(8)));

    const std::string no_apsh = line6_sub("DHSH", "dd") + line6_sub("LGSH", "LLL");
    // Both an APSH and an LGSH with data are required. This list lacks the first, and the next one
    // has only an empty LGSH.
    EXPECT_EQ(convert(run, insert_with(kStateNone, marker + no_apsh, "Lin66SAX"), vst2_row()), "");
    const std::string only_empty_lgsh = line6_sub("DHSH", "dd") + line6_sub("LGSH", "") + line6_sub("APSH", "a");
    EXPECT_EQ(convert(run, insert_with(kStateNone, marker + only_empty_lgsh, "Lin66SAX"), vst2_row()), "");
    // A sub-chunk length past the state end.
    std::string too_long = walked;
    // Offset 8 is the length field of the first sub-chunk; 1000 bytes would run past the end of
    // the state.
    too_long.replace(8, 8, le64(1000));
    EXPECT_EQ(convert(run, insert_with(kStateNone, marker + too_long, "Lin66SAX"), vst2_row()), "");
}

std::string cp_chunk(const char* tag, const std::string& data) {
    // The header is 16 bytes with a 32-bit length at offset 8, so a chunk with one byte of data is
    // 17 bytes long.
    return std::string(tag, 4) + zeros(4) + le(uint32_t(data.size())) + zeros(4) + data;
}

TEST_F(AaxChunk, HxmcLayouts) {
    // The groups of equal bytes make it visible which words of the prefix are overwritten: those
    // at 0 and 12 receive a size, the ones between and after must survive.
    static const unsigned char prefix[20] = {9, 9, 9, 9, 1, 1, 1, 1, 2, 2, 2, 2, 8, 8, 8, 8, 3, 3, 3, 3};
    static const unsigned char suffix[3] = {'s', 'u', 'f'};
    CatalogRecord row = vst2_row();
    row.state_prefix = prefix;
    row.state_prefix_size = sizeof prefix;
    row.state_suffix = suffix;
    row.state_suffix_size = sizeof suffix;
    row.layout_size = 1;

    // "DPCP" at exactly 116 bytes into the state: the prefix, the bytes from 208 on, the suffix.
    const std::string head(32, 'h');
    // 32 + 16 + 68 = 116 puts "DPCP" at the offset that selects this layout, and 116 + 16 + 76 =
    // 208 puts the twelve bytes at the copied part. The assertion on 220 guards both sums.
    const std::string at116 = head + cp_chunk("RHCP", std::string(68, 'r')) + cp_chunk("DPCP", std::string(76, 'd')) +
                              "TWELVE BYTES";
    ASSERT_EQ(at116.size(), 220u);
    std::string expected(reinterpret_cast<const char*>(prefix), sizeof prefix);
    expected.replace(0, 4, le(12 + 184));
    expected.replace(12, 4, le(12 + 184));
    EXPECT_EQ(hex(convert(run, insert_with(kStateHxmc, at116), row)), hex(expected + "TWELVE BYTES" + "suf"));

    // Elsewhere: the chunks re-tagged, the first of VGCP's last four data bytes set to 0.
    const std::string list = cp_chunk("RHCP", "rrrr") + cp_chunk("DPCP", "dd") + cp_chunk("VGCP", "12345678");
    std::string kept = list;
    // The last four data bytes are "5678", so the "5" is the one cleared.
    kept[list.size() - 4] = '\0';
    // The list is 20 + 18 + 24 = 62 bytes, and the outer size 70 adds the tag and the inner size
    // word.
    EXPECT_EQ(hex(convert(run, insert_with(kStateHxmc, head + list), row)),
              hex(le(uint32_t(list.size() + 8)) + le(1) + "CMXH" + le(uint32_t(list.size())) + kept + zeros(8)));

    EXPECT_EQ(convert(run, insert_with(kStateNone, head + list), row), "");          // not an HXMC state
    EXPECT_EQ(convert(run, insert_with(kStateHxmc, head + cp_chunk("RHCP", "r")), row), "");  // no DPCP
    EXPECT_EQ(convert(run, insert_with(kStateJuceXml, kVc2), row), "");              // JUCE text, VST2
}

// ---- Small readers --------------------------------------------------------------------------

TEST_F(AaxChunk, ChunkVersion) {
    auto v = [](const std::string& t) { return chunk_version(t.data(), t.size()); };
    EXPECT_EQ(v("<X ChunkVersion=\"1.2.3\"/>"), 0x010203u);
    EXPECT_EQ(v("<X ChunkVersion=\"7\"/>"), 0x070000u);
    // 300 * 256 is 76800, which keeps 11264 in 16 bits, so the result is 0x022C00. A middle number
    // above 255 wraps and does not spill into the major number.
    EXPECT_EQ(v("<X ChunkVersion=\"2.300\"/>"), 2u * 65536 + ((300u * 256) & 0xFFFF));
    EXPECT_EQ(v("<X ChunkVersion=\"x\"/>"), 0u);
    EXPECT_EQ(v("<X Version=\"1.2.3\"/>"), 0u);
    EXPECT_EQ(v(std::string(500, ' ') + "ChunkVersion=\"1.2.3\""), 0u);  // not in the first 512
    EXPECT_EQ(v("ChunkVersion=\"1."), 0x010000u);                        // ends inside the text
}

TEST_F(AaxChunk, Utf16Names) {
    auto name = [](uint32_t n, const std::string& chars) { return std::string("WWWW") + be(n) + chars; };
    auto ok = [](const std::string& b) { return is_utf16be_name(reinterpret_cast<const uint8_t*>(b.data()), b.size()); };
    // "~" is 0x7E, the last printable ASCII character; the last case below shows that 0x7F is
    // already refused.
    EXPECT_TRUE(ok(name(4, std::string{0, 'A', 0, '~'})));
    EXPECT_FALSE(ok(name(3, std::string{0, 'A', 0, 'B'})));                  // odd
    EXPECT_FALSE(ok(name(0, "")));                                           // below 2
    EXPECT_FALSE(ok(name(130, std::string(130, 'A'))));                      // above 128
    EXPECT_FALSE(ok(name(4, std::string{0, 'A', 0})));                       // past the end
    EXPECT_FALSE(ok(name(4, std::string{0, 'A', 1, 'B'})));                  // high byte set
    EXPECT_FALSE(ok(name(4, std::string{0, 'A', 0, 0x7F})));                 // not printable
}

TEST_F(AaxChunk, CpChunkWalkStopsAfterSixteen) {
    std::string list;
    for (int i = 0; i < 16; ++i) list += cp_chunk("AACP", "x");
    const std::string at17 = list + cp_chunk("DPCP", "y");
    const auto* d = reinterpret_cast<const uint8_t*>(at17.data());
    // The wanted chunk is the seventeenth, one beyond the walk's limit, and a result of 0 means
    // not found.
    EXPECT_EQ(find_cp_chunk(d, 0, at17.size(), "DPCP"), 0u);
    // Dropping the first 17-byte chunk moves "DPCP" to sixteenth place, behind 15 chunks, and it
    // is found at offset 255.
    const std::string at16 = list.substr(17) + cp_chunk("DPCP", "y");
    EXPECT_EQ(find_cp_chunk(reinterpret_cast<const uint8_t*>(at16.data()), 0, at16.size(), "DPCP"), 15u * 17);
    // The middle tag does not end in "CP" like the others, which stops the walk before it reaches
    // "DPCP".
    const std::string broken = cp_chunk("AACP", "x") + cp_chunk("AAXX", "x") + cp_chunk("DPCP", "y");
    EXPECT_EQ(find_cp_chunk(reinterpret_cast<const uint8_t*>(broken.data()), 0, broken.size(), "DPCP"), 0u);
    // A length that jumps past the end.
    const std::string jump = cp_chunk("AACP", "x").replace(8, 4, le(0xFFFFFFF0u)) + cp_chunk("DPCP", "y");
    EXPECT_EQ(find_cp_chunk(reinterpret_cast<const uint8_t*>(jump.data()), 0, jump.size(), "DPCP"), 0u);
}

TEST_F(AaxChunk, FxpPluginId) {
    PluginRecord r;
    r.code = "JptrATLv";
    // This code has an id of its own; its last four characters would have given "ATLv".
    EXPECT_EQ(fxp_plugin_id(r, vst3_row()), "ATxL");
    r.code = "TestAbcd";
    // A class id that begins with "VST" in hex holds the id in the next four bytes. The seven
    // characters give 14 digits, and 18 zeros fill them up to 32.
    EXPECT_EQ(fxp_plugin_id(r, vst3_row("1{" + hex("VSTWxyz") + "000000000000000000}")), "Wxyz");
    EXPECT_EQ(fxp_plugin_id(r, vst3_row()), "Abcd");
    EXPECT_EQ(fxp_plugin_id(r, vst2_row()), "Abcd");
    r.code = "Test";
    // Four characters are too few to take the id from the second half of the code, so the
    // placeholder is returned.
    EXPECT_EQ(fxp_plugin_id(r, vst2_row()), "????");
}

TEST_F(AaxChunk, AutomationNotCarriedIsCounted) {
    PluginRecord r;
    r.code = "TestAbcd";
    PluginParam automated;
    automated.name = "Gain";
    automated.points = {{0, 0.5}, {100, 0.7}};
    PluginParam still;
    still.name = "Freq";
    PluginParam bypass = automated;
    bypass.name = "Master Bypass";
    PluginParam global = automated;
    global.name = "Global Bypass";
    // Two ordinary parameters with points, one without points and two bypass lanes: each call is
    // expected to add 2 to its drop count and 2 to the bypass count.
    r.params = {automated, still, bypass, global, automated};

    count_standin_automation(run.stats, r, "Trim");
    EXPECT_EQ(run.stats.standin_automation_drops["Trim"], 2);
    EXPECT_EQ(run.stats.bypass_lanes_skipped, 2);

    CatalogRecord row = vst2_row();
    count_defaulted_automation(run.stats, r, &row);
    EXPECT_EQ(run.stats.defaulted_automation_drops["VST: Test (Maker)"], 2);
    // With no row, or with a row that has no fx_name, the drops are filed under the insert's code,
    // so these two calls share one entry that reaches 4.
    count_defaulted_automation(run.stats, r, nullptr);
    EXPECT_EQ(run.stats.defaulted_automation_drops["TestAbcd"], 2);
    row.fx_name = nullptr;
    count_defaulted_automation(run.stats, r, &row);
    EXPECT_EQ(run.stats.defaulted_automation_drops["TestAbcd"], 4);
    // All four calls add to the same bypass counter, 4 * 2 = 8.
    EXPECT_EQ(run.stats.bypass_lanes_skipped, 8);
}

}  // namespace
