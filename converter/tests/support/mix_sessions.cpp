#include "support/mix_sessions.h"

#include <fstream>

#include "support/mixer_blocks.h"

namespace testsupport {

const char* const kChainState = "{\n\tindex = 3\n}";

namespace {

void put_be32(Bytes& out, uint32_t v) {
    for (int k = 3; k >= 0; --k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

// Bytes from 0xC0 up: no container marker, zlib header or value tag among them.
std::string opaque(size_t n) { return std::string(n, '\xC3'); }

std::string data_of(const ChainInsert& i) {
    if (std::string(i.code) == "Xyzwnone") return opaque(4);  // too short to hold a state
    if (std::string(i.code).compare(0, 4, "Digi") == 0) return opaque(40);
    return kChainState + opaque(7);
}

}  // namespace

const std::vector<ChainInsert>& chain_inserts() {
    static const std::vector<ChainInsert> inserts = {
        {"Xyzwabcd", "VST2 with its state"},
        {"Xyzwefgh", "VST3 with its state"},
        {"UHfXDiVa", "CLAP (Diva)"},
        {"DigiQwer", "AAX only"},
        {"NiInNi$D", "known, not installed (Kontakt)"},
        {"Xyzwmnop", "bypassed VST2", true},
        {"Xyzwnone", "state not readable"},
        {"Xyzwqrst", "inactive VST2", false, true},
    };
    return inserts;
}

BlockNode plugin_insert_node(const std::string& code, const std::string& data, uint8_t channels) {
    // Chunk: size, four unread bytes, the code, a type code, a tag, a 32-byte name, the data.
    Bytes chunk;
    put_be32(chunk, static_cast<uint32_t>(56 + data.size()));
    put_zeros(chunk, 4);
    put_raw(chunk, code);
    put_raw(chunk, "ttypctag");
    std::string name = "Chunk";
    name.resize(32, '\0');
    put_raw(chunk, name);
    put_raw(chunk, data);
    // Channel count, three bytes, the chunk list's length, the list.
    Bytes payload = {channels, 0, 0, 0};
    put_u32(payload, static_cast<uint32_t>(chunk.size()));
    payload.insert(payload.end(), chunk.begin(), chunk.end());
    return block(0x1038, payload);
}

namespace {

// A mono strip's main output: its fader, the output's name and the strip's volume, mute and pan
// lanes.
BlockNode mono_output_node() {
    const std::string out = "Out 1-2";
    return output_node(fader_node(0), &out, {lane_node(0), lane_node(0), lane_node(0)});
}

}  // namespace

std::string write_insert_chain_session(const TempDir& dir) {
    std::vector<BlockNode> chain = {strip_name_node("Chain"), mono_output_node()};
    for (const ChainInsert& i : chain_inserts()) {
        chain.push_back(plugin_insert_node(i.code, data_of(i)));
        if (i.inactive) continue;  // the zero byte after it (the strip's trailer) marks it
        // The insert's bypass block, with its flag in the byte before it.
        chain.push_back(raw_node({static_cast<uint8_t>(i.bypassed ? 1 : 0)}));
        chain.push_back(block(0x2614, Bytes(4, 0)));
    }
    SessionSpec spec;
    spec.audio_files = {{"Chain.wav", 48000}, {"Dry.wav", 48000}};
    spec.blocks.push_back(region_list_block({{"Chain", 0, 0, 48000, 0}, {"Dry", 1, 0, 48000, 0}}));
    spec.blocks.push_back(track_list_block({{"Chain", {0}}, {"Dry", {1}}}));
    spec.blocks.push_back(list_name_node("Chain"));
    spec.blocks.push_back(list_name_node("Dry"));
    spec.blocks.push_back(block(0x261b, Bytes(2, 0), std::move(chain), Bytes(4, 0)));
    spec.blocks.push_back(
        block(0x261b, Bytes(2, 0), {strip_name_node("Dry"), mono_output_node()}, Bytes(4, 0)));
    spec.blocks.push_back(playlist_list_block(
        {{"Chain", {{0, 0, false, 60}}}, {"Dry", {{1, 0, false, 60}}}}));
    const std::string path = dir.file("Chain.ptx");
    if (!write_session(path, spec)) return std::string();
    return path;
}

std::string write_plugin_caches(const TempDir& dir) {
    // VST2 ids are the product codes read as big-endian numbers; the VST3 class id is a
    // compatibility id: "VST", the product code, then nine bytes.
    const std::string path = dir.file("reaper-vstplugins64.ini");
    std::ofstream(path, std::ios::binary)
        << "[vstcache]\n"
        << "Plug.dll=0,1633837924,Plug (Acme)\n"                                   // "abcd"
        << "Plug3.vst3=0,77{565354656667686163" "6d65706c75677a}},Plug3 (Acme)\n"  // "efgh"
        << "Bypassed.dll=0,1835954032,Bypassed (Acme)\n"                           // "mnop"
        << "Opaque.dll=0,1852796517,Opaque (Acme)\n"                               // "none"
        << "Idle.dll=0,1903326068,Idle (Acme)\n";                                  // "qrst"
    std::ofstream(dir.file("reaper-clap-linux-x86_64.ini"), std::ios::binary)
        << "[Diva.clap]\ncom.u-he.Diva=0|Diva (u-he)\n";
    return path;
}

}  // namespace testsupport
