/*
 * Turns the plug-in state bytes of a session into the byte layout that a VST2, VST3 or CLAP build
 * of the plug-in takes. convert_aax_chunk fixes the readable range, and convert_record picks one
 * converter by plug-in code, build type and state kind; the order of its tests decides which
 * layout wins. Converters check ranges with StateBounds::holds before they copy with bytes(), and
 * give an empty string when the input does not fit. A control-value state may go round once more
 * as a classified one. The last functions tally automation lanes that are dropped, by plug-in
 * name.
 */
#include "plugins/aax_chunk.h"

#include <cstring>
#include <vector>

#include "model/run.h"
#include "plugins/fx_blocks.h"
#include "plugins/insert_states.h"
#include "plugins/state_kinds.h"
#include "util/text_util.h"

namespace {

// Antares' AAX builds store parameter ids that their VST3 builds do not know; a JUCE state
// text of these plug-ins is rewritten to the VST3 ids (target id, default value text, stored
// id; an empty stored id always takes the default).
struct AntaresParamRow {
    // Compared with the whole plug-in code. A null here marks the end of the table, which is what
    // the loops over it stop at.
    const char* code;
    const char* target_id;
    // Pasted into the XML as it stands and not parsed, so the digits must be written just as the
    // state text should show them.
    const char* default_text;
    const char* stored_id;
};

// Ids cross over between columns: for AntrWarm the target "bypa" reads stored "but3", while stored
// "bypa" feeds the target "ingn". A row must therefore be read as a whole, and values cannot be
// renamed one by one in place. Rows of one code come out in table order.
const AntaresParamRow kAntaresParams[] = {
    // AntrWarm
    {"AntrWarm", "bypa", "0.0", "but3"},
    {"AntrWarm", "driv", "0.0", "sld1"},
    {"AntrWarm", "ingn", "0.0", "bypa"},
    {"AntrWarm", "omni", "0.0", "but1"},
    {"AntrWarm", "outg", "0.0", "sld2"},
    {"AntrWarm", "vlcr", "0.0", "sld3"},
    // AntrVMax
    {"AntrVMax", "bypa", "0.0", "bypa"},
    {"AntrVMax", "ceil", "-3.0", "sld3"},
    {"AntrVMax", "gain", "0.0", "sld1"},
    {"AntrVMax", "rele", "0.0", "sld2"},
    // AntrVChr
    {"AntrVChr", "DelV", "100.0", "sld3"},
    {"AntrVChr", "PitV", "30.0", "sld2"},
    {"AntrVChr", "Sprd", "100.0", "sld4bypa"},
    {"AntrVChr", "VibV", "30.0", "sld1"},
    {"AntrVChr", "bypa", "0.0", ""},
    {"AntrVChr", "vcnt", "1.0", "vcnt"},
    // AntrVDbl
    {"AntrVDbl", "bypa", "0.0", "Master Bypass"},
    {"AntrVDbl", "dblL", "0.0", "sld6"},
    {"AntrVDbl", "orgL", "0.0", "sld5"},
    {"AntrVDbl", "pitc", "10.0", "sld3"},
    {"AntrVDbl", "pnin", "-100.0", "sld7"},
    {"AntrVDbl", "pnou", "100.0", "sld8"},
    {"AntrVDbl", "strc", "-2.980232238769531e-8", "sld1"},
    {"AntrVDbl", "time", "10.0", "sld4"},
    {"AntrVDbl", "vibr", "0.0", "sld2"},
    {"AntrVDbl", "vocl", "1.0", "revt"},
    // AntrMutr
    {"AntrMutr", "alie", "1.0", "vrpu"},
    {"AntrMutr", "area", "10.00000095367432", "dil1"},
    {"AntrMutr", "bufr", "0.0", "but3"},
    {"AntrMutr", "bypa", "0.0", "bypa"},
    {"AntrMutr", "byps", "0.0", "dil4"},
    {"AntrMutr", "detu", "0.0", "but2"},
    {"AntrMutr", "gain", "0.0", "dil3"},
    {"AntrMutr", "prm2", "1.0", "dil5"},
    {"AntrMutr", "prm3", "1.0", "dil6"},
    {"AntrMutr", "prm4", "0.0", "but1"},
    {"AntrMutr", "stre", "100.0", "dil2"},
    {"AntrMutr", "tmpT", "2.0", "dil7"},
    {"AntrMutr", "vrpu", "0.0", "sld1"},
    // AntrVMrp
    {"AntrVMrp", "area", "1.0", "sld4"},
    {"AntrVMrp", "bfrq", "4000.0", "sld2"},
    {"AntrVMrp", "bypa", "0.0", ""},
    {"AntrVMrp", "byps", "0.0", "but2"},
    {"AntrVMrp", "detu", "0.0", "sld7"},
    {"AntrVMrp", "dyna", "0.0", "dyna"},
    {"AntrVMrp", "gain", "0.0", "sld6"},
    {"AntrVMrp", "glot", "1.0", "gsrc"},
    {"AntrVMrp", "gmdl", "1.0", "gmdl"},
    {"AntrVMrp", "levl", "0.0", "but1"},
    {"AntrVMrp", "mddy", "64.0", "sld5"},
    {"AntrVMrp", "nois", "0.0", "sld1"},
    {"AntrVMrp", "rset", "0.0", "but3"},
    {"AntrVMrp", "stre", "1.0", "sld3"},
    {"AntrVMrp", "unus", "0.0", "bypa"},
    {"AntrVMrp", "vrpu", "1.0", "vrpu"},
    {"AntrVMrp", "x001", "12.0", "pnt5"},
    {"AntrVMrp", "x002", "25.0", "pnt6"},
    {"AntrVMrp", "x003", "37.0", "pnt7"},
    {"AntrVMrp", "x004", "49.0", "pnt8"},
    {"AntrVMrp", "y001", "0.25", "pnt0"},
    {"AntrVMrp", "y002", "0.25", "pnt1"},
    {"AntrVMrp", "y003", "0.25", "pnt2"},
    {"AntrVMrp", "y004", "0.25", "pnt3"},
    {"AntrVMrp", "y005", "0.25", "pnt4"},
    // AntrAspr
    {"AntrAspr", "QQQQ", "0.699999988079071", "sld5"},
    {"AntrAspr", "bypa", "0.0", "bypa"},
    {"AntrAspr", "freq", "1500.0", "sld4"},
    {"AntrAspr", "gain", "0.0", "sld6"},
    {"AntrAspr", "incr", "6.0", "sld3"},
    {"AntrAspr", "inre", "0.0", "inre"},
    {"AntrAspr", "redu", "-6.0", "sld2"},
    {"AntrAspr", "strc", "25.0", "sld1"},
    {"AntrAspr", "vocl", "1.0", "vrpu"},
    // AntrArti
    {"AntrArti", "bypa", "0.0", "bypa"},
    {"AntrArti", "byps", "0.0", "but2"},
    {"AntrArti", "ebyp", "0.0", "slde"},
    {"AntrArti", "eqfr", "100.0", "sld6"},
    {"AntrArti", "eqga", "0.7100000381469727", "sld8"},
    {"AntrArti", "long", "1.0", "sld3"},
    {"AntrArti", "ngai", "-36.0", "sld5"},
    {"AntrArti", "nois", "0.0", "sldc"},
    {"AntrArti", "ogai", "-36.0", "sldb"},
    {"AntrArti", "opan", "0.0", "sldd"},
    {"AntrArti", "queu", "1500.0", "sld7"},
    {"AntrArti", "sens", "0.0", "but3"},
    {"AntrArti", "sgai", "0.0", "sld4"},
    {"AntrArti", "synt", "0.0", "but1"},
    {"AntrArti", "trck", "25.0", "sld1"},
    {"AntrArti", "vgai", "0.0", "slda"},
    {"AntrArti", "vocl", "1.0", "vrpu"},
    {"AntrArti", "vpan", "0.0", "but4"},
    {"AntrArti", "wide", "1.0", "sld2"},
    // AntrMicX
    {"AntrMicX", "bypa", "0.0", "driv"},
    {"AntrMicX", "driv", "42.0", "prko"},
    {"AntrMicX", "ilcp", "0.0", "ofpp"},
    {"AntrMicX", "ingn", "0.0", "bypa"},
    {"AntrMicX", "ipnp", "0.0", "olcp"},
    {"AntrMicX", "mici", "0.0", "otgn"},
    {"AntrMicX", "mico", "0.0", "ifpp"},
    {"AntrMicX", "olcp", "0.0", "ilcp"},
    {"AntrMicX", "opnp", "0.0", "ipnp"},
    {"AntrMicX", "otgn", "0.0", "ingn"},
    {"AntrMicX", "prxi", "0.0", "opnp"},
    {"AntrMicX", "prxo", "42.0", "prki"},
    // AntrHE41
    {"AntrHE41", "XXX1", "0.0", "XXX1"},
    {"AntrHE41", "byc0", "0.0", "cen2"},
    {"AntrHE41", "byc1", "0.0", "cen3"},
    {"AntrHE41", "byc2", "0.0", "cen4"},
    {"AntrHE41", "byc3", "0.0", "cen5"},
    {"AntrHE41", "bycm", "0.0", "chmb"},
    {"AntrHE41", "byor", "0.0", "cen1"},
    {"AntrHE41", "bypa", "0.0", "bypa"},
    {"AntrHE41", "chr1", "30.0", "chvb"},
    {"AntrHE41", "chr2", "30.0", "chpt"},
    {"AntrHE41", "chr3", "100.0", "chdl"},
    {"AntrHE41", "chr4", "100.0", "chsp"},
    {"AntrHE41", "crdd", "0.0", "crzd"},
    {"AntrHE41", "crdn", "0.0", "crzn"},
    {"AntrHE41", "cycl", "1.0", "but1"},
    {"AntrHE41", "flsA", "0.0", "butA"},
    {"AntrHE41", "flsB", "0.0", "butB"},
    {"AntrHE41", "full", "0.0", "but4"},
    {"AntrHE41", "gan0", "-6.0", "sldC"},
    {"AntrHE41", "gan1", "-6.0", "sldK"},
    {"AntrHE41", "gan2", "-6.0", "sldR"},
    {"AntrHE41", "gan3", "-6.0", "sldY"},
    {"AntrHE41", "gano", "-6.0", "sld9"},
    {"AntrHE41", "glot", "1.0", "gltl"},
    {"AntrHE41", "hmny", "1.0", "hsrc"},
    {"AntrHE41", "icr0", "24.0", "icz0"},
    {"AntrHE41", "icr1", "24.0", "icz1"},
    {"AntrHE41", "icr2", "24.0", "icz2"},
    {"AntrHE41", "icr3", "24.0", "icz3"},
    {"AntrHE41", "idi0", "7.0", "idz0"},
    {"AntrHE41", "idi1", "10.0", "idz1"},
    {"AntrHE41", "idi2", "12.0", "idz2"},
    {"AntrHE41", "idi3", "21.0", "idz3"},
    {"AntrHE41", "invp", "0.0", "invz"},
    {"AntrHE41", "keyp", "0.0", "keyz"},
    {"AntrHE41", "lowl", "0.0", "lowl"},
    {"AntrHE41", "mdsd", "100.0", "sld5"},
    {"AntrHE41", "mut0", "0.0", "but6"},
    {"AntrHE41", "mut1", "0.0", "but7"},
    {"AntrHE41", "mut2", "0.0", "but8"},
    {"AntrHE41", "mut3", "0.0", "but9"},
    {"AntrHE41", "omut", "0.0", "but5"},
    {"AntrHE41", "osol", "0.0", "buta"},
    {"AntrHE41", "pan0", "-50.0", "sldB"},
    {"AntrHE41", "pan1", "50.0", "sldJ"},
    {"AntrHE41", "pan2", "-100.0", "sldQ"},
    {"AntrHE41", "pan3", "100.0", "sldX"},
    {"AntrHE41", "pano", "0.0", "sld8"},
    {"AntrHE41", "pr11", "0.0", "cr11"},
    {"AntrHE41", "pr12", "0.0", "cr12"},
    {"AntrHE41", "pr13", "0.0", "cr13"},
    {"AntrHE41", "pr21", "0.0", "cr21"},
    {"AntrHE41", "pr22", "0.0", "cr22"},
    {"AntrHE41", "pr23", "0.0", "cr23"},
    {"AntrHE41", "pr31", "0.0", "cr31"},
    {"AntrHE41", "pr32", "0.0", "cr32"},
    {"AntrHE41", "pr33", "0.0", "cr33"},
    {"AntrHE41", "pr41", "0.0", "cr41"},
    {"AntrHE41", "pr42", "0.0", "cr42"},
    {"AntrHE41", "pr43", "0.0", "cr43"},
    {"AntrHE41", "pr51", "0.0", "cr51"},
    {"AntrHE41", "pr52", "0.0", "cr52"},
    {"AntrHE41", "pr53", "0.0", "cr53"},
    {"AntrHE41", "pr61", "0.0", "cr61"},
    {"AntrHE41", "pr62", "0.0", "cr62"},
    {"AntrHE41", "pr63", "0.0", "cr63"},
    {"AntrHE41", "pr71", "0.0", "cr71"},
    {"AntrHE41", "pr72", "0.0", "cr72"},
    {"AntrHE41", "pr73", "0.0", "cr73"},
    {"AntrHE41", "prm3", "0.0", "sld1"},
    {"AntrHE41", "prm4", "125.0000152587891", "sld2"},
    {"AntrHE41", "prm5", "30.0", "sld3"},
    {"AntrHE41", "prm6", "50.0", "sld4"},
    {"AntrHE41", "regs", "50.0", "sld6"},
    {"AntrHE41", "sclp", "0.0", "sclz"},
    {"AntrHE41", "sol0", "0.0", "butb"},
    {"AntrHE41", "sol1", "0.0", "butd"},
    {"AntrHE41", "sol2", "0.0", "bute"},
    {"AntrHE41", "sol3", "0.0", "butf"},
    {"AntrHE41", "sprs", "50.0", "sld7"},
    {"AntrHE41", "str0", "1.0", "sldA"},
    {"AntrHE41", "str1", "1.0", "sldH"},
    {"AntrHE41", "str2", "1.0", "sldP"},
    {"AntrHE41", "str3", "1.0", "sldW"},
    {"AntrHE41", "sttr", "9.0", "sldz"},
    {"AntrHE41", "vam0", "0.0", "sldF"},
    {"AntrHE41", "vam1", "0.0", "sldN"},
    {"AntrHE41", "vam2", "0.0", "sldU"},
    {"AntrHE41", "vam3", "0.0", "sldb"},
    {"AntrHE41", "vmx0", "0.0", "sldE"},
    {"AntrHE41", "vmx1", "0.0", "sldM"},
    {"AntrHE41", "vmx2", "0.0", "sldT"},
    {"AntrHE41", "vmx3", "0.0", "slda"},
    {"AntrHE41", "vocc", "0.0", "cvcp"},
    {"AntrHE41", "vocl", "1.0", "revt"},
    {"AntrHE41", "von0", "20.0", "sldD"},
    {"AntrHE41", "von1", "30.0", "sldL"},
    {"AntrHE41", "von2", "40.0", "sldS"},
    {"AntrHE41", "von3", "50.0", "sldZ"},
    {"AntrHE41", "vrx0", "6.200000286102295", "sldG"},
    {"AntrHE41", "vrx1", "5.800000190734863", "sld0"},
    {"AntrHE41", "vrx2", "5.400000095367432", "sldV"},
    {"AntrHE41", "vrx3", "5.0", "sldc"},
    {nullptr, nullptr, nullptr, nullptr},
};

uint32_t le32(const uint8_t* p) {
    // Each byte is widened to unsigned before the shift; a plain byte would become a signed int,
    // and a top byte of 0x80 or more would not fit it after a shift by 24.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint32_t be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

uint64_t le64(const uint8_t* p) {
    return uint64_t(le32(p)) | (uint64_t(le32(p + 4)) << 32);
}

double be_double(const uint8_t* p) {
    // The bits are joined as an integer first, so the result does not depend on the byte order of
    // the machine; memcpy then reads them as a double without breaking the aliasing rules.
    const uint64_t bits = (uint64_t(be32(p)) << 32) | be32(p + 4);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

void append_float(std::string& bytes, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    append_le32(bytes, bits);
}

bool has_text(const char* text) { return text && *text; }

bool same_text(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

// The VST3 pair layout: [|first|] [1] (first) [|second|] [0] (second).
std::string vst3_pair(const std::string& first, const std::string& second) {
    std::string out;
    append_le32(out, static_cast<uint32_t>(first.size()));
    append_le32(out, 1);
    out += first;
    // The second header is written even for an empty part, so the smallest pair is 16 bytes. With
    // first = "ab" and no second part the result has 4 + 4 + 2 + 4 + 4 = 18 bytes.
    append_le32(out, static_cast<uint32_t>(second.size()));
    append_le32(out, 0);
    out += second;
    return out;
}

// The "{" of a class id in ident is the only sign of a VST3 build. A true result also proves that
// row.ident is not null, which convert_classified relies on.
bool is_vst3_build(const CatalogRecord& row) { return row.ident && std::strchr(row.ident, '{'); }

bool is_clap_build(const CatalogRecord& row) { return row.fx_name && starts_with(row.fx_name, "CLAP"); }

// Both fields must be set. convert_hxmc reads state_prefix without a null check, so it may be
// called only for rows that pass here.
bool has_prefix_layout(const CatalogRecord& row) {
    return row.state_prefix != nullptr && row.layout_size != 0;
}

// The 32 characters after the "{" of a VST3 ident, upper-cased; empty when fewer.
std::string class_id_upper(const CatalogRecord& row) {
    if (!row.ident) return std::string();
    const char* brace = std::strchr(row.ident, '{');
    if (!brace) return std::string();
    std::string id(brace + 1);
    if (id.size() < 32) return std::string();
    id.resize(32);
    // Plain ASCII arithmetic keeps the result free of the locale. The ids it is compared with, and
    // the digits of hex_of, are upper case.
    for (char& c : id)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return id;
}

// Expects the output of class_id_upper, which is empty or 32 upper-case characters. The first test
// takes a whole family of ids by their first 16 characters, the other two a single id each.
bool juce_wrapped_class_id(const std::string& id) {
    return !id.empty() && (id.compare(0, 16, "ABCDEF019182FAEB") == 0 ||
                           id == "565354564D723241564F58205448524F" ||
                           id == "565354415438314175746F2D54756E65");
}

std::string hex_of(const std::string& bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    // The loop variable must be unsigned: a byte of 0x80 or more held as a signed char would shift
    // to a negative index. Byte 0xA7 gives "A7", so an eight-character plug-in code gives the 16
    // digits that fill the second half of a class id.
    for (unsigned char b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

bool has_antares_rows(const std::string& code) {
    for (const AntaresParamRow* r = kAntaresParams; r->code; ++r)
        if (code == r->code) return true;
    return false;
}

// Replaces the parameter list of a JUCE state text by one element per table row of `code`,
// each with the value stored under the row's stored id (or the row's default).
std::string rewrite_antares_params(const std::string& text, const std::string& code) {
    // The trailing "<" in the search text demands an element directly inside the list.
    // "<Parameters>" is 12 characters long, so p1 + 12 is where that inner element opens.
    const size_t p1 = text.find("<Parameters><");
    const size_t p2 = text.find("</Parameters>");
    if (p1 == std::string::npos || p2 == std::string::npos || p1 > p2) return text;
    const size_t g = text.find('>', p1 + 12);
    if (g == std::string::npos || g > p2) return text;
    // The inner element's opening tag is kept with its attributes, and its bare name is cut out
    // for the closing tag. From <Parameters><Foo a="1"> come the opening <Foo a="1"> and the
    // element Foo.
    const std::string opening = text.substr(p1 + 12, g - (p1 + 12) + 1);
    size_t name_end = 1;
    while (name_end < opening.size() && opening[name_end] != ' ' && opening[name_end] != '>')
        ++name_end;
    const std::string element = opening.substr(1, name_end - 1);

    // All stored values are gathered before anything is written, because one id can be the stored
    // name of one parameter and the target name of another. Values stay raw text, so XML escapes
    // in them pass through unchanged.
    std::vector<std::pair<std::string, std::string>> stored;
    const std::string param_tag = "<PARAM id=\"";
    size_t at = p1;
    while (true) {
        const size_t tag = text.find(param_tag, at);
        if (tag == std::string::npos || tag >= p2) break;
        const size_t id_from = tag + param_tag.size();
        const size_t id_to = text.find('"', id_from);
        if (id_to == std::string::npos || id_to >= p2) break;
        at = id_to + 1;
        const size_t value_key = text.find("value=\"", id_to);
        if (value_key == std::string::npos) break;
        const size_t value_from = value_key + 7;
        const size_t value_to = text.find('"', value_from);
        if (value_to == std::string::npos || value_to > p2) break;
        const std::string id = text.substr(id_from, id_to - id_from);
        const std::string value = text.substr(value_from, value_to - value_from);
        bool replaced = false;
        // An id that occurs twice keeps its first place but takes the later value.
        for (auto& entry : stored)
            if (entry.first == id) {
                entry.second = value;
                replaced = true;
            }
        if (!replaced) stored.emplace_back(id, value);
        at = value_to + 1;
    }

    std::string list = "<Parameters>" + opening;
    // The table drives the output: a stored parameter without a row is dropped, and a row whose
    // stored id is absent still gives an element with its default. For AntrWarm with but3 at
    // "1.0", the target bypa becomes "1.0".
    for (const AntaresParamRow* r = kAntaresParams; r->code; ++r) {
        if (code != r->code) continue;
        std::string value = r->default_text;
        if (*r->stored_id)
            for (const auto& entry : stored)
                if (entry.first == r->stored_id) value = entry.second;
        list += "<PARAM id=\"";
        list += r->target_id;
        list += "\" value=\"" + value + "\"/>";
    }
    list += "</" + element + ">";
    // The tail starts at p2, which is the "</Parameters>" itself, so only the inner element is
    // closed above. Whatever follows the list, a terminating zero byte included, is carried over.
    return text.substr(0, p1) + list + text.substr(p2);
}

// The bounds of one insert's reads: from its block offset up to its state end (never past
// the session bytes).
struct StateBounds {
    const uint8_t* data;
    uint64_t begin;  // B
    uint64_t end;    // E

    // [offset, offset + size) lies inside the bounds.
    bool holds(uint64_t offset, uint64_t size) const {
        // Subtracting from end, after offset is known not to exceed it, avoids the wrap that
        // offset + size could have with a huge size. With bounds 10 to 20, (16, 4) is held and
        // (17, 4) is not; a size of zero is held even at end.
        return offset >= begin && offset <= end && size <= end - offset;
    }
    // Does no check of its own: callers must have shown by holds, or by their own arithmetic on
    // end, that the range is inside.
    std::string bytes(uint64_t offset, uint64_t size) const {
        return std::string(reinterpret_cast<const char*>(data + offset), size);
    }
};

// Looks up a control by the first eight characters of the code and its index in the value list.
// Zero means that the table has no entry, and the caller then leaves the value as it is.
uint32_t stepped_value_steps(const std::string& code, uint32_t index) {
    const std::string code8 = code.substr(0, 8);
    for (const CatalogStateEntry* e = catalog_state_table; e->code; ++e)
        if (e->value_index == index && code8 == e->code) return e->steps;
    return 0;
}

// Line 6's saxophone build: the sub-chunks from "DHSH" behind the "6SMC" marker, re-tagged.
std::string convert_line6(const PluginRecord& r, const StateBounds& s) {
    uint64_t p = r.block_offset;
    bool found = false;
    for (; p + 4 <= s.end; ++p)
        if (std::memcmp(s.data + p, "6SMC", 4) == 0) {
            found = true;
            break;
        }
    // The 60 bytes are the 36 ahead of the first sub-chunk and its 24-byte header, so the tag test
    // and the first round of the walk stay in range.
    if (!found || !s.holds(p, 60) || std::memcmp(s.data + p + 36, "DHSH", 4) != 0) return {};
    const uint64_t h0 = p + 36;
    uint64_t h = h0;
    uint64_t lgsh_data = 0;
    bool lgsh = false, apsh = false;
    // Each sub-chunk is a 24-byte header, with the tag at 0 and a 64-bit length at 8, followed by
    // its data. The walk ends without an error at a tag with other characters than digits and
    // capitals, after 32 sub-chunks, or when no full header is left.
    for (int walked = 0; walked < 32 && s.holds(h, 24); ++walked) {
        bool tag_ok = true;
        for (int i = 0; i < 4; ++i) {
            const uint8_t c = s.data[h + i];
            tag_ok = tag_ok && ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'));
        }
        if (!tag_ok) break;
        const uint64_t length = le64(s.data + h + 8);
        // holds(h, 24) has just passed, so the subtraction cannot go below zero. A sub-chunk that
        // runs past the end gives up the whole state instead of copying a part, and the check also
        // keeps the step to the next header from overflowing.
        if (length > s.end - 24 - h) return {};
        if (std::memcmp(s.data + h, "LGSH", 4) == 0 && length > 0) {
            lgsh = true;
            lgsh_data = h + 24;
        }
        if (std::memcmp(s.data + h, "APSH", 4) == 0) apsh = true;
        h += 24 + length;
    }
    if (!lgsh || !apsh) return {};
    const uint64_t n = h - h0;
    // The copied length plus 8 has to fit the 32-bit size word. That word counts the tag and the
    // inner size as well as the sub-chunks, but not the eight zero bytes at the end.
    if (n > 0xFFFFFFFFu - 8) return {};
    std::string out;
    append_le32(out, static_cast<uint32_t>(n + 8));
    append_le32(out, 1);
    out += "CMS6";
    append_le32(out, static_cast<uint32_t>(n));
    const size_t walked_at = out.size();
    out += s.bytes(h0, n);
    out.append(8, '\0');
    // Clears the first data byte of the last non-empty LGSH in the copy; the session bytes stay
    // untouched. If DHSH has 40 data bytes and LGSH comes next, its data starts 24 + 40 + 24 = 88
    // bytes into the sub-chunks, which is byte 16 + 88 = 104 of the output.
    out[walked_at + (lgsh_data - h0)] = '\0';
    return out;
}

// The "HXMC" layout of rows with a state prefix.
std::string convert_hxmc(const PluginRecord& r, const CatalogRecord& row, const StateBounds& s) {
    const uint64_t S = r.state_offset;
    if (r.state_kind != kStateHxmc || !s.holds(S, 36) ||
        std::memcmp(s.data + S + 32, "RHCP", 4) != 0)
        return {};
    // The walk starts at the RHCP chunk just checked, 32 bytes into the state. Zero means not
    // found.
    const uint64_t dpcp = find_cp_chunk(s.data, S + 32, s.end, "DPCP");
    if (dpcp == 0) return {};
    // This holds when DPCP directly follows an RHCP with 68 data bytes: 32 + 16 + 68 = 116. Such a
    // state goes between the row's own prefix and suffix; with DPCP anywhere else, the chunks are
    // wrapped whole further down.
    if (dpcp == S + 116) {
        // At least one byte must follow the fixed part; the test also comes before the
        // subtraction, which would wrap otherwise.
        if (!(S + 208 < s.end)) return {};
        const uint64_t n = s.end - (S + 208);
        if (n > 0xFFFFFFFFu - 184) return {};
        std::string out(reinterpret_cast<const char*>(row.state_prefix), row.state_prefix_size);
        const uint32_t size_word = static_cast<uint32_t>(n + 184);
        // The row's prefix is a template whose size words at 0 and 12 are overwritten for this
        // state. A prefix too short to hold one of them is left as it is there.
        if (out.size() >= 4) put_u32le_at(out, 0, size_word);
        if (out.size() >= 16) put_u32le_at(out, 12, size_word);
        out += s.bytes(S + 208, n);
        if (row.state_suffix)
            out.append(reinterpret_cast<const char*>(row.state_suffix), row.state_suffix_size);
        return out;
    }
    const uint64_t n = s.end - (S + 32);
    if (n > 0xFFFFFFFFu - 8) return {};
    std::string out;
    append_le32(out, static_cast<uint32_t>(n + 8));
    append_le32(out, 1);
    out += "CMXH";
    append_le32(out, static_cast<uint32_t>(n));
    const size_t copied_at = out.size();
    out += s.bytes(S + 32, n);
    out.append(8, '\0');
    const uint64_t vgcp = find_cp_chunk(s.data, S + 32, s.end, "VGCP");
    if (vgcp != 0 && s.holds(vgcp, 16)) {
        const uint64_t d = le32(s.data + vgcp + 8);
        // Clears the lowest byte of the last 32-bit word of the VGCP data, so at least four data
        // bytes are needed. The index moves from session to output: with VGCP 100 bytes after RHCP
        // and 20 data bytes it is 16 + 100 + 16 + 20 - 4 = 148. Without a fitting VGCP the copy
        // stays as it is.
        if (d >= 4 && s.holds(vgcp + 16, d))
            out[copied_at + (vgcp + 16 + d - 4 - (S + 32))] = '\0';
    }
    return out;
}

// Kind 5 with several AAX chunks: the "elck" doubles as floats, then the binary chunks.
std::string convert_chunk_list(const PluginRecord& r, const CatalogRecord& row,
                               const StateBounds& s) {
    std::vector<PluginChunkSpan> chunks;
    if (!walk_plugin_chunks(s.data, r.block_offset, s.end, chunks) || chunks.size() < 3) return {};
    auto tag_is = [&](const PluginChunkSpan& c, const char* tag) {
        return std::memcmp(s.data + c.offset + 20, tag, 4) == 0;
    };
    const PluginChunkSpan& first = chunks[0];
    // A chunk's size includes a 56-byte header, with the tag 20 bytes in. The first chunk's data
    // is 4 bytes and then entries of 12, so 28 data bytes mean (28 - 4) / 12 = 2 entries.
    const uint64_t d = first.size - 56;
    if (!tag_is(first, "elck") || d <= 4 || (d - 4) % 12 != 0) return {};
    const PluginChunkSpan& second = chunks[1];
    const PluginChunkSpan& third = chunks[2];
    const uint64_t d2 = second.size - 56, d3 = third.size - 56;
    if (d2 < 16 || d3 < 16) return {};
    const uint8_t* a = s.data + second.offset + 56;
    const uint8_t* b = s.data + third.offset + 56;
    // The second and third chunks must open with the same four bytes and the same name.
    // is_utf16be_name also proves that the name lies inside each chunk, so it has to run before
    // the names are compared.
    if (std::memcmp(a, b, 4) != 0 || !is_utf16be_name(a, d2) || !is_utf16be_name(b, d3))
        return {};
    const uint32_t name_length = be32(a + 4);
    if (be32(b + 4) != name_length || std::memcmp(a + 8, b + 8, name_length) != 0) return {};

    std::string out;
    // A placeholder for the size, filled in at the end when the length is known.
    append_le32(out, 0);
    out.append(12, '\0');
    const uint64_t entries = (d - 4) / 12;
    append_le32(out, static_cast<uint32_t>(entries));
    const uint8_t* values = s.data + first.offset + 56 + 4;
    for (uint64_t i = 0; i < entries; ++i) {
        const uint8_t* entry = values + 12 * i;
        // An entry that does not begin with "d_" discards all that was built so far, since a
        // skipped entry would shift the values after it. The value itself is a big-endian double
        // at byte 4, narrowed to float.
        if (entry[0] != 'd' || entry[1] != '_') return {};
        append_float(out, static_cast<float>(be_double(entry + 4)));
    }
    for (size_t i = 1; i < chunks.size(); ++i) {
        const PluginChunkSpan& c = chunks[i];
        if (tag_is(c, "mdfy") || tag_is(c, "elck")) continue;
        append_le32(out, c.size - 56);
        out += s.bytes(c.offset + 56, c.size - 56);
    }
    // The size counts what follows the 16-byte head. Two floats and two copied chunks of 40 and 50
    // bytes give 4 + 8 + 44 + 54 = 110.
    put_u32le_at(out, 0, static_cast<uint32_t>(out.size() - 16));
    return is_vst3_build(row) ? vst3_pair(out, std::string()) : out;
}

// Kind 13: a state that classification located.
std::string convert_classified(const PluginRecord& r, const CatalogRecord& row,
                               const StateBounds& s) {
    const uint64_t S = r.state_offset, L = r.state_size, B = r.block_offset;
    if (L == 0 || !s.holds(S, L)) return {};
    const std::string state = s.bytes(S, L);
    if (!is_vst3_build(row)) return state;
    const std::string id = class_id_upper(row);
    // This test looks for a class id made of the fixed half and the hex digits of the plug-in's
    // own code, and for "juce" 36 bytes ahead of the state. The distance to the block start keeps
    // that look back inside the block. It must come before the label test below, which turns down
    // other VST3 states taken from behind "elck".
    if (r.code.size() == 8 && !id.empty() && id == "ABCDEF019182FAEB" + hex_of(r.code) &&
        S >= B + 72 && std::memcmp(s.data + S - 36, "juce", 4) == 0)
        return juce_private_header(state);
    if (same_text(r.state_label, "AAX chunk after elck")) return {};
    // The state has its own 12-byte head when the marker stands 12 bytes before it and the last
    // word of the head equals its length. The head is then copied too, and both parts of the pair
    // get the same bytes.
    if (S >= B + 12 && le32(s.data + S - 12) == 0x0610D6DBu && le32(s.data + S - 4) == L) {
        const std::string with_head = s.bytes(S - 12, L + 12);
        return vst3_pair(with_head, with_head);
    }
    // The second part repeats the state only if the session held two copies or more.
    if (!std::strstr(row.ident, "{F2AEE70D00DE4F4E"))
        return vst3_pair(state, r.state_copies >= 2 ? state : std::string());
    // Builds with this class id take the length, the state and a zero word, the same in both
    // parts.
    std::string wrapped;
    append_le32(wrapped, static_cast<uint32_t>(L));
    wrapped += state;
    append_le32(wrapped, 0);
    return vst3_pair(wrapped, wrapped);
}

// The stored bytes as the build takes them, cut to the row's fixed size, with the Antares id
// rewrite and the bank wrap of a single-program XML state.
std::string convert_generic(const PluginRecord& r, const CatalogRecord& row,
                            const StateBounds& s) {
    const uint64_t S = r.state_offset, L = r.state_size;
    if (!s.holds(S, L)) return {};
    std::string state = s.bytes(S, L);
    // A row with a fixed size cuts a longer state to it and refuses a shorter one; zero means that
    // any size goes.
    if (row.state_bytes != 0) {
        if (state.size() < row.state_bytes) return {};
        state.resize(row.state_bytes);
    }
    if (r.state_kind == kStateJuceXml && r.code == "AntrAPan" && state.size() > 7) {
        // The word at 4 is the text length without its terminating zero byte, hence the + 1. A
        // stored 99 makes x 100, so the text is bytes 8 to 107 and the tail starts at 108. A
        // stored 0xFFFFFFFF wraps to 0, which the next line refuses.
        const uint32_t x = le32(reinterpret_cast<const uint8_t*>(state.data()) + 4) + 1;
        if (x != 0 && uint64_t(x) + 8 <= state.size()) {
            const std::string edited = convert_antares_param_ids(
                reinterpret_cast<const unsigned char*>(state.data()) + 8, x);
            std::string out = state.substr(0, 4);
            // The new ids can change the length of the text, so the word is written afresh, again
            // without the terminator.
            append_le32(out, static_cast<uint32_t>(edited.size()) - 1);
            out += edited;
            out += state.substr(8 + uint64_t(x));
            state = out;
        }
    }
    if (state.size() > 44 && state.compare(0, 5, "<?xml") == 0 &&
        state.find("<Bank>") == std::string::npos) {
        const size_t first = state.find("<Program ");
        const size_t last = state.rfind("</Program>");
        if (first != std::string::npos && last != std::string::npos && last > first) {
            // Keeps what stands before the first program, puts all up to the end of the last one
            // into a bank, and adds 99 empty programs, which makes 100 for a single-program state.
            // The 10 is the length of "</Program>"; text after it is dropped.
            std::string bank = state.substr(0, first) + "<Bank>" +
                               state.substr(first, last + 10 - first);
            for (int i = 0; i < 99; ++i) bank += "<Program />";
            bank += "</Bank>";
            bank += '\0';
            state = bank;
        }
    }
    return state;
}

// Kind 2 for a VST3 build: the JUCE text behind "VC2!".
std::string convert_juce_text(const PluginRecord& r, const CatalogRecord& row,
                              const StateBounds& s) {
    const uint64_t S = r.state_offset;
    if (!s.holds(S, 8)) return {};
    // The stored length leaves out the terminating zero byte. Adding 1 takes it in, and a stored
    // 0xFFFFFFFF wraps to 0 and is refused.
    const uint32_t x = le32(s.data + S + 4) + 1;
    if (x == 0 || !s.holds(S + 8, x)) return {};
    std::string text = s.bytes(S + 8, x);
    const char* magic = reinterpret_cast<const char*>(s.data + S);
    const std::string id = fxp_plugin_id(r, row);
    // Handled before the class id is looked at, so this plug-in gets an fxp whatever its id. Its
    // ids are changed by convert_antares_param_ids, as kAntaresParams has no rows for it.
    if (r.code == "AntrAPan") {
        const std::string edited = convert_antares_param_ids(
            reinterpret_cast<const unsigned char*>(text.data()), static_cast<uint32_t>(text.size()));
        return build_fxp(id.data(), chunk_version(edited.data(), edited.size()), magic,
                         edited.data(), static_cast<uint32_t>(edited.size()));
    }
    const bool wrapped = juce_wrapped_class_id(class_id_upper(row));
    // Must come before either container is built, because both write the length of the text and
    // the rewrite can change it.
    if (has_antares_rows(r.code)) text = rewrite_antares_params(text, r.code);
    // A wrapped class id takes the four-byte magic, the length and the text behind a JUCE header
    // in place of an fxp. JptrATLv is kept on the fxp path even if its class id matches.
    if (r.code != "JptrATLv" && wrapped) {
        std::string inner(magic, 4);
        append_le32(inner, static_cast<uint32_t>(text.size()) - 1);
        inner += text;
        if (r.code == "AntrSlce") inner.append(8, '\0');
        return juce_private_header(inner);
    }
    return build_fxp(id.data(), chunk_version(text.data(), text.size()), magic, text.data(),
                     static_cast<uint32_t>(text.size()));
}

// Declared ahead because the path from control values to a classified state calls back into the
// dispatcher.
std::string convert_record(Run& run, const PluginRecord& r, const CatalogRecord& row, const StateBounds& s,
                           bool track_has_midi, bool count_midi_triggers);

// Kind 5 taken again with the AAX chunk after "elck" as a classified state.
std::string retry_after_elck(Run& run, const PluginRecord& r, const CatalogRecord& row,
                             const StateBounds& s, bool track_has_midi, bool count) {
    // Works on a copy, so the caller's record keeps its kind and offsets. The new kind also ends
    // the recursion: a classified record does not lead back to convert_control_values, so there is
    // at most one extra round.
    PluginRecord copy = r;
    copy.state_kind = kStateClassified;
    copy.state_offset = r.elck_offset;
    copy.state_size = r.elck_size;
    copy.state_label = r.elck_label;
    copy.state_copies = r.elck_copies;
    return convert_record(run, copy, row, s, track_has_midi, count);
}

// Kind 5: a state built from the control values.
std::string convert_control_values(Run& run, const PluginRecord& r, const CatalogRecord& row,
                                   const StateBounds& s, bool track_has_midi, bool count) {
    const bool vst3 = is_vst3_build(row);
    if (r.code == "xlnAxaAK" && r.elck_size != 0 && r.elck_count == 1 && vst3 &&
        s.holds(r.elck_offset, r.elck_size))
        return juce_private_header(s.bytes(r.elck_offset, r.elck_size));
    // Without control values only the chunks behind "elck" can serve: none gives no state, one is
    // taken as a classified state, and several are joined by convert_chunk_list.
    if (r.control_values.empty()) {
        if (r.elck_size == 0) return {};
        if (r.elck_count < 2) return retry_after_elck(run, r, row, s, track_has_midi, count);
        return convert_chunk_list(r, row, s);
    }
    if (row.values_layout == 1) {
        // The list has a fixed length whatever the record holds: missing values become 0.0 and
        // surplus ones are left out. A row without a count uses 20, so a pad of 4 gives 4 + 20 * 4
        // = 84 bytes.
        const uint32_t n = row.values_count ? row.values_count : 20;
        const uint32_t z = row.values_pad;
        std::string first(z, '\0');
        for (uint32_t i = 0; i < n; ++i) {
            float v = i < r.control_values.size() ? r.control_values[i] : 0.0f;
            const uint32_t steps = stepped_value_steps(r.code, i);
            // Scales a step number to the range 0 to 1: step 3 of 5 becomes 3 / 4 = 0.75. With two
            // steps the divisor would be 1, so such values need no division.
            if (steps > 2) v = v / static_cast<float>(steps - 1);
            append_float(first, v);
        }
        return vst3_pair(first, std::string());
    }
    if (!row.preset_text) {
        if (r.elck_size == 0) return {};
        if (r.elck_count > 1) return convert_chunk_list(r, row, s);
        return retry_after_elck(run, r, row, s, track_has_midi, count);
    }

    // FabFilter's layout: the preset name and every control value.
    const std::string preset = row.preset_text;
    std::vector<float> values = r.control_values;
    // An index equal to the size stands for no trigger control. The one comparison below then
    // covers both other plug-ins and lists too short for index 42 or 699.
    size_t trigger = values.size();
    if (r.code == "FabFFC2p") trigger = 42;
    else if (r.code == "FabFFS2a") trigger = 699;
    // Only a value of exactly 0 is changed, and only in the local copy. The count flag lets a
    // caller convert a record without adding to the statistics.
    if (trigger < values.size() && track_has_midi && !run.settings.keep_plugin_midi &&
        values[trigger] == 0.0f) {
        values[trigger] = 1.0f;
        if (count) ++run.stats.midi_trigger_switched_off;
    }
    std::string floats;
    for (float v : values) append_float(floats, v);
    const uint32_t count_of_values = static_cast<uint32_t>(values.size());

    if (is_clap_build(row)) {
        // The four characters from position 4 become a tag further down; a shorter code would give
        // a short tag or make substr throw.
        if (r.code.size() < 8) return {};
        std::string out = "FFBS";
        append_le32(out, 1);
        append_le32(out, count_of_values);
        out += floats;
        out += r.code.substr(4, 4);
        append_le32(out, 3);
        append_le32(out, static_cast<uint32_t>(preset.size()));
        out += preset;
        append_le32(out, 0xFFFFFFFFu);
        append_le32(out, 1);
        append_le32(out, 0);
        append_le32(out, 0);
        out += "CuSV";
        append_le32(out, 1);
        append_le32(out, 0);
        return out;
    }
    std::string body = "FabF";
    append_le32(body, 2);
    append_le32(body, static_cast<uint32_t>(preset.size()));
    body += preset;
    append_le32(body, 0);
    append_le32(body, count_of_values);
    body += floats;
    // Taken here on purpose, before the closing words are added, because the VST3 form needs the
    // length up to the last value.
    const uint32_t head_size = static_cast<uint32_t>(body.size());
    // The closing words also make the second half of a VST3 pair: two words that still belong to
    // the first part, then the length 12 and the marker 0, then the 12 bytes of the second part
    // from "FFed" on. Changing the last part means changing that 12.
    append_le32(body, 1);
    append_le32(body, 1);
    append_le32(body, 12);
    append_le32(body, 0);
    body += "FFed";
    append_le32(body, 0);
    // The explicit length is needed: the text starts with zero bytes, and without it the string
    // would be empty. The bytes are the float 1.0 in little-endian order.
    body += std::string("\x00\x00\x80\x3F", 4);
    if (!vst3) return body;
    std::string out;
    // The first part is the head and the two words after it, hence + 8. A seven-character preset
    // with three values gives a head of 4 + 4 + 4 + 7 + 4 + 4 + 12 = 39 bytes, so this word is 47.
    append_le32(out, head_size + 8);
    append_le32(out, 1);
    return out + body;
}

// A CLAP build takes control values alone: a FabFilter preset or a single chunk.
std::string convert_for_clap(Run& run, const PluginRecord& r, const CatalogRecord& row, const StateBounds& s,
                             bool track_has_midi, bool count) {
    if (r.state_kind != kStateControlValues) return {};
    const bool has_values = !r.control_values.empty();
    // Both cases mirror branches of convert_control_values and must change with them. A preset
    // needs values and a row without another value layout; a single chunk is taken only where that
    // function would not build a value list or preset from the record instead.
    const bool fabfilter_preset = row.preset_text && row.values_layout == 0 && has_values &&
                                  starts_with(r.code, "FabF");
    const bool single_chunk = r.elck_size != 0 && r.elck_count == 1 &&
                              !(has_values && (row.values_layout == 1 || row.preset_text));
    if (!fabfilter_preset && !single_chunk) return {};
    if (has_prefix_layout(row)) return {};
    return convert_control_values(run, r, row, s, track_has_midi, count);
}

std::string convert_fabfilter_state(const PluginRecord& r, const CatalogRecord& row,
                                    const StateBounds& s, bool vst3) {
    const uint64_t S = r.state_offset, L = r.state_size;
    if (!vst3) return convert_generic(r, row, s);
    if (L < 12 || !s.holds(S, L)) return {};
    // The word at 8 is the number of values: 3 values make 4 * 3 + 12 = 24 bytes of head and
    // values. The product is formed in 64 bits, so a huge count is caught by the next test and
    // does not wrap.
    const uint64_t h = 4 * uint64_t(le32(s.data + S + 8)) + 12;
    if (h > L) return {};
    std::string first = s.bytes(S, h);
    first += "FFpr";
    append_le32(first, 1);
    append_le32(first, 0);
    std::string second = s.bytes(S + h, L - h);
    // Searches from the back, so an earlier "FFEx" within the data does not cut it short. The last
    // one and all after it give way to the closing "FFed" block.
    const size_t ffex = second.rfind("FFEx");
    if (ffex != std::string::npos) second.resize(ffex);
    second += "FFed";
    append_le32(second, 0);
    append_le32(second, 0);
    return vst3_pair(first, second);
}

std::string convert_meta_text(const PluginRecord& r, const StateBounds& s, bool vst3) {
    const uint64_t S = r.state_offset, L = r.state_size;
    if (!s.holds(S, L)) return {};
    // The added line is part of the text and so counts in the length word: it is 20 bytes long,
    // and a state of 100 bytes gives 120.
    const std::string t = "#pgm=From Pro Tools\n" + s.bytes(S, L);
    if (!vst3) return t;
    std::string part;
    append_le32(part, static_cast<uint32_t>(t.size()));
    part += t;
    return vst3_pair(part, part);
}

std::string convert_length_binary(const PluginRecord& r, const StateBounds& s) {
    const uint64_t S = r.state_offset, L = r.state_size;
    if (!s.holds(S, L)) return {};
    std::string out;
    append_le32(out, static_cast<uint32_t>(L));
    out += s.bytes(S, L);
    // The length of the "Default" that follows. A state of 100 bytes gives 4 + 100 + 4 + 7 = 115
    // bytes.
    append_le32(out, 7);
    return out + "Default";
}

std::string convert_zlib_state(const PluginRecord& r, const StateBounds& s, bool vst3) {
    const uint64_t S = r.state_offset, L = r.state_size;
    if (L == 0 || !s.holds(S, L)) return {};
    std::string part;
    for (uint32_t w : r.zlib_words) append_le32(part, w);
    part += s.bytes(S, L);
    if (vst3) return vst3_pair(part, part);
    std::string out;
    // The 16 stands for the words placed before the compressed bytes, so the size is right for a
    // record with four zlib_words.
    append_le32(out, static_cast<uint32_t>(L + 16));
    out += part;
    append_le32(out, 7);
    return out + "Default";
}

std::string convert_waves_tree(const PluginRecord& r, const StateBounds& s) {
    const uint64_t S = r.state_offset, L = r.state_size;
    // The sub-component must have its four characters, as there is no default for it; the setup
    // name falls back to "setA" below.
    if (L == 0 || !s.holds(S, L) || r.waves_subcomp.size() != 4) return {};
    std::string out;
    // The sizes nest. L + 28 counts seven four-byte fields, itself included, and the state; L + 62
    // adds the 34 bytes of the Bypass line. The first two words and the closing zeros are in
    // neither, so 1000 state bytes give 1062 and 1028. A change to the Bypass text must change the
    // 62. The two outer words are little-endian, the inner ones big-endian.
    append_le32(out, static_cast<uint32_t>(L + 62));
    append_le32(out, 1);
    append_u32be(out, static_cast<uint32_t>(L + 28));
    append_u32be(out, 3);
    append_u32be(out, 1);
    out += r.waves_subcomp;
    out += r.waves_setup.size() == 4 ? r.waves_setup : std::string("setA");
    append_u32be(out, static_cast<uint32_t>(L));
    out += "XPst";
    out += s.bytes(S, L);
    out += "<Bypass Version=\"1\" Bypass=\"0\" />\n";
    out.append(8, '\0');
    return out;
}

std::string convert_hsin(Run& run, const PluginRecord& r, const CatalogRecord& row, const StateBounds& s,
                         bool vst3) {
    const uint64_t S = r.state_offset, L = r.state_size;
    if (!run.settings.kontakt_state || L == 0 || !s.holds(S, L) || !has_text(row.ident))
        return {};
    std::string inner;
    // Counts the whole inner block, with this word and the two after it: 3 * 4 + L.
    append_le32(inner, static_cast<uint32_t>(L + 12));
    append_le32(inner, 0);
    append_le32(inner, 1);
    inner += s.bytes(S, L);
    return vst3 ? vst3_pair(inner, std::string()) : inner;
}

// The state of each kind as the REAPER build takes it.
std::string convert_by_kind(Run& run, const PluginRecord& r, const CatalogRecord& row, const StateBounds& s,
                            bool track_has_midi, bool count, bool vst3) {
    const uint64_t S = r.state_offset, L = r.state_size;
    switch (r.state_kind) {
    case kStateFabFilter:
        return convert_fabfilter_state(r, row, s, vst3);
    case kStateControlValues:
        return convert_control_values(run, r, row, s, track_has_midi, count);
    case kStateMetaText:
        return convert_meta_text(r, s, vst3);
    case kStateLengthBinary:
        return convert_length_binary(r, s);
    case kStateZlib:
        return convert_zlib_state(r, s, vst3);
    case kStateWavesTree:
        return convert_waves_tree(r, s);
    case kStateIndexText: {
        if (L == 0 || !s.holds(S, L)) return {};
        const std::string text = s.bytes(S, L);
        return vst3 ? vst3_pair(text, std::string()) : text;
    }
    case kStateBoostArchives: {
        if (L == 0 || !s.holds(S, L)) return {};
        const std::string both = s.bytes(S, L);
        // Both parts carry the same bytes, and the pair is built without asking for the build
        // type.
        return vst3_pair(both, both);
    }
    case kStateHsin:
        return convert_hsin(run, r, row, s, vst3);
    case kStateClassified:
        return convert_classified(r, row, s);
    default:
        return convert_generic(r, row, s);
    }
}

std::string convert_record(Run& run, const PluginRecord& r, const CatalogRecord& row, const StateBounds& s,
                           bool track_has_midi, bool count) {
    const uint32_t kind = r.state_kind;
    const bool vst3 = is_vst3_build(row);

    // Plug-ins listed to prefer their VST2 build get no state from here, apart from these two
    // kinds. As the first test, it also overrules the rules for single plug-in codes below.
    if (kind != kStateFabFilter && kind != kStateIndexText &&
        run.plugins.prefer_vst2_keys.count(plugin_key(r)))
        return {};
    if (r.code == "Lin66SAX") return convert_line6(r, s);

    // FabFilter, JUCE and classified states pass on to the common branches; other kinds are either
    // built from control values or refused.
    if (is_clap_build(row) && kind != kStateFabFilter && kind != kStateJuceXml &&
        kind != kStateClassified)
        return convert_for_clap(run, r, row, s, track_has_midi, count);

    // Comes before the prefix test, so a JUCE text for a VST3 build is converted even if the row
    // has a prefix layout. For other builds such a row gives no state.
    if (kind == kStateJuceXml) {
        if (!vst3) return has_prefix_layout(row) ? std::string() : convert_generic(r, row, s);
        return convert_juce_text(r, row, s);
    }

    // A row with a prefix layout takes nothing but the HXMC kind; convert_hxmc refuses the others,
    // and they do not fall through to convert_by_kind.
    if (has_prefix_layout(row)) return convert_hxmc(r, row, s);
    return convert_by_kind(run, r, row, s, track_has_midi, count, vst3);
}

}  // namespace

std::string convert_aax_chunk(Run& run, const PluginRecord& record, const CatalogRecord& row,
                              const uint8_t* data, uint64_t length, bool track_has_midi,
                              bool count_midi_triggers) {
    if (!data) return {};
    // The recorded end is cut to the bytes at hand. The test on block_offset then makes sure that
    // begin does not exceed end, which the converters count on when they subtract.
    const uint64_t end = record.state_end < length ? record.state_end : length;
    if (record.block_offset > end) return {};
    const StateBounds bounds{data, record.block_offset, end};
    return convert_record(run, record, row, bounds, track_has_midi, count_midi_triggers);
}

// Walks chunks with a 16-byte header, whose tag has "CP" as its last two characters and whose data
// size is at byte 8. Gives the chunk's offset, or 0 when it is not found, so a chunk at offset 0
// cannot be told from none. The walk stops at a foreign tag, at the end, or after 16 chunks.
uint64_t find_cp_chunk(const uint8_t* data, uint64_t from, uint64_t end, const char* tag) {
    if (!data || !tag) return 0;
    uint64_t c = from;
    for (int walked = 0; walked < 16; ++walked) {
        if (c > end || end - c < 16) return 0;
        if (data[c + 2] != 'C' || data[c + 3] != 'P') return 0;
        if (std::memcmp(data + c, tag, 4) == 0) return c;
        // Done in 64 bits, so a huge size moves c past end, where the next round stops, and does
        // not wrap back. A size of 68 puts the next chunk 84 bytes on.
        c += 16 + uint64_t(le32(data + c + 8));
    }
    return 0;
}

uint32_t chunk_version(const char* text, uint64_t size) {
    if (!text) return 0;
    static const char kKey[] = "ChunkVersion=\"";
    const uint64_t key_size = sizeof kKey - 1;
    // Only the key has to lie in the first 512 bytes; its digits may run on up to size.
    const uint64_t window = size < 512 ? size : 512;
    uint64_t at = 0;
    bool found = false;
    for (; at + key_size <= window; ++at)
        if (std::memcmp(text + at, kKey, key_size) == 0) {
            found = true;
            break;
        }
    if (!found) return 0;
    uint64_t p = at + key_size;
    uint32_t numbers[3] = {0, 0, 0};
    int read = 0;
    // Reads one to three numbers parted by dots and stops at the first break in that form, keeping
    // what it has: "1.2." counts as 1.2.
    while (read < 3) {
        if (read > 0) {
            if (p >= size || text[p] != '.') break;
            ++p;
        }
        if (p >= size || text[p] < '0' || text[p] > '9') break;
        uint32_t v = 0;
        while (p < size && text[p] >= '0' && text[p] <= '9') v = v * 10 + uint32_t(text[p++] - '0');
        numbers[read++] = v;
    }
    if (read == 0) return 0;
    // Packs the numbers as major, minor and patch: "1.2.3" gives 65536 + 512 + 3 = 66051. The mask
    // keeps a minor number above 255 from running into the major one.
    return numbers[0] * 65536u + ((numbers[1] * 256u) & 0xFFFFu) + numbers[2];
}

bool is_utf16be_name(const uint8_t* bytes, uint64_t size) {
    if (!bytes || size < 8) return false;
    const uint32_t n = be32(bytes + 4);
    // The length is in bytes, two for each character, so it must be even; a length of 8 means four
    // characters and needs 16 bytes in all. Callers rely on the last test to read the name without
    // a check of their own.
    if (n % 2 != 0 || n < 2 || n > 128 || uint64_t(n) + 8 > size) return false;
    for (uint32_t i = 0; i < n; i += 2)
        if (bytes[8 + i] != 0 || bytes[9 + i] < 0x20 || bytes[9 + i] > 0x7E) return false;
    return true;
}

std::string fxp_plugin_id(const PluginRecord& record, const CatalogRecord& row) {
    if (record.code == "JptrATLv") return "ATxL";
    if (row.ident) {
        const char* brace = std::strchr(row.ident, '{');
        if (brace && std::strlen(brace + 1) >= 32) {
            const std::string bytes = hex_to_bytes(std::string(brace + 1, 32));
            // A class id whose bytes begin with "VST" carries the four-character id right behind,
            // so that one wins over the plug-in code. Any other id falls through to the last four
            // characters of the code.
            if (bytes.compare(0, 3, "VST") == 0) return bytes.substr(3, 4);
        }
    }
    // Four characters are returned here too, because the caller hands the id on by pointer without
    // a length.
    if (record.code.size() < 8) return "????";
    return record.code.substr(4, 4);
}

namespace {

bool is_bypass_parameter(const PluginParam& p) {
    return p.name == "Global Bypass" || p.name == "Master Bypass";
}

void count_lanes(RunStats& stats, const PluginRecord& record, std::map<std::string, int>& drops,
                 const std::string& name) {
    for (const PluginParam& p : record.params) {
        // A lane without points holds no automation, so nothing is lost and it does not count.
        if (p.points.empty()) continue;
        // Bypass lanes go into one total for the run, the rest into a tally for each plug-in name,
        // which begins at zero when the name is first met.
        if (is_bypass_parameter(p)) ++stats.bypass_lanes_skipped;
        else ++drops[name];
    }
}

}  // namespace

void count_standin_automation(RunStats& stats, const PluginRecord& record, const std::string& name) {
    count_lanes(stats, record, stats.standin_automation_drops, name);
}

void count_defaulted_automation(RunStats& stats, const PluginRecord& record, const CatalogRecord* row) {
    // Without a catalog row, or with a row that has no name, the plug-in code serves as the key so
    // that the loss is still counted.
    const std::string name = row && has_text(row->fx_name) ? row->fx_name : record.code;
    count_lanes(stats, record, stats.defaulted_automation_drops, name);
}
